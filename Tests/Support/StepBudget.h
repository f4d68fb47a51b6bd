// Test support: the process's step budget for compiled template code while a test runs.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pStepBdg.h"

namespace fvtest {

// Sets the budget; the one before (the default) again when it goes.
class StepBudgetScope {
public:
    explicit StepBudgetScope(uint64_t steps) { zpSetStepBudget(steps); }
    ~StepBudgetScope() { zpSetStepBudget(0); }
    StepBudgetScope(const StepBudgetScope&) = delete;
    StepBudgetScope& operator=(const StepBudgetScope&) = delete;
};

}  // namespace fvtest
