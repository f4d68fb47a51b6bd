// The carry-forward pieces of conversion calc that the form engine holds.
//
// zcvMOFSOptimizations speeds carrying values forward across form sets once
// it is switched on over a calculation queue; zcvOverrideOffEventHandler hears
// a value's override being taken off (event 25); zcvConversionOption is a
// process-wide switch of the conversions. The conversion code comes with its
// subsystem: until then these keep their settings and do nothing else.
#pragma once

#include <cstdint>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/Low/P/Primary/pError.h"

class zCalcQueue;

class zcvMOFSOptimizations {
public:
    zcvMOFSOptimizations() = default;
    ~zcvMOFSOptimizations();
    zcvMOFSOptimizations(const zcvMOFSOptimizations&) = delete;
    zcvMOFSOptimizations& operator=(const zcvMOFSOptimizations&) = delete;

    // Returns the previous setting.
    uint16_t SetEnabled(uint16_t on) noexcept;
    uint16_t IsEnabled() const noexcept { return mEnabled; }
    // Leaves the previous queue (null for none); the queue is not owned.
    void SetCalcQueue(zCalcQueue* queue) noexcept { mQueue = queue; }
    zCalcQueue* GetCalcQueue() const noexcept { return mQueue; }

private:
    uint16_t mEnabled = 0;
    zCalcQueue* mQueue = nullptr;
};

class zcvOverrideOffEventHandler : public zccEventTargetBase {
public:
    zcvOverrideOffEventHandler() = default;
    virtual ~zcvOverrideOffEventHandler();
    zpError HandleEvent(zccEvent& event) override;
};

class zcvConversionOption {
public:
    zcvConversionOption() = delete;
    // Returns the previous value.
    static uint16_t Set(uint16_t on) noexcept;
    static uint16_t Get() noexcept;
};
