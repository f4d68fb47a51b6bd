// The local time and the high-resolution counters, on clocks tests can set.
#pragma once
#include <cstdint>
#include <functional>
#include "Platform/Win32/Win32Types.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

void GetLocalTime(SYSTEMTIME* time);
// Nanoseconds of the monotonic clock; the frequency is 1000000000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

namespace fvplatform {
// The local time GetLocalTime reports (null goes back to the system clock).
void SetLocalTimeSource(std::function<SYSTEMTIME()> source);
// Replaces the performance counter and the processor cycle counter; null
// functions go back to the real ones.
void SetPerformanceCounter(std::function<int64_t()> counter);
void SetCycleCounter(std::function<uint64_t()> counter);
// The processor's time-stamp counter (or the replacement).
uint64_t ReadCycleCounter();
} // namespace fvplatform
