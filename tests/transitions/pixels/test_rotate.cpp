#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/regions/Region.h"
#include "tests/transitions/test_bars_helpers.h"
#include "transitions/pixels/Rotations.h"

using namespace qlc;
using namespace qlc::testing2;

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

TEST(RotateBitmap, RowRangeFormMatchesPlainForm)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    struct Case {
        int W, H, Px, Py;
        long double angle;
    };
    const Case cases[] = {
        { 37, 23, -1, -1, 0.0L },
        { 37, 23, -1, -1, kPi / 2 },
        { 37, 23, -1, 23, -kPi / 2 },
        { 37, 23, 37, -1, -0.3L },
        { 37, 23, 37, 23, 0.7L },
        { 40, 40, 20, 20, 1.0L },
        { 40, 40, 20, 20, kPi },
        { 40, 40, 5, 30, -2.5L },
        { 64, 9, -1, -1, 0.01L },
        { 9, 64, 9, 64, 1.5L },
        { 1, 1, -1, -1, 0.2L },
        { 301, 203, -1, -1, 0.8L },
        { 301, 203, 301, 203, -1.2L },
        { 256, 160, -1, 160, 0.05L },
        { 40, 40, 20, 20, 0.0L }, // unturned: one copy per row
        { 301, 203, 301, -1, 0.0L },
        { 301, 203, 150, 100, kPi },
    };
    // Every vector width the processor has (and the scalar span).
    for (TurnWidth width : { TurnWidth::Widest, TurnWidth::Avx2, TurnWidth::Plain }) {
        const int w = static_cast<int>(width);
        for (const Case& c : cases) {
            const Bitmap in = MakeIncoming(c.W, c.H);
            Bitmap fast(c.W, c.H, 0), plain(c.W, c.H, 0);
            RotateBitmap(fast, in, c.Px, c.Py, c.angle, width);
            reference::RotateBitmap(plain, in, c.Px, c.Py, c.angle);
            EXPECT_EQ(fast, plain) << c.W << "x" << c.H << " pivot " << c.Px << "," << c.Py << " angle "
                                   << static_cast<double>(c.angle) << " width " << w;
        }
        // Every angle a pivot member uses, about every pivot; the wider
        // picture has rows of several strips and groups of sixteen that
        // climb two to six source rows.
        for (auto [W, H] : { std::pair { 53, 31 }, std::pair { 1100, 97 } }) {
            const Bitmap in = MakeIncoming(W, H);
            const int pivots[4][2] = { { -1, -1 }, { -1, H }, { W, -1 }, { W, H } };
            for (int P = 0; P <= 100; ++P)
                for (const auto& pv : pivots) {
                    Bitmap fast(W, H, 0), plain(W, H, 0);
                    RotateBitmap(fast, in, pv[0], pv[1], (100 - P) * kPi / 200, width);
                    reference::RotateBitmap(plain, in, pv[0], pv[1], (100 - P) * kPi / 200);
                    EXPECT_EQ(fast, plain) << W << "x" << H << " P " << P << " width " << w;
                }
        }
    }
}

// A quarter turn about (1, 1) on a 3 x 3 picture: S = -65536, C = 0, so the
// pixel at column x and bottom-based row b reads column 1 + (b + 1 - 1) and
// bottom-based row 1 - (x + 1 - 1).
TEST(RotateBitmap, QuarterTurnFixture)
{
    const Bitmap in = MakeIncoming(3, 3);
    Bitmap out(3, 3, 0);
    RotateBitmap(out, in, 1, 1, kPi / 2);
    auto inAt = [&](int sx, int sb) { return in.At(sx, 2 - sb); };
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 3; ++x) {
            const int b = 2 - r;
            const int sx = b + 1, sb = 1 - x;
            const Pixel expected = (sx >= 0 && sx < 3 && sb >= 0 && sb < 3) ? inAt(sx, sb) : 0;
            EXPECT_EQ(out.At(x, r), expected) << x << "," << r;
        }
    // Spelled out for the visible result: the screen's bottom row (b = 0)
    // takes incoming column 1, the middle row column 2, the top row nothing.
    EXPECT_EQ(out.At(0, 2), in.At(1, 1));
    EXPECT_EQ(out.At(1, 2), in.At(1, 2));
    EXPECT_EQ(out.At(0, 1), in.At(2, 1));
    EXPECT_EQ(out.At(0, 0), 0u);
}

TEST(PivotEffects, NothingLandsAtZeroAndThePictureStandsOnePixelOffAtHundred)
{
    for (int id = 121; id <= 124; ++id) {
        const TEffectProc proc = FindInFamily(RotationEffects(), id);
        ASSERT_NE(proc, nullptr);
        for (const auto& [W, H] : { std::pair { 64, 48 }, std::pair { 31, 57 } }) {
            EXPECT_EQ(RunFrame(proc, W, H, 0).ShownCount(), 0) << id;
            const Frame f = RunFrame(proc, W, H, 100);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    if (y == 0 || x == W - 1)
                        EXPECT_EQ(f.target.At(x, y), 0u) << id << " " << x << "," << y;
                    else
                        EXPECT_EQ(f.target.At(x, y), f.incoming.At(x + 1, y - 1))
                            << id << " " << x << "," << y;
                }
        }
    }
}

// Large enough to be split over the band pool: the bands draw what one
// thread draws, and both equal the plain form, at every kind of angle (the
// unturned end, the smallest angles drawn with plain loads from two source
// rows, the others gathered).
TEST(PivotEffects, BandsDrawWhatOneThreadDraws)
{
    const ScopedFastPaths fast(true);
    const int W = 517, H = 301;
    for (int id = 121; id <= 124; ++id) {
        const TEffectProc proc = FindInFamily(RotationEffects(), id);
        for (int P : { 5, 37, 50, 75, 90, 93, 96, 100 }) {
            auto draw = [&](bool split) {
                const ScopedBandSplitting bands(split);
                return RunFrame(proc, W, H, P).target;
            };
            const Bitmap split = draw(true);
            EXPECT_EQ(split, draw(false)) << id << " P " << P;
            const ScopedFastPaths plain(false);
            EXPECT_EQ(split, draw(false)) << id << " P " << P << " plain";
        }
    }
}

TEST(PivotEffects, HalfwayShowsPartOfTheTurnedPicture)
{
    for (int id = 121; id <= 124; ++id) {
        const Frame f = RunFrame(FindInFamily(RotationEffects(), id), 64, 48, 50);
        EXPECT_GT(f.ShownCount(), 64 * 48 / 4) << id;
        EXPECT_LT(f.ShownCount(), 64 * 48) << id;
    }
}

TEST(RotatePoints, QuarterTurnOfTheCentreRectangle)
{
    std::vector<int32_t> pts = { 384, 288, 640, 288, 640, 480, 384, 480 };
    RotatePoints(pts, 512, 384, 25 * kPi / 50);
    EXPECT_EQ(pts, (std::vector<int32_t> { 608, 256, 608, 512, 416, 512, 416, 256 }));
}

TEST(RotatePoints, RoundsHalvesToEven)
{
    const long double a = std::acos(0.5L);
    if (std::cos(a) != 0.5L)
        GTEST_SKIP() << "cos(acos(0.5)) is not exactly 0.5 here";
    std::vector<int32_t> pts = { 1, 0, 3, 0, 5, 0, -1, 0 };
    RotatePoints(pts, 0, 0, a);
    // x: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0.
    EXPECT_EQ(pts[0], 0);
    EXPECT_EQ(pts[2], 2);
    EXPECT_EQ(pts[4], 2);
    EXPECT_EQ(pts[6], 0);
}

TEST(RotatingShapes, PointsAtTheQuarterAndTheEnd)
{
    EXPECT_EQ(RotatingShapePoints(149, 1024, 768, 256, 192, 25),
        (std::vector<Point> { { 608, 256 }, { 608, 512 }, { 416, 512 }, { 416, 256 } }));
    EXPECT_EQ(RotatingShapePoints(149, 1024, 768, 1024, 768, 100),
        (std::vector<Point> { { 0, 0 }, { 1024, 0 }, { 1024, 768 }, { 0, 768 } }));
    // The spiral turns about (X, Y).
    EXPECT_EQ(RotatingShapePoints(151, 1024, 768, 256, 192, 25),
        (std::vector<Point> { { 160, 320 }, { 160, 576 }, { -32, 576 }, { -32, 320 } }));
    const std::vector<Point> star = RotatingShapePoints(150, 1024, 768, 1024, 768, 100);
    ASSERT_EQ(star.size(), 8u);
    EXPECT_EQ(star[0], (Point { 512 - 2048, 384 }));
    EXPECT_EQ(star[1], (Point { 0, 0 }));
    EXPECT_EQ(star[3], (Point { 1024, 0 }));
    EXPECT_EQ(star[5], (Point { 1024, 768 }));
    EXPECT_EQ(star[7], (Point { 0, 768 }));
}

TEST(RotatingShapes, NothingAtZeroEverythingAtHundred)
{
    for (int id = 149; id <= 151; ++id) {
        const TEffectProc proc = FindInFamily(RotationEffects(), id);
        ASSERT_NE(proc, nullptr);
        EXPECT_EQ(RunFrame(proc, 64, 48, 0).ShownCount(), 0) << id;
        const Frame f = RunFrame(proc, 64, 48, 100);
        EXPECT_EQ(f.ShownCount(), 64 * 48) << id;
        EXPECT_TRUE(f.InPlace());
    }
}

TEST(RotatingShapes, QuarterTurnRectangleCoverage)
{
    // The turned rectangle (416, 256) - (608, 512) on 1024 x 768 at P = 25.
    const Frame f = RunFrame(FindInFamily(RotationEffects(), 149), 1024, 768, 25);
    EXPECT_TRUE(f.InPlace());
    EXPECT_EQ(f.ShownCount(), int64_t { 192 } * 256);
    EXPECT_TRUE(f.Shown(416, 256));
    EXPECT_TRUE(f.Shown(607, 511));
    EXPECT_FALSE(f.Shown(608, 300));
    EXPECT_FALSE(f.Shown(500, 512));
}

} // namespace
