// zCalcQueue: the queue of form sets waiting to be calculated, as the form engine drives it.
//
// The engine creates one queue over its entity list and error list and tells
// it which form set is current. Until the calculation code exists nothing is
// ever queued: the queue keeps its settings and its current and calculating
// form sets, tells the calculating-form-set callback, and every run succeeds
// with nothing to do.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"
#include "Src/Low/P/Primary/pError.h"
#include "Src/Low/P/Primary/pString.h"

class zccEntity;
class zccEntityList;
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

    void EnqueueCurrentFormSet(zpError& rError);
    // Runs everything queued; result gives back the count run.
    void CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result);
    uint32_t GetQueuedCount() const noexcept { return 0; }
    bool HasPendingCalcs(const zccFormSet* formSet) const noexcept;
    void QueuePendingEntries(zpError& rError);

private:
    zccEntityList* mEntityList;
    zCalcErrorList* mErrorList;
    zccFormSet* mCurrentFormSet = nullptr;
    zccFormSet* mCalculatingFormSet = nullptr;
    zccEntity* mCurrentEntity = nullptr;
    zCalcQCalculatingFormSetCallback* mCallback = nullptr;
    uint32_t mExternalEngine = 0;
    zCalcPosition mPositions[2];
};
