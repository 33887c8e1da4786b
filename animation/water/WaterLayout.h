#pragma once
// What the water of a picture needs before its first frame, worked out from
// the picture, its mask and its wave records alone: the region of every pixel
// (as a map and as runs within each row), the first and last row each region
// touches, and the picture with its reflections drawn in. Laying it out draws
// nothing from the shared generator and touches no engine, so a container's
// layout may be made on another thread while the previous picture shows; the
// engine then takes it over when it starts the picture.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/container/ContainerRecords.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

struct TWaterLayout {
    // A run of one region within a row: columns x0 .. x1 - 1.
    struct RegionRun {
        int32_t x0, x1;
        int32_t region;
    };

    int32_t Width = 0; // of the picture it was laid out for
    int32_t Height = 0;
    // Height rows of Width entries: the region of each pixel (0 to 3), or -1.
    std::vector<int8_t> RegionMap;
    // RegionMap as runs, in row order; row y's runs are
    // RegionRuns[RunStart[y] .. RunStart[y + 1] - 1].
    std::vector<RegionRun> RegionRuns;
    std::vector<size_t> RunStart;
    // The first and last row of each region (50000 and 0 for a region that
    // has no pixel).
    std::array<int32_t, 4> RegionTop { 50000, 50000, 50000, 50000 };
    std::array<int32_t, 4> RegionBottom {};
    // Some region reflects: the picture with every reflecting region's
    // pixels mirrored from the rows above its top edge differs from the
    // picture only in the rows those regions reach; ReflectedRows holds those
    // rows (ReflectedRows row 0 is picture row ReflectedTop), the others are
    // the picture's own.
    bool HasReflection = false;
    int32_t ReflectedTop = 0;
    Bitmap ReflectedRows;
    // Row y of the picture with its reflections drawn in.
    const Pixel* ReflectedRow(const Bitmap& picture, int y) const
    {
        const int r = y - ReflectedTop;
        return r >= 0 && r < ReflectedRows.Height() ? ReflectedRows.Row(r) : picture.Row(y);
    }
};

// Lays out the water of picture, with mask (its pixels beyond the picture
// belong to no region) and waves, into layout, reusing its memory.
void LayOutWater(const Bitmap& picture, const Bitmap& mask,
    const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout);

// The same for the mask stretched to the picture's size by the nearest pixel
// (as FitProjectToSize stretches it), without making that mask.
void LayOutStretchedWater(const Bitmap& picture, const Bitmap& mask,
    const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout);

// Draws the reflections again, from the layout's runs: ReflectedRows become
// a copy of picture's rows that reflecting regions reach, with those regions
// mirrored.
void DrawReflections(
    const Bitmap& picture, const std::array<TWaveParam, WaveRecordCount>& waves, TWaterLayout& layout);

} // namespace qlc
