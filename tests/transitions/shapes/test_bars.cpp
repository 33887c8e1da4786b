#include <gtest/gtest.h>

#include "platform/core/numbers/Random.h"
#include "platform/gfx/regions/Region.h"
#include "tests/transitions/test_bars_helpers.h"
#include "transitions/ComplexRegion.h"
#include "transitions/shapes/Bars.h"

using namespace qlc;
using namespace qlc::testing2;

namespace {

const int kBarsIds[] = { 63, 64, 65, 66, 67, 68, 69, 70, 71, 74, 75, 76, 77, 78, 79, 80, 81, 82, 89, 90, 91,
    92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 125, 126,
    127, 128 };

TEST(BarsFamily, AllFortySixMembersAreBuilt)
{
    EXPECT_EQ(std::size(kBarsIds), 46u);
    for (int id : kBarsIds)
        EXPECT_NE(FindInFamily(BarsEffects(), id), nullptr) << id;
    EXPECT_EQ(FindInFamily(BarsEffects(), 1), nullptr);
    EXPECT_EQ(FindInFamily(BarsEffects(), 113), nullptr);
}

TEST(BarsFamily, EveryMemberCoversEverythingAtHundred)
{
    SetRandSeed(12345);
    for (const auto& [W, H] : { std::pair { 1024, 768 }, std::pair { 301, 203 }, std::pair { 97, 211 } })
        for (int id : kBarsIds) {
            const Frame f = RunFrame(FindInFamily(BarsEffects(), id), W, H, 100);
            EXPECT_EQ(f.ShownCount(), int64_t { W } * H) << id << " at " << W << "x" << H;
            EXPECT_TRUE(f.InPlace()) << id;
        }
}

TEST(BarsFamily, BarsShowNothingAtZero)
{
    for (int id : kBarsIds) {
        if ((id >= 68 && id <= 71) || (id >= 79 && id <= 82) || id >= 103)
            continue; // shreds and speckles may show ragged tips or cells at 0
        EXPECT_EQ(RunFrame(FindInFamily(BarsEffects(), id), 1024, 768, 0).ShownCount(), 0) << id;
    }
}

TEST(BarsRects, SizesAt1024x768)
{
    std::vector<Rect> r;
    BarsRects(r, 100, 0, 1024, 768, 2, 0);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], (Rect { 0, 0, 100, 16 })); // bar thickness 16
    EXPECT_EQ(r[1], (Rect { 0, 32, 100, 48 }));
    // y runs while y < H + e: 0, 32, ..., 768 (one bar below the picture).
    EXPECT_EQ(r.size(), 25u);

    r.clear();
    SetRandSeed(1);
    ShredRects(r, 1024, 0, 1024, 768, 2, 0); // last frame: no jitter
    ASSERT_EQ(r.size(), 192u); // strips of 4, rH = 0
    EXPECT_EQ(r[0], (Rect { 0, 0, 1024, 4 }));
    EXPECT_EQ(r[191], (Rect { 0, 764, 1024, 768 }));
}

// "Bars in from right" at P = 50 (A = 1024 = W): first half, even bars
// complete, odd bars untouched; at P = 75 the odd bars cover (512, y, 1024, y + 16).
TEST(BarsEffects, InFromRightHalves)
{
    const Frame half = RunFrame(FindInFamily(BarsEffects(), 63), 1024, 768, 50);
    const Frame threeQ = RunFrame(FindInFamily(BarsEffects(), 63), 1024, 768, 75);
    for (int y = 0; y < 768; ++y) {
        const bool even = (y / 16) % 2 == 0;
        for (int x : { 0, 511, 512, 1023 }) {
            EXPECT_EQ(half.Shown(x, y), even) << x << "," << y;
            EXPECT_EQ(threeQ.Shown(x, y), even || x >= 512) << x << "," << y;
        }
    }
}

TEST(BarsEffects, FromBothSidesAtHalf)
{
    const Frame f = RunFrame(FindInFamily(BarsEffects(), 67), 1024, 768, 50);
    for (int y = 0; y < 768; ++y) {
        const bool even = (y / 16) % 2 == 0;
        for (int x : { 0, 511, 512, 1023 })
            EXPECT_EQ(f.Shown(x, y), even ? x >= 512 : x < 512) << x << "," << y;
    }
}

TEST(BarsEffects, ColumnBarsSecondHalf)
{
    // "Bars from top" at P = 75 on 1024 x 768: B = 1152; even columns
    // complete, odd columns from the top down to B - H = 384.
    const Frame f = RunFrame(FindInFamily(BarsEffects(), 75), 1024, 768, 75);
    for (int x = 0; x < 1024; x += 8) {
        const bool even = (x / 16) % 2 == 0;
        for (int y : { 0, 383, 384, 767 })
            EXPECT_EQ(f.Shown(x, y), even || y < 384) << x << "," << y;
    }
}

// Id 102 shows exactly the pixels that both "Criss Cross from bottom right"
// (89) and "Criss Cross from top left" (92) show.
TEST(BarsEffects, CrissCrossBottomLeftTopRightIsTheIntersection)
{
    for (int P : { 0, 20, 50, 63, 75, 100 }) {
        const Frame both = RunFrame(FindInFamily(BarsEffects(), 102), 320, 200, P);
        const Frame a = RunFrame(FindInFamily(BarsEffects(), 89), 320, 200, P);
        const Frame b = RunFrame(FindInFamily(BarsEffects(), 92), 320, 200, P);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(both.Shown(x, y), a.Shown(x, y) && b.Shown(x, y)) << P << ": " << x << "," << y;
        EXPECT_TRUE(both.InPlace());
    }
}

// The shred front draws one number per row strip, top to bottom, then one per
// column strip, left to right, from the shared generator without reseeding.
TEST(ShredRects, RandomDrawOrder)
{
    const int W = 640, H = 480, A = 300, B = 200;
    const int s = 480 / 200 + 1; // 3
    SetRandSeed(777);
    std::vector<Rect> got;
    ShredRects(got, A, B, W, H, 1, 2);
    const uint32_t after = GetRandSeed();

    SetRandSeed(777);
    std::vector<Rect> want;
    const int jx = W / 10, jy = H / 10;
    const int rW = W % s, rH = H % s;
    for (int y = 0; y < H; y += s) {
        const int len = A - jx + Random(2 * jx);
        want.push_back({ W - len, y, W, y + s + rH });
    }
    for (int x = 0; x < W; x += s) {
        const int len = B - jy + Random(2 * jy);
        want.push_back({ x, 0, x + s + rW, len });
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(after, GetRandSeed());
    // Two frames with the same P differ: the generator is not reseeded.
    std::vector<Rect> again;
    ShredRects(again, A, B, W, H, 1, 2);
    EXPECT_NE(again, got);
}

TEST(ShredRects, MiddleAndBothSidesKinds)
{
    SetRandSeed(5);
    std::vector<Rect> r;
    ShredRects(r, 1000, 0, 1000, 600, 3, 0); // no jitter at A = W
    ASSERT_EQ(r.size(), 2u * 150);
    EXPECT_EQ(r[0], (Rect { 0, 0, 500, 4 }));
    EXPECT_EQ(r[1], (Rect { 500, 0, 1000, 4 }));
    // On an odd width the right half takes the odd pixel, so the strips close.
    r.clear();
    ShredRects(r, 301, 0, 301, 203, 3, 0);
    EXPECT_EQ(r[0], (Rect { 0, 0, 150, 2 + 203 % 2 }));
    EXPECT_EQ(r[1], (Rect { 150, 0, 301, 2 + 203 % 2 }));
    r.clear();
    ShredRects(r, 301, 0, 301, 203, 4, 0);
    EXPECT_EQ(r[0], (Rect { 150, 0, 301, 2 + 203 % 2 }));
    EXPECT_EQ(r[1], (Rect { 0, 0, 150, 2 + 203 % 2 }));
    r.clear();
    ShredRects(r, 0, 600, 1000, 600, 0, 4);
    EXPECT_EQ(r[0], (Rect { 0, 300, 4, 600 }));
    EXPECT_EQ(r[1], (Rect { 0, 0, 4, 300 }));
}

// At 1024 x 768 the speckle zone is z = 102 with cells of 5, rows every 2
// pixels, n = 20 cells tested per row (one draw each) and t = 15.
TEST(SpeckleRects, ZoneNumbersAndDrawOrder)
{
    const int W = 1024, H = 768, A = 400;
    SetRandSeed(4242);
    std::vector<Rect> got;
    SpeckleRects(got, A, 0, W, H, 1, 0);
    const uint32_t after = GetRandSeed();

    SetRandSeed(4242);
    std::vector<Rect> want;
    for (int y = 0; y < H; y += 2) {
        want.push_back({ W - A, y, W, y + 5 });
        for (int i = 20; i >= 1; --i)
            if (Random(i) <= (i <= 15 ? 1 : 0)) {
                const int L = W - A - i * 5;
                want.push_back({ L, y, L + 5, y + 5 });
            }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(after, GetRandSeed());
    // Cells 1 and 2 ahead of the front are always there (Random(i) <= 1).
    int always = 0;
    for (const Rect& r : got)
        if (r.left == W - A - 5 || r.left == W - A - 10)
            ++always;
    EXPECT_EQ(always, 2 * 384);
}

TEST(SpeckleEffects, ScatterAheadOfTheEdgeAtZero)
{
    SetRandSeed(99);
    const Frame f = RunFrame(FindInFamily(BarsEffects(), 126), 1024, 768, 0); // from the left
    EXPECT_GT(f.ShownCount(), 0);
    for (int y = 0; y < 768; ++y)
        for (int x = 103; x < 1024; x += 7)
            ASSERT_FALSE(f.Shown(x, y)) << x << "," << y;
    EXPECT_TRUE(f.InPlace());
}

// Each member equals its generator's rectangles put one by one into a
// TComplexRegion and copied through the region pixel by pixel.
TEST(BarsEffects, SameAsTheComplexRegionPath)
{
    using Gen = void (*)(std::vector<Rect>&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);
    struct Case {
        int id;
        Gen gen;
        int aMul, bMul, hk, vk; // A = aMul * X, B = bMul * Y
    };
    const Case cases[] = {
        { 63, BarsRects, 2, 0, 1, 0 },
        { 67, BarsRects, 1, 0, 3, 0 },
        { 96, BarsRects, 2, 2, 5, 5 },
        { 101, BarsRects, 1, 1, 3, 3 },
        { 70, ShredRects, 1, 0, 3, 0 },
        { 82, ShredRects, 0, 1, 0, 4 },
        { 107, ShredRects, 1, 1, 1, 3 },
        { 112, ShredRects, 1, 1, 4, 4 },
        { 125, SpeckleRects, 1, 1, 1, 0 },
        { 127, SpeckleRects, 1, 1, 0, 1 },
        { 128, SpeckleRects, 1, 1, 0, 2 },
    };
    const int W = 333, H = 250;
    for (const Case& c : cases)
        for (int P : { 0, 13, 50, 77, 100 }) {
            const ProgressExtent e = ProgressExtents(W, H, P);
            SetRandSeed(2024 + P);
            const Frame f = RunFrame(FindInFamily(BarsEffects(), c.id), W, H, P);

            SetRandSeed(2024 + P);
            std::vector<Rect> rects;
            c.gen(rects, c.aMul * e.X, c.bMul * e.Y, W, H, c.hk, c.vk);
            TComplexRegion cr;
            for (const Rect& r : rects)
                cr.AddRect(r.left, r.top, r.right, r.bottom);
            Bitmap target(W, H, 0);
            const std::optional<Region> region = cr.CreateRegion();
            ASSERT_TRUE(region.has_value());
            reference::CopyThroughRegion(target, f.incoming, *region);
            EXPECT_EQ(f.target, target) << c.id << " at P " << P;
        }
}

} // namespace
