/*
 * Drives TAnimEngine frame by frame on a clock moved by hand and checks the phases, buffers and
 * pixels that result, then checks how FitProjectToSize resizes a project. An engine test sets up a
 * project's waves, weather, mask or sprite text first, binds it, and then calls Step, usually
 * after Advance, since the movement in a step comes from the ticks passed since the last one. The
 * output is the water buffer for a plain picture and the compose buffer once weather or sprites
 * are laid over it. Equal projects on equal clocks give equal frames, which lets the last tests
 * compare whole runs.
 */
#include "animation/AnimationEngine.h"
#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "animation/water/Water.h"
#include "animation/weather/Rain.h"
#include "animation/weather/Snow.h"

#include "test_engine_fixture.h"

#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <thread>
#include <unistd.h>

using namespace qlc;
using namespace qlc::testing;

TEST(AnimEngine, PictureWithoutWaterWeatherOrSpritesStaysUnchanged)
{
    ManualClock clock(500, 3);
    auto p = MakeProject(16, 12);
    TAnimEngine engine(clock);
    Bind(engine, *p);
    // The addresses are compared, not the pixels: with nothing to lay over the water, the output
    // is the water buffer itself and not a copy.
    EXPECT_EQ(&engine.GetOutput(), &engine.GetWaterBuffer());
    for (int i = 0; i < 5; ++i) {
        clock.Advance(33);
        engine.Step();
        ASSERT_TRUE(static_cast<const Bitmap&>(engine.GetOutput()) == p->Picture);
    }
}

// A step adds speed * elapsed / 50 * percent / 100, rounded to a whole number, and direction 0
// turns the sign. Any other direction counts as forward, as the case with 7 shows.
TEST(AnimEngine, PhaseStepsFollowSpeedElapsedTimeAndDirection)
{
    struct Case {
        int speed, direction, percent, elapsed, expect;
    };
    const Case cases[] = {
        { 4, 1, 50, 100, 4 }, // round(4 * 100 / 50 * 0.5)
        { 4, 0, 50, 100, -4 }, // direction 0 subtracts
        { 4, 7, 100, 33, 3 }, // round(2.64)
        { 3, 1, 100, 25, 2 }, // round(1.5) = 2, halves to even
        { 5, 1, 100, 25, 2 }, // round(2.5) = 2
    };
    for (const Case& c : cases) {
        ManualClock clock(0);
        auto p = MakeProject(8, 8);
        p->Waves[1].Speed = c.speed;
        p->Waves[1].Direction = c.direction;
        p->SetSpeedPercent(c.percent);
        TAnimEngine engine(clock);
        Bind(engine, *p);
        EXPECT_EQ(engine.GetPhase(1), 0);
        clock.Advance(static_cast<uint32_t>(c.elapsed));
        engine.Step();
        EXPECT_EQ(engine.GetPhase(1), c.expect) << c.speed << " " << c.elapsed;
        clock.Advance(static_cast<uint32_t>(c.elapsed));
        engine.Step();
        // Each step is rounded by itself. With speed 3 and 25 ms, two steps give 2 + 2 = 4, while
        // rounding the 50 ms as a whole would give 3.
        EXPECT_EQ(engine.GetPhase(1), 2 * c.expect);
    }
}

// The elapsed time has to be an unsigned 32-bit difference. The clock goes from 0xFFFFFFF0 to
// 0x10, and 0x10 - 0xFFFFFFF0 wraps to 0x20, which is 32 ms; a signed or wider difference would be
// hugely negative.
TEST(AnimEngine, ElapsedTimeWrapsWithTheTickCount)
{
    ManualClock clock(0xFFFFFFF0u);
    auto p = MakeProject(8, 8);
    p->Waves[0].Speed = 10;
    p->Waves[0].Direction = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    clock.Advance(0x20); // 32 ms across the wrap
    engine.Step();
    EXPECT_EQ(engine.GetPhase(0), 6); // round(10 * 32 / 50)
}

TEST(AnimEngine, ResetDropsTheWaterAndRebuildsTheReflection)
{
    ManualClock clock;
    auto p = MakeProject(20, 20);
    FillMask(*p, Rect { 0, 10, 20, 20 }, 0x0000FF);
    AddReflectingWave(*p);
    TAnimEngine engine(clock);
    Bind(engine, *p);
    // This is a copy, so it still holds the reflection from before the reset when the two are
    // compared at the end.
    const Bitmap reflected = engine.GetReflectedPicture();
    for (int i = 0; i < 5; ++i) {
        clock.Advance(30);
        engine.Step();
    }
    // The water must have moved by now. Otherwise the check after Reset would pass even if Reset
    // did nothing.
    EXPECT_FALSE(static_cast<const Bitmap&>(engine.GetWaterBuffer()) == p->Picture);
    engine.Reset();
    EXPECT_TRUE(static_cast<const Bitmap&>(engine.GetWaterBuffer()) == p->Picture);
    EXPECT_TRUE(engine.GetReflectedPicture() == reflected);
}

// Snow (kind 1) and rain (kind 2) are tried in turn on the same project, each with its own engine.
// The project asks for 5000 particles and both kinds must stop at 1000.
TEST(AnimEngine, WeatherUsesTheComposeBufferAndCapsTheCount)
{
    ManualClock clock;
    auto p = MakeProject(64, 48);
    p->Weather.Kind = 1;
    p->Weather.Count = 5000;
    p->Weather.SpeedIndex = 10;
    p->Weather.Opacity = 10;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    ASSERT_NE(engine.GetSnow(), nullptr);
    EXPECT_EQ(engine.GetRain(), nullptr);
    EXPECT_EQ(engine.GetSnow()->Count, 1000);
    // The list of flakes has to agree with the capped Count, not with the number the project asked
    // for.
    EXPECT_EQ(engine.GetSnow()->Flakes.size(), 1000u);
    EXPECT_EQ(&engine.GetOutput(), &engine.GetComposeBuffer());
    EXPECT_EQ(engine.GetComposeBuffer().Width(), 64);
    clock.Advance(70);
    engine.Step();
    // The water buffer keeps the picture; the flakes are only on the output.
    EXPECT_TRUE(static_cast<const Bitmap&>(engine.GetWaterBuffer()) == p->Picture);
    // Together with the check before it, this shows that the flakes are drawn on the compose
    // buffer after the water. Drawn on the water buffer, they would be carried into the next
    // frame.
    EXPECT_FALSE(static_cast<const Bitmap&>(engine.GetOutput()) == p->Picture);

    // Count is still 5000 from the snow part, so the rain meets the same limit.
    p->Weather.Kind = 2;
    p->Weather.Angle = 90;
    p->Weather.Length = 10;
    TAnimEngine rain(clock);
    Bind(rain, *p);
    ASSERT_NE(rain.GetRain(), nullptr);
    EXPECT_EQ(rain.GetRain()->Count, 1000);
    clock.Advance(50);
    rain.Step();
    // The angle and length are checked after a step, so they must reach the rain and still hold
    // once it has moved.
    EXPECT_EQ(rain.GetRain()->Direction, 90);
    EXPECT_EQ(rain.GetRain()->Length, 10);
}

TEST(AnimEngine, UnknownWeatherKindComposesWithoutWeather)
{
    ManualClock clock;
    auto p = MakeProject(10, 10);
    // Kind 3 is neither snow nor rain, so no weather object is made. The kind is not 0, however,
    // so the output is still the compose buffer, and a step has to bring the picture into it.
    p->Weather.Kind = 3;
    p->Weather.Count = 10;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    EXPECT_EQ(engine.GetSnow(), nullptr);
    EXPECT_EQ(engine.GetRain(), nullptr);
    clock.Advance(40);
    engine.Step();
    EXPECT_EQ(&engine.GetOutput(), &engine.GetComposeBuffer());
    EXPECT_TRUE(static_cast<const Bitmap&>(engine.GetOutput()) == p->Picture);
}

TEST(AnimEngine, WeatherSwitchedOnForAPictureWithoutItStillGetsAFullFrame)
{
    ManualClock clock;
    auto p = MakeProject(10, 10);
    TAnimEngine engine(clock);
    Bind(engine, *p);
    engine.SetWeather(true); // kind 0: nothing falls, but the output must be the picture
    // The clock has not moved since the binding, so even a step with no time elapsed has to
    // deliver the whole picture.
    engine.Step();
    EXPECT_TRUE(static_cast<const Bitmap&>(engine.GetOutput()) == p->Picture);
}

TEST(AnimEngine, StartReseedsFromTheClock)
{
    auto p = MakeProject(50, 4);
    p->Waves[0].JitterRange = 1000;
    // The first number is the tick count and the second the seed. Clocks a and b differ only in
    // ticks and must give the same jitter, while c differs only in its seed and must not. The wide
    // JitterRange makes a chance match between ea and ec unlikely.
    ManualClock a(0, 77), b(999, 77), c(0, 78);
    TAnimEngine ea(a), eb(b), ec(c);
    Bind(ea, *p);
    Bind(eb, *p);
    Bind(ec, *p);
    EXPECT_EQ(ea.GetJitter(0), eb.GetJitter(0));
    EXPECT_NE(ea.GetJitter(0), ec.GetJitter(0));
}

// The mask is laid over the picture from the top left corner without scaling. Picture pixels
// beyond the mask belong to no region (-1), and mask pixels beyond the picture are ignored.
TEST(AnimEngine, MaskOfAnotherSizeOnlyMarksWhereItReaches)
{
    ManualClock clock;
    auto p = MakeProject(20, 20);
    p->Mask.Resize(8, 5, 0x0000FF); // smaller than the picture
    p->Waves[0].Amplitude = 4;
    p->Waves[0].WaveCount = 1;
    p->Waves[0].Period = 360;
    p->Waves[0].Horizontal = 1;
    TAnimEngine engine(clock);
    Bind(engine, *p);
    engine.Step();
    // The mask is 8 x 5, so (7, 4) is its last pixel. One step right or, in another column, one
    // row down is already outside, and the region's bottom is row 4.
    EXPECT_EQ(engine.RegionAt(7, 4), 0);
    EXPECT_EQ(engine.RegionAt(8, 4), -1);
    EXPECT_EQ(engine.RegionAt(3, 5), -1);
    EXPECT_EQ(engine.GetRegionBottom(0), 4);

    auto q = MakeProject(6, 6);
    q->Mask.Resize(30, 40, 0xFF0000); // larger than the picture
    TAnimEngine big(clock);
    Bind(big, *q);
    // The mask has 40 rows but the picture only 6, so the bottom is cut to row 5.
    EXPECT_EQ(big.GetRegionBottom(2), 5);
    EXPECT_EQ(big.RegionAt(5, 5), 2);
}

TEST(AnimEngine, EmptyPictureStartsAndStepsSafely)
{
    ManualClock clock;
    TProject p;
    // Rain is asked for as well, so that the weather also meets a picture of zero width and
    // height, and not the water alone.
    p.Weather.Kind = 2;
    p.Weather.Count = 20;
    TAnimEngine engine(clock);
    Bind(engine, p);
    engine.Step();
    engine.Reset();
    EXPECT_EQ(engine.GetOutput().Width(), 0);
}

// SetProject builds the new sprites and gives the old list to the caller, who then owns it. It
// neither starts the new ones nor stops the old ones: starting is up to Start, and the old sprites
// run on until their list is let go.
TEST(AnimEngine, BindingBuildsTheSpritesAndHandsBackThePreviousOnesStillRunning)
{
    ManualClock clock(0, 5);
    auto first = MakeProject(40, 30);
    first->SpriteDescription = "[Obj0]\nObjType=IMG\n[Obj1]\nObjType=TXT\n[Obj2]\nObjType=gif\n";
    auto second = MakeProject(40, 30);
    second->SpriteDescription = "[Obj0]\nObjType=GIF\n";
    TAnimEngine engine(clock);
    EXPECT_EQ(engine.GetSprites().Count(), 0);
    // The first binding has no previous sprites, and the caller gets an empty list rather than a
    // null pointer.
    EXPECT_EQ(engine.SetProject(*first)->Count(), 0);
    {
        const TAnimObjects& sprites = engine.GetSprites();
        ASSERT_EQ(sprites.Count(), 2); // no sprite of an unknown type
        EXPECT_NE(dynamic_cast<TImgObject*>(sprites.Items[0].get()), nullptr);
        EXPECT_NE(dynamic_cast<TGifObject*>(sprites.Items[1].get()), nullptr);
        EXPECT_EQ(sprites.Items[1]->Index, 2);
        EXPECT_FALSE(sprites.Items[0]->Running); // paused until Start
    }
    engine.SetWeather(false);
    engine.Start();
    // Sharing the sprite keeps it alive on its own, so the test can compare it with the item in
    // the returned list and ask whether it still runs.
    const std::shared_ptr<TAnimObject> running = engine.GetSprites().Items[0];
    EXPECT_TRUE(running->Running);

    std::unique_ptr<TAnimObjects> previous = engine.SetProject(*second);
    ASSERT_EQ(previous->Count(), 2);
    // The very same object comes back, not a copy of it.
    EXPECT_EQ(previous->Items[0], running);
    EXPECT_TRUE(running->Running); // until the caller lets the list go
    EXPECT_FALSE(running->Worker().Suspended());
    ASSERT_EQ(engine.GetSprites().Count(), 1);
    // The new sprite waits for a Start of its own, although the engine was already started with
    // the project before.
    EXPECT_FALSE(engine.GetSprites().Items[0]->Running);

    engine.ReleaseProject();
    EXPECT_EQ(engine.GetSprites().Count(), 0);
    engine.Step(); // nothing bound: no frame, no fault
}

// PosLeft and PosTop give the middle of the sprite. A 4 x 4 picture at 12, 11 therefore covers
// columns 10 to 13 and rows 9 to 12.
TEST(AnimEngine, StepDrawsTheSpritesOfTheBoundProject)
{
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("qlc_engine_sprites_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string red = (dir / "red.bmp").string();
    SaveBmp(Bitmap(4, 4, RGB(255, 0, 0)), red);

    ManualClock clock(0, 5);
    auto p = MakeProject(40, 30);
    p->SpriteDescription
        = "[Obj0]\nObjType=IMG\nTransparent=0\nFilename=" + red + "\nPosLeft=12\nPosTop=11\n";
    {
        // The inner block ends the engine before the directory with the sprite's picture is
        // removed.
        TAnimEngine engine(clock);
        Bind(engine, *p);
        clock.Advance(33);
        engine.Step();
        const TBitmap32& out = engine.GetOutput();
        EXPECT_EQ(&out, &engine.GetComposeBuffer());
        // The loops take in one extra pixel on each side of the sprite, where the picture's own
        // pixels must show through. That catches a sprite that is too large or one pixel off.
        for (int y = 8; y < 14; ++y)
            for (int x = 9; x < 15; ++x) {
                const bool inside = x >= 10 && x < 14 && y >= 9 && y < 13; // left 12 - 2, top 11 - 2
                EXPECT_EQ(out.At(x, y) & 0xFFFFFFu, inside ? 0xFF0000u : PosWord(x, y)) << x << "," << y;
            }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// 400 x 300 has the same shape as 1024 x 768, so the result fills the box. Amplitude grows with
// the width and JitterRange with the height, while Speed and Period are not lengths and stay as
// they were.
TEST(FitProjectToSize, KeepsTheAspectAndScalesTheWaves)
{
    auto p = MakeProject(400, 300);
    p->Waves[0].Amplitude = 10;
    p->Waves[0].JitterRange = 3;
    p->Waves[0].Speed = 7;
    p->Waves[0].Period = 90;
    FitProjectToSize(true, *p, 1024, 768);
    EXPECT_EQ(p->Picture.Width(), 1024);
    EXPECT_EQ(p->Picture.Height(), 768);
    EXPECT_EQ(p->Mask.Width(), 1024);
    EXPECT_EQ(p->Mask.Height(), 768);
    EXPECT_EQ(p->Waves[0].Amplitude, 26); // round(10 * 1024 / 400)
    EXPECT_EQ(p->Waves[0].JitterRange, 8); // round(3 * 768 / 300) = round(7.68)
    EXPECT_EQ(p->Waves[0].Speed, 7);
    EXPECT_EQ(p->Waves[0].Period, 90);
    // The design size stays that of the project before fitting, so the original scale can still be
    // worked out from it.
    EXPECT_EQ(p->DesignWidth, 400);
    EXPECT_EQ(p->DesignHeight, 300);
}

TEST(FitProjectToSize, WidePictureKeepsTheWidthAndTallKeepsTheHeight)
{
    struct Case {
        int w, h, boxW, boxH, expectW, expectH;
    };
    // The side that reaches the box first decides. 1600 x 900 is limited by the width, giving 900
    // * 1024 / 1600 = 576 rows; 600 x 800 is limited by the height, giving 600 * 768 / 800 = 576
    // columns.
    const Case cases[] = {
        { 1600, 900, 1024, 768, 1024, 576 },
        { 600, 800, 1024, 768, 576, 768 },
        { 100, 100, 300, 200, 200, 200 },
    };
    for (const Case& c : cases) {
        auto p = MakeProject(c.w, c.h);
        FitProjectToSize(true, *p, c.boxW, c.boxH);
        EXPECT_EQ(p->Picture.Width(), c.expectW);
        EXPECT_EQ(p->Picture.Height(), c.expectH);
    }
    auto p = MakeProject(100, 100);
    // With false the shape is not kept, and the square is stretched to fill the box exactly.
    FitProjectToSize(false, *p, 300, 200);
    EXPECT_EQ(p->Picture.Width(), 300);
    EXPECT_EQ(p->Picture.Height(), 200);
}

// The mask has to be resized by picking pixels, not by blending them. A blend of two region
// colours could be a word that stands for no region, and water would be lost along the edges.
TEST(FitProjectToSize, MaskKeepsExactRegionColours)
{
    auto p = MakeProject(37, 23);
    std::mt19937 gen(5);
    const Pixel words[] = { 0, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00 };
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            p->Mask.At(x, y) = words[gen() % 5];
    // The size is not a whole multiple of 37 x 23, so the picked pixels fall at uneven steps. The
    // fixed seed gives the same mask on every run.
    FitProjectToSize(false, *p, 101, 59);
    for (int y = 0; y < 59; ++y)
        for (int x = 0; x < 101; ++x) {
            const Pixel m = p->Mask.At(x, y);
            ASSERT_TRUE(m == 0 || RegionOfMaskWord(m) >= 0) << std::hex << m;
        }
}

TEST(FitProjectToSize, FixedPointResizeMatchesTheRealValuedOne)
{
    Bitmap src(29, 17);
    std::mt19937 gen(9);
    // The random words fill the top byte too, so the check that it comes out as 0 has something to
    // catch.
    for (size_t i = 0; i < src.PixelCount(); ++i)
        src.Bits()[i] = gen();
    // The sizes cover growing in both directions, shrinking in both, and growing in height alone
    // with the width unchanged.
    for (auto size : { std::pair { 80, 45 }, std::pair { 13, 9 }, std::pair { 29, 40 } }) {
        Bitmap fast(size.first, size.second), slow(size.first, size.second);
        SmoothResize(src, fast);
        reference::SmoothResize(src, slow);
        for (int y = 0; y < fast.Height(); ++y)
            for (int x = 0; x < fast.Width(); ++x) {
                const Pixel a = fast.At(x, y), b = slow.At(x, y);
                ASSERT_EQ(a >> 24, 0u); // through 24-bit colour
                // The channels are compared one by one, since a difference of 1 in the highest
                // would be 0x10000 in the whole word. One step apart is allowed for the different
                // rounding of the two methods.
                for (int s = 0; s < 24; s += 8)
                    ASSERT_LE(
                        std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)), 1);
            }
    }
}

TEST(AnimEngine, MemoryTakenInAdvanceChangesNoFrame)
{
    // Water with a reflection and snow: every buffer the reservation touches
    // is in use. Reserved for the same size, a larger one and a smaller one
    // (which then grows at the binding), each engine draws the same frames.
    auto run = [](int reserveW, int reserveH) {
        // Every run gets a new clock with the same ticks and seed, and a new project, so the
        // reserved size is the only thing that differs.
        ManualClock clock(700, 11);
        auto p = MakeProject(40, 30);
        FillMask(*p, Rect { 0, 12, 40, 30 }, 0x0000FF);
        AddReflectingWave(*p);
        p->Weather.Kind = 1;
        p->Weather.Count = 40;
        p->Weather.SpeedIndex = 10;
        p->Weather.Opacity = 10;
        TAnimEngine engine(clock);
        engine.ReserveFor(reserveW, reserveH);
        Bind(engine, *p);
        std::vector<Bitmap> frames;
        for (int i = 0; i < 6; ++i) {
            clock.Advance(33);
            engine.Step();
            // The frame is copied into the list, because the next step draws into the same buffer
            // again.
            frames.push_back(engine.GetOutput());
        }
        return frames;
    };
    const std::vector<Bitmap> plain = run(0, 0);
    for (auto [w, h] : { std::pair { 40, 30 }, std::pair { 64, 48 }, std::pair { 20, 10 } }) {
        const std::vector<Bitmap> reserved = run(w, h);
        ASSERT_EQ(reserved.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i)
            EXPECT_TRUE(reserved[i] == plain[i]) << w << "x" << h << " frame " << i;
    }
}

// The water laid out beforehand on another thread (as the picture fetcher
// does) gives the frames a fresh engine draws with its own layout; the engine
// hands back the layout it held, and one made for another size is left
// alone. An earlier picture of the same size leaves nothing in the frames.
// Two regions, one reflecting, and snow.
TEST(AnimEngine, AWaterLayoutMadeBeforehandDrawsTheSameFrames)
{
    auto makeProject = [] {
        auto p = MakeProject(40, 30);
        FillMask(*p, Rect { 0, 12, 25, 30 }, 0x0000FF);
        FillMask(*p, Rect { 25, 8, 40, 30 }, 0x12FF00FF);
        AddReflectingWave(*p);
        p->Waves[1].Amplitude = 2;
        p->Waves[1].Period = 180;
        p->Waves[1].WaveCount = 3;
        p->Waves[1].Speed = 5;
        p->Waves[1].Vertical = 1;
        p->Waves[1].JitterRange = 3;
        p->Weather.Kind = 1;
        p->Weather.Count = 40;
        p->Weather.SpeedIndex = 10;
        p->Weather.Opacity = 10;
        return p;
    };
    // Own lets the engine lay out the water, Prepared hands it a fitting layout, and OtherSize
    // hands it one for 10 x 10 that it must not use. The project and clock settings are the same
    // in all three.
    enum class Layout { Own, Prepared, OtherSize };
    auto run = [&](Layout kind, TWaterLayout* handedBack) {
        ManualClock clock(700, 11);
        auto p = makeProject();
        TWaterLayout prepared;
        if (kind == Layout::Prepared) {
            // The thread is joined before the engine starts, so the layout is complete and no
            // longer shared when it is handed over.
            std::thread worker([&] { LayOutWater(p->Picture, p->Mask, p->Waves, prepared); });
            worker.join();
        } else if (kind == Layout::OtherSize) {
            LayOutWater(Bitmap(10, 10), Bitmap(10, 10), p->Waves, prepared);
        }
        TAnimEngine engine(clock);
        // An earlier picture leaves its layout and, at the same size, its
        // frames in the engine's buffers.
        auto earlier = kind == Layout::Prepared ? MakeProject(16, 16) : MakeProject(40, 30);
        if (kind != Layout::Own) {
            earlier->Picture.Fill(0x123456);
            FillMask(*earlier, Rect { 0, 8, 16, 16 }, 0x0000FF);
            earlier->Weather = p->Weather;
            Bind(engine, *earlier);
            clock.Advance(33);
            engine.Step();
        }
        engine.SetProject(*p);
        engine.SetWeather(false);
        // A fitting layout is exchanged for the one the engine holds, so prepared has other
        // contents after this call. One of the wrong size is left in place and the engine makes
        // its own.
        engine.Start(kind == Layout::Own ? nullptr : &prepared);
        engine.SetWeather(true);
        std::vector<Bitmap> frames;
        for (int i = 0; i < 6; ++i) {
            clock.Advance(33);
            engine.Step();
            frames.push_back(engine.GetOutput());
        }
        // Moved out only after the frames are drawn, so the caller sees what the start left in
        // prepared.
        if (handedBack)
            *handedBack = std::move(prepared);
        return frames;
    };
    const std::vector<Bitmap> own = run(Layout::Own, nullptr);
    TWaterLayout back;
    const std::vector<Bitmap> prepared = run(Layout::Prepared, &back);
    EXPECT_EQ(back.Width, 16); // the earlier picture's
    const std::vector<Bitmap> other = run(Layout::OtherSize, &back);
    EXPECT_EQ(back.Width, 10); // not taken: laid out by the start
    ASSERT_EQ(prepared.size(), own.size());
    for (size_t i = 0; i < own.size(); ++i) {
        EXPECT_TRUE(prepared[i] == own[i]) << "frame " << i;
        EXPECT_TRUE(other[i] == own[i]) << "frame " << i;
    }
    // If the frames never changed, the comparisons above would say nothing about movement.
    EXPECT_FALSE(own.front() == own.back()); // the water moves
}
