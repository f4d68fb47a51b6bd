// zxmlconvCodeSection: one XML conversion run of one form set into one stream.
//
// It checks that the form-set template's conversion content has the version
// this engine reads (exactly 5; anything else is 11633, or the read's own
// error when the version cannot be read, with a text naming both versions), keeps the template's form-set list loaded for the run, runs
// the main code section on its interpreter through a lazy XML generator over
// the output, and answers the interpreter's questions about forms and fields:
// form addresses (11631 when the converted form set is not in the form-set
// list), field values and arrays, row counts, totals, state flags, pick-list
// texts and copy counts. Text values reach the XML with the characters of code
// 128 and above removed and their blanks compressed.
#pragma once

#include <cstdint>
#include <memory>

#include "Src/High/SS/Misc/zcconvCodeSection.h"
#include "Src/High/SS/XMLConv/zxmlconvCodeInterpreter.h"
#include "Src/Low/P/Primary/pBase.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zccValue;
class zosStream;
class zxmlAttFormSetList;

// The version of conversion content this engine reads.
inline constexpr uint32_t kxmlconvEngineVersion = 5;

class zxmlconvCodeSection : public zcconvCodeSection {
public:
    zxmlconvCodeSection(zpError& rError, zxmlconvInterruptCheck check);
    ~zxmlconvCodeSection() override;

    // Converts the form set into the stream; the result is the run's error.
    // code (not owned), when given, runs in place of the template's main section.
    zpError Run(zpError& rResult, zccFormSet* formSet, zosStream* output, zxmlAttCodeSection* code = nullptr);

    zxmlconvCodeInterpreter& GetInterpreter() noexcept { return mInterpreter; }
    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    zccForm* GetCurrentForm() const noexcept { return mCurrentForm; }

    // --- the opcodes' services (each does nothing when rError holds an error) ---
    zccForm* ResolveFormAddress(zpError& rError, const zxmlconvFormAddress& address);
    void SetCurrentForm(zpError& rError, const zxmlconvFormAddress& address);
    // A new copy of the field's value (null without a form).
    zccValue* GetFieldValue(zpError& rError, const zctFormID& field, uint16_t index, const zxmlconvFormAddress* address);
    // A list operand of copies of rows 1 to the last used row of the field's table.
    void GetFieldArray(zpError& rError, const zctFormID& field, const zxmlconvFormAddress* address, zcpOperand& out);
    // Opcode 102: the last used row of the table; 103: the used rows of the field array.
    zccValue* GetRowCount(zpError& rError, uint8_t opcode, const zctFormID& id, const zxmlconvFormAddress* address);
    zccValue* SumFieldRange(zpError& rError, const zctFormID& field, uint16_t first, uint16_t last,
                            const zxmlconvFormAddress* address);
    // 1 when the value's state flags hold 8.
    uint16_t HasStateFlag(zpError& rError, const zctFormID& field, uint16_t index, const zxmlconvFormAddress* address);
    zccValue* GetPickListText(zpError& rError, const zctFormID& form, const zctFormID& field, const zpString& value);
    zccValue* GetCopyCount(zpError& rError, const zxmlconvFormAddress& address);

private:
    // The form of a field service: the address's, else the current form.
    zccForm* FormFor(zpError& rError, const zxmlconvFormAddress* address);
    // The same for row counts and totals: a failed resolution is 118.
    zccForm* CountedFormFor(zpError& rError, const zxmlconvFormAddress* address);
    // The form set an address names, and the list entry's position.
    zccFormSet* AddressedFormSet(zpError& rError, const zxmlconvFormAddress& address, uint16_t& entry);

    zxmlconvCodeInterpreter mInterpreter;
    zxmlconvInterruptCheck mInterrupt;
    zccFormSet* mFormSet = nullptr;
    zccForm* mCurrentForm = nullptr;
    zosStream* mOutput = nullptr;
    zxmlAttFormSetList* mFormSetList = nullptr;
};

// Readies a text value for XML: characters of code 128 and above go, blanks
// are compressed. 15 for a null value, 526 for one that is no text.
void zxmlconvXMLToText(zpError& rError, zccValue* value);

// The entity's form set with the id, or loaded from its open stream (loaded = 1).
zccFormSet* zxmlconvFindFormSet(zpError& rError, zccEntity* entity, const zpString& formSetID, uint16_t& loaded);
