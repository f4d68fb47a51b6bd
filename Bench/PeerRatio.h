// Our time beside a peer's on the same work, timed in turns in the same process
// (a busy machine slows both alike); the comparison prints its line through
// fvbench::Ratio.
#pragma once

#include "Bench/BenchRatio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace fvbench {

// Seconds one call of fn takes: calls repeated until they fill at least a few milliseconds.
template <class Fn>
double SecondsPerCall(Fn& fn)
{
    using Clock = std::chrono::steady_clock;
    long calls = 1;
    for (;;) {
        const auto start = Clock::now();
        for (long i = 0; i < calls; ++i)
            fn();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds >= 0.02 || calls >= (1L << 30))
            return seconds / double(calls);
        calls *= seconds > 0.002 ? long(0.025 / seconds) + 1 : 10;
    }
}

// The medians of runs turns of ours, then the peer (seconds a call).
struct SideBySide {
    double ours = 0;
    double peer = 0;
};
template <class Ours, class Peer>
SideBySide TimeSideBySide(Ours ours, Peer peer, int runs = 7)
{
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        a.push_back(SecondsPerCall(ours));
        b.push_back(SecondsPerCall(peer));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[a.size() / 2], b[b.size() / 2]};
}

// A ratio where smaller is better (time or size, ours over the peer's): met at or below goal.
inline void PrintRatio(const char* name, double ratio, double goal) { Ratio(name, ratio, goal); }

// A ratio where larger is better (speed, ours over the peer's): met at or above goal.
inline void PrintSpeedRatio(const char* name, double ratio, double goal) { Ratio(name, ratio, goal, Goal::kAtLeast); }

}  // namespace fvbench
