// The whole of ztfErrorList: form errors recorded, forgotten and counted.

#include "Src/Win/TF/TaxFrame/tfErrLst.h"

#include <cstring>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/Win/Af/AppFrame/afApp.h"
#include "Src/Win/Af/AppFrame/afDoc.h"

namespace {

// Keeps a tally of errors per form beside the records of the base list, with a flag saying that
// the tally and the summary may be stale. Adding an error counts it and passes it to the
// document's alert target; removals run the base first, then adjust the tally or raise the flag.
// Refresh rebuilds a flagged tally from the records and asks the summary target to refresh. Both
// targets are looked up by name at the time of the call, so a missing document or target ends that
// step quietly.
zafDocument* CurrentDocument()
{
    zafApplication* app = zafGetApplication();
    return app != nullptr ? app->GetCurrentDocument() : nullptr;
}

} // namespace

ztfErrorList::ztfErrorList() : zCalcErrorList(1, 0, 0) {}

ztfErrorList::~ztfErrorList() = default;

uint32_t ztfErrorList::FormKey(zccForm* form) const
{
    return form->GetFormNumber();
}

void ztfErrorList::RecordFormError(zccForm* form, uint16_t kind)
{
    if (form == nullptr || form->GetFormSet() != GetCurrentFormSet())
        return;
    // The first error of a form makes its entry and later ones add to it: kind 35 gives count 1
    // with hasKind35 set, then kind 4 gives count 2 with it still set.
    auto [it, inserted] = mCounts.try_emplace(FormKey(form));
    if (inserted) {
        it->second.count = 1;
        it->second.hasKind35 = kind == kRememberedKind;
        return;
    }
    ++it->second.count;
    if (kind == kRememberedKind)
        it->second.hasKind35 = 1;
}

void ztfErrorList::ForgetFormError(zccForm* form)
{
    if (form == nullptr || form->GetFormSet() != GetCurrentFormSet())
        return;
    // Lowers the count but keeps the entry, even at zero. hasKind35 stays as it was, since the
    // kind of the removed error is not known here; a rebuild works it out again.
    auto it = mCounts.find(FormKey(form));
    if (it != mCounts.end() && it->second.count != 0)
        --it->second.count;
}

void ztfErrorList::RebuildFormCounts()
{
    mCounts.clear();
    // RecordFormError drops records of other form sets, so the tally covers the current set alone.
    for (const zCalcCompError& record : GetRecords())
        RecordFormError(record.form, record.kind);
    mSummaryOutOfDate = 0;
}

uint16_t ztfErrorList::GetFormErrorCount(zccForm* form) const
{
    if (form == nullptr)
        return 0;
    auto it = mCounts.find(FormKey(form));
    return it != mCounts.end() ? static_cast<uint16_t>(it->second.count) : 0;
}

uint8_t ztfErrorList::FormHasKind35(zccForm* form) const
{
    if (form == nullptr)
        return 0;
    auto it = mCounts.find(FormKey(form));
    return it != mCounts.end() ? it->second.hasKind35 : 0;
}

void ztfErrorList::RemoveFieldErrors(zccForm* form, uint16_t field, uint16_t index)
{
    zCalcErrorList::RemoveFieldErrors(form, field, index);
    // Once per call, however many errors the field had.
    ForgetFormError(form);
    // Going from 3 errors to 2 leaves the flag as it is; from 2 to 1, or from 1 to 0, raises it.
    if (GetFormErrorCount(form) < 2)
        mSummaryOutOfDate = 1;
}

void ztfErrorList::RemoveFormErrorsWithCode(uint16_t source, zccForm* form, zccEventTargetBase* passOn)
{
    zCalcErrorList::RemoveFormErrorsWithCode(source, form, passOn);
    // The tally is not lowered here, so a form with counted errors needs a rebuild at the next
    // Refresh.
    if (GetFormErrorCount(form) != 0)
        mSummaryOutOfDate = 1;
}

void ztfErrorList::RemoveFormErrors(zccForm* form)
{
    zCalcErrorList::RemoveFormErrors(form);
    mSummaryOutOfDate = 1;
}

zccFormSet* ztfErrorList::ChangeFormSet(zccFormSet* formSet)
{
    // The set must change before the rebuild, because RecordFormError compares each form with the
    // current set.
    zccFormSet* previous = SetFormSet(formSet);
    mSummaryOutOfDate = 1;
    RebuildFormCounts();
    return previous;
}

void ztfErrorList::SetEntity(zccEntity* entity)
{
    SetCurrentEntity(entity);
    zccFormSet* formSet =
        entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    ChangeFormSet(formSet);
    Refresh();
}

void ztfErrorList::Refresh()
{
    zafDocument* document = CurrentDocument();
    // Without a document the flag stays raised, and the rebuild waits for a later call.
    if (document == nullptr)
        return;
    if (mSummaryOutOfDate != 0)
        RebuildFormCounts();
    auto* summary = dynamic_cast<ztfErrorSummaryRefresh*>(document->GetCommandTargets().Find("znvErrorSummary"));
    if (summary != nullptr)
        (void)summary->Refresh();
}

zpError ztfErrorList::OnErrorAdded(zpError& rResult, const zpString& text, zccForm* form, uint16_t kind)
{
    rResult = zpError(0);
    // Counted before the target is looked up, so the tally holds even when nobody can alert.
    RecordFormError(form, kind);
    zafDocument* document = CurrentDocument();
    if (document == nullptr)
        return rResult;
    auto* alert = dynamic_cast<ztfErrorAlertRequest*>(document->GetCommandTargets().Find("znvErrorAlert"));
    if (alert == nullptr)
        return rResult;
    return alert->Alert(rResult, text, form, kind);
}

bool ztfErrorList::ToggleAlertsEnabled() noexcept
{
    mAlertsEnabled = mAlertsEnabled != 0 ? 0 : 1;
    return mAlertsEnabled != 0;
}

bool ztfErrorList::CollectErrors(std::vector<zCalcCompError>& list, Match match, void* context) const
{
    list.clear();
    for (const zCalcCompError& record : GetRecords())
        if (match == nullptr || match(record, context))
            list.push_back(record);
    return !list.empty();
}

zpError ztfErrorList::GetFieldErrors(zpString& text, zccForm* form, uint16_t field, uint16_t index)
{
    text.Clear();
    if (form == nullptr)
        return zpError(kErrNoForm);

    zpError lookup(0);
    form->LockValues(lookup);
    const bool hasValue = lookup.IsOK() && form->GetValue(lookup, field, index, false) != nullptr;
    form->UnlockValues();
    if (lookup.IsError())
        return lookup;
    if (!hasValue)
        return zpError(kErrNoValue);

    const uint16_t count = GetCount();
    for (uint16_t i = 0; i < count; ++i) {
        zpError fetch(0);
        zCalcErrorInfo info;
        GetErrorInfo(fetch, i, info);
        if (fetch.IsError() || info.form != form || GetCurrentFormSet() == nullptr ||
            form->GetFormSet() != GetCurrentFormSet() || info.field != field || info.index != index)
            continue;
        zpError read(0);
        GetErrorText(read, text, i, 1);
        const char* colon = std::strchr(text.GetText(), ':');
        // "Name: wrong" has its colon at 4, so four characters go and ": wrong" stays; text
        // without a colon stays whole.
        if (colon != nullptr)
            text.Delete(0, static_cast<uint32_t>(colon - text.GetText()));
        // The first matching record ends the search, so later errors of the same field are not
        // read.
        break;
    }
    return lookup;
}
