/*
 * Copies and stretches pixel by pixel from a snapshot of the whole source bitmap, so a copy within
 * one bitmap doesn't read pixels it has just written. A frame's steps run in order through the
 * stretch, each taking a fresh snapshot, so a later step sees what earlier ones drew into a shared
 * bitmap.
 */
#include <cstdint>
#include <vector>

#include "platform/gfx/Blit.h"

namespace qlc::reference {

void CopyRect(Bitmap& dst, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    const Bitmap copy = src;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Sums are 64-bit because dx + i may pass the int range; the casts back follow the
            // range tests.
            const int64_t x = static_cast<int64_t>(dx) + i, y = static_cast<int64_t>(dy) + j;
            const int64_t u = static_cast<int64_t>(sx) + i, v = static_cast<int64_t>(sy) + j;
            if (x < 0 || y < 0 || x >= dst.Width() || y >= dst.Height())
                continue;
            if (u < 0 || v < 0 || u >= copy.Width() || v >= copy.Height())
                continue;
            dst.At(static_cast<int>(x), static_cast<int>(y))
                = copy.At(static_cast<int>(u), static_cast<int>(v));
        }
}

void StretchRect(
    Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const Bitmap copy = src;
    // Both maps cover the full destination, clipped parts included, so i and j index them
    // directly, and their entries are already bitmap coordinates.
    const std::vector<int> xmap = StretchAxisMap(sw, dw, sx, copy.Width(), false, 0, dw);
    const std::vector<int> ymap = StretchAxisMap(sh, dh, sy, copy.Height(), true, 0, dh);
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            const int64_t x = static_cast<int64_t>(dx) + i, y = static_cast<int64_t>(dy) + j;
            if (x < 0 || y < 0 || x >= dst.Width() || y >= dst.Height())
                continue;
            const int u = xmap[static_cast<size_t>(i)], v = ymap[static_cast<size_t>(j)];
            if (u < 0 || v < 0)
                continue;
            dst.At(static_cast<int>(x), static_cast<int>(y)) = copy.At(u, v);
        }
}

void ComposeRows(Bitmap& dst, std::span<const BlitStep> steps)
{
    for (const BlitStep& t : steps)
        reference::StretchRect(dst, t.dx, t.dy, t.dw, t.dh, *t.src, t.sx, t.sy, t.sw, t.sh);
}

} // namespace qlc::reference
