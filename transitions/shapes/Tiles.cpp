// Tiled patterns: blinds, stripes of growing period, grids of growing
// squares, circles, triangles and diamonds, a zigzag band and squares that
// switch on at random.
#include "transitions/shapes/Tiles.h"

#include <algorithm>

#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "transitions/ComplexRegion.h"
#include "transitions/shapes/Bars.h"

namespace qlc {

namespace {

// The rectangles may overlap, as the stripes and slats of StripedBlind do, since they are drawn as
// one union.
void DrawRects(Bitmap& Target, const Bitmap& Incoming, const std::vector<Rect>& rects)
{
    // With no rectangles, as on a frame where the period is still 0, Target keeps its picture.
    if (!rects.empty())
        CopyRectUnion(Target, Incoming, rects);
}

// Cell centres of a grid of cell size 2s: s, 3s, 5s, ... while centre - s < bound.
std::vector<int32_t> GridCentres(int32_t s, int32_t bound)
{
    // With s = 11 and bound = 100 the centres are 11, 33, 55, 77 and 99. The last cell spans 88 to
    // 110, so the cells cover the range past its far edge.
    std::vector<int32_t> centres;
    // A step of 2 * s that is not positive would keep the loop below from ever reaching the bound.
    if (s <= 0)
        return centres;
    for (int32_t c = s; c - s < bound; c += 2 * s)
        centres.push_back(c);
    return centres;
}

} // namespace

// Takes the shape apart into rectangles once, lists a moved copy of them for each centre and lets
// FromRects build the region in a single call. Large stamps overlap their neighbours, so the list
// can hold overlapping rectangles. With no centres the list is empty.
Region StampedUnion(const Region& shape, std::span<const int32_t> xs, std::span<const int32_t> ys)
{
    const std::vector<Rect> one = shape.Rects();
    std::vector<Rect> all;
    all.reserve(one.size() * xs.size() * ys.size());
    for (const int32_t x : xs)
        for (const int32_t y : ys)
            for (const Rect& r : one)
                all.push_back({ r.left + x, r.top + y, r.right + x, r.bottom + y });
    return Region::FromRects(all);
}

namespace {

// One shape, placed with its centre at the origin, and the grid centres it is
// repeated at.
struct StampPattern {
    // The shape lies around (0, 0), so adding a centre to its coordinates is all it takes to place
    // it.
    Region shape;
    std::vector<int32_t> xs, ys;
};

// The radius grows to 1.5 s because a circle has to reach the corners of its square cell, about
// 1.41 s from the centre, to leave no gaps. With a smaller side of 590, s is 60 and r is 90 at P =
// 100, while the corners are about 85 away.
StampPattern CirclePattern(int32_t W, int32_t H, int32_t P)
{
    // The + 1 keeps the cell size above 0 on pictures narrower or lower than 10 pixels.
    const int32_t s = std::min(W, H) / 10 + 1;
    const int32_t r = MulDiv(3 * s, P, 200);
    return { Region::Ellipse(-r, -r, r, r), GridCentres(s, W), GridCentres(s, H) };
}

// At P = 50 d equals s and the diamonds of neighbouring cells touch at their tips. At P = 100 d is
// 2s, and the slanted edges then pass through the cell corners (s, s), which is what fills the
// cell.
StampPattern DiamondPattern(int32_t W, int32_t H, int32_t P)
{
    const int32_t s = std::min(W, H) / 10 + 1;
    const int32_t d = MulDiv(s, P, 50);
    const Point pts[4] = { { -d, 0 }, { 0, -d }, { d, 0 }, { 0, d } };
    return { Region::Polygon(pts), GridCentres(s, W), GridCentres(s, H) };
}

// At P = 100 a triangle starts 2 * sy above its centre and is as wide as the cell at the centre's
// height, so it fills only the upper half of its own cell. The lower half is filled by the
// triangle of the next row, which begins at exactly that height. That is why the grid needs
// centres below the picture: with H = 100 and sy = 11 the last cell is centred at 99, and the
// raised bound adds 121.
StampPattern TrianglePattern(int32_t W, int32_t H, int32_t P)
{
    const int32_t sx = W / 10 + 1, sy = H / 10 + 1;
    const int32_t a = MulDiv(sx, P, 50), b = MulDiv(sy, P, 50);
    const Point pts[3] = { { -a, -b }, { 0, b }, { a, -b } };
    // One row of centres more than the picture needs: the triangles point down.
    return { Region::Polygon(pts), GridCentres(sx, W), GridCentres(sy, H + sy) };
}

// Drawing goes through CopyStamped, while the ...Region functions below turn the same patterns
// into a Region.
void DrawStamped(Bitmap& Target, const Bitmap& Incoming, const StampPattern& p)
{
    CopyStamped(Target, Incoming, p.shape, p.xs, p.ys);
}

} // namespace

// Uses the same CirclePattern as the drawing procedure, so a change to the radius or the grid
// reaches both.
Region CircularShredRegion(int32_t W, int32_t H, int32_t P)
{
    const StampPattern p = CirclePattern(W, H, P);
    return StampedUnion(p.shape, p.xs, p.ys);
}

Region DiamondShredRegion(int32_t W, int32_t H, int32_t P)
{
    const StampPattern p = DiamondPattern(W, H, P);
    return StampedUnion(p.shape, p.xs, p.ys);
}

Region TriangularShredRegion(int32_t W, int32_t H, int32_t P)
{
    const StampPattern p = TrianglePattern(W, H, P);
    return StampedUnion(p.shape, p.xs, p.ys);
}

// Works in two passes: it first tables the spans of one shape by row, then builds each picture row
// from the table, so no region of the whole grid is needed.
void CopyStamped(Bitmap& Target, const Bitmap& Incoming, const Region& shape, std::span<const int32_t> xs,
    std::span<const int32_t> ys)
{
    const int32_t W = Target.Width(), H = Target.Height();
    // The row loop takes the same y and the same width W from both bitmaps, so bitmaps of
    // different sizes are left alone.
    if (shape.IsEmpty() || xs.empty() || ys.empty() || Incoming.Width() != W || Incoming.Height() != H)
        return;
    // Without fast paths the union is built as a region first and copied through that.
    if (!FastPathsEnabled()) {
        CopyThroughRegion(Target, Incoming, StampedUnion(shape, xs, ys));
        return;
    }
    // The shape's spans row by row, relative to its centre.
    const Rect box = shape.Bounds();
    const int32_t rows = box.bottom - box.top;
    // Row ry owns the spans from rowFirst[ry] up to, but not including, rowFirst[ry + 1]. A row
    // without spans has two equal entries.
    std::vector<uint32_t> rowFirst(static_cast<size_t>(rows) + 1, 0);
    std::vector<Region::Span> rowSpans;
    // The iterator only moves forward, which relies on the bands being ordered from top to bottom.
    auto band = shape.Bands().begin();
    for (int32_t ry = 0; ry < rows; ++ry) {
        rowFirst[static_cast<size_t>(ry)] = static_cast<uint32_t>(rowSpans.size());
        const int32_t y = box.top + ry;
        // A band can be several rows high, so it is left only once y has passed its bottom; until
        // then its spans are repeated for each row.
        while (band != shape.Bands().end() && band->bottom <= y)
            ++band;
        if (band != shape.Bands().end() && band->top <= y)
            for (const Region::Span& sp : shape.SpansOf(*band))
                rowSpans.push_back(sp);
    }
    // The extra entry closes the last row, so that the lookup of ry + 1 below stays inside the
    // table.
    rowFirst[static_cast<size_t>(rows)] = static_cast<uint32_t>(rowSpans.size());

    std::vector<Region::Span> line;
    for (int32_t y = 0; y < H; ++y) {
        line.clear();
        for (const int32_t gy : ys) {
            // Turns the picture row into a row of the shape placed at gy. With a box starting at
            // -90 and a centre at 60, picture row 0 is the shape's row 30.
            const int32_t ry = y - gy - box.top;
            if (ry < 0 || ry >= rows)
                continue;
            // Several grid rows can reach one picture row once the stamps are higher than their
            // cells, so the spans of all of them are gathered before copying.
            const uint32_t f = rowFirst[static_cast<size_t>(ry)], l = rowFirst[static_cast<size_t>(ry) + 1];
            for (const int32_t gx : xs)
                for (uint32_t k = f; k < l; ++k)
                    line.push_back({ rowSpans[k].left + gx, rowSpans[k].right + gx });
        }
        // The gathered spans may overlap, be out of order, or reach left of 0 and past W.
        CopyUnitedSpans(Target.Row(y), Incoming.Row(y), line, W);
    }
}

// Appends to Out without clearing it. For a given size the seed is the same on each frame, so a
// cell gets the same number each time, and one that is on at some P stays on at a higher P. This
// holds only while one number is drawn per cell in this fixed order, column by column.
void RandomSquaresRects(std::vector<Rect>& Out, int32_t W, int32_t H, int32_t P)
{
    const int32_t h = std::min(W, H) / 50 + 1;
    const std::vector<int32_t> xs = GridCentres(h, W), ys = GridCentres(h, H);
    // The sum is formed in 64 bits and then cut to 32. For 800 x 600, h is 13 and the seed 1400 *
    // 13 = 18200.
    ScopedRandSeed seed(static_cast<uint32_t>((int64_t { W } + H) * h));
    for (const int32_t x : xs)
        for (const int32_t y : ys)
            if (Random(100) < P)
                Out.push_back({ x - h, y - h, x + h, y + h });
}

// A and B are the two levels the first edge alternates between, C and D those of the second, each
// 2c further on. At P = 0 with no extent c is 0 and the edges coincide. For across = 101 at P =
// 100 with an extent of 101, t is 10, c is 61, A is -1 and D is 101, so even the teeth pointing
// inwards lie at or past the borders.
std::array<Point, 24> ZigzagPoints(int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P, bool vertical)
{
    std::array<Point, 24> pts;
    const int32_t across = vertical ? W : H; // the size the band grows in
    const int32_t along = vertical ? H : W;
    const int32_t t = across / 10;
    const int32_t step = along / 10;
    // Half the progress extent, rounded up, so that on an odd size the band
    // still reaches past both edges at P = 100.
    const int32_t c = MulDiv(t, P, 100) + ((vertical ? X : Y) + 1) / 2;
    const int32_t mid = across / 2;
    const int32_t A = mid + t - c, B = mid - t - c, C = mid + t + c, D = mid - t + c;
    // Ten steps can stop short because of the rounding, so there is an eleventh: 805 pixels give a
    // step of 80, and the points run to 880.
    for (int32_t k = 0; k <= 11; ++k) {
        const int32_t level = (k % 2 == 0) ? A : B;
        pts[static_cast<size_t>(k)] = vertical ? Point { level, k * step } : Point { k * step, level };
    }
    // The second edge is walked backwards, filling slots 12 to 23, so that the outline goes round
    // the band without crossing itself.
    for (int32_t k = 11; k >= 0; --k) {
        const int32_t level = (k % 2 == 0) ? C : D;
        pts[static_cast<size_t>(23 - k)] = vertical ? Point { level, k * step } : Point { k * step, level };
    }
    return pts;
}

// --- Members ------------------------------------------------------------------

namespace {

void TriangularShred(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    DrawStamped(Target, Incoming, TrianglePattern(W, H, P));
}

void RandomSquaresAppear(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    std::vector<Rect> rects;
    RandomSquaresRects(rects, W, H, P);
    DrawRects(Target, Incoming, rects);
}

// Slats grow both ways from the middle of their 2n wide place. With W = 760, n is 20, and at P =
// 50 the slats cover 10 to 30, 50 to 70 and so on. At P = 100 neighbours meet.
void BlindVertically(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    const int32_t n = W / 40 + 1;
    const int32_t a = MulDiv(n, P, 100);
    std::vector<Rect> rects;
    for (int32_t x = 0; x < W; x += 2 * n)
        rects.push_back({ x + n - a, 0, x + n + a, H });
    DrawRects(Target, Incoming, rects);
}

// The same growth as in BlindVertically, applied to rows, with n taken from the height.
void BlindHorizontally(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    const int32_t n = H / 40 + 1;
    const int32_t a = MulDiv(n, P, 100);
    std::vector<Rect> rects;
    for (int32_t y = 0; y < H; y += 2 * n)
        rects.push_back({ 0, y + n - a, W, y + n + a });
    DrawRects(Target, Incoming, rects);
}

// The slats of a blind, `step` apart, each grown from the given side of its
// place to P% of the step.
enum class BlindSide { Left, Right, Top, Bottom };

// The step must be positive or the loops never end; UnevenBlind and StripedBlind check it. Places
// are counted from the side the slats grow from, so a partial place falls at the opposite border:
// from the right with W = 100 and step 30 the slats end at 100, 70, 40 and 10, the last one
// reaching past column 0.
void AddBlinds(std::vector<Rect>& rects, int32_t W, int32_t H, int32_t step, int32_t P, BlindSide side)
{
    const int32_t a = MulDiv(step, P, 100);
    switch (side) {
    case BlindSide::Left:
        for (int32_t x = 0; x < W; x += step)
            rects.push_back({ x, 0, x + a, H });
        break;
    case BlindSide::Right:
        for (int32_t x = W; x > 0; x -= step)
            rects.push_back({ x - a, 0, x, H });
        break;
    case BlindSide::Top:
        for (int32_t y = 0; y < H; y += step)
            rects.push_back({ 0, y, W, y + a });
        break;
    case BlindSide::Bottom:
        for (int32_t y = H; y > 0; y -= step)
            rects.push_back({ 0, y - a, W, y });
        break;
    }
}

// The step is the progress extent itself, so as it grows the slats become fewer and wider. With W
// = 800, a step of 80 at P = 10 gives ten slats of 8 columns, and a step of 400 at P = 50 gives
// two of 200.
void UnevenBlind(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t step, int32_t P, BlindSide side)
{
    if (step <= 0)
        return;
    std::vector<Rect> rects;
    AddBlinds(rects, W, H, step, P, side);
    DrawRects(Target, Incoming, rects);
}

void UnevenBlindFromLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t, int32_t P)
{
    UnevenBlind(Target, Incoming, W, H, X, P, BlindSide::Left);
}

void UnevenBlindFromRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t, int32_t P)
{
    UnevenBlind(Target, Incoming, W, H, X, P, BlindSide::Right);
}

void UnevenBlindFromTop(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t Y, int32_t P)
{
    UnevenBlind(Target, Incoming, W, H, Y, P, BlindSide::Top);
}

void UnevenBlindFromBottom(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t Y, int32_t P)
{
    UnevenBlind(Target, Incoming, W, H, Y, P, BlindSide::Bottom);
}

// Squares grow from the middle of cells 2n wide. With a smaller side of 590, n is 60, and at P =
// 50 the first square covers 30 to 90 of its cell, 0 to 120.
void RectangularShred(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    const int32_t n = std::min(W, H) / 10 + 1;
    const int32_t a = MulDiv(n, P, 100);
    std::vector<Rect> rects;
    for (int32_t x = 0; x < W; x += 2 * n)
        for (int32_t y = 0; y < H; y += 2 * n)
            rects.push_back({ x + n - a, y + n - a, x + n + a, y + n + a });
    DrawRects(Target, Incoming, rects);
}

// Fixed stripes across the slats' direction, every third of a 3t period.
void HorizontalStripes(std::vector<Rect>& rects, int32_t W, int32_t H, int32_t t, int32_t P)
{
    // The centres stay put and only the thickness follows P. With t = 30 they lie at -30, 60, 150
    // and so on; at P = 100 rows 30 to 90 of the first 120 are covered, and the rows between
    // stripes are left to the slats.
    const int32_t a = MulDiv(t, P, 100);
    for (int32_t y = -t; y < H; y += 3 * t)
        rects.push_back({ 0, y - a, W, y + a });
}

void VerticalStripes(std::vector<Rect>& rects, int32_t W, int32_t H, int32_t t, int32_t P)
{
    const int32_t a = MulDiv(t, P, 100);
    for (int32_t x = -t; x < W; x += 3 * t)
        rects.push_back({ x - a, 0, x + a, H });
}

// A blind over fixed stripes that cross its slats, their period set by a
// twentieth of the slats' length.
void StripedBlind(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t step, int32_t P, BlindSide side)
{
    // Slats growing from the left or right are upright, so the stripes crossing them are
    // horizontal and take their period from the height.
    const bool across = side == BlindSide::Left || side == BlindSide::Right;
    const int32_t t = across ? H / 20 : W / 20;
    // Both values are loop increments, in AddBlinds and in the stripe functions, and must not be
    // 0. On a side under 20 pixels t is 0.
    if (step <= 0 || t <= 0)
        return;
    std::vector<Rect> rects;
    if (across)
        HorizontalStripes(rects, W, H, t, P);
    else
        VerticalStripes(rects, W, H, t, P);
    AddBlinds(rects, W, H, step, P, side);
    DrawRects(Target, Incoming, rects);
}

void RectanglesFromLeftToRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t, int32_t P)
{
    StripedBlind(Target, Incoming, W, H, X, P, BlindSide::Left);
}

void RectanglesFromRightToLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t, int32_t P)
{
    StripedBlind(Target, Incoming, W, H, X, P, BlindSide::Right);
}

void RectanglesFromUpToBottom(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t Y, int32_t P)
{
    StripedBlind(Target, Incoming, W, H, Y, P, BlindSide::Top);
}

void RectanglesFromBottomToUp(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t Y, int32_t P)
{
    StripedBlind(Target, Incoming, W, H, Y, P, BlindSide::Bottom);
}

void CircularShred(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    DrawStamped(Target, Incoming, CirclePattern(W, H, P));
}

// The band lies along the width and grows up and down, so ZigzagPoints uses Y as its extent and
// ignores X.
void ZigzagHorizontal(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    const std::array<Point, 24> pts = ZigzagPoints(W, H, X, Y, P, false);
    CopyThroughRegion(Target, Incoming, Region::Polygon(pts));
}

// The upright band grows left and right, with X as its extent.
void ZigzagVertical(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    const std::array<Point, 24> pts = ZigzagPoints(W, H, X, Y, P, true);
    CopyThroughRegion(Target, Incoming, Region::Polygon(pts));
}

void DiamondShred(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    DrawStamped(Target, Incoming, DiamondPattern(W, H, P));
}

// The procedures share one signature and leave out the names of the arguments they do not use, so
// a new entry has to take W, H, X, Y and P in that order.
constexpr TEffectEntry kTiles[] = {
    { 120, TriangularShred },
    { 129, RandomSquaresAppear },
    { 138, BlindVertically },
    { 139, BlindHorizontally },
    { 140, UnevenBlindFromLeft },
    { 141, UnevenBlindFromRight },
    { 142, UnevenBlindFromTop },
    { 143, UnevenBlindFromBottom },
    { 144, RectangularShred },
    { 145, RectanglesFromLeftToRight },
    { 146, RectanglesFromRightToLeft },
    { 147, RectanglesFromUpToBottom },
    { 148, RectanglesFromBottomToUp },
    { 152, CircularShred },
    { 162, ZigzagHorizontal },
    { 163, ZigzagVertical },
    { 164, DiamondShred },
};

} // namespace

std::span<const TEffectEntry> TileEffects()
{
    return kTiles;
}

} // namespace qlc
