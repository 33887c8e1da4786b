#pragma once
// Pictures for the transition tests: every pixel distinct, so a copy from the
// wrong place shows.
#include "platform/gfx/Bitmap.h"

namespace qlc::test {

// Outgoing pictures carry tag 1 in the fourth byte, incoming ones tag 2; the
// colour bytes encode the position.
inline Bitmap Picture(int w, int h, uint32_t tag)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y)
                = (tag << 24) | (static_cast<uint32_t>(x & 0xFFF) << 12) | static_cast<uint32_t>(y & 0xFFF);
    return b;
}

// A picture of one colour per column (or per row), for the blends and shades.
inline Bitmap Flat(int w, int h, Pixel p)
{
    return Bitmap(w, h, p);
}

} // namespace qlc::test
