// Every transition effect swept over its progress P on three screen sizes,
// beside a plain copy of one frame measured in the same run. Times are this
// thread's CPU time, so that a busy machine does not skew the ratios, and the
// effects run on this thread alone (no band splitting). For each P an effect
// is called several times and its fastest call counts; each effect and size
// then reports its dearest P:
//   x_copy     the effect's time over the frame copy's (Target keeps what
//              the previous call drew: the cost does not depend on it)
//   at_P       the P of x_copy
//   x_redrawn  the driver's whole frame over the frame copy: the outgoing
//              picture copied onto Target, then the effect
//   redrawn_P  the P of x_redrawn
//   goal       the most x_copy may be: 2 for the block-copy wipes, pushes,
//              squeezes, unrolls and build-ups, 4 for the others
// The plain copy is measured first for each size (as "FrameCopy/WxH").
//
// Flags besides Google Benchmark's own:
//   --progress=LIST  the P values swept: "all" (0 to 100) or numbers and
//                    ranges, "1,5,90-100"; by default both ends densely
//                    (0 to 5, 95 to 100) and every fifth value between
//   --calls=N        calls per P and kind of frame, the fastest counts
//                    (default 5)
// Examples:
//   bench_transitions --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
//   bench_transitions --benchmark_filter='1920x1080/(2|122) ' --progress=all
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/cpu/BandPool.h"
#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"
#include "transitions/wipes/Unroll.h"
#include "transitions/wipes/Wipes.h"

namespace {

using qlc::Bitmap;

std::vector<int> gProgress;
int gCalls = 5;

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

void CopyFrame(Pictures& p)
{
    std::memcpy(p.target.Bits(), p.out.Bits(), p.out.PixelCount() * sizeof(qlc::Pixel));
}

// Seconds per plain frame copy, the best of several timed batches. Measured
// again beside each effect, so that a machine whose load changes during the
// run still gives ratios of times taken together.
double CopySeconds(Pictures& p)
{
    double best = 1e9;
    for (int batch = 0; batch < 5; ++batch) {
        const double t0 = ThreadSeconds();
        for (int i = 0; i < 10; ++i) {
            CopyFrame(p);
            benchmark::ClobberMemory();
        }
        best = std::min(best, (ThreadSeconds() - t0) / 10);
    }
    return best;
}

void FrameCopy(benchmark::State& state, int w, int h)
{
    Pictures& p = PicturesFor(w, h);
    for (auto _ : state) {
        CopyFrame(p);
        benchmark::ClobberMemory();
    }
    state.counters["x_copy"] = 1.0;
}

// The fastest of gCalls runs of body, in seconds.
template <typename Body> double Fastest(Body&& body)
{
    double best = 1e9;
    for (int i = 0; i < gCalls; ++i) {
        const double t0 = ThreadSeconds();
        body();
        benchmark::ClobberMemory();
        best = std::min(best, ThreadSeconds() - t0);
    }
    return best;
}

int GoalFor(int id)
{
    return qlc::FindInFamily(qlc::WipeEffects(), id) || qlc::FindInFamily(qlc::UnrollEffects(), id) ? 2 : 4;
}

// One pass of the sweep per iteration; the counters hold the last pass.
void Effect(benchmark::State& state, int id, int w, int h)
{
    // One core's work: with the rows split over the band pool this thread's
    // CPU time would leave out the other bands.
    const qlc::ScopedBandSplitting single(false);
    Pictures& p = PicturesFor(w, h);
    const double copy = CopySeconds(p);
    const qlc::TEffectProc proc = qlc::FindEffect(id)->Proc;
    p.target = p.out;
    double alone = 0, redrawn = 0;
    int aloneP = 0, redrawnP = 0;
    for (auto _ : state) {
        alone = redrawn = 0;
        for (int progress : gProgress) {
            const qlc::ProgressExtent xy = qlc::ProgressExtents(w, h, progress);
            const double a = Fastest([&] { proc(p.target, p.in, w, h, xy.X, xy.Y, progress); });
            const double r = Fastest([&] {
                CopyFrame(p);
                proc(p.target, p.in, w, h, xy.X, xy.Y, progress);
            });
            if (a > alone)
                alone = a, aloneP = progress;
            if (r > redrawn)
                redrawn = r, redrawnP = progress;
        }
    }
    state.counters["x_copy"] = alone / copy;
    state.counters["at_P"] = aloneP;
    state.counters["x_redrawn"] = redrawn / copy;
    state.counters["redrawn_P"] = redrawnP;
    state.counters["goal"] = GoalFor(id);
}

void Register()
{
    for (auto [w, h] : { std::pair { 1024, 768 }, std::pair { 1920, 1080 }, std::pair { 3840, 2160 } }) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        benchmark::RegisterBenchmark(("FrameCopy/" + size).c_str(), FrameCopy, w, h)
            ->Unit(benchmark::kMillisecond);
        for (int id = 1; id <= qlc::kEffectCount; ++id) {
            if (!qlc::EffectAvailable(id))
                continue;
            const std::string name
                = "Effect/" + size + "/" + std::to_string(id) + " " + qlc::FindEffect(id)->Name;
            benchmark::RegisterBenchmark(name.c_str(), Effect, id, w, h)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    }
}

std::vector<int> DefaultProgress()
{
    std::vector<int> ps = { 0, 1, 2, 3, 4, 5 };
    for (int p = 10; p <= 90; p += 5)
        ps.push_back(p);
    for (int p = 95; p <= 100; ++p)
        ps.push_back(p);
    return ps;
}

// "all", or numbers and ranges separated by commas; false when the text is
// neither.
bool ParseProgress(std::string_view text, std::vector<int>& out)
{
    out.clear();
    if (text == "all")
        text = "0-100";
    while (!text.empty()) {
        const size_t comma = std::min(text.find(','), text.size());
        const std::string item(text.substr(0, comma));
        text.remove_prefix(std::min(comma + 1, text.size()));
        int first = 0, last = 0;
        char tail = 0;
        const int n = std::sscanf(item.c_str(), "%d-%d%c", &first, &last, &tail);
        if (n == 1)
            last = first;
        else if (n != 2)
            return false;
        if (first < 0 || last > 100 || first > last)
            return false;
        for (int p = first; p <= last; ++p)
            out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return !out.empty();
}

} // namespace

int main(int argc, char** argv)
{
    gProgress = DefaultProgress();
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i > 0 && arg.starts_with("--progress=")) {
            if (!ParseProgress(arg.substr(11), gProgress)) {
                std::fprintf(stderr,
                    "bench_transitions: --progress wants \"all\" or values and ranges 0 to 100, "
                    "such as 1,5,90-100\n");
                return 1;
            }
        } else if (i > 0 && arg.starts_with("--calls=")) {
            gCalls = std::atoi(argv[i] + 8);
            if (gCalls < 1) {
                std::fprintf(stderr, "bench_transitions: --calls wants a count of 1 or more\n");
                return 1;
            }
        } else
            rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data()))
        return 1;
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
