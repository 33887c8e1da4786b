/*
 * Scales src to the size dst already has by blending, for each destination pixel, the four source
 * pixels around its centre, channel by channel in floating point.
 */
#include <algorithm>
#include <cmath>

#include "animation/AnimationEngine.h"

namespace qlc::reference {

void SmoothResize(const Bitmap& src, Bitmap& dst)
{
    const int sw = src.Width(), sh = src.Height();
    const int dw = dst.Width(), dh = dst.Height();
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            // Pixel centres are matched, then held inside the source: widening 2 columns to 4 puts
            // x = 0 at -0.25, held at 0, and x = 1 at 0.25, a quarter of the way to column 1.
            const double u = std::clamp((x + 0.5) * sw / dw - 0.5, 0.0, sw - 1.0);
            const double v = std::clamp((y + 0.5) * sh / dh - 0.5, 0.0, sh - 1.0);
            const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
            const int u1 = std::min(u0 + 1, sw - 1), v1 = std::min(v0 + 1, sh - 1);
            const double fu = u - u0, fv = v - v0;
            Pixel word = 0;
            // Three bytes are blended; the top byte stays 0.
            for (int shift = 0; shift < 24; shift += 8) {
                auto c
                    = [&](int px, int py) { return static_cast<double>((src.At(px, py) >> shift) & 0xFF); };
                const double top = c(u0, v0) + (c(u1, v0) - c(u0, v0)) * fu;
                const double bot = c(u0, v1) + (c(u1, v1) - c(u0, v1)) * fu;
                word |= static_cast<Pixel>(std::lround(top + (bot - top) * fv)) << shift;
            }
            dst.At(x, y) = word;
        }
}

} // namespace qlc::reference
