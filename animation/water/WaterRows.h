#pragma once
// What the water pass and its plain form share: the wave offsets of every
// row as the pass walks down the picture, and the copy of one displaced
// pixel that tests both ends against the region map.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "animation/AnimationEngine.h"

namespace qlc {

// Keeps a real value within what converts to a 64-bit integer.
double ClampForInt64(double v);

class RowWaves {
public:
    RowWaves(const TAnimEngine& e, const std::array<TWaveParam, WaveRecordCount>& waves);
    // Moves to row y; rows must come one after another from 0, since the
    // perspective regions change amplitude and frequency with every row they
    // reach. False when no region reaches row y.
    bool Advance(int y);
    // The offsets the pixels of region r use in the current row (0 along a
    // direction the region's wave does not move).
    int64_t Dy(size_t r) const { return m_rowDY[r]; }
    int64_t Dx(size_t r) const { return m_rowDX[r]; }

private:
    const TAnimEngine& m_e;
    const std::array<TWaveParam, WaveRecordCount>& m_waves;
    std::array<double, 4> m_A {}, m_F {}, m_dA {}, m_dF {};
    std::array<int64_t, 4> m_DY {}, m_DX {};
    std::array<bool, 4> m_vertical {}, m_horizontal {}, m_perspective {};
    std::array<int64_t, 4> m_rowDY {}, m_rowDX {};
};

// The pixel x of row y in region r, displaced by (dx, dy) and lifted by its
// jitter j: the source (x + dx, y + dy - j) is copied to (x, y - j), every
// coordinate clamped to the picture, when both the target's and the
// source's map entries in the source column are region r.
struct WaterPixels {
    const int8_t* map;
    size_t stride;
    Pixel* const* to;
    const Pixel* const* from;
    int w, h;

    void Copy(int x, int y, int64_t dx, int64_t dy, int64_t j, int8_t r) const
    {
        const int srcY = static_cast<int>(std::clamp<int64_t>(y + dy - j, 0, h - 1));
        const int dstY = static_cast<int>(std::clamp<int64_t>(y - j, 0, h - 1));
        const int srcX = static_cast<int>(std::clamp<int64_t>(x + dx, 0, w - 1));
        if (map[static_cast<size_t>(dstY) * stride + static_cast<size_t>(srcX)] == r
            && map[static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX)] == r)
            to[static_cast<size_t>(dstY)][x] = from[static_cast<size_t>(srcY)][srcX];
    }
};

} // namespace qlc
