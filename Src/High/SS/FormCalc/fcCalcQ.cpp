#include "Src/High/SS/FormCalc/fcCalcQ.h"

zCalcQCalculatingFormSetCallback::~zCalcQCalculatingFormSetCallback() = default;

zCalcQueue::zCalcQueue(zpError& rError, zccEntityList* entityList, zCalcErrorList* errorList)
    : mEntityList(entityList), mErrorList(errorList)
{
    (void)rError;
}

zCalcQueue::~zCalcQueue() = default;

zccFormSet* zCalcQueue::SetCurrentFormSet(zpError& rError, zccFormSet* formSet)
{
    zccFormSet* previous = mCurrentFormSet;
    if (rError.IsOK())
        mCurrentFormSet = formSet;
    return previous;
}

zccFormSet* zCalcQueue::SetCalculatingFormSet(zpError& rError, zccFormSet* formSet)
{
    zccFormSet* previous = mCalculatingFormSet;
    if (rError.IsError())
        return previous;
    if (formSet != nullptr && mCallback != nullptr) {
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

void zCalcQueue::SetExternalCalcEngine(zpError& rError, uint32_t engine)
{
    if (rError.IsOK())
        mExternalEngine = engine;
}

void zCalcQueue::EnqueueCurrentFormSet(zpError& rError)
{
    (void)rError;
}

void zCalcQueue::CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result)
{
    (void)flags;
    (void)options;
    if (rError.IsOK())
        result = 0;
}

bool zCalcQueue::HasPendingCalcs(const zccFormSet* formSet) const noexcept
{
    (void)formSet;
    return false;
}

void zCalcQueue::QueuePendingEntries(zpError& rError)
{
    (void)rError;
}
