// The catalogue, the progress extents, the choice of effect and the frame loop.
#include "platform/core/cpu/Ticks.h"
#include "platform/core/numbers/Random.h"
#include "tests/transitions/TransitionTestUtil.h"
#include "transitions/Catalogue.h"
#include "transitions/TransitionDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <span>
#include <string>

using namespace qlc;

// The list is indexed by id, so slot 0 only pads it and 169 effects need 170 entries. The names
// picked out below pin ids to their names, odd spellings included, so a shifted or reordered table
// fails here.
TEST(Catalogue, HoldsAll169NamesWithTheirIds)
{
    EXPECT_EQ(EffectList.size(), 170u);
    EXPECT_STREQ(EffectList[1].Name, "Fade");
    EXPECT_STREQ(EffectList[12].Name, "Expand in to middle");
    EXPECT_STREQ(EffectList[29].Name, "Expand in to middle (horiz)");
    EXPECT_STREQ(EffectList[32].Name, "Slide in from top / bottom");
    EXPECT_STREQ(EffectList[57].Name, "Reveal in to centre");
    EXPECT_STREQ(EffectList[70].Name, "Uneven shred out from middle (horiz)");
    EXPECT_STREQ(EffectList[119].Name, "Starburst clockwise from center");
    EXPECT_STREQ(EffectList[136].Name, "Push and sqeeze down");
    EXPECT_STREQ(EffectList[137].Name, "Push and sqeeze up");
    EXPECT_STREQ(EffectList[167].Name, "Diagonal Box Out");
    EXPECT_STREQ(EffectList[169].Name, "Random Bars Vertical");
    std::set<std::string> names;
    for (int id = 1; id <= kEffectCount; ++id) {
        // A null name has to stop the test here, because building a std::string from a null
        // pointer is undefined.
        ASSERT_NE(EffectList[static_cast<size_t>(id)].Name, nullptr);
        names.insert(EffectList[static_cast<size_t>(id)].Name);
    }
    // A set drops repeats, so 169 names left in it means that no two ids share one.
    EXPECT_EQ(names.size(), 169u);
    // Ids just outside 1 to 169 give a null pointer, so slot 0 cannot be reached through the
    // lookup.
    EXPECT_EQ(FindEffect(0), nullptr);
    EXPECT_EQ(FindEffect(170), nullptr);
    EXPECT_EQ(FindEffect(-1), nullptr);
}

// Every id 1 to 169 is drawn by exactly one family, and the catalogue gives
// that family's procedure under the id's own name.
TEST(Catalogue, EveryIdIsClaimedByExactlyOneFamily)
{
    // Counts the claims per id, with slot 0 spare so that an id is its own index.
    std::array<int, kEffectCount + 1> claims {};
    for (const std::span<const TEffectEntry> family : EffectFamilies())
        for (const TEffectEntry& e : family) {
            // These two must be assertions that stop the test, since the id is used as an index
            // into claims straight after.
            ASSERT_GE(e.Id, 1);
            ASSERT_LE(e.Id, kEffectCount);
            ++claims[static_cast<size_t>(e.Id)];
            ASSERT_NE(e.Proc, nullptr) << e.Id;
            EXPECT_EQ(FindEffect(e.Id)->Proc, e.Proc) << e.Id;
            EXPECT_EQ(FindInFamily(family, e.Id), e.Proc) << e.Id;
        }
    for (int id = 1; id <= kEffectCount; ++id) {
        const TEffect& effect = EffectList[static_cast<size_t>(id)];
        // A count of 0 means an id that no family draws and a count of 2 means two families
        // compete for it; comparing with 1 catches both.
        EXPECT_EQ(claims[static_cast<size_t>(id)], 1) << id << " " << effect.Name;
        // Compares addresses: the lookup must hand out the table's own entry, not a copy.
        EXPECT_EQ(FindEffect(id), &EffectTable()[static_cast<size_t>(id)]);
        EXPECT_STREQ(FindEffect(id)->Name, effect.Name) << id;
        EXPECT_EQ(FindEffect(id)->Proc, effect.Proc) << id;
    }
}

TEST(Catalogue, EveryEffectIsAvailable)
{
    // This set only selects the extra words in a failure message below; the availability check
    // itself runs over all ids. It holds 1 to 60 without 57, then 130 to 137, 168 and 169, which
    // is 59 + 8 + 2 = 69.
    const std::set<int> built
        = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
              28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51,
              52, 53, 54, 55, 56, 58, 59, 60, 130, 131, 132, 133, 134, 135, 136, 137, 168, 169 };
    EXPECT_EQ(built.size(), 69u);
    for (int id = 1; id <= kEffectCount; ++id)
        EXPECT_TRUE(EffectAvailable(id)) << id << (built.count(id) ? " (wipe, unroll or pixel effect)" : "");
    EXPECT_FALSE(EffectAvailable(0));
    EXPECT_FALSE(EffectAvailable(170));
}

// X is P percent of the width and Y is P percent of the height, rounded to whole pixels. For 600 x
// 800 at 33 that is 198 and 264, and for 1023 x 768 at 50 the 511.5 becomes 512. At 100 the
// extents must equal the picture exactly, and a 0 x 0 picture must give zeros.
TEST(Catalogue, ProgressExtentsKeepTheProportions)
{
    struct Case {
        int w, h, p, x, y;
    };
    for (const Case& c :
        { Case { 1024, 768, 50, 512, 384 }, Case { 600, 800, 33, 198, 264 }, Case { 1023, 768, 50, 512, 384 },
            Case { 1024, 768, 0, 0, 0 }, Case { 1024, 768, 100, 1024, 768 }, Case { 600, 800, 100, 600, 800 },
            Case { 0, 0, 50, 0, 0 } }) {
        const ProgressExtent e = ProgressExtents(c.w, c.h, c.p);
        EXPECT_EQ(e.X, c.x) << c.w << "x" << c.h << " P=" << c.p;
        EXPECT_EQ(e.Y, c.y) << c.w << "x" << c.h << " P=" << c.p;
    }
}

// Parsing never yields an empty list: when no entry is usable, the result is the single id 1.
// Otherwise the bad entries are dropped one by one and the good ones keep their order.
TEST(Choice, ListEntriesThatAreNotIdsAreLeftOut)
{
    EXPECT_EQ(ParseTransitionIds(""), std::vector<int> { 1 });
    EXPECT_EQ(ParseTransitionIds(",,"), std::vector<int> { 1 });
    EXPECT_EQ(ParseTransitionIds("abc,0,170,-3"), std::vector<int> { 1 });
    // Rejected here are a word, ids out of range, a fraction, a $ prefix and a number too large
    // for 32 bits, which must be dropped and not wrapped into some valid id. The blank before 5
    // does no harm.
    EXPECT_EQ(
        ParseTransitionIds("3, 5,x,170,0,-2,7,1.5,$10,99999999999,169"), (std::vector<int> { 3, 5, 7, 169 }));
    // Repeats are kept, so naming an id twice doubles its chance in ChooseEffect.
    EXPECT_EQ(ParseTransitionIds(" 12 ,12"), (std::vector<int> { 12, 12 }));
    std::string all;
    for (int id = 1; id <= 169; ++id)
        all += (id > 1 ? "," : "") + std::to_string(id);
    EXPECT_EQ(ParseTransitionIds(all).size(), 169u);
}

// The expected index is worked out by hand from the generator's step. From 777 the next state is
// 1641591598; times 4 this is 6566366392, whose part above 32 bits is 1, so the entry chosen is
// ids[1] = 9.
TEST(Choice, TakesEntryRandomOfTheCount)
{
    const std::vector<int> ids = { 4, 9, 9, 130 };
    SetRandSeed(777);
    const uint32_t next = 777u * 134775813u + 1u;
    const int expected = ids[static_cast<size_t>((static_cast<uint64_t>(next) * 4u) >> 32)];
    SetRandSeed(777);
    EXPECT_EQ(ChooseEffect(ids), expected);
    // The state after one step shows that a choice costs exactly one draw.
    EXPECT_EQ(GetRandSeed(), next);
    // An empty list falls back to id 1, as the parser does.
    EXPECT_EQ(ChooseEffect({}), 1);
}

namespace {

// Plays Fade with a frame 0 that costs `cost` milliseconds.
TransitionResult PlayWithFrameCost(uint32_t duration, uint32_t cost, std::vector<Bitmap>* frames = nullptr)
{
    const Bitmap out = test::Flat(8, 6, RGB(200, 10, 0));
    Bitmap in = test::Flat(8, 6, RGB(100, 210, 255));
    Bitmap target;
    ManualClock clock(5000);
    // Without a wait callback the later frames are not held back, and nothing moves the clock
    // after frame 0. The frame count therefore depends on cost and duration alone.
    TransitionCallbacks cb;
    bool first = true;
    cb.present = [&](const Bitmap& f) {
        // The time must pass inside present, because the loop measures frame 0 with its
        // presentation included.
        if (first)
            clock.Advance(cost);
        first = false;
        if (frames)
            frames->push_back(f);
    };
    return PlayTransition(1, out, in, target, duration, clock, cb);
}

} // namespace

// Later frames cost far less than frame 0: with a wait, frame i is still
// presented no earlier than t0 + i * D / (n + 1), and P stays as counted.
TEST(FrameLoop, CheapLaterFramesArePacedOverTheDuration)
{
    const Bitmap out = test::Flat(8, 6, RGB(200, 10, 0));
    Bitmap in = test::Flat(8, 6, RGB(100, 210, 255));
    Bitmap target;
    // The count wraps 256 ms after the start, so frame 0 ends just before the wrap and frame 2, at
    // 428 ms, comes after it.
    ManualClock clock(0xFFFFFF00u); // across the tick count's wrap
    const uint32_t t0 = clock.TickCount();
    TransitionCallbacks cb;
    std::vector<uint32_t> presentedAt;
    cb.present = [&](const Bitmap&) {
        if (presentedAt.empty())
            clock.Advance(249); // frame 0 is the expensive one: n = 1500 / 250 = 6
        presentedAt.push_back(clock.TickCount() - t0);
    };
    // Advancing by just the time asked for makes a wait end on the due tick. Frame 1 is due at
    // 1500 / 7 = 214 ms, but frame 0 ends at 249, so it is shown at once and 249 appears twice
    // below. Frame 2 is held until 428.
    cb.wait = [&](uint32_t ms) { clock.Advance(ms); };
    const TransitionResult r = PlayTransition(1, out, in, target, 1500, clock, cb);
    // P is i * 100 / 6 rounded, whatever the clock says; a late frame does not skip ahead.
    EXPECT_EQ(r.progress, (std::vector<int32_t> { 0, 17, 33, 50, 67, 83, 100 }));
    // Frame 0 took 249 ms; frame i waits for i * 1500 / 7.
    EXPECT_EQ(presentedAt, (std::vector<uint32_t> { 249, 249, 428, 642, 857, 1071, 1285 }));
    // The unsigned subtraction cancels the wrap, so the differences are plain offsets from the
    // start.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(FrameDueTick(t0, 1500, i, 6) - t0, static_cast<uint32_t>(i * 1500 / 7));
}

// The number of frames after frame 0 is the duration divided by the cost plus one, rounded down. A
// cost of 1500 gives 2000 / 1501 = 1 and a cost of 665 gives 2000 / 666 = 3. The added one keeps a
// frame that took no time from dividing by zero.
TEST(FrameLoop, FrameCountsAndProgressSequences)
{
    EXPECT_EQ(PlayWithFrameCost(2000, 1500).progress, (std::vector<int32_t> { 0, 100 }));
    EXPECT_EQ(PlayWithFrameCost(2000, 665).progress, (std::vector<int32_t> { 0, 33, 67, 100 }));
    // With 2000 / 250 = 8 further frames the odd steps fall on halves, which go to the even
    // neighbour: 12.5 becomes 12, 37.5 becomes 38, 62.5 becomes 62 and 87.5 becomes 88.
    EXPECT_EQ(
        PlayWithFrameCost(2000, 249).progress, (std::vector<int32_t> { 0, 12, 25, 38, 50, 62, 75, 88, 100 }));
    // A first frame as long as the whole transition: only P = 0.
    EXPECT_EQ(PlayWithFrameCost(2000, 2000).progress, (std::vector<int32_t> { 0 }));
    EXPECT_EQ(PlayWithFrameCost(2000, 5000).frames, 1);
    // A fast machine: frames share values of P, the last is 100.
    const auto fast = PlayWithFrameCost(300, 0);
    // A cost of 0 gives 300 / 1 = 300 further frames, and frame 0 makes 301.
    EXPECT_EQ(fast.frames, 301);
    EXPECT_EQ(fast.progress.back(), 100);
    // The end tick is smaller than the start tick because the counter wrapped; the elapsed time is
    // still 32 ms, hence the divisor 33.
    EXPECT_EQ(FurtherFrameCount(2000, 0xFFFFFFF0u, 0x00000010u), 2000 / 33);
}

TEST(FrameLoop, EveryFrameStartsFromTheOutgoingPicture)
{
    std::vector<Bitmap> frames;
    const auto result = PlayWithFrameCost(2000, 249, &frames);
    ASSERT_EQ(frames.size(), 9u);
    for (size_t i = 0; i < frames.size(); ++i) {
        Bitmap expected = test::Flat(8, 6, RGB(200, 10, 0));
        // Drawing each frame again on a fresh outgoing picture shows whether the loop restored its
        // target. Blending onto the previous frame would run ahead of P.
        RunEffect(1, expected, test::Flat(8, 6, RGB(100, 210, 255)), result.progress[i]);
        EXPECT_EQ(frames[i], expected) << "frame " << i;
    }
    EXPECT_EQ(frames.back(), test::Flat(8, 6, RGB(100, 210, 255)));
}

// The animation's step and its drawing into the incoming bitmap both belong
// to frame 0's cost, as they are repeated before every later frame: a step
// timed outside frame 0 would make every later frame dearer than counted.
TEST(FrameLoop, AnimatedIncomingIsSteppedAndDrawnInsideTheTimedFrame)
{
    const Bitmap out = test::Flat(4, 4, RGB(0, 0, 0));
    Bitmap in(4, 4);
    Bitmap target;
    ManualClock clock;
    std::vector<std::string> log;
    int step = 0;
    TransitionCallbacks cb;
    cb.drawIncoming = [&](Bitmap& b) {
        log.push_back("draw" + std::to_string(step));
        clock.Advance(300);
        b.Fill(RGB(static_cast<uint8_t>(step), 0, 0));
    };
    cb.stepIncoming = [&] {
        ++step;
        clock.Advance(100);
        log.push_back("step");
    };
    cb.present = [&](const Bitmap&) { log.push_back("present"); };
    cb.processMessages = [&] { log.push_back("messages"); };
    const auto r = PlayTransition(8, out, in, target, 1000, clock, cb);
    // Frame 0 cost 100 + 300 ms: N = 1000 / 401 = 2.
    EXPECT_EQ(r.progress, (std::vector<int32_t> { 0, 50, 100 }));
    EXPECT_EQ(log,
        (std::vector<std::string> { "step", "draw1", "present", "step", "draw2", "present", "messages",
            "step", "draw3", "present", "messages" }));
    EXPECT_EQ(target, test::Flat(4, 4, RGB(3, 0, 0)));
}

namespace {

// Plays Fade over 8 x 6 with a clock that moves by what each frame costs,
// waiting out early frames. Every frame drawn is recorded with the tick it
// was presented at.
struct TimedRun {
    TransitionResult result;
    std::vector<uint32_t> presentedAt; // from t0
    std::vector<Bitmap> frames;
};

TimedRun PlayTimed(uint32_t duration, double refreshMs, const std::function<uint32_t(int frame)>& cost)
{
    const Bitmap out = test::Flat(8, 6, RGB(200, 10, 0));
    Bitmap in = test::Flat(8, 6, RGB(100, 210, 255));
    Bitmap target;
    ManualClock clock(0xFFFFF000u); // across the tick count's wrap
    const uint32_t t0 = clock.TickCount();
    TimedRun run;
    TransitionCallbacks cb;
    cb.present = [&](const Bitmap& f) {
        clock.Advance(cost(static_cast<int>(run.frames.size())));
        run.presentedAt.push_back(clock.TickCount() - t0);
        run.frames.push_back(f);
    };
    cb.wait = [&](uint32_t ms) { clock.Advance(ms); };
    cb.refreshIntervalMs = refreshMs;
    run.result = PlayTransition(1, out, in, target, duration, clock, cb);
    return run;
}

} // namespace

// No more frames than the screen shows: frames a refresh apart at most, the
// count from frame 0's cost still the upper bound, and at least the frame
// with P = 100 whenever that count allows one.
TEST(FrameLoop, NoMoreFramesThanTheScreenRefreshes)
{
    struct Case {
        uint32_t duration;
        double refreshMs;
        uint32_t frame0Cost;
        int further; // n
    };
    const Case cases[] = {
        { 1500, 1000.0 / 60, 0, 89 }, // 90 frames in 1.5 s at 60 Hz
        { 1500, 1000.0 / 144, 0, 215 }, { 2000, 1000.0 / 60, 0, 119 },
        { 1500, 1000.0 / 60, 99, 15 }, // frame 0's cost counts fewer: 1500 / 100
        { 20, 1000.0 / 60, 0, 1 }, // shorter than two refreshes: 0 and 100
        { 1500, 0, 0, 1500 }, // refresh rate unknown: the count alone
        { 1500, 1000.0 / 60, 1500, 0 }, // frame 0 took the whole time: P = 0 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.duration << " ms at " << c.refreshMs << " ms, frame 0 " << c.frame0Cost);
        const TimedRun run
            = PlayTimed(c.duration, c.refreshMs, [&](int i) { return i == 0 ? c.frame0Cost : 0; });
        EXPECT_EQ(run.result.further, c.further);
        ASSERT_EQ(run.result.frames, c.further + 1);
        // Every frame drawn, none skipped, and a refresh apart (frame 0 and
        // frame 1 may come together after a dear frame 0).
        EXPECT_EQ(run.result.progress.front(), 0);
        for (int i = 1; i <= c.further; ++i)
            EXPECT_EQ(run.result.progress[static_cast<size_t>(i)], FrameProgress(i, c.further));
        for (size_t i = 2; c.refreshMs > 0 && i < run.presentedAt.size(); ++i)
            EXPECT_GE(run.presentedAt[i] - run.presentedAt[i - 1] + 1, c.refreshMs) << "frame " << i;
    }
}

// Frames dearer than frame 0 (an animated picture, a busy machine) do not
// stretch the transition: frames whose time has passed are skipped, the ones
// drawn show exactly their own P, and the last one is P = 100, within one
// frame of the duration.
TEST(FrameLoop, LateFramesAreSkippedSoTheTransitionLastsItsTime)
{
    struct Case {
        uint32_t duration;
        uint32_t frame0Cost, laterCost;
    };
    for (const Case c :
        { Case { 1500, 10, 40 }, Case { 2000, 5, 120 }, Case { 1500, 16, 17 }, Case { 1000, 0, 999 } }) {
        SCOPED_TRACE(
            testing::Message() << c.duration << " ms, frames of " << c.frame0Cost << " then " << c.laterCost);
        const TimedRun run
            = PlayTimed(c.duration, 0, [&](int i) { return i == 0 ? c.frame0Cost : c.laterCost; });
        const int n = run.result.further;
        EXPECT_EQ(n, FurtherFrameCount(c.duration, 0, c.frame0Cost));
        EXPECT_EQ(run.result.progress.back(), 100);
        EXPECT_LE(run.presentedAt.back(), c.duration + c.laterCost);
        EXPECT_GE(run.presentedAt.back() + c.laterCost, c.duration - c.duration / (n + 1));
        // Each P is one of the count's own, in order, and each frame is the
        // effect at that P.
        int i = 0;
        for (size_t f = 1; f < run.frames.size(); ++f) {
            const int32_t P = run.result.progress[f];
            while (i <= n && FrameProgress(i, n) != P)
                ++i;
            ASSERT_LE(i, n) << "frame " << f << " has P " << P;
            Bitmap expected = test::Flat(8, 6, RGB(200, 10, 0));
            RunEffect(1, expected, test::Flat(8, 6, RGB(100, 210, 255)), P);
            EXPECT_EQ(run.frames[f], expected) << "frame " << f;
        }
    }
    // Frames that keep up with the count are all drawn, one after another.
    const TimedRun even = PlayTimed(1500, 0, [](int i) { return i == 0 ? 99u : 90u; });
    EXPECT_EQ(even.result.progress,
        (std::vector<int32_t> { 0, 7, 13, 20, 27, 33, 40, 47, 53, 60, 67, 73, 80, 87, 93, 100 }));
}

TEST(FrameLoop, NextFrameIndexFollowsTheElapsedTime)
{
    // n = 9 over 1000 ms: frame i is due at i * 100.
    EXPECT_EQ(NextFrameIndex(0, 9, 5000, 1000, 5000), 1);
    EXPECT_EQ(NextFrameIndex(3, 9, 5000, 1000, 5399), 4);
    EXPECT_EQ(NextFrameIndex(3, 9, 5000, 1000, 5599), 5);
    EXPECT_EQ(NextFrameIndex(3, 9, 5000, 1000, 5600), 6);
    EXPECT_EQ(NextFrameIndex(3, 9, 5000, 1000, 9000), 9); // never past the last
    EXPECT_EQ(NextFrameIndex(8, 9, 5000, 1000, 5000), 9);
    // n = 2 over 1000 ms: due at 333 and 666; across the tick count's wrap.
    EXPECT_EQ(NextFrameIndex(0, 2, 0xFFFFFF00u, 1000, 0xFFFFFF00u + 332), 1);
    EXPECT_EQ(NextFrameIndex(0, 2, 0xFFFFFF00u, 1000, 0xFFFFFF00u + 666), 2);
}

TEST(FrameLoop, UnavailableAndUnknownEffects)
{
    const Bitmap out(4, 4);
    Bitmap in(4, 4), target;
    ManualClock clock;
    int presented = 0;
    TransitionCallbacks cb;
    cb.present = [&](const Bitmap&) { ++presented; };
    // An unavailable id is reported through played and presents nothing, whereas an id outside the
    // catalogue throws.
    for (int id = 1; id <= kEffectCount; ++id)
        if (!EffectAvailable(id)) {
            const auto r = PlayTransition(id, out, in, target, 1000, clock, cb);
            EXPECT_FALSE(r.played);
            EXPECT_EQ(presented, 0);
        }
    EXPECT_THROW(PlayTransition(0, out, in, target, 1000, clock, cb), std::out_of_range);
    EXPECT_THROW(PlayTransition(170, out, in, target, 1000, clock, cb), std::out_of_range);
    // One column wider than the outgoing picture: sizes that differ are refused with an exception.
    Bitmap other(5, 4);
    EXPECT_THROW(PlayTransition(1, out, other, target, 1000, clock, cb), std::invalid_argument);
}

TEST(Catalogue, EveryAvailableEffectDrawsEveryProgressOnOddSizes)
{
    // Small and lopsided pictures reach the edge cases of every effect's
    // geometry (zero extents, halving, clipping); under the sanitizers this
    // also checks that nothing reads or writes outside the bitmaps.
    int drawn = 0;
    for (auto [w, h] :
        { std::pair { 1, 1 }, std::pair { 2, 7 }, std::pair { 33, 17 }, std::pair { 17, 40 } }) {
        const Bitmap out = test::Picture(w, h, 1), in = test::Picture(w, h, 2);
        for (int id = 1; id <= kEffectCount; ++id) {
            if (!EffectAvailable(id))
                continue;
            // Both ends, their neighbours and the values around 50, where effects such as the bars
            // and Pixelate change from one half to the other.
            for (int P : { 0, 1, 25, 49, 50, 51, 75, 99, 100 }) {
                Bitmap t = out;
                RunEffect(id, t, in, P);
                // An effect draws into the bitmap it is given and must not resize it.
                ASSERT_EQ(t.Width(), w);
                ASSERT_EQ(t.Height(), h);
                // An id skipped as unavailable leaves this short of 4 * 169 * 9 = 6084, so the
                // total below fails.
                ++drawn;
            }
        }
    }
    // Every family is built: the whole catalogue plays.
    EXPECT_EQ(drawn, 4 * 169 * 9);
}

// The target may be a window's own pixels: one resized while messages are
// processed between frames ends the transition there, drawing nothing more
// into it.
TEST(FrameLoop, ATargetThatChangesSizeEndsTheTransition)
{
    const Bitmap out = test::Flat(8, 6, RGB(200, 10, 0));
    Bitmap in = test::Flat(8, 6, RGB(100, 210, 255));
    Bitmap target(8, 6);
    ManualClock clock;
    TransitionCallbacks cb;
    int presented = 0;
    cb.present = [&](const Bitmap&) {
        ++presented;
        clock.Advance(100);
    };
    cb.processMessages = [&] {
        if (presented == 3)
            target.Resize(4, 3, 0x123456);
    };
    const TransitionResult r = PlayTransition(1, out, in, target, 1000, clock, cb);
    EXPECT_EQ(r.frames, 3);
    EXPECT_EQ(presented, 3);
    EXPECT_EQ(target, Bitmap(4, 3, 0x123456));
}

// A program asked to end stops its transition at the next frame: frame 0 is
// always drawn, no frame after the stop is, and the result says so; a stop
// that never answers true changes nothing.
TEST(FrameLoop, AStopEndsTheTransitionAtItsNextFrame)
{
    const Bitmap out = test::Flat(8, 6, RGB(200, 10, 0));
    Bitmap in = test::Flat(8, 6, RGB(100, 210, 255));
    // stopAfter: frames presented when stop starts answering true; -1: never;
    // -2: no stop callback at all.
    auto play = [&](int stopAfter, int& presented) {
        Bitmap target;
        ManualClock clock;
        TransitionCallbacks cb;
        presented = 0;
        cb.present = [&](const Bitmap&) {
            ++presented;
            clock.Advance(40);
        };
        if (stopAfter != -2)
            cb.stop = [&] { return stopAfter >= 0 && presented >= stopAfter; };
        return PlayTransition(1, out, in, target, 1000, clock, cb);
    };
    int presented = 0;
    const TransitionResult full = play(-2, presented);
    ASSERT_GT(full.frames, 6);
    EXPECT_FALSE(full.stopped);
    struct Case {
        int stopAfter;
        int frames;
    };
    for (const Case c : { Case { 0, 1 }, Case { 1, 1 }, Case { 5, 5 }, Case { -1, full.frames } }) {
        const TransitionResult r = play(c.stopAfter, presented);
        const bool stopped = c.stopAfter >= 0;
        EXPECT_EQ(r.frames, c.frames) << c.stopAfter;
        EXPECT_EQ(presented, c.frames) << c.stopAfter;
        EXPECT_EQ(r.stopped, stopped) << c.stopAfter;
        EXPECT_EQ(r.progress.back() == 100, !stopped) << c.stopAfter;
        EXPECT_EQ(r.progress, std::vector<int32_t>(full.progress.begin(), full.progress.begin() + c.frames))
            << c.stopAfter;
    }
}
