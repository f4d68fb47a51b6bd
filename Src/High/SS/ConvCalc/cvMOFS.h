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
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/P/Primary/pError.h"

// Over a queue it is the queue's done-with-form-set callback, so the queue works per form set.
class zcvMOFSOptimizations : public zCalcQDoneWithFormsetCallback {
public:
    zcvMOFSOptimizations() = default;
    ~zcvMOFSOptimizations() override;
    zcvMOFSOptimizations(const zcvMOFSOptimizations&) = delete;
    zcvMOFSOptimizations& operator=(const zcvMOFSOptimizations&) = delete;

    // Returns the previous setting.
    uint16_t SetEnabled(uint16_t on) noexcept;
    uint16_t IsEnabled() const noexcept { return mEnabled; }
    // Leaves the previous queue and installs itself on the new one (null for none); not owned.
    void SetCalcQueue(zCalcQueue* queue) noexcept;
    zCalcQueue* GetCalcQueue() const noexcept { return mQueue; }
    // 6 without a queue; the carry-forward work itself comes with the conversions.
    zpError DoneWithFormSet(zccFormSet* formSet) override;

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
