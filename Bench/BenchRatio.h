// fvbench::Ratio: one line for each figure a benchmark measures against a goal.
//
// Every benchmark that sets itself a goal (a ratio to a baseline, a size per
// employee) prints it in one shape, so that scripts/bench can gather them all
// into one list:
//
//   ratio <name>: <value> (goal <= <goal>) met
//   ratio <name>: <value> (goal <= <goal>) NOT met
//
// A figure that could not be measured prints "n/a" with the reason and counts
// as not met. The lines go to stdout after Google Benchmark's own report.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace fvbench {

enum class Goal { kAtMost, kAtLeast };

// Prints the line; answers whether the goal is met.
inline bool Ratio(const std::string& name, double value, double goal, Goal kind = Goal::kAtMost)
{
    const bool measured = std::isfinite(value) && value > 0;
    const bool met = measured && (kind == Goal::kAtMost ? value <= goal : value >= goal);
    const char* op = kind == Goal::kAtMost ? "<=" : ">=";
    if (measured)
        std::printf("ratio %s: %.2f (goal %s %.2f) %s\n", name.c_str(), value, op, goal, met ? "met" : "NOT met");
    else
        std::printf("ratio %s: n/a (goal %s %.2f) NOT met\n", name.c_str(), op, goal);
    std::fflush(stdout);
    return met;
}

// A figure that could not be measured, and why.
inline bool Unmeasured(const std::string& name, double goal, const std::string& why, Goal kind = Goal::kAtMost)
{
    std::printf("ratio %s: n/a (goal %s %.2f) NOT met: %s\n", name.c_str(), kind == Goal::kAtMost ? "<=" : ">=",
                goal, why.c_str());
    std::fflush(stdout);
    return false;
}

}  // namespace fvbench
