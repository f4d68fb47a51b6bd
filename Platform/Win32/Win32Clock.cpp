// The local time and the performance and cycle counters, with the sources tests set.

#include "Platform/Win32/Win32Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace {

// Answers time and counter queries from a replaceable source when one is set, and from the host's
// clocks otherwise. The setters and the readers share the three functions below under one mutex,
// so a source can be swapped while other threads read. A reader calls the source with that mutex
// still held, and std::mutex is not recursive, so a source must not call back into these setters
// or into a reader that locks.
std::mutex gLock;
std::function<SYSTEMTIME()> gLocalTime;
std::function<int64_t()> gCounter;
std::function<uint64_t()> gCycles;

} // namespace

namespace fvplatform {

void SetLocalTimeSource(std::function<SYSTEMTIME()> source)
{
    std::lock_guard<std::mutex> hold(gLock);
    gLocalTime = std::move(source);
}

void SetPerformanceCounter(std::function<int64_t()> counter)
{
    std::lock_guard<std::mutex> hold(gLock);
    gCounter = std::move(counter);
}

void SetCycleCounter(std::function<uint64_t()> counter)
{
    std::lock_guard<std::mutex> hold(gLock);
    gCycles = std::move(counter);
}

uint64_t ReadCycleCounter()
{
    {
        std::lock_guard<std::mutex> hold(gLock);
        // An empty std::function tests false, which is how a null given to the setter brings the
        // real counter back.
        if (gCycles)
            return gCycles();
    }
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_ia32_rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

} // namespace fvplatform

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time)
        return;
    {
        std::lock_guard<std::mutex> hold(gLock);
        if (gLocalTime) {
            *time = gLocalTime();
            return;
        }
    }
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps the part within the second: 1700000000123 ms gives 123.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    time->wSecond = static_cast<WORD>(local.tm_sec);
    time->wMilliseconds = static_cast<WORD>(ms);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    {
        std::lock_guard<std::mutex> hold(gLock);
        if (gCounter) {
            count->QuadPart = gCounter();
            return TRUE;
        }
    }
    count->QuadPart = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // Matches the nanosecond count above, so a difference of 2500000 ticks is 2.5 ms; a
    // replacement counter is read at this same rate.
    frequency->QuadPart = 1000000000;
    return TRUE;
}
