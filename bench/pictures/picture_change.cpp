// How long a picture change keeps the screen still, for a 4000 x 3000 JPEG
// (PictureChange) and a container of a 4000 x 3000 picture with reflecting
// water and snow (ContainerChange), stretched to the screen:
//   Arg 0  prepared on the spot (decoding and Lanczos; loading and fitting),
//          what a change costs when its picture was not foreseen;
//   Arg 1  taken from the picture fetcher after it prepared the picture in
//          the background (the next picture foreseen, in any order);
//   Arg 2  (containers) the part that stays on the slideshow's thread after
//          that: binding to the engine, its start (taking over the water's
//          layout made in the background), the weather and a step.
//   bench_picture_change
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

#include "animation/AnimationEngine.h"
#include "display/pictures/PictureFetcher.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/pictures/Picture.h"
#include "tests/package/ContainerFixtures.h"

using namespace qlc;

namespace {

Bitmap BigPicture()
{
    Bitmap b(4000, 3000);
    for (int y = 0; y < 3000; ++y)
        for (int x = 0; x < 4000; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 200 / 4000 + (x * 7 + y * 13) % 24),
                static_cast<uint8_t>(y * 180 / 3000 + (x * y / 4099) % 40),
                static_cast<uint8_t>(120 + ((x + y) % 256) / 4));
    return b;
}

// The files, written once per run and removed at exit.
struct TempFile {
    std::string path;
    ~TempFile()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& JpegFile()
{
    static const TempFile jpeg { [] {
        const std::string file = (std::filesystem::temp_directory_path()
            / ("qlc_bench_change_" + std::to_string(::getpid()) + ".jpg"))
                                     .string();
        SaveJpeg(BigPicture(), file, 88);
        return file;
    }() };
    return jpeg.path;
}

const std::string& ContainerFile()
{
    static const TempFile container { [] {
        const std::string file = (std::filesystem::temp_directory_path()
            / ("qlc_bench_change_" + std::to_string(::getpid()) + ".qlp"))
                                     .string();
        ContainerContents c
            = MakeContainer("bench", BigPicture(), test::WaterBelow(4000, 3000, 2000), 160, 88);
        c.Waves = { test::Ripple(6) };
        c.Waves[0].Reflect = 1; // as the demo's lakes: the start draws the reflection
        test::AddSnow(c, 200);
        SaveContainer(c, file);
        return file;
    }() };
    return container.path;
}

void ContainerChange(benchmark::State& state, int w, int h)
{
    ContainerSizing sizing;
    sizing.stretch = true;
    sizing.screenW = w;
    sizing.screenH = h;
    const std::string& path = ContainerFile();
    PictureFetcher fetcher;
    TAnimEngine engine;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(PrepareContainerFile(path, sizing));
            continue;
        }
        state.PauseTiming();
        fetcher.Start(path, sizing);
        while (!fetcher.Ready())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::optional<PreparedContainer> prepared;
        if (state.range(0) == 1)
            state.ResumeTiming();
        prepared = fetcher.Take(path, sizing);
        if (state.range(0) == 2) {
            state.ResumeTiming();
            TProject& next = *prepared->container;
            std::unique_ptr<TAnimObjects> previous = engine.SetProject(next);
            engine.SetWeather(false);
            engine.Start(prepared->water.get());
            engine.SetWeather(next.Weather.Kind > 0);
            engine.Step();
            previous.reset();
            state.PauseTiming();
            engine.ReleaseProject();
            prepared.reset();
            state.ResumeTiming();
        }
    }
}

void PictureChange(benchmark::State& state, int w, int h)
{
    PlainSizing sizing;
    sizing.stretch = true;
    sizing.screenW = w;
    sizing.screenH = h;
    const std::string& path = JpegFile();
    PictureFetcher fetcher;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(PreparePlainPicture(path, sizing));
            continue;
        }
        state.PauseTiming();
        fetcher.Start(path, sizing);
        while (!fetcher.Ready())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        state.ResumeTiming();
        benchmark::DoNotOptimize(fetcher.Take(path, sizing));
    }
}

// A fixed count: the timed part of Arg 1 is so short that a minimum time
// would run the untimed preparation thousands of times.
const bool registered = [] {
    for (auto [w, h] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } })
        benchmark::RegisterBenchmark(
            ("PictureChange/" + std::to_string(w) + "x" + std::to_string(h)).c_str(), PictureChange, w, h)
            ->Arg(0)
            ->Arg(1)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (auto [w, h] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } })
        benchmark::RegisterBenchmark(
            ("ContainerChange/" + std::to_string(w) + "x" + std::to_string(h)).c_str(), ContainerChange, w, h)
            ->Arg(0)
            ->Arg(1)
            ->Arg(2)
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

} // namespace
