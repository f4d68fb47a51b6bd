// Operands of the calc-code interpreters.
#include "Src/High/SS/PCodCalc/cpOperand.h"

#include "Src/High/SS/PCodCalc/pcUtil.h"

// Elements go from last to first, then the pointer block; with both fields reset, a second call
// does nothing.
void zcpOperand::FreeArray()
{
    if (mArray) {
        for (uint32_t i = mCount; i-- > 0;)
            delete mArray[i];
        delete[] mArray;
    }
    mArray = nullptr;
    mCount = 0;
}

zcpOperand::OwnKindScope::OwnKindScope(OwnKindFree free) : mRuns(&zcpRunLiterals::Enter())
{
    // Keeping the previous function lets scopes nest: when an inner one ends, the outer one's
    // function is back in force.
    mBefore = mRuns->ownKindFree;
    mRuns->ownKindFree = free;
}

zcpOperand::OwnKindScope::~OwnKindScope()
{
    zcpRunLiterals::Leave(*mRuns);
    mRuns->ownKindFree = mBefore;
}

void zcpOperand::ClearOther()
{
    // The common operators and helpers drop operands of kinds they do not know by clearing them.
    if (mOwns && !mAddress && mKind > kReference) {
        zcpThreadRuns& runs = zcpThreadRuns::Get();
        // While freeing is set, an operand cleared from inside ownKindFree takes the plain release
        // below instead of calling it again.
        if (runs.ownKindFree && !runs.freeing) {
            runs.freeing = true;
            runs.ownKindFree(*this);
            runs.freeing = false;
            mPayload.number = 0;
            mOwns = 0;
            return;
        }
    }
    // An address operand just drops its pointer, even with mOwns set; nothing is deleted.
    if (mAddress) {
        mAddress = 0;
        mPayload.value = nullptr;
    } else if (mKind == kValue || mKind == kCharacter) {
        if (mOwns && mPayload.value)
            delete mPayload.value;
        mPayload.value = nullptr;
    } else if (mKind == kList) {
        if (mOwns)
            FreeArray();
        mArray = nullptr;
        mCount = 0;
    }
    mOwns = 0;
}

bool zcpOperand::IsTrue() const
{
    if (mKind == kBoolean)
        return GetBooleanPayload() != 0;
    // A list is true by its count alone, whatever its elements hold.
    if (mKind == kList)
        return mCount != 0;
    const zccValue* value = GetValue();
    return value && value->GetData() != 0;
}
