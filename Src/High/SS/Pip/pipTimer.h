// zosUTimer: a millisecond stopwatch that paces the mapping engines' progress reports.
#pragma once

#include <cstdint>

#include "Src/Low/P/Primary/pBase.h"

class zosUTimer : public zpBase {
public:
    using Clock = uint32_t (*)();

    zosUTimer() : mStart(Now()) {}
    ~zosUTimer() override = default;

    uint32_t ElapsedSinceStart() const { return Now() - mStart; }
    void Restart() { mStart = Now(); }
    // The nearest whole second.
    static uint32_t ToSeconds(uint32_t milliseconds) { return uint32_t(milliseconds / 1000.0 + 0.5); }

    // A clock in place of the system's (null: the system's), for tests of the pacing.
    static void SetClock(Clock clock);
    static uint32_t Now();

private:
    uint32_t mStart;
};
