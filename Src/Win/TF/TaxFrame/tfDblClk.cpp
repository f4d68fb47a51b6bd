// The whole of ztfFieldDblClkRules and ztfAllocation.

#include "Src/Win/TF/TaxFrame/tfDblClk.h"

#include <memory>

#include "Src/High/CC/CoreCopy/ccFSTSJ.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccFValue.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVFSet.h"
#include "Src/High/SS/FormDisp/fdLink.h"
#include "Src/High/SS/FormDisp/fdLocate.h"
#include "Src/High/SS/Navig/nvRes.h"
#include "Src/Low/CT/CoreAttr/ctFsLbls.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Win/Af/AppFrame/afAlert.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afConfig.h"
#include "Src/Win/TF/TaxFrame/tfClsVw.h"
#include "Src/Win/TF/TaxFrame/tfDoc.h"
#include "Src/Win/TF/TaxFrame/tfApp.h"
#include "Src/Win/TF/TaxFrame/tfAppSvc.h"

namespace {

zafString ProfileFile()
{
    ztfApplication* application = ztfGetApplication();
    return zafString(zpString(application ? application->GetProfileFile() : ""));
}

constexpr uint32_t kTemplateFlagBit2 = 0x4;
constexpr uint32_t kTemplateFlagBit14 = 0x4000;

// Does nothing when there is no application object. The form travels in the LPARAM as a raw
// pointer, and the WPARAM is always 0.
void BroadcastFormChanged(zccForm* form, bool post)
{
    if (zafApplication* application = zafGetApplication())
        application->BroadcastMessage(ktfFormDataChanged, 0, reinterpret_cast<LPARAM>(form), post);
}

// Yields null without a document, when no target is registered under this name, or when the
// registered one is of another type, so callers must test the result. The name has to match the
// one the ztfAllocation constructor passes to its base.
ztfAllocation* AllocationOf(ztfDocument* document)
{
    if (!document)
        return nullptr;
    return dynamic_cast<ztfAllocation*>(document->GetCommandTargets().Find("ztfAllocationCmdTarget"));
}

// The class-wide state every allocation target shares.
struct AllocationState {
    uint16_t showIndicators = 0;
    bool cacheValid = false;
    const void* cachedFormSet = nullptr;
    uint32_t cachedChangeCount = 0;
    uint16_t cachedAnswer = 0;
};

// The state is created on first use and lasts until the program ends, so it outlives each
// document's ztfAllocation.
AllocationState& Shared()
{
    static AllocationState state;
    return state;
}

} // namespace

// ---- ztfFieldDblClkRules ----

ztfFieldDblClkRules::ztfFieldDblClkRules(ztfClassicFormView* view)
    : mView(view), mForm(view ? view->GetViewForm() : nullptr)
{
}

ztfFieldDblClkRules::~ztfFieldDblClkRules() = default;

// Lets every target through. OnDoubleClick asks only for templates with flag bit 2 set, and a
// refusal ends the double-click with 0.
bool ztfFieldDblClkRules::AllowTarget(zctForm*) { return true; }

void ztfFieldDblClkRules::OnDynamicLinkTarget(zccForm*) {}

// Tells whether the link behind a field may be followed. A field without a value allows it; a
// converted value allows it only if it is also an override or comes from a state return. Converted
// alone gives false, converted plus override gives true. An error or a missing form gives false.
bool ztfFieldDblClkRules::ValueAllowsLink(zpError& rError, uint16_t field, uint16_t index)
{
    if (rError.IsError() || !mForm)
        return false;
    mForm->LockValues(rError);
    if (rError.IsError())
        return false;
    zccFormValue* value = mForm->GetValue(rError, field, index, true);
    // The flags are copied while the values are locked; after the unlock the pointer is only
    // compared with null.
    const uint16_t flags = value ? value->GetStateFlags() : 0;
    mForm->UnlockValues();
    if (rError.IsError())
        return false;
    if (!value)
        return true;
    const bool converted = (flags & ktfValueConverted) != 0;
    return !converted || (flags & (ktfValueOverride | ktfValueFromStateReturn)) != 0;
}

// Returns 1 when the allocation target took the double-click, an error code cut to 16 bits when a
// step failed, and otherwise 0, whether or not a form was opened.
uint16_t ztfFieldDblClkRules::OnDoubleClick()
{
    // mForm was taken at construction, so a view that has since switched to another form is turned
    // away here.
    if (!mView || !mForm || mView->GetViewForm() != mForm)
        return 0;
    ztfDocument* document = mView->GetDocument();
    zpError e(kNoError);
    uint16_t field = 0, index = 0;
    mForm->GetCurrentField(e, field, index);
    if (e.IsError())
        return static_cast<uint16_t>(e.GetCode());

    uint16_t exists = 0;
    // This lookup has its own error object: a failure only skips the template tests and leaves e
    // clear for the real link search below.
    zpError looked(kNoError);
    zctForm* target = zfdLinkForm::GetTargetTemplate(looked, exists, mForm, field, index);
    if (looked.IsOK() && target && (target->GetFlags() & kTemplateFlagBit2) != 0 && !AllowTarget(target))
        return 0;

    ztfAllocation* allocation = AllocationOf(document);
    if (allocation && allocation->HandleDoubleClick() != 0)
        return 1;
    if (!document)
        return 0;
    std::unique_ptr<zfdFormLocator> locator(document->CreateFormLocator());
    if (!locator)
        return 0;

    // IsAllocationOn is evaluated before the template tests, so its one-time hint can be posted
    // even if the template then rules this case out.
    const bool childOnly = allocation && allocation->IsAllocationOn() == 0 && looked.IsOK() && target &&
                           (target->GetFlags() & kTemplateFlagBit14) != 0;
    zccForm* found = nullptr;
    uint16_t targetField = 0, targetRow = index;
    {
        // The link works on the raw locator pointer, so the block ends its life before the locator
        // is released. In the itemization case targetField stays 0 and targetRow stays the clicked
        // index.
        zfdLinkForm link(locator.get(), mForm, field, ztfApplicationServices::GetFormSelectList(), index);
        if (childOnly)
            found = link.GetItemizationForm(e);
        else
            found = link.GetLinkedForm(e, targetField, targetRow, 0xFFFF);
    }
    // Must be read after the search and before the reset, which destroys the locator.
    const bool dynamicLink = locator->HasSourceForm();
    locator.reset();

    bool follow = true;
    // May set e as well, so the error test has to follow it.
    if (e.IsOK() && document->ActiveFormSetHasKindBit1())
        follow = ValueAllowsLink(e, field, index);
    if (e.IsError()) {
        if (e.GetCode() == kfdErrNoLinkTarget && !document->ActiveFormSetHasFlagBit1()) {
            znvEnsureNavigationResources();
            zpError loaded(kNoError);
            zafAlert alert(zafString(loaded, ktfNotInThisVersionText), MB_OK);
            alert.DoModal();
            return 0;
        }
        return static_cast<uint16_t>(e.GetCode());
    }
    if (found) {
        // A dynamic link is not shown: the hook gets the form, and control falls through to the
        // broadcast, which also happens when no form was found.
        if (dynamicLink) {
            OnDynamicLinkTarget(found);
        } else {
            if (follow) {
                zpError shown(kNoError);
                document->ShowForm(shown, found, targetField, targetRow);
            }
            return 0;
        }
    }
    if (dynamicLink)
        BroadcastFormChanged(mForm, true);
    return 0;
}

// ---- ztfAllocation ----

ztfAllocation::ztfAllocation(ztfDocument* document) : ztfAllocationCmdTarget("ztfAllocationCmdTarget"), mDocument(document)
{
    // The hint is armed only if the indicators are off at construction.
    mHintPending = Shared().showIndicators == 0 ? 1 : 0;
    znvEnsureNavigationResources();
    zafConfigString tip(ProfileFile(), zafString(zpString("Preferences")),
                        zafString(zpString("TSJShowTip")), ktfAllocationTipDefault);
    mTipSuppressed = tip.AsInt() == 0 ? 1 : 0;
}

ztfAllocation::~ztfAllocation() = default;

uint16_t ztfAllocation::LetterToAllocation(char letter)
{
    switch (letter) {
    case 'T': case 't': return 1;
    case 'S': case 's': return 2;
    case 'J': case 'j': return 3;
    default: return 0;
    }
}

// The setting is shared by all allocation targets, so the whole main window with its children is
// repainted, before this returns.
void ztfAllocation::SetShowIndicators(uint16_t value)
{
    Shared().showIndicators = value;
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

uint16_t ztfAllocation::GetShowIndicators() { return Shared().showIndicators; }

void ztfAllocation::ResetCache()
{
    Shared().cacheValid = false;
    Shared().cachedFormSet = nullptr;
}

// Spouse or joint values answer 1 at once, whatever the indicator setting. Otherwise the form
// set's TSJ setting must be nonzero and the indicators must be on.
uint16_t ztfAllocation::IsAllocationOn()
{
    zccValueFormSet* formSet = mDocument ? mDocument->ResolveValueFormSet(nullptr) : nullptr;
    if (!formSet)
        return 0;
    if (formSet->GetSpouseOrJointValueCount() != 0)
        return 1;
    AllocationState& shared = Shared();
    const uint32_t changes = formSet->GetChangeCount(0);
    uint16_t answer = 0;
    if (shared.cacheValid && shared.cachedChangeCount == changes) {
        answer = shared.cachedAnswer;
    } else {
        zpError asked(kNoError);
        answer = zccGetFormSetTSJSetting(asked, formSet);
        shared.cacheValid = true;
        shared.cachedFormSet = formSet;
        shared.cachedChangeCount = changes;
        shared.cachedAnswer = answer;
    }
    if (answer == 0)
        return 0;
    if (shared.showIndicators != 0)
        return 1;
    // The setting is on but the indicators are off: the main window is told once per object, by a
    // posted command, so the answer returns without waiting for it.
    if (mHintPending) {
        mHintPending = 0;
        if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
            main->PostMessage(WM_COMMAND, ktfAllocationHintCommand, 0);
    }
    return 0;
}

// The first two calls only count. The counter returns to 0 only after the tip was shown, so if
// call 3 meets a field of type 9, call 4 tries again and shows it for types 10 to 12.
void ztfAllocation::ShowTipIfDue()
{
    ++mTipCounter;
    if (mTipCounter < 3 || mTipSuppressed)
        return;
    auto* formSet = mDocument ? dynamic_cast<zccFormSet*>(mDocument->GetActiveFormSet()) : nullptr;
    if (!formSet)
        return;
    zpError e(kNoError);
    zccForm* form = nullptr;
    uint16_t field = 0, row = 0;
    formSet->GetCurrentPosition(e, &form, &field, &row);
    if (e.IsError() || !form)
        return;
    const uint8_t type = form->GetFieldType(e, field);
    if (e.IsError() || type < 10 || type > 12)
        return;
    znvEnsureNavigationResources();
    zpError loaded(kNoError);
    zafAlert alert(zafString(loaded, ktfAllocationTipText), MB_OK | MB_ICONINFORMATION, ktfAllocationTipTitle,
                   &mTipSuppressed);
    alert.DoModal();
    // The alert was given the address of this flag and may have set it. The stored "0" makes the
    // constructor suppress the tip next time.
    if (mTipSuppressed) {
        zafConfigString tip(ProfileFile(), zafString(zpString("Preferences")),
                            zafString(zpString("TSJShowTip")));
        tip = "0";
        (void)tip.WriteValueAs(zafString(zpString("TSJShowTip")), zafString(zpString("Preferences")));
    }
    mTipCounter = 0;
}
