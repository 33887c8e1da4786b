/*
 * Works out the source of every target pixel on its own and tests it against the picture, with no
 * column range computed beforehand.
 */
#include "transitions/pixels/Rotations.h"

namespace qlc::reference {

void RotateBitmap(Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle)
{
    const int32_t W = Target.Width(), H = Target.Height();
    if (W <= 0 || H <= 0 || Incoming.Width() != W || Incoming.Height() != H)
        return;
    const FixedTurn t = FixedSinCos(Angle);
    for (int32_t r = 0; r < H; ++r) {
        const int64_t b = H - 1 - r;
        const int64_t dy = b + 1 - Py;
        Pixel* dst = Target.Row(r);
        for (int32_t x = 0; x < W; ++x) {
            const int64_t dx = int64_t { x } + 1 - Px;
            // The shift rounds downwards for negative sums as well: a sum of -1 gives Px - 1,
            // where a division would give Px.
            const int64_t sx = Px + ((dx * t.C - dy * t.S) >> 16);
            const int64_t sb = Py + ((dx * t.S + dy * t.C) >> 16);
            if (sx >= 0 && sx < W && sb >= 0 && sb < H)
                dst[x] = Incoming.At(static_cast<int32_t>(sx), static_cast<int32_t>(H - 1 - sb));
        }
    }
}

} // namespace qlc::reference
