#pragma once
// Effect procedures of the bar, shape, tiled-pattern and rotation families,
// and the geometry helpers they share. Every procedure has the effect
// procedure signature: it draws one frame into Target (which holds the
// outgoing picture on entry) from Incoming, for the progress P in percent and
// the progress extents X (0..W) and Y (0..H).
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Region.h"
#include "transitions/Catalogue.h"

namespace qlc {

#define QLC_FAMILY2_EFFECT(name)                                                                             \
    void name(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)

// Bars, criss-cross, uneven shreds and speckles (PSEffectBars.cpp)
QLC_FAMILY2_EFFECT(BarsInFromRight); // 63
QLC_FAMILY2_EFFECT(BarsInFromLeft); // 64
QLC_FAMILY2_EFFECT(BarsLeftThenRight); // 65
QLC_FAMILY2_EFFECT(BarsRightThenLeft); // 66
QLC_FAMILY2_EFFECT(BarsFromBothSides); // 67
QLC_FAMILY2_EFFECT(UnevenShredFromRight); // 68
QLC_FAMILY2_EFFECT(UnevenShredFromLeft); // 69
QLC_FAMILY2_EFFECT(UnevenShredOutFromMiddleHoriz); // 70
QLC_FAMILY2_EFFECT(UnevenShredInToMiddleHoriz); // 71
QLC_FAMILY2_EFFECT(BarsFromBottom); // 74
QLC_FAMILY2_EFFECT(BarsFromTop); // 75
QLC_FAMILY2_EFFECT(BarsTopThenBottom); // 76
QLC_FAMILY2_EFFECT(BarsBottomThenTop); // 77
QLC_FAMILY2_EFFECT(BarsFromTopAndBottom); // 78
QLC_FAMILY2_EFFECT(UnevenShredFromBottom); // 79
QLC_FAMILY2_EFFECT(UnevenShredFromTop); // 80
QLC_FAMILY2_EFFECT(UnevenShredFromHorizon); // 81
QLC_FAMILY2_EFFECT(UnevenShredInToHorizon); // 82
QLC_FAMILY2_EFFECT(CrissCrossFromBottomRight); // 89
QLC_FAMILY2_EFFECT(CrissCrossFromTopRight); // 90
QLC_FAMILY2_EFFECT(CrissCrossFromBottomLeft); // 91
QLC_FAMILY2_EFFECT(CrissCrossFromTopLeft); // 92
QLC_FAMILY2_EFFECT(CrissCrossBounceFromTopLeft); // 93
QLC_FAMILY2_EFFECT(CrissCrossBounceFromBottomLeft); // 94
QLC_FAMILY2_EFFECT(CrissCrossBounceFromTopRight); // 95
QLC_FAMILY2_EFFECT(CrissCrossBounceFromBottomRight); // 96
QLC_FAMILY2_EFFECT(CrissCrossFromRightTopAndBottom); // 97
QLC_FAMILY2_EFFECT(CrissCrossFromLeftTopAndBottom); // 98
QLC_FAMILY2_EFFECT(CrissCrossFromLeftRightAndBottom); // 99
QLC_FAMILY2_EFFECT(CrissCrossFromLeftRightAndTop); // 100
QLC_FAMILY2_EFFECT(CrissCrossFromTopLeftAndBottom); // 101
QLC_FAMILY2_EFFECT(CrissCrossFromBottomLeftTopRight); // 102
QLC_FAMILY2_EFFECT(UnevenShredFromBottomAndRight); // 103
QLC_FAMILY2_EFFECT(UnevenShredFromTopAndRight); // 104
QLC_FAMILY2_EFFECT(UnevenShredFromBottomAndLeft); // 105
QLC_FAMILY2_EFFECT(UnevenShredFromTopAndLeft); // 106
QLC_FAMILY2_EFFECT(UnevenShredFromHorizAndRight); // 107
QLC_FAMILY2_EFFECT(UnevenShredFromHorizAndLeft); // 108
QLC_FAMILY2_EFFECT(UnevenShredFromBottomAndVertMiddle); // 109
QLC_FAMILY2_EFFECT(UnevenShredFromTopAndVertMiddle); // 110
QLC_FAMILY2_EFFECT(UnevenShredFromCentre); // 111
QLC_FAMILY2_EFFECT(UnevenShredToCentre); // 112
QLC_FAMILY2_EFFECT(SpeckleAppearFromRight); // 125
QLC_FAMILY2_EFFECT(SpeckleAppearFromLeft); // 126
QLC_FAMILY2_EFFECT(SpeckleAppearFromBottom); // 127
QLC_FAMILY2_EFFECT(SpeckleAppearFromTop); // 128

// Shape reveals (PSEffectShapes.cpp)
QLC_FAMILY2_EFFECT(RevealInToCentre); // 57
QLC_FAMILY2_EFFECT(CurvedRevealFromLeft); // 61
QLC_FAMILY2_EFFECT(CurvedRevealFromRight); // 62
QLC_FAMILY2_EFFECT(CurvedRevealFromTop); // 72
QLC_FAMILY2_EFFECT(CurvedRevealFromBottom); // 73
QLC_FAMILY2_EFFECT(CurvedRevealFromTopLeft); // 83
QLC_FAMILY2_EFFECT(CurvedRevealFromTopRight); // 84
QLC_FAMILY2_EFFECT(CurvedRevealFromBottomLeft); // 85
QLC_FAMILY2_EFFECT(CurvedRevealFromBottomRight); // 86
QLC_FAMILY2_EFFECT(EllipticRevealOutFromCentre); // 87
QLC_FAMILY2_EFFECT(EllipticRevealInToCentre); // 88
QLC_FAMILY2_EFFECT(RevealDiagonalFromTopLeft); // 113
QLC_FAMILY2_EFFECT(RevealDiagonalFromTopRight); // 114
QLC_FAMILY2_EFFECT(RevealDiagonalFromBottomLeft); // 115
QLC_FAMILY2_EFFECT(RevealDiagonalFromBottomRight); // 116
QLC_FAMILY2_EFFECT(DiagonalSweepAnticlockwise); // 117
QLC_FAMILY2_EFFECT(DiagonalSweepClockwise); // 118
QLC_FAMILY2_EFFECT(StarburstClockwiseFromCenter); // 119
QLC_FAMILY2_EFFECT(RevealVFromLeft); // 153
QLC_FAMILY2_EFFECT(RevealVFromRight); // 154
QLC_FAMILY2_EFFECT(RevealVFromTop); // 155
QLC_FAMILY2_EFFECT(RevealVFromBottom); // 156
QLC_FAMILY2_EFFECT(BowTieHorizontal); // 157
QLC_FAMILY2_EFFECT(BowTieVertical); // 158
QLC_FAMILY2_EFFECT(DiagonalCrossIn); // 159
QLC_FAMILY2_EFFECT(DiagonalCrossOut); // 160
QLC_FAMILY2_EFFECT(StarburstAnticlockwiseFromCenter); // 161
QLC_FAMILY2_EFFECT(RevealDiamondOutFromCentre); // 165
QLC_FAMILY2_EFFECT(RevealDiamondInToCentre); // 166
QLC_FAMILY2_EFFECT(DiagonalBoxOut); // 167

// Tiled patterns (PSEffectTiles.cpp)
QLC_FAMILY2_EFFECT(TriangularShred); // 120
QLC_FAMILY2_EFFECT(RandomSquaresAppear); // 129
QLC_FAMILY2_EFFECT(BlindVertically); // 138
QLC_FAMILY2_EFFECT(BlindHorizontally); // 139
QLC_FAMILY2_EFFECT(UnevenBlindFromLeft); // 140
QLC_FAMILY2_EFFECT(UnevenBlindFromRight); // 141
QLC_FAMILY2_EFFECT(UnevenBlindFromTop); // 142
QLC_FAMILY2_EFFECT(UnevenBlindFromBottom); // 143
QLC_FAMILY2_EFFECT(RectangularShred); // 144
QLC_FAMILY2_EFFECT(RectanglesFromLeftToRight); // 145
QLC_FAMILY2_EFFECT(RectanglesFromRightToLeft); // 146
QLC_FAMILY2_EFFECT(RectanglesFromUpToBottom); // 147
QLC_FAMILY2_EFFECT(RectanglesFromBottomToUp); // 148
QLC_FAMILY2_EFFECT(CircularShred); // 152
QLC_FAMILY2_EFFECT(ZigzagHorizontal); // 162
QLC_FAMILY2_EFFECT(ZigzagVertical); // 163
QLC_FAMILY2_EFFECT(DiamondShred); // 164

// Rotations (PSEffectRotate.cpp)
QLC_FAMILY2_EFFECT(PivotFromTopLeft); // 121
QLC_FAMILY2_EFFECT(PivotFromBottomLeft); // 122
QLC_FAMILY2_EFFECT(PivotFromTopRight); // 123
QLC_FAMILY2_EFFECT(PivotFromBottomRight); // 124
QLC_FAMILY2_EFFECT(RotationalRectangleInCenter); // 149
QLC_FAMILY2_EFFECT(RotationalStarInCenter); // 150
QLC_FAMILY2_EFFECT(SpiralRectangle); // 151

#undef QLC_FAMILY2_EFFECT

// --- Rotation -------------------------------------------------------------

// Draws Incoming turned by Angle (radians) about the pivot (Px, Py) into
// Target. Rows count from the bottom here: screen row r is b = H - 1 - r, and
// the pivot is given in that system. Every Target pixel whose source falls
// inside Incoming takes it; the others keep what Target holds.
// 16.16 fixed point: S = trunc(sin(-Angle) * 65536), C = trunc(cos(-Angle) *
// 65536); the pixel (x, b) reads (Px + floor((dx*C - dy*S) / 65536),
// Py + floor((dx*S + dy*C) / 65536)) with dx = x + 1 - Px, dy = b + 1 - Py.
void RotateBitmap(Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle);
// The same, one pixel at a time with a bounds test for every pixel (the
// reference the tests hold the row-range version against).
void RotateBitmapPlain(Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle);

// Turns the points (x0, y0, x1, y1, ...) in place about (Cx, Cy) by Angle
// (radians, screen coordinates): x' = Cx + round(dx*cos - dy*sin),
// y' = Cy + round(dx*sin + dy*cos), rounding halves to even.
void RotatePoints(std::span<int32_t> Points, int32_t Cx, int32_t Cy, long double Angle);

// The points of a rotating shape (149 rectangle, 150 star, 151 spiral
// rectangle) for a frame, already turned.
std::vector<Point> RotatingShapePoints(int id, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P);

// --- Tiled patterns -----------------------------------------------------------

// The union of shape moved to every grid centre (x, y), x from xs and y from
// ys: one pass over the translated spans of one shape (a shape with integer
// geometry covers the same pixels wherever it is moved by whole pixels).
Region StampedUnion(const Region& shape, std::span<const int32_t> xs, std::span<const int32_t> ys);
// The same, uniting shapeAt(x, y) one shape at a time, column by column: the
// reference.
Region StampedUnionPlain(const std::function<Region(int32_t, int32_t)>& shapeAt, std::span<const int32_t> xs,
    std::span<const int32_t> ys);

Region CircularShredRegion(int32_t W, int32_t H, int32_t P);
Region DiamondShredRegion(int32_t W, int32_t H, int32_t P);
Region TriangularShredRegion(int32_t W, int32_t H, int32_t P);
// The cells of "Random squares appear", drawn from the generator reseeded
// with (W + H) * h; the generator's state is restored afterwards.
void RandomSquaresRects(std::vector<Rect>& Out, int32_t W, int32_t H, int32_t P);
// The 24 vertices of a zigzag band: the upper (left) edge for k = 0..11, then
// the lower (right) edge for k = 11..0.
std::array<Point, 24> ZigzagPoints(int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P, bool vertical);

// --- Rectangle patterns -----------------------------------------------------

// The rectangles of the bar, shred and speckle patterns, appended to Out in
// the order the region is built from (the shreds and speckles draw from the
// shared generator in that order, without reseeding).
void BarsRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);
void ShredRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);
void SpeckleRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);

// The frame's region of each pattern: the union of its rectangles.
Region BarsRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);
Region ShredRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);
Region SpeckleRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);

// A union of rectangles clipped to a W x H picture, as bands of sorted,
// disjoint spans, built in one sweep down the picture that keeps the
// rectangles crossing the current band sorted by their left edge. Unlike a
// general region builder it never splits the x axis into a tree, so many
// narrow rectangles of the same few heights (column patterns) stay cheap.
// Empty and inverted rectangles contribute nothing.
class SpanUnion {
public:
    struct Band {
        int32_t top, bottom;
        uint32_t first, count; // spans[first .. first + count)
    };
    struct Span {
        int32_t left, right;
    };

    void Build(std::span<const Rect> rects, int32_t W, int32_t H);
    // Copies Incoming into Target inside the union, each pixel once.
    void CopyInto(Bitmap& Target, const Bitmap& Incoming) const;

    std::vector<Band> bands;
    std::vector<Span> spans;

private:
    std::vector<Rect> m_clipped;
    std::vector<int32_t> m_edges;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_active;
};

// Copies Incoming into Target inside the union of rects (each pixel once),
// through a SpanUnion.
void CopyRectUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Rect> rects);

// Copies Incoming into Target inside the union of shape moved to every grid
// centre (x from xs, y from ys), row by row: each row gathers the shape's
// spans of the grid rows that reach it, sorts and merges them and copies the
// result. Covers the same pixels as StampedUnion.
void CopyStamped(Bitmap& Target, const Bitmap& Incoming, const Region& shape, std::span<const int32_t> xs,
    std::span<const int32_t> ys);

// Each family's lookup gives the procedure of one of its ids, or nullptr for
// an id of another family.
TEffectProc BarsEffectProc(int id); // bars, criss-cross, shreds, speckles
TEffectProc ShapeEffectProc(int id); // shape reveals
TEffectProc TileEffectProc(int id); // tiled patterns
TEffectProc RotateEffectProc(int id); // pivots and rotating shapes

} // namespace qlc
