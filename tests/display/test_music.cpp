/*
 * Exercises background music from the text of a track list to the samples that reach the output.
 * The playing tests write very short wave files into the fixture's temporary folder, start the
 * music and run the event loop while a callback collects the index of each track that starts. The
 * first track starts inside StartMusic, so the callback has to be set before it; later ones follow
 * while events run. The random generator and the verbose flag belong to the whole process, so
 * tests that depend on them set them first.
 */
#include "display/music/BackgroundMusic.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"

#include "../platform/test_audio_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qlc;
using namespace qlc::audiotest;

TEST(MusicFile, SplitsIntoTracksInThePackageFolder)
{
    struct Case {
        std::string value;
        std::vector<std::string> tracks;
    };
    // Bare names get the folder put in front; a name with a folder of its own, Unix or Windows
    // style, is kept, even the relative sub/one.wav. Empty entries vanish, so a list of separators
    // gives no tracks.
    const Case cases[] = {
        { "a.mp3;;b.mid", { "/pkg/a.mp3", "/pkg/b.mid" } },
        { "a.mp3;", { "/pkg/a.mp3" } },
        { ";;;", {} },
        { "/music/x.ogg;C:\\Music\\y.mp3;z.wav", { "/music/x.ogg", "C:\\Music\\y.mp3", "/pkg/z.wav" } },
        { "sub/one.wav", { "sub/one.wav" } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitMusicFile(c.value, "/pkg/"), c.tracks) << c.value;
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }

    // Writes a short square wave at level 1000 and returns its path, which tests can join with
    // semicolons into a track list. 60 ms keeps a run of several tracks well inside the time
    // limit.
    std::string Track(const std::string& name, int ms = 60) { return WriteSquareWave(dir / name, ms, 1000); }

    // Runs the event loop until n tracks have started.
    std::vector<int32_t> Run(
        TBackgroundMusic& music, size_t n, const std::function<void()>& start, int timeoutMs = 10000)
    {
        // The handler refers to this local list, so it is taken off again before returning; the
        // music lives on in the caller. On a timeout the list is simply shorter than n.
        std::vector<int32_t> started;
        music.SetOnTrackStarted([&](int32_t i) { started.push_back(i); });
        start();
        RunEventsUntil([&] { return started.size() >= n; }, timeoutMs);
        music.SetOnTrackStarted(nullptr);
        return started;
    }

    TempDir dir { "music" };
};

TEST_F(MusicTest, OffOrEmptyMeansNoTrackListAndNoPlayer)
{
    TBackgroundMusic music;
    music.StartMusic(false, Track("a.wav"), 1, dir.Folder());
    EXPECT_FALSE(music.MusicOn());
    EXPECT_TRUE(music.Tracks().empty());
    EXPECT_FALSE(music.Player().IsOpen());
    music.StartMusic(true, "", 1, dir.Folder());
    EXPECT_FALSE(music.MusicOn());
    EXPECT_FALSE(music.Player().IsOpen());
    music.StartMusic(true, ";;", 1, dir.Folder());
    EXPECT_FALSE(music.Player().IsOpen());
}

TEST_F(MusicTest, NextTrackInListAndRandomOrder)
{
    TBackgroundMusic music;
    // None of these files exists, so no track ending can move the index; only the NextTrack calls
    // do, one place each even though nothing can play.
    music.StartMusic(true, "missing1.wav;missing2.wav;missing3.wav", 1, dir.Folder());
    ASSERT_EQ(music.Tracks().size(), 3u);
    std::vector<int32_t> seen;
    for (int i = 0; i < 5; ++i) {
        music.NextTrack();
        seen.push_back(music.TrackIndex());
    }
    EXPECT_EQ(seen.size(), 5u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], (seen[i - 1] + 1) % 3) << "list order wraps round";

    // A fixed seed makes the 200 draws the same on every run. No draw may repeat the track before
    // it, and together they must reach all five.
    SetRandSeed(99);
    TBackgroundMusic shuffled;
    shuffled.StartMusic(true, "m1;m2;m3;m4;m5", 0, dir.Folder());
    std::set<int32_t> all;
    int32_t last = shuffled.TrackIndex();
    for (int i = 0; i < 200; ++i) {
        shuffled.NextTrack();
        EXPECT_NE(shuffled.TrackIndex(), last);
        last = shuffled.TrackIndex();
        all.insert(last);
    }
    EXPECT_EQ(all.size(), 5u);
}

TEST_F(MusicTest, RandomOrderAlternatesStrictlyBetweenTwoTracks)
{
    SetRandSeed(7);
    TBackgroundMusic music;
    const std::vector<int32_t> started = Run(
        music, 8, [&] { music.StartMusic(true, Track("a.wav") + ";" + Track("b.wav"), 0, dir.Folder()); });
    // Two tracks leave only the other one to draw, so a repeat would show at once. Asserting the
    // count first keeps a run that timed out from passing with too little compared.
    ASSERT_GE(started.size(), 8u);
    for (size_t i = 1; i < started.size(); ++i)
        EXPECT_NE(started[i], started[i - 1]) << i;
}

TEST_F(MusicTest, ASingleTrackRepeats)
{
    Track("only.wav");
    // Mode 0 is random order and 1 is list order. With one track the rule against repeating cannot
    // hold, so both modes must play it again.
    for (int32_t mode : { 0, 1 }) {
        TBackgroundMusic music;
        const std::vector<int32_t> started
            = Run(music, 4, [&] { music.StartMusic(true, "only.wav", mode, dir.Folder()); });
        EXPECT_EQ(started, (std::vector<int32_t> { 0, 0, 0, 0 })) << mode;
    }
}

TEST_F(MusicTest, ListOrderPlaysThroughAndStartsAgain)
{
    Track("a.wav");
    Track("b.wav");
    Track("c.wav");
    TBackgroundMusic music;
    const std::vector<int32_t> started
        = Run(music, 7, [&] { music.StartMusic(true, "a.wav;b.wav;c.wav", 1, dir.Folder()); });
    EXPECT_EQ(started, (std::vector<int32_t> { 0, 1, 2, 0, 1, 2, 0 }));
}

TEST_F(MusicTest, TracksThatCannotPlayAreSkippedWhenTheirTurnComes)
{
    Track("good1.wav");
    Track("good2.wav");
    // The file exists and has a music name, but 3000 equal bytes cannot be decoded; missing.ogg
    // covers the other way to fail.
    WriteBytes(dir / "broken.mp3", std::string(3000, '\x55'));
    TBackgroundMusic music;
    const std::vector<int32_t> started = Run(music, 6,
        [&] { music.StartMusic(true, "good1.wav;missing.ogg;broken.mp3;good2.wav", 1, dir.Folder()); });
    // Skipped tracks keep their places in the list, so the second good file is reported as 3 and
    // not as 1.
    EXPECT_EQ(started, (std::vector<int32_t> { 0, 3, 0, 3, 0, 3 }));
}

// A first track that cannot play leaves the slideshow silent even when
// others could, and tries nothing else: in random order the only draw from
// the shared generator is the one that chose it.
TEST_F(MusicTest, AFirstTrackThatCannotPlayLeavesTheSlideshowSilent)
{
    Track("good.wav");
    WriteBytes(dir / "broken.mp3", std::string(3000, '\x55'));
    struct Case {
        const char* tracks;
        int32_t mode;
        uint32_t seed;
    };
    // Seeds whose first draw out of two picks the bad track.
    const auto firstDraw = [](uint32_t seed, int32_t n) {
        // Repeats the arithmetic of the shared generator: the seed steps by multiply and add
        // modulo 2^32, and the top half of next * n is a number from 0 to n - 1. Seed 1 gives
        // 134775814; doubled that is 269551628, still below 2^32, so the draw is 0 and the search
        // below ends at once.
        const uint32_t next = seed * 134775813u + 1u;
        return static_cast<int32_t>((static_cast<uint64_t>(next) * static_cast<uint32_t>(n)) >> 32);
    };
    uint32_t badFirst = 1;
    while (firstDraw(badFirst, 2) != 0)
        ++badFirst;
    const Case cases[] = {
        { "missing.ogg;good.wav", 1, 5 },
        { "broken.mp3;good.wav", 1, 5 },
        { "broken.mp3;good.wav", 0, badFirst },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tracks << " mode " << c.mode);
        SetRandSeed(c.seed);
        TBackgroundMusic music;
        const std::vector<int32_t> started = Run(
            music, 1, [&] { music.StartMusic(true, c.tracks, c.mode, dir.Folder()); }, 300);
        EXPECT_TRUE(started.empty());
        EXPECT_TRUE(music.MusicOn());
        EXPECT_EQ(music.TrackIndex(), 0);
        EXPECT_FALSE(music.Player().IsOpen());
        // Random order must have drawn exactly once and list order not at all; a search for
        // another track would have moved the seed on.
        EXPECT_EQ(GetRandSeed(), c.mode == 0 ? c.seed * 134775813u + 1u : c.seed);
    }
}

TEST_F(MusicTest, WhenNoTrackCanPlayTheMusicStopsSilently)
{
    WriteBytes(dir / "broken.mp3", std::string(3000, '\x55'));
    TBackgroundMusic music;
    const std::vector<int32_t> started = Run(
        music, 1, [&] { music.StartMusic(true, "broken.mp3;missing.wav", 0, dir.Folder()); }, 300);
    EXPECT_TRUE(started.empty());
    // MusicOn tells that music was asked for with a list, not that something is heard.
    EXPECT_TRUE(music.MusicOn());
    EXPECT_FALSE(music.Player().IsOpen());
    RunEventsFor(100);
}

// With --verbose every track that cannot play is named with its reason;
// without it nothing is written.
TEST_F(MusicTest, TracksThatCannotPlayAreNamedUnderVerboseOnly)
{
    WriteBytes(dir / "broken.mp3", std::string(3000, '\x55'));
    for (const bool verbose : { true, false }) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        SetVerbose(verbose);
        ResetVerboseOnce();
        testing::internal::CaptureStderr();
        {
            TBackgroundMusic music;
            Track("good.wav");
            // The second start is good.wav coming round again, so by then both bad entries have
            // had their turn and their messages are written.
            Run(music, 2,
                [&] { music.StartMusic(true, "good.wav;broken.mp3;missing.wav", 1, dir.Folder()); });
            music.StopMusic();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        SetVerbose(false);
        for (const char* name : { "broken.mp3", "missing.wav" }) {
            const std::string line = "qlcsaver: cannot play the music " + (dir / name) + ": ";
            EXPECT_EQ(err.find(line) != std::string::npos, verbose) << err;
        }
        if (!verbose) {
            EXPECT_EQ(err.find("qlcsaver:"), std::string::npos) << err;
        }
    }
}

// A music list may name anything: what is not a regular file of a type and
// size the sound library can take is skipped at once (a FIFO never blocks
// the start), and --verbose says why.
TEST_F(MusicTest, ListedFilesThatAreNoMusicAreSkippedAtOnce)
{
    namespace fs = std::filesystem;
    // Nothing ever writes to this FIFO, so opening it for reading in the ordinary blocking way
    // would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const char* name : { "huge", "huge.mod" }) {
        std::ofstream(dir / name, std::ios::binary);
        // 10ull << 30 is 10 GiB; the long type keeps the shift from overflowing an int. Growing an
        // empty file writes no data, so it takes hardly any disk where sparse files are supported.
        fs::resize_file(dir / name, 10ull << 30);
    }
    fs::create_symlink(Track("good.wav"), dir / "link.wav");
    SetVerbose(true);
    ResetVerboseOnce();
    testing::internal::CaptureStderr();
    std::vector<int32_t> started;
    {
        TBackgroundMusic music;
        // A playable first track: the others are tried when their turn
        // comes (a first track that cannot play leaves the music off).
        started = Run(music, 3, [&] {
            music.StartMusic(
                true, "good.wav;fifo;/dev/zero;/dev/urandom;huge;huge.mod;link.wav", 1, dir.Folder());
        });
        music.StopMusic();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    SetVerbose(false);
    ResetVerboseOnce();
    // Entries 1 to 5 are passed over, the link at 6 counts as the regular file it leads to and
    // plays, and the list wraps to 0.
    EXPECT_EQ(started, (std::vector<int32_t> { 0, 6, 0 }));
    const std::pair<std::string, const char*> skipped[] = {
        { dir / "fifo", "it is a FIFO, not a regular file" },
        { "/dev/zero", "it is a character device, not a regular file" },
        { dir / "huge.mod", "it is larger than 1 GiB" },
    };
    for (const auto& [path, reason] : skipped) {
        const std::string line
            = "qlcsaver: cannot play the music " + path + ": cannot read " + path + ": " + reason;
        EXPECT_NE(err.find(line + "\n"), std::string::npos) << line << "\n" << err;
    }
}

TEST_F(MusicTest, ATrackThatBecomesUnplayableIsSkippedWhenItsTurnComes)
{
    Track("a.wav");
    // Long enough for a.wav to be gone well before its turn comes again. From then on b is the
    // only playable track and repeats as 1.
    Track("b.wav", 400);
    TBackgroundMusic music;
    std::vector<int32_t> started;
    music.SetOnTrackStarted([&](int32_t i) {
        started.push_back(i);
        if (i == 1)
            std::filesystem::remove(dir / "a.wav"); // gone while b plays
    });
    music.StartMusic(true, "a.wav;b.wav", 1, dir.Folder());
    EXPECT_TRUE(RunEventsUntil([&] { return started.size() >= 4; }, 10000));
    EXPECT_EQ(started, (std::vector<int32_t> { 0, 1, 1, 1 }));
}

TEST_F(MusicTest, StopMusicEndsPlayingAndReleasesTheTracks)
{
    TBackgroundMusic music;
    std::vector<int32_t> started;
    music.SetOnTrackStarted([&](int32_t i) { started.push_back(i); });
    music.StartMusic(true, Track("a.wav"), 0, dir.Folder());
    ASSERT_EQ(started.size(), 1u);
    music.StopMusic();
    EXPECT_TRUE(music.Tracks().empty());
    EXPECT_FALSE(music.Player().IsOpen());
    // Longer than the 60 ms track, so an end of track still pending would start another one and be
    // counted.
    RunEventsFor(200);
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(MusicTest, StartsFromTheProjectSettings)
{
    TQLCProject project;
    project.Setting.Music = true;
    // The trailing separator must not add a third, empty track.
    project.Setting.MusicFile = Track("a.wav") + ";" + Track("b.wav") + ";";
    project.Setting.MusicMode = 1;
    TBackgroundMusic music;
    music.StartMusic(project);
    EXPECT_TRUE(music.MusicOn());
    EXPECT_EQ(music.Tracks().size(), 2u);
    EXPECT_EQ(music.TrackOrder(), 1);
    EXPECT_EQ(music.TrackIndex(), 0);
    EXPECT_TRUE(music.Player().IsPlaying());
}

TEST_F(MusicTest, WithoutADeviceTheSlideshowGoesOnSilently)
{
    // SDL knows no driver of this name, so opening the sound device fails. The variable has to be
    // set before the music starts.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    TBackgroundMusic music;
    const std::vector<int32_t> started = Run(
        music, 1, [&] { music.StartMusic(true, Track("a.wav") + ";" + Track("b.wav"), 0, dir.Folder()); },
        300);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(music.Player().IsOpen());
}

TEST_F(MusicTest, MusicReachesTheOutputAtFullLevel)
{
    // Set up before the player so that its output is caught. The inner block then destroys the
    // player before the samples are read.
    DiskAudio disk(dir);
    {
        TBackgroundMusic music;
        std::vector<int32_t> started;
        music.SetOnTrackStarted([&](int32_t i) { started.push_back(i); });
        music.StartMusic(true, WriteSquareWave(dir / "song.wav", 200, 9000), 1, dir.Folder());
        ASSERT_TRUE(RunEventsUntil([&] { return started.size() >= 2; }, 5000)) << "the track repeats";
    }
    const std::vector<int16_t> s = disk.Samples();
    // A peak of exactly 9000 shows that the level is neither lowered nor raised on the way. The
    // second start means the 200 ms song was played through once; asking for more than 180 ms at
    // that level leaves room for its ends.
    EXPECT_EQ(PeakOf(s), 9000);
    EXPECT_GT(CountAtLevel(s, 9000, 0), 180 * kSamplesPerMs);
}
