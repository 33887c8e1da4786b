#pragma once
// Simple resampling for thumbnails and tools: each target pixel is the
// average of the source pixels its area covers (at least one), so shrinking
// does not alias; enlarging repeats pixels. Integer arithmetic throughout.
#include "platform/gfx/Bitmap.h"

namespace qlc {

// An empty source or a target size below 1 gives an empty bitmap.
Bitmap ScaleBitmapArea(const Bitmap& source, int width, int height);

} // namespace qlc
