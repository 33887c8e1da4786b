/*
 * Checks the water effect from mask word to drawn pixel: region lookup, wave offsets, phases,
 * jitter, reflection and the passes that fill the water buffer. The engine tests fill a project's
 * mask and waves, bind it and step under a manual clock; since picture pixels name their own
 * positions, a word in the buffer tells where it was read. Step draws with the current phase and
 * then moves it on, so a speed first shows a frame later. Other tests hold a fast form against a
 * plain one, as with the run-table pass and the reference pass.
 */
#include "animation/water/Water.h"
#include "animation/water/WaterLayout.h"
#include "animation/water/WaterRows.h"
#include "platform/core/cpu/FastPaths.h"

#include "tests/animation/test_engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

using namespace qlc;
using namespace qlc::testing;

namespace {

constexpr Pixel kBlue = 0x0000FF, kMagenta = 0xFF00FF, kRed = 0xFF0000, kYellow = 0xFFFF00;

// Sets amplitude in pixels and period in degrees; Speed, Direction, JitterRange, Perspective and
// Reflect keep the defaults of TWaveParam until a test sets them.
TWaveParam Wave(int amplitude, int waveCount, int period, bool horizontal, bool vertical)
{
    TWaveParam w;
    w.Amplitude = amplitude;
    w.WaveCount = waveCount;
    w.Period = period;
    w.Horizontal = horizontal;
    w.Vertical = vertical;
    return w;
}

} // namespace

TEST(Water, MaskWordsNameRegionsExactly)
{
    const std::pair<Pixel, int> cases[] = { { kBlue, 0 }, { kMagenta, 1 }, { kRed, 2 }, { kYellow, 3 },
        { 0x000000, -1 }, { 0x0000FE, -1 }, { 0xFEFF00, -1 }, { 0xFFFFFF, -1 }, { 0x00FF00, -1 } };
    for (auto [word, region] : cases)
        EXPECT_EQ(RegionOfMaskWord(word), region) << std::hex << word;
}

TEST(Water, OffsetsFollowTheWorkedExamples)
{
    // angle 180 with period 360 and amplitude 5: both offsets -5.
    auto o = WaveOffsetsAt(180, 360, 5.0);
    EXPECT_EQ(o.dy, -5);
    EXPECT_EQ(o.dx, -5);
    // angle 200 with period 180: vertical cos 20 deg, horizontal cos 200 deg.
    o = WaveOffsetsAt(200, 180, 5.0);
    // cos 20 degrees times 5 is 4.70, rounded to 5; the horizontal offset uses the remainder by
    // 360 and not by the period, hence cos 200 and -5.
    EXPECT_EQ(o.dy, 5);
    EXPECT_EQ(o.dx, -5);
    // A negative angle keeps a negative remainder: -200 rem 180 = -20.
    o = WaveOffsetsAt(-200, 180, 10.0);
    // cos(-20) * 10 is 9.4, so 9. A remainder forced positive would be 160 and give -9, the
    // opposite shift.
    EXPECT_EQ(o.dy, static_cast<int64_t>(std::nearbyint(std::cos(-20.0 * M_PI / 180.0) * 10.0)));
    EXPECT_EQ(o.dx, static_cast<int64_t>(std::nearbyint(std::cos(-200.0 * M_PI / 180.0) * 10.0)));
    // Period 0: no wave at all.
    o = WaveOffsetsAt(1234, 0, 50.0);
    // Period 0 has to be caught before the remainder is taken, as an integer remainder by 0 is
    // undefined.
    EXPECT_EQ(o.dy, 0);
    EXPECT_EQ(o.dx, 0);
}

// The offsets are added to the drawn position to find the read position: (10, 75) with DX = DY =
// -5 shows the pixel of (5, 70).
TEST(Water, RowSeventyFiveMovesAsInTheExamples)
{
    ManualClock clock(1000, 1);
    auto p = MakeProject(20, 100);
    FillMask(*p, Rect { 0, 0, 20, 100 }, kBlue);
    p->Waves[0] = Wave(5, 2, 360, true, true);
    TAnimEngine engine(clock);
    Bind(engine, *p);
    engine.Step(); // no time has passed: phase 0
    // F = 2, angle = round(25 * 2 * 360 / 100) = 180, DY = DX = -5.
    EXPECT_EQ(engine.GetWaterBuffer().At(10, 75), PosWord(5, 70));

    // WaveCount 4, Period 180, phase 20: angle 200, DY = 5, DX = -5.
    p->Waves[0] = Wave(5, 4, 180, true, true);
    // F = 4 / (360 / 180) = 2 again, so the row's angle is 180 as before and the phase of 20 makes
    // it 200.
    p->Waves[0].Speed = 20;
    p->Waves[0].Direction = 1;
    TAnimEngine second(clock);
    Bind(second, *p);
    clock.Advance(50);
    second.Step(); // phase 0 drawn, then +20
    EXPECT_EQ(second.GetPhase(0), 20);
    second.Step();
    EXPECT_EQ(second.GetWaterBuffer().At(10, 75), PosWord(5, 80));
}

TEST(Water, FrequencyDividesTheCountByTheDegreesOfOnePeriod)
{
    // WaveCount 1, Period 110, height 20, row 9: 11 * F * 360 / 20 lands just
    // above 60.5 with F = 1 / (360 / 110), so the angle is 61 and the row
    // moves down by one; 1 * 110 / 360 would give 60.5, round to 60 and not
    // move it.
    ManualClock clock;
    auto p = MakeProject(4, 20);
    FillMask(*p, Rect { 0, 0, 4, 20 }, kBlue);
    p->Waves[0] = Wave(1, 1, 110, false, true);
    TAnimEngine engine(clock);
    Bind(engine, *p);
    engine.Step();
    EXPECT_EQ(engine.GetWaterBuffer().At(2, 9), PosWord(2, 10));

    // Every period up to two turns, every row: the shifts follow the plain
    // expression evaluated in the same order.
    constexpr int kHeight = 20;
    constexpr double kDeg = M_PI / 180.0;
    for (int waveCount : { 1, 3, 7 }) {
        // 3 wave counts times 720 periods times 20 rows. The waves go straight to RowWaves, so one
        // bound engine serves them all without a new Bind.
        for (int period = 1; period <= 720; ++period) {
            p->Waves[0] = Wave(9, waveCount, period, true, true);
            const std::array<TWaveParam, WaveRecordCount> waves = p->Waves;
            RowWaves rows(engine, waves);
            const double f = static_cast<double>(waveCount) / (360.0 / period);
            for (int y = 0; y < kHeight; ++y) {
                ASSERT_TRUE(rows.Advance(y));
                // The angle grows with the distance from the bottom edge, 20 for row 0 down to 1
                // for row 19. With one wave and period 360, row 10 gives 10 * 1 * 360 / 20 = 180
                // and both offsets are -9. The order of the operations matters, since a last-bit
                // difference at a tie rounds to another degree.
                const auto angle = static_cast<int64_t>(std::nearbyint((kHeight - y) * f * 360.0 / kHeight));
                const auto dy = static_cast<int64_t>(std::nearbyint(std::cos((angle % period) * kDeg) * 9));
                const auto dx = static_cast<int64_t>(std::nearbyint(std::cos((angle % 360) * kDeg) * 9));
                EXPECT_EQ(rows.Dy(0), dy) << waveCount << " " << period << " " << y;
                EXPECT_EQ(rows.Dx(0), dx) << waveCount << " " << period << " " << y;
            }
        }
    }
}

TEST(Water, OneRowPerspectiveRegionUsesFullAmplitudeAndAFifthOfTheFrequency)
{
    ManualClock clock;
    auto p = MakeProject(20, 100);
    // A rectangle's bottom is exclusive, so this fills row 50 alone; the region getters below give
    // an inclusive bottom, and both report 50.
    FillMask(*p, Rect { 0, 50, 20, 51 }, kBlue);
    p->Waves[0] = Wave(3, 2, 360, true, false);
    p->Waves[0].Perspective = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    engine.Step();
    // F = 0.2 * 2 = 0.4; angle = round(50 * 0.4 * 360 / 100) = 72; DX = round(cos 72 * 3) = 1.
    EXPECT_EQ(engine.GetWaterBuffer().At(10, 50), PosWord(11, 50));
    EXPECT_EQ(engine.GetRegionTop(0), 50);
    EXPECT_EQ(engine.GetRegionBottom(0), 50);
}

TEST(Water, UnusedRegionHasNoSpanButKeepsItsJitter)
{
    ManualClock clock;
    auto p = MakeProject(30, 10);
    FillMask(*p, Rect { 0, 5, 30, 10 }, kMagenta);
    p->Waves[2].JitterRange = 4;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    // 50000 and 0 mark a region without pixels: the top lies below the bottom, and these are also
    // the values from which a minimum and a maximum can start.
    EXPECT_EQ(engine.GetRegionTop(2), 50000);
    EXPECT_EQ(engine.GetRegionBottom(2), 0);
    EXPECT_EQ(engine.GetRegionTop(1), 5);
    EXPECT_EQ(engine.GetRegionBottom(1), 9);
    // One jitter value for each of the 30 columns, from 0 up to but not including JitterRange.
    ASSERT_EQ(engine.GetJitter(2).size(), 30u);
    std::set<int> seen(engine.GetJitter(2).begin(), engine.GetJitter(2).end());
    for (int j : seen)
        EXPECT_TRUE(j >= 0 && j < 4);
    EXPECT_GT(seen.size(), 1u);
    for (int j : engine.GetJitter(1))
        EXPECT_EQ(j, 0);
}

TEST(Water, ReflectionMirrorsTheRowsAboveTheRegionTop)
{
    ManualClock clock;
    auto p = MakeProject(6, 10);
    FillMask(*p, Rect { 0, 5, 6, 10 }, kRed);
    FillMask(*p, Rect { 0, 3, 3, 5 }, kYellow); // a non-reflecting region above
    p->Waves[2].Reflect = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    // Only the rows the reflecting region reaches are held apart.
    EXPECT_EQ(engine.GetLayout().ReflectedTop, 5);
    EXPECT_EQ(engine.GetLayout().ReflectedRows.Height(), 5);
    const Bitmap& r = engine.GetReflectedPicture();
    for (int x = 0; x < 6; ++x) {
        // Row y shows row 2 * 5 - 1 - y: row 5 shows 4, row 6 shows 3 and row 9 shows 0. Rows
        // above the region stay as in the picture.
        EXPECT_EQ(r.At(x, 5), PosWord(x, 4));
        EXPECT_EQ(r.At(x, 6), PosWord(x, 3)); // from the picture, not the other region's water
        EXPECT_EQ(r.At(x, 9), PosWord(x, 0));
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(r.At(x, y), PosWord(x, y));
    }
    // Still water shows the reflection unchanged.
    engine.Step();
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(engine.GetWaterBuffer().At(x, 7), PosWord(x, 2));
}

TEST(Water, ReflectionStartingAtTheTopRowShowsThePictureItself)
{
    ManualClock clock;
    auto p = MakeProject(5, 8);
    FillMask(*p, Rect { 0, 0, 5, 8 }, kBlue);
    p->Waves[0].Reflect = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    // With the top at row 0 the mirrored row is -1 - y, negative for each row, so no row has a
    // source above and each keeps its own pixels. The reflection still counts as present.
    EXPECT_TRUE(engine.GetHasReflection());
    EXPECT_TRUE(engine.GetReflectedPicture() == p->Picture);
}

TEST(Water, ReflectionRowsBeyondTheTopKeepThePicture)
{
    ManualClock clock;
    auto p = MakeProject(4, 10);
    FillMask(*p, Rect { 0, 3, 4, 10 }, kBlue);
    p->Waves[0].Reflect = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    const Bitmap& r = engine.GetReflectedPicture();
    // The mirrored row is 2 * 3 - 1 - y: row 5 reaches row 0, row 6 would need -1 and so falls
    // back to the picture.
    EXPECT_EQ(r.At(1, 3), PosWord(1, 2));
    EXPECT_EQ(r.At(1, 5), PosWord(1, 0));
    EXPECT_EQ(r.At(1, 6), PosWord(1, 6)); // m = -1
    EXPECT_EQ(r.At(1, 9), PosWord(1, 9));
}

TEST(Water, DisplacedReadsNeverPullColoursAcrossARegionEdge)
{
    ManualClock clock;
    auto p = MakeProject(40, 40);
    FillMask(*p, Rect { 10, 10, 30, 30 }, kBlue);
    FillMask(*p, Rect { 30, 10, 40, 30 }, kMagenta);
    // Shifts of up to 12 rows and columns in a 20 x 20 square that touches region 1 make many
    // reads leave their region.
    p->Waves[0] = Wave(12, 3, 360, true, true);
    p->Waves[0].Speed = 17;
    p->Waves[0].JitterRange = 5;
    p->Waves[1] = Wave(9, 2, 120, true, true);
    p->Waves[1].Speed = 11;
    p->Waves[1].JitterRange = 3;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    for (int frame = 0; frame < 40; ++frame) {
        clock.Advance(33);
        engine.Step();
        const TBitmap32& out = engine.GetWaterBuffer();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const Pixel word = out.At(x, y);
                const int sx = static_cast<int>(word & 0xFFF), sy = static_cast<int>(word >> 12);
                const int here = RegionOfMaskWord(p->Mask.At(x, y));
                if (here < 0)
                    ASSERT_EQ(word, PosWord(x, y)) << "outside any region";
                else
                    ASSERT_EQ(RegionOfMaskWord(p->Mask.At(sx, sy)), here) << x << "," << y;
            }
    }
}

TEST(Water, ZeroPeriodRegionStaysStillWhileTheOtherMoves)
{
    ManualClock clock;
    auto p = MakeProject(30, 30);
    FillMask(*p, Rect { 0, 0, 15, 30 }, kBlue);
    FillMask(*p, Rect { 15, 0, 30, 30 }, kRed);
    // Amplitude and Speed are set, so it is the period of 0 alone that keeps this half still.
    p->Waves[0] = Wave(4, 3, 0, true, true);
    p->Waves[0].Speed = 10;
    p->Waves[2] = Wave(4, 3, 360, true, false);
    p->Waves[2].Speed = 10;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    bool moved = false;
    for (int frame = 0; frame < 10; ++frame) {
        clock.Advance(40);
        engine.Step();
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 15; ++x)
                ASSERT_EQ(engine.GetWaterBuffer().At(x, y), PosWord(x, y));
            for (int x = 15; x < 30; ++x)
                moved |= engine.GetWaterBuffer().At(x, y) != PosWord(x, y);
        }
    }
    EXPECT_TRUE(moved);
}

TEST(Water, PhaseBroughtBackFromFarKeepsBothRemainders)
{
    for (int32_t period : { 360, 180, 7, 100, -90 }) {
        // Five below 2^30, so the first step of 123457 already passes the bound and the phase must
        // come back.
        int32_t phase = (1 << 30) - 5;
        // The same sum without a bound. Equal remainders by 360 and by the period mean the phase
        // was brought back by a multiple of both, for example of 1800 for period 100.
        int64_t unbounded = phase;
        for (int i = 0; i < 100; ++i) {
            phase = AdvancePhase(phase, 123457, period);
            unbounded += 123457;
            ASSERT_LE(phase, (1 << 30));
            ASSERT_EQ(phase % 360, unbounded % 360);
            ASSERT_EQ(phase % period, unbounded % period);
        }
        // Past the lower bound the phase must stay negative: a C++ remainder takes the sign of its
        // dividend, so a positive phase would change the offsets' angles.
        phase = AdvancePhase(-(1 << 30), -1000, period);
        EXPECT_LT(phase, 0);
        EXPECT_EQ(phase % 360, (-(int64_t { 1 } << 30) - 1000) % 360);
    }
}

namespace {

// Two engines bound to p, one stepped with the pass over the run table, the
// other with the plain pass, show the same water in each of `frames` frames.
void ExpectPassesAgree(TProject& p, int frames)
{
    // Each engine reads its own clock, and both clocks get equal starts and advances, so the
    // phases stay in step.
    ManualClock ca(0, 5), cb(0, 5);
    TAnimEngine a(ca), b(cb);
    Bind(a, p);
    Bind(b, p);
    for (int frame = 0; frame < frames; ++frame) {
        ca.Advance(37);
        cb.Advance(37);
        a.Step();
        b.Step();
        // Step has already drawn and moved the phase; drawing once more with a chosen pass puts
        // both buffers at the same state and makes the pass the one difference.
        WaterPass(a);
        reference::WaterPass(b);
        ASSERT_TRUE(
            static_cast<const Bitmap&>(a.GetWaterBuffer()) == static_cast<const Bitmap&>(b.GetWaterBuffer()))
            << "frame " << frame;
    }
}

} // namespace

TEST(Water, RunTablePassMatchesThePlainPass)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    auto p = MakeProject(64, 48);
    std::mt19937 gen(21);
    const Pixel words[] = { 0, kBlue, kMagenta, kRed, kYellow };
    // Blobs of regions with ragged edges.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            p->Mask.At(x, y) = words[((x / 9 + y / 7) + (gen() % 7 == 0 ? 1 : 0)) % 5];
    p->Waves[0] = Wave(6, 3, 360, true, true);
    p->Waves[0].Perspective = 1;
    p->Waves[0].Reflect = 1;
    p->Waves[0].JitterRange = 4;
    p->Waves[0].Speed = 13;
    p->Waves[1] = Wave(3, 5, 150, true, false);
    p->Waves[1].Speed = 9;
    p->Waves[2] = Wave(900000000, 2, 77, true, true); // offsets far beyond the picture
    p->Waves[2].Speed = 21;
    // Together with the amplitude this can reach 2900000000, more than a 32-bit integer holds, so
    // sums of offset and jitter need a wider type or an earlier clamp.
    p->Waves[2].JitterRange = 2000000000;
    p->Waves[3] = Wave(4, 2, 0, true, true);
    ExpectPassesAgree(*p, 30);
}

namespace {

// One configuration for comparing the pass over the run table with the
// plain pass, frame for frame.
struct PassCase {
    const char* name;
    int w, h;
    void (*setup)(TProject&);
};

void Fill(TProject& p, int left, int top, int right, int bottom, Pixel word)
{
    FillMask(p, Rect { left, top, right, bottom }, word);
}

TWaveParam Moving(int amplitude, int waveCount, int period, int speed, int jitter)
{
    TWaveParam w = Wave(amplitude, waveCount, period, true, true);
    w.Speed = speed;
    w.Direction = 1;
    w.JitterRange = jitter;
    return w;
}

// The setups fill rectangles in order and a later one overwrites an earlier one, which is how
// holes and islands arise. Several widths, such as 83 and 97, are not multiples of 4 or 8, so
// vector copies have a remainder to handle.
const PassCase kPassCases[] = {
    { "still jitter, region across the whole width (reads clamp at both sides)", 80, 60,
        [](TProject& p) {
            // Blue runs from column 0 to 80, so shifts of up to 6 would read at x = -6 and x = 85
            // unless they are held to the run.
            Fill(p, 0, 10, 80, 50, kBlue);
            p.Waves[0] = Moving(6, 3, 360, 13, 0);
        } },
    { "still jitter, neighbouring regions inside the picture", 83, 50,
        [](TProject& p) {
            Fill(p, 20, 5, 60, 40, kMagenta);
            Fill(p, 60, 5, 83, 40, kRed);
            Fill(p, 0, 40, 40, 50, kYellow);
            p.Waves[1] = Moving(5, 2, 360, 17, 0);
            p.Waves[1].Vertical = 0; // constant row offsets sideways only
            p.Waves[2] = Moving(4, 3, 180, 9, 0);
            p.Waves[3] = Moving(3, 5, 360, 21, 0);
            p.Waves[3].Horizontal = 0;
        } },
    { "jitter reaching above the top row, perspective and reflection", 70, 40,
        [](TProject& p) {
            Fill(p, 0, 0, 70, 25, kBlue);
            Fill(p, 0, 25, 70, 40, kRed);
            p.Waves[0] = Moving(6, 4, 360, 11, 5);
            p.Waves[0].Perspective = 1;
            p.Waves[2] = Moving(4, 3, 360, 7, 3);
            p.Waves[2].Perspective = 1;
            // Region top 25 and bottom row 39 mirror rows 24 up to 10, so each row has a source.
            p.Waves[2].Reflect = 1;
        } },
    { "falling phases give negative remainders", 64, 48,
        [](TProject& p) {
            Fill(p, 5, 5, 60, 45, kYellow);
            p.Waves[3] = Moving(7, 3, 150, 40, 3);
            // Direction 0 lowers the phase by 40 each time it moves: after four moves it is -160,
            // whose remainder by 150 is -10.
            p.Waves[3].Direction = 0;
        } },
    { "period 0 region beside a moving one", 60, 40,
        [](TProject& p) {
            Fill(p, 0, 0, 30, 40, kBlue);
            Fill(p, 30, 0, 60, 40, kMagenta);
            p.Waves[0] = Moving(5, 3, 0, 10, 4);
            p.Waves[1] = Moving(5, 3, 360, 10, 4);
        } },
    { "jitter with more values than the row tables hold", 90, 70,
        [](TProject& p) {
            Fill(p, 0, 10, 90, 70, kBlue);
            p.Waves[0] = Moving(4, 2, 360, 8, 40);
        } },
    { "holes and islands inside a region", 97, 64,
        [](TProject& p) {
            Fill(p, 0, 8, 97, 64, kBlue);
            Fill(p, 30, 20, 50, 30, 0);
            Fill(p, 60, 35, 75, 50, kMagenta);
            p.Waves[0] = Moving(7, 2, 270, 12, 3);
            // The region's top is row 8, so rows 8 to 15 mirror rows 7 to 0 and the rows from 16
            // on keep the picture.
            p.Waves[0].Reflect = 1;
            p.Waves[1] = Moving(3, 4, 90, 15, 2);
        } },
    { "waves far larger than the picture and negative amplitudes", 50, 40,
        [](TProject& p) {
            Fill(p, 0, 0, 50, 20, kRed);
            Fill(p, 10, 20, 45, 40, kYellow);
            p.Waves[2] = Moving(1000, 3, 360, 19, 2);
            p.Waves[3] = Moving(-6, 2, 200, 23, 3);
        } },
    { "one-row and narrow regions", 40, 30,
        [](TProject& p) {
            Fill(p, 0, 12, 40, 13, kBlue);
            // Crosses row 12, so the one-row blue region falls into two runs, columns 0 to 2 and 9
            // to 39.
            Fill(p, 3, 0, 9, 30, kMagenta); // shorter than any vector
            p.Waves[0] = Moving(3, 2, 360, 9, 2);
            p.Waves[0].Perspective = 1;
            p.Waves[1] = Moving(2, 3, 360, 14, 2);
        } },
    { "ragged mask of short runs", 64, 48,
        [](TProject& p) {
            std::mt19937 gen(5);
            const Pixel words[] = { 0, kBlue, kMagenta, kRed, kYellow };
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 64; ++x)
                    p.Mask.At(x, y) = words[gen() % 5];
            p.Waves[0] = Moving(3, 2, 360, 9, 2);
            p.Waves[1] = Moving(2, 3, 120, 14, 0);
            p.Waves[2] = Moving(4, 1, 360, 5, 3);
            p.Waves[3] = Moving(1, 5, 0, 7, 1);
        } },
};

} // namespace

TEST(Water, FastPassMatchesThePlainPassFrameForFrame)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    for (const PassCase& c : kPassCases) {
        SCOPED_TRACE(c.name);
        auto p = MakeProject(c.w, c.h);
        c.setup(*p);
        // A fatal ASSERT in the helper returns from the helper alone; this wrapper ends the test
        // at the first case that differs.
        ASSERT_NO_FATAL_FAILURE(ExpectPassesAgree(*p, 40));
    }
}

TEST(Water, CopyByJitterGivesTheSamePixelsAtEveryWidth)
{
    constexpr int kW = 53, kRows = 6;
    std::mt19937 gen(9);
    const struct {
        // jlo and jhi are both included, x1 is not, and sx is added to x to find the source
        // column. x0 and x1 are chosen to keep x + sx within 0 to 52: with sx = -5 copying starts
        // at 5, with sx = 4 it ends before 49.
        int32_t jlo, jhi, sx, x0, x1;
        bool sharedRow; // two jitter values writing into one row, as at the top edge
    } cases[] = {
        { 0, 2, 0, 0, 53, false },
        { 0, 3, -5, 5, 53, false },
        { 2, 4, 4, 0, 49, false },
        { 0, 1, 1, 3, 10, false },
        { 0, 2, 0, 7, 7, false },
        { 0, 2, -2, 2, 51, true },
    };
    for (const auto& c : cases) {
        std::vector<int32_t> jitter(kW);
        for (auto& j : jitter)
            j = c.jlo + static_cast<int32_t>(gen() % static_cast<uint32_t>(c.jhi - c.jlo + 1));
        std::vector<std::vector<Pixel>> source(kRows, std::vector<Pixel>(kW));
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kW; ++x)
                source[static_cast<size_t>(y)][static_cast<size_t>(x)] = PosWord(x, y);
        std::vector<const Pixel*> from;
        for (int32_t j = c.jlo; j <= c.jhi; ++j)
            from.push_back(source[static_cast<size_t>(j - c.jlo)].data());
        std::vector<std::vector<Pixel>> expected;
        for (CopyWidth width : { CopyWidth::Plain, CopyWidth::Sse2, CopyWidth::Widest }) {
            // 0xABCDEF marks untouched pixels; source words stay far below it, with 5 as their
            // highest row.
            std::vector<std::vector<Pixel>> dest(kRows, std::vector<Pixel>(kW, 0xABCDEF));
            std::vector<Pixel*> to;
            // With sharedRow the first two jitter values get the same destination row, and the
            // copies have to merge into it without wiping each other's pixels.
            for (int32_t j = c.jlo; j <= c.jhi; ++j)
                to.push_back(dest[c.sharedRow && j == c.jlo + 1 ? 0 : static_cast<size_t>(j - c.jlo)].data());
            CopyByJitter(to.data(), from.data(), c.sx, jitter.data(), c.jlo, c.jhi, c.x0, c.x1, width);
            if (width == CopyWidth::Plain) {
                // The plain copy against the definition.
                for (int x = 0; x < kW; ++x)
                    for (int32_t j = c.jlo; j <= c.jhi; ++j) {
                        const Pixel got = to[static_cast<size_t>(j - c.jlo)][x];
                        if (x >= c.x0 && x < c.x1 && jitter[static_cast<size_t>(x)] == j) {
                            EXPECT_EQ(got, PosWord(x + c.sx, j - c.jlo)) << x;
                        } else if (!c.sharedRow) {
                            EXPECT_EQ(got, 0xABCDEFu) << x;
                        }
                    }
                // The plain form comes first in the list, so its output, checked pixel by pixel,
                // is ready for the vector forms. Whole buffers are compared, which also catches
                // writes outside x0 to x1.
                expected = dest;
            } else {
                EXPECT_EQ(dest, expected) << static_cast<int>(width);
            }
        }
    }
}

TEST(Water, RegionMapNamesEveryMaskWordsRegionAndTheRowsEachRegionTouches)
{
    // Masks of runs of region words and others (the fourth byte ignored),
    // as large as the picture, narrower, wider, shorter and taller.
    const Pixel words[] = { kBlue, kMagenta, kRed, kYellow, 0, 0xFF0000FF, 0x12FF00FF, 0x0000FE, 0xFFFFFF };
    std::mt19937 rng(7);
    const std::pair<int, int> maskSizes[] = { { 37, 23 }, { 20, 23 }, { 50, 23 }, { 37, 10 }, { 37, 40 } };
    for (auto [mw, mh] : maskSizes) {
        ManualClock clock;
        auto p = MakeProject(37, 23);
        // Replaces the mask by one that may differ in size from the 37 x 23 picture; picture
        // pixels beyond the mask belong to no region.
        p->Mask = Bitmap(mw, mh, 0);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw;) {
                const Pixel word = words[rng() % std::size(words)];
                const int run = 1 + static_cast<int>(rng() % (y % 3 == 0 ? 40 : 6));
                for (int end = std::min(mw, x + run); x < end; ++x)
                    p->Mask.At(x, y) = word;
            }
        TAnimEngine engine(clock);
        Bind(engine, *p);
        // Starts from the values an empty region keeps, so a region that happens to miss the
        // picture compares equal too.
        std::array<int, 4> top { 50000, 50000, 50000, 50000 }, bottom {};
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const int r = x < mw && y < mh ? RegionOfMaskWord(p->Mask.At(x, y)) : -1;
                ASSERT_EQ(engine.RegionAt(x, y), r) << mw << "x" << mh << " at " << x << "," << y;
                if (r >= 0) {
                    top[static_cast<size_t>(r)] = std::min(top[static_cast<size_t>(r)], y);
                    bottom[static_cast<size_t>(r)] = std::max(bottom[static_cast<size_t>(r)], y);
                }
            }
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(engine.GetRegionTop(r), top[static_cast<size_t>(r)])
                << mw << "x" << mh << " region " << r;
            EXPECT_EQ(engine.GetRegionBottom(r), bottom[static_cast<size_t>(r)]);
        }
        // The runs of each row are the map's longest stretches of one region.
        const TWaterLayout& layout = engine.GetLayout();
        for (int y = 0; y < 23; ++y) {
            std::vector<TWaterLayout::RegionRun> expected;
            for (int x = 0; x < 37;) {
                int end = x + 1;
                while (end < 37 && engine.RegionAt(end, y) == engine.RegionAt(x, y))
                    ++end;
                // Stretches without a region are left out. Regions -1, -1, 0, 0, 1 give the runs 2
                // to 4 of region 0 and 4 to 5 of region 1, ends exclusive.
                if (engine.RegionAt(x, y) >= 0)
                    expected.push_back({ x, end, engine.RegionAt(x, y) });
                x = end;
            }
            // RunStart[y] to RunStart[y + 1] bounds row y's part of RegionRuns, so the table has
            // one entry more than there are rows.
            const size_t first = layout.RunStart[static_cast<size_t>(y)];
            ASSERT_EQ(layout.RunStart[static_cast<size_t>(y) + 1] - first, expected.size()) << "row " << y;
            for (size_t k = 0; k < expected.size(); ++k) {
                const auto& run = layout.RegionRuns[first + k];
                EXPECT_EQ(run.x0, expected[k].x0);
                EXPECT_EQ(run.x1, expected[k].x1);
                EXPECT_EQ(run.region, expected[k].region);
            }
        }
    }
}

// The layout from a mask stretched on the fly is the layout from the mask
// FitProjectToSize stretches: enlarged, shrunk, of another shape than the
// picture, and empty.
TEST(Water, LayoutFromAStretchedMaskIsTheLayoutOfTheFittedMask)
{
    const Pixel words[] = { kBlue, kMagenta, kRed, kYellow, 0, 0x12FF00FF };
    std::mt19937 rng(11);
    const std::pair<int, int> maskSizes[] = { { 13, 9 }, { 80, 50 }, { 40, 7 }, { 3, 60 }, { 0, 0 } };
    for (auto [mw, mh] : maskSizes) {
        Bitmap mask(mw, mh, 0);
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw;) {
                const Pixel word = words[rng() % std::size(words)];
                for (int end = std::min(mw, x + 1 + static_cast<int>(rng() % 9)); x < end; ++x)
                    mask.At(x, y) = word;
            }
        std::array<TWaveParam, WaveRecordCount> waves {};
        // One reflecting region makes the layout hold mirrored rows, so ReflectedTop and
        // ReflectedRows are compared with real content where region 1 reaches the picture.
        waves[1].Reflect = 1;
        auto project = MakeProject(37, 23);
        Bitmap fitted(37, 23);
        // The reference route stretches the mask to the picture's size first; the other is given
        // the small or large mask as it is and must find the same nearest pixels.
        StretchNearest(mask, fitted);
        TWaterLayout expected, stretched;
        LayOutWater(project->Picture, fitted, waves, expected);
        LayOutStretchedWater(project->Picture, mask, waves, stretched);
        SCOPED_TRACE(::testing::Message() << mw << "x" << mh);
        EXPECT_EQ(stretched.RegionMap, expected.RegionMap);
        EXPECT_EQ(stretched.RunStart, expected.RunStart);
        ASSERT_EQ(stretched.RegionRuns.size(), expected.RegionRuns.size());
        for (size_t k = 0; k < expected.RegionRuns.size(); ++k) {
            EXPECT_EQ(stretched.RegionRuns[k].x0, expected.RegionRuns[k].x0);
            EXPECT_EQ(stretched.RegionRuns[k].x1, expected.RegionRuns[k].x1);
            EXPECT_EQ(stretched.RegionRuns[k].region, expected.RegionRuns[k].region);
        }
        EXPECT_EQ(stretched.RegionTop, expected.RegionTop);
        EXPECT_EQ(stretched.RegionBottom, expected.RegionBottom);
        EXPECT_EQ(stretched.ReflectedTop, expected.ReflectedTop);
        EXPECT_TRUE(stretched.ReflectedRows == expected.ReflectedRows);
    }
}
