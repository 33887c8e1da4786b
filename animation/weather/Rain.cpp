#include "animation/weather/Rain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "animation/weather/Snow.h"
#include "package/SpeedTable.h"
#include "package/container/ContainerRecords.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"

namespace qlc {
namespace {

// A coordinate rounded to a pixel, kept within what the line code and
// the offsets can take without overflow.
int PixelOf(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(Round64(std::clamp(v, -1.0e9, 1.0e9)));
}

double CosDegrees(int32_t degrees)
{
    return std::cos(degrees * std::numbers::pi / 180.0);
}

} // namespace

void TRain::SetCount(int32_t n)
{
    Count = std::clamp(n, 0, MaxWeatherParticles);
}

void TRain::Scatter()
{
    const int w = Target ? Target->Width() : 0;
    const int h = Target ? Target->Height() : 0;
    Drops.assign(static_cast<size_t>(Count), TRainDrop {});
    for (auto& d : Drops) {
        d.X = Random(w);
        d.Y = Random(h);
        d.Size = 2 + Random(3);
        d.LengthFactor = 1 + Random(4);
    }
}

double TRain::StepSize() const
{
    return Elapsed / 50.0 * SpeedPercentOfIndex(SpeedIndex) / 100.0 * SpeedPercent / 100.0;
}

void TRain::Step()
{
    if (Target == nullptr)
        return;
    const int w = Target->Width();
    const int h = Target->Height();
    const double step = StepSize();
    const double lean = CosDegrees(Direction);
    for (auto& d : Drops) {
        const double oldY = d.Y;
        d.Y += d.Size * step * 3;
        d.X += lean * (d.Y - oldY);
        // A drop that leaves on one side comes back from beyond the other;
        // as with the snow, only a drop travelling towards an edge is
        // wrapped at it, so it is not thrown back and forth out of view.
        if (d.X < -20 && lean <= 0)
            d.X = w + Random(100);
        else if (d.X > w + 20 && lean >= 0)
            d.X = -Random(100);
        if (d.Y > h + 20)
            d.Y = -Random(100);
    }
    for (const auto& d : Drops)
        DrawDrop(d, lean);
}

void TRain::DrawDrop(const TRainDrop& drop)
{
    DrawDrop(drop, CosDegrees(Direction));
}

void TRain::DrawDrop(const TRainDrop& drop, double lean)
{
    const int x0 = PixelOf(drop.X);
    const int y0 = PixelOf(drop.Y);
    const int y1 = PixelOf(static_cast<double>(drop.Size) * drop.LengthFactor * Length / 10.0 + y0);
    const int x1 = PixelOf(lean * (static_cast<double>(y1) - y0) + x0);
    const int size = std::clamp(drop.Size, 2, 4); // keeps 5 - Size away from 0
    const int g = 200 + 55 / (5 - size);
    const int xm = PixelOf(x0 + static_cast<double>((static_cast<int64_t>(x1) - x0) * 6) / 8.0);
    const int ym = PixelOf(y0 + static_cast<double>((static_cast<int64_t>(y1) - y0) * 6) / 8.0);
    const auto grey = static_cast<uint8_t>(g);
    Target->BlendLine(x0, y0, xm, ym, Color32Of(grey, grey, grey, WeatherAlpha(50 + 20 * size, Opacity)));
    Target->BlendLine(xm, ym, x1, y1, Color32Of(grey, grey, grey, WeatherAlpha(155 + 20 * size, Opacity)));
}

} // namespace qlc
