// The step budget of compiled template code: how many steps one run may take.
//
// Calculation, pseudo-calc, e-file, conversion, diagnostics and interview code
// all come from templates, and a template can jump to itself. Every
// interpreter of such code counts the opcodes (or statements) of a run,
// procedures and nested runs included, and ends the run with
// kpErrStepBudget once the budget is spent; the error names the form set and
// section, never a value. The default lies far above what real forms use: the
// sample form set's largest run, an employer's e-file, takes 200 to 400 steps
// a W-2 (under 8 million for 20,000 W-2s, some 26 million for the 65,535 a
// form set holds), and no other run of the sample forms or the tests comes
// near 100,000. A self-jump spends the default in about 30 seconds of p-code
// and two minutes of script. It can be changed for the process: the engine
// option "CodeStepBudget", or the environment's FV_CODE_STEP_BUDGET, read at
// the first run. A setting that is no budget (not a whole number of steps, 0,
// or past the counter's range) is refused with kpErrStepBudgetSetting naming
// it, never taken for the default: the option where it is set, the
// environment's by every run while no budget is set otherwise. An empty one is
// no setting.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pError.h"

// A run of compiled template code used up its step budget.
inline constexpr Error_t_t kpErrStepBudget = 1118;
inline constexpr uint64_t kpDefaultStepBudget = 2'000'000'000;
inline constexpr char kpStepBudgetVariable[] = "FV_CODE_STEP_BUDGET";
inline constexpr char kpStepBudgetText[] = "the code ran past its step budget";
// A setting of the step budget is no budget.
inline constexpr Error_t_t kpErrStepBudgetSetting = 1121;

// The budget every run starts with: the one set, else the environment's, else the default.
uint64_t zpGetStepBudget();
// The budget for the process from now on; 0 goes back to the environment's or the default.
// Answers the one set before (0: none).
uint64_t zpSetStepBudget(uint64_t steps);
// A budget's text ("CodeStepBudget=..." or the environment), 0 for one that is not a positive
// whole number.
uint64_t zpParseStepBudget(const char* text);
// The budget of a setting's text, the setting named in the error: 0 steps and no error for an
// empty text (no setting); kpErrStepBudgetSetting for a text that is no budget. The text is
// not repeated in the error.
zpError zpReadStepBudget(const char* setting, const char* text, uint64_t& steps);
// kpErrStepBudgetSetting when no budget is set and the environment's setting is no budget:
// every run of template code ends with it before its first step.
zpError zpCheckStepBudgetSetting();
