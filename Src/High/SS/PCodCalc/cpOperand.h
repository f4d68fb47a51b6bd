// zcpOperand and zcpLocalValue: what the calc-code interpreters move around.
//
// An operand is one entry of the operand stack: a kind (0 value, 1 boolean,
// 2 character value, 3 list, 4 value reference; derived interpreters add their
// own from 5), a payload and the owns flag: an operand that owns its value (or
// its list) hands the duty to free it to whoever consumes it. A local value is
// one local variable, array element or parameter of a run.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreIO/ccValue.h"

struct zcpThreadRuns;

class zcpOperand {
public:
    enum : uint16_t { kValue = 0, kBoolean = 1, kCharacter = 2, kList = 3, kReference = 4 };

    zcpOperand() noexcept = default;

    // Kinds 0 and 2: frees an owned value; kind 3 frees the list; an owned operand of a derived
    // interpreter's kind goes to the free function of the run in progress. The payload is emptied.
    void Clear()
    {
        // Most operands cleared hold a value, owned or borrowed.
        if (mAddress == 0 && (mKind == kValue || mKind == kCharacter)) {
            if (mOwns != 0 && mPayload.value)
                delete mPayload.value;
            mPayload.value = nullptr;
            mOwns = 0;
            return;
        }
        ClearOther();
    }
    // Frees an owned operand of a derived interpreter's kind.
    using OwnKindFree = void (*)(zcpOperand&);
    // For the life of a run: its interpreter's free function, the one before it again afterwards;
    // the run's literal values are lent as long (zcpRunLiterals).
    class OwnKindScope {
    public:
        explicit OwnKindScope(OwnKindFree free);
        ~OwnKindScope();
        OwnKindScope(const OwnKindScope&) = delete;
        OwnKindScope& operator=(const OwnKindScope&) = delete;
        // The thread's run state, for the run to hand down.
        zcpThreadRuns* GetThreadRuns() const noexcept { return mRuns; }

    private:
        zcpThreadRuns* mRuns;
        OwnKindFree mBefore;
    };
    // A list's values, last to first, then the array.
    void FreeArray();

    // The value of a kind 0, 2 or 4 operand (null: no value). An address and
    // the derived interpreters' kinds carry numbers, never a value.
    zccValue* GetValue() const
    {
        return mAddress || (mKind != kValue && mKind != kCharacter && mKind != kReference) ? nullptr : mPayload.value;
    }
    void SetValue(zccValue* value, uint16_t owns, uint16_t kind = kValue)
    {
        mKind = kind;
        mOwns = owns;
        mAddress = 0;
        mPayload.value = value;
        mCount = 0;
        mArray = nullptr;
    }
    void SetBoolean(bool on)
    {
        mKind = kBoolean;
        mOwns = 0;
        mAddress = 0;
        mPayload.number = on ? 1 : 0;
    }
    // An address of a local (n, index) or a parameter (n, 0), kind 0, borrowed.
    void SetAddress(uint16_t number, uint16_t index)
    {
        mKind = kValue;
        mOwns = 0;
        mAddress = 1;
        mPayload.number = uintptr_t(number) | (uintptr_t(index) << 16);
    }
    bool IsAddress() const noexcept { return mAddress != 0; }
    uint16_t GetAddressNumber() const { return uint16_t(mPayload.number & 0xFFFF); }
    uint16_t GetAddressIndex() const { return uint16_t((mPayload.number >> 16) & 0xFFFF); }
    uint16_t GetBooleanPayload() const { return uint16_t(mPayload.number & 0xFFFF); }
    // Truth: a boolean by its payload, any other operand by its value's data (no value: false).
    bool IsTrue() const;
    // Whether the payload is non-zero (a value present, or a true boolean).
    bool HasPayload() const { return mKind == kBoolean ? GetBooleanPayload() != 0 : mPayload.value != nullptr; }
    // Clear for an address, a list or a kind without a value.
    void ClearOther();

    uint16_t mOwns = 0;
    uint16_t mKind = 0;
    uint16_t mAddress = 0;  // kind 0 holding a local's or parameter's address
    union {
        zccValue* value;
        uintptr_t number;
    } mPayload{nullptr};
    uint32_t mCount = 0;          // kind 3: the element count
    zccValue** mArray = nullptr;  // kind 3: the owned values
};

class zcpLocalValue {
public:
    zcpLocalValue() = default;
    zcpLocalValue(const zcpLocalValue&) = delete;
    zcpLocalValue& operator=(const zcpLocalValue&) = delete;

    uint16_t mHasValue = 0;
    uint16_t mCharacter = 0;
    zccValue mValue;
};

// Size and resizable flag of one local array of a run.
struct zcpArrayBound {
    uint16_t mSize = 0;
    uint16_t mResizable = 0;
};
