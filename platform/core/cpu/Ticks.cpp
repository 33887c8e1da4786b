/*
 * Takes ticks and counter from one monotonic clock, so changes to the system time do not move
 * them; processor time has its own clock.
 */
#include "platform/core/cpu/Ticks.h"

#include <ctime>
#include <thread>

namespace qlc {
namespace {

int64_t MonotonicNanoseconds()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

uint32_t GetTickCount()
{
    // The cast drops the high bits, wrapping after about 49.7 days. Unsigned differences survive
    // this: 5 - 4294967290 gives 11.
    return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000);
}

int64_t QueryPerformanceCounter()
{
    return MonotonicNanoseconds();
}

int64_t QueryPerformanceFrequency()
{
    return 1000000000;
}

void Sleep(uint32_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t ProcessCpuMilliseconds()
{
    timespec ts {};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0)
        return 0;
    return static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000;
}

SystemClock& SystemClock::Instance()
{
    static SystemClock clock;
    return clock;
}

} // namespace qlc
