/*
 * Tests the sound players and the schedule that drives them, mostly without a device. Fake players
 * write their calls into a shared log, stamped with the tick of a manual clock, and the tests
 * compare that log with what the records ask for. The fixture wires log, clock, effect and
 * schedule together, and RunFor moves the clock and ticks the schedule in turn. Other tests search
 * real folders for files, record real players' output into a file and measure its samples, or
 * capture standard error to check the failure messages.
 */
#include "animation/sound/SoundEffects.h"
#include "animation/sound/SoundSchedule.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"

#include "platform/test_audio_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace qlc;
using namespace qlc::audiotest;

namespace {

// What the fake players were asked to do, in order.
struct PlayerLog {
    struct Call {
        int player;
        std::string what; // "load <file>", "play", "loop", "stop", "volume <v>"
        uint32_t tick;
    };
    std::vector<Call> calls;
    std::map<std::string, bool> undecodable; // files whose Load fails
    // The factory is asked for numbers from 0 up, so -1 lets every player succeed.
    int failAt = -1; // the player number that cannot be set up
    // Raised and lowered by the players' constructor and destructor, so a test can see whether any
    // is still held.
    int alive = 0;
    // Left null outside the fixture; calls are then stamped with tick 0.
    ManualClock* clock = nullptr;

    void Add(int player, std::string what)
    {
        calls.push_back({ player, std::move(what), clock ? clock->TickCount() : 0 });
    }
    std::vector<uint32_t> PlayTicks(int player) const
    {
        std::vector<uint32_t> t;
        for (const Call& c : calls)
            if (c.player == player && (c.what == "play" || c.what == "loop"))
                t.push_back(c.tick);
        return t;
    }
    // The text must match in full, so a load is counted only with the path it was given.
    int Count(int player, const std::string& what) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.player == player && c.what == what;
        return n;
    }
};

class FakePlayer final : public EffectPlayer {
public:
    FakePlayer(PlayerLog& log, int number)
        : m_log(log)
        , m_number(number)
    {
        ++m_log.alive;
    }
    ~FakePlayer() override { --m_log.alive; }
    bool Initialized() const override { return m_number != m_log.failAt; }
    void Load(const std::string& file) override
    {
        // Logged before the throw, so a failed attempt shows in the log as well.
        m_log.Add(m_number, "load " + file);
        if (m_log.undecodable.count(file) != 0)
            throw AudioError("cannot decode " + file);
    }
    void SetVolume(int v) override { m_log.Add(m_number, "volume " + std::to_string(v)); }
    void Play(bool loop) override { m_log.Add(m_number, loop ? "loop" : "play"); }
    void Stop() override { m_log.Add(m_number, "stop"); }

private:
    // A reference: the log has to outlive the players, so tests declare it before the effect.
    PlayerLog& m_log;
    int m_number;
};

TSoundEffect::PlayerFactory FakeFactory(PlayerLog& log)
{
    return [&log](int number) { return std::make_unique<FakePlayer>(log, number); };
}

TSoundRecord Record(const std::string& name, int32_t mode, int32_t minSeconds = 0, int32_t maxSeconds = 0)
{
    TSoundRecord r;
    r.SetFileName(name);
    r.Mode = mode;
    r.MinSeconds = minSeconds;
    r.MaxSeconds = maxSeconds;
    return r;
}

} // namespace

TEST(SoundEffect, EightPlayersPlayByNumberAtMinus800)
{
    PlayerLog log;
    {
        TSoundEffect fx(FakeFactory(log));
        EXPECT_EQ(fx.OutputMode(), TSoundEffect::OutputMixer);
        EXPECT_EQ(log.alive, 8);
        EXPECT_EQ(fx.Volume(), 80);
        EXPECT_EQ(fx.PlayerVolume(), -800);
        fx.AddSound(2, "b.wav");
        fx.AddSound(0, "a.wav");
        fx.Play(1, false); // no file: nothing
        fx.Play(2, true);
        fx.Play(0, false);
        fx.Play(9, false); // out of range: nothing
        EXPECT_THROW(fx.AddSound(8, "x.wav"), std::out_of_range);
        // Two loads, then volume and start for each of the two plays: 2 + 2 x 2 = 6. The plays of
        // 1 and 9 and the rejected AddSound leave no entry.
        ASSERT_EQ(log.calls.size(), 6u);
        EXPECT_EQ(log.calls[0].what, "load b.wav");
        EXPECT_EQ(log.calls[0].player, 2);
        EXPECT_EQ(log.calls[2].what, "volume -800");
        EXPECT_EQ(log.calls[3].what, "loop");
        EXPECT_EQ(log.calls[3].player, 2);
        EXPECT_EQ(log.calls[5].what, "play");
        EXPECT_EQ(log.calls[5].player, 0);

        log.calls.clear();
        fx.StopAll();
        // All eight players are stopped, also the six that have no sound.
        EXPECT_EQ(log.calls.size(), 8u);
        fx.Clear();
        log.calls.clear();
        fx.Play(0, true);
        fx.Play(2, true);
        EXPECT_TRUE(log.calls.empty()) << "cleared sounds do not play";
    }
    EXPECT_EQ(log.alive, 0);
}

TEST(SoundEffect, AFileThatCannotBeLoadedLeavesItsSoundWithoutFile)
{
    PlayerLog log;
    log.undecodable["bad.wav"] = true;
    TSoundEffect fx(FakeFactory(log));
    fx.AddSound(1, "old.wav");
    EXPECT_THROW(fx.AddSound(1, "bad.wav"), AudioError);
    // The failed load also forgets old.wav, so the later Play finds no file and logs nothing.
    EXPECT_EQ(fx.Files()[1], "");
    log.calls.clear();
    fx.Play(1, true);
    EXPECT_TRUE(log.calls.empty()) << "the previous sound's data must not play in its place";
}

TEST(SoundEffect, PlayersThatCannotBeSetUpFallBackToTheSimplePlayer)
{
    // The first, a middle and the last of the eight players fail in turn.
    for (int failAt : { 0, 3, 7 }) {
        PlayerLog log;
        log.failAt = failAt;
        TSoundEffect fx(FakeFactory(log));
        EXPECT_EQ(fx.OutputMode(), TSoundEffect::OutputSimple) << failAt;
        EXPECT_EQ(log.alive, 0)
            << "no player is set up after the first failure, and those before are released";
        // Files are still remembered; nothing is loaded into mixer players.
        fx.AddSound(1, "b.wav");
        EXPECT_EQ(fx.Files()[1], "b.wav");
        fx.Play(1, true);
        fx.StopAll();
        EXPECT_TRUE(log.calls.empty());
    }
    // A factory that throws counts as a failure too.
    TSoundEffect fx([](int) -> std::unique_ptr<EffectPlayer> { throw std::runtime_error("no mixer"); });
    EXPECT_EQ(fx.OutputMode(), TSoundEffect::OutputSimple);
}

TEST(SoundEffect, RealPlayersSetUpWithTheDummyDriver)
{
    TSoundEffect fx;
    EXPECT_EQ(fx.OutputMode(), TSoundEffect::OutputMixer);
}

TEST(SoundEffect, NoDeviceMeansFallbackThatStaysSilent)
{
    // Declared first so that the unknown SDL driver is in force when the effect opens its players
    // and until it is gone.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    TempDir dir("fx-nodevice");
    TSoundEffect fx;
    EXPECT_EQ(fx.OutputMode(), TSoundEffect::OutputSimple);
    fx.AddSound(0, WriteSquareWave(dir / "a.wav", 50, 1000));
    fx.Play(0, true);
    fx.StopAll();
}

// ---------------------------------------------------------------- schedule

class SoundScheduleTest : public ::testing::Test {
protected:
    SoundScheduleTest()
        : dir("schedule")
        , fx(FakeFactory(log))
        , schedule(fx, clock)
    {
        log.clock = &clock;
        // Starts well above 0, so that absolute ticks in the tests read as 1'000'000 plus the time
        // run, and a schedule that counted its pauses from 0 would show.
        clock.Set(1'000'000);
        folders.PackageFolder = dir.Folder();
        schedule.SetProcessMessages([this] { ++processed; });
    }

    std::string Sound(const std::string& name)
    {
        // Four bytes are enough: the schedule only has to find the file, and the fake player never
        // opens it.
        WriteBytes(dir / name, "RIFF");
        return name;
    }

    // Ticks every 100 ms for the given time.
    void RunFor(uint32_t ms)
    {
        // The clock moves before each tick, so RunFor(5'000) makes 50 ticks at 100 to 5'000 ms
        // after the start, the last one included.
        for (uint32_t t = 0; t < ms; t += 100) {
            clock.Advance(100);
            schedule.SoundTick();
        }
    }

    static std::vector<uint32_t> Gaps(const std::vector<uint32_t>& ticks)
    {
        // Starts at 1'000, 3'000 and 6'000 give gaps of 2'000 and 3'000; fewer than two starts
        // give none.
        std::vector<uint32_t> g;
        for (size_t i = 1; i < ticks.size(); ++i)
            g.push_back(ticks[i] - ticks[i - 1]);
        return g;
    }

    // Order matters: the effect's factory refers to the log, and the schedule to the effect and
    // the clock, so those are built first and destroyed last.
    TempDir dir;
    PlayerLog log;
    ManualClock clock;
    TSoundEffect fx;
    TSoundSchedule schedule;
    TSoundFolders folders;
    TSoundRecords records {};
    int processed = 0;
};

TEST_F(SoundScheduleTest, RecordsInUseStopAtTheFirstEmptyOne)
{
    records[0] = Record(Sound("a.wav"), SoundModeLoop);
    records[1] = Record(Sound("b.wav"), SoundModeLoop);
    // Record 2 is left empty, so 3 and 4 are beyond the end of the list although they have files.
    records[3] = Record(Sound("d.wav"), SoundModeLoop);
    records[4] = Record(Sound("e.wav"), SoundModeLoop);
    schedule.LoadSounds(records, folders);
    EXPECT_EQ(schedule.Count(), 2);
    schedule.SoundTick();
    EXPECT_EQ(log.Count(0, "loop"), 1);
    EXPECT_EQ(log.Count(1, "loop"), 1);
    // The path operator binds tighter than +, so this is "load " followed by the whole path.
    EXPECT_EQ(log.Count(3, "load " + dir / "d.wav"), 0);
    EXPECT_EQ(log.Count(3, "loop") + log.Count(4, "loop"), 0);
}

TEST_F(SoundScheduleTest, LoopingSoundsStartAtOnceAndOnlyOnce)
{
    records[0] = Record(Sound("surf.wav"), SoundModeLoop);
    schedule.LoadSounds(records, folders);
    EXPECT_EQ(log.Count(0, "load " + dir / "surf.wav"), 1);
    schedule.SoundTick();
    // No time has passed since loading, so the start falls on the clock's first value.
    EXPECT_EQ(log.PlayTicks(0), std::vector<uint32_t> { 1'000'000 });
    RunFor(60'000);
    EXPECT_EQ(log.Count(0, "loop"), 1);
    EXPECT_EQ(processed, 1) << "events are processed after each play";
}

TEST_F(SoundScheduleTest, FixedPauseWaitsExactlyFromTheMomentOfLoading)
{
    records[0] = Record(Sound("bell.wav"), SoundModeFixedPause, 10);
    schedule.LoadSounds(records, folders);
    schedule.SoundTick();
    RunFor(45'000);
    const std::vector<uint32_t> ticks = log.PlayTicks(0);
    // Plays fall at 10, 20, 30 and 40 s; the fifth would need 50 s.
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[0], 1'010'000u) << "first play 10 s after the picture appeared";
    for (uint32_t g : Gaps(ticks))
        EXPECT_EQ(g, 10'000u);
    EXPECT_EQ(log.Count(0, "loop"), 0) << "played once each time";
}

TEST_F(SoundScheduleTest, RandomPauseDrawsFiveToNineWholeSecondsAnewEachTime)
{
    records[0] = Record(Sound("bird.wav"), SoundModeRandomPause, 5, 10);
    SetRandSeed(4242);
    // The draws the schedule must make: one at loading, one after each play.
    std::vector<uint32_t> expected;
    {
        // Uses the seed the schedule starts with, in a scope of its own, so that both go through
        // the same sequence from its first number.
        ScopedRandSeed same(4242);
        // Random(5) gives 0 to 4, hence 5'000 to 9'000 ms. 100 draws cover the run, as pauses of
        // at least 5 s allow at most 60 plays in 300 s.
        for (int i = 0; i < 100; ++i)
            expected.push_back(static_cast<uint32_t>(5 + Random(5)) * 1000u);
    }
    schedule.LoadSounds(records, folders);
    RunFor(300'000);
    std::vector<uint32_t> ticks = log.PlayTicks(0);
    // Even with 9 s pauses throughout, 300 s hold 33 plays.
    ASSERT_GE(ticks.size(), 30u);
    ticks.insert(ticks.begin(), 1'000'000u); // the pause before the first play starts at loading
    const std::vector<uint32_t> gaps = Gaps(ticks);
    std::set<uint32_t> seen;
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_EQ(gaps[i], expected[i]) << i;
        EXPECT_GE(gaps[i], 5000u);
        EXPECT_LE(gaps[i], 9000u);
        seen.insert(gaps[i]);
    }
    EXPECT_GE(seen.size(), 4u) << "a new random pause each time";
}

TEST_F(SoundScheduleTest, EmptyRandomRangeGivesTheFixedPauseOfMinSeconds)
{
    struct Case {
        int32_t min, max;
    };
    // An equal and a reversed range; both leave no span to draw from.
    for (Case c : { Case { 7, 7 }, Case { 7, 3 } }) {
        log.calls.clear();
        records[0] = Record(Sound("x.wav"), SoundModeRandomPause, c.min, c.max);
        schedule.LoadSounds(records, folders);
        const uint32_t start = clock.TickCount();
        RunFor(30'000);
        std::vector<uint32_t> ticks = log.PlayTicks(0);
        ticks.insert(ticks.begin(), start);
        // Plays at 7, 14, 21 and 28 s, plus the start put in front.
        ASSERT_EQ(ticks.size(), 5u) << c.min << " " << c.max;
        for (uint32_t g : Gaps(ticks))
            EXPECT_EQ(g, 7000u) << c.min << " " << c.max;
    }
}

TEST_F(SoundScheduleTest, ElapsedTimeSurvivesTheTickCountWrapping)
{
    // Loading happens 3'000 ms before the largest tick. After 5'000 ms the count reads 1'999, and
    // the unsigned difference to the start is still 5'000.
    clock.Set(0xFFFFFFFFu - 3000u);
    records[0] = Record(Sound("x.wav"), SoundModeFixedPause, 5);
    schedule.LoadSounds(records, folders);
    RunFor(5'000);
    EXPECT_EQ(log.Count(0, "play"), 1);
}

TEST_F(SoundScheduleTest, AMissingOrUndecodableFileSilencesOnlyItsOwnRecord)
{
    records[0] = Record(Sound("a.wav"), SoundModeFixedPause, 2);
    records[1] = Record("missing.wav", SoundModeLoop);
    records[2] = Record(Sound("c.wav"), SoundModeFixedPause, 3);
    records[3] = Record(Sound("bad.wav"), SoundModeLoop);
    records[4] = Record(Sound("e.wav"), SoundModeLoop);
    // Keyed by the full path, since that is what the schedule passes to Load.
    log.undecodable[dir / "bad.wav"] = true;
    schedule.LoadSounds(records, folders);
    // A missing file keeps its place in the count; only an empty record ends the list.
    EXPECT_EQ(schedule.Count(), 5);
    EXPECT_FALSE(schedule.Slot(1).Loaded);
    EXPECT_FALSE(schedule.Slot(3).Loaded);
    schedule.SoundTick();
    RunFor(6'000);
    // In 6 s the 2 s pause gives plays at 2, 4 and 6 s, the 3 s pause at 3 and 6 s.
    EXPECT_EQ(log.PlayTicks(0).size(), 3u);
    EXPECT_EQ(log.PlayTicks(1).size(), 0u);
    EXPECT_EQ(log.PlayTicks(2).size(), 2u);
    EXPECT_EQ(log.PlayTicks(3).size(), 0u);
    EXPECT_EQ(log.PlayTicks(4).size(), 1u);
}

TEST_F(SoundScheduleTest, StopSoundsSilencesEverythingUntilTheNextLoad)
{
    records[0] = Record(Sound("a.wav"), SoundModeLoop);
    records[1] = Record(Sound("b.wav"), SoundModeFixedPause, 1);
    schedule.LoadSounds(records, folders);
    RunFor(3'000);
    log.calls.clear();
    schedule.StopSounds();
    EXPECT_EQ(log.Count(0, "stop"), 1);
    EXPECT_EQ(log.Count(1, "stop"), 1);
    RunFor(10'000);
    EXPECT_EQ(log.PlayTicks(0).size() + log.PlayTicks(1).size(), 0u);
    // The next container starts its own schedule.
    schedule.LoadSounds(records, folders);
    schedule.SoundTick();
    EXPECT_EQ(log.Count(0, "loop"), 1);
}

TEST_F(SoundScheduleTest, TicksDoNoFileWork)
{
    records[0] = Record(Sound("a.wav"), SoundModeFixedPause, 1);
    schedule.LoadSounds(records, folders);
    std::filesystem::remove(dir / "a.wav"); // found once, at loading
    RunFor(3'000);
    EXPECT_EQ(log.PlayTicks(0).size(), 3u);
}

TEST_F(SoundScheduleTest, OtherModesNeverPlay)
{
    // Both files exist in the package folder, so the modes alone keep them silent.
    records[0] = Record(Sound("a.wav"), 3, 1, 2);
    records[1] = Record(Sound("b.wav"), -1, 1, 2);
    schedule.LoadSounds(records, folders);
    RunFor(10'000);
    EXPECT_TRUE(log.PlayTicks(0).empty());
    EXPECT_TRUE(log.PlayTicks(1).empty());
}

TEST(SoundFiles, SearchOrderAndFolders)
{
    TempDir dir("soundfiles");
    std::filesystem::create_directories(dir / "pkg");
    std::filesystem::create_directories(dir / "common/sounds");
    std::filesystem::create_directories(dir / "prog/sounds");
    const TSoundFolders f { dir / "pkg/", dir / "common/", dir / "prog/" };
    WriteBytes(dir / "stored.wav", "x");
    WriteBytes(dir / "pkg/both.wav", "x");
    WriteBytes(dir / "common/sounds/both.wav", "x");
    WriteBytes(dir / "common/sounds/common.wav", "x");
    WriteBytes(dir / "prog/sounds/common.wav", "x");
    WriteBytes(dir / "prog/sounds/prog.wav", "x");
    // Stored as surf.wav in the cases below, so the search has to ignore case.
    WriteBytes(dir / "pkg/Surf.WAV", "x");
    std::filesystem::create_directories(dir / "pkg/folder.wav");
    struct Case {
        std::string stored, found;
    };
    // A stored path that names an existing file is taken as it is. Otherwise its last part is
    // looked for in the package folder, then in sounds under the common folder, then in sounds
    // under the program folder; so both.wav comes from the package and common.wav from the common
    // folder.
    const Case cases[] = {
        { dir / "stored.wav", dir / "stored.wav" },
        { "C:\\Sounds\\both.wav", dir / "pkg/both.wav" },
        { "D:\\x\\common.wav", dir / "common/sounds/common.wav" },
        { "prog.wav", dir / "prog/sounds/prog.wav" },
        { "surf.wav", dir / "pkg/Surf.WAV" },
        { "C:\\nowhere\\missing.wav", "" },
        { "folder.wav", "" }, // a folder is not a sound
        { "C:\\x\\..", "" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindSoundFile(c.stored, f), c.found) << c.stored;
    // 8-bit names become UTF-8 file names.
    WriteBytes(dir / "pkg/m\xC3\xB6we.wav", "x");
    // The byte F6 is U+00F6 in Latin-1, which UTF-8 writes as C3 B6.
    EXPECT_EQ(FindSoundFile("m\xF6we.wav", f), dir / "pkg/m\xC3\xB6we.wav");
}

// ------------------------------------------------------ through the device

TEST(SoundOutput, LoopingSoundPlaysAtEightyPercentUntilStopSounds)
{
    TempDir dir("sound-disk");
    DiskAudio disk(dir);
    size_t stoppedAt = 0;
    {
        TSoundEffect fx;
        ASSERT_EQ(fx.OutputMode(), TSoundEffect::OutputMixer);
        TSoundSchedule schedule(fx);
        TSoundRecords records {};
        records[0] = Record(WriteSquareWave(dir / "surf.wav", 50, 8000), SoundModeLoop);
        // Louder than the surf, so a single early play would push the peak over the expected
        // level.
        records[1] = Record(WriteSquareWave(dir / "bird.wav", 30, 20000), SoundModeFixedPause, 3600);
        schedule.LoadSounds(records, TSoundFolders {});
        for (int i = 0; i < 40; ++i) {
            schedule.SoundTick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        schedule.StopSounds();
        // Bytes over 2 give the count of 16-bit samples written by the time of the stop.
        stoppedAt = std::filesystem::file_size(disk.File()) / 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        schedule.SoundTick();
    }
    const std::vector<int16_t> s = disk.Samples();
    // 408000 / 128 is 3187 in whole numbers; the tolerance of 2 below takes up rounding.
    const int expected = 8000 * 51 / 128;
    ASSERT_GT(stoppedAt, 300 * kSamplesPerMs);
    EXPECT_NEAR(PeakOf(s, 0, stoppedAt), expected, 2) << "the bird waits an hour; only the surf sounds";
    EXPECT_GT(
        CountAtLevel(std::vector<int16_t>(s.begin(), s.begin() + static_cast<long>(stoppedAt)), expected, 2),
        250 * kSamplesPerMs);
    const size_t quietFrom = stoppedAt + 100 * kSamplesPerMs;
    // At least 50 ms must follow the 100 ms left for the sound to die away, or the silence check
    // would have nothing to look at.
    ASSERT_GT(s.size(), quietFrom + 50 * kSamplesPerMs);
    EXPECT_EQ(PeakOf(s, quietFrom), 0);
}

TEST(SoundOutput, FallbackLoopsTheFirstSoundOnly)
{
    TempDir dir("sound-fallback");
    DiskAudio disk(dir);
    {
        TSoundEffect fx([](int number) -> std::unique_ptr<EffectPlayer> {
            // No player for number 2 counts as a failed set-up, after 0 and 1 were made.
            if (number == 2)
                return nullptr;
            return std::make_unique<MixerChannelPlayer>(number);
        });
        ASSERT_EQ(fx.OutputMode(), TSoundEffect::OutputSimple);
        TSoundSchedule schedule(fx);
        TSoundRecords records {};
        records[0] = Record(WriteSquareWave(dir / "surf.wav", 40, 6000), SoundModeLoop);
        records[1] = Record(WriteSquareWave(dir / "rain.wav", 40, 12000), SoundModeLoop);
        schedule.LoadSounds(records, TSoundFolders {});
        schedule.SoundTick();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        schedule.StopSounds();
    }
    const std::vector<int16_t> s = disk.Samples();
    // The fallback plays at the file's full level: 6000, not the 2390 that 51/128 would give. The
    // louder rain would push the peak higher.
    EXPECT_EQ(PeakOf(s), 6000) << "the second sound stays silent";
    EXPECT_GT(CountAtLevel(s, 6000, 0), 200 * kSamplesPerMs) << "it loops";
}

// Sounds that cannot be found or loaded, and a mixer that cannot be set up,
// leave the slideshow going; with --verbose each is named with its reason.
TEST_F(SoundScheduleTest, FailuresAreNamedUnderVerboseOnly)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string expected;
    };
    const std::string bad = dir / "bad.wav";
    const Case cases[] = {
        { "missing sound",
            [&] {
                records[0] = Record("gone.wav", SoundModeLoop);
                schedule.LoadSounds(records, folders);
            },
            "cannot find the sound gone.wav" },
        { "undecodable sound",
            [&] {
                log.undecodable[bad] = true;
                records[0] = Record(Sound("bad.wav"), SoundModeLoop);
                schedule.LoadSounds(records, folders);
            },
            "cannot load the sound " + bad + ": cannot decode " + bad },
        { "no mixer",
            [&] {
                PlayerLog failing;
                failing.failAt = 0;
                TSoundEffect simple(FakeFactory(failing));
            },
            "sound effects go through the simple player: No DXSound" },
    };
    for (const Case& c : cases) {
        for (const bool verbose : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (verbose ? ", verbose" : ", quiet"));
            SetVerbose(verbose);
            // Each case runs twice, and the reset keeps an earlier run from affecting what this
            // one prints.
            ResetVerboseOnce();
            testing::internal::CaptureStderr();
            c.fail();
            const std::string err = testing::internal::GetCapturedStderr();
            // Switched off before the checks, so that verbose output does not carry over into
            // later tests.
            SetVerbose(false);
            if (verbose) {
                EXPECT_NE(err.find("qlcsaver: " + c.expected + "\n"), std::string::npos) << err;
            } else {
                // The bare prefix is looked for, so a message with other words fails too.
                EXPECT_EQ(err.find("qlcsaver:"), std::string::npos) << err;
            }
        }
    }
}
