// Sprites: the engine's Step with 20 sprites of 200 x 200 pixels on a
// 1920 x 1080 picture (goal: under 10 % of the 33 ms frame budget), beside
// the same Step without sprites; the sprite drawing alone, optimised and
// plain; and the CPU that 20 started sprite workers use while the sprites
// stand still.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "animation/AnimationEngine.h"
#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "animation/sprites/Sprite.h"
#include "package/container/Container.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {
namespace {

namespace fs = std::filesystem;

// Sprite picture files, written once per run.
struct SpriteFiles {
    std::string dir;
    std::string still;
    std::string gif;
    SpriteFiles()
    {
        dir = (fs::temp_directory_path() / ("qlc_bench_sprites_" + std::to_string(::getpid()))).string();
        fs::create_directories(dir);
        Bitmap b(200, 200, RGB(255, 255, 255));
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const int dx = x - 100, dy = y - 100;
                if (dx * dx + dy * dy < 90 * 90)
                    b.At(x, y) = RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 150);
            }
        still = dir + "/still.bmp";
        SaveBmp(b, still);

        GifWriteSpec spec;
        spec.width = 200;
        spec.height = 200;
        for (int i = 0; i < 256; ++i)
            spec.globalColours.push_back(RGB(static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 90));
        for (int f = 0; f < 4; ++f) {
            GifWriteFrame frame;
            frame.bounds = Rect { 0, 0, 200, 200 };
            frame.indices.resize(200 * 200);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 200; ++x) {
                    const int dx = x - 100, dy = y - 100 - f * 5;
                    frame.indices[static_cast<size_t>(y * 200 + x)]
                        = dx * dx + dy * dy < 80 * 80 ? static_cast<uint8_t>(1 + (x + y + f * 40) % 255) : 0;
                }
            frame.transparentIndex = 0;
            frame.delayCs = 8;
            frame.disposal = GifDisposeBackground;
            spec.frames.push_back(frame);
        }
        gif = dir + "/anim.gif";
        SaveAnimatedGif(spec, gif);
    }
    ~SpriteFiles()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

SpriteFiles& Files()
{
    static SpriteFiles files;
    return files;
}

// 20 sprites spread over the picture: half still, half animated, some
// mirrored, some translucent. designScale is the design size over the
// display size (1: drawn at their own size).
std::string SpriteText(int count, int motion, double designScale)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const bool gif = i % 2 == 1;
        const int x = static_cast<int>((150 + (i % 5) * 380) * designScale);
        const int y = static_cast<int>((150 + (i / 5) * 250) * designScale);
        text += "[Obj" + std::to_string(i) + "]\n";
        text += std::string("ObjType=") + (gif ? "GIF" : "IMG") + "\n";
        text += "Filename=" + (gif ? Files().gif : Files().still) + "\n";
        text += "PosLeft=" + std::to_string(x) + "\nPosTop=" + std::to_string(y) + "\n";
        text += "Motion=" + std::to_string(motion)
            + "\nDirFlip=1\nInitialDir=" + std::to_string(i % 3 ? 2 : 1) + "\n";
        text += "Opacity=" + std::to_string(i % 4 == 0 ? 7 : 10) + "\n";
    }
    return text;
}

struct Scene {
    TProject project;
    TAnimEngine engine;
    Scene(int sprites, double designScale, int motion = 3)
    {
        const int dw = static_cast<int>(1920 * designScale), dh = static_cast<int>(1080 * designScale);
        project.Picture = Bitmap(1920, 1080, RGB(40, 90, 160));
        project.Mask = Bitmap(1920, 1080, 0);
        project.DesignWidth = dw;
        project.DesignHeight = dh;
        project.SpriteDescription = SpriteText(sprites, motion, designScale);
        engine.SetProject(project);
        engine.SetWeather(false);
        engine.Start();
    }
};

void BM_StepWith20Sprites(benchmark::State& state)
{
    // range(0): design size in percent of the display size (100: no stretching).
    Scene scene(20, state.range(0) / 100.0);
    for (auto _ : state) {
        scene.engine.Step();
        benchmark::DoNotOptimize(scene.engine.GetOutput().Bits());
    }
}
BENCHMARK(BM_StepWith20Sprites)->Arg(100)->Arg(83)->Unit(benchmark::kMillisecond);

void BM_StepWithoutSprites(benchmark::State& state)
{
    Scene scene(0, 1.0);
    for (auto _ : state) {
        scene.engine.Step();
        benchmark::DoNotOptimize(scene.engine.GetOutput().Bits());
    }
}
BENCHMARK(BM_StepWithoutSprites)->Unit(benchmark::kMillisecond);

// The drawing alone: 20 sprites into a 1920 x 1080 buffer, optimised
// (range 1) or through the bitmaps' combine callbacks (range 0).
void BM_DrawSprites(benchmark::State& state)
{
    Scene scene(20, state.range(0) / 100.0, 0);
    TBitmap32 target(1920, 1080, 0xFF000000);
    SpriteScratch scratch;
    const bool fast = state.range(1) != 0;
    for (auto _ : state) {
        for (auto& s : scene.engine.GetSprites().Items) {
            std::lock_guard lk(s->Lock);
            if (fast)
                DrawSprite(*s, target, scratch);
            else
                reference::DrawSprite(*s, target);
        }
        benchmark::DoNotOptimize(target.Bits());
    }
}
BENCHMARK(BM_DrawSprites)
    ->Args({ 100, 1 })
    ->Args({ 100, 0 })
    ->Args({ 83, 1 })
    ->Args({ 83, 0 })
    ->Unit(benchmark::kMillisecond);

double ProcessCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// 20 started sprites whose workers tick every 5 ms while nothing moves
// (motion 0) and nothing is drawn; reports the share of one core they use.
void BM_IdleSpriteWorkers(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)), 1.0, 0);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double c0 = ProcessCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cpu += ProcessCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["cpu_%_of_one_core"] = 100.0 * cpu / wall;
}
BENCHMARK(BM_IdleSpriteWorkers)->Arg(20)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace qlc
