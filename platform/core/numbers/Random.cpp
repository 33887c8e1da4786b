#include "platform/core/numbers/Random.h"

#include "platform/core/cpu/Ticks.h"

namespace qlc {
namespace {

uint32_t g_state = 0;

uint32_t Advance()
{
    g_state = g_state * 134775813u + 1u;
    return g_state;
}

} // namespace

std::recursive_mutex& RandomMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

uint32_t GetRandSeed()
{
    std::lock_guard lock(RandomMutex());
    return g_state;
}

void SetRandSeed(uint32_t seed)
{
    std::lock_guard lock(RandomMutex());
    g_state = seed;
}

int32_t Random(int32_t n)
{
    std::lock_guard lock(RandomMutex());
    const uint32_t s = Advance();
    // Unsigned product with n's bits taken as unsigned; the high word is
    // read back as signed. For n >= 0 that is 0 <= result < n; a negative n
    // gives a large value of either sign.
    const uint64_t product = static_cast<uint64_t>(s) * static_cast<uint64_t>(static_cast<uint32_t>(n));
    return static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
}

RandomStep RandomFrom(uint32_t state, int32_t n)
{
    RandomStep step;
    step.state = state * 134775813u + 1u;
    const uint64_t product
        = static_cast<uint64_t>(step.state) * static_cast<uint64_t>(static_cast<uint32_t>(n));
    step.value = static_cast<int32_t>(static_cast<uint32_t>(product >> 32));
    return step;
}

void Randomize()
{
    SetRandSeed(static_cast<uint32_t>(QueryPerformanceCounter()));
}

ScopedRandSeed::ScopedRandSeed(uint32_t seed)
    : m_lock(RandomMutex())
    , m_saved(g_state)
{
    g_state = seed;
}

ScopedRandSeed::~ScopedRandSeed()
{
    g_state = m_saved;
}

} // namespace qlc
