#pragma once
// Simple resampling, in integer arithmetic throughout. By area, for
// thumbnails and tools: each target pixel is the average of the source
// pixels its area covers (at least one), so shrinking does not alias;
// enlarging repeats pixels. By the nearest pixel, for masks and pictures
// with a transparent colour: every target word is one of the source's.
#include "platform/gfx/Bitmap.h"

#include <cstdint>

namespace qlc {

// An empty source or a target size below 1 gives an empty bitmap.
Bitmap ScaleBitmapArea(const Bitmap& source, int width, int height);

// The nearest-pixel rule: pixel i of size pixels (a column or a row) takes
// source pixel (2i + 1) * sourceSize / (2 * size), the one under its centre.
inline int NearestSourceIndex(int i, int size, int sourceSize)
{
    return static_cast<int>(static_cast<int64_t>(2 * i + 1) * sourceSize / (2 * static_cast<int64_t>(size)));
}

// Nearest-pixel stretch of src into dst's current size; an empty source
// fills dst with 0.
void StretchNearest(const Bitmap& src, Bitmap& dst);

} // namespace qlc
