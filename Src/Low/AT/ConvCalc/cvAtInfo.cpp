// The conversion information record and the conversion code attributes.
#include "Src/Low/AT/ConvCalc/cvAtInfo.h"

#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"

static const char kThisFile[] = "Src/Low/AT/ConvCalc/cvAtInfo";

zcvAttInfo::zcvAttInfo(zctFormSet* formSet) : zctAttBase(formSet, kcvInfoAttribute) {}

zcvAttInfo::~zcvAttInfo()
{
    if (IsLoaded())
        zcvAttInfo::Unload();
}

zpError zcvAttInfo::Unload()
{
    for (zctAttString* s : {&mSource, &mDescription, &mConverter, &mText4, &mText5})
        s->SetData(nullptr, 0);
    return zctAttBase::Unload();
}

uint16_t zcvAttInfo::GetConversionCount() const
{
    zctFormSet* set = GetFormSet();
    return set ? set->QueryAttribute(kcvInfoAttribute, 65535) : 0;
}

zpError zcvAttInfo::Text(const zctAttString& element, zpString& out)
{
    if (!element.IsBound())
        return out.Assign("");
    return out.Assign(element.GetText(), element.GetLength());
}

zpError zcvAttInfo::Load(zpError& rError, uint16_t conversion)
{
    if (rError.IsError())
        return rError;
    if (IsLoaded())
        Unload();
    SetIndex(conversion);
    rError = zctAttBase::Load();
    if (rError.IsError())
        return rError;
    rError = Parse(GetData(), GetDataSize());
    if (rError.IsError())
        Unload();
    return rError;
}

zpError zcvAttInfo::Parse(const uint8_t* data, uint32_t size)
{
    for (zctAttString* s : {&mSource, &mDescription, &mConverter, &mText4, &mText5})
        s->SetData(nullptr, 0);
    if (!data)
        return zpError(zpExceptionBase(203, kThisFile, __LINE__, true));
    uint32_t at = 0;
    bool cut = false;
    auto byte = [&]() -> uint8_t {
        if (at + 1 > size) {
            cut = true;
            return 0;
        }
        return data[at++];
    };
    auto word = [&]() -> uint16_t {
        uint16_t lo = byte();
        return uint16_t(lo | (byte() << 8));
    };
    auto text = [&](zctAttString& s) {
        if (cut || at >= size) {
            cut = true;
            return;
        }
        s.SetData(data + at, size - at);
        uint32_t n = s.GetSize();
        if (n == kAttElemUnreadable || n > size - at) {
            cut = true;
            s.SetData(nullptr, 0);
            return;
        }
        at += n;
    };
    mFormat = word();
    if (!cut && mFormat != kcvInfoFormat)
        return zpError(zpExceptionBase(215, kThisFile, __LINE__, true));
    mKind = byte();
    text(mSource);
    text(mDescription);
    for (uint16_t& o : mOption)
        o = byte();
    text(mConverter);
    uint32_t lo = word();
    mFlagWord = lo | (uint32_t(word()) << 16);
    text(mText4);
    text(mText5);
    mWord1 = word();
    mWord2 = word();
    if (cut) {
        for (zctAttString* s : {&mSource, &mDescription, &mConverter, &mText4, &mText5})
            s->SetData(nullptr, 0);
        return zpError(zpExceptionBase(120, kThisFile, __LINE__, true));
    }
    return 0;
}

// ------------------------------------------------------------- code sections

zcvAttCodeSection::zcvAttCodeSection(zctFormSet* formSet, uint16_t n, uint16_t swapped)
    : zcpAttCodeSection(formSet, uint16_t(kcvCodeAttribute + n), swapped)
{
}

zcvAttCodeSection::zcvAttCodeSection(zctFormSet* formSet, zcpAttCodeSection* caller, zcpLocalValue* callerValue,
                                     uint16_t n, uint16_t swapped)
    : zcpAttCodeSection(formSet, caller, callerValue, uint16_t(kcvCodeAttribute + n), swapped)
{
}

zcvAttCodeSection::zcvAttCodeSection(const uint8_t* code, uint32_t size, uint16_t n)
    : zcpAttCodeSection(static_cast<zctFormSet*>(nullptr), code, size, uint16_t(kcvCodeAttribute + n), 0)
{
}

zcvAttCodeSection::~zcvAttCodeSection() = default;

int zcvAttCodeSection::ConversionOperandLength(uint8_t opcode)
{
    switch (opcode) {
    case 113: case 114: case 115: case 145:
        return 2;
    case 141: case 142: case 143: case 144: case 146:
        return 3;
    case 117: case 118: case 119: case 147: case 148: case 149: case 150:
        return 8;
    default:
        return -1;
    }
}

uint32_t zcvAttCodeSection::GetOperandLength(uint8_t opcode)
{
    int n = ConversionOperandLength(opcode);
    return n >= 0 ? uint32_t(n) : zcpAttCodeSection::GetOperandLength(opcode);
}
