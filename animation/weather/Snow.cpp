#include "animation/weather/Snow.h"

#include <algorithm>

#include "package/SpeedTable.h"
#include "package/container/ContainerRecords.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"

namespace qlc {
namespace {

struct FlakeDot {
    int dx, dy, alpha;
};
constexpr FlakeDot kSize2[] = { { 0, 0, 160 }, { 1, 0, 60 }, { 0, 1, 60 } };
constexpr FlakeDot kSize3[] = { { 0, 0, 200 }, { -1, 0, 160 }, { 0, -1, 160 }, { 1, 0, 160 }, { 0, 1, 160 },
    { -1, -1, 60 }, { -1, 1, 60 }, { 1, -1, 60 }, { 1, 1, 60 } };
constexpr FlakeDot kSize4[]
    = { { 0, 0, 240 }, { -1, 0, 240 }, { -1, 1, 240 }, { 0, -1, 240 }, { 0, 1, 240 }, { 0, 2, 240 },
          { 1, -1, 240 }, { 1, 0, 240 }, { 1, 1, 240 }, { 1, 2, 240 }, { 2, 0, 240 }, { 2, 1, 240 } };

// A position rounded to a pixel, kept far enough inside int range that
// the drawing offsets cannot overflow.
int PixelOf(double v)
{
    return static_cast<int>(Round64(std::clamp(v, -1.0e9, 1.0e9)));
}

} // namespace

uint8_t WeatherAlpha(int32_t k, int32_t opacity)
{
    const int32_t o = std::clamp(opacity, 0, 10);
    return static_cast<uint8_t>(std::clamp(Round(k * o / 10.0), 0, 255));
}

void TSnow::SetCount(int32_t n)
{
    Count = std::clamp(n, 0, MaxWeatherParticles);
}

void TSnow::Scatter()
{
    const int w = Target ? Target->Width() : 0;
    const int h = Target ? Target->Height() : 0;
    Flakes.assign(static_cast<size_t>(Count), TSnowFlake {});
    for (auto& f : Flakes) {
        f.X = Random(w);
        f.Y = Random(h);
        f.Drift = 1 - Random(3);
        f.Size = 2 + Random(3);
    }
}

double TSnow::StepSize() const
{
    return Elapsed / 70.0 * SpeedPercentOfIndex(SpeedIndex) / 100.0 * SpeedPercent / 100.0;
}

void TSnow::Step()
{
    if (Target == nullptr)
        return;
    const int w = Target->Width();
    const int h = Target->Height();
    const double step = StepSize();
    for (auto& f : Flakes) {
        f.Y += f.Size * step;
        f.X += f.Drift * step;
        if (Random(20) == 0)
            f.Size += Random(3) - 1;
        // A flake that leaves on one side comes back from beyond the other.
        // Only a flake travelling towards an edge is wrapped at it, so a
        // flake that came back beyond the right edge while drifting left is
        // not thrown back to the left before it is in view again.
        if (f.X < 0 && f.Drift <= 0)
            f.X = w + Random(50);
        else if (f.X > w && f.Drift >= 0)
            f.X = -Random(50);
        f.Size = std::clamp(f.Size, 2, 4);
        if (f.Y > h - 1)
            f.Y = -Random(100);
    }
    for (const auto& f : Flakes)
        DrawFlake(f);
}

void TSnow::DrawFlake(const TSnowFlake& flake)
{
    const int x = PixelOf(flake.X);
    const int y = PixelOf(flake.Y);
    auto draw = [&](const auto& dots) {
        for (const FlakeDot& d : dots)
            Target->BlendPixel(x + d.dx, y + d.dy, Color32Of(255, 255, 255, WeatherAlpha(d.alpha, Opacity)));
    };
    switch (flake.Size) {
    case 2:
        draw(kSize2);
        break;
    case 3:
        draw(kSize3);
        break;
    case 4:
        draw(kSize4);
        break;
    default:
        break;
    }
}

} // namespace qlc
