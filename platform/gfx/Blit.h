#pragma once
// Block copies between 32-bit bitmaps, unscaled and nearest-neighbour
// scaled, clipped on both sides: a destination pixel is written only when it
// lies inside the destination bitmap and the source pixel it takes lies
// inside the source bitmap. The source may be the destination bitmap itself;
// the copy then behaves as if the whole source rectangle had been read into
// a temporary bitmap before anything was written.
//
// Scaled copies map the whole source rectangle onto the whole destination
// rectangle edge to edge and are clipped afterwards, so a destination
// rectangle partly outside the bitmap shows exactly the part of the scaled
// picture that falls inside. Along each axis, for a source size s and a
// destination size d (after s := s - 1 when d = 1 and s > 1):
//   - s <= d (enlarging): destination j takes source ceil((2j + 1) s / 2d) - 1;
//   - s > d (shrinking): source i belongs to destination ceil((2i + 1) d / 2s)
//     - 1, and a destination takes, among the members of its group that lie
//     inside the source bitmap, the last one horizontally and the first one
//     vertically; a destination whose group lies wholly outside is not
//     written.
// This is the platform's colour-on-colour stretch. A size of 0 or below on
// either side draws nothing.
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace qlc {

// copy(dx, dy, w, h <- sx, sy)
void CopyRect(Bitmap& dst, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy);

// stretch(dx, dy, dw, dh <- sx, sy, sw, sh)
void StretchRect(
    Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh);

// One copy or stretch of a frame drawn by ComposeRows; src may be the
// destination bitmap itself.
struct BlitStep {
    const Bitmap* src;
    int dx, dy, dw, dh, sx, sy, sw, sh;
};
// copy(dx, dy, w, h <- sx, sy) as a step: a stretch between rectangles of one
// size draws exactly what CopyRect draws.
constexpr BlitStep CopyStep(const Bitmap& src, int dx, int dy, int w, int h, int sx, int sy)
{
    return { &src, dx, dy, w, h, sx, sy, w, h };
}
// stretch(dx, dy, dw, dh <- sx, sy, sw, sh) as a step.
constexpr BlitStep StretchStep(
    const Bitmap& src, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh)
{
    return { &src, dx, dy, dw, dh, sx, sy, sw, sh };
}

// Draws the steps into dst exactly as StretchRect would one after another,
// but walks the destination rows once, top to bottom, drawing every step's
// part of a row in turn: a frame made of rectangles side by side is then
// read and written in row order, as a whole-frame copy is, instead of in
// separate column bands. When a step reads rows of dst other than the one it
// writes, or stretches rows of dst onto themselves from right to left (each
// pixel taking a column left of its own, as a squeeze to the right does), the
// steps simply run one after another.
void ComposeRows(Bitmap& dst, std::span<const BlitStep> steps);

// The source index every destination index of one axis takes (-1: none), for
// destination indexes first .. first + count - 1 (0-based within the
// destination rectangle); srcStart and srcSize place the source rectangle in
// its bitmap.
std::vector<int> StretchAxisMap(int s, int d, int srcStart, int srcSize, bool vertical, int first, int count);

namespace reference {

// The two copies pixel by pixel, reading the source through a whole copy of
// its bitmap.
void CopyRect(Bitmap& dst, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy);
void StretchRect(
    Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh);
// The steps one after another through the plain stretch.
void ComposeRows(Bitmap& dst, std::span<const BlitStep> steps);

} // namespace reference

} // namespace qlc
