#pragma once
// Rotation effects: the four pivots, which swing the incoming picture into
// place about a point just outside a corner, and the three rotating shapes,
// which reveal the incoming picture through a turning polygon.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/regions/Region.h"
#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> RotationEffects();

// Draws Incoming turned by Angle (radians) about the pivot (Px, Py) into
// Target. Rows count from the bottom here: screen row r is b = H - 1 - r, and
// the pivot is given in that system. Every Target pixel whose source falls
// inside Incoming takes it; the others keep what Target holds.
// 16.16 fixed point: S = trunc(sin(-Angle) * 65536), C = trunc(cos(-Angle) *
// 65536); the pixel (x, b) reads (Px + floor((dx*C - dy*S) / 65536),
// Py + floor((dx*S + dy*C) / 65536)) with dx = x + 1 - Px, dy = b + 1 - Py.
// The fast form walks the rows in order (split into bands over the cores;
// turns over a few degrees in strips of columns, each strip down all the
// rows), each only over the column range whose sources fall inside, asking
// for the source lines of the rows below ahead of time; an unturned picture
// is a copy per row. Widest gathers 16 pixels at a time where the processor has
// AVX-512, else 8 with AVX2; Avx2 at most 8, Plain one at a time (the
// narrower forms are there for the tests); all give the same pixels.
enum class TurnWidth { Widest, Avx2, Plain };
void RotateBitmap(Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle,
    TurnWidth width = TurnWidth::Widest);

// S and C of RotateBitmap for an angle.
struct FixedTurn {
    int32_t S, C;
};
FixedTurn FixedSinCos(long double Angle);

// Turns the points (x0, y0, x1, y1, ...) in place about (Cx, Cy) by Angle
// (radians, screen coordinates): x' = Cx + round(dx*cos - dy*sin),
// y' = Cy + round(dx*sin + dy*cos), rounding halves to even.
void RotatePoints(std::span<int32_t> Points, int32_t Cx, int32_t Cy, long double Angle);

// The points of a rotating shape (149 rectangle, 150 star, 151 spiral
// rectangle) for a frame, already turned.
std::vector<Point> RotatingShapePoints(int id, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P);

namespace reference {

// RotateBitmap one pixel at a time with a bounds test for every pixel.
void RotateBitmap(Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle);

} // namespace reference

} // namespace qlc
