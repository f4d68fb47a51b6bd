// zcpCalcCodeOperator: the base of every operator of the base opcode set, and
// the operations the operators share: value conversion between field types,
// a boolean made a value, the local-array bound check and growth, the names
// used in their messages.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Src/High/SS/PCodCalc/cpOperand.h"
#include "Src/High/SS/PCodCalc/pcEstBit.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zcpAttCodeSection;
class zctAttBase;
class zctForm;

// The checked operand stack of a run: a push past its size or a pop of an
// empty stack is error 5 (template code must never do either).
class zcpOperandStack {
public:
    zcpOperandStack(zcpOperand** entries, int16_t capacity) : mEntries(entries), mCapacity(capacity) {}
    bool Push(zpError& rError, const zcpOperand& operand)
    {
        if (mTop + 1 >= mCapacity)
            return Overflow(rError);
        *mEntries[++mTop] = operand;
        return true;
    }
    bool Pop(zpError& rError, zcpOperand& out)
    {
        if (mTop < 0)
            return Underflow(rError, out);
        out = *mEntries[mTop--];
        return true;
    }
    // Frees an owned operand of a kind that only the interpreter owning the stack knows.
    using OwnKindFree = zcpOperand::OwnKindFree;
    void SetOwnKindFree(OwnKindFree free) { mOwnKindFree = free; }
    OwnKindFree GetOwnKindFree() const { return mOwnKindFree; }
    // Clears an operand taken off the stack; the common operators cannot free such a kind themselves.
    void Drop(zcpOperand& operand) const
    {
        if (operand.mOwns && operand.mKind > zcpOperand::kReference && mOwnKindFree)
            mOwnKindFree(operand);
        operand.Clear();
    }
    int16_t GetTop() const { return int16_t(mTop); }
    void SetTop(int16_t top) { mTop = top; }
    zcpOperand* GetEntry(int16_t i) const { return mEntries[i]; }
    zcpOperand* const* GetEntries() const { return mEntries; }
    int16_t GetCapacity() const { return int16_t(mCapacity); }
    // A push past the size, a pop of an empty stack or too deep a nesting: the run must end.
    void SetFault() { mFault = true; }
    bool TakeFault()
    {
        bool fault = mFault;
        mFault = false;
        return fault;
    }

private:
    bool Overflow(zpError& rError);
    bool Underflow(zpError& rError, zcpOperand& out);

    zcpOperand** mEntries;
    int32_t mCapacity;
    int32_t mTop = -1;  // full words: the top is read right after it is written
    bool mFault = false;
    OwnKindFree mOwnKindFree = nullptr;
};

// What an operator works on: the stack, the section and the per-run tables
// (arrays and bounds indexed by local number, as many as there are locals).
struct zcpRun {
    zcpOperandStack* stack = nullptr;
    zcpAttCodeSection* section = nullptr;
    zcpLocalValue** arrays = nullptr;
    zcpArrayBound* bounds = nullptr;
    zcpLocalValue* locals = nullptr;
    uint16_t localCount = 0;
    zcpLocalValue* parameters = nullptr;
    uint16_t parameterCount = 0;
    zcpThreadRuns* threadRuns = nullptr;  // the running thread's (looked up once a run)

    // Local n, or null (error 5) past the locals. Inline: asked on nearly every operator.
    zcpLocalValue* Local(zpError& rError, uint16_t n) const
    {
        return locals && n < localCount ? &locals[n] : NoLocal(rError);
    }
    // Element index (from 1) of array local n, or null past its elements (error 5 when n is no array).
    zcpLocalValue* Element(zpError& rError, uint16_t n, uint16_t index) const;
    zcpLocalValue* Parameter(zpError& rError, uint16_t p) const
    {
        return parameters && p < parameterCount ? &parameters[p] : NoParameter(rError);
    }

private:
    // Null, with the error.
    static zcpLocalValue* NoLocal(zpError& rError);
    static zcpLocalValue* NoParameter(zpError& rError);
};

// The numeric types 10-20 by type - 10: their places, the scale of those places and the largest
// integer part (what GetDecimalPlaces and IntegerLimit answer), asked for every number converted.
struct zcpNumericRule {
    uint16_t places;
    int32_t scale;
    uint32_t limit;
};
inline constexpr zcpNumericRule kcpNumericRules[11] = {
    {0, 1, 999999999},   {2, 100, 9999999},   {0, 1, 999999999}, {1, 10, 99999999},
    {2, 100, 9999999},   {3, 1000, 999999},   {4, 10000, 99999}, {5, 100000, 9999},
    {6, 1000000, 999},   {7, 10000000, 99},   {8, 100000000, 9},
};
// Past this stored magnitude a number's whole part exceeds its type's limit: 10^9 at every
// type's places.
inline constexpr int32_t kcpNumberBound = 1000000000;
static_assert([] {
    for (const zcpNumericRule& rule : kcpNumericRules)
        if ((int64_t(rule.limit) + 1) * rule.scale != kcpNumberBound)
            return false;
    return true;
}());

class zcpCalcCodeOperator {
public:
    virtual ~zcpCalcCodeOperator();
    virtual void Execute(zpError& rError, zcpRun& run, const uint8_t* operands) = 0;

    // The source converted into target as type (the target keeps its flags byte). Inline for a
    // number into its own type, as most arguments are.
    static void ConvertValue(zpError& rError, const zccValue& source, zccValue& target, uint8_t type)
    {
        if (rError.IsError())
            rError = 0;
        // What the text or fixed-point road would give, without the road.
        if (source.GetType() == type && type >= zccValue::kNumber && type <= zccValue::kNumber8) {
            target.Release();
            target.SetType(type);
            StoreOwnTypeNumber(target, source.GetData(),
                               (source.GetFlags() & 16) && zcpEstimatedBitPropagation::GetCalcSwitch());
            return;
        }
        ConvertOtherValue(rError, source, target, type);
    }
    // A number's data into a target holding a number of the same type (10-20), the target's
    // flags kept (estimated: the estimated bit added). Inline: every stored sum comes here.
    [[gnu::always_inline]] static void StoreOwnTypeNumber(zccValue& target, uint32_t data, bool estimated)
    {
        // Held at the type's limit: past it the whole part (data / scale, cut toward zero)
        // exceeds the limit, compared without the division.
        const int32_t n = int32_t(data);
        const uint32_t stored =
            n >= kcpNumberBound || n <= -kcpNumberBound ? (n < 0 ? 0x80000001u : 0x7FFFFFFFu) : data;
        target.SetHandle(uint16_t(stored & 0xFFFF), uint16_t(stored >> 16));
        if (estimated)
            target.SetFlags(16);
    }
    // The types a handle value converts into by a copy of its text (text, SSN, EIN, card number).
    static bool IsTextType(uint8_t type)
    {
        return type == zccValue::kText || type == zccValue::kSSN || type == zccValue::kEIN ||
               type == zccValue::kCreditCard;
    }
    // A boolean operand becomes an owned integer value 0 or 1 (kind 0); others are left.
    static void MakeValueOperand(zpError& rError, zcpOperand& operand);
    // 900 for a fixed-size array local n indexed with 0 or past its size.
    static void CheckLocalArrayIndex(zpError& rError, uint16_t n, uint16_t index, zcpAttCodeSection* section);
    // Grows a resizable array local n to size elements (nothing for smaller sizes or fixed arrays).
    static void ResizeLocalArray(zpError& rError, zcpRun& run, uint16_t n, uint16_t size);
    // The name of a form calculation section (2600) or user function (3130) by attribute id.
    static void GetCodeSectionName(zpError& rError, zpString& out, zctForm* form, uint16_t id);
    // The 16 low bits of an index operand's scaled number (0 without value); what it owns is freed,
    // through the stack it was popped from when given.
    static uint16_t TakeIndex(zpError& rError, zcpOperand& operand, const zcpOperandStack* stack = nullptr);
    // 16-bit inline word at operands + offset.
    static uint16_t Word(const uint8_t* operands, uint32_t offset)
    {
        return operands ? uint16_t(operands[offset] | (operands[offset + 1] << 8)) : 0;
    }

private:
    // ConvertValue past a number into its own type.
    static void ConvertOtherValue(zpError& rError, const zccValue& source, zccValue& target, uint8_t type);
};

// Loads an attribute for a scope when it is not loaded, and unloads it at the end.
class zcpAttributeLoadGuard {
public:
    explicit zcpAttributeLoadGuard(zctAttBase& attribute);
    ~zcpAttributeLoadGuard();
    zcpAttributeLoadGuard(const zcpAttributeLoadGuard&) = delete;
    zcpAttributeLoadGuard& operator=(const zcpAttributeLoadGuard&) = delete;
    const zpError& GetError() const { return mError; }

private:
    zctAttBase& mAttribute;
    zpError mError{0};
};
