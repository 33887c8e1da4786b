/*
 * Plain forms of three pixel effects, each writing straight into Target one pixel or column at a
 * time. The walks are first clipped to both bitmaps, so pixels outside either are not touched. The
 * two random effects tie each draw to a position in a fixed walk, so the same sizes and P select
 * the same pixels again.
 */
#include <algorithm>
#include <cstdint>

#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "transitions/pixels/PixelEffects.h"

namespace qlc::reference {

void BlendRect(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height)
{
    // Summed in 64 bits so that a large Left plus Width cannot wrap; a zero or negative Width
    // leaves the loop empty.
    const int64_t right = std::min<int64_t>({ int64_t { Left } + Width, Target.Width(), Incoming.Width() });
    const int64_t bottom
        = std::min<int64_t>({ int64_t { Top } + Height, Target.Height(), Incoming.Height() });
    const int32_t a = MulDiv(256, Percent, 100);
    for (int64_t y = std::max(Top, 0); y < bottom; ++y)
        for (int64_t x = std::max(Left, 0); x < right; ++x) {
            Pixel& target = Target.At(static_cast<int>(x), static_cast<int>(y));
            const Pixel t = target, i = Incoming.At(static_cast<int>(x), static_cast<int>(y));
            Pixel out = t & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                // With a = 128, t = 10 and i = 201 give 10 + 95 = 105; swapped, 201 - 96 = 105, as
                // the shift rounds down.
                const int tb = static_cast<int>((t >> shift) & 0xFF),
                          ib = static_cast<int>((i >> shift) & 0xFF);
                // Floor division by 256 (an arithmetic shift).
                int v = tb + ((ib - tb) * a >> 8);
                v = std::clamp(v, 0, 255); // only out-of-range weights get here
                out |= static_cast<Pixel>(v) << shift;
            }
            target = out;
        }
}

void Dissolve(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P)
{
    ScopedRandSeed seed(static_cast<uint32_t>(W + H));
    const int w = std::min({ W, Target.Width(), Incoming.Width() });
    const int rows = std::min({ H, Target.Height(), Incoming.Height() });
    // Every visited pixel uses up a draw, copied or not, so another order would change the
    // pattern.
    for (int y = rows - 1; y >= 0; --y) // storage order: bottom row first
        for (int x = 0; x < w; ++x)
            if (Random(100) < P)
                Target.At(x, y) = Incoming.At(x, y);
}

void RandomBarsVertical(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P)
{
    ScopedRandSeed seed(static_cast<uint32_t>(W + H));
    const int w = std::min({ W, Target.Width(), Incoming.Width() });
    const int rows = std::min({ H, Target.Height(), Incoming.Height() });
    // One draw decides a whole column.
    for (int x = 0; x < w; ++x)
        if (Random(100) < P)
            for (int y = 0; y < rows; ++y)
                Target.At(x, y) = Incoming.At(x, y);
}

} // namespace qlc::reference
