#pragma once
// The design scale of a window text: sizes written at the window's
// PixelsPerInch, built at 96 per inch.
#include <algorithm>
#include <cstdint>

namespace qlc::windowreader {

// Sizes in a window text are in the designer's pixels at the window's
// PixelsPerInch; the window is built in pixels at 96 per inch (the toolkit
// then maps those onto the screen's own density). Positions, sizes and font
// heights are scaled, edges rather than widths so that neighbours stay
// neighbours; pictures are resampled to match.
class DesignScale {
public:
    DesignScale() = default;
    DesignScale(int num, int den)
        : m_num(num)
        , m_den(den)
    {
    }
    bool Identity() const { return m_num == m_den; }
    int operator()(int64_t v) const
    {
        int64_t q = v;
        if (!Identity()) {
            const int64_t n = v * m_num;
            q = n / m_den;
            const int64_t r = n % m_den;
            if ((r < 0 ? -r : r) * 2 >= m_den)
                q += n < 0 ? -1 : 1;
        }
        return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
    }

private:
    int m_num = 96, m_den = 96;
};

// The lowest and highest PixelsPerInch a window is scaled from (from twice
// to a tenth of its designed size).
inline constexpr int kMinPixelsPerInch = 48;
inline constexpr int kMaxPixelsPerInch = 960;

} // namespace qlc::windowreader
