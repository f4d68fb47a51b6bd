// Test support: the process's step budget for compiled template code while a test runs.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Src/Low/P/Primary/pStepBdg.h"

namespace fvtest {

// The budget a run has when nothing is set: the environment's, else the default.
inline uint64_t UnsetStepBudget()
{
    const uint64_t environment = zpParseStepBudget(std::getenv(kpStepBudgetVariable));
    return environment ? environment : kpDefaultStepBudget;
}

// Sets the budget; the one before (the default) again when it goes.
class StepBudgetScope {
public:
    explicit StepBudgetScope(uint64_t steps) { zpSetStepBudget(steps); }
    ~StepBudgetScope() { zpSetStepBudget(0); }
    StepBudgetScope(const StepBudgetScope&) = delete;
    StepBudgetScope& operator=(const StepBudgetScope&) = delete;
};

}  // namespace fvtest
