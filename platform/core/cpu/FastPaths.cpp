/*
 * Answers whether the fast pixel paths may run. A value forced through g_override wins over the
 * environment's setting, which is read once; the scoped class swaps that value in and puts the old
 * one back.
 */
#include "platform/core/cpu/FastPaths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace qlc {

namespace {

// -1: no override; 0: off; 1: on.
std::atomic<int> g_override { -1 };

bool FromEnvironment()
{
    const char* value = std::getenv("QLC_PLAIN_PIXELS");
    return !(value && std::strcmp(value, "1") == 0);
}

} // namespace

bool FastPathsEnabled()
{
    static const bool fromEnvironment = FromEnvironment();
    const int forced = g_override.load(std::memory_order_relaxed);
    return forced < 0 ? fromEnvironment : forced != 0;
}

bool CpuHasAvx2()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
#else
    return false;
#endif
}

// Keeps the replaced value, so nested scopes must end in reverse order.
ScopedFastPaths::ScopedFastPaths(bool enabled)
    : m_previous(g_override.exchange(enabled ? 1 : 0, std::memory_order_relaxed))
{
}

ScopedFastPaths::~ScopedFastPaths()
{
    g_override.store(m_previous, std::memory_order_relaxed);
}

} // namespace qlc
