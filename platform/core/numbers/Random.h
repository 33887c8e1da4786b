#pragma once
// The process-wide pseudo-random generator shared by the slideshow, the
// transitions, the animation engine and the sprite workers.
//
// One 32-bit state; every draw first advances it:
//   state := state * 134775813 + 1  (mod 2^32)
// and Random(n) is the high 32 bits of the unsigned 64-bit product state * n
// (n's bits taken as unsigned, the result's read back as signed), so
// 0 <= Random(n) < n for n > 0, and Random(0) == 0 still advances the state.
//
// Every draw and every reseed is one indivisible step. A ScopedRandSeed
// saves the state, reseeds, keeps the generator to its own thread while it
// lives and restores the saved state when it ends.
#include <cstdint>
#include <mutex>

namespace qlc {

uint32_t GetRandSeed();
void SetRandSeed(uint32_t seed);

// Advances the state and returns the high 32 bits of state * (uint32_t)n.
int32_t Random(int32_t n);
// Seeds from the clock: the low 32 bits of the high-resolution counter.
void Randomize();

// One draw worked out from a given state without touching the generator:
// what Random(n) returns when the generator is at `state`, and the state it
// leaves. Lets a caller that holds RandomMutex() make a run of draws on a
// copy of the state and put the state back once (SetRandSeed), with the same
// numbers as that many Random(n) calls.
struct RandomStep {
    int32_t value = 0;
    uint32_t state = 0;
};
RandomStep RandomFrom(uint32_t state, int32_t n);

class ScopedRandSeed {
public:
    explicit ScopedRandSeed(uint32_t seed);
    ~ScopedRandSeed();
    ScopedRandSeed(const ScopedRandSeed&) = delete;
    ScopedRandSeed& operator=(const ScopedRandSeed&) = delete;

private:
    std::unique_lock<std::recursive_mutex> m_lock;
    uint32_t m_saved;
};

// The lock behind the generator; exposed so a caller can make several draws
// one indivisible step.
std::recursive_mutex& RandomMutex();

} // namespace qlc
