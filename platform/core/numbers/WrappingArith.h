#pragma once
// 32-bit integer sums and products that wrap around as two's complement
// does (the way the system's own integer arithmetic behaves on overflow),
// and rounding of reals that never converts a value out of range.
#include <cmath>
#include <cstdint>

namespace qlc {

constexpr int32_t WrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

constexpr int32_t WrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Nearest integer, halves to even, kept within [lo, hi]; NaN gives lo.
inline int32_t RoundWithin(double v, int32_t lo, int32_t hi)
{
    if (!(v >= lo))
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int32_t>(std::nearbyint(v));
}

} // namespace qlc
