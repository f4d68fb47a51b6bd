// zCalcQueue: pending field changes, form-set priorities and the queue's text dumps.
//
// A changed field is only recorded; the next run walks the form set's forms for
// copies that read it. The walk is resumable: only the first change can be
// half-done, and the two resume indexes say where it stands.
#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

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
};

// Orders by address, as the changes are worked: form set, form, field.
struct ByAddress {
    template <class T>
    bool operator()(const T* a, const T* b) const
    {
        return uintptr_t(a) < uintptr_t(b);
    }
};

// A form set's changed forms by address, each with its fields (from its offset to the next one's).
struct ChangedForms {
    struct Form {
        zccForm* form;
        uint32_t first;
    };
    std::vector<Form> forms;
    std::vector<uint16_t> fields;

    // The fields of form; empty when it has none.
    std::pair<const uint16_t*, const uint16_t*> Find(const zccForm* form) const
    {
        const auto at = std::lower_bound(forms.begin(), forms.end(), uintptr_t(form),
                                         [](const Form& f, uintptr_t a) { return uintptr_t(f.form) < a; });
        if (at == forms.end() || at->form != form)
            return {nullptr, nullptr};
        const uint32_t end = std::next(at) != forms.end() ? std::next(at)->first : uint32_t(fields.size());
        return {fields.data() + at->first, fields.data() + end};
    }
};

// The changes waiting, ordered by (form set, form, field). An import notes some twenty fields of
// every new form: a tree node per change cost more than the form's own bookkeeping, so a form
// set's entity and list are held once and a form's fields together, four bytes a field.
class PendingChanges {
public:
    bool Empty() const { return mSets.empty(); }
    size_t Size() const { return mCount; }

    // False when the change was already waiting (its first entity and list stay).
    bool Insert(const PendingChange& change)
    {
        FormSetChanges* set = nullptr;
        if (mLastValid && mLastSet->first == change.formSet) {
            set = &mLastSet->second;
        } else {
            mLastSet = mSets.try_emplace(change.formSet).first;
            set = &mLastSet->second;
            mLastForm = set->forms.end();
        }
        const uint16_t origin = set->Origin(change.entity, change.entityList);
        FormMap::iterator form;
        if (mLastValid && mLastForm != set->forms.end() && mLastForm->first == change.form) {
            form = mLastForm;
        } else {
            // A run of stores goes form after form: the place after the last one is tried first.
            auto hint = mLastValid && mLastForm != set->forms.end() ? std::next(mLastForm) : set->forms.end();
            form = set->forms.try_emplace(hint, change.form);
        }
        mLastForm = form;
        mLastValid = true;
        std::vector<uint32_t>& fields = form->second;
        const uint32_t entry = (uint32_t(change.field) << 16) | origin;
        auto at = fields.end();
        if (!fields.empty() && FieldOf(fields.back()) >= change.field) {
            at = std::lower_bound(fields.begin(), fields.end(), uint32_t(change.field) << 16);
            if (at != fields.end() && FieldOf(*at) == change.field)
                return false;
        }
        fields.insert(at, entry);
        ++set->count;
        ++mCount;
        return true;
    }

    PendingChange First() const
    {
        const auto& [formSet, set] = *mSets.begin();
        const auto& [form, fields] = *set.forms.begin();
        return Change(formSet, set, form, fields.front());
    }

    bool HasFormSet(const zccFormSet* formSet) const
    {
        return mSets.find(const_cast<zccFormSet*>(formSet)) != mSets.end();
    }

    uint32_t CountOf(const zccFormSet* formSet) const
    {
        const auto found = mSets.find(const_cast<zccFormSet*>(formSet));
        return found != mSets.end() ? uint32_t(found->second.count) : 0;
    }

    // The fields of each changed form of the form set, taken out whole: working them may note more.
    void FieldsOf(const zccFormSet* formSet, ChangedForms& out) const
    {
        out.forms.clear();
        out.fields.clear();
        const auto found = mSets.find(const_cast<zccFormSet*>(formSet));
        if (found == mSets.end())
            return;
        out.forms.reserve(found->second.forms.size());
        out.fields.reserve(found->second.count);
        for (const auto& [form, fields] : found->second.forms) {
            out.forms.push_back({form, uint32_t(out.fields.size())});
            for (uint32_t e : fields)
                out.fields.push_back(FieldOf(e));
        }
    }

    bool Erase(const zccFormSet* formSet, const zccForm* form, uint16_t field)
    {
        const auto set = mSets.find(const_cast<zccFormSet*>(formSet));
        if (set == mSets.end())
            return false;
        const auto found = set->second.forms.find(const_cast<zccForm*>(form));
        if (found == set->second.forms.end())
            return false;
        std::vector<uint32_t>& fields = found->second;
        const auto at = std::lower_bound(fields.begin(), fields.end(), uint32_t(field) << 16);
        if (at == fields.end() || FieldOf(*at) != field)
            return false;
        mLastValid = false;
        fields.erase(at);
        --mCount;
        if (--set->second.count == 0)
            mSets.erase(set);
        else if (fields.empty())
            set->second.forms.erase(found);
        return true;
    }

    // Drops the changes of the form set (of its form, when form is set); whether any went.
    bool DropFormSet(const zccFormSet* formSet, const zccForm* form)
    {
        const auto set = mSets.find(const_cast<zccFormSet*>(formSet));
        if (set == mSets.end())
            return false;
        if (form == nullptr) {
            mCount -= set->second.count;
            mSets.erase(set);
            mLastValid = false;
            return true;
        }
        const auto found = set->second.forms.find(const_cast<zccForm*>(form));
        if (found == set->second.forms.end())
            return false;
        mLastValid = false;
        mCount -= found->second.size();
        set->second.count -= found->second.size();
        if (set->second.count == 0)
            mSets.erase(set);
        else
            set->second.forms.erase(found);
        return true;
    }

    // Drops every change whose noted entity and list match; whether any went.
    template <class Match>
    bool DropNoted(Match match)
    {
        bool dropped = false;
        for (auto set = mSets.begin(); set != mSets.end();) {
            FormSetChanges& changes = set->second;
            std::vector<bool> gone(changes.origins.size());
            bool any = false;
            for (size_t n = 0; n < changes.origins.size(); ++n)
                any |= (gone[n] = match(changes.origins[n].first, changes.origins[n].second));
            if (any) {
                for (auto form = changes.forms.begin(); form != changes.forms.end();) {
                    std::vector<uint32_t>& fields = form->second;
                    const size_t before = fields.size();
                    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                                [&](uint32_t e) { return gone[e & 0xFFFF]; }),
                                 fields.end());
                    changes.count -= before - fields.size();
                    mCount -= before - fields.size();
                    dropped |= before != fields.size();
                    form = fields.empty() ? changes.forms.erase(form) : std::next(form);
                }
            }
            set = changes.count == 0 ? mSets.erase(set) : std::next(set);
        }
        if (dropped)
            mLastValid = false;
        return dropped;
    }

    void Clear()
    {
        mSets.clear();
        mCount = 0;
        mLastValid = false;
    }

    // Calls visit(change) for every change, in order.
    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const auto& [formSet, set] : mSets)
            for (const auto& [form, fields] : set.forms)
                for (uint32_t e : fields)
                    visit(Change(formSet, set, form, e));
    }

    template <class Visit>
    void ForEachFormSet(Visit visit) const
    {
        for (const auto& entry : mSets)
            visit(entry.first);
    }

private:
    using FormMap = std::map<zccForm*, std::vector<uint32_t>, ByAddress>;
    struct FormSetChanges {
        // The entity and list pairs noted; a field's low half-word is its pair's index.
        std::vector<std::pair<const zccEntity*, const zccEntityList*>> origins;
        FormMap forms;
        size_t count = 0;
        uint16_t Origin(const zccEntity* entity, const zccEntityList* entityList)
        {
            const std::pair<const zccEntity*, const zccEntityList*> wanted(entity, entityList);
            for (size_t n = origins.size(); n-- > 0;)
                if (origins[n] == wanted)
                    return uint16_t(n);
            origins.push_back(wanted);
            return uint16_t(origins.size() - 1);
        }
    };
    using SetMap = std::map<zccFormSet*, FormSetChanges, ByAddress>;

    static uint16_t FieldOf(uint32_t entry) { return uint16_t(entry >> 16); }
    static PendingChange Change(zccFormSet* formSet, const FormSetChanges& set, zccForm* form, uint32_t entry)
    {
        const auto& origin = set.origins[entry & 0xFFFF];
        return PendingChange{formSet, form, FieldOf(entry), origin.first, origin.second};
    }

    SetMap mSets;
    size_t mCount = 0;
    // Where the last change went in; forgotten on every erase.
    SetMap::iterator mLastSet;
    FormMap::iterator mLastForm;
    bool mLastValid = false;
};

PendingChanges gPending;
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
    if (gPending.Insert(change) && formSet != nullptr)
        formSet->SetFlags(kCalcPending);
    return rError;
}

// A half-done first change has its resume point reset when it goes.
template <typename Drop>
static void DropPendingWhere(bool firstMatches, Drop drop)
{
    if (gPending.Empty())
        return;
    if (firstMatches)
        zCalcQueue::ResetPendingResume();
    drop();
}

// Drops the changes noted with a matching entity and list.
template <typename Match>
static void DropNoted(Match match)
{
    if (gPending.Empty())
        return;
    const PendingChange first = gPending.First();
    DropPendingWhere(match(first.entity, first.entityList), [&] { gPending.DropNoted(match); });
}

void zCalcQueue::ResetPendingResume() noexcept
{
    gResumeForm = 0;
    gResumeCopy = 0;
}

uint32_t zCalcQueue::GetPendingFieldChangeCount() noexcept { return uint32_t(gPending.Size()); }

void zCalcQueue::GetPendingResume(uint32_t& form, uint32_t& copy) noexcept
{
    form = gResumeForm;
    copy = gResumeCopy;
}

uint32_t zCalcQueue::PendingFieldChangeCount(const zccFormSet* formSet) noexcept
{
    return gPending.CountOf(formSet);
}

bool zCalcQueue::HasPendingFieldChanges(const zccFormSet* formSet) noexcept
{
    return gPending.HasFormSet(formSet);
}

void zCalcQueue::DropPendingFieldChanges(const zccFormSet* formSet, const zccForm* form)
{
    if (gPending.Empty())
        return;
    const PendingChange first = gPending.First();
    DropPendingWhere(first.formSet == formSet && (form == nullptr || first.form == form),
                     [&] { gPending.DropFormSet(formSet, form); });
}

void zCalcQueue::ClearPendingFieldChanges()
{
    gPending.ForEachFormSet([](zccFormSet* formSet) {
        if (formSet != nullptr)
            formSet->ClearFlags(kCalcPending);
    });
    DropPendingWhere(true, [] { gPending.Clear(); });
}

void zCalcQueue::DropPendingFieldChangesOfEntity(const zccEntity* entity)
{
    if (entity != nullptr)
        DropNoted([&](const zccEntity* e, const zccEntityList*) { return e == entity; });
}

void zCalcQueue::DropPendingFieldChangesOfList(const zccEntityList* entityList)
{
    if (entityList != nullptr)
        DropNoted([&](const zccEntity*, const zccEntityList* l) { return l == entityList; });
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
    if (gPending.Empty())
        return;
    SetInterrupted(0);
    const PendingChange change = gPending.First();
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
            gPending.Erase(change.formSet, change.form, change.field);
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
    ChangedForms changes;
    gPending.FieldsOf(set, changes);
    // Which copies of the form being met are queued: a copy belongs to one form's list only.
    std::vector<char> queued;
    const uint32_t formCount = set != nullptr ? set->GetFormCount() : 0;
    for (uint32_t n = 0; n < formCount && rError.IsOK(); ++n) {
        auto* form = static_cast<zccForm*>(set->GetFormAt(uint16_t(n)));
        zCalcCodeSectionCopyList* list = FindCopyList(form);
        if (list == nullptr || list->GetCopies().empty())
            continue;
        const auto& copies = list->GetCopies();
        queued.assign(copies.size(), 0);
        auto meet = [&](zccForm* changed) {
            const auto [first, last] = changes.Find(changed);
            for (const uint16_t* field = first; field != last; ++field)
                for (size_t c = 0; c < copies.size(); ++c) {
                    zCalcCodeSectionCopy* copy = copies[c];
                    if (rError.IsError())
                        return;
                    if (queued[c] != 0)
                        continue;
                    if (copy->ReadsField(rError, changed, *field)) {
                        Enqueue(rError, copy, 1);
                        queued[c] = 1;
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
    if (gPending.Empty())
        return;
    if (mDoneCallback != nullptr)
        (void)mDoneCallback->FlushPending();
    if (noInterrupt != 0) {
        // A half-done first change finishes on its own first: its copies before the resume point are queued.
        if (gResumeForm != 0 || gResumeCopy != 0)
            ProcessPendingFieldChange(rError, noInterrupt, mDoneFormSets);
        while (!gPending.Empty() && rError.IsOK())
            ProcessFormSetChanges(rError, gPending.First().formSet);
        return;
    }
    while (!gPending.Empty() && rError.IsOK()) {
        // Without a change half done, a form set's changes are worked in one walk over its forms
        // (a walk per change is changes times forms: an import of many copies went quadratic);
        // an interrupt is heard between form sets.
        if (gResumeForm == 0 && gResumeCopy == 0) {
            ProcessFormSetChanges(rError, gPending.First().formSet);
            if (rError.IsOK() && !gPending.Empty() && PollUserInterrupt())
                break;
            continue;
        }
        const size_t before = gPending.Size();
        ProcessPendingFieldChange(rError, noInterrupt, mDoneFormSets);
        // An interrupt keeps the change: the next run resumes it.
        if (gPending.Size() == before && rError.IsOK())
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
    Settle();
    if (mDoneCallback == nullptr) {
        DumpEntryList(*mCurrentList, stream);
    } else {
        // By the priority map: a form set in two buckets shows twice, one in none not at all.
        for (const auto& bucket : mPriorities)
            for (zccFormSet* s : bucket.second)
                if (auto it = mFormSetQueues.find(s); it != mFormSetQueues.end())
                    DumpEntryList(it->second.entries, stream);
    }
    gPending.ForEach([&](const PendingChange& c) {
        stream << FormSetIDText(c.formSet) << ":" << FormIDText(c.form) << " fieldindex:" << c.field
               << " [NEEDS ENQUEUING]\n";
    });
}
