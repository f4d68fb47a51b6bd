// The check pass before an e-file conversion: each listed form set's e-file
// review, with the states that follow the federal status adjusted when the
// federal form set does not pass; only error statuses are kept.
#include <algorithm>
#include <memory>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreIO/ccFSInfo.h"
#include "Src/High/SS/Diagnstc/dgRvwItm.h"
#include "Src/High/SS/Diagnstc/dgRvwMgr.h"
#include "Src/High/SS/EFConv/efConv.h"
#include "Src/High/SS/EFConv/efConvList.h"
#include "Src/High/SS/EFConv/efFSInfo.h"
#include "Src/High/SS/EFConv/efUtils.h"
#include "Src/High/SS/Hlx_Help/hbTxtBlk.h"
#include "Src/Low/CT/CoreTmpl/ctFSLst.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

// Limits how many state statuses CheckEntries remembers for the federal adjustment. A 61st
// qualifying state is still checked and reported, but keeps the kind its own review gave it.
constexpr size_t kMaxRecorded = 60;

}  // namespace

// Closes the gaps, so indexes into the list no longer hold afterwards. CheckEntries remembers
// statuses by index and therefore has to be finished before this runs.
void zefConversion::KeepErrors(StatusList& statuses)
{
    statuses.erase(std::remove_if(statuses.begin(), statuses.end(), [](const auto& s) { return !s->IsError(); }),
                   statuses.end());
}

// The answer is reviewKind, while rError tells only whether the review could run. The early return
// leaves reviewKind as the caller set it, and CheckEntries presets it to kKindReviewFailed so that
// a review that was skipped does not look like a pass.
void zefConversion::RunEFileReview(zpError& rError, zccFormSet* formSet, uint32_t& reviewKind, zCalcErrorList* errors,
                                   zdgDiagnosticCacheManager* cache, std::vector<zpString>* texts)
{
    if (rError.IsError() || !formSet)
        return;
    if ((formSet->GetFlags() & 4) && !formSet->HasFormWithChangeKind()) {
        reviewKind = kKindNotReviewed;
        return;
    }
    // Done stands until an item reports errors, even when rError ends the loop early. For that
    // reason CheckFormSet copies reviewKind into kind only while rError is OK.
    reviewKind = kKindDone;
    zdgReviewItemManager manager(rError, formSet, errors, cache, nullptr);
    for (uint16_t i = 0; rError.IsOK() && i < manager.GetReviewCount(); ++i) {
        // Items are created and destroyed one at a time. A creation error takes the continue as
        // well, and the loop condition then ends the review.
        std::unique_ptr<zdgReviewItem> item(manager.CreateReviewItem(rError, i));
        if (!item || rError.IsError() || !item->IsFilingCheck())
            continue;
        // To its end: a first action that is only a note must not pass an error after it.
        item->Run(rError, 1);
        // The first filing check with errors decides the result and the items after it are not
        // run.
        if (rError.IsOK() && item->CountErrors() > 0) {
            reviewKind = kKindReviewFailed;
            if (texts) {
                // Filled only for the failing item, so a passing review leaves the caller's texts
                // untouched. An action without help text still adds an entry, which keeps texts in
                // step with the actions.
                texts->clear();
                zdgReviewIterator actions(item.get(), 1);
                for (zouOutlineItem* result = actions.First(); result && rError.IsOK(); result = actions.Next()) {
                    zpString text;
                    if (zhbTextBlock* help = static_cast<zdgActionBase*>(result)->GetHelpText())
                        help->GetPlainText(rError, text);
                    texts->push_back(text);
                }
            }
            return;
        }
    }
}

// Goes through e-file ids, form set and selection before the review. With force the review also
// runs for a set that fails the first or last of these: reviewKind then has the review result,
// while kind keeps the reason and checked stays 0.
void zefConversion::CheckFormSet(zpError& rError, zctFormSet* formSetTemplate, const zpString& name, uint16_t force,
                                 uint16_t& checked, uint32_t& kind, uint32_t& reviewKind, zCalcErrorList* errors,
                                 zdgDiagnosticCacheManager* cache)
{
    checked = 0;
    kind = kKindOther;
    if (rError.IsError())
        return;
    zefFormSetInfo info(formSetTemplate);
    const uint8_t hasIds = info.HasElfIDs(rError);
    if (rError.IsError())
        return;
    if (!hasIds) {
        kind = kKindNotEFiled;
        if (!force)
            return;
    }
    zccFormSet* set = efFindFormSet(rError, mEntity, name);
    if (rError.IsError())
        return;
    if (!set) {
        kind = kKindMissing;
        return;
    }
    if (hasIds) {
        // The selection writes to an error of its own that ends here; its outcome counts through
        // kind alone. For example, kind 2 without force returns before any review, and with force
        // the review runs but kind remains 2.
        zpError selection(0);
        kind = GetFormSetSelection(selection, set);
        if (kind != 0 && !force)
            return;
        if (kind == 0)
            checked = 1;
    }
    RunEFileReview(rError, set, reviewKind, errors, cache);
    if (checked && rError.IsOK())
        kind = reviewKind;
}

// Checks the states first and the federal form set last, because the federal result can change
// state statuses already in the list. The federal status is therefore appended last, wherever its
// entry stands, and is added even if entries does not name it.
zpError zefConversion::CheckEntries(EntryList& entries, uint16_t& checkedCount, StatusList& statuses, uint16_t& failed,
                                    zCalcErrorList* errors, zdgDiagnosticCacheManager* cache)
{
    zpError err(0);
    checkedCount = 0;
    failed = 0;
    if (!mEntity)
        return zpError(zpExceptionBase(6, "Src/High/SS/EFConv/efCheck", __LINE__, true));
    zccFormSetInfoList infos;
    mEntity->BuildFormSetInfoList(err, infos);
    if (err.IsError())
        return err;
    zctFormSetList* templates = mEntity->GetFormSetTemplateList();
    zccFormSetInfo* federalInfo = infos.GetNthKindBit0(0);
    uint16_t checked = 0, failedCount = 0;
    std::vector<size_t> recorded;
    uint8_t federalImplicit = 0;
    uint16_t skipFederal = 0;
    for (zefConversionListEntry* entry : entries) {
        skipFederal = entry->mStateEstimated;
        zccFormSetInfo* info = infos.FindByName(entry->mFormSetID);
        // Put off until the states are done: whether the federal review must be forced depends on
        // the states recorded in this loop.
        if (info && info == federalInfo) {
            federalImplicit = entry->mImplicit;
            continue;
        }
        zctFormSet* formSetTemplate = templates ? templates->FindFormSet(entry->mFormSetID.GetText()) : nullptr;
        uint32_t kind = kKindOther;
        zpError one(0);
        if (!info || !formSetTemplate) {
            kind = kKindMissing;
        } else if (entry->mStateEstimated) {
            kind = kKindDone;
        } else {
            uint16_t wasChecked = 0;
            uint32_t reviewKind = kKindReviewFailed;
            CheckFormSet(one, formSetTemplate, entry->mFormSetID, 0, wasChecked, kind, reviewKind, errors, cache);
            // A review that could not run is no pass.
            if (one.IsError() && kind == kKindDone)
                kind = kKindOther;
            if (one.IsOK() && wasChecked) {
                ++checked;
                if (kind != 0)
                    ++failedCount;
                // The size is taken before AddStatus below, so it is the index of the status about
                // to be added: with three statuses in the list, 3 is recorded. An extension state
                // is not recorded, so the federal result leaves its status alone.
                zpError bit(0);
                if (entry->mExtensionFiled)
                    skipFederal = 1;
                else if (zefFormSetInfo(formSetTemplate).FollowsFederalStatus(bit) && recorded.size() < kMaxRecorded)
                    recorded.push_back(statuses.size());
            }
        }
        // The entry's error travels in its status and not in err, so one failing form set does not
        // stop the others.
        AddStatus(entry->mFormSetID, formSetTemplate, kind, zpString(), statuses, one);
    }
    // Without a federal form set or its template this preset stands, and the recorded states are
    // then adjusted as after a failed federal review.
    uint32_t reviewKind = kKindReviewFailed;
    if (federalInfo) {
        zctFormSet* formSetTemplate = templates ? templates->FindFormSet(federalInfo->GetName().GetText()) : nullptr;
        uint32_t kind = kKindOther;
        zpError one(0);
        if (!formSetTemplate) {
            kind = kKindMissing;
        } else if (skipFederal) {
            kind = kKindDone;
        } else {
            uint16_t wasChecked = 0;
            // A recorded state needs the federal review result even if the federal form set itself
            // is not selected. In that case reviewKind is filled while the federal kind and the
            // checked count stay as the selection left them.
            const uint16_t force = !recorded.empty() || federalImplicit ? 1 : 0;
            CheckFormSet(one, formSetTemplate, federalInfo->GetName(), force, wasChecked, kind, reviewKind, errors,
                         cache);
            if (one.IsError() && kind == kKindDone)
                kind = kKindOther;
            // An implicit federal entry is there for its state's sake, so kind 2 is reported as
            // done and counted. Its review result still reaches the recorded states through
            // reviewKind.
            if (one.IsOK() && kind == 2 && federalImplicit) {
                wasChecked = 1;
                kind = kKindDone;
            }
            if (one.IsOK() && wasChecked) {
                ++checked;
                if (kind != 0)
                    ++failedCount;
            }
        }
        AddStatus(federalInfo->GetName(), formSetTemplate, kind, zpString(), statuses, one);
    }
    // Done becomes kKindFederalFailed and kKindReviewFailed becomes kKindBothFailed; another kind
    // already has its own reason and is kept.
    if (reviewKind != kKindDone) {
        for (size_t position : recorded) {
            uint32_t& kind = statuses[position]->mStatus;
            if (kind == kKindDone)
                kind = kKindFederalFailed;
            else if (kind == kKindReviewFailed)
                kind = kKindBothFailed;
        }
    }
    checkedCount = checked;
    failed = failedCount > 0 ? 1 : 0;
    return err;
}

// An empty list means that no error status was found, not that nothing was checked; checked and
// failed still cover the dropped statuses.
zpError zefConversion::CheckEntriesKeepErrors(EntryList& entries, uint16_t& checked, StatusList& statuses,
                                              uint16_t& failed, zCalcErrorList* errors, zdgDiagnosticCacheManager* cache)
{
    zpError err = CheckEntries(entries, checked, statuses, failed, errors, cache);
    KeepErrors(statuses);
    return err;
}

zpError zefConversion::CheckForEFile(StatusList& statuses, EntryList& entries, uint16_t& checked,
                                     zCalcErrorList* errors, zdgDiagnosticCacheManager* cache)
{
    EntryList linked, plain, processed;
    StatusList produced;
    zpError err(0);
    checked = 0;
    // Sets mEntity when the return comes from a stream, so it has to precede ClassifyEntries, and
    // its destructor undoes this on every way out.
    StreamEntity stored(err, *this);
    if (err.IsError())
        return err;
    try {
        // No XML list is passed, so entries selected for XML land in linked or plain and are
        // checked too.
        err = ClassifyEntries(entries, linked, plain, nullptr);
        uint16_t failed = 0;
        if (err.IsOK() && !plain.empty()) {
            err = CheckEntries(plain, checked, produced, failed, errors, cache);
            processed = plain;
        }
        if (err.IsOK() && !linked.empty()) {
            std::unique_ptr<zefConversionListEntry> federal = CreateFederalEntry();
            for (size_t i = 0; err.IsOK() && i < linked.size(); ++i) {
                err = SetFederalTempPath(*federal, *linked[i]);
                if (err.IsError())
                    break;
                EntryList pair{federal.get(), linked[i]};
                StatusList pairStatuses;
                uint16_t count = 0;
                err = CheckEntries(pair, count, pairStatuses, failed, errors, cache);
                federal->mOutputPath.reset();
                // The federal form set is checked again with each state and can count each time:
                // two states with a selected federal form set can give 4.
                checked = uint16_t(checked + count);
                // Dropping the federal status leaves one status for the one entry added to
                // processed, which OrderStatuses needs. The search starts at the back because
                // CheckEntries adds that status last.
                for (size_t n = pairStatuses.size(); n-- > 0;) {
                    if (pairStatuses[n]->mFormSetID == federal->mFormSetID) {
                        pairStatuses.erase(pairStatuses.begin() + long(n));
                        break;
                    }
                }
                processed.push_back(linked[i]);
                for (auto& s : pairStatuses)
                    produced.push_back(std::move(s));
            }
        }
    } catch (const zpExceptionBase& e) {
        if (err.IsOK())
            err = zpError(e);
    }
    // Runs after an error as well, so finished statuses still reach the caller. Sorting works by
    // position and must come before the filtering.
    OrderStatuses(statuses, entries, produced, processed);
    KeepErrors(statuses);
    return err;
}
