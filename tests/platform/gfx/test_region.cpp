// Region coverage, set operations and clipped copies. The fixtures below are
// what the platform's own region calls cover for the same shapes; every pixel
// of them is asserted.
#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Random.h"
#include "platform/gfx/regions/Region.h"
#include "platform/gfx/regions/RegionBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace qlc;

namespace {

// Takes x and y in turn. The list needs an even count, since each step reads two values.
Region Poly(std::initializer_list<int> xy)
{
    std::vector<Point> pts;
    for (auto it = xy.begin(); it != xy.end(); it += 2)
        pts.push_back({ *it, *(it + 1) });
    return Region::Polygon(pts);
}

Region Rects(std::initializer_list<Rect> rects)
{
    std::vector<Rect> v(rects);
    return Region::FromRects(v);
}

// Draws the region as text, one string per row, so a failed comparison prints both shapes. Only
// pixels from (0, 0) to (w - 1, h - 1) are looked at.
std::vector<std::string> Coverage(const Region& r, int w, int h)
{
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x)
            row += r.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct Fixture {
    const char* platformCall;
    // Size of the drawn area, which has to match rows: h strings of w characters. In most fixtures
    // it is larger than the shape, so a pixel too many on the right or at the bottom shows as
    // well.
    int w, h;
    // A function rather than a finished region, so the shape is built inside the test that checks
    // it.
    std::function<Region()> build;
    std::vector<std::string> rows;
};

const std::vector<Fixture>& Fixtures()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const std::vector<Fixture> fixtures = {
        { "ellipse(0,0,10,10)", 12, 10, [] { return Region::Ellipse(0, 0, 10, 10); },
            { "...###......", ".#######....", ".#######....", "#########...", "#########...", "#########...",
                ".#######....", ".#######....", "...###......", "............" } },
        { "roundrect(1,1,21,13,8,6)", 24, 14, [] { return Region::RoundRect(1, 1, 21, 13, 8, 6); },
            { "........................", "...###############......", "..#################.....",
                ".###################....", ".###################....", ".###################....",
                ".###################....", ".###################....", ".###################....",
                ".###################....", "..#################.....", "...###############......",
                "........................", "........................" } },
        { "roundrect(2,1,14,11,40,40)", 16, 12, [] { return Region::RoundRect(2, 1, 14, 11, 40, 40); },
            { "................", ".....#####......", "....#######.....", "...#########....",
                "..###########...", "..###########...", "..###########...", "...#########....",
                "....#######.....", ".....#####......", "................", "................" } },
        { "ellipse(2,1,14,11)", 16, 12, [] { return Region::Ellipse(2, 1, 14, 11); },
            { "................", ".....#####......", "....#######.....", "...#########....",
                "..###########...", "..###########...", "..###########...", "...#########....",
                "....#######.....", ".....#####......", "................", "................" } },
        { "polygon(0,0,12,0,0,12)", 14, 14,
            [] {
                // The row at y covers x from 0 up to, but not including, 12 - y: 12 pixels in row
                // 0 and one in row 11. Row 12, where the triangle ends in a point, is empty.
                return Poly({ 0, 0, 12, 0, 0, 12 });
            },
            { "############..", "###########...", "##########....", "#########.....", "########......",
                "#######.......", "######........", "#####.........", "####..........", "###...........",
                "##............", "#.............", "..............", ".............." } },
        { "polygon(8,0,13,15,0,5,16,5,3,15)", 16, 16,
            [] {
                // A five-pointed star whose outline crosses itself. Its middle is filled, which
                // tells the fill rule: at (8, 8) two edges pass to the right, both running
                // downwards, so the winding count is 2 and the pixel is in. Counting crossings as
                // odd or even would leave a hole there.
                return Poly({ 8, 0, 13, 15, 0, 5, 16, 5, 3, 15 });
            },
            { "................", "........#.......", "........#.......", ".......##.......",
                ".......###......", "################", "..#############.", "...###########..",
                "....#########...", ".....######.....", ".....#######....", ".....#######....",
                "....###...##....", "....##.....##...", "....#.......#...", "................" } },
        { "polygon(1,1,16,3,5,11)", 18, 12,
            [] {
                // Edges are taken at whole y values. In row 2 they lie at x = 1.4 and x = 8.5,
                // which gives columns 2 to 8; in row 1 the triangle is only a point and covers
                // nothing.
                return Poly({ 1, 1, 16, 3, 5, 11 });
            },
            { "..................", "..................", "..#######.........", "..##############..",
                "...############...", "...###########....", "...#########......", "....#######.......",
                "....######........", ".....###..........", ".....##...........", ".................." } },
        { "xor(rect(0,0,16,12),roundrect(2,2,14,10,9,7))", 16, 12,
            [] {
                // The round rectangle lies wholly inside the rectangle, so Xor cuts a hole of its
                // shape. The hole ends at column 12 and row 8, one pixel short of what a plain
                // rectangle with these corners would cover.
                return Region::Xor(Region(Rect { 0, 0, 16, 12 }), Region::RoundRect(2, 2, 14, 10, 9, 7));
            },
            { "################", "################", "####.......#####", "###.........####",
                "##...........###", "##...........###", "##...........###", "###.........####",
                "####.......#####", "################", "################", "################" } },
        { "diff(rect(0,0,16,12),rect(4,3,12,9))", 16, 12,
            [] {
                // The hole takes columns 4 to 11 and rows 3 to 8: a rectangle's right and bottom
                // are the first column and row outside it.
                return Region::Diff(Region(Rect { 0, 0, 16, 12 }), Region(Rect { 4, 3, 12, 9 }));
            },
            { "################", "################", "################", "####........####",
                "####........####", "####........####", "####........####", "####........####",
                "####........####", "################", "################", "################" } },
        { "rects(0,0,4,4, 2,2,6,6, 8,8,8,12, 10,10,9,11, 12,1,15,11)", 16, 12,
            [] {
                // The third rectangle has no width and the fourth has its right left of its left;
                // neither adds a pixel. The first two overlap and join to columns 0 to 5 in rows 2
                // and 3.
                return Rects({ { 0, 0, 4, 4 }, { 2, 2, 6, 6 }, { 8, 8, 8, 12 }, { 10, 10, 9, 11 },
                    { 12, 1, 15, 11 } });
            },
            { "####............", "####........###.", "######......###.", "######......###.",
                "..####......###.", "..####......###.", "............###.", "............###.",
                "............###.", "............###.", "............###.", "................" } },
    };
    return fixtures;
}

} // namespace

TEST(Region, CoversExactlyThePlatformPixels)
{
    for (const Fixture& f : Fixtures()) {
        const Region r = f.build();
        // Checks the inner structure apart from the pixels, since Contains could give the right
        // answers on a badly formed region.
        EXPECT_NO_THROW(r.Validate()) << f.platformCall;
        EXPECT_EQ(Coverage(r, f.w, f.h), f.rows) << f.platformCall;
    }
}

TEST(Region, EllipseRowsAndRoundRectWithLargeCornersIsTheEllipse)
{
    const Region e = Region::Ellipse(0, 0, 10, 10);
    // The rows of the first fixture add up to this: 3 + 7 + 7 + 9 + 9 + 9 + 7 + 7 + 3.
    EXPECT_EQ(e.Area(), 61);
    EXPECT_EQ(e.Bounds(), (Rect { 0, 0, 9, 9 }));
    // The shape is 37 wide and 26 high, so corners of 37 x 26 leave no straight edge. Larger ones,
    // as in the next check, change nothing more.
    EXPECT_EQ(Region::RoundRect(3, 4, 40, 30, 37, 26), Region::Ellipse(3, 4, 40, 30));
    EXPECT_EQ(Region::RoundRect(3, 4, 40, 30, 500, 900), Region::Ellipse(3, 4, 40, 30));
    // Corners below 2 give the rectangle, one pixel smaller on the right and bottom.
    EXPECT_EQ(Region::RoundRect(3, 4, 40, 30, 1, 20), Region(Rect { 3, 4, 39, 29 }));
    // Inverted corners are swapped.
    EXPECT_EQ(Region::RoundRect(40, 30, 3, 4, 12, 12), Region::RoundRect(3, 4, 40, 30, 12, 12));
    // The sign of a corner size doesn't matter.
    EXPECT_EQ(Region::RoundRect(3, 4, 40, 30, -12, -8), Region::RoundRect(3, 4, 40, 30, 12, 8));
}

TEST(Region, ShapesOfNoWidthOrHeightCoverNothing)
{
    EXPECT_TRUE(Region::RoundRect(5, 5, 5, 20, 4, 4).IsEmpty());
    EXPECT_TRUE(Region::RoundRect(5, 5, 20, 5, 4, 4).IsEmpty());
    EXPECT_TRUE(Region::Ellipse(5, 5, 5, 20).IsEmpty());
    EXPECT_TRUE(Region(Rect { 10, 10, 10, 20 }).IsEmpty());
    // Three points on one line, and below three times the same point, enclose no area.
    EXPECT_TRUE(Poly({ 0, 0, 10, 0, 20, 0 }).IsEmpty());
    EXPECT_TRUE(Poly({ 5, 5, 5, 5, 5, 5 }).IsEmpty());
    EXPECT_TRUE(Region::Polygon({}).IsEmpty());
}

TEST(Region, PolygonTriangleFromTheOrigin)
{
    // The slanted edge runs along x + y = 100, and pixels on it are outside: (49, 50) adds up to
    // 99 and is in, (50, 50) is out. Row y holds 100 - y pixels, so the area is the sum of 1 to
    // 100, or 5050.
    const Region t = Poly({ 0, 0, 100, 0, 0, 100 });
    EXPECT_TRUE(t.Contains(0, 0));
    EXPECT_TRUE(t.Contains(99, 0));
    EXPECT_FALSE(t.Contains(100, 0));
    EXPECT_TRUE(t.Contains(0, 99));
    EXPECT_FALSE(t.Contains(99, 99));
    EXPECT_TRUE(t.Contains(49, 50));
    EXPECT_FALSE(t.Contains(50, 50));
    EXPECT_EQ(t.Area(), 100 * 101 / 2);
}

TEST(Region, RectListDropsEmptyAndInvertedRectangles)
{
    // The second rectangle runs from 6 back to 2 and the third has no width. In a list both are
    // dropped, not swapped.
    const Region r = Rects({ { 0, 0, 4, 4 }, { 6, 6, 2, 8 }, { 3, 3, 3, 9 } });
    EXPECT_EQ(r, Region(Rect { 0, 0, 4, 4 }));
    EXPECT_TRUE(Rects({ { 10, 10, 10, 20 } }).IsEmpty());
    // A single rectangle region swaps inverted corners.
    EXPECT_EQ(Region(Rect { 4, 4, 0, 0 }), Region(Rect { 0, 0, 4, 4 }));
}

namespace {

// A brute-force pixel set for random comparisons.
struct Grid {
    int w, h;
    std::vector<uint8_t> on;
    // One byte per pixel, row after row; everything starts uncovered.
    Grid(int w_, int h_)
        : w(w_)
        , h(h_)
        , on(static_cast<size_t>(w_ * h_), 0)
    {
    }
    void Fill(const Rect& r)
    {
        // The rectangle is cut to the grid first. One that is empty or inverted makes a loop end
        // before it starts, so it sets nothing.
        for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
            for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x)
                on[static_cast<size_t>(y * w + x)] = 1;
    }
    // Does no range check: x and y have to lie inside the grid.
    bool At(int x, int y) const { return on[static_cast<size_t>(y * w + x)] != 0; }
};

std::vector<Rect> RandomRects(std::mt19937& rng, int n, int w, int h)
{
    // Corners may start up to 3 pixels outside the area, and lengths from -2 to 12 mix empty and
    // inverted rectangles in with the proper ones.
    std::uniform_int_distribution<int> px(-3, w + 3), py(-3, h + 3), len(-2, 12);
    std::vector<Rect> v;
    for (int i = 0; i < n; ++i) {
        const int x = px(rng), y = py(rng);
        v.push_back({ x, y, x + len(rng), y + len(rng) });
    }
    return v;
}

} // namespace

TEST(Region, FromRectsEqualsThePixelUnionAndStaysCanonical)
{
    // A fixed seed makes a failing round come back on the next run.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        const int w = 40, h = 30;
        const auto rects = RandomRects(rng, 1 + round % 40, w, h);
        // The grid can't hold negative coordinates, so everything is moved by 5. It then stands
        // for x from -5 to 44 and y from -5 to 34, exactly the pixels compared below.
        Grid g(w + 10, h + 10);
        for (Rect r : rects)
            if (!r.IsEmpty()) {
                r.left += 5, r.right += 5, r.top += 5, r.bottom += 5;
                g.Fill(r);
            }
        const Region region = Region::FromRects(rects);
        ASSERT_NO_THROW(region.Validate());
        for (int y = -5; y < h + 5; ++y)
            for (int x = -5; x < w + 5; ++x)
                ASSERT_EQ(region.Contains(x, y), g.At(x + 5, y + 5)) << round << " " << x << "," << y;
        // Adding the rectangles one by one gives the same canonical region.
        Region byOne;
        // Inverted rectangles have to be skipped here: Region(r) would swap their corners and add
        // pixels that FromRects leaves out.
        for (const Rect& r : rects)
            if (!r.IsEmpty())
                byOne.UnionWith(Region(r));
        EXPECT_EQ(byOne, region);
    }
}

// The sweep gives FromRects' region cut to the picture for any mix of
// overlapping, touching, empty, inverted and off-picture rectangles, and
// columns side by side merge into one span per band.
TEST(RegionBuilder, UniteRectsEqualsFromRectsCutToThePicture)
{
    std::mt19937 rng(12345);
    // Gives 0 to n - 1; n must be above zero.
    auto next = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    RegionBuilder builder; // one builder for every round: its scratch storage is reused
    for (int round = 0; round < 300; ++round) {
        const int W = 1 + next(70), H = 1 + next(50);
        std::vector<Rect> rects;
        // The columns are 2 wide and start where the last one ended, at a height of 0, 1, 2 or 3
        // quarters of H. With an odd W the last column sticks out by one: at W = 5 it spans 4 to 6
        // and has to be cut.
        if (round % 3 == 0) {
            // Column patterns: touching columns of a few heights.
            for (int x = 0; x < W; x += 2)
                rects.push_back({ x, next(4) * H / 4, x + 2, H - next(3) });
        } else {
            const int n = next(40);
            for (int i = 0; i < n; ++i) {
                // Starts up to 10 pixels outside the picture on either side, with widths from -3
                // to 26 and heights from -3 to 16.
                const int l = next(W + 20) - 10, t = next(H + 20) - 10;
                rects.push_back({ l, t, l + next(30) - 3, t + next(20) - 3 });
            }
        }
        const Region swept = builder.UniteRects(rects, W, H);
        ASSERT_NO_THROW(swept.Validate()) << round;
        // Equality asks for the same region as the slower route of building everything and cutting
        // afterwards.
        ASSERT_EQ(swept, Region::Intersect(Region::FromRects(rects), Region(Rect { 0, 0, W, H }))) << round;
    }
    EXPECT_TRUE(builder.UniteRects({}, 10, 10).IsEmpty());
    // The first two only touch the picture, ending at x = 0 and starting at x = 10, where the edge
    // itself is outside; the third is inverted.
    const Rect outside[] = { { -5, -5, 0, 10 }, { 10, 0, 20, 5 }, { 3, 3, 2, 8 } };
    EXPECT_TRUE(builder.UniteRects(outside, 10, 10).IsEmpty());
}

TEST(Region, CombinationsMatchPixelLogic)
{
    std::mt19937 rng(11);
    const int w = 36, h = 28;
    for (int round = 0; round < 150; ++round) {
        const Region a = Region::FromRects(RandomRects(rng, 1 + round % 12, w, h));
        // The shape of b is not judged here, so corners in any order will do: the results are held
        // against what a and b themselves contain.
        Region b = Region::Ellipse(static_cast<int>(rng() % 20) - 4, static_cast<int>(rng() % 20) - 4,
            static_cast<int>(rng() % 30) + 4, static_cast<int>(rng() % 30) + 4);
        if (round % 3 == 0)
            b = Poly({ static_cast<int>(rng() % 40), static_cast<int>(rng() % 30),
                static_cast<int>(rng() % 40), static_cast<int>(rng() % 30), static_cast<int>(rng() % 40),
                static_cast<int>(rng() % 30) });
        const Region u = Region::Union(a, b), i = Region::Intersect(a, b), x = Region::Xor(a, b),
                     d = Region::Diff(a, b);
        // Each result has to be well formed as well as cover the right pixels, since it may be the
        // input of another operation.
        for (const Region* r : { &u, &i, &x, &d })
            ASSERT_NO_THROW(r->Validate());
        for (int py = -6; py < h + 6; ++py)
            for (int px = -6; px < w + 6; ++px) {
                const bool ia = a.Contains(px, py), ib = b.Contains(px, py);
                ASSERT_EQ(u.Contains(px, py), ia || ib);
                ASSERT_EQ(i.Contains(px, py), ia && ib);
                ASSERT_EQ(x.Contains(px, py), ia != ib);
                ASSERT_EQ(d.Contains(px, py), ia && !ib);
            }
    }
}

TEST(Region, ValidateCatchesBrokenInvariantsAndOffsetMoves)
{
    Region r = Rects({ { 0, 0, 4, 4 }, { 6, 0, 9, 4 }, { 0, 4, 4, 6 } });
    EXPECT_NO_THROW(r.Validate());
    EXPECT_EQ(r.Bands().size(), 2u); // rows 0..3 have two spans, rows 4..5 one
    // Rows 0 to 3 become -3 to 0. So (16, 0) is the old (6, 3), in the second rectangle, and (16,
    // 1) is the old (6, 4), just below it.
    r.Offset(10, -3);
    EXPECT_TRUE(r.Contains(10, -3));
    EXPECT_TRUE(r.Contains(16, 0));
    EXPECT_FALSE(r.Contains(16, 1));
    EXPECT_EQ(r.Bounds(), (Rect { 10, -3, 19, 3 }));
    EXPECT_TRUE(Region().IsEmpty());
    EXPECT_EQ(Region().Bounds(), (Rect {}));
}

TEST(Region, BuildsTensOfThousandsOfRectanglesInOnePass)
{
    // Row strips and column strips as the shred patterns make them.
    std::vector<Rect> rects;
    // 540 row strips, all starting at x = 1000 or further right, and then 960 column strips, all
    // starting below y = 960. They overlap in the lower right, so bands there have to merge both
    // kinds.
    for (int y = 0; y < 2160; y += 4)
        rects.push_back({ 1000 + (y * 7) % 300, y, 3840, y + 4 });
    for (int x = 0; x < 3840; x += 4)
        rects.push_back({ x, 2160 - (x * 13) % 400 - 800, x + 4, 2160 });
    const Region r = Region::FromRects(rects);
    ASSERT_NO_THROW(r.Validate());
    // The first row strip covers the top right corner and the first column strip the bottom left
    // one. The top left corner is reached by neither.
    EXPECT_TRUE(r.Contains(3839, 0));
    EXPECT_TRUE(r.Contains(0, 2159));
    EXPECT_FALSE(r.Contains(0, 0));
}

TEST(Region, CopyThroughRegionCopiesOnlyInsideAndClips)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    // The target is wider and the source is taller, so a copy has to stop at the source's right
    // edge and at the target's bottom: at most 25 x 20 pixels can change.
    Bitmap target(30, 20), source(25, 22);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            target.At(x, y) = RGB(1, static_cast<uint8_t>(x), static_cast<uint8_t>(y));
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 25; ++x)
            source.At(x, y) = RGB(2, static_cast<uint8_t>(x), static_cast<uint8_t>(y)) | 0xAB000000u;
    std::mt19937 rng(3);
    for (int round = 0; round < 40; ++round) {
        // The rectangles are spread over 34 x 26, more than either bitmap. The two shapes added
        // next reach past the left, top, right and bottom edges in every round, so clipping is
        // always put to work.
        Region clip = Region::FromRects(RandomRects(rng, 8, 34, 26));
        clip.UnionWith(Region::Ellipse(-5, -5, 12, 40));
        clip.UnionWith(Region(Rect { 20, -10, 60, 3 }));
        // Both start from the same target, so pixels outside the clip are compared too. This fast
        // hides the ScopedFastPaths of the same name, which lives on until the test ends.
        Bitmap fast = target, plain = target;
        CopyThroughRegion(fast, source, clip);
        reference::CopyThroughRegion(plain, source, clip);
        ASSERT_EQ(fast, plain);
    }
    // An empty region must copy nothing, rather than count as no clipping at all.
    Bitmap unchanged = target;
    CopyThroughRegion(unchanged, source, Region());
    EXPECT_EQ(unchanged, target);
}
