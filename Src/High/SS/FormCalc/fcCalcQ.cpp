#include "Src/High/SS/FormCalc/fcCalcQ.h"

#include "Src/High/CC/CoreCopy/ccFSet.h"
#include "Src/High/CC/CoreCopy/ccForm1.h"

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

void zCalcQueue::Enqueue(zccFormSet* formSet, zccForm* form)
{
    mEntries.push_back(Entry{formSet, form});
}

void zCalcQueue::EnqueueCurrentFormSet(zpError& rError)
{
    (void)rError;
}

void zCalcQueue::CalculateAll(zpError& rError, uint16_t flags, uint16_t options, uint32_t& result)
{
    (void)flags;
    if (rError.IsError())
        return;
    const uint32_t before = static_cast<uint32_t>(mEntries.size());
    zccForm* form = nullptr;
    CalculateAll(rError, form, options, 0);
    const uint32_t after = static_cast<uint32_t>(mEntries.size());
    result = before > after ? before - after : 0;
}

void zCalcQueue::CalculateAll(zpError& rError, zccForm*& form, uint16_t options, uint32_t maximum)
{
    (void)options;
    form = nullptr;
    if (rError.IsError())
        return;
    uint32_t run = 0;
    while (!mEntries.empty() && (maximum == 0 || run < maximum)) {
        // The user may stop a long run, never the first entry of it.
        if (run != 0 && mInterruptCheck != nullptr && mInterruptCheck())
            break;
        const Entry entry = mEntries.front();
        mEntries.pop_front();
        ++run;
        if (mCalculator)
            mCalculator(rError, entry);
        form = entry.form;
        if (rError.IsError())
            break;
    }
}

void zCalcQueue::CalculateFormSet(zpError& rError, zccFormSet* formSet)
{
    if (rError.IsError() || formSet == nullptr)
        return;
    for (uint16_t i = 0; i < formSet->GetFormCount(); ++i)
        Enqueue(formSet, static_cast<zccForm*>(formSet->GetFormAt(i)));
    zccForm* last = nullptr;
    CalculateAll(rError, last, 0, 0);
}

uint32_t zCalcQueue::GetQueuedCount(const zccFormSet* formSet) const noexcept
{
    if (formSet == nullptr)
        return static_cast<uint32_t>(mEntries.size()) + mPendingExternal;
    uint32_t count = 0;
    for (const Entry& entry : mEntries)
        count += entry.formSet == formSet;
    return count;
}

bool zCalcQueue::HasPendingCalcs(const zccFormSet* formSet) const noexcept
{
    return GetQueuedCount(formSet) != 0;
}

void zCalcQueue::QueuePendingEntries(zpError& rError)
{
    (void)rError;
}

zCalcQueue::Calculator zCalcQueue::SetCalculator(Calculator calculator)
{
    Calculator previous = std::move(mCalculator);
    mCalculator = std::move(calculator);
    return previous;
}

zCalcQueue::InterruptCheck zCalcQueue::SetInterruptCheck(InterruptCheck check) noexcept
{
    InterruptCheck previous = mInterruptCheck;
    mInterruptCheck = check;
    return previous;
}
