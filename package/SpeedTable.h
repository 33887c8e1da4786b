#pragma once
// Animation and weather speeds in percent, indexed 0..20; index 10 (100 %)
// is nominal. The user settings and the weather record store the index, the
// project and the engine the percentage.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace qlc {

inline constexpr std::array<int32_t, 21> SpeedTable
    = { 10, 20, 30, 45, 50, 60, 70, 75, 80, 90, 100, 120, 140, 160, 180, 200, 220, 240, 360, 480, 500 };
inline constexpr int NominalSpeedIndex = 10;
inline constexpr int MaxSpeedIndex = static_cast<int>(SpeedTable.size()) - 1;

// The percentage of a speed index; an index outside 0..20 is clamped to the
// nearest end of the table.
constexpr int32_t SpeedPercentOfIndex(int index)
{
    return SpeedTable[static_cast<size_t>(std::clamp(index, 0, MaxSpeedIndex))];
}

// The index whose percentage is closest to percent (the lower index on a tie).
constexpr int SpeedIndexOfPercent(int32_t percent)
{
    int best = 0;
    for (int i = 1; i <= MaxSpeedIndex; ++i) {
        const int64_t d = static_cast<int64_t>(SpeedTable[static_cast<size_t>(i)]) - percent;
        const int64_t b = static_cast<int64_t>(SpeedTable[static_cast<size_t>(best)]) - percent;
        if ((d < 0 ? -d : d) < (b < 0 ? -b : b))
            best = i;
    }
    return best;
}

} // namespace qlc
