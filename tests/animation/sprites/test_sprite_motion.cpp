// Sprite timing and motion with a driven clock: start positions and areas,
// starting directions, the motion patterns, facing and the display cycle.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>

#include "animation/sprites/Sprite.h"
#include "platform/core/numbers/Random.h"

namespace qlc {
namespace {

// A sprite on an 800 x 600 design picture shown at the same size, driven
// by a clock of its own.
struct MotionFixture : ::testing::Test {
    // Tick count 1000 and random seed 12345. The sprite keeps reading this clock after SetClock,
    // so it is declared first and destroyed last.
    ManualClock clock { 1000, 12345 };
    TAnimObject sprite;

    void SetUp() override
    {
        // Design and display sizes are equal, which gives a scale of 1 and lets the tests read
        // positions as design pixels.
        sprite.SetClock(clock);
        sprite.DesignWidth = 800;
        sprite.DesignHeight = 600;
        sprite.DisplayRect = Rect { 0, 0, 800, 600 };
    }
    // Runs ticks on the test's own thread without moving the clock, so motion goes on while the
    // display times stand still. The worker is not started in these tests, so no lock is taken.
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            sprite.Tick();
    }
};

using SpriteReset = MotionFixture;

TEST_F(SpriteReset, RestrictedAreaOfA100By50Frame)
{
    sprite.FrameWidth = 100;
    sprite.FrameHeight = 50;
    sprite.Reset();
    // The area limits the sprite's centre, so half the frame is taken off at each side: 100 / 2 =
    // 50 and 50 / 2 = 25, giving 800 - 50 = 750 and 600 - 25 = 575.
    EXPECT_EQ(sprite.Area, (Rect { 50, 25, 750, 575 }));

    sprite.RestrictArea = false;
    sprite.Reset();
    // Unrestricted, the same halves are added outside the picture, so the sprite can leave it
    // completely.
    EXPECT_EQ(sprite.Area, (Rect { -50, -25, 850, 625 }));

    // Sizes scale only the right and bottom margins (halves to even).
    sprite.RestrictArea = true;
    // The right margin becomes 50 * 50 / 100 = 25, so the edge is 800 - 25 = 775, while the left
    // margin stays at 50.
    sprite.WidthSize = 50;
    sprite.HeightSize = 10;
    sprite.Reset();
    EXPECT_EQ(sprite.Area, (Rect { 50, 25, 775, 598 })); // 25 * 10 / 100 = 2.5 -> 2
}

TEST_F(SpriteReset, MotionAreaRectangleIsUsedWhenTheAreaTypeIsNotZero)
{
    sprite.FrameWidth = 20;
    sprite.FrameHeight = 10;
    sprite.MotionAreaType = 2;
    // The rectangle replaces the picture as the base, but half the frame still comes off: 100 +
    // 10, 200 + 5, 300 - 10 and 400 - 5.
    sprite.MoveAreaRect = Rect { 100, 200, 300, 400 };
    sprite.Reset();
    EXPECT_EQ(sprite.Area, (Rect { 110, 205, 290, 395 }));
}

TEST_F(SpriteReset, ResetStartsTimingScaleAndPosition)
{
    // A display size unlike the design size gives each axis its own scale: 1000 / 800 = 1.25 and
    // 450 / 600 = 0.75.
    sprite.DisplayRect = Rect { 0, 0, 1000, 450 };
    sprite.PosLeft = 123;
    sprite.PosTop = 45;
    sprite.MotionSpeed = 7;
    sprite.DisplaySec = 0;
    // A leftover from earlier travel, which Reset has to clear.
    sprite.Mirrored = true;
    sprite.Reset();
    EXPECT_EQ(sprite.ScaleX, 1.25);
    EXPECT_EQ(sprite.ScaleY, 0.75);
    EXPECT_EQ(sprite.X, 123);
    // Drift and roaming keep positions of their own, and Reset has to start them at the same place
    // as X.
    EXPECT_EQ(sprite.DriftX, 123);
    EXPECT_EQ(sprite.RoamX, 123);
    EXPECT_EQ(sprite.Y, 45);
    EXPECT_EQ(sprite.MotionRate, 70);
    EXPECT_EQ(sprite.StartTick, 1000u);
    EXPECT_EQ(sprite.TickCount, 0);
    EXPECT_TRUE(sprite.Visible);
    EXPECT_FALSE(sprite.Mirrored);
    // The range 50 to 349 fits 50 plus a draw of Random(300), the first draw that
    // SeedGivingStartDraw skips.
    EXPECT_GE(sprite.RoamStepLimit, 50);
    EXPECT_LT(sprite.RoamStepLimit, 350);

    // With a delay the sprite starts hidden and waits for a tick after the delay to show it.
    sprite.DisplaySec = 2;
    sprite.Reset();
    EXPECT_FALSE(sprite.Visible);
}

TEST(SpriteStart, PositionTypesChooseFromTheAreaEdges)
{
    // The last argument is the fixed position. Type 0 returns it, and so does 6, which has no rule
    // of its own; 1 and 2 return the low and high edge.
    EXPECT_EQ(StartCoordinate(0, 0, 800, 77), 77);
    EXPECT_EQ(StartCoordinate(1, 10, 800, 77), 10);
    EXPECT_EQ(StartCoordinate(2, 10, 800, 77), 800);
    EXPECT_EQ(StartCoordinate(3, 0, 800, 77), 400);
    // The midpoint is a whole number: 801 / 2 drops the half.
    EXPECT_EQ(StartCoordinate(3, 0, 801, 77), 400);
    EXPECT_EQ(StartCoordinate(6, 0, 800, 77), 77);
    for (int i = 0; i < 100; ++i) {
        const int v = StartCoordinate(4, 100, 200, 0);
        EXPECT_GE(v, 100);
        // The high edge is excluded, as the offset is a draw below hi - lo = 100.
        EXPECT_LT(v, 200);
    }
}

TEST(SpriteStart, InvertedRangesDrawWithANegativeArgumentAndWrap)
{
    // Random values from the generator's definition (see the Random tests):
    // seed 12345, n = -100 gives 1655067895; seed 0xFFFFFFFF, n = -1 gives
    // -134775813.
    const struct {
        uint32_t seed;
        int32_t lo, hi;
        // The draw added to lo, reduced to 32 bits. The first sum fits: 1655067995.
        int32_t value;
    } cases[] = {
        { 12345u, 100, 0, 100 + 1655067895 },
        // hi - lo wraps to -1, lo + the draw wraps to 2^31 - 134775813.
        { 0xFFFFFFFFu, INT32_MIN, INT32_MAX, 2012707835 },
    };
    for (const auto& c : cases) {
        ScopedRandSeed seed(c.seed);
        EXPECT_EQ(StartCoordinate(4, c.lo, c.hi, 0), c.value) << c.lo << " " << c.hi;
    }
    // The midpoint of a range wider than 2^31 wraps as well.
    EXPECT_EQ(StartCoordinate(3, INT32_MIN, INT32_MAX, 0), INT32_MIN); // hi - lo wraps to -1
    // The width 4000000000 wraps to -294967296, half of which is -147483648. Added to lo this
    // gives -2147483648, the lowest 32-bit value. The LL constant makes the expected value come
    // out in 64 bits.
    EXPECT_EQ(StartCoordinate(3, -2000000000, 2000000000, 0), -2000000000 + (4000000000 - (1LL << 32)) / 2);
}

// The seed for which the fourth draw of Reset (the one for the starting
// X) gives RandomRange(0, 800) = v.
uint32_t SeedGivingStartDraw(int v)
{
    ScopedRandSeed keep(0);
    for (uint32_t seed = 1; seed < 10000000; ++seed) {
        SetRandSeed(seed);
        // These three draws stand for the ones Reset makes before the starting X. Their number and
        // order must match Reset, or the seed found here no longer gives the wanted start.
        Random(300);
        Random(1000);
        Random(1000);
        if (Random(800) == v)
            return seed;
    }
    // The search begins at seed 1, which leaves 0 free to mean that no seed was found.
    return 0;
}

TEST_F(SpriteReset, PositionType5StartsBeyondTheNearerEdge)
{
    // Area 0..800: a frame of size 0 in a motion rectangle of that size.
    sprite.MotionAreaType = 1;
    // With no frame size nothing comes off the rectangle, so the draw is exactly Random(800).
    sprite.MoveAreaRect = Rect { 0, 0, 800, 600 };
    sprite.PosLeftType = 5;
    // A draw below the middle is mirrored at the left edge: 100 becomes -100. From the middle on
    // it is mirrored at the right edge: 700 becomes 800 + (800 - 700) = 900. The pair 399 and 400
    // pins the switch, with 400 going right to 1200.
    for (auto [draw, expected] : { std::pair { 100, -100 }, std::pair { 700, 900 }, std::pair { 399, -399 },
             std::pair { 400, 1200 } }) {
        const uint32_t seed = SeedGivingStartDraw(draw);
        ASSERT_NE(seed, 0u) << draw;
        clock.SetSeed(seed);
        // Reset stores its result in PosLeft, so the value of the previous round is cleared first.
        sprite.PosLeft = 0;
        sprite.Reset();
        EXPECT_EQ(sprite.PosLeft, expected) << "draw " << draw;
        EXPECT_EQ(sprite.X, expected) << "draw " << draw;
    }
}

TEST_F(SpriteReset, PositionType3CentresInTheArea)
{
    sprite.MotionAreaType = 1;
    sprite.MoveAreaRect = Rect { 0, 0, 800, 600 };
    sprite.PosLeftType = 3;
    sprite.PosTopType = 3;
    // Both axes take the middle of the rectangle: 800 / 2 = 400 and 600 / 2 = 300.
    sprite.Reset();
    EXPECT_EQ(sprite.X, 400);
    EXPECT_EQ(sprite.Y, 300);
    EXPECT_EQ(sprite.PosLeft, 400); // the result is stored
}

TEST_F(SpriteReset, InitialDirectionSetsDriftRoamAndWrap)
{
    struct Case {
        uint8_t dir;
        int x, y; // 0: random
    };
    // A negative y points up the screen. Codes 1 to 4 fix one axis and leave the other to chance;
    // 5 to 8 fix both.
    const Case cases[] = { { 1, -1, 0 }, { 2, 1, 0 }, { 3, 0, -1 }, { 4, 0, 1 }, { 5, -1, -1 }, { 6, 1, -1 },
        { 7, -1, 1 }, { 8, 1, 1 } };
    for (const auto& c : cases) {
        sprite.InitialDir = c.dir;
        // Many seeds are tried because a fixed sign must hold whatever is drawn, while one seed
        // could give the right sign by luck.
        for (uint32_t seed = 1; seed < 40; ++seed) {
            clock.SetSeed(seed);
            sprite.Reset();
            if (c.x != 0) {
                EXPECT_EQ(sprite.DriftDirX, c.x) << int(c.dir);
            }
            if (c.y != 0) {
                EXPECT_EQ(sprite.DriftDirY, c.y) << int(c.dir);
            }
            // Roaming and wrapping carry their own signs. They must agree with drift even on the
            // axis left to chance.
            EXPECT_EQ(sprite.RoamDirX, sprite.DriftDirX);
            EXPECT_EQ(sprite.WrapDirX, sprite.DriftDirX);
            EXPECT_EQ(sprite.RoamDirY, sprite.DriftDirY);
            EXPECT_EQ(sprite.WrapDirY, sprite.DriftDirY);
        }
    }
    // 0 keeps random signs: both appear.
    sprite.InitialDir = 0;
    bool left = false, right = false;
    // The flags collect over 63 seeds, so the test asks that both signs turn up, not which seed
    // gives which.
    for (uint32_t seed = 1; seed < 64; ++seed) {
        clock.SetSeed(seed);
        sprite.Reset();
        left = left || sprite.DriftDirX < 0;
        right = right || sprite.DriftDirX > 0;
    }
    EXPECT_TRUE(left && right);
}

using SpriteMotion = MotionFixture;

TEST_F(SpriteMotion, InitialDirection6MovesRightAndUp)
{
    sprite.InitialDir = 6;
    sprite.Motion = 2;
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    sprite.Reset();
    Ticks(50);
    EXPECT_GT(sprite.X, 400);
    // Y grows downwards, so moving up makes it smaller.
    EXPECT_LT(sprite.Y, 300);
}

TEST_F(SpriteMotion, DriftMovesAboutHalfAPixelPerTickAndBouncesInsideTheArea)
{
    sprite.FrameWidth = 100;
    sprite.FrameHeight = 50;
    sprite.Motion = 2;
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    sprite.InitialDir = 8;
    sprite.Reset();
    // About 100 pixels of travel takes X from 400 to about 500, well short of the right edge at
    // 750, so no bounce spoils the average.
    Ticks(200);
    const double perTick = (sprite.X - 400) / 200;
    EXPECT_GT(perTick, 0.4);
    EXPECT_LT(perTick, 0.6);
    // Long enough to meet every edge many times: never far outside.
    bool bouncedX = false;
    // At about half a pixel per tick this is some 10000 pixels of travel, or around 14 crossings
    // of an area 700 wide.
    for (int i = 0; i < 20000; ++i) {
        sprite.Tick();
        // The slack of 10 pixels allows a step past the edge before the sprite turns. ASSERT stops
        // at the first violation, which avoids thousands of repeated messages.
        ASSERT_GE(sprite.X, sprite.Area.left - 10);
        ASSERT_LE(sprite.X, sprite.Area.right + 10);
        ASSERT_GE(sprite.Y, sprite.Area.top - 10);
        ASSERT_LE(sprite.Y, sprite.Area.bottom + 10);
        // Direction 8 starts to the right, so a negative sign shows that the sprite turned round.
        bouncedX = bouncedX || sprite.DriftDirX < 0;
    }
    EXPECT_TRUE(bouncedX);
}

TEST_F(SpriteMotion, HorizontalAndVerticalMotionsKeepTheOtherAxis)
{
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    sprite.Motion = 3;
    sprite.Reset();
    Ticks(100);
    EXPECT_NE(sprite.X, 400);
    // Compared exactly, because horizontal motion must leave Y alone rather than bring it back.
    EXPECT_EQ(sprite.Y, 300);

    sprite.Motion = 4;
    sprite.Reset();
    Ticks(100);
    EXPECT_EQ(sprite.X, 400);
    EXPECT_NE(sprite.Y, 300);

    // 8, 10 and 200 name no motion and must stand still just as 0 does.
    for (uint8_t still : { 0, 8, 10, 200 }) {
        sprite.Motion = still;
        sprite.Reset();
        Ticks(100);
        EXPECT_EQ(sprite.X, 400) << int(still);
        EXPECT_EQ(sprite.Y, 300) << int(still);
    }
}

TEST_F(SpriteMotion, RoamingStaysNearTheArea)
{
    sprite.FrameWidth = 60;
    sprite.FrameHeight = 60;
    sprite.Motion = 1;
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    sprite.Reset();
    // Starting values beyond any real position, so the first tick replaces both.
    double minX = 1e9, maxX = -1e9;
    for (int i = 0; i < 20000; ++i) {
        sprite.Tick();
        ASSERT_GE(sprite.X, sprite.Area.left - 15);
        ASSERT_LE(sprite.X, sprite.Area.right + 15);
        ASSERT_GE(sprite.Y, sprite.Area.top - 15);
        ASSERT_LE(sprite.Y, sprite.Area.bottom + 15);
        minX = std::min(minX, sprite.X);
        maxX = std::max(maxX, sprite.X);
    }
    // A sprite stuck at its start would pass the limits above as well, so the distance covered is
    // checked too.
    EXPECT_GT(maxX - minX, 100); // it really roams
}

TEST_F(SpriteMotion, WrappingKeepsTheDirectionAndReentersAtTheOppositeEdge)
{
    sprite.Motion = 5;
    sprite.InitialDir = 2; // drifting right
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    // The seeds vary what is left to chance, while the starting direction stays to the right.
    for (uint32_t seed = 1; seed < 6; ++seed) {
        clock.SetSeed(seed);
        sprite.Reset();
        const int dir = sprite.WrapDirX; // the way it keeps
        double last = sprite.X;
        int jumps = 0;
        for (int i = 0; i < 6000; ++i) {
            sprite.Tick();
            const double step = sprite.X - last;
            // Ordinary steps are small, so a change of more than 100 pixels can only be the jump
            // across the area. The steps between jumps must not go against the starting direction.
            if (std::abs(step) > 100)
                ++jumps; // re-entered at the other edge
            else
                EXPECT_GE(step * dir, 0) << "seed " << seed << " tick " << i;
            last = sprite.X;
        }
        // Without a jump the direction check would say nothing about re-entry.
        EXPECT_GE(jumps, 1) << "seed " << seed;
    }
}

TEST_F(SpriteMotion, CircleStartsBelowTheCentreAndRunsClockwiseOnTheScreen)
{
    sprite.FrameWidth = 100;
    sprite.FrameHeight = 100;
    sprite.Motion = 7;
    sprite.MotionSpeed = 100; // one degree per tick
    sprite.Reset();
    // Area (50, 50, 750, 550): centre (400, 300), radii 300 and 200.
    sprite.Tick();
    // One degree past the bottom, X is 400 - 300 * sin(1°), about 394.8, and Y is 300 + 200 *
    // cos(1°), about 499.97.
    EXPECT_NEAR(sprite.X, 400, 6);
    EXPECT_NEAR(sprite.Y, 500, 1);
    EXPECT_LT(sprite.X, 400); // moving left from the bottom
    // 1 + 89 ticks make 90 degrees, the leftmost point: 400 - 300 = 100 at the height of the
    // centre. Two further quarters lead to the top at (400, 100) and the right at (700, 300).
    Ticks(89);
    EXPECT_NEAR(sprite.X, 100, 1e-6);
    EXPECT_NEAR(sprite.Y, 300, 1e-6);
    Ticks(90);
    EXPECT_NEAR(sprite.X, 400, 1e-6);
    EXPECT_NEAR(sprite.Y, 100, 1e-6);
    Ticks(90);
    EXPECT_NEAR(sprite.X, 700, 1e-6);
    EXPECT_NEAR(sprite.Y, 300, 1e-6);
}

TEST_F(SpriteMotion, TremblingStaysAroundItsPlace)
{
    sprite.Motion = 9;
    sprite.PosLeft = 400;
    sprite.PosTop = 300;
    sprite.Reset();
    double last = sprite.X;
    for (int i = 0; i < 200; ++i) {
        sprite.Tick();
        // Random(9) gives 0 to 8, so the offset lies between -4 and 4 and a step is at most 0.4.
        // The limit applies from tick to tick, not to the distance from the start; 1e-9 covers
        // rounding.
        EXPECT_LE(std::abs(sprite.X - last), 0.4 + 1e-9); // (Random(9) - 4) * 100 / 1000
        last = sprite.X;
    }
}

TEST_F(SpriteMotion, FacingFollowsTheDirectionOfTravel)
{
    sprite.DirFlip = true;
    // Value 1 is a picture that faces right, so it is mirrored while it travels left.
    sprite.ObjFacing = 1;
    sprite.Motion = 3;
    sprite.PosLeft = 400;
    sprite.InitialDir = 1; // left
    sprite.Reset();
    Ticks(10);
    EXPECT_TRUE(sprite.Mirrored);
    sprite.InitialDir = 2; // right
    sprite.Reset();
    // Reset has just cleared the flag. It is set again so that the check shows the ticks clearing
    // it.
    sprite.Mirrored = true;
    Ticks(10);
    EXPECT_FALSE(sprite.Mirrored);

    // Standing still keeps the last state.
    sprite.Motion = 0;
    // Both states are tried without a Reset between them, because Reset would clear the flag and
    // hide whether a tick had touched it.
    sprite.Mirrored = true;
    Ticks(5);
    EXPECT_TRUE(sprite.Mirrored);
    sprite.Mirrored = false;
    Ticks(5);
    EXPECT_FALSE(sprite.Mirrored);

    // A picture facing left mirrors when moving right.
    sprite.ObjFacing = 0;
    sprite.Motion = 3;
    sprite.InitialDir = 2;
    sprite.Reset();
    Ticks(10);
    EXPECT_TRUE(sprite.Mirrored);

    // Without DirFlip it is never mirrored; other facings leave it alone.
    sprite.DirFlip = false;
    // Facing and direction are still those that mirrored the sprite just above, so DirFlip alone
    // makes the difference.
    sprite.Reset();
    Ticks(10);
    EXPECT_FALSE(sprite.Mirrored);
    sprite.ObjFacing = 2;
    sprite.DirFlip = true;
    sprite.Reset();
    // Set after Reset, which would clear it. It has to survive the ticks, since facing 2 has no
    // mirroring rule.
    sprite.Mirrored = true;
    sprite.InitialDir = 2;
    Ticks(10);
    EXPECT_TRUE(sprite.Mirrored);
}

TEST_F(SpriteMotion, GetLeftAndTopUseRealHalvesAndRoundHalvesToEven)
{
    sprite.DisplayRect = Rect { 0, 0, 1000, 600 };
    sprite.Reset();
    // Set after Reset, so the scale is ready and the position is not overwritten. A half cut down
    // to 20 would give 80 * 1.25 = 100 instead of 99.
    sprite.FrameWidth = 41; // half 20.5
    sprite.FrameHeight = 0;
    sprite.X = 100;
    sprite.Y = 10.5;
    EXPECT_EQ(sprite.GetLeft(), 99); // 79.5 * 1.25 = 99.375
    EXPECT_EQ(sprite.GetTop(), 10); // 10.5 -> 10
    // It takes both values to pin the rule: rounding halves up would turn 10.5 into 11, and
    // cutting off would turn 11.5 into 11.
    sprite.Y = 11.5;
    EXPECT_EQ(sprite.GetTop(), 12);
}

using SpriteDisplay = MotionFixture;

TEST_F(SpriteDisplay, HiddenThenShownThenResetAndHiddenAgain)
{
    // Hidden for 5 s, then shown for 10 s: visible from 5000 up to but not including 15000 ms
    // after the reset.
    sprite.DisplaySec = 5;
    sprite.DisplayDurationType = 1;
    sprite.DisplayDurationSec = 10;
    sprite.Motion = 3;
    sprite.PosLeft = 400;
    sprite.Reset();
    const uint32_t t0 = clock.TickCount();
    // Jumps to a time counted from the first reset and runs one tick there. The calls below depend
    // on each other and must stay in rising order.
    auto at = [&](uint32_t ms) {
        clock.Set(t0 + ms);
        sprite.Tick();
        return sprite.Visible;
    };
    EXPECT_FALSE(at(0));
    EXPECT_FALSE(at(4999));
    EXPECT_TRUE(at(5000));
    EXPECT_TRUE(at(14999));
    EXPECT_NE(sprite.X, 400);
    EXPECT_FALSE(at(15000)); // display time over: reset, hidden again
    EXPECT_EQ(sprite.X, 400); // from the starting position
    // The cycle is counted from this new start, so the next show is due at 15000 + 5000 = 20000
    // and the next end at 30000.
    EXPECT_EQ(sprite.StartTick, t0 + 15000);
    EXPECT_FALSE(at(19999));
    EXPECT_TRUE(at(20000));
    EXPECT_TRUE(at(29999));
    EXPECT_FALSE(at(30000));
}

TEST_F(SpriteDisplay, WithoutRedisplayItNeverShowsAgain)
{
    sprite.DisplaySec = 5;
    sprite.DisplayDurationType = 1;
    sprite.DisplayDurationSec = 10;
    sprite.Redisplay = false;
    sprite.Reset();
    const uint32_t t0 = clock.TickCount();
    clock.Set(t0 + 5000);
    sprite.Tick();
    EXPECT_TRUE(sprite.Visible);
    clock.Set(t0 + 15000);
    sprite.Tick();
    EXPECT_FALSE(sprite.Visible);
    // A marker takes the place of a start time, so later clock values are not measured against it.
    EXPECT_EQ(sprite.StartTick, TAnimObject::NeverAgain);
    // 4000000000 ms is about 46 days, and with t0 = 1000 added it still fits in 32 bits. Even a
    // wait that long must not bring the sprite back.
    for (uint32_t t : { 20000u, 100000u, 4000000000u }) {
        clock.Set(t0 + t);
        sprite.Tick();
        EXPECT_FALSE(sprite.Visible);
    }
}

TEST_F(SpriteDisplay, RedisplayWithoutResetPosContinuesFromWhereItWas)
{
    sprite.DisplaySec = 1;
    sprite.DisplayDurationType = 1;
    sprite.DisplayDurationSec = 1;
    sprite.ResetPos = false;
    sprite.Motion = 3;
    sprite.PosLeft = 400;
    sprite.Reset();
    const uint32_t t0 = clock.TickCount();
    clock.Set(t0 + 1000);
    // The clock stays at the moment of showing, so the sprite moves for 20 ticks without using up
    // its display time.
    for (int i = 0; i < 20; ++i)
        sprite.Tick();
    const double moved = sprite.X;
    EXPECT_NE(moved, 400);
    clock.Set(t0 + 2000);
    sprite.Tick();
    EXPECT_FALSE(sprite.Visible);
    // Exact equality: the tick that hides the sprite neither moves it nor sends it back to 400.
    EXPECT_EQ(sprite.X, moved);
    // The new cycle began at 2000, so the delay of 1 s ends here.
    clock.Set(t0 + 3000);
    sprite.Tick();
    EXPECT_TRUE(sprite.Visible);
}

TEST_F(SpriteDisplay, ZeroDelayRedisplayShowsAtOnceFromTheStart)
{
    sprite.DisplaySec = 0;
    sprite.DisplayDurationType = 1;
    sprite.DisplayDurationSec = 10;
    sprite.Motion = 3;
    sprite.PosLeft = 400;
    sprite.InitialDir = 2;
    sprite.Reset();
    const uint32_t t0 = clock.TickCount();
    for (int i = 0; i < 100; ++i)
        sprite.Tick();
    // 100 ticks at about half a pixel bring X to about 450, far enough for a return to 400 to be
    // noticed.
    EXPECT_GT(sprite.X, 420);
    clock.Set(t0 + 10000);
    sprite.Tick();
    EXPECT_TRUE(sprite.Visible);
    EXPECT_NEAR(sprite.X, 400, 1.0); // one drift step from the start
    // Reset sets the count to 0 and the same tick then shows and moves the sprite, so the end of
    // one display and the start of the next share one tick.
    EXPECT_EQ(sprite.TickCount, 1);
}

TEST_F(SpriteDisplay, DisplayTypeOtherThanOneStays)
{
    sprite.DisplaySec = 1;
    // The duration of 1 s is still set but must have no effect: with type 1 the sprite would be
    // hidden at 2000.
    sprite.DisplayDurationType = 2;
    sprite.DisplayDurationSec = 1;
    sprite.Reset();
    const uint32_t t0 = clock.TickCount();
    for (uint32_t t : { 1000u, 2000u, 50000u }) {
        clock.Set(t0 + t);
        sprite.Tick();
        EXPECT_TRUE(sprite.Visible);
    }
}

// ------------------------------------------------------------ worker

TEST(SpriteWorker, StartRunsTicksAndStopPausesBetweenTicks)
{
    TAnimObject sprite;
    sprite.DesignWidth = 100;
    sprite.DesignHeight = 100;
    sprite.DisplayRect = Rect { 0, 0, 100, 100 };
    EXPECT_TRUE(sprite.Worker().Suspended());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sprite.Worker().TicksRun(), 0u); // created paused

    sprite.Start();
    EXPECT_TRUE(sprite.Running);
    // Both waits below share this limit, so a worker that does not run fails the test instead of
    // hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sprite.Worker().TicksRun() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(sprite.Worker().TicksRun(), 3u);

    sprite.Stop();
    EXPECT_FALSE(sprite.Running);
    // Read after Stop has returned. An unchanged count 30 ms later shows that no tick was still
    // under way.
    const uint64_t paused = sprite.Worker().TicksRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(sprite.Worker().TicksRun(), paused);

    sprite.Stop(); // a second pause is ignored
    sprite.Start();
    // Waiting for more than the paused count shows that the worker resumed and that the second
    // Stop did no harm.
    while (sprite.Worker().TicksRun() <= paused && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(sprite.Worker().TicksRun(), paused);
}

TEST(SpriteWorker, PauseWaitsForTheTickThatHoldsTheLock)
{
    TAnimObject sprite;
    sprite.DesignWidth = 100;
    sprite.DesignHeight = 100;
    sprite.Start();
    std::atomic<bool> stopped { false };
    std::thread stopper;
    {
        std::unique_lock lk(sprite.Lock);
        // The worker's next tick waits for the lock; a pause asked now
        // must not return before that tick has run.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The worker is held up by the lock at this point, so the count cannot move until the
        // block ends.
        const uint64_t before = sprite.Worker().TicksRun();
        stopper = std::thread([&] {
            sprite.Worker().Suspend();
            // Set after Suspend returns, so a false value below means the pause is still waiting.
            // It is atomic because two threads use it.
            stopped = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(stopped.load());
        EXPECT_EQ(sprite.Worker().TicksRun(), before);
    }
    // Joined after the lock is released. Joining inside the block would deadlock: the stopper
    // waits for the tick, and the tick waits for the lock.
    stopper.join();
    EXPECT_TRUE(stopped.load());
    const uint64_t after = sprite.Worker().TicksRun();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sprite.Worker().TicksRun(), after);
}

TEST(SpriteWorker, DestructionEndsARunningOrPausedWorker)
{
    // A paused worker is the harder case, because it has to be woken before its thread can end.
    for (bool start : { false, true }) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            auto sprite = std::make_unique<TAnimObject>();
            sprite->DesignWidth = 100;
            sprite->DesignHeight = 100;
            sprite->Motion = 2;
            if (start)
                sprite->Start();
            // Gives a started worker time to be in the middle of its ticks when the sprite is
            // destroyed.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Measured after the inner block, so the time includes the destructor that ends the
        // worker.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    }
}

TEST(SpriteWorker, DrivenSpritesTickOnlyWhenAdvanced)
{
    ManualClock clock(0, 7);
    TAnimObject sprite;
    sprite.SetClock(clock);
    sprite.DesignWidth = 800;
    sprite.DesignHeight = 600;
    sprite.DisplayRect = Rect { 0, 0, 800, 600 };
    sprite.Driven = true;
    sprite.Motion = 7;
    sprite.Start();
    // Start has been called, so an undriven sprite would tick during this wait, as the first
    // worker test shows.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sprite.TickCount, 0);
    EXPECT_EQ(sprite.Worker().TicksRun(), 0u);
    {
        std::lock_guard lk(sprite.Lock);
        // The caller holds the lock around Advance. A tick takes 5 ms, so 33 ms make 6 ticks and
        // leave 3 ms for the next call.
        sprite.Advance(33);
    }
    EXPECT_EQ(sprite.TickCount, 6);
    {
        std::lock_guard lk(sprite.Lock);
        sprite.Advance(2); // 3 + 2 carried: one more tick
    }
    EXPECT_EQ(sprite.TickCount, 7);
}

} // namespace
} // namespace qlc
