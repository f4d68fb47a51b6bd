// zCalcBillingClock: the stopwatch of the time spent on a return, kept with its form set.
//
// Whole seconds; the clock reads a monotonic source (replaceable, so that
// tests can drive it), never the wall clock, so a changed system time can not
// bill hours nobody worked. A loaded clock is stopped.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccPersis.h"

class zccFormSet;

class zCalcBillingClock : public zccPersistentBase {
public:
    static constexpr uint16_t kClassID = 1503;
    using Source = uint32_t (*)();

    // Attached to formSet (unattached without one).
    zCalcBillingClock(zpError& rError, zccFormSetBase* formSet);
    zCalcBillingClock() noexcept = default;
    ~zCalcBillingClock() override;

    uint16_t GetClassID() const override { return kClassID; }
    const zccPersistentClassRecord* GetClassRecord() const override;
    zpError Store(zosStream& out) override;
    zpError Load(zosStream& in, uint16_t& keep) override;

    uint32_t GetElapsedSeconds();
    void GetElapsed(uint16_t& hours, uint16_t& minutes);
    static uint32_t ToSeconds(uint16_t hours, uint16_t minutes);
    static void Split(uint32_t seconds, uint16_t& hours, uint16_t& minutes);
    void Start();
    void Stop();
    void Reset();
    void Set(uint16_t hours, uint16_t minutes);
    void SetSeconds(uint32_t seconds);
    bool IsRunning() const noexcept { return mRunning != 0; }
    // Writes 1 into the form set's billing-clock field.
    void MarkUsed(zpError& rError);

    // The seconds source (null: the monotonic clock); returns the previous one.
    static Source SetSource(Source source);
    // The clock of the form set, made when it has none (null only without memory).
    static zCalcBillingClock* FindOrCreate(zpError& rError, zccFormSet* formSet);
    // The registry's constructors.
    static zccPersistentBase* MakeEmpty();
    static zccPersistentBase* MakeAtFormSet(zpError& rError, zccFormSetBase* formSet);

private:
    void BringUpToDate();

    uint16_t mRunning = 0;
    uint32_t mStarted = 0;
    uint32_t mElapsed = 0;
};
