// zCalcQueue: the one calculation queue; it decides which code-section copy runs next and runs it.
//
// The form engine creates it over its entity list and calculation error list;
// it becomes the current queue that copies and operators reach. Copies are
// filed on a stack (one list, or one per form set while a done-with-form-set
// callback is installed): appending and taking the last entry cost constant
// time, and dependency order is restored lazily (copies filed out of order and
// removals make the next dequeue re-sort). A run takes one copy per call, or
// everything with the complete flag; an interrupted copy is filed again.
#pragma once

#include <cstdint>
#include <map>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Src/Low/CT/CoreTmpl/ctFormID.h"

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zCalcErrorList;
class zCalcCodeSectionCopy;
class zCalcCodeSectionCopyList;
class zCalcCSCLists;
class zCalcFormSetCodeSections;
class zccEventTargetBase;
class zccTable;
class zctForm;
class zccValue;
class CalcBridge;
class QKNMetaDataDependencies;
struct QKNMetaDataChange;
class zCalcBillingClock;
class zCalcEventHandler;
class zExternalCalcEngine;
class zExternalCalcEngineCalcEventHandler;

// Told about each form set just before the queue calculates it.
class zCalcQCalculatingFormSetCallback : public zpBase {
public:
    ~zCalcQCalculatingFormSetCallback() override;
    virtual zpError CalculatingFormSet(zccFormSet* formSet) = 0;
    // Tells the form set when there is one; the answer is not wanted.
    void NotifyFormSet(zccFormSet* formSet)
    {
        if (formSet != nullptr)
            (void)CalculatingFormSet(formSet);
    }
};

// Told when the queue has worked off a form set; installing one makes the queue work per form set.
class zCalcQDoneWithFormsetCallback : public zpBase {
public:
    ~zCalcQDoneWithFormsetCallback() override;
    virtual zpError DoneWithFormSet(zccFormSet* formSet) = 0;
    // Works off what it holds back (nothing by default).
    virtual zpError FlushPending() { return 0; }
};

// Where a calculation stands (form set, form, field), for messages about it.
struct zCalcPosition {
    zpString formSet;
    zpString formID;
    zpString field;
    bool valid = false;
};

class zCalcQueue : public zpBase {
public:
    using UserPoll = uint16_t (*)();

    // Neither list is owned.
    zCalcQueue(zpError& rError, zccEntityList* entityList, zCalcErrorList* errorList);
    ~zCalcQueue() override;
    zCalcQueue(const zCalcQueue&) = delete;
    zCalcQueue& operator=(const zCalcQueue&) = delete;

    // The queue copies and operators use (null when none).
    static zCalcQueue* GetCurrent() noexcept;

    // --- code-section containers ---
    zCalcFormSetCodeSections* AddFormSetCodeSections(zpError& rError, zccFormSet* formSet);
    void DeleteFormSetCodeSections(zpError& rError, zccFormSet* formSet);
    zCalcCSCLists* FindFormSetCodeSections(const zccFormSet* formSet) const;
    zCalcFormSetCodeSections* GetFormSetCodeSections(const zccFormSet* formSet) const;
    zCalcCodeSectionCopyList* FindCopyList(const zccForm* form) const;
    // Brings every form set's copy-list keys (the form addresses code resolves) up to date.
    void UpdateFormAddresses(zpError& rError);

    // --- copy lists a load leaves for later (issue #234: a return loaded only to be read
    // built every list and queued every copy for nothing) ---
    // A loading form whose list would be made now without failing and without queuing anything
    // is noted instead (true), and so is the whole-set enqueue at a load's end of a form set
    // with noted forms. Both are done, in the order they came, before anything looks at a list
    // or at the queue: what is made then is what making it at once would have made.
    bool DeferNewForm(zpError& rError, zCalcFormSetCodeSections* sections, zccForm* form);
    bool DeferEnqueueFormSet(zccFormSet* formSet);
    // Does what waits (an out-of-memory failure goes to rError).
    void SettleDeferred(zpError& rError) const;
    bool HasDeferred() const noexcept { return !mDeferred.empty(); }
    // Off: every list is made at once (to compare the two).
    static void SetLoadsDeferred(bool on) noexcept;
    // At the top of everything that looks: a test, and a call only when something waits.
    void Settle() const
    {
        if (!mDeferred.empty())
            SettleWaiting();
    }
    // The same where an error can be given: a failure of what waited, made where none could
    // be, comes out at the first of these, so no run goes on without the list that failed.
    void Settle(zpError& rError) const
    {
        if (!mDeferred.empty() || mSettleFailure.IsError())
            SettleReporting(rError);
    }
    // The form set goes: what waits for it is dropped when nothing noted after it waits for
    // another form set (the queue is then left as building and removing would leave it), else done.
    void DropDeferred(zccFormSet* formSet);
    // The form set's lists as they stand, nothing done first (for the event handler's new form).
    zCalcFormSetCodeSections* PeekFormSetCodeSections(const zccFormSet* formSet) const;

    // --- enqueuing (none runs code) ---
    void EnqueueCopy(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t outOfOrder, uint8_t forced);
    void Enqueue(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t outOfOrder);
    void EnqueueForm(zpError& rError, zccForm* form);
    void EnqueueFormSet(zpError& rError, zccFormSet* formSet);
    void EnqueueAll(zpError& rError);
    void EnqueueFormReaders(zpError& rError, zccForm* form, zccForm* changed);
    void EnqueueFieldReaders(zpError& rError, zccForm* form, zccForm* changed, uint16_t field);
    void EnqueueFormSetFieldReaders(zpError& rError, zccFormSet* formSet, zccForm* changed, uint16_t field);
    void EnqueueFormSetReaders(zpError& rError, zccFormSet* formSet, zccForm* changed);
    void EnqueueAllReaders(zpError& rError, zccForm* changed);
    void EnqueueAllFieldReaders(zpError& rError, zccForm* changed, uint16_t field);
    void EnqueueFieldComputer(zpError& rError, zccForm* form, uint16_t field);
    // Files copy and every unqueued copy depending on it, so that copy runs first.
    void EnqueueInOrder(zpError& rError, zCalcCodeSectionCopy* copy);
    // Per-copy callback of the entry lists: the ordered enqueue on the current queue (value unused).
    static void ReenqueueCallback(zpError& rError, zCalcCodeSectionCopy* copy, uint32_t value);

    // --- running ---
    // Runs queued copies (one without complete); completed gets the form whose last queued copy was taken.
    void CalculateAll(zpError& rError, zccForm*& completed, uint16_t complete, uint16_t uninterruptible);
    void PrivEntriesExecute(zpError& rError, zccForm*& completed, uint16_t complete, uint16_t uninterruptible);
    void GetNextEntry(zpError& rError, zCalcCodeSectionCopy*& entry, uint16_t& anchorReached);
    void RequeueDeferred(zpError& rError, zCalcCodeSectionCopy* copy);
    // Moves the queued copies of the form the user looks at towards the top, as far as
    // dependencies allow; an interrupt leaves the rest for the next dequeue.
    void ReorderForCurrentForm();

    // --- state ---
    bool IsEmpty() const;
    bool IsFormSetQueued(const zccFormSet* formSet) const;
    bool NeedsResort() const
    {
        Settle();
        return mOutOfOrder > 0 || mRemovals != 0;
    }
    uint32_t GetQueuedCopyCount() const;
    // Form set, form id and section name of the running (and the last run) copy; the name's length.
    uint16_t GetRunningContext(zpString& formSetID, zctFormID& formID, zpString& section) const;
    uint16_t GetLastContext(zpString& formSetID, zctFormID& formID, zpString& section) const;
    zccForm* GetRunningForm() const noexcept { return mRunningForm; }
    zCalcCodeSectionCopyList* GetRunningCopyList() const noexcept { return mRunningList; }
    zCalcCodeSectionCopy* GetRunningEntry() const noexcept { return mRunningEntry; }
    // The copies of the current list (single-list mode) or of a form set's queue, bottom first.
    std::vector<zCalcCodeSectionCopy*> GetQueuedCopies(const zccFormSet* formSet = nullptr) const;
    CalcBridge* GetCalcBridge() const noexcept { return mBridge.get(); }
    // --- the tax-knowledge side: data-relevant field changes and enqueue requests (class-wide lists) ---
    static zpError AddQKNValueChange(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field,
                                     uint16_t row);
    // Makes the first change a request (its path empty when the field maps to no instance) and drops it.
    void ProcessQKNValueChange(zpError& rError, QKNMetaDataChange& request);
    // Keeps a request whose path has dependents; 15 for one without entity or form set.
    void EnqueueExternalRequest(zpError& rError, const QKNMetaDataChange& request);
    // Records the dependents of a metadata path written outside a calculation; 15 without entity or form set.
    zpError EnqueueMetaDataDependents(zpError& rStatus, const std::string& path, zccEntity* entity,
                                      zccFormSet* formSet);
    // Puts the engine queue's enqueue into the field-attributes handler.
    static void InstallMetaDataDependentsEnqueuer();
    void EnqueueMetaDataChange(zpError& rError, const QKNMetaDataChange& change)
    {
        EnqueueExternalRequest(rError, change);
    }
    // Enqueues the dependents of the changes (all of them in a complete run) and of the requests.
    void WorkQknLists(zpError& rError, uint16_t complete);
    void WorkQknListsUnguarded(zpError& rError, uint16_t complete);
    static uint32_t GetQKNValueChangeCount() noexcept;
    static uint32_t GetExternalRequestCount() noexcept;
    static void DropQknLists() noexcept;
    static void DropQknChangesOf(const zccForm* form) noexcept;

    // --- the engine's extra passes ("SECYCLE" rows of "QKNHAVE") ---
    static constexpr uint16_t kMaxAcaCycles = 26;
    static zccFormSet* GetMainFormSet(zccEntity* entity);
    // The name of the entity's main form set (its form-set information with kind bit 0); empty without one.
    static void GetMainFormSetName(zpError& rError, zccEntity* entity, zpString& name);
    static zccForm* FindQKNHAVEForm(zccFormSet* formSet);
    // Whether any form set of the entity holds the form (copy 0).
    static bool HasQKNHAVEForm(zccEntity* entity);
    static zccTable* GetSECYCLETable(zccForm* form);
    static uint16_t GetSECOUNTFieldNumber(zctForm* formTemplate);
    static bool NeedsACACycle(zccEntity* entity);
    void ApplySECYCLE(zpError& rError, zccEntity* entity);
    void IncrementSECOUNT(zpError& rError, zccForm* form, bool notify);
    void ResetAllSECOUNT(zpError& rError);
    uint16_t GetAcaCycleCount() const noexcept { return mAcaCycles; }
    // One pass once nothing is queued: the rows of every entity asking for one; whether a pass started.
    bool StartAcaCycles();
    // Logs the cycle's end, zeroes the count and every "SECOUNT".
    void EndAcaCycles();
    // Which code sections depend on engine metadata, from every form-set template.
    QKNMetaDataDependencies* GetMetaDataDependencies() const noexcept { return mMetaDataDependencies.get(); }
    // The change origin calculated writes carry (the event handler, when there is one).
    zccEventTargetBase* GetChangeOrigin() const noexcept { return mChangeOrigin; }
    void SetChangeOrigin(zccEventTargetBase* origin) noexcept { mChangeOrigin = origin; }

    // --- removal ---
    void RemoveCopy(zpError& rError, zCalcCodeSectionCopy* copy, uint16_t clear, zCalcCodeSectionCopyList* list);
    void RemoveForm(zpError& rError, zccForm* form, zCalcCodeSectionCopyList* list);
    void RemoveFormSet(zpError& rError, zccFormSet* formSet);
    void ClearAll(zpError& rError);

    // --- per-copy operations ---
    static void UnqueueCopy(zpError& rError, zCalcCodeSectionCopy* copy);
    static void ClearCopyTriggers(zpError& rError, zCalcCodeSectionCopy* copy);
    static uint32_t ReleaseTrigger(zCalcCodeSectionCopy* copy, uint16_t reset);
    static void TriggerDependents(zpError& rError, zCalcCodeSectionCopy* copy);

    // --- modes and callbacks ---
    void SetDoneWithFormsetCallback(zCalcQDoneWithFormsetCallback* callback);
    zCalcQDoneWithFormsetCallback* GetDoneWithFormsetCallback() const noexcept { return mDoneCallback; }
    void SetTSJFeatureCallback(UserPoll callback) noexcept { mTSJFeature = callback; }
    UserPoll GetTSJFeatureCallback() const noexcept { return mTSJFeature; }
    // The user-interrupt check of a run: false while uninterruptible or writing; latched once true.
    static bool PollUserInterrupt();
    static void SetInterrupted(uint16_t on) noexcept;
    static void SetNoInterrupt(uint16_t on) noexcept;
    uint16_t IsUninterruptible() const noexcept { return mUninterruptible; }

    // --- for a copy's run ---
    // A number too large for its field, met outside the interpreter's assignment (the external
    // engine's results): reported through the form's copy list, as the assignment reports it.
    zpError RecordAssignOverflow(zccForm* form, uint16_t field, uint16_t index, zccValue* value);

    // The form set's billing clock, made when it has none (null without a form set or memory).
    zCalcBillingClock* GetBillingClock(zccFormSet* formSet);
    // The product's SBIN text the calculation code may ask for.
    void SetSBIN(const char* text) { mSBIN = text ? text : ""; }
    const std::string& GetSBIN() const noexcept { return mSBIN; }

    zccEntityList* GetEntityList() const noexcept { return mEntityList; }
    zCalcErrorList* GetErrorList() const noexcept { return mErrorList; }

    // Each returns the previous form set. In form-set mode the current form set is the one
    // whose copies are worked off.
    zccFormSet* SetCurrentFormSet(zpError& rError, zccFormSet* formSet);
    zccFormSet* GetCurrentFormSet() const noexcept { return mCurrentFormSet; }
    // Tells the callback first (a form set only); its failure keeps the previous one.
    zccFormSet* SetCalculatingFormSet(zpError& rError, zccFormSet* formSet);
    zccFormSet* GetCalculatingFormSet() const noexcept { return mCalculatingFormSet; }
    zccEntity* SetCurrentEntity(zccEntity* entity) noexcept;
    zccEntity* GetCurrentEntity() const noexcept { return mCurrentEntity; }

    // Not owned; returns the previous one.
    zCalcQCalculatingFormSetCallback* SetCalculatingFormSetCallback(zCalcQCalculatingFormSetCallback* callback) noexcept;
    zCalcQCalculatingFormSetCallback* GetCalculatingFormSetCallback() const noexcept { return mCallback; }

    // --- an external calculation engine (none unless a host installs one) ---
    // Not owned; the first engine also makes the handler that collects changes for it.
    void SetExternalCalcEngine(zpError& rError, zExternalCalcEngine* engine);
    zExternalCalcEngine* GetExternalCalcEngine() const noexcept { return mExternalEngine; }
    zExternalCalcEngineCalcEventHandler* GetExternalCalcEventHandler() const noexcept
    {
        return mExternalHandler.get();
    }
    // The engine has announced that it must calculate.
    bool IsExternalCalcPending() const noexcept { return mExternalPending != 0; }
    // The engine must calculate, or copies are queued.
    bool IsCalculationPending() const { return IsExternalCalcPending() || !IsEmpty(); }
    // The next hand-over sends every value again.
    void RestartExternalCalc() noexcept { mExternalStarted = 0; }
    bool IsExternalCycling() const noexcept { return mExternalCycling != 0; }
    uint16_t GetExternalCycleCount() const noexcept { return mExternalCycles; }

    // Position 0 is recorded first; position 1 is the fallback.
    const zCalcPosition& GetCalcPosition(uint16_t which) const noexcept { return mPositions[which != 0 ? 1 : 0]; }
    void SetCalcPosition(uint16_t which, const zCalcPosition& position) { mPositions[which != 0 ? 1 : 0] = position; }

    // Queues the form's copies (nothing for a form set without code sections).
    void Enqueue(zccFormSet* formSet, zccForm* form);
    void EnqueueCurrentFormSet(zpError& rError);
    // Runs everything queued; result gives back the number of copies run.
    void CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result);
    // Queues and runs every copy of the form set.
    void CalculateFormSet(zpError& rError, zccFormSet* formSet);
    // Asked by the run's user-interrupt poll; true stops the run with the rest still queued.
    using InterruptCheck = bool (*)();
    // Work still to do: queued copies, recorded field changes and external enqueue requests, of
    // one form set or (null) of all.
    uint32_t GetQueuedCount(const zccFormSet* formSet = nullptr) const;
    bool HasPendingCalcs(const zccFormSet* formSet) const;
    void QueuePendingEntries(zpError& rError);
    // Entries an external engine has announced but not handed over yet.
    void SetPendingExternalCount(uint32_t count) noexcept { mPendingExternal = count; }

    // Not owned; each returns the previous one.
    InterruptCheck SetInterruptCheck(InterruptCheck check) noexcept;
    InterruptCheck GetInterruptCheck() const noexcept { return mInterruptCheck; }
    InterruptCheck SetInterruptPoll(InterruptCheck check) noexcept { return SetInterruptCheck(check); }
    InterruptCheck GetInterruptPoll() const noexcept { return mInterruptCheck; }
    // Told of each resident form set before its external values are enqueued; not owned.
    void SetResidentFormSetCallback(zCalcQCalculatingFormSetCallback* callback) noexcept { mResidentCallback = callback; }
    zCalcQCalculatingFormSetCallback* GetResidentFormSetCallback() const noexcept { return mResidentCallback; }
    // Form-set mode with nothing queued: the code reading the external values of every form set
    // of status 3 is enqueued (atEnd picks the log text of the run's end).
    void EnqueueResidentExternalValues(bool atEnd);
    // Form-set mode, and the current form set's status is neither 1 nor 3.
    bool ResidentsMayBeDue() const;

    // --- pending field changes (class-wide: one calculation runs at a time) ---
    // Records that a field changed; the first recording marks the form set calculation-pending.
    static zpError AddPendingFieldChange(zpError& rError, zccFormSet* formSet, zccForm* form, uint16_t field);
    // Works the first change: queues every copy of the form set that reads the field. Resumable:
    // an interrupt keeps the change and the place reached. Form sets with copies that do not read
    // the field go into done.
    void ProcessPendingFieldChange(zpError& rError, uint16_t noInterrupt, std::set<zccFormSet*>& done);
    // Works every change (stops at an interrupt, with the rest kept).
    void ProcessPendingFieldChanges(zpError& rError, uint16_t noInterrupt);
    // Enqueues the copy when it reads the field, else sets notRead.
    void EnqueueIfReadsField(zpError& rError, zCalcCodeSectionCopy* copy, zccForm* changed, uint16_t field,
                             bool& notRead);
    // Every change of the form set in one walk (no interruption).
    void ProcessFormSetChanges(zpError& rError, zccFormSet* formSet);
    static void ResetPendingResume() noexcept;
    static uint32_t GetPendingFieldChangeCount() noexcept;
    static bool HasPendingFieldChanges(const zccFormSet* formSet) noexcept;
    static uint32_t PendingFieldChangeCount(const zccFormSet* formSet) noexcept;
    // Forgets every recorded change, clearing calculation pending from its form set.
    static void ClearPendingFieldChanges();
    // Forgets the changes of a form (or, for a null form, of the whole form set).
    static void DropPendingFieldChanges(const zccFormSet* formSet, const zccForm* form);
    // Forgets the changes of every form set of an entity, or of an entity list.
    static void DropPendingFieldChangesOfEntity(const zccEntity* entity);
    static void DropPendingFieldChangesOfList(const zccEntityList* entityList);
    static void GetPendingResume(uint32_t& form, uint32_t& copy) noexcept;

    // --- form-set priorities ---
    void RegisterFormSetPriority(zccFormSet* formSet);
    void RemoveFormSetFromPriority(int16_t status, zccFormSet* formSet);
    void RemoveFormSetFromPriorities(zccFormSet* formSet);
    void PrunePriorityMap(int16_t status);
    void PruneResidentPriorities();
    std::string DumpPriorityMap() const;
    const std::map<int16_t, std::set<zccFormSet*>>& GetPriorityMap() const noexcept { return mPriorities; }
    // Queues the copies of the form set that read values of other form sets changed since they
    // read them (by its form-set dependencies, which are built instead when it has none).
    void EnqueueExternalValueCSCs(zpError& rError, zccFormSet* formSet);
    // Queues the copies of the current form set that read values of the form set going.
    void EnqueueDependentsOfFormSet(zpError& rError, zccFormSet* formSet);
    // Makes the form set's form-set dependencies and builds them from its template (3 without memory).
    static void BuildFormSetDependencies(zpError& rError, zccFormSet* formSet);
    // In form-set mode the form set is worked off after every other one with copies queued
    // (null: none); it is forgotten when it goes.
    void SetCalcPriorityLast(zccFormSet* formSet) noexcept { mPriorityLast = formSet; }
    zccFormSet* GetCalcPriorityLast() const noexcept { return mPriorityLast; }

    // --- dumps ---
    void Dump(std::ostream& stream) const;
    static void DumpEntryList(const std::vector<zCalcCodeSectionCopy*>& list, std::ostream& stream);

    zCalcEventHandler* GetEventHandler() const noexcept { return mEventHandler.get(); }
    zCalcEventHandler* GetCalcEventHandler() const noexcept { return mEventHandler.get(); }

    // Runs the current queue with the complete flag (nothing without one): what every road
    // that needs final values (printing, FormML, storing) does first.
    static void CalculateForFinalValues(zpError& rError);

private:
    zccEntityList* mEntityList;
    zCalcErrorList* mErrorList;
    zccFormSet* mCurrentFormSet = nullptr;
    zccFormSet* mCalculatingFormSet = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    zCalcQCalculatingFormSetCallback* mCallback = nullptr;
    zExternalCalcEngine* mExternalEngine = nullptr;
    std::unique_ptr<zExternalCalcEngineCalcEventHandler> mExternalHandler;
    uint8_t mExternalPending = 0;
    uint8_t mExternalCycling = 0;
    uint8_t mExternalStarted = 0;
    uint16_t mExternalCycles = 0;
    // After a run: the engine gets the changes and its results are stored (nothing without one).
    void HandOverToExternalEngine();
    zCalcPosition mPositions[2];
    uint32_t mPendingExternal = 0;
    uint32_t mCopiesRun = 0;
    InterruptCheck mInterruptCheck = nullptr;
    zCalcQCalculatingFormSetCallback* mResidentCallback = nullptr;

public:
    // What a resort of a stack leaves where it is (issue #234): the bottom `sorted` entries, each
    // of which the resort would file again by itself and in its place, because no copy is among
    // them twice and every copy it depends on (its dependents, other than itself) is below it.
    // The resort then files only the entries above again, with the same walk; the kept entries
    // lose their place when an entry at or below them is taken, removed, moved or inserted, when
    // a copy queued again above them is taken off, and when one gains a dependent not below it.
    struct KeptOrder {
        uint32_t sorted = 0;
        std::unordered_map<const zCalcCodeSectionCopy*, uint32_t> at;
        // The form sets of the kept entries and how many each: a resort marks them pending again.
        std::vector<std::pair<zccFormSet*, uint32_t>> formSets;
        // Forgets the entries from `from` on (call before the list changes there).
        void KeepBelow(const std::vector<zCalcCodeSectionCopy*>& list, size_t from);
        // Keeps every entry above the kept ones for which the rule above holds, from the bottom up.
        void Extend(const std::vector<zCalcCodeSectionCopy*>& list);
        void Clear() noexcept
        {
            sorted = 0;
            at.clear();
            formSets.clear();
        }
    };
    // A copy gained a dependent: every queue forgets the kept entries it no longer holds.
    static void DependentAdded(const zCalcCodeSectionCopy* copy, const zCalcCodeSectionCopy* dependent);
    // The kept order of the current list (single-list mode) or of a form set's queue, for tests.
    const KeptOrder* GetKeptOrder(const zccFormSet* formSet = nullptr) const;

private:
    // A form set's own stack in form-set mode.
    struct FormSetQueue {
        std::vector<zCalcCodeSectionCopy*> entries;
        uint32_t outOfOrder = 0;
        uint32_t removals = 0;
        KeptOrder kept;
    };
    struct Context {
        zpString formSet;
        zctFormID form;
        zpString section;
    };
    std::vector<zCalcCodeSectionCopy*>& ListOf(zccFormSet* formSet, uint32_t*& outOfOrder, uint32_t*& removals,
                                               KeptOrder** kept = nullptr);
    // The resort: every entry unqueued, then each filed again in order with the ordered enqueue;
    // the kept entries are what that gives already, so only those above them are walked.
    void Resort(zpError& rError, std::vector<zCalcCodeSectionCopy*>& list, KeptOrder& kept);
    void ForgetDependentAdded(const zCalcCodeSectionCopy* copy, const zCalcCodeSectionCopy* dependent);
    void ClearPendingUnlessQueued(zccFormSet* formSet);
    // True once visit is true for a queued copy.
    template <class Visit>
    bool AnyQueuedCopy(const Visit& visit) const;
    void SetContext(Context& context, zCalcCodeSectionCopy* copy);
    zCalcCodeSectionCopyList* ListOfCopy(const zCalcCodeSectionCopy* copy) const;
    // Form-set mode, the current form set worked off: the next by the priority buckets.
    void ChooseNextFormSet(zpError& rError);
    // The first form set in map order whose queue has copies (null: none).
    zccFormSet* FirstFormSetWithEntries() const;
    // Tells the done-with-form-set callback of each form set of the run's done set.
    void ReportDoneFormSets(zpError& rError);

    std::unique_ptr<CalcBridge> mBridge;
    std::unique_ptr<QKNMetaDataDependencies> mMetaDataDependencies;
    uint16_t mAcaCycles = 0;
    std::vector<std::unique_ptr<zCalcFormSetCodeSections>> mCodeSections;
    // One list: a resort files its entries again in place (the kept ones stay).
    std::vector<zCalcCodeSectionCopy*> mEntryList;
    std::vector<zCalcCodeSectionCopy*>* mCurrentList = &mEntryList;
    KeptOrder mKept;
    std::map<zccFormSet*, FormSetQueue> mFormSetQueues;
    uint32_t mOutOfOrder = 0;
    uint32_t mRemovals = 0;
    uint16_t mReorderPending = 0;
    uint16_t mUninterruptible = 0;
    UserPoll mTSJFeature = nullptr;
    zCalcQDoneWithFormsetCallback* mDoneCallback = nullptr;
    zccFormSet* mRunningFormSet = nullptr;
    zccForm* mRunningForm = nullptr;
    zCalcCodeSectionCopyList* mRunningList = nullptr;
    zCalcCodeSectionCopy* mRunningEntry = nullptr;
    uint16_t mRunningSection = 0;
    // Form sets the run's field changes found done, to be reported (form-set mode).
    std::set<zccFormSet*> mDoneFormSets;
    uint16_t mChangedInFormSet = 0;
    zccEventTargetBase* mChangeOrigin = nullptr;
    std::string mSBIN;
    Context mRunningContext;
    Context mLastContext;
    std::map<int16_t, std::set<zccFormSet*>> mPriorities;
    zccFormSet* mPriorityLast = nullptr;
    std::unique_ptr<zCalcEventHandler> mEventHandler;
    // What waits, in the order it came: a form's list (form set and form), or the form set's
    // whole-set enqueue (form null), with the copies it will make or queue.
    struct Deferred {
        zccFormSet* formSet = nullptr;
        zccForm* form = nullptr;
        uint32_t copies = 0;
    };
    mutable std::vector<Deferred> mDeferred;
    mutable bool mSettling = false;
    void SettleWaiting() const;
    void SettleReporting(zpError& rError) const;
    mutable zpError mSettleFailure{0};
    // The copies the form set's whole-set enqueue would queue now.
    uint32_t CopiesToEnqueue(zccFormSet* formSet) const;
};
