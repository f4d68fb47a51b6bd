// A converter's information record and its compiled code.
//
// Conversion k of a form-set template is instance k of the information
// attribute (3200); its main code (16000) and user procedure p (16000 + p)
// sit beside it, selected by index 1 = k and index 2 = 3200. The code uses
// opcodes 101-150 and 191 above the base set, some with inline operands.
#pragma once

#include <cstdint>

#include "Src/Low/AT/PCodCalc/cpAtCode.h"
#include "Src/Low/CT/BaseAttr/ctAtBase.h"
#include "Src/Low/CT/BaseAttr/ctAtElem.h"
#include "Src/Low/P/Primary/pString.h"

class zctFormSet;

inline constexpr uint16_t kcvCodeAttribute = 16000;
inline constexpr uint16_t kcvInfoFormat = 11;

// Format 11: format, kind, source id, description, three option bytes,
// converter id, flag word, texts 4 and 5, words 1 and 2.
class zcvAttInfo : public zctAttBase {
public:
    explicit zcvAttInfo(zctFormSet* formSet);
    ~zcvAttInfo() override;

    zpError Unload() override;
    // 203 without data, 215 for another format (left unloaded), 120 for a record cut short.
    virtual zpError Load(zpError& rError, uint16_t conversion);
    using zctAttBase::Load;

    // Reads a record in place (the bytes must outlive the fields); the codes of Load.
    zpError Parse(const uint8_t* data, uint32_t size);
    // The number of conversions the template carries.
    uint16_t GetConversionCount() const;

    uint16_t GetKind() const { return mKind; }
    zpError GetSourceID(zpString& out) const { return Text(mSource, out); }
    zpError GetDescription(zpString& out) const { return Text(mDescription, out); }
    zpError GetConverterID(zpString& out) const { return Text(mConverter, out); }
    zpError GetText4(zpString& out) const { return Text(mText4, out); }
    zpError GetText5(zpString& out) const { return Text(mText5, out); }
    uint16_t GetOption1() const { return mOption[0]; }
    uint16_t GetOption2() const { return mOption[1]; }
    uint16_t GetOption3() const { return mOption[2]; }
    uint32_t GetFlagWord() const { return mFlagWord; }
    uint16_t GetWord1() const { return mWord1; }
    uint16_t GetWord2() const { return mWord2; }

private:
    static zpError Text(const zctAttString& element, zpString& out);

    uint16_t mFormat = 0;
    uint16_t mKind = 0;
    zctAttString mSource, mDescription, mConverter, mText4, mText5;
    uint16_t mOption[3] = {0, 0, 0};
    uint32_t mFlagWord = 0;
    uint16_t mWord1 = 0;
    uint16_t mWord2 = 0;
};

// A compiled conversion code section (16000 + n).
class zcvAttCodeSection : public zcpAttCodeSection {
public:
    zcvAttCodeSection(zctFormSet* formSet, uint16_t n, uint16_t swapped);
    zcvAttCodeSection(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* callerValue, uint16_t n,
                      uint16_t swapped);
    // Code already in memory (tests and tools).
    zcvAttCodeSection(const uint8_t* code, uint32_t size, uint16_t n);
    ~zcvAttCodeSection() override;

    uint32_t GetOperandLength(uint8_t opcode) override;
    // The conversion opcodes' inline bytes; -1 for the base's rule.
    static int ConversionOperandLength(uint8_t opcode);
};

// A user procedure p of a converter, called from its running code.
class zcvAttUserProcedure : public zcvAttCodeSection {
public:
    zcvAttUserProcedure(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* callerValue, uint16_t p,
                        uint16_t swapped)
        : zcvAttCodeSection(formSet, caller, callerValue, p, swapped)
    {
    }
};
