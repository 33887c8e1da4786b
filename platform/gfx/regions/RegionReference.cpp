/*
 * Copies source pixels to the target one at a time, asking the clip region about each pixel of the
 * area both bitmaps cover.
 */
#include <algorithm>

#include "platform/gfx/regions/Region.h"

namespace qlc::reference {

void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& clip)
{
    const int w = std::min(target.Width(), source.Width());
    const int h = std::min(target.Height(), source.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (clip.Contains(x, y))
                target.At(x, y) = source.At(x, y);
}

} // namespace qlc::reference
