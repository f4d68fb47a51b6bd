// The process-wide step budget of compiled template code.
#include "Src/Low/P/Primary/pStepBdg.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Src/Low/P/Primary/pErrMake.h"

namespace {

// A run's step budget is settled from three places in turn: the value set for the process, the
// environment's, then the default. Zero stands for "none" throughout, which lets the parser use it
// for refused text. The environment is parsed once and kept together with its error, so a refusal
// is seen only through zpCheckStepBudgetSetting; zpGetStepBudget alone would go on to the default.
const char kThisFile[] = "Src/Low/P/Primary/pStepBdg";

// Relaxed order is enough, because no other data is published through this value.
std::atomic<uint64_t> gSet{0};

struct EnvironmentSetting {
    uint64_t steps = 0;
    zpError error{0};
};

// Read once, at the first run.
const EnvironmentSetting& FromEnvironment()
{
    static const EnvironmentSetting setting = [] {
        EnvironmentSetting read;
        read.error = zpReadStepBudget(kpStepBudgetVariable, std::getenv(kpStepBudgetVariable), read.steps);
        return read;
    }();
    return setting;
}

bool IsBlank(const char* text)
{
    for (; *text != 0; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n')
            return false;
    return true;
}

}  // namespace

zpError zpReadStepBudget(const char* setting, const char* text, uint64_t& steps)
{
    steps = 0;
    if (!text || IsBlank(text))
        return zpError(0);
    steps = zpParseStepBudget(text);
    if (steps != 0)
        return zpError(0);
    const std::string message = std::string("the step budget ") + (setting ? setting : "") +
                                " is not a whole number of steps from 1 to 2^64 - 1";
    return zpCodedError(kpErrStepBudgetSetting, kThisFile, __LINE__, message.c_str());
}

zpError zpCheckStepBudgetSetting()
{
    if (gSet.load(std::memory_order_relaxed) != 0)
        return zpError(0);
    return FromEnvironment().error;
}

uint64_t zpParseStepBudget(const char* text)
{
    if (!text)
        return 0;
    while (*text == ' ' || *text == '\t')
        ++text;
    uint64_t steps = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; ++c) {
        const uint64_t digit = uint64_t(*c - '0');
        // Tested before multiplying so that the sum cannot wrap: after 1844674407370955161 a digit
        // 5 gives exactly UINT64_MAX and passes, while a 6 is refused.
        if (steps > (UINT64_MAX - digit) / 10)
            return 0;
        steps = steps * 10 + digit;
    }
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')
        ++c;
    // No digit at all, or anything left after the trailing blanks, refuses the text: "12x" gives
    // 0.
    return c == text || *c != 0 ? 0 : steps;
}

uint64_t zpGetStepBudget()
{
    if (const uint64_t set = gSet.load(std::memory_order_relaxed))
        return set;
    if (const uint64_t environment = FromEnvironment().steps)
        return environment;
    return kpDefaultStepBudget;
}

uint64_t zpSetStepBudget(uint64_t steps) { return gSet.exchange(steps, std::memory_order_relaxed); }
