// Sprites under load: 50 sprites, half of them animated GIFs, tick on their
// workers while the engine steps, the water is reset, the sprites reload
// their pictures on redisplay, the files change on disk, and containers are
// replaced (destroying running sprites). Meant to run under ThreadSanitizer
// as well; it checks that the frames keep coming and nothing breaks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "animation/AnimationEngine.h"
#include "animation/sprites/GifSprite.h"
#include "animation/sprites/Sprite.h"
#include "package/container/Container.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {
namespace {

namespace fs = std::filesystem;

// Makes a small three-frame GIF of a bar whose slope changes from frame to frame. Colour 0 is the
// transparent ground, 1 takes the given shade, and 2 is used for the tip right of x = 20. Calls
// with different shades give files that differ in colour but not in shape.
GifWriteSpec Bird(int shade)
{
    GifWriteSpec spec;
    spec.width = 24;
    spec.height = 16;
    spec.globalColours = { RGB(0, 0, 0), RGB(static_cast<uint8_t>(shade), 40, 40), RGB(250, 250, 250) };
    for (int f = 0; f < 3; ++f) {
        GifWriteFrame frame;
        frame.bounds = Rect { 0, 0, 24, 16 };
        frame.indices.assign(24 * 16, 0);
        // The bar is three rows thick around row 8 plus a slope that frame f sets. At x = 0 the
        // shift is +2 in frame 0 (rows 9 to 11), 0 in frame 1 (rows 7 to 9) and -2 in frame 2
        // (rows 5 to 7).
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 24; ++x)
                if (std::abs(y - 8 - (f - 1) * (x % 12 - 6) / 3) < 2)
                    frame.indices[static_cast<size_t>(y * 24 + x)] = static_cast<uint8_t>(1 + (x > 20));
        frame.transparentIndex = 0;
        frame.delayCs = 2;
        // Only the middle frame is cleared after it is shown, so playing the file goes through
        // both ways of disposal.
        frame.disposal = f == 1 ? GifDisposeBackground : GifDisposeKeep;
        spec.frames.push_back(frame);
    }
    return spec;
}

Bitmap Still(uint8_t shade)
{
    Bitmap b(20, 12, RGB(255, 255, 255));
    for (int y = 2; y < 10; ++y)
        for (int x = 3; x < 17; ++x)
            b.At(x, y) = RGB(shade, 90, 200);
    return b;
}

// Describes count sprites whose settings come from i by different divisors, so that neighbours
// differ in many keys at once. Only Motion depends on variant: sprite 3 gets 3 in variant 0 and 4
// in variant 1.
std::string SpriteText(const std::string& dir, int count, int variant)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const bool gif = i % 2 == 0;
        text += "[Obj" + std::to_string(i) + "]\r\n";
        text += std::string("ObjType=") + (gif ? "GIF" : "IMG") + "\r\n";
        // Even sprites are GIFs and odd ones JPEGs. Those with i % 4 equal to 0 or 1 use the "a"
        // files, which are the ones rewritten during the test; the others use files that stay as
        // they are.
        text += "Filename=" + dir + (gif ? (i % 4 ? "/b.gif" : "/a.gif") : (i % 4 == 1 ? "/a.jpg" : "/b.jpg"))
            + "\r\n";
        text += "Motion=" + std::to_string((i + variant) % 10) + "\r\n";
        text += "MotionSpeed=" + std::to_string(5 + i % 30) + "\r\n";
        text += "InitialDir=" + std::to_string(i % 9) + "\r\n";
        text += "PosLeftType=" + std::to_string(i % 6) + "\r\nPosTopType=" + std::to_string((i + 2) % 6)
            + "\r\n";
        text += "DirFlip=" + std::to_string(i % 3 != 0) + "\r\nObjFacing=" + std::to_string(i % 3) + "\r\n";
        text += "Opacity=" + std::to_string(3 + i % 8) + "\r\n";
        // Runs from 60 to 305 for 50 sprites, so some are narrowed and most are widened.
        text += "WidthSize=" + std::to_string(60 + i * 5) + "\r\n";
        text += "AnimSpeed=" + std::to_string(10 + i % 11) + "\r\n";
        text += "RefreshFrame=" + std::to_string(i % 5 == 2) + "\r\nTransparentType=" + std::to_string(i % 3)
            + "\r\n";
        text += "RestrictArea=" + std::to_string(i % 7 != 3) + "\r\n";
        if (i % 5 == 0) // a redisplay on every tick: the picture reloads all the time
            text += "DisplaySec=0\r\nDisplayDurationType=1\r\nDisplayDurationSec=0\r\n";
        else if (i % 5 == 1)
            text += "DisplaySec=0\r\nDisplayDurationType=1\r\nDisplayDurationSec=1\r\nResetPos="
                + std::to_string(i % 2) + "\r\n";
    }
    return text;
}

TEST(SpriteStress, SpritesTickWhileTheEngineStepsResetsAndChangesPictures)
{
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("qlc_sprite_stress_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string d = dir.string();
    SaveAnimatedGif(Bird(200), d + "/a.gif");
    SaveAnimatedGif(Bird(100), d + "/b.gif");
    SaveJpeg(Still(30), d + "/a.jpg");
    SaveJpeg(Still(220), d + "/b.jpg");

    Bitmap picture(320, 240, RGB(20, 80, 40));
    Bitmap mask(320, 240, 0);
    // The water starts at row 150. The rows above it keep the plain background unless a sprite is
    // drawn there, and the check in the frame loop relies on that.
    for (int y = 150; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            mask.At(x, y) = 0x0000FF;
    std::vector<std::string> containers;
    for (int v = 0; v < 2; ++v) {
        ContainerContents c = MakeContainer("stress", picture, mask);
        TWaveParam wave;
        wave.Amplitude = 3;
        wave.WaveCount = 4;
        wave.Speed = 5;
        wave.Period = 360;
        wave.Horizontal = 1;
        wave.Reflect = static_cast<uint8_t>(v);
        c.Waves = { wave };
        c.SpriteDescription = SpriteText(d, 50, v);
        containers.push_back(d + "/c" + std::to_string(v) + ".qlp");
        SaveContainer(c, containers.back());
    }

    // The files change on disk while sprites reload them.
    std::atomic<bool> done { false };
    // Runs until done is set, which is atomic because the main thread writes it. A failed save is
    // swallowed and tried again on the next turn, since an exception leaving the thread function
    // would end the whole process.
    std::thread changer([&] {
        int n = 0;
        while (!done) {
            try {
                SaveAnimatedGif(Bird(n % 2 ? 250 : 60), d + "/a.gif");
                SaveJpeg(Still(static_cast<uint8_t>(n * 37)), d + "/a.jpg");
            } catch (const std::exception&) {
            }
            ++n;
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    });

    TAnimEngine engine;
    auto project = std::make_unique<TProject>();
    size_t drawnFrames = 0;
    // The test is bounded by time and not by rounds, so the number of rounds depends on the speed
    // of the machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
    for (int round = 0; std::chrono::steady_clock::now() < end; ++round) {
        // A picture change: binding the next container destroys the running sprites.
        ASSERT_TRUE(project->LoadFromFile(containers[static_cast<size_t>(round % 2)]));
        // The list of previous sprites that this call returns is not kept, so it goes at the end
        // of the statement, with the sprites still running from the last round.
        engine.SetProject(*project);
        ASSERT_EQ(engine.GetSprites().Count(), 50);
        engine.SetWeather(false);
        engine.Start();
        for (int frame = 0; frame < 40; ++frame) {
            engine.Step();
            const TBitmap32& out = engine.GetOutput();
            ASSERT_EQ(out.Width(), 320);
            // One pixel above the water that is not the background colour is enough to count the
            // frame as one with a sprite in it. The top byte is masked off because only the colour
            // matters.
            bool differs = false;
            for (int y = 0; y < 150 && !differs; ++y)
                for (int x = 0; x < 320 && !differs; ++x)
                    differs = (out.At(x, y) & 0xFFFFFF) != RGB(20, 80, 40);
            drawnFrames += differs;
            if (frame % 10 == 5)
                engine.Reset(); // the key that resets the water
            // True for frames 7, 20 and 33, where the loop starts at sprite 1, 2 and 0, so each of
            // the three passes stops a different set.
            if (frame % 13 == 7) {
                // Stop and restart a few sprites while the others run.
                for (int i = frame % 3; i < 50; i += 7) {
                    auto& s = engine.GetSprites().Items[static_cast<size_t>(i)];
                    s->Stop();
                    s->Start();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (round % 3 == 2) {
            // The engine lets go of a project with its sprites running.
            engine.ReleaseProject();
            project = std::make_unique<TProject>();
        }
    }
    // The order matters: the sprites go while the files are still changing, and the writing thread
    // is joined before its directory is removed.
    engine.ReleaseProject();
    project.reset();
    done = true;
    changer.join();
    // The limit is low on purpose, as the frame rate varies with the machine and with
    // ThreadSanitizer. It only proves that sprites did appear.
    EXPECT_GT(drawnFrames, 10u);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

} // namespace
} // namespace qlc
