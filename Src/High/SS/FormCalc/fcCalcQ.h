// zCalcQueue: the queue of form sets waiting to be calculated, as the form engine drives it.
//
// The engine creates one queue over its entity list and error list and tells
// it which form set is current. The queue keeps its entries (a form set and
// the form to calculate) in order; a run takes entries off the front, asks
// the interrupt check between entries, and hands each to the calculator,
// which the calculation code installs (and tests script). Without a
// calculator an entry is simply taken off.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
class zccForm;
class zccFormSet;
class zCalcErrorList;

// Told about each form set just before the queue calculates it.
class zCalcQCalculatingFormSetCallback : public zpBase {
public:
    ~zCalcQCalculatingFormSetCallback() override;
    virtual zpError CalculatingFormSet(zccFormSet* formSet) = 0;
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
    // Neither list is owned.
    zCalcQueue(zpError& rError, zccEntityList* entityList, zCalcErrorList* errorList);
    ~zCalcQueue() override;
    zCalcQueue(const zCalcQueue&) = delete;
    zCalcQueue& operator=(const zCalcQueue&) = delete;

    zccEntityList* GetEntityList() const noexcept { return mEntityList; }
    zCalcErrorList* GetErrorList() const noexcept { return mErrorList; }

    // Each returns the previous form set.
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

    void SetExternalCalcEngine(zpError& rError, uint32_t engine);
    uint32_t GetExternalCalcEngine() const noexcept { return mExternalEngine; }

    // Position 0 is recorded first; position 1 is the fallback.
    const zCalcPosition& GetCalcPosition(uint16_t which) const noexcept { return mPositions[which != 0 ? 1 : 0]; }
    void SetCalcPosition(uint16_t which, const zCalcPosition& position) { mPositions[which != 0 ? 1 : 0] = position; }

    // One queued calculation.
    struct Entry {
        zccFormSet* formSet = nullptr;
        zccForm* form = nullptr;
    };
    // Calculates one entry; may queue further entries. Its error ends the run.
    using Calculator = std::function<void(zpError& rError, const Entry& entry)>;
    // Asked between entries; true stops the run with the rest still queued.
    using InterruptCheck = bool (*)();

    void Enqueue(zccFormSet* formSet, zccForm* form);
    void EnqueueCurrentFormSet(zpError& rError);
    // Runs everything queued; result gives back the count run.
    void CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result);
    // Runs at most maximum entries (0: all) and gives back the form of the
    // last one run (null when none ran).
    void CalculateAll(zpError& rError, zccForm*& form, uint16_t options, uint32_t maximum);
    // Queues and runs an entry for every form of the form set.
    void CalculateFormSet(zpError& rError, zccFormSet* formSet);
    // Entries of one form set, or of all plus the pending external ones for null.
    uint32_t GetQueuedCount(const zccFormSet* formSet = nullptr) const noexcept;
    bool HasPendingCalcs(const zccFormSet* formSet) const noexcept;
    void QueuePendingEntries(zpError& rError);
    // Entries an external engine has announced but not handed over yet.
    void SetPendingExternalCount(uint32_t count) noexcept { mPendingExternal = count; }
    void ClearQueue() noexcept { mEntries.clear(); }

    // Not owned; each returns the previous one.
    Calculator SetCalculator(Calculator calculator);
    InterruptCheck SetInterruptCheck(InterruptCheck check) noexcept;
    InterruptCheck GetInterruptCheck() const noexcept { return mInterruptCheck; }
    InterruptCheck SetInterruptPoll(InterruptCheck check) noexcept { return SetInterruptCheck(check); }

private:
    zccEntityList* mEntityList;
    zCalcErrorList* mErrorList;
    zccFormSet* mCurrentFormSet = nullptr;
    zccFormSet* mCalculatingFormSet = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    zCalcQCalculatingFormSetCallback* mCallback = nullptr;
    uint32_t mExternalEngine = 0;
    zCalcPosition mPositions[2];
    std::deque<Entry> mEntries;
    uint32_t mPendingExternal = 0;
    Calculator mCalculator;
    InterruptCheck mInterruptCheck = nullptr;
};
