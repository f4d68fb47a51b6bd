/*
 * Finds the next or previous payroll form worth stopping at and opens it. Both commands first pass
 * the calculation check, then build a short-lived iterator whose static filter decides which forms
 * match. That filter reads file-wide flags: the constructor sets them, a step may loosen them to
 * locate the current form, and they are set back before the step returns. The walk wraps at both
 * ends.
 */
#include "App/Payroll/QsfFormsInUse.h"

#include "App/Payroll/QsfTaxDoc.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreCopy/ccVForm.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/CT/CoreTmpl/ctFormID.h"
#include "Src/Win/TF/TaxFrame/tfCalcWt.h"
#include "Src/Win/TF/TaxFrame/tfView.h"

namespace {

int16_t gStarted = 1;
int32_t gIncludeSummary = 0;

constexpr uint16_t kNeverAStopType = 8;
constexpr uint32_t kNeverAStopTemplateBit = 0x4000;

}  // namespace

bool IsSummaryWorksheetForm(const zccForm* form)
{
    return form != nullptr && (form->GetFormID() == zctFormID("SUMWKSER") || form->GetFormID() == zctFormID("SUMWKSEE"));
}

// HasValues is asked only when HasData finds nothing and reports no error. A query that fails
// counts as not in use, so such a form is passed over. A form without a template can still be a
// stop.
bool IsFormInUse(zccForm* form)
{
    if (form == nullptr)
        return false;
    zpError query(0);
    bool holds = form->HasData(query, true);
    if (!holds && query.IsOK())
        if (auto* valueForm = zccValueForm::DynamicCast(form))
            holds = valueForm->HasValues(query, 1);
    if (query.IsError() || !holds)
        return false;
    if (form->GetChangeKind() != 0 || form->GetFormType() == kNeverAStopType)
        return false;
    const zctForm* formTemplate = form->GetFormTemplate();
    return formTemplate == nullptr || (formTemplate->GetFlags() & kNeverAStopTemplateBit) == 0;
}

zFIUIterator::zFIUIterator(zpError& rError, zQsfTaxDoc* document, bool includeSummaryWorksheets)
    : zfmActiveIterator(rError, document)
{
    gStarted = 1;
    mStarted = 1;
    gIncludeSummary = includeSummaryWorksheets ? 1 : 0;
    zpMoveableArrayIterator::SetFilter(&StopMatch, reinterpret_cast<uintptr_t>(this));
}

zFIUIterator::~zFIUIterator() = default;

int16_t zFIUIterator::GetStartedFlag() { return gStarted; }

int32_t zFIUIterator::GetIncludeFlag() { return gIncludeSummary; }

// The context is the iterator itself, as handed to SetFilter. With the started flag at 0 every
// accepted active form matches, whether it holds data or not.
uint16_t zFIUIterator::StopMatch(const void* element, uintptr_t context)
{
    auto* self = reinterpret_cast<const zFIUIterator*>(context);
    auto* form = dynamic_cast<zccForm*>(static_cast<zpBase*>(const_cast<void*>(element)));
    if (form == nullptr)
        return 0;
    const bool active = IsActive(form) && self->Accepts(form);
    if (gStarted == 0)
        return active ? 1 : 0;
    // With the include flag on, a summary worksheet matches by its form ID alone; neither its data
    // nor the active result is consulted.
    if (gIncludeSummary != 0 && IsSummaryWorksheetForm(form))
        return 1;
    return IsFormInUse(form) && active ? 1 : 0;
}

// Running off either end continues from the other, so null comes back only when nothing matches at
// all.
zccForm* zFIUIterator::Move(bool forward)
{
    zpBase* reached = forward ? NextMatch() : PreviousMatch();
    if (reached == nullptr)
        reached = forward ? FirstMatch() : LastMatch();
    return dynamic_cast<zccForm*>(reached);
}

zccForm* zFIUIterator::Step(zccForm* current, bool forward)
{
    if (current == nullptr)
        return dynamic_cast<zccForm*>(FirstMatch());
    if (FindForm(current) == nullptr) {
        // A current form that is no stop is still found among the active forms.
        gStarted = 0;
        mStarted = 0;
        if (FindForm(current) == nullptr) {
            gStarted = 1;
            mStarted = 1;
            return nullptr;
        }
    }
    // Example: of the active forms A, B, C and D only A and D are in use, and B is shown. The
    // strict filter misses B, the loose one finds it, Move reaches C, and the loop below goes on
    // to D. Coming round to B again ends the loop, so it cannot run forever.
    zccForm* reached = Move(forward);
    if (mStarted == 0) {
        while (reached != nullptr && reached != current && !IsFormInUse(reached) &&
               !(gIncludeSummary != 0 && IsSummaryWorksheetForm(reached)))
            reached = Move(forward);
    }
    gStarted = 1;
    mStarted = 1;
    return reached;
}

BEGIN_MESSAGE_MAP(zFIUCommandTarget, zafCommandTarget)
    ON_COMMAND(kQsfCmdNextForm, OnNextForm)
    ON_COMMAND(kQsfCmdPreviousForm, OnPreviousForm)
END_MESSAGE_MAP()

zFIUCommandTarget::zFIUCommandTarget(zQsfTaxDoc* document)
    : zafCommandTarget(kQsfFormsInUseTargetName), mDocument(document)
{
}

zFIUCommandTarget::~zFIUCommandTarget() = default;

namespace {

bool CalculationsDone() { return zQsfCalculationCheck().IsOK(); }

}  // namespace

void zFIUCommandTarget::OnNextForm()
{
    if (CalculationsDone())
        GoToAdjacentForm(true);
}

void zFIUCommandTarget::OnPreviousForm()
{
    if (CalculationsDone())
        GoToAdjacentForm(false);
}

void zFIUCommandTarget::GoToAdjacentForm(bool forward)
{
    if (mDocument == nullptr)
        return;
    // The form shown in the active form view; none without such a view.
    auto* view = dynamic_cast<ztfView*>(mDocument->GetActiveFormView());
    // A null form makes Step return the first stop, so the command still works with no form shown.
    zccForm* current = view != nullptr ? view->GetForm() : nullptr;
    zpError made(0);
    zFIUIterator iterator(made, mDocument, mIncludeSummary);
    if (made.IsError())
        return;
    zccForm* reached = iterator.Step(current, forward);
    // When the walk comes back to the form already shown, nothing is reopened.
    if (reached != nullptr && reached != current) {
        zpError shown(0);
        (void)mDocument->OpenForm(shown, reached, 0, 0);
    }
}
