// TComplexRegion, PolygonRegion and the clipped copies of the region effects.
#include "tests/transitions/TransitionTestUtil.h"
#include "transitions/ComplexRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/cpu/FastPaths.h"

using namespace qlc;
using test::Picture;

TEST(ComplexRegion, NoneUntilARectangleIsAdded)
{
    TComplexRegion c;
    EXPECT_FALSE(c.CreateRegion().has_value());
    // The empty bounds are inside out, so the first rectangle added replaces all four sides
    // through plain minimum and maximum.
    EXPECT_EQ(c.Bounds(), (Rect { 2147483647, 2147483647, -2147483647, -2147483647 }));
    c.AddRect(10, 10, 10, 20); // no width: an empty region, not none
    auto r = c.CreateRegion();
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->IsEmpty());
    // A rectangle without area still widens the bounds, although it adds no pixels to the region.
    EXPECT_EQ(c.Bounds(), (Rect { 10, 10, 10, 20 }));
    c.Clear();
    EXPECT_FALSE(c.CreateRegion().has_value());
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Capacity(), 0);
    EXPECT_EQ(c.Bounds(), TComplexRegion::kEmptyBounds);
}

TEST(ComplexRegion, GrowsBy500AndKeepsEveryRectangle)
{
    TComplexRegion c;
    for (int i = 0; i < 501; ++i) {
        // The rectangles are one column wide with a free column between them, so none can merge
        // and the area counts them all. The 501st no longer fits the first block of 500 and takes
        // the capacity to 1000.
        c.AddRect(i * 2, 0, i * 2 + 1, 3);
        if (i == 0) {
            EXPECT_EQ(c.Capacity(), 500);
        }
    }
    EXPECT_EQ(c.Capacity(), 1000);
    EXPECT_EQ(c.Count(), 501);
    const Region r = *c.CreateRegion();
    EXPECT_EQ(r.Area(), 501 * 3);
    // Column 1000 belongs to rectangle 500, the one that forced the growth.
    EXPECT_TRUE(r.Contains(1000, 2));
    EXPECT_FALSE(r.Contains(1001, 2));
    // The object keeps its rectangles.
    EXPECT_EQ(*c.CreateRegion(), r);
}

TEST(ComplexRegion, OverlapsUniteAndInvertedRectanglesAddNothing)
{
    TComplexRegion c;
    c.AddRect(0, 0, 10, 10);
    c.AddRect(5, 5, 20, 8);
    c.AddRect(30, 30, 25, 40); // inverted: stored, adds nothing
    // Right is the largest right side as given, max(10, 20, 25) = 25. The inverted rectangle's
    // left of 30 does not count towards it, so its corners are not swapped.
    EXPECT_EQ(c.Bounds(), (Rect { 0, 0, 25, 40 }));
    const Region r = *c.CreateRegion();
    // The second rectangle is 15 x 3, of which 5 x 3 already lies in the first, leaving 10 * 3 new
    // pixels.
    EXPECT_EQ(r.Area(), 100 + 10 * 3);
    EXPECT_FALSE(r.Contains(27, 35));
}

TEST(ComplexRegion, PolygonRegionTriangle)
{
    const int32_t tri[] = { 0, 0, 100, 0, 0, 100 };
    const Region r = PolygonRegion(tri);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(99, 0));
    EXPECT_TRUE(r.Contains(0, 99));
    // (50, 50) lies exactly on the slanted edge, where x + y = 100, and is outside. (49, 50) is
    // one pixel to the left and inside.
    EXPECT_FALSE(r.Contains(50, 50));
    EXPECT_TRUE(r.Contains(49, 50));
}

TEST(ComplexRegion, ClipAndCopyAndTheExcludedRectangle)
{
    const Bitmap out = Picture(20, 16, 1), in = Picture(20, 16, 2);
    Bitmap t = out;
    // No region at all copies nothing, the same as the empty region below; it does not mean an
    // unclipped copy.
    ClipAndCopy(t, in, std::optional<Region>());
    EXPECT_EQ(t, out);
    TComplexRegion c;
    c.AddRect(10, 10, 10, 20);
    ClipAndCopy(t, in, c.CreateRegion());
    EXPECT_EQ(t, out);
    // The bottom of 30 reaches past the 16 rows of the pictures, so the copy has to stop at the
    // bitmap's edge.
    c.AddRect(2, 3, 5, 30);
    ClipAndCopy(t, in, c.CreateRegion());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(t.At(x, y), (x >= 2 && x < 5 && y >= 3) ? in.At(x, y) : out.At(x, y));
    t = out;
    ClipAndCopyExcluding(t, in, Rect { 4, 3, 16, 13 });
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(t.At(x, y), (x >= 4 && x < 16 && y >= 3 && y < 13) ? out.At(x, y) : in.At(x, y));
}

TEST(ComplexRegion, CopyThroughUnionMatchesTheBuiltUnion)
{
    // One to four shapes (triangles, quadrilaterals, rectangles, round
    // rectangles) that overlap, touch, lie apart or reach past the
    // pictures, which differ in size; the copy through the row-merged spans
    // against the copy through the union built shape by shape.
    const ScopedFastPaths fast(true);
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> any(0, 1 << 20);
    for (int round = 0; round < 400; ++round) {
        const int w = 1 + any(rng) % 90, h = 1 + any(rng) % 60;
        // The incoming picture is up to two columns wider and one row taller than the target,
        // never smaller.
        const Bitmap out = Picture(w, h, 1), in = Picture(w + any(rng) % 3, h + any(rng) % 2, 2);
        // Gives -10 to size + 9, so shapes can stick out on every side. Corners are not sorted, so
        // inverted rectangles and self-crossing quadrilaterals occur as well.
        auto coord = [&](int size) { return any(rng) % (size + 20) - 10; };
        std::vector<Region> shapes;
        const int count = 1 + any(rng) % 4;
        for (int i = 0; i < count; ++i) {
            const int kind = any(rng) % 4;
            if (kind < 2) {
                // Kind 0 makes a triangle and kind 1 a quadrilateral.
                std::vector<Point> pts(3 + kind);
                for (Point& p : pts)
                    p = { coord(w), coord(h) };
                shapes.push_back(Region::Polygon(pts));
            } else if (kind == 2)
                shapes.push_back(Region(Rect { coord(w), coord(h), coord(w), coord(h) }));
            else
                shapes.push_back(
                    Region::RoundRect(coord(w), coord(h), coord(w), coord(h), any(rng) % 30, any(rng) % 30));
        }
        // Both targets start from the same outgoing picture, so a pixel wrongly written outside
        // the shapes shows up as a difference too.
        Bitmap a = out, b = out;
        CopyThroughUnion(a, in, shapes);
        reference::CopyThroughUnion(b, in, shapes);
        ASSERT_EQ(a, b) << "round " << round << ", " << count << " shapes on " << w << "x" << h;
    }
}
