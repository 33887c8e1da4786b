#include <cstddef>
#include <cstdint>

#include "animation/water/Water.h"
#include "animation/water/WaterRows.h"

namespace qlc::reference {

// Every pixel of every row looked up in the region map.
void WaterPass(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    if (h <= 0 || w <= 0)
        return;
    RowWaves waves(e, *e.Waves);
    const WaterPixels pixels { e.Layout.RegionMap.data(), static_cast<size_t>(w), e.WaterRows.data(),
        e.SourceRows.data(), w, h };
    for (int y = 0; y < h; ++y) {
        if (!waves.Advance(y))
            continue; // no pixel of this row belongs to a region
        const int8_t* regions = e.Layout.RegionMap.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            const int r = regions[x];
            if (r < 0)
                continue;
            const size_t ri = static_cast<size_t>(r);
            pixels.Copy(x, y, waves.Dx(ri), waves.Dy(ri), e.Jitter[ri][static_cast<size_t>(x)],
                static_cast<int8_t>(r));
        }
    }
}

} // namespace qlc::reference
