#include "animation/water/WaterLayout.h"

#include "animation/water/Water.h"
#include "platform/gfx/Scale.h"

#include <algorithm>
#include <cstring>

namespace qlc {

namespace {

// Lays out the water from the mask rows `rowOf(y)` gives (null for a row the
// mask does not have), each `span` words wide at most.
template <class RowOf>
void LayOut(const Bitmap& picture, int span, const RowOf& rowOf,
    const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout)
{
    const int w = picture.Width();
    const int h = picture.Height();
    layout.Width = w;
    layout.Height = h;
    layout.RegionMap.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    layout.RegionTop.fill(50000);
    layout.RegionBottom.fill(0);
    layout.RegionRuns.clear();
    layout.RunStart.assign(static_cast<size_t>(h) + 1, 0);
    // Row by row; a mask is made of long runs of one word, so each word is
    // looked up once per run, and neighbouring words of one region (they may
    // differ in the fourth byte) make one run.
    for (int y = 0; y < h; ++y) {
        int8_t* map = layout.RegionMap.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        const Pixel* row = rowOf(y);
        const int rowSpan = row != nullptr ? span : 0; // the rest belongs to no region
        const size_t rowRuns = layout.RegionRuns.size();
        layout.RunStart[static_cast<size_t>(y)] = rowRuns;
        unsigned seen = 0;
        for (int x = 0; x < rowSpan;) {
            const Pixel word = row[x];
            int end = x + 1;
            while (end < rowSpan && row[end] == word)
                ++end;
            const int region = RegionOfMaskWord(word);
            std::fill(map + x, map + end, static_cast<int8_t>(region));
            if (region >= 0) {
                seen |= 1u << region;
                if (layout.RegionRuns.size() > rowRuns && layout.RegionRuns.back().x1 == x
                    && layout.RegionRuns.back().region == region)
                    layout.RegionRuns.back().x1 = end;
                else
                    layout.RegionRuns.push_back({ x, end, region });
            }
            x = end;
        }
        std::fill(map + rowSpan, map + w, static_cast<int8_t>(-1));
        for (size_t r = 0; r < 4; ++r)
            if (seen & (1u << r)) {
                layout.RegionTop[r] = std::min(layout.RegionTop[r], y);
                layout.RegionBottom[r] = std::max(layout.RegionBottom[r], y);
            }
    }
    layout.RunStart[static_cast<size_t>(h)] = layout.RegionRuns.size();

    layout.HasReflection
        = std::any_of(waves.begin(), waves.end(), [](const TWaveParam& wave) { return wave.Reflect != 0; });
    DrawReflections(picture, waves, layout);
}

} // namespace

void LayOutWater(const Bitmap& picture, const Bitmap& mask,
    const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout)
{
    const int maskWidth = std::min(mask.Width(), picture.Width());
    LayOut(
        picture, maskWidth, [&](int y) { return y < mask.Height() && maskWidth > 0 ? mask.Row(y) : nullptr; },
        waves, layout);
}

void LayOutStretchedWater(const Bitmap& picture, const Bitmap& mask,
    const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout)
{
    // The rows of the mask stretched to the picture's size by the nearest
    // pixel (as StretchNearest), one at a time (an empty mask stretches to
    // words 0).
    const int w = picture.Width(), h = picture.Height();
    const int sw = mask.Width(), sh = mask.Height();
    std::vector<int> cols(static_cast<size_t>(std::max(w, 0)));
    for (int x = 0; x < w && sw > 0; ++x)
        cols[static_cast<size_t>(x)] = NearestSourceIndex(x, w, sw);
    std::vector<Pixel> row(static_cast<size_t>(std::max(w, 0)), 0);
    int rowFrom = -1; // the mask row `row` holds
    LayOut(
        picture, w,
        [&](int y) -> const Pixel* {
            if (sw <= 0 || sh <= 0)
                return row.data();
            const int from = NearestSourceIndex(y, h, sh);
            if (from != rowFrom) {
                const Pixel* s = mask.Row(from);
                for (int x = 0; x < w; ++x)
                    row[static_cast<size_t>(x)] = s[cols[static_cast<size_t>(x)]];
                rowFrom = from;
            }
            return row.data();
        },
        waves, layout);
}

void DrawReflections(
    const Bitmap& picture, const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout)
{
    // The rows the reflecting regions reach.
    int top = layout.Height, bottom = -1;
    for (size_t r = 0; r < 4; ++r)
        if (waves[r].Reflect != 0 && layout.RegionTop[r] <= layout.RegionBottom[r]) {
            top = std::min(top, layout.RegionTop[r]);
            bottom = std::max(bottom, layout.RegionBottom[r]);
        }
    if (!layout.HasReflection || bottom < top || picture.Width() != layout.Width
        || picture.Height() != layout.Height) {
        layout.ReflectedTop = 0;
        layout.ReflectedRows = Bitmap();
        return;
    }
    // Each pixel of a reflecting region shows the pixel as far above the
    // region's top edge as it lies below it (rows above the picture leave it
    // as it was).
    const int w = layout.Width;
    layout.ReflectedTop = top;
    layout.ReflectedRows.ResizeForOverwrite(w, bottom - top + 1);
    for (int y = top; y <= bottom; ++y) {
        Pixel* out = layout.ReflectedRows.Row(y - top);
        std::memcpy(out, picture.Row(y), static_cast<size_t>(w) * sizeof(Pixel));
        for (size_t k = layout.RunStart[static_cast<size_t>(y)];
             k < layout.RunStart[static_cast<size_t>(y) + 1]; ++k) {
            const TWaterLayout::RegionRun& run = layout.RegionRuns[k];
            const size_t r = static_cast<size_t>(run.region);
            if (waves[r].Reflect == 0)
                continue;
            const int m = 2 * layout.RegionTop[r] - y - 1;
            if (m >= 0)
                std::memcpy(out + run.x0, picture.Row(m) + run.x0,
                    static_cast<size_t>(run.x1 - run.x0) * sizeof(Pixel));
        }
    }
}

} // namespace qlc
