// zCalcQueue's core: interrupts, choosing the next code-section copy and running it.

#include "Src/High/SS/FormCalc/fcCalcQ.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "Src/High/CC/CoreCopy/ccEntity.h"
#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"
#include "Src/High/CC/CoreIO/ccValue.h"
#include "Src/High/SS/FormCalc/calcBClk.h"
#include "Src/High/SS/FormCalc/calcBridge.h"
#include "Src/High/SS/FormCalc/QKNMetaDataDependencies.h"
#include "Src/High/SS/FormCalc/calcCSC1.h"
#include "Src/High/SS/FormCalc/calcCSC2.h"
#include "Src/High/SS/FormCalc/calcEvHd.h"
#include "Src/High/SS/FormCalc/calcExtE.h"
#include "Src/High/SS/FormCalc/calcLsts.h"
#include "Src/High/SS/FormCalc/calcNFin.h"
#include "Src/High/SS/FormCalc/calcPDep.h"
#include "Src/High/SS/FormCalc/calcStrt.h"
#include "Src/High/SS/FormCalc/fcErrLst.h"
#include "Src/Low/CT/CoreTmpl/ctFSet.h"
#include "Src/Low/P/Primary/pErrCtx.h"
#include "Src/Low/P/Primary/pExcept.h"

// Keeps a stack of code-section copies waiting to run and runs them from the top, so that a copy
// comes before the copies that depend on it. Enqueuing appends entries quickly and counts those
// added out of order; the next dequeue refiles the unsorted upper part by a depth-first walk over
// dependents and then lifts the current form's copies. Running an entry raises the triggers of its
// dependents, and an entry met with neither triggers nor a forced run is passed over. There is one
// shared list, or one per form set while a done-with-form-set callback is installed. Work recorded
// by loads is held back in a deferred list, which must be settled before the queue or its copy
// lists are read.
static const char kThisFile[] = "calcQ";

namespace {

// A bit in a form set's flags, set whenever one of its copies is queued. It may be cleared only
// when no copy and no recorded field change of the form set is left, which is what
// ClearPendingUnlessQueued checks.
constexpr uint16_t kCalcPending = 4;

// The queue that the static entry points and PollUserInterrupt work on. The last one constructed
// without an early error takes the place; when it is destroyed the pointer becomes null, and no
// older queue is put back.
zCalcQueue* gCurrentQueue = nullptr;
// Every queue alive: each keeps what its resorts leave in place, which a new dependent may undo.
std::vector<zCalcQueue*> gQueues;
// Latched: once the host's check has asked for a stop, every later poll answers yes without asking
// again, until this is reset. It is reset before each section runs and at the start of a
// reordering.
uint16_t gInterrupted = 0;
uint16_t gNoInterrupt = 0;

zpError Raise(Error_t_t code, uint32_t line)
{
    return zpError(zpExceptionBase(code, kThisFile, line, false));
}

// By the copy's list, without touching the form (which may be going).
zccFormSet* FormSetOf(const zCalcCodeSectionCopy* copy)
{
    if (copy == nullptr)
        return nullptr;
    if (zCalcCodeSectionCopyList* list = copy->GetList(); list && list->GetOwner())
        return list->GetOwner()->GetFormSet();
    return copy->GetForm() ? copy->GetForm()->GetFormSet() : nullptr;
}

}  // namespace

zCalcQCalculatingFormSetCallback::~zCalcQCalculatingFormSetCallback() = default;
zCalcQDoneWithFormsetCallback::~zCalcQDoneWithFormsetCallback() = default;

// Failures are reported through rError, not thrown, for everything inside the two guarded blocks.
// An error in the first block returns before this queue becomes the current one; an error from the
// event handler comes after that point, so the queue is then current although rError is set.
zCalcQueue::zCalcQueue(zpError& rError, zccEntityList* entityList, zCalcErrorList* errorList)
    : mEntityList(entityList), mErrorList(errorList), mMetaDataDependencies(std::make_unique<QKNMetaDataDependencies>())
{
    // Entered before anything can fail, so that a dependent added to a copy reaches this queue
    // too. The destructor takes it out again whether or not construction reported an error.
    gQueues.push_back(this);
    // What the bridge or the dependency loading throws (a text that does not parse) is this queue's error.
    try {
        mBridge = std::make_unique<CalcBridge>(entityList);
        LoadQknMetaDataDependencies(*mMetaDataDependencies, entityList);
    } catch (const zpExceptionBase& e) {
        rError = zpError(e);
        rError.AddContext(zpCStringContext(kThisFile, 311, "Error initializing calcQ."));
    } catch (const std::exception& e) {
        rError = Raise(12000, 319);
        rError.AddContext(zpCStringContext(kThisFile, 319, (std::string("Invalid QKN content: ") + e.what()).c_str()));
    } catch (...) {
        rError = Raise(4, 327);
        rError.AddContext(zpCStringContext(kThisFile, 327, "Unknown exception encountered."));
    }
    InstallMetaDataDependentsEnqueuer();
    zCalcRegisterPersistentClasses();
    if (rError.IsError())
        return;
    gCurrentQueue = this;
    if (entityList != nullptr) {
        // Whatever the handler's registration throws leaves the queue without a handler.
        try {
            // The nothrow form yields null when memory runs out, which becomes error 3. A handler
            // that was made but reported an error through rError is kept, yet it does not become
            // the origin of changes.
            mEventHandler.reset(new (std::nothrow) zCalcEventHandler(rError, entityList));
            if (!mEventHandler)
                rError = Raise(3, 310);
            else if (rError.IsOK())
                mChangeOrigin = mEventHandler.get();
        } catch (const zpExceptionBase& e) {
            mEventHandler.reset();
            rError = zpError(e);
            rError.AddContext(zpCStringContext(kThisFile, 311, "Error initializing calcQ."));
        } catch (const std::exception& e) {
            mEventHandler.reset();
            rError = Raise(12000, 319);
            rError.AddContext(zpCStringContext(kThisFile, 319, (std::string("Invalid QKN content: ") + e.what()).c_str()));
        } catch (...) {
            mEventHandler.reset();
            rError = Raise(4, 327);
            rError.AddContext(zpCStringContext(kThisFile, 327, "Unknown exception encountered."));
        }
    }
}

zCalcQueue::~zCalcQueue()
{
    // Lists still to make die with it.
    mDeferred.clear();
    // Its form sets may go unheard once it is gone: their recorded changes go first.
    DropPendingFieldChangesOfList(mEntityList);
    for (const auto& c : mCodeSections)
        DropPendingFieldChanges(c->GetFormSet(), nullptr);
    mExternalHandler.reset();
    mEventHandler.reset();
    DropQknLists();
    mFormSetQueues.clear();
    mEntryList.clear();
    mKept.Clear();
    // The lists drop their entries through the current queue while they go.
    mCodeSections.clear();
    // Only the current queue gives up the place; destroying another one leaves the current queue
    // as it is.
    if (gCurrentQueue == this)
        gCurrentQueue = nullptr;
    gQueues.erase(std::remove(gQueues.begin(), gQueues.end(), this), gQueues.end());
}

zCalcQueue* zCalcQueue::GetCurrent() noexcept { return gCurrentQueue; }

// Asks the host at most until it first says yes, then answers from the latch. The order of tests
// matters: the reasons not to stop come before the latch, so a calculation that must not be
// interrupted goes on even when a request is already recorded.
bool zCalcQueue::PollUserInterrupt()
{
    zCalcQueue* queue = gCurrentQueue;
    // An uninterruptible calculation is never stopped, not even by a request latched earlier.
    if (queue == nullptr || queue->mUninterruptible || gNoInterrupt || queue->mInterruptCheck == nullptr)
        return false;
    if (gInterrupted)
        return true;
    if (queue->mInterruptCheck())
        gInterrupted = 1;
    return gInterrupted != 0;
}

void zCalcQueue::SetInterrupted(uint16_t on) noexcept { gInterrupted = on; }
void zCalcQueue::SetNoInterrupt(uint16_t on) noexcept { gNoInterrupt = on; }

// Section 0 stands for an assignment made outside the running section, as when another form than
// the running one is written. With a copy list and a section the list makes the report; otherwise
// the static form is used with this queue's own error list, which also covers a null form.
zpError zCalcQueue::RecordAssignOverflow(zccForm* form, uint16_t field, uint16_t index, zccValue* value)
{
    // The copy lists' one report: the running section's when the form is the one running.
    const uint16_t section = mRunningEntry != nullptr && mRunningForm == form ? mRunningSection : 0;
    zpError result(0), report(0);
    if (zCalcCodeSectionCopyList* list = form != nullptr ? FindCopyList(form) : nullptr; list && section != 0)
        list->ReportAssignError(result, form, section, field, index, value, report);
    else
        zCalcCodeSectionCopyList::ReportAssignError(result, mErrorList, form, section, field, index, value, report);
    return result;
}

// Settles first, so that lists still waiting exist and get their keys rebuilt with the others. The
// address cache is emptied before the rebuild, so no address cached earlier is there to be found.
// The first error stops the rebuilding of the remaining form sets.
void zCalcQueue::UpdateFormAddresses(zpError& rError)
{
    Settle(rError);
    if (rError.IsError())
        return;
    zCalcClearFormAddressCache();
    for (const auto& sections : mCodeSections)
        if (rError.IsOK())
            sections->RebuildKeys(rError);
}

zCalcBillingClock* zCalcQueue::GetBillingClock(zccFormSet* formSet)
{
    zpError ignored(0);
    return zCalcBillingClock::FindOrCreate(ignored, formSet);
}

// --- containers ---

zCalcFormSetCodeSections* zCalcQueue::AddFormSetCodeSections(zpError& rError, zccFormSet* formSet)
{
    // Adding a form set twice returns the container already there. The containers are held by
    // pointer, so a returned one stays where it is when the vector grows.
    if (rError.IsError())
        return nullptr;
    if (zCalcFormSetCodeSections* existing = GetFormSetCodeSections(formSet))
        return existing;
    std::unique_ptr<zCalcFormSetCodeSections> made(new (std::nothrow) zCalcFormSetCodeSections(formSet, mErrorList));
    if (!made) {
        rError = Raise(3, 4471);
        return nullptr;
    }
    mCodeSections.push_back(std::move(made));
    // In either mode: form-set mode is often switched on after the returns are loaded, and
    // its resident form sets are found by their bucket.
    RegisterFormSetPriority(formSet);
    return mCodeSections.back().get();
}

void zCalcQueue::DeleteFormSetCodeSections(zpError& rError, zccFormSet* formSet)
{
    Settle();
    (void)rError;
    DropPendingFieldChanges(formSet, nullptr);
    RemoveFormSetFromPriorities(formSet);
    for (auto it = mCodeSections.begin(); it != mCodeSections.end(); ++it)
        if ((*it)->GetFormSet() == formSet) {
            // Taken out of the vector before it is destroyed. Its lists call back into the queue
            // while they go, and a lookup made then must not find a container that is half gone.
            std::unique_ptr<zCalcFormSetCodeSections> gone = std::move(*it);
            mCodeSections.erase(it);
            return;
        }
}

// The settling lookup: lists a load left for later are made before the container is handed out.
// Code that is itself settling, or counting what waits, uses PeekFormSetCodeSections, which leaves
// the waiting entries alone.
zCalcFormSetCodeSections* zCalcQueue::GetFormSetCodeSections(const zccFormSet* formSet) const
{
    Settle();
    return PeekFormSetCodeSections(formSet);
}

zCalcFormSetCodeSections* zCalcQueue::PeekFormSetCodeSections(const zccFormSet* formSet) const
{
    for (const auto& c : mCodeSections)
        if (c->GetFormSet() == formSet)
            return c.get();
    return nullptr;
}

// --- copy lists a load leaves for later ---

namespace {
// Shared by all queues. Switching it off stops new forms from being deferred, while entries
// already waiting stay until they are settled or dropped.
bool gLoadsDeferred = true;
}  // namespace

void zCalcQueue::SetLoadsDeferred(bool on) noexcept { gLoadsDeferred = on; }

// Records that a form's copy list is to be made later instead of making it now. True means the
// form is waiting in mDeferred; false means nothing was recorded and the list still has to be
// made. While the queue is settling it refuses, so that a form met then is not put behind the work
// in progress.
bool zCalcQueue::DeferNewForm(zpError& rError, zCalcFormSetCodeSections* sections, zccForm* form)
{
    if (!gLoadsDeferred || rError.IsError() || sections == nullptr || form == nullptr || mSettling)
        return false;
    zCalcCSCLists& lists = sections->GetLists();
    zctForm* formTemplate = form->GetFormTemplate();
    // An ordinary form of a kind nothing queues at a load, among ordinary forms only: its list
    // links by the form set's tree alone, and only memory can fail it.
    if (formTemplate == nullptr || zCalcCSCLists::IsUnusual(form) || form->GetChangeKind() != 0 ||
        !lists.GetUnusual().empty() || lists.FindList(form) != nullptr)
        return false;
    zCalcTemplateSections unkept;
    const zCalcTemplateSections& reads = sections->GetTemplateSections(formTemplate, unkept);
    // The lookup returns the local object passed in when it could not keep its answer. Comparing
    // addresses tells the two cases apart, and only a kept answer is relied on for deferring.
    if (&reads == &unkept || !reads.PairsInRange())
        return false;
    zCalcTreeAnswers unkeptTree;
    const zCalcTreeAnswers& tree = sections->GetTreeAnswers(formTemplate->GetFormSet(), unkeptTree);
    if (&tree == &unkeptTree || !tree.present)
        return false;
    // The form's stored-links record is part of the load, as when its list is made at once.
    zpError made(0);
    zCalcPersistentDependencies::FindOrCreate(made, form);
    if (made.IsError())
        return false;
    ResetPendingResume();
    // An entry with a form stands for a list to be made, with the number of copies its template
    // gives. An entry whose form is null stands for queuing the whole form set, and its place in
    // the vector after the forms is what lets settling find their lists made.
    mDeferred.push_back({sections->GetFormSet(), form, reads.sections});
    return true;
}

// Counts the copies that queuing the form set would add, without making any list. A form whose
// list exists counts its real copies and a waiting form the number recorded for it: one list of 3
// copies and one waiting form with 2 sections give 5. It peeks at the container, since settling
// would use up the very entries being counted.
uint32_t zCalcQueue::CopiesToEnqueue(zccFormSet* formSet) const
{
    zCalcFormSetCodeSections* sections = PeekFormSetCodeSections(formSet);
    if (sections == nullptr)
        return 0;
    zCalcPointerMap<uint32_t> waiting;
    // A form recorded twice counts once, by its first entry.
    for (const Deferred& d : mDeferred)
        if (d.formSet == formSet && d.form != nullptr && waiting.Find(d.form) == nullptr)
            waiting.Insert(d.form, d.copies);
    uint32_t copies = 0;
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i) {
        const auto* form = static_cast<const zccForm*>(formSet->GetFormAt(i));
        if (const zCalcCodeSectionCopyList* list = sections->GetLists().FindList(form))
            copies += uint32_t(list->GetCopies().size());
        else if (const uint32_t* made = waiting.Find(form))
            copies += *made;
    }
    return copies;
}

// Puts off queuing a form set, but only while at least one of its forms still waits for its list.
// With none waiting there is nothing to save, so it returns false and records nothing.
bool zCalcQueue::DeferEnqueueFormSet(zccFormSet* formSet)
{
    if (formSet == nullptr || mSettling ||
        std::none_of(mDeferred.begin(), mDeferred.end(),
                     [formSet](const Deferred& d) { return d.formSet == formSet && d.form != nullptr; }))
        return false;
    // The form set's mark is what the enqueue leaves outside the queue.
    const uint32_t copies = CopiesToEnqueue(formSet);
    if (copies != 0)
        formSet->SetFlags(kCalcPending);
    mDeferred.push_back({formSet, nullptr, copies});
    return true;
}

// Kept out of the callers, which are the queue's busiest functions.
[[gnu::noinline, gnu::cold]] void zCalcQueue::SettleWaiting() const
{
    // Settling is started from const getters that have no error to return. The first failure is
    // kept in mSettleFailure, and SettleReporting hands it to the next caller that passes an
    // error.
    zpError failed(0);
    SettleDeferred(failed);
    if (failed.IsError() && mSettleFailure.IsOK())
        mSettleFailure = std::move(failed);
}

[[gnu::noinline, gnu::cold]] void zCalcQueue::SettleReporting(zpError& rError) const
{
    SettleWaiting();
    // The kept failure is given out once and then reset. When the caller already carries an error,
    // that one stands and the kept failure waits for a later caller.
    if (mSettleFailure.IsError() && rError.IsOK()) {
        rError = std::move(mSettleFailure);
        mSettleFailure = 0;
    }
}

// Does the deferred work in the order it was recorded: lists first where they were recorded first,
// then the queuing that needs them. A call made while settling is under way returns at once, which
// keeps the lookups used by the work below from starting it again.
void zCalcQueue::SettleDeferred(zpError& rError) const
{
    if (mDeferred.empty() || mSettling)
        return;
    auto* self = const_cast<zCalcQueue*>(this);
    std::vector<Deferred> waiting;
    // The entries are moved out before any is worked, so nothing done in the loop can alter the
    // vector being walked.
    waiting.swap(mDeferred);
    // Clears the flag on every way out, an exception included. Left on, it would stop every later
    // settling and deferring.
    struct Settling {
        bool& on;
        explicit Settling(bool& flag) : on(flag) { on = true; }
        ~Settling() { on = false; }
    } settling(mSettling);
    zpError failed(0);
    for (const Deferred& d : waiting) {
        // A form set whose container has been deleted since the load has nothing to make or queue,
        // so its entries are passed over.
        zCalcFormSetCodeSections* sections = PeekFormSetCodeSections(d.formSet);
        if (sections == nullptr)
            continue;
        // Only memory can fail here; what follows a failure is still made.
        try {
            if (d.form != nullptr) {
                zpError made(0);
                sections->GetLists().AddList(made, d.form, 0, 1);
                if (made.IsError() && failed.IsOK())
                    failed = made;
                continue;
            }
            // The form set's mark was set when the load ended and is left as it stands since.
            const bool marked = (d.formSet->GetFlags() & kCalcPending) != 0;
            zpError queued(0);
            self->EnqueueFormSet(queued, d.formSet);
            if (queued.IsError() && failed.IsOK())
                failed = queued;
            // Queuing sets the pending mark on the form set. If the mark had been cleared between
            // the load and now, it is cleared again, so that settling late shows the same flags as
            // queuing at once would have.
            if (!marked)
                d.formSet->ClearFlags(kCalcPending);
        } catch (const std::bad_alloc&) {
            if (failed.IsOK())
                failed = Raise(3, 4472);
        }
    }
    if (failed.IsError() && rError.IsOK())
        rError = failed;
}

// Forgets a form set's waiting work when the form set goes, instead of making lists only to
// destroy them. The shortcut is taken only if the outcome matches doing the work; otherwise
// everything is settled and the normal removal deals with it.
void zCalcQueue::DropDeferred(zccFormSet* formSet)
{
    if (mDeferred.empty() || mSettling || formSet == nullptr)
        return;
    const auto first = std::find_if(mDeferred.begin(), mDeferred.end(),
                                    [formSet](const Deferred& d) { return d.formSet == formSet; });
    if (first == mDeferred.end())
        return;
    // Made and queued after everything else waiting, and all removed with the form set: the
    // queue's counts are left as that leaves them. Anything of another form set after it, or a
    // kept entry of this one (which a new dependent would unkeep), and it is all done instead.
    const bool last = std::all_of(first, mDeferred.end(), [formSet](const Deferred& d) { return d.formSet == formSet; });
    bool kept = std::any_of(mKept.formSets.begin(), mKept.formSets.end(),
                            [formSet](const auto& f) { return f.first == formSet; });
    for (const auto& q : mFormSetQueues)
        kept = kept || std::any_of(q.second.kept.formSets.begin(), q.second.kept.formSets.end(),
                                   [formSet](const auto& f) { return f.first == formSet; });
    if (!last || kept) {
        Settle();
        return;
    }
    uint32_t queued = 0;
    for (auto it = first; it != mDeferred.end(); ++it)
        if (it->form == nullptr)
            queued += it->copies;
    if (mDoneCallback == nullptr) {
        // Had 7 copies been queued and then removed, the shared list would have counted 7 entries
        // out of order and 7 removals, so both counts grow by 7 here. In form-set mode these
        // counts belong to the form set's own queue, and nothing is added to the shared ones.
        mOutOfOrder += queued;
        mRemovals += queued;
    }
    mDeferred.erase(first, mDeferred.end());
    // As the lists' going does.
    ResetPendingResume();
}

zCalcCSCLists* zCalcQueue::FindFormSetCodeSections(const zccFormSet* formSet) const
{
    zCalcFormSetCodeSections* c = GetFormSetCodeSections(formSet);
    return c ? &c->GetLists() : nullptr;
}

zCalcCodeSectionCopyList* zCalcQueue::FindCopyList(const zccForm* form) const
{
    zCalcCSCLists* lists = form ? FindFormSetCodeSections(form->GetFormSet()) : nullptr;
    return lists ? lists->FindList(form) : nullptr;
}

zCalcCodeSectionCopyList* zCalcQueue::ListOfCopy(const zCalcCodeSectionCopy* copy) const
{
    return copy ? copy->GetList() : nullptr;
}

// --- enqueuing ---

std::vector<zCalcCodeSectionCopy*>& zCalcQueue::ListOf(zccFormSet* formSet, uint32_t*& outOfOrder,
                                                        uint32_t*& removals, KeptOrder** kept)
{
    Settle();
    if (mDoneCallback != nullptr) {
        FormSetQueue& q = mFormSetQueues[formSet];
        outOfOrder = &q.outOfOrder;
        removals = &q.removals;
        if (kept != nullptr)
            *kept = &q.kept;
        return q.entries;
    }
    outOfOrder = &mOutOfOrder;
    removals = &mRemovals;
    if (kept != nullptr)
        *kept = &mKept;
    return *mCurrentList;
}

// --- the kept order ---

void zCalcQueue::KeptOrder::KeepBelow(const std::vector<zCalcCodeSectionCopy*>& list, size_t from)
{
    if (from >= sorted)
        return;
    for (size_t i = from; i < sorted && i < list.size(); ++i) {
        at.erase(list[i]);
        zccFormSet* formSet = FormSetOf(list[i]);
        for (auto it = formSets.begin(); it != formSets.end(); ++it)
            if (it->first == formSet) {
                if (--it->second == 0)
                    formSets.erase(it);
                break;
            }
    }
    sorted = uint32_t(from);
}

// Lengthens the kept part upward after a resort and stops at the first entry that does not
// qualify. For a list with B at 0 and A at 1, where B depends on A, both are kept; if A also has a
// dependent that is not queued, only B is. A copy met a second time stops it too, because each
// kept copy has exactly one index.
void zCalcQueue::KeptOrder::Extend(const std::vector<zCalcCodeSectionCopy*>& list)
{
    for (size_t j = sorted; j < list.size(); ++j) {
        zCalcCodeSectionCopy* e = list[j];
        if (at.count(e) != 0)
            return;
        // Every copy it depends on must be kept below it (itself aside): anything else, queued
        // elsewhere or not at all, is for the next resort's walk to look at.
        for (uint16_t k = 0; k < 2; ++k)
            for (const zCalcCodeSectionCopy* d : e->GetDependents(k))
                if (d != e && at.count(d) == 0)
                    return;
        at.emplace(e, uint32_t(j));
        zccFormSet* formSet = FormSetOf(e);
        auto it = std::find_if(formSets.begin(), formSets.end(), [formSet](const auto& f) { return f.first == formSet; });
        if (it == formSets.end())
            formSets.emplace_back(formSet, 1u);
        else
            ++it->second;
        sorted = uint32_t(j + 1);
    }
}

// Goes to every living queue, since a copy may be kept in one that is not current.
void zCalcQueue::DependentAdded(const zCalcCodeSectionCopy* copy, const zCalcCodeSectionCopy* dependent)
{
    for (zCalcQueue* queue : gQueues)
        queue->ForgetDependentAdded(copy, dependent);
}

// A new dependent breaks the kept order only if it does not already lie below the copy. With the
// copy kept at 4, a dependent kept at 2 changes nothing, while one kept at 6 or not kept at all
// cuts the kept part down to the entries below 4. A copy that depends on itself is ignored.
void zCalcQueue::ForgetDependentAdded(const zCalcCodeSectionCopy* copy, const zCalcCodeSectionCopy* dependent)
{
    auto forget = [copy, dependent](std::vector<zCalcCodeSectionCopy*>& list, KeptOrder& kept) {
        if (kept.sorted == 0)
            return;
        const auto at = kept.at.find(copy);
        if (at == kept.at.end() || dependent == copy)
            return;
        const auto below = kept.at.find(dependent);
        if (below == kept.at.end() || below->second > at->second)
            kept.KeepBelow(list, at->second);
    };
    forget(*mCurrentList, mKept);
    for (auto& q : mFormSetQueues)
        forget(q.second.entries, q.second.kept);
}

// With the shared list the one kept order is returned whatever form set is asked for. In form-set
// mode the answer is null for a form set that has no queue.
const zCalcQueue::KeptOrder* zCalcQueue::GetKeptOrder(const zccFormSet* formSet) const
{
    Settle();
    if (mDoneCallback == nullptr)
        return &mKept;
    auto it = mFormSetQueues.find(const_cast<zccFormSet*>(formSet));
    return it == mFormSetQueues.end() ? nullptr : &it->second.kept;
}

// The one place where entries are appended. It keeps the list, the copy's position, the form set's
// pending mark and the anchor in step, so a new way of queuing should go through it. A nonzero
// outOfOrder counts the entry as unsorted; zero is for callers that have already found its right
// place.
void zCalcQueue::EnqueueCopy(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t outOfOrder, uint8_t forced)
{
    if (rError.IsError() || copy == nullptr)
        return;
    zccFormSet* formSet = FormSetOf(copy);
    if (mDoneCallback != nullptr)
        RegisterFormSetPriority(formSet);
    uint32_t* order = nullptr;
    uint32_t* removals = nullptr;
    std::vector<zCalcCodeSectionCopy*>& list = ListOf(formSet, order, removals);
    list.push_back(copy);
    if (formSet)
        formSet->SetFlags(kCalcPending);
    // Positions are the index plus one, so the first entry gets 1, and -1 means not queued.
    copy->SetQueuePosition(int32_t(list.size()));
    // The anchor is the first of the form's copies to be queued. Being lowest on the stack it is
    // taken last, which is how the run knows that a form's queued copies are done.
    if (zCalcCodeSectionCopyList* l = ListOfCopy(copy); l && l->GetAnchor() == nullptr)
        l->SetAnchor(copy);
    if (outOfOrder)
        ++*order;
    // Without the forced mark a queued copy is executed only if it has triggers or is detached;
    // otherwise the run takes it off and passes on.
    copy->SetForcedRun(forced);
}

void zCalcQueue::Enqueue(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t outOfOrder)
{
    // A copy already queued gets a second entry; the later one found normally has no triggers.
    EnqueueCopy(rError, copy, outOfOrder, 1);
}

// Each copy is counted as out of order, as the list's own order says nothing about dependencies. A
// form without a copy list queues nothing and is no error.
void zCalcQueue::EnqueueForm(zpError& rError, zccForm* form)
{
    if (zCalcCodeSectionCopyList* list = FindCopyList(form))
        for (zCalcCodeSectionCopy* c : list->GetCopies())
            if (rError.IsOK())
                Enqueue(rError, c, 1);
}

void zCalcQueue::EnqueueFormSet(zpError& rError, zccFormSet* formSet)
{
    if (formSet == nullptr)
        return;
    for (uint16_t i = 0; i < formSet->GetFormCount() && rError.IsOK(); ++i)
        EnqueueForm(rError, static_cast<zccForm*>(formSet->GetFormAt(i)));
}

void zCalcQueue::EnqueueAll(zpError& rError)
{
    Settle(rError);
    for (const auto& c : mCodeSections)
        if (rError.IsOK())
            EnqueueFormSet(rError, c->GetFormSet());
}

// Queues the form's copies that read the id of the changed form. Only the changed form itself and
// forms linked to it are looked at, so a section that merely names the same form id without a link
// is not queued.
void zCalcQueue::EnqueueFormReaders(zpError& rError, zccForm* form, zccForm* changed)
{
    zCalcCodeSectionCopyList* list = FindCopyList(form);
    if (list == nullptr || changed == nullptr || rError.IsError() || (form != changed && !list->IsLinkedTo(changed)))
        return;
    for (zCalcCodeSectionCopy* c : list->GetCopies())
        if (c->ReadsFormID(rError, changed->GetFormID()) && rError.IsOK())
            Enqueue(rError, c, 1);
}

void zCalcQueue::EnqueueFormSetReaders(zpError& rError, zccFormSet* formSet, zccForm* changed)
{
    if (formSet == nullptr)
        return;
    for (uint16_t i = 0; i < formSet->GetFormCount() && rError.IsOK(); ++i)
        EnqueueFormReaders(rError, static_cast<zccForm*>(formSet->GetFormAt(i)), changed);
}

void zCalcQueue::EnqueueAllReaders(zpError& rError, zccForm* changed)
{
    Settle(rError);
    for (const auto& c : mCodeSections)
        if (rError.IsOK())
            EnqueueFormSetReaders(rError, c->GetFormSet(), changed);
}

void zCalcQueue::EnqueueAllFieldReaders(zpError& rError, zccForm* changed, uint16_t field)
{
    Settle(rError);
    for (const auto& c : mCodeSections)
        if (rError.IsOK())
            EnqueueFormSetFieldReaders(rError, c->GetFormSet(), changed, field);
}

// Reaches the queue through the current-queue pointer, so it does nothing when there is none. A
// copy that is already queued is left where it is by EnqueueInOrder.
void zCalcQueue::ReenqueueCallback(zpError& rError, zCalcCodeSectionCopy* copy, uint32_t value)
{
    (void)value;
    if (gCurrentQueue != nullptr)
        gCurrentQueue->EnqueueInOrder(rError, copy);
}

void zCalcQueue::EnqueueFieldReaders(zpError& rError, zccForm* form, zccForm* changed, uint16_t field)
{
    zCalcCodeSectionCopyList* list = FindCopyList(form);
    if (list == nullptr || rError.IsError() || (form != changed && !list->IsLinkedTo(changed)))
        return;
    for (zCalcCodeSectionCopy* c : list->GetCopies())
        if (rError.IsOK() && c->ReadsField(rError, changed, field))
            Enqueue(rError, c, 1);
}

void zCalcQueue::EnqueueFormSetFieldReaders(zpError& rError, zccFormSet* formSet, zccForm* changed, uint16_t field)
{
    if (formSet == nullptr)
        return;
    // An ordinary form is read only by itself, by the forms whose template reads its id and by the
    // unusual forms: only those are met, in the form set's order. A walk over every form made a
    // section that queues the readers of its own copy cost as much as the form set.
    zCalcCSCLists* lists = FindFormSetCodeSections(formSet);
    // The short way needs all of these: a changed form of this very form set, which is not an
    // unusual one, and a form list in sorted order. Otherwise the order made by the sort below
    // could differ from that of the full walk, or a reader could be missed, and each form is
    // visited instead.
    if (lists != nullptr && changed != nullptr && changed->GetFormSet() == formSet &&
        !zCalcCSCLists::IsUnusual(changed) && formSet->GetFormList().GetSortedFlag()) {
        std::vector<zCalcCodeSectionCopyList*> readers = lists->ReadersOf(changed->GetFormID());
        // The form's own list may be among the readers already. Sorting brings the two entries
        // together and unique drops one, so the readers B, A and the own list A end as A, B, and
        // no copy is queued twice for one change.
        if (zCalcCodeSectionCopyList* own = lists->FindList(changed))
            readers.push_back(own);
        std::sort(readers.begin(), readers.end(), [](const zCalcCodeSectionCopyList* a, const zCalcCodeSectionCopyList* b) {
            return zccFormBase::CompareByIdAndCopy(a->GetForm(), static_cast<const zpBase*>(b->GetForm()), 0) < 0;
        });
        readers.erase(std::unique(readers.begin(), readers.end()), readers.end());
        for (zCalcCodeSectionCopyList* reader : readers)
            if (rError.IsOK() && reader->GetForm() != nullptr)
                EnqueueFieldReaders(rError, reader->GetForm(), changed, field);
        return;
    }
    for (uint16_t i = 0; i < formSet->GetFormCount() && rError.IsOK(); ++i)
        EnqueueFieldReaders(rError, static_cast<zccForm*>(formSet->GetFormAt(i)), changed, field);
}

// Queues only the first copy found to assign the field, and none if no section of the form does.
void zCalcQueue::EnqueueFieldComputer(zpError& rError, zccForm* form, uint16_t field)
{
    if (zCalcCodeSectionCopyList* list = FindCopyList(form))
        for (zCalcCodeSectionCopy* c : list->GetCopies())
            if (rError.IsOK() && c->AssignsField(rError, field)) {
                Enqueue(rError, c, 1);
                return;
            }
}

// Queues a copy together with its unqueued dependents, each dependent beneath the copy it depends
// on. If B depends on A and C on B, C gets position 1, B 2 and A 3, and taking from the top runs
// A, B, C. The walk keeps its own stack, so a long chain of dependents does not deepen the call
// stack. A copy already queued is left alone.
void zCalcQueue::EnqueueInOrder(zpError& rError, zCalcCodeSectionCopy* copy)
{
    Settle(rError);
    if (rError.IsError() || copy == nullptr || copy->GetQueuePosition() != -1)
        return;
    struct Work {
        zCalcCodeSectionCopy* parent;
        uint16_t list;
        size_t next;
    };
    std::vector<Work> stack;
    zCalcCodeSectionCopy* x = copy;
    uint16_t k = 0;
    size_t next = 0;
    // While a copy is on the walk's path its queue order holds its depth; off the path it is -1.
    // That is what tells a cycle from a dependent not yet visited, so it must be -1 for every copy
    // when the walk ends.
    x->SetQueueOrder(0);
    for (;;) {
        bool descended = false;
        while (k < 2 && !descended) {
            zCalcCodeSectionCopy::Dependents& deps = x->GetDependents(k);
            while (next < deps.size()) {
                zCalcCodeSectionCopy* d = deps[next++];
                // Queued already, or on the walk's path (a cycle): nothing to descend into.
                if (d->GetQueuePosition() != -1 || d->GetQueueOrder() != -1)
                    continue;
                // next has already moved past d, so when the walk comes back to this parent it
                // goes on with the following dependent.
                stack.push_back(Work{x, k, next});
                x = d;
                x->SetQueueOrder(int32_t(stack.size()));
                k = 0;
                next = 0;
                descended = true;
                break;
            }
            if (!descended) {
                ++k;
                next = 0;
            }
        }
        if (descended)
            continue;
        // Both dependent lists are used up, so everything below x is queued and x may go on top.
        // The order is right by construction and is not counted as out of order. The copy's own
        // forced mark is passed through, so a dependent pulled in by the walk is not forced to
        // run.
        EnqueueCopy(rError, x, 0, x->GetForcedRun());
        x->SetQueueOrder(-1);
        if (rError.IsError() || stack.empty())
            break;
        Work top = stack.back();
        stack.pop_back();
        x = top.parent;
        k = top.list;
        next = top.next;
    }
    // Reached with entries left only after an error. The parents still on the path are reset, or a
    // later walk would take them for a cycle and leave them out.
    for (const Work& w : stack)
        w.parent->SetQueueOrder(-1);
}

// --- running ---

void zCalcQueue::Resort(zpError& rError, std::vector<zCalcCodeSectionCopy*>& list, KeptOrder& kept)
{
    // The kept entries would be unqueued and filed again where they are: they stay, queued at
    // their places and pending in their form sets, and their forms' anchors (the lowest of each)
    // stand. Those above go through both passes.
    std::vector<zCalcCodeSectionCopy*> old(list.begin() + long(kept.sorted), list.end());
    list.resize(kept.sorted);
    for (const auto& counted : kept.formSets)
        if (counted.first != nullptr)
            counted.first->SetFlags(kCalcPending);
    for (zCalcCodeSectionCopy* c : old) {
        // A kept copy queued again above: that entry moved its position.
        if (const auto at = kept.at.find(c); at != kept.at.end())
            c->SetQueuePosition(int32_t(at->second + 1));
        else
            UnqueueCopy(rError, c);
    }
    for (zCalcCodeSectionCopy* c : old)
        if (rError.IsOK())
            EnqueueInOrder(rError, c);
    if (rError.IsOK())
        kept.Extend(list);
}

// Takes the top entry off, sorting first if the list has been disturbed. An entry that stays null
// without an error means nothing is queued. anchorReached is 1 when the entry was the lowest of
// its form, so no queued copy of that form is left to come.
void zCalcQueue::GetNextEntry(zpError& rError, zCalcCodeSectionCopy*& entry, uint16_t& anchorReached)
{
    Settle(rError);
    anchorReached = 0;
    entry = nullptr;
    if (rError.IsError())
        return;
    std::vector<zCalcCodeSectionCopy*>* list = nullptr;
    KeptOrder* kept = &mKept;
    if (mDoneCallback == nullptr) {
        if (mCurrentList->empty())
            return;
        if (NeedsResort()) {
            mOutOfOrder = 0;
            mRemovals = 0;
            Resort(rError, *mCurrentList, mKept);
            if (rError.IsError())
                return;
            // A resort looks only at dependencies, so the current form's copies have to be lifted
            // again after it. A reordering that was interrupted earlier is taken up on the next
            // dequeue through mReorderPending.
            ReorderForCurrentForm();
        } else if (mReorderPending) {
            ReorderForCurrentForm();
        }
        list = mCurrentList;
    } else {
        if (mCurrentFormSet == nullptr)
            return;
        auto it = mFormSetQueues.find(mCurrentFormSet);
        // The form set to be calculated last gives way as soon as another has copies queued.
        const bool givesWay = it != mFormSetQueues.end() && mCurrentFormSet == mPriorityLast &&
                              FirstFormSetWithEntries() != mPriorityLast;
        if (it == mFormSetQueues.end() || it->second.entries.empty() || givesWay) {
            zccFormSet* next = FirstFormSetWithEntries();
            if (next == nullptr)
                return;
            // Changing the current form set may itself queue copies, those that read values from
            // other form sets, so the queue is looked up again afterwards.
            SetCurrentFormSet(rError, next);
            if (rError.IsError())
                return;
            it = mFormSetQueues.find(next);
        }
        FormSetQueue& q = it->second;
        if (q.outOfOrder > 0 || q.removals != 0) {
            Resort(rError, q.entries, q.kept);
            if (rError.IsOK()) {
                // Refiling may have made the queue anew.
                FormSetQueue& again = mFormSetQueues[mCurrentFormSet];
                again.outOfOrder = 0;
                again.removals = 0;
            }
            ReorderForCurrentForm();
            if (rError.IsError())
                return;
        } else if (mReorderPending) {
            ReorderForCurrentForm();
        }
        list = &mFormSetQueues[mCurrentFormSet].entries;
        kept = &mFormSetQueues[mCurrentFormSet].kept;
    }
    if (list->empty()) {
        rError = Raise(4, mDoneCallback == nullptr ? 1746 : 1865);
        return;
    }
    entry = list->back();
    // The top goes; when it is also kept lower down, that entry loses its position now.
    if (const auto at = kept->at.find(entry); at != kept->at.end())
        kept->KeepBelow(*list, at->second);
    list->pop_back();
    // From here the copy counts as not queued, so it can be filed again while it is running.
    entry->SetQueuePosition(-1);
    if (zCalcCodeSectionCopyList* l = ListOfCopy(entry); l && l->GetAnchor() == entry) {
        l->SetAnchor(nullptr);
        anchorReached = 1;
    }
}

// Lifts the copies of the form being shown towards the top, so that its values are ready first, as
// far as dependencies allow. With the current form's X at the bottom and A of another form above
// it, the two change places and X runs first; if X depends on A, they stay. An interrupt stops the
// work between moves, leaving a valid list and a note to go on later.
void zCalcQueue::ReorderForCurrentForm()
{
    Settle();
    mReorderPending = 0;
    gInterrupted = 0;
    zccEntity* entity = mEntityList ? mEntityList->GetCurrentEntity() : nullptr;
    auto* formSet = entity ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
    zccForm* current = formSet ? formSet->GetCurrentForm() : nullptr;
    if (current == nullptr)
        return;
    std::vector<zCalcCodeSectionCopy*>* list = mCurrentList;
    KeptOrder* kept = &mKept;
    if (mDoneCallback) {
        auto it = mFormSetQueues.find(formSet);
        if (it == mFormSetQueues.end())
            return;
        list = &it->second.entries;
        kept = &it->second.kept;
    }
    std::vector<zCalcCodeSectionCopy*>& l = *list;
    const long n = long(l.size());
    auto other = [current](const zCalcCodeSectionCopy* c) { return c->GetForm() != current; };
    // Counts the copies of other forms met from the top down. While it is 0 nothing of another
    // form lies above, and no exchange is needed.
    long above = n >= 1 && other(l[size_t(n - 1)]) ? 1 : 0;
    // Every exchange marks the carried copy, so the walk ends; the bound only guards bad data.
    long budget = n * n + 16;
    for (long i = n - 2; i >= 0 && budget-- > 0;) {
        zCalcCodeSectionCopy* e = l[size_t(i)];
        if (!(above != 0 && !other(e) && other(l[size_t(i + 1)]))) {
            if (other(e))
                ++above;
            --i;
            continue;
        }
        if (PollUserInterrupt()) {
            mReorderPending = 1;
            return;
        }
        // What is carried from here on may move: the kept order ends below it.
        kept->KeepBelow(l, size_t(i));
        bool refused = false;
        for (long j = i + 1; j < n; ++j) {
            zCalcCodeSectionCopy* c = l[size_t(j - 1)];
            zCalcCodeSectionCopy* u = l[size_t(j)];
            bool sameForm = c->GetForm() == u->GetForm();
            // Three things forbid moving c over u: u has itself been lifted in an exchange, c
            // depends on u and must run after it, or they belong to different form sets. Dependent
            // list 0 holds those within the same form and list 1 those of other forms. On a
            // refusal the carrying passes to u, which may be able to rise and make room.
            refused = u->GetQueueMark() != 0 || u->HasDependent(c, sameForm ? 0 : 1) || FormSetOf(c) != FormSetOf(u);
            if (refused)
                continue;  // u is carried on
            std::swap(l[size_t(j - 1)], l[size_t(j)]);
            c->SetQueuePosition(int32_t(j + 1));
            u->SetQueuePosition(int32_t(j));
            c->SetQueueMark(1);
            // Within one form the exchange puts u beneath c, so u takes over as the form's lowest
            // entry if c was it.
            if (sameForm && c->GetList() && c->GetList()->GetAnchor() == c)
                c->GetList()->SetAnchor(u);
            if (j == i + 1 && above == 1) {
                above = 0;
                break;
            }
        }
        if (refused) {
            // The last exchange was refused, so this entry cannot reach the top now; the scan goes
            // on below it.
            --i;
            continue;
        }
        // Entries have shifted all the way up, so the scan starts again near the top with a fresh
        // count.
        if (above != 0)
            i = n - 3;
        above = n >= 1 && other(l[size_t(n - 1)]) ? 1 : 0;
    }
}

// Files a copy beneath the entries that were added out of order rather than on top of them, so
// that those get their turn first. In a list of 5 with 2 out of order it goes in at index 3; with
// none out of order it lands on top. The kept part is cut at that index beforehand, since
// everything from there on moves up by one, and the positions above are renumbered.
void zCalcQueue::RequeueDeferred(zpError& rError, zCalcCodeSectionCopy* copy)
{
    if (rError.IsError() || copy == nullptr)
        return;
    zccFormSet* formSet = FormSetOf(copy);
    uint32_t* order = nullptr;
    uint32_t* removals = nullptr;
    KeptOrder* kept = nullptr;
    std::vector<zCalcCodeSectionCopy*>& list = ListOf(formSet, order, removals, &kept);
    size_t at = list.size() >= *order ? list.size() - *order : 0;
    kept->KeepBelow(list, at);
    list.insert(list.begin() + long(at), copy);
    for (size_t i = at; i < list.size(); ++i)
        list[i]->SetQueuePosition(int32_t(i + 1));
    if (formSet)
        formSet->SetFlags(kCalcPending);
    if (zCalcCodeSectionCopyList* l = ListOfCopy(copy); l && l->GetAnchor() == nullptr)
        l->SetAnchor(copy);
    ++*order;
}

// Copies the names out by value, so a context can still be read after the copy or its form is
// gone. A null copy, or one without a form, leaves the context empty.
void zCalcQueue::SetContext(Context& context, zCalcCodeSectionCopy* copy)
{
    context = Context{};
    if (copy == nullptr || copy->GetForm() == nullptr)
        return;
    zccForm* form = copy->GetForm();
    if (zctForm* t = form->GetFormTemplate(); t && t->GetFormSet())
        context.formSet.Assign(t->GetFormSet()->GetIDText());
    context.form = form->GetFormID();
    zpError ignored(0);
    copy->GetSectionName(ignored, context.section);
}

// Returns the length of the section name. A result of 0 means no section is running, and the three
// outputs are then left untouched.
uint16_t zCalcQueue::GetRunningContext(zpString& formSetID, zctFormID& formID, zpString& section) const
{
    uint16_t length = uint16_t(mRunningContext.section.GetLength());
    if (length != 0) {
        formSetID = mRunningContext.formSet;
        formID = mRunningContext.form;
        section = mRunningContext.section;
    }
    return length;
}

uint16_t zCalcQueue::GetLastContext(zpString& formSetID, zctFormID& formID, zpString& section) const
{
    uint16_t length = uint16_t(mLastContext.section.GetLength());
    if (length != 0) {
        formSetID = mLastContext.formSet;
        formID = mLastContext.form;
        section = mLastContext.section;
    }
    return length;
}

uint32_t zCalcQueue::GetQueuedCopyCount() const
{
    Settle();
    if (mDoneCallback == nullptr)
        return uint32_t(mCurrentList->size());
    uint32_t count = 0;
    for (const auto& q : mFormSetQueues)
        count += uint32_t(q.second.entries.size());
    return count;
}

// Returns a copy of the entries, so that a caller may change the queue while going through them,
// as ClearAll does. With the shared list all entries are returned whatever form set is named; in
// form-set mode a null form set asks for those of every queue.
std::vector<zCalcCodeSectionCopy*> zCalcQueue::GetQueuedCopies(const zccFormSet* formSet) const
{
    Settle();
    if (mDoneCallback == nullptr || formSet == nullptr) {
        if (mDoneCallback == nullptr)
            return *mCurrentList;
        std::vector<zCalcCodeSectionCopy*> all;
        for (const auto& q : mFormSetQueues)
            all.insert(all.end(), q.second.entries.begin(), q.second.entries.end());
        return all;
    }
    auto it = mFormSetQueues.find(const_cast<zccFormSet*>(formSet));
    return it == mFormSetQueues.end() ? std::vector<zCalcCodeSectionCopy*>{} : it->second.entries;
}

// Recorded field changes are work still to do: their readers are not queued yet.
bool zCalcQueue::IsEmpty() const { return GetPendingFieldChangeCount() == 0 && GetQueuedCopyCount() == 0; }

// The queued copies in GetQueuedCopies' order, looked at in place: the run asks
// after each step whether a form set is still queued, and a copy of the whole
// queue each time grows with the square of its length.
template <class Visit>
bool zCalcQueue::AnyQueuedCopy(const Visit& visit) const
{
    Settle();
    if (mDoneCallback == nullptr)
        return std::any_of(mCurrentList->begin(), mCurrentList->end(), visit);
    for (const auto& q : mFormSetQueues)
        if (std::any_of(q.second.entries.begin(), q.second.entries.end(), visit))
            return true;
    return false;
}

bool zCalcQueue::IsFormSetQueued(const zccFormSet* formSet) const
{
    if (HasPendingFieldChanges(formSet))
        return true;
    return AnyQueuedCopy([formSet](const zCalcCodeSectionCopy* c) { return FormSetOf(c) == formSet; });
}

void zCalcQueue::ClearPendingUnlessQueued(zccFormSet* formSet)
{
    if (formSet != nullptr && !IsFormSetQueued(formSet) && !HasPendingFieldChanges(formSet))
        formSet->ClearFlags(kCalcPending);
}

zccFormSet* zCalcQueue::FirstFormSetWithEntries() const
{
    Settle();
    // Map order; the one to be calculated last only when no other has copies queued.
    bool lastHasEntries = false;
    for (const auto& [formSet, q] : mFormSetQueues) {
        if (q.entries.empty())
            continue;
        if (formSet == mPriorityLast) {
            lastHasEntries = true;
            continue;
        }
        return formSet;
    }
    return lastHasEntries ? mPriorityLast : nullptr;
}

// Moves the current form set on in turn, and leaves it alone when it is not filed in any bucket.
// The step to the following bucket takes that bucket's first member, so mPriorities must hold no
// empty bucket.
void zCalcQueue::ChooseNextFormSet(zpError& rError)
{
    // The next form set of the current one's priority bucket, else the first of the next
    // bucket, wrapping round; whether it has copies queued is the dequeue's question.
    auto bucket = std::find_if(mPriorities.begin(), mPriorities.end(),
                               [this](const auto& b) { return b.second.count(mCurrentFormSet) != 0; });
    if (bucket == mPriorities.end())
        return;
    auto inBucket = std::next(bucket->second.find(mCurrentFormSet));
    zccFormSet* next = nullptr;
    if (inBucket != bucket->second.end()) {
        next = *inBucket;
    } else {
        if (mCurrentFormSet->GetStatus() == 1 && GetQueuedCount(nullptr) == 0)
            return;
        auto following = std::next(bucket);
        if (following == mPriorities.end())
            following = mPriorities.begin();
        next = *following->second.begin();
    }
    SetCurrentFormSet(rError, next);
}

void zCalcQueue::ReportDoneFormSets(zpError& rError)
{
    // Each leaves the set as it is told; an error stops the telling.
    while (rError.IsOK() && !mDoneFormSets.empty()) {
        zccFormSet* formSet = *mDoneFormSets.begin();
        // Taken out before the callback is called, so the callback may change the set without
        // disturbing this loop.
        mDoneFormSets.erase(mDoneFormSets.begin());
        rError = mDoneCallback->DoneWithFormSet(formSet);
    }
}

// Runs one entry, or with complete set runs until nothing is queued or an error stops it.
// completed receives the form of the last entry met that was its form's lowest, and stays null if
// there was none. Recorded field changes are not worked here; CalculateAll turns them into queued
// readers before and between calls.
void zCalcQueue::PrivEntriesExecute(zpError& rError, zccForm*& completed, uint16_t complete,
                                    uint16_t uninterruptible)
{
    rError = 0;
    Settle(rError);
    if (rError.IsError())
        return;
    completed = nullptr;
    mLastContext = Context{};
    if (mDoneCallback != nullptr && mCurrentFormSet == nullptr) {
        zccEntity* entity = mEntityList != nullptr ? mEntityList->GetCurrentEntity() : nullptr;
        auto* first = entity != nullptr ? dynamic_cast<zccFormSet*>(entity->GetCurrentFormSet()) : nullptr;
        // Runs that no entity is shown for (imports, stores, the tax-data bus) still calculate.
        if (first == nullptr)
            first = FirstFormSetWithEntries();
        if (first == nullptr)
            return;
        SetCurrentFormSet(rError, first);
        if (rError.IsError())
            return;
    }
    // In form-set mode an empty queue is not yet the end. Form sets found done are told, and that
    // or the values read from outside may bring new work, so the count is asked again before
    // giving up.
    if (GetQueuedCopyCount() == 0) {
        if (mDoneCallback == nullptr)
            return;
        ReportDoneFormSets(rError);
        // What reads the resident form sets' values may be due.
        if (rError.IsOK() && ResidentsMayBeDue())
            EnqueueResidentExternalValues(false);
        if (rError.IsError() || GetQueuedCount(nullptr) == 0)
            return;
    }
    if (mDoneCallback != nullptr) {
        // A form set whose status moved since it was filed is filed again under its new one.
        if (const uint16_t status = mCurrentFormSet != nullptr ? mCurrentFormSet->GetStatus() : 0;
            status == 2 || status == 3)
            RegisterFormSetPriority(mCurrentFormSet);
        PruneResidentPriorities();
    }
    // Read by PollUserInterrupt for as long as the run lasts and set back at its end. A complete
    // run is uninterruptible even if the caller did not ask for that.
    mUninterruptible = (complete || uninterruptible) ? 1 : 0;
    // The running forms' field lists stay loaded until the run ends: every value a section sets
    // locks its template's fields, and the last unlock freed them, so each set loaded them again.
    struct FieldListsHeld {
        std::vector<zctForm*> locked;
        void Hold(zccForm* form)
        {
            zctForm* t = form != nullptr ? form->GetFormTemplate() : nullptr;
            if (t != nullptr && std::find(locked.begin(), locked.end(), t) == locked.end() && t->LockFields().IsOK())
                locked.push_back(t);
        }
        ~FieldListsHeld()
        {
            for (zctForm* t : locked)
                (void)t->UnlockFields();
        }
    } held;
    zCalcCodeSectionCopy* entry = nullptr;
    uint16_t anchor = 0;
    GetNextEntry(rError, entry, anchor);
    while (rError.IsOK() && entry != nullptr) {
        held.Hold(entry->GetForm());
        mRunningEntry = entry;
        mRunningSection = entry->GetSectionNumber();
        mRunningForm = entry->GetForm();
        mRunningFormSet = FormSetOf(entry);
        mRunningList = entry->GetList();
        // Nothing this copy depends on has changed, so it is passed over. It can still be its
        // form's lowest entry, and the form then counts as completed.
        if (entry->GetTriggers() == 0 && entry->GetForcedRun() == 0 && entry->IsDetached() == 0) {
            if (anchor)
                completed = mRunningForm;
        } else {
            // What this section reported on the form before goes; the run reports afresh.
            // The event handler is the sender of the marks taken off: they record no change.
            if (mErrorList)
                mErrorList->RemoveFormErrorsWithCode(mRunningSection, mRunningForm, mEventHandler.get());
            // Its earlier not-final mark goes too: the run decides afresh.
            zpError run = zCalcFormNotFinalPersist::Mark(mRunningForm, mRunningSection, false);
            SetContext(mRunningContext, entry);
            bool changed = false;
            if (run.IsOK()) {
                if (mCallback && mRunningFormSet)
                    (void)mCallback->CalculatingFormSet(mRunningFormSet);
                // Both flags start clear for each section, so an interrupt or a request not to be
                // interrupted left by one section does not carry over to the next.
                gInterrupted = 0;
                gNoInterrupt = 0;
                entry->Execute(run, mUninterruptible == 0 ? 1 : 0, &changed);
                ++mCopiesRun;
            }
            rError = run;
            if (changed)
                mChangedInFormSet = 1;
            mRunningContext = Context{};
            switch (rError.GetCode()) {
            // In both cases the entry goes back on top with its triggers and forced mark intact,
            // so that it will run again. After 10003 the run goes on, unless the refiling failed;
            // after 900 the error stays and ends this run. The form is not reported as completed,
            // as its section is still to be done.
            case 10003:
            case 900: {
                zpError refiled(0);
                EnqueueCopy(refiled, entry, 0, entry->GetForcedRun());
                if (changed)
                    TriggerDependents(refiled, entry);
                if (rError.GetCode() == 10003)
                    rError = refiled;
                break;
            }
            // The section cannot finish yet, so it goes beneath the out-of-order entries and the
            // run continues with others. Its triggers are kept, or it would be passed over when
            // its turn comes.
            case 815: {
                zpError deferred(0);
                RequeueDeferred(deferred, entry);
                if (changed && deferred.IsOK())
                    TriggerDependents(deferred, entry);
                rError = deferred;
                break;
            }
            case 0:
                // Dependents are triggered before the copy's own triggers are cleared. A copy that
                // depends on itself would otherwise be left with a trigger from its own run.
                if (changed)
                    TriggerDependents(rError, entry);
                ClearCopyTriggers(rError, entry);
                if (anchor)
                    completed = mRunningForm;
                break;
            // Any other error ends the run, since rError keeps it. The copy is still taken as run:
            // its dependents learn of values it did change, and its triggers are cleared.
            default: {
                zpError dropped(0);
                if (changed)
                    TriggerDependents(dropped, entry);
                ClearCopyTriggers(dropped, entry);
                break;
            }
            }
        }
        SetContext(mLastContext, entry);
        mRunningEntry = nullptr;
        if (mDoneCallback && mCurrentFormSet) {
            auto it = mFormSetQueues.find(mCurrentFormSet);
            // The current form set has just run dry. It is reported as done only if a section
            // changed something since it became current, and it is then taken out of mDoneFormSets
            // so that it is not told twice.
            if (it != mFormSetQueues.end() && it->second.entries.empty()) {
                ClearPendingUnlessQueued(mCurrentFormSet);
                if (mChangedInFormSet) {
                    zpError told = mDoneCallback->DoneWithFormSet(mCurrentFormSet);
                    if (rError.IsOK())
                        rError = told;
                    PruneResidentPriorities();
                    mDoneFormSets.erase(mCurrentFormSet);
                }
                if (rError.IsOK() && mFormSetQueues.size() >= 2)
                    ChooseNextFormSet(rError);
            }
        }
        if (rError.IsError())
            break;
        if (!complete)
            entry = nullptr;
        else
            GetNextEntry(rError, entry, anchor);
    }
    if (mDoneCallback) {
        zpError told(0);
        ReportDoneFormSets(told);
        if (rError.IsOK())
            rError = told;
    }
    if (rError.IsOK() && GetQueuedCopyCount() == 0 && ResidentsMayBeDue())
        EnqueueResidentExternalValues(true);
    ClearPendingUnlessQueued(mRunningFormSet);
    if (mErrorList && GetQueuedCopyCount() == 0)
        mErrorList->Sort();
    mUninterruptible = 0;
}

// Statuses 1 and 3 rule it out, as does the shared-list mode. Having no current form set counts as
// status 0 and so does not.
bool zCalcQueue::ResidentsMayBeDue() const
{
    if (mDoneCallback == nullptr)
        return false;
    const uint16_t status = mCurrentFormSet != nullptr ? mCurrentFormSet->GetStatus() : 0;
    return status != 1 && status != 3;
}

// Alternates between turning recorded field changes into queued readers and running the queue,
// because each can make work for the other. Without complete, a call does one or the other: with 3
// changes recorded it only queues their readers and returns with completed null, and the next
// call, finding none recorded, runs one entry.
void zCalcQueue::CalculateAll(zpError& rError, zccForm*& completed, uint16_t complete, uint16_t uninterruptible)
{
    // Recorded changes become queued readers first; a complete run repeats until both are empty.
    const uint16_t noInterrupt = (complete || uninterruptible) ? 1 : 0;
    // Done only when no cycle is under way. A call that continues cycles begun by an earlier
    // incomplete one must keep the counts.
    if (mAcaCycles == 0) {
        zpError reset(0);
        ResetAllSECOUNT(reset);
    }
    // A run that finds recorded changes only turns them into queued readers unless it is to be
    // complete: a host calculating one step per call gets one step. QKN changes count only when
    // they were worked (without the engine's metadata they stay recorded).
    // Form sets the field changes find done are told once nothing is queued, or at the run's end.
    mDoneFormSets.clear();
    const uint32_t pendingBefore = GetPendingFieldChangeCount();
    const uint32_t qknBefore = GetQKNValueChangeCount();
    ProcessPendingFieldChanges(rError, noInterrupt);
    if (rError.IsOK())
        WorkQknLists(rError, complete);
    if (rError.IsError())
        return;
    if (!complete && (pendingBefore != 0 || GetQKNValueChangeCount() != qknBefore)) {
        completed = nullptr;
        if (mDoneCallback != nullptr && !mDoneFormSets.empty() && GetQueuedCopyCount() == 0) {
            ReportDoneFormSets(rError);
            if (rError.IsOK() && ResidentsMayBeDue())
                EnqueueResidentExternalValues(false);
        }
        mDoneFormSets.clear();
        HandOverToExternalEngine();
        return;
    }
    PrivEntriesExecute(rError, completed, complete, uninterruptible);
    bool cycling = false;
    do {
        while (complete && rError.IsOK() && GetPendingFieldChangeCount() != 0) {
            const uint32_t before = GetPendingFieldChangeCount();
            ProcessPendingFieldChanges(rError, noInterrupt);
            // Working the changes did not lower their number, so another round would do the same;
            // this keeps the loop from running forever.
            if (GetPendingFieldChangeCount() == before)
                break;
            if (rError.IsOK())
                PrivEntriesExecute(rError, completed, complete, uninterruptible);
        }
        cycling = rError.IsOK() && StartAcaCycles();
        if (cycling && !complete)
            break;  // the stores wait for the next run, which goes on counting
        if (cycling) {
            ProcessPendingFieldChanges(rError, noInterrupt);
            if (rError.IsOK())
                PrivEntriesExecute(rError, completed, complete, uninterruptible);
        }
    } while (cycling);
    // Cycles left open by an incomplete run are not ended, so that the next call can continue
    // them.
    if (!(cycling && !complete))
        EndAcaCycles();
    HandOverToExternalEngine();
}

// --- removal ---

void zCalcQueue::RemoveCopy(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t clear,
                            zCalcCodeSectionCopyList* list)
{
    Settle();
    if (rError.IsError() || copy == nullptr)
        return;
    zccFormSet* formSet = FormSetOf(copy);
    std::vector<zCalcCodeSectionCopy*>* entries = nullptr;
    uint32_t* removals = nullptr;
    KeptOrder* kept = nullptr;
    if (mDoneCallback) {
        auto it = mFormSetQueues.find(formSet);
        if (it == mFormSetQueues.end())
            return;
        entries = &it->second.entries;
        removals = &it->second.removals;
        kept = &it->second.kept;
    } else {
        entries = mCurrentList;
        removals = &mRemovals;
        kept = &mKept;
    }
    // A kept copy is there once, at its index, and is its lowest entry; any other entry of it is
    // above the kept ones, so only those are looked at, and their going moves no kept entry.
    if (const auto at = kept->at.find(copy); at != kept->at.end())
        kept->KeepBelow(*entries, at->second);
    for (size_t i = entries->size(); i-- > kept->sorted;)
        if ((*entries)[i] == copy) {
            entries->erase(entries->begin() + long(i));
            ++*removals;
        }
    copy->SetQueuePosition(-1);
    if (list && list->GetAnchor() == copy)
        list->SetAnchor(nullptr);
    if (mRunningEntry == copy)
        mRunningEntry = nullptr;
    if (clear)
        ClearPendingUnlessQueued(formSet);
}

// A caller may pass the list itself, which spares the lookup and works for a list that can no
// longer be found through its form set. Recorded changes go first, as they refer to the form.
void zCalcQueue::RemoveForm(zpError& rError, zccForm* form, zCalcCodeSectionCopyList* list)
{
    if (form != nullptr) {
        DropPendingFieldChanges(form->GetFormSet(), form);
        DropQknChangesOf(form);
    }
    if (list == nullptr)
        list = FindCopyList(form);
    if (list)
        for (zCalcCodeSectionCopy* c : list->GetCopies())
            RemoveCopy(rError, c, 0, list);
    // The form may go while one of its sections is running or was the last to run, so the queue
    // lets go of it here.
    if (mRunningForm == form) {
        mRunningForm = nullptr;
        mRunningList = nullptr;
    }
    if (form)
        ClearPendingUnlessQueued(form->GetFormSet());
}

// Clears every trace of a form set from both kinds of queue, whichever is in use. The current,
// running and done records are cleared as well, since the run reads them after each section and
// would otherwise use a form set that is gone.
void zCalcQueue::RemoveFormSet(zpError& rError, zccFormSet* formSet)
{
    Settle();
    if (rError.IsError())
        return;
    DropPendingFieldChanges(formSet, nullptr);
    if (auto it = mFormSetQueues.find(formSet); it != mFormSetQueues.end()) {
        for (zCalcCodeSectionCopy* c : it->second.entries)
            UnqueueCopy(rError, c);
        mFormSetQueues.erase(it);
    }
    // A form set that goes is no one's current form set any more.
    if (mCurrentFormSet == formSet) {
        mCurrentFormSet = nullptr;
        mChangedInFormSet = 0;
    }
    mDoneFormSets.erase(formSet);
    // Finds the lowest kept entry of the form set and ends the kept part there. This has to come
    // before the erasing below, because the kept order reads the list's entries to forget them.
    for (size_t i = 0; i < mKept.sorted && i < mCurrentList->size(); ++i)
        if (FormSetOf((*mCurrentList)[i]) == formSet) {
            mKept.KeepBelow(*mCurrentList, i);
            break;
        }
    for (size_t i = mCurrentList->size(); i-- > 0;)
        if (FormSetOf((*mCurrentList)[i]) == formSet) {
            zCalcCodeSectionCopy* c = (*mCurrentList)[i];
            mCurrentList->erase(mCurrentList->begin() + long(i));
            ++mRemovals;
            UnqueueCopy(rError, c);
        }
    if (mRunningFormSet == formSet)
        mRunningFormSet = nullptr;
    RemoveFormSetFromPriorities(formSet);
    if (formSet)
        formSet->ClearFlags(kCalcPending);
}

// Drops the queued entries, their triggers and the recorded field changes together. Leaving the
// changes would queue their readers again at the next calculation.
void zCalcQueue::ClearAll(zpError& rError)
{
    Settle();
    for (zCalcCodeSectionCopy* c : GetQueuedCopies(nullptr)) {
        if (zccFormSet* s = FormSetOf(c))
            s->ClearFlags(kCalcPending);
        UnqueueCopy(rError, c);
        ClearCopyTriggers(rError, c);
    }
    mCurrentList->clear();
    mKept.Clear();
    for (auto& q : mFormSetQueues) {
        q.second.entries.clear();
        q.second.kept.Clear();
    }
    ClearPendingFieldChanges();
}

void zCalcQueue::UnqueueCopy(zpError& rError, zCalcCodeSectionCopy* copy)
{
    (void)rError;
    copy->SetQueuePosition(-1);
    if (zCalcCodeSectionCopyList* l = copy->GetList(); l && l->GetAnchor() == copy)
        l->SetAnchor(nullptr);
}

void zCalcQueue::ClearCopyTriggers(zpError& rError, zCalcCodeSectionCopy* copy)
{
    (void)rError;
    copy->SetTriggers(0);
    copy->SetForcedRun(0);
}

// Returns the number of triggers there were before the call, while the copy keeps one fewer or
// none: 3 returns 3 and leaves 2, or leaves 0 with reset. A count of 0 stays 0 and does not wrap.
uint32_t zCalcQueue::ReleaseTrigger(zCalcCodeSectionCopy* copy, uint16_t reset)
{
    uint32_t count = copy->GetTriggers();
    copy->SetTriggers(reset ? 0 : (count > 0 ? count - 1 : 0));
    return count;
}

// Only raises counts and queues nothing. A dependent that is already queued will be executed when
// its turn comes instead of being passed over.
void zCalcQueue::TriggerDependents(zpError& rError, zCalcCodeSectionCopy* copy)
{
    (void)rError;
    for (uint16_t k = 0; k < 2; ++k)
        for (zCalcCodeSectionCopy* d : copy->GetDependents(k))
            d->SetTriggers(d->GetTriggers() + 1);
}

// Installing a callback gives each form set its own queue, and removing it goes back to the shared
// list. Replacing one callback by another moves nothing. The new value is set before the entries
// are refiled, because ListOf chooses the target by it.
void zCalcQueue::SetDoneWithFormsetCallback(zCalcQDoneWithFormsetCallback* callback)
{
    Settle();
    bool wasFormSetMode = mDoneCallback != nullptr;
    mDoneCallback = callback;
    zpError ignored(0);
    // Every copy is filed anew, in either direction.
    if (wasFormSetMode != (callback != nullptr)) {
        mKept.Clear();
        for (auto& q : mFormSetQueues)
            q.second.kept.Clear();
    }
    if (callback == nullptr && wasFormSetMode) {
        for (auto& q : mFormSetQueues) {
            std::vector<zCalcCodeSectionCopy*> entries;
            // The entries are swapped out first and then appended one by one, which gives them new
            // positions in the shared list and keeps their order within the form set.
            entries.swap(q.second.entries);
            q.second.outOfOrder = q.second.removals = 0;
            for (zCalcCodeSectionCopy* c : entries)
                EnqueueCopy(ignored, c, 0, c->GetForcedRun());
        }
    } else if (callback != nullptr && !wasFormSetMode) {
        std::vector<zCalcCodeSectionCopy*> entries;
        entries.swap(*mCurrentList);
        mOutOfOrder = mRemovals = 0;
        // Taken from the top: each lands in its own form set's queue.
        while (!entries.empty()) {
            zCalcCodeSectionCopy* c = entries.back();
            entries.pop_back();
            EnqueueCopy(ignored, c, 0, c->GetForcedRun());
        }
    }
}

// Returns the form set that was current before, so a caller can put it back. Setting the same one
// again does nothing; a real change also restarts the record of whether anything changed.
zccFormSet* zCalcQueue::SetCurrentFormSet(zpError& rError, zccFormSet* formSet)
{
    zccFormSet* previous = mCurrentFormSet;
    if (rError.IsOK() && formSet != previous) {
        mCurrentFormSet = formSet;
        mChangedInFormSet = 0;
        // What it read of other form sets may have changed meanwhile.
        EnqueueExternalValueCSCs(rError, formSet);
    }
    return previous;
}

zccFormSet* zCalcQueue::SetCalculatingFormSet(zpError& rError, zccFormSet* formSet)
{
    zccFormSet* previous = mCalculatingFormSet;
    if (rError.IsError())
        return previous;
    if (formSet != nullptr && mCallback != nullptr) {
        // The callback is asked before the change is made. If it reports an error, the calculating
        // form set stays as it was.
        rError = mCallback->CalculatingFormSet(formSet);
        if (rError.IsError())
            return previous;
    }
    mCalculatingFormSet = formSet;
    return previous;
}

zccEntity* zCalcQueue::SetCurrentEntity(zccEntity* entity) noexcept
{
    zccEntity* previous = mCurrentEntity;
    mCurrentEntity = entity;
    return previous;
}

zCalcQCalculatingFormSetCallback* zCalcQueue::SetCalculatingFormSetCallback(
    zCalcQCalculatingFormSetCallback* callback) noexcept
{
    zCalcQCalculatingFormSetCallback* previous = mCallback;
    mCallback = callback;
    return previous;
}


void zCalcQueue::Enqueue(zccFormSet* formSet, zccForm* form)
{
    if (formSet != nullptr && form != nullptr && GetFormSetCodeSections(formSet) != nullptr) {
        zpError ignored(0);
        EnqueueForm(ignored, form);
    }
}

void zCalcQueue::EnqueueCurrentFormSet(zpError& rError)
{
    if (zccFormSet* formSet = mCurrentFormSet)
        EnqueueFormSet(rError, formSet);
}

// A complete run that reports how many sections were executed, entries passed over not included.
// The count is a difference of the running total, which stays right even if the unsigned counter
// wraps.
void zCalcQueue::CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result)
{
    (void)flags;
    result = 0;
    if (rError.IsError())
        return;
    const uint32_t before = mCopiesRun;
    zccForm* form = nullptr;
    CalculateAll(rError, form, 1, options);
    result = mCopiesRun - before;
}

void zCalcQueue::CalculateForFinalValues(zpError& rError)
{
    if (rError.IsError() || gCurrentQueue == nullptr)
        return;
    zccForm* completed = nullptr;
    gCurrentQueue->CalculateAll(rError, completed, 1, 0);
}

// Queues the one form set but then runs everything that is queued, so other form sets with waiting
// copies are calculated as well.
void zCalcQueue::CalculateFormSet(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    EnqueueFormSet(rError, formSet);
    zccForm* last = nullptr;
    CalculateAll(rError, last, 1, 1);
}

// Counts work of every kind, so it can be above 0 when no copy is queued: 2 recorded changes, 5
// entries and 1 external request give 8. External requests are not split by form set, and each
// form set's count includes them all.
uint32_t zCalcQueue::GetQueuedCount(const zccFormSet* formSet) const
{
    Settle();
    // Recorded changes and external requests count: each still has to become queued code.
    const uint32_t external = mPendingExternal + GetExternalRequestCount();
    if (formSet == nullptr)
        return GetPendingFieldChangeCount() + GetQueuedCopyCount() + external;
    uint32_t count = PendingFieldChangeCount(formSet) + external;
    if (mDoneCallback != nullptr) {
        auto it = mFormSetQueues.find(const_cast<zccFormSet*>(formSet));
        return count + (it == mFormSetQueues.end() ? 0u : uint32_t(it->second.entries.size()));
    }
    for (const zCalcCodeSectionCopy* c : *mCurrentList)
        count += FormSetOf(c) == formSet;
    return count;
}

bool zCalcQueue::HasPendingCalcs(const zccFormSet* formSet) const
{
    return GetQueuedCount(formSet) != 0;
}

void zCalcQueue::QueuePendingEntries(zpError& rError)
{
    (void)rError;
}

zCalcQueue::InterruptCheck zCalcQueue::SetInterruptCheck(InterruptCheck check) noexcept
{
    InterruptCheck previous = mInterruptCheck;
    mInterruptCheck = check;
    return previous;
}
