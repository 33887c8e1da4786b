/*
 * Shades and unrolls with plain loops over single pixels; the functions of the same names in qlc
 * call these when fast paths are off. The ramps come from the shared ShadeColumnOffsets and
 * ShadeRowOffsets, so a change there affects both variants alike. UnrollColumns draws the roll,
 * then the revealed part, and shades last, since shading alters the roll's pixels in place.
 */
#include <algorithm>
#include <vector>

#include "platform/gfx/Blit.h"
#include "transitions/wipes/Unroll.h"

namespace qlc::reference {

namespace {

// Each colour is clamped on its own, so no carry or borrow reaches the next byte: 0x10 with offset
// -48 becomes 0.
inline Pixel AddClamped(Pixel p, int off)
{
    const int r = std::clamp(static_cast<int>((p >> 16) & 0xFF) + off, 0, 255);
    const int g = std::clamp(static_cast<int>((p >> 8) & 0xFF) + off, 0, 255);
    const int b = std::clamp(static_cast<int>(p & 0xFF) + off, 0, 255);
    return (p & 0xFF000000u) | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8)
        | static_cast<Pixel>(b);
}

} // namespace

void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count)
{
    if (Count < 2 || Amount == 0)
        return;
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    ShadeColumnOffsets(Amount, Count, offsets.data());
    const int x0 = std::max(Left, 0),
              x1 = std::min<int64_t>(static_cast<int64_t>(Left) + Count, Target.Width());
    if (x0 >= x1)
        return;
    // Moves past the offsets of columns cut off at the left, so off[0] belongs to column x0.
    const int32_t* off = offsets.data() + (x0 - Left);
    for (int y = 0; y < Target.Height(); ++y) {
        Pixel* row = Target.Row(y);
        for (int x = x0; x < x1; ++x)
            row[x] = AddClamped(row[x], off[x - x0]);
    }
}

void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count)
{
    if (Count < 2 || Amount == 0)
        return;
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    ShadeRowOffsets(Amount, Count, offsets.data());
    for (int i = 1; i <= Count; ++i) {
        // i = 1 is the band's bottom row, matching the order ShadeRowOffsets writes in.
        const int64_t y = static_cast<int64_t>(Top) + Count - i;
        if (y < 0 || y >= Target.Height())
            continue;
        Pixel* row = Target.Row(static_cast<int>(y));
        const int off = offsets[static_cast<size_t>(i - 1)];
        for (int x = 0; x < Target.Width(); ++x)
            row[x] = AddClamped(row[x], off);
    }
}

void UnrollColumns(Bitmap& Target, const Bitmap& Incoming, int32_t H, int32_t RollDst, int32_t RollSrc,
    int32_t R, int32_t CopyLeft, int32_t CopyWidth, int32_t ShadeLeft)
{
    const int h = std::min(Target.Height(), Incoming.Height());
    for (int y = 0; y < h; ++y)
        for (int k = 0; k < R; ++k) {
            // Computed in 64 bits and tested for each pixel, so a roll reaching past either bitmap
            // just loses those columns.
            const int64_t x = static_cast<int64_t>(RollDst) - k, u = static_cast<int64_t>(RollSrc) + k;
            if (x >= 0 && x < Target.Width() && u >= 0 && u < Incoming.Width())
                Target.At(static_cast<int>(x), y) = Incoming.At(static_cast<int>(u), y);
        }
    reference::CopyRect(Target, CopyLeft, 0, CopyWidth, H, Incoming, CopyLeft, 0);
    reference::ShadeColumns(Target, kRollShade, ShadeLeft, R);
}

} // namespace qlc::reference
