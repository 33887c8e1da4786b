#pragma once
// Time sources: the 32-bit wrapping millisecond tick count, the
// high-resolution counter, and Sleep. Code that must be testable takes a
// Clock so tests can drive time by hand.
#include <atomic>
#include <cstdint>

namespace qlc {

// Milliseconds since an arbitrary start, wrapping at 2^32.
uint32_t GetTickCount();
// A monotonic counter in units of 1 / QueryPerformanceFrequency() seconds.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
void Sleep(uint32_t milliseconds);
// The processor time the whole process has used so far (all threads, user
// and system), in milliseconds; for --verbose figures.
uint64_t ProcessCpuMilliseconds();

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;
    // The value the generator is seeded from when a consumer reseeds.
    virtual uint32_t SeedValue() = 0;
};

class SystemClock final : public Clock {
public:
    uint32_t TickCount() override { return GetTickCount(); }
    uint32_t SeedValue() override { return static_cast<uint32_t>(QueryPerformanceCounter()); }
    static SystemClock& Instance();
};

// A clock that moves only when told; for tests and off-screen rendering.
class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t start = 0, uint32_t seed = 1)
        : m_now(start)
        , m_seed(seed)
    {
    }
    uint32_t TickCount() override { return m_now.load(); }
    uint32_t SeedValue() override { return m_seed.load(); }
    void Advance(uint32_t ms) { m_now.fetch_add(ms); }
    void Set(uint32_t now) { m_now.store(now); }
    void SetSeed(uint32_t seed) { m_seed.store(seed); }

private:
    std::atomic<uint32_t> m_now;
    std::atomic<uint32_t> m_seed;
};

} // namespace qlc
