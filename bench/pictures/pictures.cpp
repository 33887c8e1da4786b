// Picture loading costs: a 4000 x 3000 JPEG decoded through our loader and
// through libjpeg-turbo's own djpeg in the same run (with the ratio of the
// two), a 1920 x 1080 BMP through our reader and through the toolkit's,
// and loading a 1920 x 1080 image container with a full region mask.
//
// Run: build/bench/bench_pictures   (djpeg comes with libjpeg-turbo-progs)
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "package/container/Container.h"
#include "package/container/ContainerReader.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

extern char** environ;

using namespace qlc;

namespace {

std::string TempPath(const std::string& name)
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/qlc-bench-pictures-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir + "/" + name;
}

// A photograph-like picture: smooth gradients, soft shapes and fine noise,
// so the JPEG carries a realistic amount of detail.
Bitmap PhotoLike(int w, int h, uint32_t seed)
{
    Bitmap b(w, h);
    std::mt19937 gen(seed);
    for (int y = 0; y < h; ++y) {
        Pixel* row = b.Row(y);
        for (int x = 0; x < w; ++x) {
            const int n = static_cast<int>(gen() % 24);
            const int r = (x * 200 / w + ((x / 37 + y / 53) % 7) * 6 + n) & 0xFF;
            const int g = (y * 180 / h + ((x * y / 4099) % 40) + n) & 0xFF;
            const int bl = (120 + ((x + y) % 256) / 4 + n) & 0xFF;
            row[x] = RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl));
        }
    }
    return b;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

const std::string& BigJpeg()
{
    static const std::string path = [] {
        const std::string p = TempPath("big4000x3000.jpg");
        WriteBytes(p, EncodeJpeg(PhotoLike(4000, 3000, 1), 90));
        return p;
    }();
    return path;
}

// Runs djpeg on the file, its output discarded; false when it cannot run.
// cpuSeconds receives the child's user + system time.
bool RunDjpeg(const std::string& path, double* cpuSeconds = nullptr)
{
    std::string prog = "djpeg", out = "-outfile", devnull = "/dev/null", file = path;
    char* argv[] = { prog.data(), out.data(), devnull.data(), file.data(), nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    struct rusage usage { };
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (cpuSeconds)
        *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double ThreadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void BM_Jpeg4000x3000_OurLoader(benchmark::State& state)
{
    const std::string& path = BigJpeg();
    for (auto _ : state) {
        Bitmap b = LoadPicture(path);
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Jpeg4000x3000_OurLoader)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Jpeg4000x3000_Djpeg(benchmark::State& state)
{
    const std::string& path = BigJpeg();
    for (auto _ : state)
        if (!RunDjpeg(path)) {
            state.SkipWithError("djpeg is not available (install libjpeg-turbo-progs)");
            break;
        }
    state.SetItemsProcessed(state.iterations() * 4000 * 3000);
}
BENCHMARK(BM_Jpeg4000x3000_Djpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both decoders in turns within one benchmark, so they see the same machine
// load; reports each one's mean wall and CPU time and the ratios ours / djpeg
// (goal: at most 1.05). djpeg's figures include starting the process and
// writing its output to /dev/null; ours include reading the file. On a busy
// machine the CPU ratio is the steadier of the two.
void BM_Jpeg4000x3000_Ratio(benchmark::State& state)
{
    const std::string& path = BigJpeg();
    double ours = 0, theirs = 0, oursCpu = 0, theirsCpu = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = ThreadCpuSeconds();
        Bitmap b = LoadPicture(path);
        benchmark::DoNotOptimize(b.Bits());
        const double c1 = ThreadCpuSeconds();
        const auto t1 = std::chrono::steady_clock::now();
        double childCpu = 0;
        if (!RunDjpeg(path, &childCpu)) {
            state.SkipWithError("djpeg is not available (install libjpeg-turbo-progs)");
            return;
        }
        const auto t2 = std::chrono::steady_clock::now();
        ours += Seconds(t1 - t0);
        theirs += Seconds(t2 - t1);
        oursCpu += c1 - c0;
        theirsCpu += childCpu;
        ++rounds;
    }
    if (rounds > 0) {
        const double n = static_cast<double>(rounds);
        state.counters["ours_ms"] = ours * 1000 / n;
        state.counters["djpeg_ms"] = theirs * 1000 / n;
        state.counters["ratio"] = ours / theirs;
        state.counters["ours_cpu_ms"] = oursCpu * 1000 / n;
        state.counters["djpeg_cpu_ms"] = theirsCpu * 1000 / n;
        state.counters["cpu_ratio"] = oursCpu / theirsCpu;
    }
}
BENCHMARK(BM_Jpeg4000x3000_Ratio)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The same picture decoded at 1/8 scale, as thumbnails are.
void BM_Jpeg4000x3000_Thumbnail(benchmark::State& state)
{
    const std::string& path = BigJpeg();
    for (auto _ : state) {
        Bitmap b = LoadPictureThumbnail(path, 160, 120);
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_Jpeg4000x3000_Thumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1920 x 1080 container whose mask covers the whole picture: arg 0 with
// one region everywhere, arg 1 with all four regions in short runs.
const std::string& Container1080(int fragmented)
{
    static std::string paths[2];
    std::string& path = paths[fragmented ? 1 : 0];
    if (path.empty()) {
        const Bitmap picture = PhotoLike(1920, 1080, 2);
        Bitmap mask(1920, 1080, RegionMaskColors[0]);
        if (fragmented)
            for (int y = 0; y < 1080; ++y)
                for (int x = 0; x < 1920; ++x)
                    mask.At(x, y) = RegionMaskColors[static_cast<size_t>((x / 7 + y / 5) % 4)];
        ContainerContents c = MakeContainer("Bench", picture, mask, 160, 90);
        c.Waves.assign(4, TWaveParam {});
        path = TempPath(fragmented ? "fragmented.qlp" : "full.qlp");
        SaveContainer(c, path);
    }
    return path;
}

void BM_Container1920x1080_FullMask(benchmark::State& state)
{
    const std::string& path = Container1080(static_cast<int>(state.range(0)));
    TProject project;
    for (auto _ : state)
        if (!project.LoadFromFile(path)) {
            state.SkipWithError("the container does not load");
            break;
        }
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
}
BENCHMARK(BM_Container1920x1080_FullMask)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The mask decoding alone, for the fragmented mask.
void BM_MaskDecode1920x1080(benchmark::State& state)
{
    const std::vector<int32_t> entries = [] {
        Bitmap mask(1920, 1080);
        for (int y = 0; y < 1080; ++y)
            for (int x = 0; x < 1920; ++x)
                mask.At(x, y) = RegionMaskColors[static_cast<size_t>((x / 7 + y / 5) % 4)];
        return EncodeMask(mask);
    }();
    Bitmap out;
    for (auto _ : state) {
        DecodeMask(entries, out, 1920, 1080);
        benchmark::DoNotOptimize(out.Bits());
    }
    state.counters["runs"] = static_cast<double>(entries.size() - 2);
}
BENCHMARK(BM_MaskDecode1920x1080)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 BMP at 24 bits (the writer's form) decoded by our reader
// (0) and by the toolkit's (1), which read BMP pictures before.
void BM_Bmp1920x1080(benchmark::State& state)
{
    static const std::vector<uint8_t> bmp = EncodeBmp(PhotoLike(1920, 1080, 5));
    for (auto _ : state) {
        const Bitmap b = state.range(0) == 0 ? DecodeBmp(bmp, "photo.bmp")
                                             : DecodeWithQt(bmp, "bmp", "BMP", "photo.bmp");
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_Bmp1920x1080)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
