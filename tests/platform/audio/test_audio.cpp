/*
 * Tests the sound players on short generated square waves: MediaPlayer for tracks with a report at
 * their end, MixerChannelPlayer for effects with a volume, and SimpleSoundPlayer for wave files.
 * Reports arrive through the Qt event loop, so those tests run events while they wait. Tests of
 * the sound itself send the output to a disk file, let the player go out of scope and then measure
 * the samples. Others take the device away or offer unsuitable files and compare the reasons
 * given.
 */
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/EffectPlayer.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/audio/SimpleSoundPlayer.h"
#include "platform/audio/WaveFile.h"
#include "platform/core/text/Log.h"

#include "platform/test_audio_support.h"

#include <gtest/gtest.h>

#include <QThread>

#include <sys/stat.h>

using namespace qlc;
using namespace qlc::audiotest;

TEST(AudioVolume, HundredthsOfADecibelBecomeLinearGain)
{
    // -800 hundredths are -8 dB, and 10 to the power of -8/20 is 0.398107.
    EXPECT_NEAR(GainFromHundredthsDb(-800), 0.398107, 1e-6);
    EXPECT_DOUBLE_EQ(GainFromHundredthsDb(0), 1.0);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(0), 128);
    // The mixer scale runs from 0 to 128: 0.398107 * 128 is 50.96, rounded to 51. At -100 dB the
    // product is about 0.001 and becomes 0.
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-800), 51);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(-10000), 0);
    EXPECT_EQ(MixerVolumeFromHundredthsDb(500), 128); // never louder than full
}

TEST(WaveFile, HeaderDescribesTheSamples)
{
    // Four 16-bit samples on two channels make two frames, 8 bytes of data behind a 44-byte
    // header.
    const std::vector<uint8_t> w = EncodeWave({ 1, -2, 3, -4 }, 2, 22050);
    ASSERT_EQ(w.size(), 44u + 8u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 52 - 8 = 44. Looking at the low byte
    // is enough for a file this small.
    EXPECT_EQ(w[4], 44u); // 36 + 8 data bytes
    EXPECT_EQ(std::string(w.begin() + 8, w.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(w[22], 2u); // channels
    EXPECT_EQ(w[24] | (w[25] << 8), 22050);
    // One frame is 2 channels of 2 bytes each.
    EXPECT_EQ(w[32], 4u); // block align
    EXPECT_EQ(w[40], 8u); // data size
    // The second sample starts at 44 + 2 = 46. As a 16-bit number -2 is 0xFFFE, stored with the
    // low byte first.
    EXPECT_EQ(w[46], 0xFEu); // -2 little-endian
    EXPECT_EQ(w[47], 0xFFu);
}

TEST(AudioSession, SharedDeviceClosesWithTheLastSession)
{
    // The count is shared by the whole process, so it must be back at zero before this test as
    // well as after it.
    EXPECT_EQ(AudioSession::ActiveSessions(), 0);
    {
        AudioSession a;
        AudioSession b;
        EXPECT_TRUE(a.Ok()) << a.Error();
        EXPECT_TRUE(b.Ok());
        EXPECT_EQ(AudioSession::ActiveSessions(), 2);
    }
    EXPECT_EQ(AudioSession::ActiveSessions(), 0);
}

// googletest builds a new fixture object for each test, so every test gets a temporary folder of
// its own. SetUp calls App() first, because end-of-track reports are delivered through the
// application's event loop.
class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    TempDir dir { "mediaplayer" };
};

TEST_F(MediaPlayerTest, EndOfTrackIsReportedOnTheGuiThreadWithPositionAtLength)
{
    MediaPlayer player;
    int notifications = 0;
    bool onGuiThread = false;
    // The two start values differ, so the comparison of position and length below cannot pass
    // unless the callback has filled them in.
    int64_t position = -1, length = -2;
    player.SetOnNotify([&](MediaPlayer::NotifyValue v) {
        EXPECT_EQ(v, MediaPlayer::NotifyValue::Successful);
        ++notifications;
        // The callback notes the thread it runs on; playback goes on elsewhere, and a report made
        // straight from there would give false.
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        position = player.Position();
        length = player.Length();
        EXPECT_FALSE(player.Notify()) << "the switch goes off with each report";
    });
    player.SetFileName(WriteSquareWave(dir / "track.wav", 150, 1000));
    player.SetNotify(true);
    player.Open();
    // The length is in milliseconds and known as soon as the track is open, before it plays.
    EXPECT_NEAR(static_cast<double>(player.Length()), 150.0, 2.0);
    player.Play();
    ASSERT_TRUE(RunEventsUntil([&] { return notifications > 0; }, 5000));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(position, length);
    EXPECT_NEAR(static_cast<double>(length), 150.0, 2.0);
    // Events go on running for a while, so that a second report of the same end would be counted.
    RunEventsFor(100);
    EXPECT_EQ(notifications, 1);
}

TEST_F(MediaPlayerTest, NothingIsReportedWithTheSwitchOffOrAfterStopAndClose)
{
    MediaPlayer player;
    int notifications = 0;
    player.SetOnNotify([&](MediaPlayer::NotifyValue) { ++notifications; });
    player.SetFileName(WriteSquareWave(dir / "track.wav", 80, 1000));

    player.Open();
    player.Play(); // switch off
    // 300 ms is well past the end of the 80 ms track, so the end was reached and simply not
    // reported.
    RunEventsFor(300);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(player.IsPlaying());

    // Now the switch is on, but the track is cut off first by Stop and then by Close. Neither
    // counts as reaching the end, and no report may turn up later from the event queue.
    player.SetNotify(true);
    player.Play();
    player.Stop();
    player.Play();
    player.Close();
    RunEventsFor(300);
    EXPECT_EQ(notifications, 0);
    // A closed player answers 0 for both instead of keeping the values of its last track.
    EXPECT_EQ(player.Position(), 0);
    EXPECT_EQ(player.Length(), 0);
}

TEST_F(MediaPlayerTest, ReplayingTheSameTrackReportsEachEnd)
{
    MediaPlayer player;
    int notifications = 0;
    // The player is closed, opened and started again from inside its own report, so it has to
    // stand being changed during the callback. Reports one and two restart the track; the third
    // leaves it ended.
    player.SetOnNotify([&](MediaPlayer::NotifyValue) {
        if (++notifications < 3) {
            player.Close();
            player.Open();
            player.Play();
            // The switch went off with the report that is being handled, so without this line the
            // next end would pass unreported.
            player.SetNotify(true);
        }
    });
    player.SetFileName(WriteSquareWave(dir / "track.wav", 60, 1000));
    player.SetNotify(true);
    player.Open();
    player.Play();
    EXPECT_TRUE(RunEventsUntil([&] { return notifications == 3; }, 5000));
}

TEST_F(MediaPlayerTest, MissingOrUndecodableFilesRaiseAudioError)
{
    MediaPlayer player;
    player.SetFileName(dir / "missing.mp3");
    EXPECT_THROW(player.Open(), AudioError);
    EXPECT_FALSE(player.IsOpen());
    // The bytes carry no known signature, and the name alone doesn't make the file an Ogg track.
    WriteBytes(dir / "garbage.ogg", std::string(4000, 'x'));
    player.SetFileName(dir / "garbage.ogg");
    EXPECT_THROW(player.Open(), AudioError);
    // The failed Open left nothing loaded, and Play says so by throwing instead of doing nothing.
    EXPECT_THROW(player.Play(), AudioError);
}

TEST_F(MediaPlayerTest, PlaysATrackAtItsLevelThroughTheDiskDriver)
{
    // The disk output is set up before the player opens the device. The inner scope ends the
    // player before the samples are read back.
    DiskAudio disk(dir);
    {
        MediaPlayer player;
        bool ended = false;
        player.SetOnNotify([&](MediaPlayer::NotifyValue) { ended = true; });
        player.SetFileName(WriteSquareWave(dir / "track.wav", 300, 8000));
        player.SetNotify(true);
        player.Open();
        player.Play();
        ASSERT_TRUE(RunEventsUntil([&] { return ended; }, 5000));
    }
    const std::vector<int16_t> s = disk.Samples();
    ASSERT_GT(s.size(), 250 * kSamplesPerMs);
    // The peak matches the written level exactly, so a track is played without any change of
    // volume.
    EXPECT_EQ(PeakOf(s), 8000);
    // Nearly all of the 300 ms of the track is at full level.
    EXPECT_GT(CountAtLevel(s, 8000, 0), 280 * kSamplesPerMs);
}

TEST_F(MediaPlayerTest, MixerChannelPlaysAtItsVolumeAndStops)
{
    DiskAudio disk(dir);
    size_t stoppedAt = 0;
    {
        MixerChannelPlayer channel(3);
        ASSERT_TRUE(channel.Initialized());
        channel.Load(WriteSquareWave(dir / "loop.wav", 50, 8000));
        channel.SetVolume(-800);
        channel.Play(true);
        // The disk driver writes in real time on its own thread; on a busy
        // machine it may lag, so wait for 400 ms of output rather than 400 ms.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Counts samples of 2 bytes each. Until the driver has made its file the size can't be
        // read, and that counts as nothing written.
        const auto written = [&] {
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(disk.File(), ec);
            return ec ? 0 : bytes / 2;
        };
        while (written() < 400 * kSamplesPerMs && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(channel.IsPlaying()) << "a 50 ms sound still plays after 400 ms: it loops";
        channel.Stop();
        EXPECT_FALSE(channel.IsPlaying());
        // Marks the place in the output where the sound was stopped: the level is measured before
        // it, the silence after it.
        stoppedAt = std::filesystem::file_size(disk.File()) / 2;
        // The player stays alive during this wait, so the device goes on writing and there is
        // silence to measure.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::vector<int16_t> s = disk.Samples();
    // 8000 * 51 / 128 is 3187 in whole numbers. The checks allow a difference of 2 for rounding in
    // the mixer.
    const int expected = 8000 * 51 / 128; // -8 dB on the mixer's volume scale
    ASSERT_GT(stoppedAt, 300 * kSamplesPerMs);
    EXPECT_NEAR(PeakOf(s, 0, stoppedAt), expected, 2);
    EXPECT_GT(
        CountAtLevel(std::vector<int16_t>(s.begin(), s.begin() + static_cast<long>(stoppedAt)), expected, 2),
        250 * kSamplesPerMs);
    // Allow the device's buffers after the stop, then silence.
    const size_t quietFrom = stoppedAt + 100 * kSamplesPerMs;
    // Makes sure that at least 50 ms of output follow the quiet point; a peak of 0 over an empty
    // rest would prove nothing.
    ASSERT_GT(s.size(), quietFrom + 50 * kSamplesPerMs);
    EXPECT_EQ(PeakOf(s, quietFrom), 0);
}

TEST_F(MediaPlayerTest, SimplePlayerLoopsAWaveFileAndStops)
{
    DiskAudio disk(dir);
    {
        SimpleSoundPlayer simple;
        ASSERT_TRUE(simple.Play(WriteSquareWave(dir / "loop.wav", 40, 6000), true));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_TRUE(simple.IsPlaying());
        // A Play that fails also ends the sound that was running: the loop started above is silent
        // afterwards.
        EXPECT_FALSE(simple.Play(dir / "missing.wav", false));
        EXPECT_FALSE(simple.IsPlaying());
    }
    const std::vector<int16_t> s = disk.Samples();
    EXPECT_EQ(PeakOf(s), 6000);
    // 200 ms at full level is five times the 40 ms of the file, which it can reach only by
    // looping.
    EXPECT_GT(CountAtLevel(s, 6000, 0), 200 * kSamplesPerMs);
}

TEST_F(MediaPlayerTest, WithoutADeviceEverythingIsSilentAndTheReasonIsToldOnce)
{
    // SDL picks its audio driver by this variable, and a name it doesn't know makes opening the
    // device fail.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    const std::string wav = WriteSquareWave(dir / "a.wav", 50, 1000);
    // The reason is printed in verbose mode, and once until reset, so both are set here and put
    // back at the end for the tests that follow.
    SetVerbose(true);
    ResetVerboseOnce();
    testing::internal::CaptureStderr();
    {
        MediaPlayer player;
        player.SetFileName(wav);
        EXPECT_THROW(player.Open(), AudioError);
        EXPECT_THROW(player.Open(), AudioError);
        MixerChannelPlayer channel(0);
        EXPECT_FALSE(channel.Initialized());
        EXPECT_THROW(channel.Load(wav), AudioError);
        // Without a device Load throws, but Play and Stop on the same channel must pass quietly.
        channel.Play(true);
        channel.Stop();
        SimpleSoundPlayer simple;
        EXPECT_FALSE(simple.Play(wav, true));
        EXPECT_FALSE(simple.Play(wav, false)) << "stays silent without probing again";
        simple.Stop();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    SetVerbose(false);
    ResetVerboseOnce();
    const std::string reason = "qlcsaver: no audio device";
    const size_t first = err.find(reason);
    ASSERT_NE(first, std::string::npos) << err;
    // Three kinds of player ran into the missing device, some of them twice, and still the reason
    // may appear a single time.
    EXPECT_EQ(err.find(reason, first + 1), std::string::npos) << "told once: " << err;
    // A session that failed to open the device must not stay in the count.
    EXPECT_EQ(AudioSession::ActiveSessions(), 0);
}

TEST_F(MediaPlayerTest, QuietWithoutVerbose)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    ResetVerboseOnce();
    testing::internal::CaptureStderr();
    {
        MediaPlayer player;
        player.SetFileName(dir / "a.wav");
        // The caller still gets the error as an exception; what is missing without verbose mode is
        // just the line on standard error.
        EXPECT_THROW(player.Open(), AudioError);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(AudioFileType, IsToldByTheBytesThenForTheRestByTheName)
{
    using namespace std::literals;
    const auto bytes = [](std::string_view b) { return std::vector<uint8_t>(b.begin(), b.end()); };
    // The Ogg page header takes 27 bytes plus one for a single segment length, so the codec's own
    // mark starts at byte 28: 4 for "OggS" and 24 of filling.
    const std::string opusHead = "OggS" + std::string(24, '\0') + "OpusHead";
    const struct {
        // The sv literals keep their length, so zero bytes inside a signature are not taken for
        // its end.
        std::string_view head;
        const char* name;
        // No value means that the type is not known. The name decides by its own extension,
        // compared without regard to case; a dot in a folder name, as in "folder.mod/file",
        // doesn't count.
        std::optional<AudioFileType> type;
    } cases[] = {
        { "RIFF\x24\0\0\0WAVEfmt "sv, "a.mp3", AudioFileType::Wave }, // the bytes win over the name
        { "FORM\0\0\0\x10"
          "AIFF"sv,
            "a", AudioFileType::Aiff },
        { "Creative Voice File\x1A"sv, "a.voc", AudioFileType::Voc },
        { "OggS\0\2"sv, "a.ogg", AudioFileType::Ogg },
        { opusHead, "a.ogg", AudioFileType::Opus },
        { "fLaC"sv, "a", AudioFileType::Flac },
        { "MThd\0\0\0\6"sv, "a", AudioFileType::Midi },
        { "ID3\3"sv, "a", AudioFileType::Mp3 },
        { "\xFF\xFB\x90\x64"sv, "a", AudioFileType::Mp3 },
        { "\0\0\0\0"sv, "a.MP3", AudioFileType::Mp3 },
        { "\0\0\0\0"sv, "song.mod", AudioFileType::Module },
        { "\0\0\0\0"sv, "song.XM", AudioFileType::Module },
        // Types with a signature of their own need it.
        { "\0\0\0\0"sv, "a.wav", std::nullopt },
        { "\0\0\0\0"sv, "a.ogg", std::nullopt },
        { "\0\0\0\0"sv, "a.mid", std::nullopt },
        { "RIFF\0\0\0\0RMID"sv, "a", std::nullopt },
        { "\0\0\0\0"sv, "noextension", std::nullopt },
        { ""sv, "", std::nullopt },
        { "\0\0\0\0"sv, "folder.mod/file", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectAudioFileType(bytes(c.head), c.name), c.type) << c.name << " " << c.head.size();
}

// A path from a package or the user's music list reaches the sound library
// only as a checked regular file: nothing here blocks, reads a device or
// hands the library a file it would choke on; each refusal says why.
TEST_F(MediaPlayerTest, OnlyCheckedFilesReachTheSoundLibrary)
{
    namespace fs = std::filesystem;
    const std::string good = WriteSquareWave(dir / "good.wav", 50, 1000);
    // Opening a FIFO for reading normally waits for a writer, and there is none: if a player
    // opened it that way, the test would hang.
    ASSERT_EQ(::mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero.ogg");
    fs::create_symlink(good, dir / "link.wav");
    fs::create_directory(dir / "folder.wav");
    // Extends an empty file to the given size without writing data. It reads as zeros, so it has
    // no signature and its type can come from the name alone.
    const auto sparse = [&](const std::string& name, uint64_t size) {
        std::ofstream(dir / name, std::ios::binary);
        fs::resize_file(dir / name, size);
        return dir / name;
    };
    const std::string huge = sparse("huge", 10ull << 30);
    // The general limit of 1 GiB is checked ahead of the type, so this module gets the same reason
    // as the nameless file of that size.
    const std::string hugeModule = sparse("huge.mod", 10ull << 30);
    // 100 MiB passes the general limit and exceeds the 64 MiB for modules. As an effect it is
    // refused for its type, before its size matters.
    const std::string bigModule = sparse("big.mod", 100ull << 20);
    const std::string bigMidi = dir / "big.mid";
    WriteBytes(bigMidi, std::string("MThd\0\0\0\6\0\1\0\1\0\x60", 14));
    // The 14-byte header makes it a MIDI file by its bytes; 20 MiB then puts it over the 16 MiB
    // allowed for that type.
    fs::resize_file(bigMidi, 20ull << 20);
    const std::string plain = sparse("plain", 4096);
    const std::string bigEffect = dir / "big-effect.wav";
    WriteBytes(bigEffect, std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    // 17 MiB is too large for an effect but within the limits for music, so the same file is
    // refused for different reasons in the two roles.
    fs::resize_file(bigEffect, 17ull << 20);

    const auto notRegular = [](const std::string& path, const char* kind) {
        return "cannot read " + path + ": it is " + kind + ", not a regular file";
    };
    // A header and nothing else: the library itself refuses it as music.
    const std::string byTheLibrary = "cannot open music " + bigEffect + ": ";
    const struct {
        std::string path;
        std::string music; // why Open refuses it; empty: it plays
        std::string effect; // the same as a sound effect
    } cases[] = {
        { good, "", "" },
        { dir / "link.wav", "", "" }, // a link is followed
        { dir / "fifo.mp3", notRegular(dir / "fifo.mp3", "a FIFO"), notRegular(dir / "fifo.mp3", "a FIFO") },
        { "/dev/zero", notRegular("/dev/zero", "a character device"),
            notRegular("/dev/zero", "a character device") },
        { "/dev/urandom", notRegular("/dev/urandom", "a character device"),
            notRegular("/dev/urandom", "a character device") },
        { dir / "zero.ogg", notRegular(dir / "zero.ogg", "a character device"),
            notRegular(dir / "zero.ogg", "a character device") },
        { dir / "folder.wav", notRegular(dir / "folder.wav", "a folder"),
            notRegular(dir / "folder.wav", "a folder") },
        { huge, "cannot read " + huge + ": it is larger than 1 GiB",
            "cannot read " + huge + ": it is larger than 1 GiB" },
        { hugeModule, "cannot read " + hugeModule + ": it is larger than 1 GiB",
            "cannot read " + hugeModule + ": it is larger than 1 GiB" },
        { bigModule, bigModule + " is larger than 64 MiB, the most for a tracker module music file",
            bigModule + " is of no type the sound library can play here (tracker module)" },
        { bigMidi, bigMidi + " is larger than 16 MiB, the most for a MIDI music file",
            bigMidi + " is of no type the sound library can play here (MIDI)" },
        { bigEffect, byTheLibrary, bigEffect + " is larger than 16 MiB, the most for a sound effect" },
        { plain, plain + " is of no type the sound library can play",
            plain + " is of no type the sound library can play" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        MediaPlayer player;
        player.SetFileName(c.path);
        // Stays empty when Open doesn't throw, which is how a file that plays is told from a
        // refused one.
        std::string why;
        try {
            player.Open();
        } catch (const AudioError& e) {
            why = e.what();
        }
        if (c.music.empty()) {
            EXPECT_EQ(why, "");
            EXPECT_TRUE(player.IsOpen());
        } else if (c.music == byTheLibrary) {
            EXPECT_EQ(why.substr(0, byTheLibrary.size()), byTheLibrary);
        } else {
            EXPECT_EQ(why, c.music);
        }
        MixerChannelPlayer channel(0);
        // Without clearing, the reason from the music check would be taken for the effect's when
        // Load succeeds.
        why.clear();
        try {
            channel.Load(c.path);
        } catch (const AudioError& e) {
            why = e.what();
        }
        if (c.effect.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_EQ(why, c.effect);
    }
    // The simple player takes wave files only.
    SimpleSoundPlayer simple;
    // A link to a wave file is followed here as well, while the FIFO and the device are turned
    // down by a false result, not an exception.
    EXPECT_TRUE(simple.Play(dir / "link.wav", false));
    EXPECT_FALSE(simple.Play(dir / "fifo.mp3", false));
    EXPECT_FALSE(simple.Play("/dev/zero", false));
}
