// zinDialogInfo: loading a dialog statement into its evaluated description.
#include "Src/High/SS/Intrview/inDlgInf.h"

#include <new>

#include "Src/High/CC/CoreCopy/ccFAddr.h"
#include "Src/High/SS/PsudCalc/pcExpnEv.h"
#include "Src/High/SS/PsudCalc/pcGenVal.h"
#include "Src/High/SS/PsudCalc/pcMkAddr.h"
#include "Src/Low/AT/Intrview/inAtDlog.h"
#include "Src/Low/P/Primary/pErrMake.h"

static const char kThisFile[] = "inDlgInf";

namespace {

// Element 1 as a truth value; a value without content is false.
bool IsTrue(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value)
{
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    return rError.IsOK() && result.HasValue(1) && result.IsTrue(1);
}

void EvaluateText(zpError& rError, zpcExpnEvaluator& evaluator, const zpcAttValue& value, zpString& out)
{
    zpcGenericValue result;
    evaluator.Evaluate(rError, value, result);
    if (rError.IsOK())
        result.GetText(rError, out, 1);
}

}  // namespace

zinDialogInfo::zinDialogInfo() { Reset(); }

zinDialogInfo::~zinDialogInfo() { Reset(); }

void zinDialogInfo::Reset()
{
    mStartField.reset();
    mTitle.Clear();
    mSubTitle.Clear();
    mTag.Clear();
    mGraphic.Clear();
    mContinue = mBack = mSkipReview = mPrint = mPCMFlag = mHasGraphic = 0;
    mMode = 0;
    mPlacement = 1;
    mStartSetting = 0;
    mRoutine.reset();
}

bool zinDialogInfo::GetRoutineName(zpString& out) const
{
    if (!mRoutine)
        return false;
    out.Assign(*mRoutine);
    return true;
}

void zinDialogInfo::SetStartField(zpError& rError, const zccFormFieldAddress* address, uint32_t setting)
{
    if (rError.IsError())
        return;
    mStartField.reset();
    if (address) {
        mStartField.reset(new (std::nothrow) zccFormFieldAddress(*address));
        if (!mStartField) {
            rError = zpCodedError(3, kThisFile, 3062, "no memory for the start field");
            return;
        }
    }
    mStartSetting = setting;
}

void zinDialogInfo::Load(zpError& rError, const zinAttDialogStatement& statement, zpcExpnEvaluator& evaluator)
{
    if (rError.IsError())
        return;
    Reset();
    // The first pair whose condition holds gives the field the dialog is about.
    for (uint16_t i = 0; i < statement.GetStartFieldCount() && !mStartField; ++i) {
        zpcAttValue condition;
        if (!statement.GetStartFieldConditionAt(rError, i, condition) || !IsTrue(rError, evaluator, condition)) {
            if (rError.IsError())
                return;
            continue;
        }
        zpcAttFormFieldAddress element;
        if (!statement.GetStartFieldAddressAt(rError, i, element)) {
            if (rError.IsError())
                return;
            continue;
        }
        auto address = std::unique_ptr<zccFormFieldAddress>(new (std::nothrow) zccFormFieldAddress(evaluator.GetFormSet()));
        if (!address) {
            rError = zpCodedError(3, kThisFile, 3082, "no memory for the start field");
            return;
        }
        zpcMakeFieldAddress(rError, evaluator, element, *address);
        if (rError.IsError())
            return;
        mStartField = std::move(address);
    }
    zpcAttValue value;
    if (statement.GetTitle(value))
        EvaluateText(rError, evaluator, value, mTitle);
    if (rError.IsOK() && statement.GetSubTitle(value))
        EvaluateText(rError, evaluator, value, mSubTitle);
    if (rError.IsError())
        return;
    rError = statement.GetTag(mTag);
    if (rError.IsOK() && statement.GetTitleGraphic(value)) {
        EvaluateText(rError, evaluator, value, mGraphic);
        mHasGraphic = mGraphic.IsEmpty() ? 0 : 1;
    }
    if (rError.IsError())
        return;
    switch (statement.GetMode()) {
    case 0: mMode = 2; break;
    case 1: mMode = 0; break;
    case 2: mMode = 1; break;
    default: mMode = 0; break;
    }
    mPlacement = statement.GetButtonPlacement();
    mStartSetting = statement.GetStartFieldSetting();
    mContinue = statement.GetHideContinue(value) ? (IsTrue(rError, evaluator, value) ? 0 : 1) : 1;
    if (rError.IsOK())
        mBack = statement.GetHideBack(value) ? (IsTrue(rError, evaluator, value) ? 0 : 1) : 1;
    if (rError.IsError())
        return;
    mPCMFlag = statement.GetProcessControlFlag();
    mRoutine.reset(statement.NewRoutineName(rError));
    mVersion = statement.GetVersion();
}
