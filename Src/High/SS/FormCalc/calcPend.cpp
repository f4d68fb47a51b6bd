// zCalcQueue: pending field changes, form-set priorities and the queue's text dumps.
//
// A changed field is only recorded; the next run walks the form set's forms for
// copies that read it. The walk is resumable: only the first change can be
// half-done, and the two resume indexes say where it stands.
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/QKN/Logging/qknLogging.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcFSDep.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/CT/CoreTmpl/ctForm.h"
#include "Src/Low/P/Primary/pExcept.h"

namespace {

constexpr uint16_t kCalcPending = 4;
const char kLogDomain[] = "VKR.MOFS";

struct PendingChange {
    zccFormSet* formSet;
    zccForm* form;
    uint16_t field;
    // Noted when recorded, so a change can be forgotten without touching its form set.
    const zccEntity* entity = nullptr;
    const zccEntityList* entityList = nullptr;
    bool operator<(const PendingChange& o) const
    {
        auto a = std::make_tuple(uintptr_t(formSet), uintptr_t(form), field);
        auto b = std::make_tuple(uintptr_t(o.formSet), uintptr_t(o.form), o.field);
        return a < b;
    }
};

std::set<PendingChange> gPending;
// Where the last change went in: a run of stores into one form adds its fields one after the
// other, so the next change mostly belongs just after it. Forgotten on every erase.
std::set<PendingChange>::iterator gLastAdded;
bool gLastAddedValid = false;

// gPending.insert, trying the place after the last change added first.
bool InsertPending(const PendingChange& change)
{
    if (gLastAddedValid) {
        const auto next = std::next(gLastAdded);
        if (!(change < *gLastAdded) && !(*gLastAdded < change))
            return false;
        if (*gLastAdded < change && (next == gPending.end() || change < *next)) {
            gLastAdded = gPending.insert(next, change);
            return true;
        }
    }
    const auto [at, added] = gPending.insert(change);
    gLastAdded = at;
    gLastAddedValid = true;
    return added;
}
uint32_t gResumeForm = 0;
uint32_t gResumeCopy = 0;

std::string FormIDText(const zccForm* form)
{
    if (form == nullptr)
        return std::string(8, ' ');
    std::string id(form->GetFormID().GetChars(), 8);
    id.resize(std::min<size_t>(id.size(), strnlen(id.data(), 8)));
    id.resize(8, ' ');
    return id;
}

std::string FormSetIDText(const zccFormSet* formSet)
{
    return formSet != nullptr ? std::string(formSet->GetFormSetID().GetText()) : std::string();
}

}  // namespace

zpError zCalcQueue::AddPendingFieldChange(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field)
{
    rError = 0;
    PendingChange change{formSet, form, field};
    if (formSet != nullptr) {
        change.entity = formSet->GetEntity();
        change.entityList = formSet->GetEntityList();
    }
    if (InsertPending(change) && formSet != nullptr)
        formSet->SetFlags(kCalcPending);
    return rError;
}

template <typename Match>
static void DropPendingWhere(Match match)
{
    bool first = true;
    for (auto it = gPending.begin(); it != gPending.end(); first = false) {
        if (match(*it)) {
            if (first)
                zCalcQueue::ResetPendingResume();
            gLastAddedValid = false;
            it = gPending.erase(it);
        } else {
            ++it;
        }
    }
}

void zCalcQueue::ResetPendingResume() noexcept
{
    gResumeForm = 0;
    gResumeCopy = 0;
}

uint32_t zCalcQueue::GetPendingFieldChangeCount() noexcept { return uint32_t(gPending.size()); }

void zCalcQueue::GetPendingResume(uint32_t& form, uint32_t& copy) noexcept
{
    form = gResumeForm;
    copy = gResumeCopy;
}

uint32_t zCalcQueue::PendingFieldChangeCount(const zccFormSet* formSet) noexcept
{
    uint32_t count = 0;
    for (auto it = gPending.lower_bound(PendingChange{const_cast<zccFormSet*>(formSet), nullptr, 0});
         it != gPending.end() && it->formSet == formSet; ++it)
        ++count;
    return count;
}

bool zCalcQueue::HasPendingFieldChanges(const zccFormSet* formSet) noexcept
{
    for (const PendingChange& c : gPending)
        if (c.formSet == formSet)
            return true;
    return false;
}

void zCalcQueue::DropPendingFieldChanges(const zccFormSet* formSet, const zccForm* form)
{
    DropPendingWhere(
        [&](const PendingChange& c) { return c.formSet == formSet && (form == nullptr || c.form == form); });
}

void zCalcQueue::ClearPendingFieldChanges()
{
    for (const PendingChange& c : gPending)
        if (c.formSet != nullptr)
            c.formSet->ClearFlags(kCalcPending);
    DropPendingWhere([](const PendingChange&) { return true; });
}

void zCalcQueue::DropPendingFieldChangesOfEntity(const zccEntity* entity)
{
    if (entity != nullptr)
        DropPendingWhere([&](const PendingChange& c) { return c.entity == entity; });
}

void zCalcQueue::DropPendingFieldChangesOfList(const zccEntityList* entityList)
{
    if (entityList != nullptr)
        DropPendingWhere([&](const PendingChange& c) { return c.entityList == entityList; });
}

void zCalcQueue::EnqueueIfReadsField(zpError& rError, zCalcCodeSectionCopy* copy, zccForm* changed, uint16_t field,
                                     bool& notRead)
{
    if (copy->ReadsField(rError, changed, field))
        Enqueue(rError, copy, 1);
    else if (rError.IsOK())
        notRead = true;
}

void zCalcQueue::ProcessPendingFieldChange(zpError& rError, uint16_t noInterrupt, std::set<zccFormSet*>& done)
{
    rError = 0;
    if (gPending.empty())
        return;
    SetInterrupted(0);
    const PendingChange change = *gPending.begin();
    zccFormSet* set = change.formSet;
    zccForm* changed = change.form;
    zctForm* changedTemplate = changed != nullptr ? changed->GetFormTemplate() : nullptr;
    if (changedTemplate != nullptr) {
        rError = changedTemplate->LockFields();
        if (rError.IsError())
            return;
    }
    const uint32_t formCount = set != nullptr ? set->GetFormCount() : 0;
    while (gResumeForm < formCount) {
        auto* form = static_cast<zccForm*>(set->GetFormAt(uint16_t(gResumeForm)));
        zCalcCodeSectionCopyList* list = FindCopyList(form);
        bool stopped = false;
        if (list != nullptr && (form == changed || list->IsLinkedTo(changed))) {
            const auto& copies = list->GetCopies();
            bool notRead = false;
            while (gResumeCopy < copies.size()) {
                zCalcCodeSectionCopy* copy = copies[gResumeCopy];
                EnqueueIfReadsField(rError, copy, changed, change.field, notRead);
                if (rError.IsError()) {
                    stopped = true;
                    break;
                }
                ++gResumeCopy;
                if (notRead)
                    done.insert(set);
                if (noInterrupt == 0 && PollUserInterrupt()) {
                    rError = zpError(zpExceptionBase(10003, "calcQ", 2033, false));
                    stopped = gResumeCopy < copies.size();
                    break;
                }
            }
        }
        if (!stopped) {
            ++gResumeForm;
            gResumeCopy = 0;
        }
        if (rError.IsError())
            break;
    }
    if (changedTemplate != nullptr)
        (void)changedTemplate->UnlockFields();
    if (rError.IsOK() || gResumeForm >= formCount) {
        if (rError.GetCode() != 10003 || gResumeForm >= formCount) {
            gLastAddedValid = false;
            gPending.erase(change);
            if (set != nullptr && GetQueuedCount(nullptr) == 0 && !HasPendingFieldChanges(set))
                set->ClearFlags(kCalcPending);
            ResetPendingResume();
        }
    }
    if (rError.GetCode() == 10003)
        rError = 0;
}

// Without interruption every change of a form set is worked in one walk over its forms: a
// form's copies meet only the changes of itself and of the forms it is linked with, and each
// copy is queued once, so many changes cost what the links cost, not changes times forms.
void zCalcQueue::ProcessFormSetChanges(zpError& rError, zccFormSet* set)
{
    std::map<zccForm*, std::vector<uint16_t>> changes;
    for (auto it = gPending.lower_bound(PendingChange{set, nullptr, 0}); it != gPending.end() && it->formSet == set;
         ++it)
        changes[it->form].push_back(it->field);
    std::set<zCalcCodeSectionCopy*> queued;
    const uint32_t formCount = set != nullptr ? set->GetFormCount() : 0;
    for (uint32_t n = 0; n < formCount && rError.IsOK(); ++n) {
        auto* form = static_cast<zccForm*>(set->GetFormAt(uint16_t(n)));
        zCalcCodeSectionCopyList* list = FindCopyList(form);
        if (list == nullptr || list->GetCopies().empty())
            continue;
        auto meet = [&](zccForm* changed) {
            auto found = changes.find(changed);
            if (found == changes.end())
                return;
            for (uint16_t field : found->second)
                for (zCalcCodeSectionCopy* copy : list->GetCopies()) {
                    if (rError.IsError())
                        return;
                    if (queued.count(copy) != 0)
                        continue;
                    if (copy->ReadsField(rError, changed, field)) {
                        Enqueue(rError, copy, 1);
                        queued.insert(copy);
                    } else if (rError.IsOK() && mDoneCallback != nullptr) {
                        mDoneFormSets.insert(set);
                    }
                }
        };
        meet(form);
        for (zccForm* linked : list->GetLinkedForms())
            if (linked != form)
                meet(linked);
    }
    if (rError.IsError())
        return;
    DropPendingFieldChanges(set, nullptr);
    if (set != nullptr && GetQueuedCount(nullptr) == 0)
        set->ClearFlags(kCalcPending);
}

void zCalcQueue::ProcessPendingFieldChanges(zpError& rError, uint16_t noInterrupt)
{
    rError = 0;
    if (gPending.empty())
        return;
    if (mDoneCallback != nullptr)
        (void)mDoneCallback->FlushPending();
    if (noInterrupt != 0) {
        // A half-done first change finishes on its own first: its copies before the resume point are queued.
        if (gResumeForm != 0 || gResumeCopy != 0)
            ProcessPendingFieldChange(rError, noInterrupt, mDoneFormSets);
        while (!gPending.empty() && rError.IsOK())
            ProcessFormSetChanges(rError, gPending.begin()->formSet);
        return;
    }
    while (!gPending.empty() && rError.IsOK()) {
        // Without a change half done, a form set's changes are worked in one walk over its forms
        // (a walk per change is changes times forms: an import of many copies went quadratic);
        // an interrupt is heard between form sets.
        if (gResumeForm == 0 && gResumeCopy == 0) {
            ProcessFormSetChanges(rError, gPending.begin()->formSet);
            if (rError.IsOK() && !gPending.empty() && PollUserInterrupt())
                break;
            continue;
        }
        const size_t before = gPending.size();
        ProcessPendingFieldChange(rError, noInterrupt, mDoneFormSets);
        // An interrupt keeps the change: the next run resumes it.
        if (gPending.size() == before && rError.IsOK())
            break;
    }
}

// --- priorities ---

void zCalcQueue::RegisterFormSetPriority(zccFormSet* formSet)
{
    if (formSet != nullptr)
        mPriorities[int16_t(formSet->GetStatus())].insert(formSet);
}

void zCalcQueue::RemoveFormSetFromPriority(int16_t status, zccFormSet* formSet)
{
    if (formSet == nullptr)
        return;
    auto it = mPriorities.find(status);
    if (it == mPriorities.end())
        return;
    it->second.erase(formSet);
    if (it->second.empty())
        mPriorities.erase(it);
}

void zCalcQueue::RemoveFormSetFromPriorities(zccFormSet* formSet)
{
    for (auto it = mPriorities.begin(); it != mPriorities.end();) {
        it->second.erase(formSet);
        it = it->second.empty() ? mPriorities.erase(it) : std::next(it);
    }
    if (mPriorityLast == formSet)
        mPriorityLast = nullptr;
}

void zCalcQueue::PrunePriorityMap(int16_t status)
{
    auto it = mPriorities.find(status);
    if (it != mPriorities.end()) {
        std::vector<zccFormSet*> moved;
        for (zccFormSet* s : it->second)
            if (int16_t(s->GetStatus()) != status)
                moved.push_back(s);
        for (zccFormSet* s : moved)
            RemoveFormSetFromPriority(status, s);
        for (zccFormSet* s : moved)
            RegisterFormSetPriority(s);
    }
    if (qknLogging::IsInfoEnabled(kLogDomain))
        qknLogging::LogInfo("zCalcQueue::PrunePriorityMap(): After pruning\n" + DumpPriorityMap() + "\n", kLogDomain);
}

void zCalcQueue::PruneResidentPriorities()
{
    PrunePriorityMap(2);
    PrunePriorityMap(3);
}

std::string zCalcQueue::DumpPriorityMap() const
{
    std::ostringstream out;
    out << "CalcQ Priority Map:\n";
    for (const auto& [status, sets] : mPriorities) {
        out << "  Priority: " << status << "\n";
        for (zccFormSet* s : sets) {
            out << "    FS: " << static_cast<const void*>(s);
            if (s != nullptr)
                out << ": " << FormSetIDText(s);
            out << "\n";
        }
    }
    return out.str();
}

void zCalcQueue::EnqueueResidentExternalValues(bool atEnd)
{
    auto bucket = mPriorities.find(3);
    if (bucket == mPriorities.end())
        return;
    const bool logging = qknLogging::IsInfoEnabled(kLogDomain);
    std::ostringstream text;
    if (logging)
        text << (atEnd ? "zCalcQueue::PrivEntriesExecute(): fCalcDoneWithFormsetCB and Length()==0: "
                         "EnqueueExternalValueCSCs"
                       : "zCalcQueue::PrivEntriesExecute(): calcQueueEntryCount==0 EnqueueExternalValueCSCs")
             << "\n";
    // A copy: enqueuing may register form sets in the map.
    const std::vector<zccFormSet*> resident(bucket->second.begin(), bucket->second.end());
    for (zccFormSet* r : resident) {
        if (mResidentCallback != nullptr)
            mResidentCallback->NotifyFormSet(r);
        if (logging)
            text << "  EnqueueExternalValueCSCs for resident formset: " << static_cast<const void*>(r) << "\n";
        zpError dropped(0);
        EnqueueExternalValueCSCs(dropped, r);
    }
    if (logging && !resident.empty())
        qknLogging::LogInfo(text.str(), kLogDomain);
}

void zCalcQueue::EnqueueExternalValueCSCs(zpError& rError, zccFormSet* formSet)
{
    rError = 0;
    if (formSet == nullptr)
        return;
    zCalcFormSetDependencies* dependencies = zCalcFormSetDependencies::Find(formSet);
    if (dependencies == nullptr) {
        BuildFormSetDependencies(rError, formSet);
        return;
    }
    zCalcCopyList copies;
    dependencies->Refresh(rError, copies);
    for (zCalcCodeSectionCopy* copy : copies)
        if (rError.IsOK())
            Enqueue(rError, copy, 1);
}

void zCalcQueue::EnqueueDependentsOfFormSet(zpError& rError, zccFormSet* formSet)
{
    rError = 0;
    if (formSet == nullptr || mCurrentFormSet == nullptr || mCurrentFormSet == formSet)
        return;
    zCalcFormSetDependencies* dependencies = zCalcFormSetDependencies::Find(mCurrentFormSet);
    if (dependencies == nullptr)
        return;
    zCalcCopyList copies;
    dependencies->Remove(rError, formSet->GetFormSetID().GetText(), copies);
    for (zCalcCodeSectionCopy* copy : copies)
        if (rError.IsOK())
            Enqueue(rError, copy, 1);
}

// --- dumps ---

void zCalcQueue::DumpEntryList(const std::vector<zCalcCodeSectionCopy*>& list, std::ostream& stream)
{
    for (zCalcCodeSectionCopy* c : list) {
        zccForm* form = c != nullptr ? c->GetForm() : nullptr;
        zpString name;
        zpError error(0);
        if (c != nullptr)
            c->GetSectionName(error, name);
        stream << FormSetIDText(form != nullptr ? form->GetFormSet() : nullptr) << ":" << FormIDText(form) << ":"
               << (error.IsOK() ? name.GetText() : "") << "\n";
    }
}

void zCalcQueue::Dump(std::ostream& stream) const
{
    if (mDoneCallback == nullptr) {
        DumpEntryList(*mCurrentList, stream);
    } else {
        std::set<const zccFormSet*> dumped;
        for (const auto& bucket : mPriorities)
            for (zccFormSet* s : bucket.second)
                if (auto it = mFormSetQueues.find(s); it != mFormSetQueues.end() && dumped.insert(s).second)
                    DumpEntryList(it->second.entries, stream);
        for (const auto& [s, q] : mFormSetQueues)
            if (dumped.insert(s).second)
                DumpEntryList(q.entries, stream);
    }
    for (const PendingChange& c : gPending)
        stream << FormSetIDText(c.formSet) << ":" << FormIDText(c.form) << " fieldindex:" << c.field
               << " [NEEDS ENQUEUING]\n";
}
