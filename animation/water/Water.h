#pragma once
// The water regions of an animated picture: the per-column jitter built once
// per picture (the region map and the reflection are its WaterLayout), and
// the per-frame pass that redraws every region pixel displaced by its
// travelling wave.
//
// Region r of the mask (pixel word RegionMaskColors[r]) uses wave record r.
// A record with Period 0 has no wave: its region stays still while the rest
// of the picture moves.
#include <cstdint>

#include "animation/AnimationEngine.h"

namespace qlc {

// The region of a mask pixel word (its colour bytes; the fourth byte is not
// interpreted), or -1.
constexpr int RegionOfMaskWord(uint32_t word)
{
    for (int r = 0; r < 4; ++r)
        if ((word & 0x00FFFFFFu) == RegionMaskColors[static_cast<size_t>(r)])
            return r;
    return -1;
}

// The per-row displacement of one region: DY and DX for an angle, with the
// remainders taking the sign of the dividend.
struct WaveOffsets {
    int64_t dy = 0;
    int64_t dx = 0;
};
WaveOffsets WaveOffsetsAt(int64_t angle, int32_t period, double amplitude);

// Adds delta to a phase. The phase is unbounded in principle; far from zero
// it is brought back by a multiple of both 360 and the period, which changes
// neither remainder the wave uses, so it never overflows.
int32_t AdvancePhase(int32_t phase, int64_t delta, int32_t period);

// Copies from[j - jlo][x + sx] to to[j - jlo][x] for every column x in
// x0 .. x1 - 1, where j = jitter[x] lies in jlo .. jhi: the row pointers are
// chosen per column by its jitter. Pixels of the destination rows in that
// column range that no column selects keep their value, though the vector
// forms write it back unchanged; source and destination rows must not
// overlap. Widest uses the widest vector instructions the processor has,
// Sse2 at most 128-bit ones, Plain none; all give the same pixels.
enum class CopyWidth { Widest, Sse2, Plain };
void CopyByJitter(Pixel* const* to, const Pixel* const* from, int32_t sx, const int32_t* jitter, int32_t jlo,
    int32_t jhi, int32_t x0, int32_t x1, CopyWidth width = CopyWidth::Widest);

} // namespace qlc
