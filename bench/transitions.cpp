// Every transition effect at P = 25, 50 and 75 on three screen sizes, beside a plain
// copy of one frame measured in the same run. Each effect's counter
// "x_copy" is its time per frame divided by the frame copy's time, both
// measured as this thread's CPU time so that a busy machine does not skew
// the ratio. The effects run on this thread alone (no band splitting).
//   bench_transitions --benchmark_min_time=0.2s
// The plain copy is measured first for each size (as "FrameCopy/WxH").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <utility>

#include "platform/core/BandPool.h"
#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace {

using qlc::Bitmap;

double ThreadSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Pictures {
    Bitmap out, in, target;
};

Pictures& PicturesFor(int w, int h)
{
    static std::map<std::pair<int, int>, Pictures> cache;
    auto it = cache.find({ w, h });
    if (it == cache.end()) {
        Pictures p;
        p.out.Resize(w, h);
        p.in.Resize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                p.out.At(x, y) = static_cast<qlc::Pixel>((x * 7) ^ (y * 13)) & 0xFFFFFFu;
                p.in.At(x, y) = static_cast<qlc::Pixel>((x * 5 + y * 3) * 2654435761u) & 0xFFFFFFu;
            }
        p.target = p.out;
        it = cache.emplace(std::make_pair(w, h), std::move(p)).first;
    }
    return it->second;
}

// Seconds per plain frame copy, the best of several timed batches.
double CopySeconds(int w, int h)
{
    static std::map<std::pair<int, int>, double> cache;
    auto it = cache.find({ w, h });
    if (it != cache.end())
        return it->second;
    Pictures& p = PicturesFor(w, h);
    const size_t bytes = p.out.PixelCount() * sizeof(qlc::Pixel);
    double best = 1e9;
    for (int batch = 0; batch < 7; ++batch) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < 20; ++i) {
            std::memcpy(p.target.Bits(), p.out.Bits(), bytes);
            benchmark::ClobberMemory();
        }
        const double s = (ThreadSeconds() - t0) / 20;
        best = std::min(best, s);
    }
    cache[{ w, h }] = best;
    return best;
}

void FrameCopy(benchmark::State& state, int w, int h)
{
    Pictures& p = PicturesFor(w, h);
    const size_t bytes = p.out.PixelCount() * sizeof(qlc::Pixel);
    for (auto _ : state) {
        std::memcpy(p.target.Bits(), p.out.Bits(), bytes);
        benchmark::ClobberMemory();
    }
    state.counters["x_copy"] = 1.0;
}

// The effect alone: its cost does not depend on what Target holds, so the
// outgoing picture is drawn once, not before every call.
void Effect(benchmark::State& state, int id, int w, int h, int progress)
{
    // One core's work: with the rows split over the band pool this thread's
    // CPU time would leave out the other bands.
    const qlc::ScopedBandSplitting single(false);
    Pictures& p = PicturesFor(w, h);
    const double copy = CopySeconds(w, h);
    p.target = p.out;
    const qlc::ProgressExtent xy = qlc::ProgressExtents(w, h, progress);
    const qlc::TEffectProc proc = qlc::FindEffect(id)->Proc;
    const double t0 = ThreadSeconds();
    int64_t n = 0;
    for (auto _ : state) {
        proc(p.target, p.in, w, h, xy.X, xy.Y, progress);
        benchmark::ClobberMemory();
        ++n;
    }
    const double per = (ThreadSeconds() - t0) / static_cast<double>(std::max<int64_t>(n, 1));
    state.counters["x_copy"] = per / copy;
}

const bool registered = [] {
    for (auto [w, h] : { std::pair { 1024, 768 }, std::pair { 1920, 1080 }, std::pair { 3840, 2160 } }) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(("FrameCopy/" + size).c_str(), FrameCopy, w, h)
            ->Unit(benchmark::kMillisecond);
        for (int id = 1; id <= qlc::kEffectCount; ++id) {
            if (!qlc::EffectAvailable(id))
                continue;
            for (int progress : { 25, 50, 75 }) {
                const std::string name = "Effect/" + size + "/P" + std::to_string(progress) + "/"
                    + std::to_string(id) + " " + qlc::FindEffect(id)->Name;
                benchmark::RegisterBenchmark(name.c_str(), Effect, id, w, h, progress)
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    return true;
}();

} // namespace
