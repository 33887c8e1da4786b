// How long a picture change keeps the screen still: a 4000 x 3000 JPEG
// decoded and resampled with Lanczos to the screen on the spot (Arg 0, what
// a random order still does), and taken from the picture fetcher after it
// prepared the picture in the background (Arg 1, a sequential order).
//   bench_picture_change
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

#include "display/PictureFetcher.h"
#include "platform/gfx/Picture.h"

using namespace qlc;

namespace {

// The picture, written once per run and removed at exit.
struct TempJpeg {
    std::string path;
    ~TempJpeg()
    {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};

const std::string& JpegFile()
{
    static const TempJpeg jpeg { [] {
        const std::string file = (std::filesystem::temp_directory_path()
            / ("qlc_bench_change_" + std::to_string(::getpid()) + ".jpg"))
                                     .string();
        Bitmap b(4000, 3000);
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000; ++x)
                b.At(x, y) = RGB(static_cast<uint8_t>(x * 200 / 4000 + (x * 7 + y * 13) % 24),
                    static_cast<uint8_t>(y * 180 / 3000 + (x * y / 4099) % 40),
                    static_cast<uint8_t>(120 + ((x + y) % 256) / 4));
        SaveJpeg(b, file, 88);
        return file;
    }() };
    return jpeg.path;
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
    return true;
}();

} // namespace
