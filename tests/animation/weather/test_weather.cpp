/*
 * Tests the snow and rain particle effects by calling their counting, scattering, stepping and
 * drawing methods directly and checking particle fields or pixels. Most motion and drawing tests
 * place one hand-made particle, so that each expected coordinate can be worked out on paper. The
 * fixtures tie an effect to a black 200 by 100 target of their own, with settings that tests vary
 * through the constructor or by assignment. Where random values are drawn, tests check ranges
 * instead of exact results, several with a fixed seed for repeatability.
 */
#include "animation/weather/Rain.h"
#include "animation/weather/Snow.h"

#include "platform/core/numbers/Random.h"

#include <gtest/gtest.h>

using namespace qlc;

namespace {

// The effect keeps a pointer to the target beside it, so a copied fixture would still draw into
// the original's bitmap. With the default index and percent, an elapsed value of 70 gives a step
// of exactly 1.0.
struct SnowFixture {
    TBitmap32 target { 200, 100, 0 };
    TSnow snow;
    SnowFixture(int32_t elapsed, int32_t index = 10, int32_t percent = 100)
    {
        snow.Target = &target;
        snow.Elapsed = elapsed;
        snow.SpeedIndex = index;
        snow.SpeedPercent = percent;
        snow.Opacity = 10;
    }
};

// Masks off the top byte, so a pixel counts only when a colour channel is set. This gives the
// number of drawn pixels only because the targets start out black.
int CountLit(const TBitmap32& b)
{
    int n = 0;
    for (size_t i = 0; i < b.PixelCount(); ++i)
        n += (b.Bits()[i] & 0xFFFFFF) != 0;
    return n;
}

} // namespace

TEST(Weather, CountIsCappedAtOneThousand)
{
    TSnow snow;
    TRain rain;
    const std::pair<int, int> cases[] = { { 5000, 1000 }, { 1000, 1000 }, { 7, 7 }, { -3, 0 } };
    for (auto [n, expect] : cases) {
        snow.SetCount(n);
        rain.SetCount(n);
        EXPECT_EQ(snow.Count, expect);
        EXPECT_EQ(rain.Count, expect);
    }
}

TEST(Weather, ScatterPlacesParticlesInsideWithValidSizes)
{
    TBitmap32 target(50, 40);
    SetRandSeed(1);
    TSnow snow;
    snow.Target = &target;
    snow.SetCount(500);
    snow.Scatter();
    for (const auto& f : snow.Flakes) {
        ASSERT_TRUE(f.X >= 0 && f.X < 50 && f.Y >= 0 && f.Y < 40);
        ASSERT_TRUE(f.Size >= 2 && f.Size <= 4);
        ASSERT_TRUE(f.Drift >= -1 && f.Drift <= 1);
    }
    TRain rain;
    rain.Target = &target;
    rain.SetCount(500);
    rain.Scatter();
    for (const auto& d : rain.Drops) {
        ASSERT_TRUE(d.Size >= 2 && d.Size <= 4);
        ASSERT_TRUE(d.LengthFactor >= 1 && d.LengthFactor <= 4);
    }
}

TEST(Weather, SnowStepAtNominalSpeedIsOnePixelPerSizeUnit)
{
    SnowFixture s(70);
    EXPECT_DOUBLE_EQ(s.snow.StepSize(), 1.0);
    // The fields are X, Y, size and drift. Y grows by size times step, 50 + 3 = 53, while X moves
    // by drift times step, 100 - 1 = 99.
    s.snow.Flakes = { TSnowFlake { 100, 50, 3, -1 } };
    s.snow.Step();
    EXPECT_DOUBLE_EQ(s.snow.Flakes[0].Y, 53);
    EXPECT_DOUBLE_EQ(s.snow.Flakes[0].X, 99);
    // Half speed from the animation setting, index 4 (50 %) for the weather.
    SnowFixture slow(70, 4, 50);
    // The two speed settings multiply: 1.0 * 0.5 * 0.5 = 0.25.
    EXPECT_DOUBLE_EQ(slow.snow.StepSize(), 0.25);
}

TEST(Weather, SnowSizeStaysWithinTwoToFour)
{
    SnowFixture s(10);
    SetRandSeed(123);
    s.snow.SetCount(200);
    s.snow.Scatter();
    for (int i = 0; i < 300; ++i) {
        // Sizes are checked after each step, so one that left the range and later returned would
        // still fail.
        s.snow.Step();
        for (const auto& f : s.snow.Flakes)
            ASSERT_TRUE(f.Size >= 2 && f.Size <= 4);
    }
}

TEST(Weather, FlakeLeavingLeftReentersAtTheRightAndDriftsIntoView)
{
    SnowFixture s(70);
    SetRandSeed(5);
    s.snow.Flakes = { TSnowFlake { 0.5, 10, 2, -1 } };
    s.snow.Step(); // X = -0.5
    const double x = s.snow.Flakes[0].X;
    EXPECT_GE(x, 200);
    // One pixel of drift per step takes a flake from 249 to 189 in sixty steps, and one from 200
    // to 140. The loop is thus long enough to bring it into view and too short to reach the left
    // edge.
    EXPECT_LE(x, 249);
    // It keeps coming in from the right instead of being thrown back left.
    for (int i = 0; i < 60; ++i) {
        s.snow.Step();
        ASSERT_GE(s.snow.Flakes[0].X, 0);
    }
    EXPECT_LT(s.snow.Flakes[0].X, 200);
    // Drifting right, a flake beyond the right edge comes back from the left.
    s.snow.Flakes = { TSnowFlake { 199.5, 10, 2, 1 } };
    s.snow.Step();
    EXPECT_LE(s.snow.Flakes[0].X, 0);
    EXPECT_GT(s.snow.Flakes[0].X, -50);
}

TEST(Weather, FlakeBelowTheBottomRestartsAboveTheTop)
{
    SnowFixture s(70);
    // The fall takes Y to 98.5 + 4 = 102.5, past the height of 100. The new Y may lie anywhere up
    // to one target height above the top.
    s.snow.Flakes = { TSnowFlake { 20, 98.5, 4, 0 } };
    s.snow.Step();
    EXPECT_LE(s.snow.Flakes[0].Y, 0);
    EXPECT_GT(s.snow.Flakes[0].Y, -100);
}

TEST(Weather, FlakeShapesAndOpacity)
{
    struct Case {
        int size, opacity, lit;
        Pixel centre;
    };
    // The full alphas follow 80 + 40 * size and are scaled by opacity / 10, so size 4 at opacity 5
    // gives 240 * 5 / 10 = 120.
    const Case cases[] = {
        { 2, 10, 3, BlendColor(0xFFFFFF, 0, 160) },
        { 3, 10, 9, BlendColor(0xFFFFFF, 0, 200) },
        { 4, 10, 12, BlendColor(0xFFFFFF, 0, 240) },
        { 4, 5, 12, BlendColor(0xFFFFFF, 0, 120) },
        { 4, 25, 12, BlendColor(0xFFFFFF, 0, 240) }, // above 10: full opacity at most
        { 4, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // A fresh target for each case keeps earlier flakes out of the count.
        SnowFixture s(0);
        s.snow.Opacity = c.opacity;
        s.snow.DrawFlake(TSnowFlake { 10.4, 20.5, c.size, 0 }); // rounds to (10, 20)
        EXPECT_EQ(CountLit(s.target), c.lit) << c.size;
        EXPECT_EQ(s.target.At(10, 20), c.centre) << c.size;
    }
    // Clipped at the corner of the target.
    SnowFixture edge(0);
    edge.snow.DrawFlake(TSnowFlake { 0, 0, 4, 0 });
    // Eight pixels fit a 4 by 4 shape without corners that starts one pixel left of and above its
    // position: 3 by 3 remain, less one corner.
    EXPECT_EQ(CountLit(edge.target), 8);
}

TEST(Weather, SpeedIndexOutsideTheTableIsClamped)
{
    SnowFixture s(70, 99);
    EXPECT_DOUBLE_EQ(s.snow.StepSize(), 5.0);
    s.snow.SpeedIndex = -4;
    EXPECT_DOUBLE_EQ(s.snow.StepSize(), 0.1);
    TRain rain;
    rain.Elapsed = 50;
    rain.SpeedIndex = 21;
    EXPECT_DOUBLE_EQ(rain.StepSize(), 5.0);
}

// Direction is the supplement of the angle, so 90 falls straight down and smaller angles drift
// left.
struct RainFixture {
    TBitmap32 target { 200, 100, 0 };
    TRain rain;
    RainFixture(int32_t elapsed, int32_t angle)
    {
        rain.Target = &target;
        rain.Elapsed = elapsed;
        rain.SpeedIndex = 10;
        rain.SpeedPercent = 100;
        rain.Direction = 180 - angle;
        rain.Length = 10;
        rain.Opacity = 10;
    }
};

TEST(Weather, RainFallsThreeTimesSizeTimesStep)
{
    RainFixture r(50, 90);
    r.rain.Drops = { TRainDrop { 100, 10, 2, 1 } };
    r.rain.Step();
    EXPECT_DOUBLE_EQ(r.rain.Drops[0].Y, 16);
    // A tolerance is used because the sideways part depends on an angle and may carry rounding
    // error.
    EXPECT_NEAR(r.rain.Drops[0].X, 100, 1e-9);
    // Angle 60: half a pixel left for every pixel of fall.
    RainFixture slanted(50, 60);
    slanted.rain.Drops = { TRainDrop { 100, 10, 4, 1 } };
    slanted.rain.Step();
    // The slant does not shorten the fall: Y still gains 3 * 4 = 12, and X loses half of that, 6.
    EXPECT_DOUBLE_EQ(slanted.rain.Drops[0].Y, 22);
    EXPECT_NEAR(slanted.rain.Drops[0].X, 94, 1e-9);
}

TEST(Weather, DropBelowTheBottomRestartsAboveKeepingItsX)
{
    RainFixture r(50, 90);
    r.rain.Drops = { TRainDrop { 33, 118, 2, 1 } };
    r.rain.Step();
    EXPECT_LE(r.rain.Drops[0].Y, 0);
    EXPECT_GT(r.rain.Drops[0].Y, -100);
    EXPECT_NEAR(r.rain.Drops[0].X, 33, 1e-9);
}

TEST(Weather, DropStreakHasTwoPartsAndNoDoubleBlend)
{
    // Size 4, length factor 2, Length 10: y1 = y0 + 8, vertical at angle 90.
    RainFixture r(0, 90);
    r.rain.DrawDrop(TRainDrop { 50, 20, 4, 2 });
    // Upper part rows 20..25 at alpha 130, lower part rows 26..27 at alpha 235, row 28 left out.
    for (int y = 20; y < 26; ++y)
        EXPECT_EQ(r.target.At(50, y), BlendColor(0xFFFFFF, 0, 130)) << y;
    // Row 26 must show alpha 235 alone; blending the upper part there as well would make it
    // brighter.
    for (int y = 26; y < 28; ++y)
        EXPECT_EQ(r.target.At(50, y), BlendColor(0xFFFFFF, 0, 235)) << y;
    EXPECT_EQ(r.target.At(50, 28), 0u);
    // 6 + 2 rows with one pixel each, so the streak stays one pixel wide even at size 4.
    EXPECT_EQ(CountLit(r.target), 8);
    // Size 2 is grey 218 at alphas 90 and 195 (scaled by opacity 6 here).
    RainFixture g(0, 90);
    g.rain.Opacity = 6;
    g.rain.DrawDrop(TRainDrop { 10, 10, 2, 4 }); // y1 = 18, ym = 16
    // 90 * 6 / 10 = 54, and likewise 195 * 6 / 10 = 117 for the lower part.
    EXPECT_EQ(g.target.At(10, 10), BlendColor(0xDADADA, 0, 54));
    EXPECT_EQ(g.target.At(10, 17), BlendColor(0xDADADA, 0, 117));
}

TEST(Weather, DropLeavingLeftComesBackFromTheRight)
{
    RainFixture r(50, 30); // direction 150: drifts left
    SetRandSeed(3);
    r.rain.Drops = { TRainDrop { -15, 10, 2, 1 } };
    r.rain.Step();
    EXPECT_GE(r.rain.Drops[0].X, 200);
    // At roughly 5 pixels per step, five more steps cannot carry the drop from 200 to the left
    // edge, so a low X here would mean it was thrown back.
    for (int i = 0; i < 5; ++i) {
        r.rain.Step();
        ASSERT_GT(r.rain.Drops[0].X, -20);
    }
}
