// The animation's frame costs at full-HD size: the water pass beside a plain
// copy of the frame, a frame with 1000 snowflakes or raindrops, and fitting
// a container to a 4K screen.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>

#include "animation/AnimationEngine.h"
#include "animation/water/Water.h"
#include "package/container/Container.h"
#include "platform/core/cpu/Ticks.h"

using namespace qlc;

namespace {

// Times the animation engine on generated pictures, with no files or window involved. The helpers
// fill bitmaps with seeded noise, paint rectangular mask regions and set wave parameters.
// WaterProject combines them for the water pass, while WeatherStep builds its own project with an
// empty mask and is shared by the snow and rain benchmarks. The engine benchmarks set the project,
// start the engine with weather off and only then enter the timed loop. The water pass and the
// plain copy both report pixels per second, so their rates compare directly.
constexpr int kW = 1920, kH = 1080;

void FillRandom(Bitmap& b, uint32_t seed)
{
    // The seed makes the noise identical from run to run, and masking with 0xFFFFFF leaves the top
    // byte of each pixel zero.
    std::mt19937 gen(seed);
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = gen() & 0xFFFFFF;
}

void FillMask(Bitmap& mask, const Rect& r, Pixel word)
{
    // Right and bottom are exclusive, so a rectangle ending at kW, kH stays inside the bitmap.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            mask.At(x, y) = word;
}

TWaveParam Wave(int amplitude, int count, int speed, int period, int jitter)
{
    TWaveParam w;
    w.Amplitude = amplitude;
    w.WaveCount = count;
    w.Speed = speed;
    w.Direction = 1;
    w.Horizontal = 1;
    w.Vertical = 1;
    w.Period = period;
    w.JitterRange = jitter;
    return w;
}

// 40 % of the pixels in four regions: a reflecting lake with perspective
// over the bottom quarter and three smaller pools of 5 % each.
std::unique_ptr<TProject> WaterProject()
{
    auto p = std::make_unique<TProject>();
    p->Picture.Resize(kW, kH);
    FillRandom(p->Picture, 1);
    p->Mask.Resize(kW, kH, 0);
    // Rows 810 to 1079 are 270 of 1080, a quarter of the frame. Each pool below is 960 x 108
    // pixels, 5 % of it, and no two regions share a row, so the shares add up to 40 %.
    FillMask(p->Mask, Rect { 0, 810, kW, kH }, RegionMaskColors[0]); // 25 %
    FillMask(p->Mask, Rect { 0, 100, 960, 208 }, RegionMaskColors[1]); // 5 %
    FillMask(p->Mask, Rect { 960, 300, kW, 408 }, RegionMaskColors[2]); // 5 %
    FillMask(p->Mask, Rect { 480, 500, 1440, 608 }, RegionMaskColors[3]); // 5 %
    p->Waves[0] = Wave(8, 6, 10, 360, 3);
    p->Waves[0].Perspective = 1;
    p->Waves[0].Reflect = 1;
    p->Waves[1] = Wave(3, 4, 7, 180, 2);
    p->Waves[2] = Wave(4, 5, 12, 360, 0);
    p->Waves[3] = Wave(2, 8, 5, 270, 4);
    return p;
}

void BM_WaterPass(benchmark::State& state)
{
    auto p = WaterProject();
    ManualClock clock(0, 7);
    TAnimEngine engine(clock);
    engine.SetProject(*p);
    engine.SetWeather(false);
    engine.Start();
    for (auto _ : state) {
        // Calls the pass directly instead of through Step, so composing and weather are not in the
        // time.
        WaterPass(engine);
        benchmark::DoNotOptimize(engine.GetWaterBuffer().Bits());
    }
    // The iteration count is 64 bits wide and comes first, so the product is not computed in int.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_WaterPass)->Unit(benchmark::kMillisecond);

// The yardstick: copying the whole frame once.
void BM_FrameCopy(benchmark::State& state)
{
    Bitmap src(kW, kH), dst(kW, kH);
    FillRandom(src, 2);
    for (auto _ : state) {
        std::memcpy(dst.Bits(), src.Bits(), src.PixelCount() * sizeof(Pixel));
        benchmark::DoNotOptimize(dst.Bits());
        // Makes the compiler treat the copied pixels as observed, so the repeated identical copies
        // are not dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// One whole frame (water pass over a picture without regions, the copy into
// the compose buffer, and the weather) with 1000 particles.
void WeatherStep(benchmark::State& state, int kind)
{
    auto p = std::make_unique<TProject>();
    p->Picture.Resize(kW, kH);
    FillRandom(p->Picture, 3);
    p->Mask.Resize(kW, kH, 0);
    p->Weather.Kind = kind;
    p->Weather.Count = 1000;
    p->Weather.SpeedIndex = 10;
    p->Weather.Angle = 70;
    p->Weather.Length = 10;
    p->Weather.Opacity = kind == WeatherSnow ? DefaultSnowOpacity : DefaultRainOpacity;
    ManualClock clock(0, 9);
    TAnimEngine engine(clock);
    engine.SetProject(*p);
    engine.SetWeather(false);
    engine.Start();
    engine.SetWeather(true);
    for (auto _ : state) {
        // The clock moves by 33 per step however long the step really took, so a slow machine is
        // given the same time steps as a fast one.
        clock.Advance(33);
        engine.Step();
        benchmark::DoNotOptimize(engine.GetOutput().Bits());
    }
}

void BM_StepSnow1000(benchmark::State& state)
{
    WeatherStep(state, WeatherSnow);
}
BENCHMARK(BM_StepSnow1000)->Unit(benchmark::kMillisecond);

void BM_StepRain1000(benchmark::State& state)
{
    WeatherStep(state, WeatherRain);
}
BENCHMARK(BM_StepRain1000)->Unit(benchmark::kMillisecond);

void BM_FitProjectToSize4K(benchmark::State& state)
{
    Bitmap picture(1600, 900), mask(1600, 900, 0);
    FillRandom(picture, 4);
    FillMask(mask, Rect { 0, 600, 1600, 900 }, RegionMaskColors[0]);
    for (auto _ : state) {
        state.PauseTiming();
        // Fitting works on the project in place, so each pass needs a fresh 1600 x 900 copy; both
        // sides grow by 2.4 to reach 3840 x 2160. The copying is done with the timer paused.
        auto p = std::make_unique<TProject>();
        p->Picture = picture;
        p->Mask = mask;
        state.ResumeTiming();
        FitProjectToSize(true, *p, 3840, 2160);
        benchmark::DoNotOptimize(p->Picture.Bits());
        state.PauseTiming();
        // Frees the fitted bitmaps while the timer is paused; left to the end of the scope, their
        // release would be timed.
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FitProjectToSize4K)->Unit(benchmark::kMillisecond);

} // namespace
