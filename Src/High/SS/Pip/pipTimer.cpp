// zosUTimer's clock: the time now and the clock tests set.

#include "Src/High/SS/Pip/pipTimer.h"

#include <chrono>

namespace {
zosUTimer::Clock sClock = nullptr;
}

void zosUTimer::SetClock(Clock clock) { sClock = clock; }

uint32_t zosUTimer::Now()
{
    if (sClock != nullptr)
        return sClock();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
