#pragma once
// A read-only view of 32-bit pixel rows: a whole bitmap, or rows kept by
// someone else, handed to whatever shows them.
#include "platform/gfx/Bitmap.h"

#include <cstddef>

namespace qlc {

// 0x00RRGGBB words, rows top-down.
struct FrameView {
    const Pixel* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
    const Pixel* Row(int y) const { return bits + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    bool Empty() const { return !bits || width <= 0 || height <= 0; }
};

inline FrameView ViewOf(const Bitmap& b)
{
    return FrameView { b.Bits(), b.Width(), b.Height(), b.Width() };
}

} // namespace qlc
