// zinExpnEvaluator: the expression evaluator of interview scripts, bound to an
// item manager's form set and to the frame of the running routine.
#pragma once

#include <cstdint>

#include "Src/High/SS/PsudCalc/pcExpnEv.h"

class zinInterviewItemManager;

class zinExpnEvaluator : public zpcExpnEvaluator {
public:
    static constexpr uint16_t kClassID = 1432;

    zinExpnEvaluator() = default;
    uint16_t GetClassID() const { return kClassID; }

    // The manager's form set and the frame (either may be null).
    void Bind(zinInterviewItemManager* manager, zpcActivationFrame* frame);
    zinInterviewItemManager* GetManager() const noexcept { return mManager; }
    uint32_t GetContextValue() const noexcept { return mContextValue; }

private:
    zinInterviewItemManager* mManager = nullptr;
    uint32_t mContextValue = 0;
};
