// The converter auto-run and the override-off handler the form engine holds.
//
// zcvMOFSOptimizations is the calculation queue's done-with-form-set callback
// and a receiver of every event of the entity list: when the queue has
// finished a form set, the update converters that read it run into their
// target form sets; a new form set and an override turned off run the form
// set's own update converter once, at the queue's next opportunity. Runs a
// conversion's own calculations cause only queue up while it is busy and run
// in order. Form sets whose template carries 0x10000 are converted only after
// a change to a field one of the held maps reads. zcvOverrideOffEventHandler
// marks the data-version record of a form set whose override was turned off,
// so that its next update run is not skipped. zcvConversionOption is the
// conversions' process-wide skip-unchanged switch.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Src/High/CC/CoreCopy/ccEvent.h"
#include "Src/High/SS/ConvCalc/cvConvList.h"
#include "Src/High/SS/FormCalc/fcCalcQ.h"
#include "Src/Low/AT/ConvCalc/cvAtFSMp.h"
#include "Src/Low/P/Primary/pError.h"

class zccEntityList;
class zccFormSet;

class zcvMOFSOptimizations : public zCalcQDoneWithFormsetCallback, public zccEventTargetBase {
public:
    static constexpr uint32_t kChangeGated = 0x10000;
    static constexpr uint32_t kHoldsMaps = 0x20000;

    zcvMOFSOptimizations() = default;
    ~zcvMOFSOptimizations() override;
    zcvMOFSOptimizations(const zcvMOFSOptimizations&) = delete;
    zcvMOFSOptimizations& operator=(const zcvMOFSOptimizations&) = delete;

    // Returns the previous setting; switching needs a queue to take effect.
    uint16_t SetEnabled(uint16_t on) noexcept;
    uint16_t IsEnabled() const noexcept { return mEnabled; }
    // Leaves the previous queue and, when enabled, becomes the new one's callback (null for none); not owned.
    void SetCalcQueue(zCalcQueue* queue) noexcept;
    zCalcQueue* GetCalcQueue() const noexcept { return mQueue; }

    // 6 without a queue or form set; the converters that read the form set run into their targets.
    zpError DoneWithFormSet(zccFormSet* formSet) override;
    // The noted create run, when there is one.
    zpError FlushPending() override { return RunPending(); }
    zpError RunPending();
    zpError HandleEvent(zccEvent& event) override;

    // One converter from source into the source entity's form set of its target template.
    void RunConverter(zpError& rError, const zcvClientConvInfo& converter, zccFormSet* source);

    bool IsBusy() const { return mBusy != 0; }
    size_t GetPendingCount() const { return mPending.size(); }
    bool IsCreatePending() const { return mCreatePending != 0; }
    bool IsOverridePending() const { return mOverridePending != 0; }
    size_t GetHeldMapCount() const { return mMaps.size(); }
    bool HasRelevantChange() const { return mRelevantChange != 0; }

private:
    struct HeldMaps {
        std::string templateID;
        std::unique_ptr<zcvAttFormSetMaps> maps;
    };
    void Install();
    void Register();
    void Unregister();
    void ReleaseMaps();
    void Forget(zccFormSetBase* formSet);
    void HoldMaps(zccFormSet* formSet);
    void NoteCreateRun(zccFormSet* formSet);
    void NoteOverrideRun(zccFormSet* formSet);
    void DetectChange(zccEvent& event);
    zpError RunPendingSets(zccFormSet* formSet);

    std::vector<HeldMaps> mMaps;
    uint8_t mRelevantChange = 0;
    uint8_t mRegistered = 0;
    zccFormSetBase* mLastChanged = nullptr;
    zccEntityList* mEntityList = nullptr;
    uint16_t mEnabled = 0;
    zCalcQueue* mQueue = nullptr;
    uint8_t mBusy = 0;
    std::deque<zccFormSet*> mPending;
    uint8_t mCreatePending = 0;
    zccFormSet* mCreateSource = nullptr;
    zccFormSet* mCreateTarget = nullptr;
    zcvClientConvInfo mCreateConverter;
    uint8_t mOverridePending = 0;
    zccFormSet* mOverrideSource = nullptr;
    zccFormSet* mOverrideTarget = nullptr;
    zcvClientConvInfo mOverrideConverter;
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
