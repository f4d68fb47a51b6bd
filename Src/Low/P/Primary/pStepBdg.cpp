// The process-wide step budget of compiled template code.
#include "Src/Low/P/Primary/pStepBdg.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<uint64_t> gSet{0};

uint64_t FromEnvironment()
{
    static const uint64_t steps = zpParseStepBudget(std::getenv(kpStepBudgetVariable));
    return steps;
}

}  // namespace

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
        if (steps > (UINT64_MAX - digit) / 10)
            return 0;
        steps = steps * 10 + digit;
    }
    while (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n')
        ++c;
    return c == text || *c != 0 ? 0 : steps;
}

uint64_t zpGetStepBudget()
{
    if (const uint64_t set = gSet.load(std::memory_order_relaxed))
        return set;
    if (const uint64_t environment = FromEnvironment())
        return environment;
    return kpDefaultStepBudget;
}

void zpSetStepBudget(uint64_t steps) { gSet.store(steps, std::memory_order_relaxed); }
