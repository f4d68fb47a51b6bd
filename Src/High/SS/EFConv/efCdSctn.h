// zefCodeSection: one e-file conversion of one form set into one stream.
//
// It owns the interpreter and everything the e-file opcodes work on: the
// output stream (not owned), the form set and current form, the record and
// statement counters, the statement list, the length fields, the record
// selection, the overrides and record-id substitutions a calling form set
// hands down, and the bookkeeping of a linked form set's run (its code on the
// same stream with record kind 1 and its own length fields) and of a call of
// the entity's main form set.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Src/High/SS/EFConv/efData.h"
#include "Src/High/SS/EFConv/efIntrp.h"
#include "Src/High/SS/EFConv/efRIDSub.h"
#include "Src/High/SS/EFConv/efRecCtr.h"
#include "Src/High/SS/EFConv/efStmtRc.h"
#include "Src/High/SS/Misc/zcconvCodeSection.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccForm;
class zccFormSet;
class zccValue;
class zefAttFormSet;
class zefAttFormSetList;
class zefRunLookups;
class zefOFStream;
class zefStatementList;

class zefCodeSection : public zcconvCodeSection {
public:
    zefCodeSection(zpError& rError, uint32_t callerContext, const zpString& callerText,
                   zefCancelCallback cancelCallback);
    ~zefCodeSection() override;
    zefCodeSection(const zefCodeSection&) = delete;
    zefCodeSection& operator=(const zefCodeSection&) = delete;

    // recordIds (may be null): procedure numbers of the record selection.
    void Convert(zpError& rError, zccFormSet* formSet, uint16_t linkedIndex, zefOFStream* stream,
                 const std::vector<uint16_t>* recordIds, uint16_t includeMode);
    void RunCodeSection(zpError& rError, zccFormSet* formSet, const std::vector<uint16_t>* recordIds,
                        uint16_t includeMode);
    void RunNested(zpError& rError, zccFormSet* formSet, const std::vector<uint16_t>* recordIds,
                   uint16_t includeMode);
    // statementNumber: null = none.
    void CallMainFormSet(zpError& rError, uint16_t includeMode, const std::vector<zccValue*>& names,
                         const zccValue* override1, const zccValue* override2, uint8_t optionMode,
                         const uint16_t* statementNumber);
    void ConvertLinkedFormSet(zpError& rError);

    void EnterLinkedContext();
    void LeaveLinkedContext();
    void SuspendOverrides();
    void ResumeOverrides();
    uint16_t ShouldSkipRecord(zpError& rError, uint16_t number);

    // --- records and output ---
    void BeginRecordProcedure(zpError& rError, uint16_t number);
    void EndRecordProcedure(zpError& rError);
    void BeginRecordBuffer(zpError& rError, const zefRecordLayout& layout);
    void EndRecordBuffer(zpError& rError);
    void OpenChunk(zpError& rError, uint16_t number);
    void CloseChunk(zpError& rError, uint16_t number);
    void PlaceLengthField(zpError& rError, uint16_t number, uint16_t width);
    void CountRecordProcedure(uint16_t n);
    void WriteTaggedField(zpError& rError, const zccValue* label, const zccValue* value, uint16_t braces);
    void WriteValueText(zpError& rError, const zccValue* value);
    // What WriteValueText writes for a plain text of fewer than 256 characters outside record mode.
    void WritePlainText(const char* text, uint16_t length)
    {
        if (mOption.WantsRecords() && mStream)
            mStream->PutText(text, length);
    }
    void WriteRecordIdText(zpError& rError, const zccValue* value);
    void WriteOverride1(zpError& rError, const zccValue* value);
    void WriteOverride2(zpError& rError, const zccValue* value);
    void AddTranslationFromValues(zpError& rError, const zccValue* from, const zccValue* to);
    const zefRecordIDSubstitutions& GetSubstitutions() const { return mSubstitutions; }
    void AddRecordIdSubstitution(zpError& rError, const zccValue* name, const zccValue* replacement);

    // --- counts and values (new values the caller owns, null on an error) ---
    zccValue* GetRecordCount(zpError& rError, uint16_t number, uint16_t both);
    zccValue* GetRecordTotal(zpError& rError, uint16_t both);
    zccValue* GetStatementCount(zpError& rError, uint16_t both);
    zccValue* GetStatementRecords(zpError& rError, uint16_t both);
    zccValue* GetPageCount(zpError& rError);
    zccValue* IsStandalone(zpError& rError);
    zccValue* GetCallerText(zpError& rError);
    zccValue* GetConversionFlagValue(zpError& rError);
    zccValue* GetConversionOptionValue(zpError& rError);
    zccValue* GetStatementNumber(zpError& rError);
    void SetStatementNumber(zpError& rError, const zccValue* value);

    // --- form data (no form: no value and no error) ---
    zccForm* ResolveFormAddress(zpError& rError, const zefFormAddress& address);
    void SetCurrentForm(zpError& rError, const zefFormAddress& address);
    zccValue* CountForms(zpError& rError, const zefFormAddress& address);
    zccValue* GetFieldValue(zpError& rError, const zctFormID& field, uint16_t element, const zefFormAddress* address);
    // The same value, but lent (lent true) when a run holds the form and the field's limits
    // keep the value as stored: valid while it stays on the interpreter's stack, which gets
    // copies of its own before the form is let go (another form read, the run's end).
    zccValue* ReadFieldValue(zpError& rError, const zctFormID& field, uint16_t element,
                             const zefFormAddress* address, bool& lent);
    void GetFieldArray(zpError& rError, zcpOperand& out, const zctFormID& field, const zefFormAddress* address);
    zccValue* GetRowCount(zpError& rError, uint16_t kind, const zctFormID& field, const zefFormAddress* address);
    zccValue* SumColumn(zpError& rError, const zctFormID& field, uint16_t from, uint16_t to,
                        const zefFormAddress* address);
    uint16_t FieldHasStateFlag8(zpError& rError, const zctFormID& field, uint16_t element,
                                const zefFormAddress* address);
    zccValue* GetPickListText(zpError& rError, const zctFormID& form, const zctFormID& field, const zpString& text);

    // --- statements ---
    void CreateStatementList(zpError& rError);
    void AddExplanation(zpError& rError, const zccValue* title, zefValueArray values, const zccValue* label);
    void AddOverflow(zpError& rError, uint16_t force, const zefValueArray& labels, zefValueArray widths,
                     std::vector<zefValueArray> columns, const zccValue* title, const zccValue* headings);
    void AddOverflowColumns(zpError& rError, std::vector<zefValueArray> columns);
    void WriteStatements(zpError& rError, const std::vector<zccValue*>& names);

    // --- what the caller sets and reads ---
    void SetConversionFlag(uint16_t flag) { mConversionFlag = flag; }
    void SetConversionOption(uint16_t option) { mConversionOption = option; }
    void SetOptionMode(zpError& rError, uint8_t mode) { mOption.SetMode(rError, mode); }
    // Runs code (not owned) in place of the template's main section of the form set converted (tests, fuzzing).
    void SetGivenMainSection(zcpAttCodeSection* code) { mGivenMain = code; }
    const zpString& GetLinkedName() const noexcept { return mLinkedName; }
    uint16_t GetLinkedIndex() const noexcept { return mLinkedIndex; }
    uint8_t GetLinkedFlag() const noexcept { return mLinkedFlag; }
    zefCodeInterpreter& GetInterpreter() noexcept { return mInterpreter; }
    zefOFStream* GetStream() const noexcept { return mStream; }
    zccFormSet* GetFormSet() const noexcept { return mFormSet; }
    zccForm* GetCurrentForm() const noexcept { return mForm; }
    zefStatementList* GetStatementList() const noexcept { return mStatements; }
    const zefRecordCounter& GetRecords() const noexcept { return mRecords; }
    uint16_t GetCurrentRecord() const noexcept { return mCurrentRecord; }
    uint16_t GetRecordKind() const noexcept { return mRecordKind; }
    uint16_t HasOwnCounters() const noexcept { return mOwnCounters; }
    uint16_t IsLinkedRun() const noexcept { return mLinkedRun; }

private:
    zefDataList* LengthFields() { return mCalledDataList ? mCalledDataList.get() : mDataList; }
    zccEntity* Entity() const;
    zccFormSet* FindFormSet(zpError& rError, const zpString& name) const;
    zccForm* FormFor(zpError& rError, const zefFormAddress* address);
    zccForm* CountedFormFor(zpError& rError, const zefFormAddress* address, uint32_t line);
    bool AddressedFormSet(zpError& rError, const zefFormAddress& address, zccFormSet*& formSet,
                          zefAttFormSet& element, uint32_t line);
    void CountNewStatement(zpError& rError, size_t before);
    // Locks form's values for the reads that follow, unless they already are.
    bool HoldValues(zpError& rError, zccForm* form);
    void ReleaseValues();
    // Each operand on the stack that holds a lent field value gets a copy of its own.
    void UnlendValues();
    static constexpr size_t kMaxLent = 256;
    zccValue* NewInteger(zpError& rError, uint32_t number);

    struct SavedContext {
        zccFormSet* formSet = nullptr;
        zccForm* form = nullptr;
        zefStatementList* statements = nullptr;
        const std::vector<uint16_t>* recordIds = nullptr;
        uint16_t includeMode = 0;
        zefAttFormSetList* formSetList = nullptr;
        uint8_t option = 0;
    };

    zefCodeInterpreter mInterpreter;
    std::vector<const zccValue*> mLent;  // field values lent out of mHeldForm
    zefCancelCallback mCancel;
    zccFormSet* mFormSet = nullptr;
    zccForm* mForm = nullptr;
    zefStatementList* mStatements = nullptr;
    zefRecordCounter mRecords;
    zefStatementCounter mStatementCounts;
    std::unique_ptr<zefRecordCounter> mCalledRecords;
    std::unique_ptr<zefStatementCounter> mCalledStatements;
    zefOFStream* mStream = nullptr;
    uint32_t mCallerContext;
    zpString mCallerText;
    const std::vector<uint16_t>* mRecordIds = nullptr;
    uint16_t mIncludeMode = 0;
    uint16_t mRecordKind = 0;
    zefAttFormSetList* mFormSetList = nullptr;
    const zccValue* mOverride1 = nullptr;
    const zccValue* mOverride2 = nullptr;
    zefRecordIDSubstitutions mSubstitutions;
    uint16_t mCurrentRecord = 65535;
    uint16_t mLinkedRun = 0;
    uint16_t mConversionFlag = 0;
    uint16_t mConversionOption = 0;
    zefDataList* mDataList = nullptr;  // owned, or the linked run's while one runs
    std::unique_ptr<zefDataList> mOwnDataList;
    zefDataList* mSavedDataList = nullptr;
    std::unique_ptr<zefDataList> mCalledDataList;
    uint16_t mOwnCounters = 0;
    uint16_t mCalledRun = 0;
    // Calls of the main form set open at once.
    uint16_t mMainCalls = 0;
    static constexpr uint16_t kMaxMainCalls = 16;
    zccFormSet* mLinkedFormSet = nullptr;
    zefAttFormSetList* mLinkedFormSetList = nullptr;
    zpString mLinkedName;
    uint8_t mLinkedFlag = 0;
    SavedContext mSaved;
    const zccValue* mSavedOverride1 = nullptr;
    const zccValue* mSavedOverride2 = nullptr;
    uint16_t mLinkedIndex = 65535;
    zefOutputOption mOption;
    uint32_t mStatementNumberOverride = 0xFFFFFFFF;
    zcpAttCodeSection* mGivenMain = nullptr;
    // Field numbers and e-file limits by template and the converted form set's place in the form-set
    // list, for one run: emptied as a run starts and ends.
    std::unique_ptr<zefRunLookups> mLookups;
    // The value form whose values stay locked from one field read to the next
    // within a run: the forms stay put while a program reads them.
    zccForm* mHeldForm = nullptr;
    uint16_t mRunDepth = 0;
};

// 1 when the text of the field that attribute 2199 of the form set's template names begins with "f" or "F".
uint8_t efFormSetFlagFromField(zccFormSet* formSet);
