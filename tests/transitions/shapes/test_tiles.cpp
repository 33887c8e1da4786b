/*
 * Draws single frames of the tile effects and compares them with what should show. The outgoing
 * picture is all zero and the incoming one has no zero pixel, so a non-zero result pixel counts as
 * shown. Procedures are looked up by id and run through RunFrame, which derives X and Y from P, or
 * RunFrameXY, which takes them as given to reach degenerate extents. Expected results come from
 * stored fixture rows, from regions united shape by shape in the reference code, or from positions
 * worked out by hand. The random square tests also depend on the shared generator seed, so they
 * set it first.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "test_shapes_oracle.h"
#include "tests/transitions/test_bars_helpers.h"
#include "transitions/pixels/Rotations.h"
#include "transitions/shapes/Tiles.h"

using namespace qlc;
using namespace qlc::testing2;

namespace {

const int kTileIds[]
    = { 120, 129, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 152, 162, 163, 164 };

TEST(TileFamily, AllSeventeenMembersAreBuilt)
{
    EXPECT_EQ(std::size(kTileIds), 17u);
    for (int id : kTileIds)
        EXPECT_NE(FindInFamily(TileEffects(), id), nullptr) << id;
    // 149 lies between two listed ids but is looked up in RotationEffects by the coverage test
    // below, so this family must answer null for it.
    EXPECT_EQ(FindInFamily(TileEffects(), 149), nullptr);
}

TEST(TileFamily, NothingAtZeroEverythingAtHundred)
{
    for (const auto& [W, H] : { std::pair { 1024, 768 }, std::pair { 640, 480 }, std::pair { 301, 203 } })
        for (int id : kTileIds) {
            // P = 0 must leave the outgoing picture untouched and P = 100 must leave none of it,
            // so a transition starts and ends without a jump. The 301 x 203 case leaves remainders
            // when the picture is divided into tiles, which would expose gaps at the right and
            // bottom edges.
            EXPECT_EQ(RunFrame(FindInFamily(TileEffects(), id), W, H, 0).ShownCount(), 0)
                << id << " at " << W << "x" << H;
            const Frame f = RunFrame(FindInFamily(TileEffects(), id), W, H, 100);
            EXPECT_EQ(f.ShownCount(), int64_t { W } * H) << id << " at " << W << "x" << H;
            EXPECT_TRUE(f.InPlace());
        }
}

// Circles, triangles, diamonds, zigzags and rotating polygons cover exactly
// the pixels the platform's region calls give.
TEST(TileFamily, CoverageMatchesThePlatform)
{
    for (const OracleCase& c : kTileOracle) {
        const TEffectProc proc = c.id >= 149 && c.id <= 151 ? FindInFamily(RotationEffects(), c.id)
                                                            : FindInFamily(TileEffects(), c.id);
        const Frame f = RunFrame(proc, c.W, c.H, c.P);
        // The fixture keeps the picture as one string without separators, W characters to a row,
        // so row y starts at y * W. The pieces then compare directly with Rows().
        const std::string all = c.rows;
        std::vector<std::string> want;
        for (int y = 0; y < c.H; ++y)
            want.push_back(all.substr(static_cast<size_t>(y * c.W), static_cast<size_t>(c.W)));
        EXPECT_EQ(f.Rows(), want) << "id " << c.id << " at P " << c.P;

        // The polygon's vertices are the ones the fixture was made from.
        if (*c.points != '\0') {
            const ProgressExtent e = ProgressExtents(c.W, c.H, c.P);
            std::vector<Point> pts;
            if (c.id >= 149 && c.id <= 151)
                pts = RotatingShapePoints(c.id, c.W, c.H, e.X, e.Y, c.P);
            else {
                // The last argument picks the orientation: only id 163 passes true. An empty
                // points string in the fixture skips this vertex check altogether.
                const auto z = ZigzagPoints(c.W, c.H, e.X, e.Y, c.P, c.id == 163);
                pts.assign(z.begin(), z.end());
            }
            std::string joined;
            for (const Point& p : pts)
                joined += (joined.empty() ? "" : ",") + std::to_string(p.x) + "," + std::to_string(p.y);
            EXPECT_EQ(joined, c.points) << "id " << c.id << " at P " << c.P;
        }
    }
}

// One pass over the translated spans of one shape gives the same region as
// uniting the shapes one at a time.
TEST(StampedUnion, SameAsUnitingOneAtATime)
{
    for (int P : { 7, 33, 50, 81, 100 }) {
        const int W = 211, H = 157;
        // For 211 x 157, s = 15 + 1 = 16: centres lie 32 apart, at x = 16 to 208 and y = 16 to
        // 144. The loops test c - s, the cell's near edge, so a cell that is only partly inside
        // the picture still gets a shape.
        const int s = std::min(W, H) / 10 + 1;
        std::vector<int32_t> xs, ys;
        for (int c = s; c - s < W; c += 2 * s)
            xs.push_back(c);
        for (int c = s; c - s < H; c += 2 * s)
            ys.push_back(c);
        // At P = 100 the radius is 48 * 100 / 200 = 24, more than the 22.6 from a cell's centre to
        // its corner, so neighbouring circles leave no gap.
        const int r = MulDiv(3 * s, P, 200);
        EXPECT_EQ(CircularShredRegion(W, H, P),
            reference::StampedUnion(
                [&](int x, int y) { return Region::Ellipse(x - r, y - r, x + r, y + r); }, xs, ys))
            << P;
        // At P = 100, d = 32 = 2 * s, so each diamond just reaches the corners of its cell, 16
        // across and 16 down from the centre.
        const int d = MulDiv(s, P, 50);
        EXPECT_EQ(DiamondShredRegion(W, H, P),
            reference::StampedUnion(
                [&](int x, int y) {
                    const Point q[4] = { { x - d, y }, { x, y - d }, { x + d, y }, { x, y + d } };
                    return Region::Polygon(q);
                },
                xs, ys))
            << P;
        const int sx = W / 10 + 1, sy = H / 10 + 1;
        const int a = MulDiv(sx, P, 50), b = MulDiv(sy, P, 50);
        std::vector<int32_t> tx, ty;
        for (int c = sx; c - sx < W; c += 2 * sx)
            tx.push_back(c);
        // The triangles point down, so one more row is stamped than the picture's height asks for.
        // With sy = 16 the last centre is y = 176, below the bottom at 157, but at P = 100 its
        // base lies at 176 - 32 = 144 and fills the gaps between the narrowing tips of the row
        // above.
        for (int c = sy; c - sy < H + sy; c += 2 * sy)
            ty.push_back(c);
        EXPECT_EQ(TriangularShredRegion(W, H, P),
            reference::StampedUnion(
                [&](int x, int y) {
                    const Point q[3] = { { x - a, y - b }, { x, y + b }, { x + a, y - b } };
                    return Region::Polygon(q);
                },
                tx, ty))
            << P;
    }
}

// The row-by-row drawing of the grids covers exactly the united region.
TEST(StampedUnion, DrawingMatchesTheRegion)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    for (const auto& [W, H] : { std::pair { 211, 157 }, std::pair { 96, 200 } })
        for (int P : { 0, 9, 50, 77, 100 }) {
            const std::pair<int, Region> cases[] = { { 152, CircularShredRegion(W, H, P) },
                { 164, DiamondShredRegion(W, H, P) }, { 120, TriangularShredRegion(W, H, P) } };
            for (const auto& [id, region] : cases) {
                const Frame f = RunFrame(FindInFamily(TileEffects(), id), W, H, P);
                Bitmap want(W, H, 0);
                // The comparison is between pixels, not just coverage, so a shape drawn in the
                // right place but from the wrong source position fails too.
                reference::CopyThroughRegion(want, f.incoming, region);
                EXPECT_EQ(f.target, want) << id << " at P " << P << " " << W << "x" << H;
            }
        }
}

// 1024 x 768: n = 26, period 52, 20 slats.
TEST(TileEffects, BlindVerticallyHasTwentySlats)
{
    const Frame f = RunFrame(FindInFamily(TileEffects(), 138), 1024, 768, 50); // a = 13
    int slats = 0;
    for (int x = 0; x < 1024; ++x) {
        const bool shown = f.Shown(x, 0);
        EXPECT_EQ(shown, (x % 52) >= 13 && (x % 52) < 39) << x;
        // A slat is counted at its left edge, and the x == 0 test keeps Shown from being asked
        // about column -1. The twentieth slat starts at 988 + 13 = 1001 and is cut off by the
        // right edge.
        if (shown && (x == 0 || !f.Shown(x - 1, 0)))
            ++slats;
        EXPECT_EQ(f.Shown(x, 767), shown);
    }
    EXPECT_EQ(slats, 20);
}

TEST(TileEffects, UnevenBlindFromLeftAtHalf)
{
    const Frame f = RunFrame(FindInFamily(TileEffects(), 140), 1024, 768, 50); // X = 512, slats of 256
    for (int x = 0; x < 1024; ++x)
        EXPECT_EQ(f.Shown(x, 300), x < 256 || (x >= 512 && x < 768)) << x;
    // A period of 0 draws nothing (and does not loop).
    EXPECT_EQ(RunFrameXY(FindInFamily(TileEffects(), 140), 64, 48, 0, 0, 50).ShownCount(), 0);
    EXPECT_EQ(RunFrameXY(FindInFamily(TileEffects(), 143), 64, 48, 0, 0, 50).ShownCount(), 0);
    EXPECT_EQ(RunFrameXY(FindInFamily(TileEffects(), 145), 64, 48, 0, 0, 50).ShownCount(), 0);
    EXPECT_EQ(
        RunFrameXY(FindInFamily(TileEffects(), 147), 19, 48, 10, 10, 50).ShownCount(), 0); // t = 19 / 20 = 0
}

TEST(TileEffects, RectanglesFromLeftToRightStripesAndSlats)
{
    // 200 x 100 at P = 50: t = 5, a = 3 (2.5 rounds away), stripes about
    // y = -5, 10, 25, ...; X = 100, slats (0, 0, 50, H) and (100, 0, 150, H).
    const Frame f = RunFrame(FindInFamily(TileEffects(), 145), 200, 100, 50);
    for (int y = 0; y < 100; ++y) {
        // Each stripe covers a rows either side of its centre: about 10 it is 7 to 12, where (y +
        // 5) % 15 runs 12, 13, 14, 0, 1, 2. Without y < 88 the formula would also accept 97 to 99,
        // the start of a stripe about 100.
        const bool stripe = (((y + 5) % 15) < 3 || ((y + 5) % 15) >= 12) && y < 88; // last stripe about 85
        for (int x : { 0, 49, 50, 99, 100, 149, 150, 199 })
            EXPECT_EQ(f.Shown(x, y), stripe || x < 50 || (x >= 100 && x < 150)) << x << "," << y;
    }
}

// The random squares draw from a generator reseeded with (W + H) * h, column
// by column, and leave the generator as they found it.
TEST(RandomSquares, SeedGridAndRestore)
{
    SetRandSeed(0xDEADBEEF);
    std::vector<Rect> cells;
    RandomSquaresRects(cells, 1024, 768, 100);
    EXPECT_EQ(GetRandSeed(), 0xDEADBEEFu);
    ASSERT_EQ(cells.size(), 32u * 24u);
    EXPECT_EQ(cells[0], (Rect { 0, 0, 32, 32 }));
    EXPECT_EQ(cells[1], (Rect { 0, 32, 32, 64 })); // down the first column first
    EXPECT_EQ(cells[24], (Rect { 32, 0, 64, 32 }));

    std::vector<Rect> half;
    RandomSquaresRects(half, 1024, 768, 50);
    EXPECT_EQ(GetRandSeed(), 0xDEADBEEFu);
    // (1024 + 768) * 16 = 28672, so h is 16 here. The replay must draw once for every cell, shown
    // or not, and go down the columns in the same order, or each later cell would get another
    // cell's number.
    SetRandSeed(28672);
    std::vector<Rect> want;
    for (int col = 0; col < 32; ++col)
        for (int row = 0; row < 24; ++row)
            if (Random(100) < 50)
                want.push_back({ col * 32, row * 32, col * 32 + 32, row * 32 + 32 });
    EXPECT_EQ(half, want);

    // A square once shown stays shown.
    SetRandSeed(1);
    std::vector<Rect> a, b;
    // Both calls have the same size and so the same seed and draws. A cell that drew 20 passes
    // both limits, one that drew 45 passes only 60, which makes the first set part of the second.
    RandomSquaresRects(a, 640, 480, 30);
    RandomSquaresRects(b, 640, 480, 60);
    const std::set<std::tuple<int, int>> later = [&] {
        std::set<std::tuple<int, int>> s;
        for (const Rect& r : b)
            s.insert({ r.left, r.top });
        return s;
    }();
    for (const Rect& r : a)
        EXPECT_TRUE(later.count({ r.left, r.top }));
    EXPECT_LT(a.size(), b.size());
}

TEST(RandomSquares, SameFrameTwiceIsTheSame)
{
    SetRandSeed(3);
    const Frame a = RunFrame(FindInFamily(TileEffects(), 129), 320, 240, 40);
    const Frame b = RunFrame(FindInFamily(TileEffects(), 129), 320, 240, 40);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(GetRandSeed(), 3u);
}

TEST(Zigzag, TwentyFourVertices)
{
    // 1000 x 600 at P = 50 (X = 500, Y = 300): t = 60, step = 100,
    // c = 30 + 150 = 180; A = 300 + 60 - 180 = 180, B = 60, C = 540, D = 420.
    const auto pts = ZigzagPoints(1000, 600, 500, 300, 50, false);
    EXPECT_EQ(pts[0], (Point { 0, 180 }));
    EXPECT_EQ(pts[1], (Point { 100, 60 }));
    // The first twelve vertices run along one edge, a step apart, alternating between A and B. The
    // eleventh step ends at 1100, one step past the width, and vertices 12 to 23 come back along
    // the other edge, alternating between D and C.
    EXPECT_EQ(pts[11], (Point { 1100, 60 }));
    EXPECT_EQ(pts[12], (Point { 1100, 420 }));
    EXPECT_EQ(pts[13], (Point { 1000, 540 }));
    EXPECT_EQ(pts[23], (Point { 0, 540 }));
    const auto v = ZigzagPoints(1000, 600, 500, 300, 50, true);
    // t = 100, step = 60, c = 50 + 250 = 300; A = 500 + 100 - 300 = 300.
    EXPECT_EQ(v[0], (Point { 300, 0 }));
    EXPECT_EQ(v[1], (Point { 100, 60 }));
    EXPECT_EQ(v[23], (Point { 900, 0 }));
}

} // namespace
