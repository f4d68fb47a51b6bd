// The e-file availability and qualification preconditions.
#include "Src/High/SS/EFConv/efPreCnd.h"

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"

// Tells whether a form set can be e-filed at all and whether it is ready for filing. The first
// test asks the template for its e-file ids and sets its status afresh on each call. The second
// lets pending calculations finish before it looks at the error list of the form set's entity, so
// that the answer rests on calculated values.
zflEFilingAvailable::~zflEFilingAvailable() = default;
zflAlternativeFiling::~zflAlternativeFiling() = default;
zflEFilingQualified::~zflEFilingQualified() = default;

bool zflEFilingAvailable::IsMet()
{
    mStatus = kNoError;
    zctFormSet* formSetTemplate = mFormSet ? mFormSet->GetFormSetTemplate() : nullptr;
    if (!formSetTemplate) {
        mStatus = zpError(kflErrNoTemplate);
        return false;
    }
    zefFormSetInfo info(formSetTemplate);
    zpError checked(kNoError);
    // A false answer outranks a failed check: it gives 25161 whatever checked holds, while 25165
    // needs true together with an error.
    if (!info.HasElfIDs(checked))
        mStatus = zpError(kflErrNoElfIDs);
    else if (checked.IsError())
        mStatus = zpError(kflErrElfIDsCheck);
    return mStatus.IsOK();
}

bool zflFormSetHasErrors(zccFormSet* formSet)
{
    zccEntity* entity = formSet ? formSet->GetEntity() : nullptr;
    zccEntityList* list = entity ? entity->GetEntityList() : nullptr;
    zCalcErrorList* errors = list ? zCalcErrorList::FromValueHandler(list->GetValueHandler()) : nullptr;
    if (!errors)
        return false;
    // The count is taken with the list set to this form set; the former one is put back, or later
    // users of the list would work on the wrong set.
    zccFormSet* previous = errors->SetFormSet(formSet);
    const bool has = errors->GetCount() != 0;
    errors->SetFormSet(previous);
    return has;
}

bool zflAlternativeFiling::IsQualified()
{
    ztfCalculationsDone done;
    if (!done.IsMet()) {
        // The run's own errors do not decide; the error test below does.
        zpError ignored(kNoError);
        ztfWaitForPreCondition(done, ignored, ktfWaitThreshold, ktfIdsCompletingCalculations, ktfWaitMinimumDisplay);
    }
    if (zflFormSetHasErrors(mFormSet))
        mReason = zpError(kflErrReturnHasErrors);
    return mReason.IsOK();
}
