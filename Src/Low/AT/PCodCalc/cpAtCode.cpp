// The compiled code section attribute.
#include "Src/Low/AT/PCodCalc/cpAtCode.h"

#include <cstring>

#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/Low/P/Primary/pExcept.h"

// Loads one block of compiled code, checks its header against the block size and hands out its
// instructions one at a time. Load has to succeed before code is read, and Rewind then moves to
// the start word. The inline ReadNext handles the common instructions and falls back to
// ReadOpcodeSlow for the rest, both driven by the same length table. The position and the
// cut-short state belong to the section, so two readers of one section would disturb each other.
static const char kThisFile[] = "Src/Low/AT/PCodCalc/cpAtCode";

namespace {
// Operand bytes of a base opcode whose count is fixed; kAskLength otherwise.
constexpr uint8_t FixedBaseLength(uint8_t opcode)
{
    switch (opcode) {
    case 1: case 2: case 3: case 4: case 5: case 22: case 32: case 33: case 58:
    case 86: case 87: case 88: case 89: case 90: case 92: case 94: case 95:
        return 2;
    case 6: case 34: case 35: case 81:
        return zcpAttCodeSection::kAskLength;
    case 82:
        return 4;
    case 83:
        return 6;
    case 84:
    case 85:
        return 1;
    default:
        // Unlisted opcodes up to 100 carry no operands; above 100 the base leaves the length to
        // the derived kind.
        return opcode > 100 ? zcpAttCodeSection::kAskLength : 0;
    }
}

struct BaseLengths {
    uint8_t bytes[256];
    constexpr BaseLengths() : bytes()
    {
        for (unsigned op = 0; op < 256; ++op)
            bytes[op] = FixedBaseLength(uint8_t(op));
    }
};
constexpr BaseLengths kBaseLengths;
}  // namespace

const uint8_t* zcpAttCodeSection::GetBaseOperandLengths() { return kBaseLengths.bytes; }

void zcpAttCodeSection::MergeOperandLengths(uint8_t (&out)[256], int (*own)(uint8_t opcode))
{
    for (unsigned op = 0; op < 256; ++op) {
        const int n = own(uint8_t(op));
        // Where own returns -1, opcode 90 gets 2, opcode 6 keeps kAskLength, 81 becomes
        // kTextLength and 120 gets 0. A 3 from own is stored as 3.
        out[op] = n >= 0 ? uint8_t(n) : (op > 100 ? 0 : op == 81 ? kTextLength : kBaseLengths.bytes[op]);
    }
}

zcpAttCodeSection::zcpAttCodeSection(zctForm* form, uint16_t type, uint16_t swapped)
    : zctAttBase(form, type), mSwapped(swapped)
{
}

zcpAttCodeSection::zcpAttCodeSection(zctFormSet* formSet, uint16_t type, uint16_t swapped)
    : zctAttBase(formSet, type), mSwapped(swapped)
{
}

// Null code forces the size to 0, and LoadBlock then takes the template path, as it tests the
// pointer alone.
zcpAttCodeSection::zcpAttCodeSection(zctFormSet* formSet, const uint8_t* code, uint32_t size, uint16_t type,
                                     uint16_t swapped)
    : zctAttBase(formSet, type), mSwapped(swapped), mMemoryCode(code), mMemorySize(code ? size : 0)
{
}

zcpAttCodeSection::zcpAttCodeSection(zctForm* form, zcpAttCodeSection* caller, zcpLocalValue* callerParameters,
                                     uint16_t type, uint16_t swapped)
    : zctAttBase(form, type), mSwapped(swapped), mCaller(caller), mCallerParameters(callerParameters)
{
}

zcpAttCodeSection::zcpAttCodeSection(zctFormSet* formSet, zcpAttCodeSection* caller,
                                     zcpLocalValue* callerParameters, uint16_t type, uint16_t swapped)
    : zctAttBase(formSet, type), mSwapped(swapped), mCaller(caller), mCallerParameters(callerParameters)
{
}

zcpAttCodeSection::zcpAttCodeSection(zctForm* form, const uint8_t* code, uint32_t size, uint16_t type,
                                     uint16_t swapped)
    : zctAttBase(form, type), mSwapped(swapped), mMemoryCode(code), mMemorySize(code ? size : 0)
{
}

zcpAttCodeSection::~zcpAttCodeSection()
{
    // The pins go first, because Unload on a pinned section only rewinds and the block would stay
    // loaded.
    mPins = 0;
    delete mReturnValue;
    mName.Clear();
    if (IsLoaded())
        zcpAttCodeSection::Unload();
}

zpError zcpAttCodeSection::PinFirst()
{
    // A section its owner already loaded stays that owner's to unload.
    mPinLoaded = mData == nullptr;
    if (mPinLoaded) {
        zpError error = Load();
        if (error.IsError())
            return error;
    }
    // Counted only after a successful load, so a failed Pin needs no Unpin.
    ++mPins;
    return 0;
}

zpError zcpAttCodeSection::UnpinLast()
{
    // The test for 0 comes first so that a surplus Unpin cannot wrap the count to 65535. The count
    // reaches 0 before Unload, which would otherwise just rewind.
    if (mPins == 0 || --mPins != 0 || !mPinLoaded)
        return 0;
    return Unload();
}

zpError zcpAttCodeSection::LoadBlock()
{
    const uint8_t* block = nullptr;
    uint32_t size = 0;
    if (mMemoryCode) {
        block = mMemoryCode;
        size = mMemorySize;
    } else {
        zpError error = zctAttBase::Load();
        if (error.IsError())
            return error;
        block = zctAttBase::GetData();
        size = GetDataSize();
    }
    const uint8_t* stored = block;
    block = TranslateData(block);
    // A prefix the hook skipped is no longer part of the container.
    if (block && stored && block > stored)
        size = uint32_t(block - stored) <= size ? size - uint32_t(block - stored) : 0;
    if (!block) {
        zpError error(zpExceptionBase(203, kThisFile, __LINE__, true));
        zctAttBase::Unload();
        return error;
    }
    // Set before the checks, because Word and the counts below read through mData and mSize.
    mData = block;
    mSize = size;
    // With 3 locals, 2 arrays and 1 parameter the header takes 11 + 3 + 12 + 1 = 27 bytes; a code
    // length of 100 then puts the end at 127.
    mHeaderSize = 11u + GetLocalCount() + 6u * GetArrayCount() + Word(9);
    uint32_t end = size >= 11 ? mHeaderSize + Word(2) : 0;
    // The end is also held to 0xFFFF because positions are 16 bits wide.
    if (size < 11 || end > size || end > 0xFFFF) {
        zcpAttCodeSection::Unload();
        zpError error(zpExceptionBase(120, kThisFile, __LINE__, true));
        error.AddContext(zpCStringContext(kThisFile, __LINE__, "code section reaches past its block"));
        return error;
    }
    mEnd = uint16_t(end);
    // Position 0 is the header, not the code; Rewind is what moves to the start word.
    mPosition = 0;
    mCutShort = 0;
    mReturnsValue = mData[8];
    return 0;
}

zpError zcpAttCodeSection::UnloadBlock()
{
    // mReturnValue, mReturnsValue and mCutShort survive the unload, so a caller can still take the
    // result or ask ReadError afterwards.
    mData = nullptr;
    mSize = 0;
    mHeaderSize = 0;
    mEnd = 0;
    mPosition = 0;
    return zctAttBase::Unload();
}

uint8_t zcpAttCodeSection::GetParameterKind(uint16_t i) const
{
    if (!mData || i >= Word(9))
        return 0;
    uint32_t offset = 11u + GetLocalCount() + 6u * GetArrayCount() + i;
    return offset < mSize ? mData[offset] : 0;
}

void zcpAttCodeSection::GetArrayEntry(uint16_t i, uint16_t& local, uint16_t& size, uint16_t* resizable) const
{
    local = size = 0;
    if (resizable)
        *resizable = 0;
    if (!mData || i >= GetArrayCount())
        return;
    // Six bytes per entry: with 3 locals, entry 1 has its words at offsets 20, 22 and 24.
    uint32_t offset = 11u + GetLocalCount() + 6u * i;
    local = Word(offset);
    size = Word(offset + 2);
    if (resizable)
        *resizable = Word(offset + 4);
}

void zcpAttCodeSection::SetReturnValue(zccValue* value)
{
    if (mReturnValue != value)
        delete mReturnValue;
    mReturnValue = value;
}

zpError zcpAttCodeSection::ReadError()
{
    // The state goes from 0 to 1 at the first cut and to 2 here; a successful Load sets it back to
    // 0.
    if (mCutShort != 1)
        return 0;
    mCutShort = 2;
    zpError error(zpExceptionBase(120, kThisFile, __LINE__, true));
    error.AddContext(zpCStringContext(kThisFile, __LINE__, "instruction cut off by the end of the code"));
    return error;
}

uint8_t zcpAttCodeSection::GetLocalKind(uint16_t i) const
{
    if (!mData || i >= GetLocalCount())
        return 0;
    uint32_t offset = 11u + i;
    return offset < mSize ? mData[offset] : 0;
}

void zcpAttCodeSection::SetName(const char* name) { mName.Assign(name ? name : ""); }

uint32_t zcpAttCodeSection::GetOperandLength(uint8_t opcode)
{
    if (const uint8_t fixed = kBaseLengths.bytes[opcode]; fixed != kAskLength)
        return fixed;
    switch (opcode) {
    case 6:
    case 34:
    case 35: {
        // A count word at the position; without it (no data, or cut off) none is read.
        uint32_t n = (mData && uint32_t(mPosition) + 2 <= mEnd) ? Word(mPosition) : 0;
        if (!mData)
            return 2;
        // A count of 5 makes 7 bytes for opcode 6; a count of 3 makes 8 bytes for 34 and 10 for
        // 35.
        if (opcode == 6)
            return 2 + n;
        return (n + (opcode == 34 ? 1 : 2)) * 2;
    }
    case 81: {
        if (!mData)
            return 0;
        uint32_t length = 0;
        while (uint32_t(mPosition) + length < mEnd && mData[mPosition + length] != 0)
            ++length;
        return length + 1;
    }
    default:
        return 0;
    }
}

const uint8_t* zcpAttCodeSection::ReadOpcodeSlow(uint8_t& opcode)
{
    if (!mData) {
        opcode = 0;
        return nullptr;
    }
    if (mPosition >= mEnd) {
        opcode = kEndOfSection;
        return nullptr;
    }
    opcode = mData[mPosition];
    // The position moves past the opcode first, since GetOperandLength reads its count word or
    // text from there.
    ++mPosition;
    uint32_t n = 0;
    if (mLengths[opcode] == kTextLength) {
        // The base's text literal: up to the 0, or one past the end when there is none.
        // Most literals are a few characters: those are walked, longer ones searched.
        const uint8_t* const text = mData + mPosition;
        const uint32_t rest = uint32_t(mEnd - mPosition);
        const uint32_t walk = rest < 16 ? rest : 16;
        while (n < walk && text[n] != 0)
            ++n;
        // A literal of 20 characters outlasts the 16-byte walk; memchr finds its 0 at 20 and n
        // ends as 21. Without a 0, n becomes rest + 1, which the end check below rejects.
        if (n == walk && walk < rest) {
            const void* zero = std::memchr(text + walk, 0, size_t(rest - walk));
            n = zero ? uint32_t(static_cast<const uint8_t*>(zero) - text) : rest;
        }
        ++n;
    } else {
        n = GetOperandLength(opcode);
    }
    if (n == 0)
        return nullptr;
    // Added in 32 bits: a count word of 65535 gives opcode 34 a length of 131072, which 16 bits
    // would wrap to 0.
    if (uint32_t(mPosition) + n > mEnd) {
        // Operands cut off by the end of the code: the section ends here.
        mPosition = mEnd;
        if (mCutShort == 0)
            mCutShort = 1;
        // With the position now at the end, later reads answer kEndOfSection too, until the
        // position is set again.
        opcode = kEndOfSection;
        return nullptr;
    }
    const uint8_t* operands = mData + mPosition;
    mPosition = uint16_t(mPosition + n);
    return operands;
}
