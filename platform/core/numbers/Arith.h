#pragma once
// Integer and rounding rules shared by every module:
// - MulDiv(a, b, c): a * b / c with a 64-bit intermediate, rounded to nearest
//   with halves away from zero; -1 when c is 0 or the result overflows.
// - Round: reals to the nearest integer, halves to even.
// - C++'s / and % already truncate toward zero and give remainders the sign
//   of the dividend, as the system's integer arithmetic does.
#include <cmath>
#include <cstdint>
#include <limits>

namespace qlc {

constexpr int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t num = static_cast<int64_t>(a) * b;
    int64_t q = num / c;
    const int64_t r = num % c;
    // |r| * 2 >= |c| rounds away from zero.
    const int64_t r2 = (r < 0 ? -r : r) * 2;
    const int64_t cabs = c < 0 ? -static_cast<int64_t>(c) : c;
    if (r2 >= cabs)
        q += ((num < 0) != (c < 0)) ? -1 : 1;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
        return -1;
    return static_cast<int32_t>(q);
}

// Nearest integer, halves to even (banker's rounding).
inline int32_t Round(double v)
{
    return static_cast<int32_t>(std::nearbyint(v));
}
inline int64_t Round64(double v)
{
    return static_cast<int64_t>(std::nearbyint(v));
}
inline int32_t Trunc(double v)
{
    return static_cast<int32_t>(v);
}

} // namespace qlc
