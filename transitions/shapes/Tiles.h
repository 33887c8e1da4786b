#pragma once
// Tiled patterns: blinds, stripes of growing period, grids of growing
// squares, circles, triangles and diamonds, a zigzag band and squares that
// switch on at random.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/regions/Region.h"
#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> TileEffects();

// The union of shape moved to every grid centre (x, y), x from xs and y from
// ys: one pass over the translated spans of one shape (a shape with integer
// geometry covers the same pixels wherever it is moved by whole pixels).
Region StampedUnion(const Region& shape, std::span<const int32_t> xs, std::span<const int32_t> ys);

// Copies Incoming into Target inside the union of shape moved to every grid
// centre (x from xs, y from ys), row by row: each row gathers the shape's
// spans of the grid rows that reach it, sorts and merges them and copies the
// result. Covers the same pixels as StampedUnion.
void CopyStamped(Bitmap& Target, const Bitmap& Incoming, const Region& shape, std::span<const int32_t> xs,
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

namespace reference {

// StampedUnion built by uniting shapeAt(x, y) one shape at a time, column by
// column.
Region StampedUnion(const std::function<Region(int32_t, int32_t)>& shapeAt, std::span<const int32_t> xs,
    std::span<const int32_t> ys);

} // namespace reference

} // namespace qlc
