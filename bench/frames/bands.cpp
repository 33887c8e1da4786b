// The frame tasks split into bands of rows on all cores, each measured with
// the split off (Arg 0) and on (Arg 1), as wall time: the effect's final
// copy through a region, a blend, Lanczos, bilinear, draft and nearest
// resampling of a 4000 x 3000 picture to the screen, and a full-screen
// blended draw;
// BlendAfterIdle is the blend with the workers asleep, as at a frame's start.
//   bench_bands --benchmark_min_time=0.5
// The speed-up of a task is its time with Arg 0 over its time with Arg 1.
// On the same number of processors, compare the pool's sizing too:
//   taskset -c 2 bench_bands   against   taskset -c 2,3 bench_bands
//
// BreakEven/<rows> copies rows of 1920 pixels on the caller (Arg 0) and
// split as a large frame is (Arg 1), whatever their size: where the two
// meet is the least work worth a band (BandPool::kMinBandPixels);
// BreakEvenAfterIdle the same with the worker asleep, where they meet is the
// least frame worth waking it for (BandPool::kWakePixels).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/core/cpu/BandPool.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/regions/Region.h"
#include "transitions/pixels/PixelEffects.h"

using namespace qlc;

namespace {

Bitmap Pattern(int w, int h, uint32_t seed)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = (static_cast<Pixel>(x * 7 + seed) ^ static_cast<Pixel>(y * 13)) * 2654435761u;
    return b;
}

const Bitmap& Picture(int w, int h, uint32_t seed)
{
    static std::map<std::tuple<int, int, uint32_t>, Bitmap> cache;
    auto it = cache.find({ w, h, seed });
    if (it == cache.end())
        it = cache.emplace(std::make_tuple(w, h, seed), Pattern(w, h, seed)).first;
    return it->second;
}

void RegionCopy(benchmark::State& state, int w, int h)
{
    const ScopedBandSplitting split(state.range(0) != 0);
    const Bitmap& in = Picture(w, h, 1);
    Bitmap target = Picture(w, h, 2);
    const Region clip = Region::Ellipse(w / 10, h / 10, w - w / 10, h - h / 10);
    for (auto _ : state) {
        CopyThroughRegion(target, in, clip);
        benchmark::ClobberMemory();
    }
}

void Blend(benchmark::State& state, int w, int h)
{
    const ScopedBandSplitting split(state.range(0) != 0);
    const Bitmap& in = Picture(w, h, 1);
    Bitmap target = Picture(w, h, 2);
    for (auto _ : state) {
        BlendRect(target, in, 37, 0, 0, w, h);
        benchmark::ClobberMemory();
    }
}

void Resample(benchmark::State& state, int w, int h, StretchFilter filter)
{
    const ScopedBandSplitting split(state.range(0) != 0);
    TBitmap32 from;
    from.Assign(Picture(4000, 3000, 3));
    from.SetStretchFilter(filter);
    TBitmap32 to(w, h);
    for (auto _ : state) {
        to.Draw(to.BoundsRect(), from.BoundsRect(), from);
        benchmark::ClobberMemory();
    }
}

void BlendedDraw(benchmark::State& state, int w, int h)
{
    const ScopedBandSplitting split(state.range(0) != 0);
    TBitmap32 from;
    from.Assign(Picture(w, h, 1));
    from.SetDrawMode(DrawMode::Blend);
    from.SetMasterAlpha(200);
    TBitmap32 to(w, h);
    for (auto _ : state) {
        to.Draw(0, 0, from);
        benchmark::ClobberMemory();
    }
}

// The blend as the first banded call of a frame: the workers have gone to
// sleep since the previous frame (2 ms before), so waking them is timed too.
void BlendAfterIdle(benchmark::State& state, int w, int h)
{
    const ScopedBandSplitting split(state.range(0) != 0);
    const Bitmap& in = Picture(w, h, 1);
    Bitmap target = Picture(w, h, 2);
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const auto start = std::chrono::steady_clock::now();
        BlendRect(target, in, 37, 0, 0, w, h);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Told to the pool as a frame's work, this splits any frame into as many
// bands as a large one.
constexpr int64_t kAlwaysSplit = int64_t { 1 } << 40;

// Rows of a plain copy, split as a large frame is however little they are.
// After idle, the worker is asleep (1 ms since the previous call), as for
// the first banded call of a frame: the split then costs the caller the
// wake-up call, and gains only once the worker is up.
void BreakEven(benchmark::State& state, bool afterIdle)
{
    const bool split = state.range(0) != 0;
    const int rows = static_cast<int>(state.range(1));
    const Bitmap& in = Picture(1920, rows, 1);
    Bitmap target = Picture(1920, rows, 2);
    BandPool pool(1);
    const size_t rowBytes = 1920 * sizeof(Pixel);
    auto copy = [&](int first, int last) {
        for (int y = first; y < last; ++y)
            std::memcpy(target.Row(y), in.Row(y), rowBytes);
    };
    for (auto _ : state) {
        if (afterIdle)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        if (split)
            pool.Run(rows, kAlwaysSplit, copy);
        else
            copy(0, rows);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("BreakEven", [](benchmark::State& s) { BreakEven(s, false); })
        ->ArgsProduct({ { 0, 1 }, { 4, 8, 16, 32, 64, 128, 256 } })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark("BreakEvenAfterIdle", [](benchmark::State& s) { BreakEven(s, true); })
        ->ArgsProduct({ { 0, 1 }, { 16, 64, 256, 384, 512, 768, 1024 } })
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(300);
    for (auto [w, h] : { std::pair { 1920, 1080 }, std::pair { 3840, 2160 } }) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        auto add = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((name + "/" + size).c_str(), fn)
                ->Arg(0)
                ->Arg(1)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("RegionCopy", [w, h](benchmark::State& s) { RegionCopy(s, w, h); });
        add("Blend", [w, h](benchmark::State& s) { Blend(s, w, h); });
        add("Lanczos", [w, h](benchmark::State& s) { Resample(s, w, h, StretchFilter::Lanczos); });
        add("Bilinear", [w, h](benchmark::State& s) { Resample(s, w, h, StretchFilter::Linear); });
        add("Draft", [w, h](benchmark::State& s) { Resample(s, w, h, StretchFilter::Draft); });
        add("Nearest", [w, h](benchmark::State& s) { Resample(s, w, h, StretchFilter::Nearest); });
        add("BlendedDraw", [w, h](benchmark::State& s) { BlendedDraw(s, w, h); });
        benchmark::RegisterBenchmark(
            ("BlendAfterIdle/" + size).c_str(), [w, h](benchmark::State& s) { BlendAfterIdle(s, w, h); })
            ->Arg(0)
            ->Arg(1)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(300);
    }
    return true;
}();

} // namespace
