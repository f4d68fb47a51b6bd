// The e-file code attributes of a form-set template: code sections and user
// procedures (17000 + n, n = 0 the main section) and the record list (3503)
// that names the procedures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/CT/BaseAttr/ctAtFLBs.h"
#include "Src/Low/P/Primary/pString.h"

inline constexpr uint16_t kefCodeSectionBase = 17000;

// The e-file opcodes with inline operands and their byte counts: the one
// table the reader and the template builder's assembler share.
struct zefOperandLength {
    uint8_t opcode;
    uint8_t bytes;
};
const zefOperandLength* zefGetEFileOperandTable(size_t& count);
// Inline operand bytes of an e-file opcode of the table; 0xFFFF for another
// opcode (the p-code base then answers).
uint16_t zefGetEFileOperandLength(uint8_t opcode);

class zefAttCodeSection : public zcpAttCodeSection {
public:
    zefAttCodeSection(zctFormSet* formSet, uint16_t n, uint16_t swapped)
        : zcpAttCodeSection(formSet, uint16_t(kefCodeSectionBase + n), swapped)
    {
        SetOperandLengths(GetOperandLengths());
    }
    zefAttCodeSection(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* context, uint16_t n,
                      uint16_t swapped)
        : zcpAttCodeSection(formSet, caller, context, uint16_t(kefCodeSectionBase + n), swapped)
    {
        SetOperandLengths(GetOperandLengths());
    }
    ~zefAttCodeSection() override;

    // Final: the reader takes the fixed lengths from GetOperandLengths.
    uint32_t GetOperandLength(uint8_t opcode) final;
    // The e-file and base lengths by opcode (kAskLength where the code gives the count).
    static const uint8_t* GetOperandLengths();
};

// A procedure's data begin with its record-procedure byte, then the container.
class zefAttUserProcedure : public zefAttCodeSection {
public:
    zefAttUserProcedure(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* context, uint16_t number,
                        uint16_t swapped)
        : zefAttCodeSection(formSet, caller, context, number, swapped)
    {
    }
    ~zefAttUserProcedure() override;

    uint16_t IsRecordProcedure() const { return mRecordProcedure; }

protected:
    // Reads the record-procedure byte; null (203) for an empty block.
    const uint8_t* TranslateData(const uint8_t* block) override;

private:
    uint16_t mRecordProcedure = 0;
};

// A procedure number (host order) and its name.
class zefAttRecordMap : public zctAttVarElemBase {
public:
    uint32_t GetSize() const override;
    void SetData(const uint8_t* data, uint32_t avail) override;
    uint16_t GetNumber() const { return mNumber; }
    const zctAttString& GetName() const { return mName; }
    bool NameEqualsNoCase(const zpString& name) const;

private:
    uint16_t mNumber = 0;
    zctAttString mName;
    uint8_t mBound = 0;
};

class zefAttRecordList : public zctAttVarListBase {
public:
    static constexpr uint16_t kType = 3503;
    explicit zefAttRecordList(zctFormSet* formSet) : zctAttVarListBase(formSet, kType, 0, 0, 0) {}

    // The number of the first procedure of that name, any case; 11652 and 0 when none.
    uint16_t FindProcedure(zpError& rError, const zpString& name) const;
    // 1 when the procedure's name ends in its first "EFPOR__" (8 characters at least).
    uint16_t IsPORProcedure(zpError& rError, uint16_t number) const;
    // The name of the first procedure of that number; empty when none (or the list is damaged).
    std::string GetProcedureName(uint16_t number) const;
};
