// One frame at P = 50 of every bar, shred, speckle, shape, tiled-pattern and
// rotation effect at 1024 x 768, 1920 x 1080 and 3840 x 2160, beside a plain
// copy of a whole frame at the same sizes in the same run. The ratio that
// matters is each effect's time over FrameCopy of its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/core/numbers/Random.h"
#include "transitions/Catalogue.h"
#include "transitions/pixels/Rotations.h"
#include "transitions/shapes/Bars.h"
#include "transitions/shapes/Shapes.h"
#include "transitions/shapes/Tiles.h"

namespace {

using namespace qlc;

struct Size {
    int W, H;
};
constexpr Size kSizes[] = { { 1024, 768 }, { 1920, 1080 }, { 3840, 2160 } };

// The effects measured here: those of the bar, shape, tiled-pattern and
// rotation families.
bool Measured(int id)
{
    for (const std::span<const TEffectEntry> family :
        { BarsEffects(), ShapeEffects(), TileEffects(), RotationEffects() })
        if (FindInFamily(family, id))
            return true;
    return false;
}

Bitmap Picture(int W, int H, uint32_t salt)
{
    Bitmap b(W, H);
    for (int y = 0; y < H; ++y) {
        Pixel* row = b.Row(y);
        for (int x = 0; x < W; ++x)
            row[x] = (static_cast<uint32_t>(x * 7 + y * 13) ^ salt) & 0xFFFFFFu;
    }
    return b;
}

void BM_FrameCopy(benchmark::State& state, Size s)
{
    const Bitmap src = Picture(s.W, s.H, 0x123456);
    Bitmap dst(s.W, s.H);
    for (auto _ : state) {
        std::memcpy(dst.Bits(), src.Bits(), src.PixelCount() * sizeof(Pixel));
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
}

void BM_Effect(benchmark::State& state, int id, Size s)
{
    const TEffectProc proc = FindEffect(id)->Proc;
    const Bitmap incoming = Picture(s.W, s.H, 0x123456);
    Bitmap target = Picture(s.W, s.H, 0x654321);
    const ProgressExtent e = ProgressExtents(s.W, s.H, 50);
    SetRandSeed(1);
    for (auto _ : state) {
        proc(target, incoming, s.W, s.H, e.X, e.Y, 50);
        benchmark::DoNotOptimize(target.Bits());
        benchmark::ClobberMemory();
    }
}

std::string SizeName(Size s)
{
    return std::to_string(s.W) + "x" + std::to_string(s.H);
}

const int kRegistered = [] {
    for (Size s : kSizes) {
        benchmark::RegisterBenchmark(("FrameCopy/" + SizeName(s)).c_str(), BM_FrameCopy, s)
            ->Unit(benchmark::kMicrosecond);
        for (int id = 1; id <= kEffectCount; ++id) {
            if (!Measured(id))
                continue;
            char name[64];
            std::snprintf(name, sizeof name, "Effect/%03d/%s", id, SizeName(s).c_str());
            benchmark::RegisterBenchmark(name, BM_Effect, id, s)->Unit(benchmark::kMicrosecond);
        }
    }
    return 0;
}();

} // namespace
