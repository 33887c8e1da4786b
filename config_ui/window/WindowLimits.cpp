/*
 * Counts a window's picture bytes with saturation: sums too large stay at the uint64_t maximum and
 * releases stop at 0, so a huge size cannot wrap round to a small one.
 */
#include "config_ui/window/WindowLimits.h"

#include <limits>

namespace qlc {

namespace {

constexpr uint64_t kPixelBytes = 4;

uint64_t BytesOf(uint64_t pixels)
{
    return pixels > std::numeric_limits<uint64_t>::max() / kPixelBytes ? std::numeric_limits<uint64_t>::max()
                                                                       : pixels * kPixelBytes;
}

} // namespace

bool WindowPictureBudget::Fits(uint64_t pixels) const
{
    const uint64_t bytes = BytesOf(pixels);
    // The first test keeps the subtraction from wrapping after Charge has gone past the limit.
    return m_used <= m_limit && bytes <= m_limit - m_used;
}

void WindowPictureBudget::Charge(uint64_t pixels)
{
    const uint64_t bytes = BytesOf(pixels);
    m_used = bytes > std::numeric_limits<uint64_t>::max() - m_used ? std::numeric_limits<uint64_t>::max()
                                                                   : m_used + bytes;
}

void WindowPictureBudget::Release(uint64_t pixels)
{
    const uint64_t bytes = BytesOf(pixels);
    m_used = bytes > m_used ? 0 : m_used - bytes;
}

} // namespace qlc
