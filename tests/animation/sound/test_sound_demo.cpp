// The demo generator's sounds: written by code, referenced by the demo's
// containers and music list, and playable.
#include "animation/sound/SoundEffects.h"
#include "animation/sound/SoundSchedule.h"
#include "package/container/Container.h"
#include "platform/audio/MediaPlayer.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"

#include "platform/test_audio_support.h"

#include <gtest/gtest.h>

#include <SDL.h>

using namespace qlc;
using namespace qlc::audiotest;

namespace {

// Reads a file only when it is 16-bit little-endian mono; one that cannot be read or has another
// format gives an empty vector, which the size check in the test then rejects.
std::vector<int16_t> ReadMonoWave(const std::string& path)
{
    SDL_AudioSpec spec {};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr)
        return {};
    std::vector<int16_t> s;
    if (spec.format == AUDIO_S16LSB && spec.channels == 1) {
        s.resize(length / 2);
        std::memcpy(s.data(), buffer, s.size() * 2);
    }
    SDL_FreeWAV(buffer);
    return s;
}

} // namespace

TEST(DemoSounds, ContainersAndMusicUseTheGeneratedSounds)
{
    // The generator is a separate program named by the environment; without it there is nothing to
    // check and the test is skipped.
    const char* exe = std::getenv("QLCDEMO_EXE");
    if (exe == nullptr || !std::filesystem::exists(exe))
        GTEST_SKIP() << "qlcdemo not built";
    App();
    TempDir dir("demo-sounds");
    const std::string folder = dir / "demo";
    const std::string command = std::string("\"") + exe + "\" --small \"" + folder + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const TSoundFolders folders { folder + "/", "", "" };

    IniFile ini(folder + "/project.ini");
    int containers = 0;
    // Names and modes gather over all containers and are checked after the loop, as no single
    // container has to hold them all.
    std::set<std::string> used;
    std::set<int32_t> modes;
    TSoundEffect fx;
    // In the simple mode AddSound loads nothing into the players, so the no-throw check below
    // would prove nothing there.
    ASSERT_EQ(fx.OutputMode(), TSoundEffect::OutputMixer);
    for (const std::string& file : ini.ReadSection("FileList")) {
        if (!SameText(ExtractFileExt(file), ".qlp"))
            continue;
        ++containers;
        TProject container;
        ASSERT_TRUE(container.LoadFromFile(folder + "/" + file)) << file;
        ASSERT_GE(container.SoundCount(), 1) << file;
        for (int i = 0; i < container.SoundCount(); ++i) {
            const TSoundRecord& r = container.Sounds[static_cast<size_t>(i)];
            const std::string found = FindSoundFile(r.FileName(), folders);
            ASSERT_FALSE(found.empty()) << r.FileName();
            // Each container starts again at player 0 and replaces the sounds of the one before;
            // an index past 7 would throw here.
            EXPECT_NO_THROW(fx.AddSound(i, found)) << found;
            used.insert(ExtractFileName(found));
            modes.insert(r.Mode);
            // Packaged with the screensaver.
            EXPECT_TRUE(ini.ValueExists("Files", ExtractFileName(found))) << found;
        }
    }
    ASSERT_GE(containers, 3);
    EXPECT_EQ(modes, (std::set<int32_t> { SoundModeLoop, SoundModeRandomPause, SoundModeFixedPause }));
    EXPECT_TRUE(used.count("surf.wav"));
    EXPECT_TRUE(used.count("birdcall.wav"));

    // The surf loops without a click: the step from its last sample back to
    // its first is no larger than the steps inside it.
    const std::vector<int16_t> surf = ReadMonoWave(folder + "/surf.wav");
    ASSERT_GT(surf.size(), 22050u);
    int largestStep = 0;
    // The subtraction is done in int, so a step from -32768 to 32767 gives 65535 without overflow.
    for (size_t i = 1; i < surf.size(); ++i)
        largestStep = std::max(largestStep, std::abs(surf[i] - surf[i - 1]));
    // With a largest inner step of 900, ends of 200 and -500 pass (700), while 200 and -800 fail
    // (1000).
    EXPECT_LE(std::abs(surf.front() - surf.back()), largestStep);
    // A loudness floor out of a possible 32767, so a nearly silent file fails.
    EXPECT_GT(PeakOf(surf), 10000);

    // Two music tracks, both playable.
    const std::vector<std::string> music = Split(ini.ReadString("Advance", "MusicFile", ""), ';');
    ASSERT_EQ(music.size(), 2u);
    for (const std::string& m : music) {
        MediaPlayer player;
        player.SetFileName(folder + "/" + m);
        EXPECT_NO_THROW(player.Open()) << m;
        EXPECT_GT(player.Length(), 3000) << m;
    }
}
