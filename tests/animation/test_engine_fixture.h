#pragma once
// Small containers for the engine, water and weather tests.
#include "animation/AnimationEngine.h"
#include "package/container/Container.h"
#include "platform/core/cpu/Ticks.h"

#include <memory>

namespace qlc::testing {

// Word of a picture pixel that names its own position.
inline Pixel PosWord(int x, int y)
{
    return (static_cast<Pixel>(y) << 12) | static_cast<Pixel>(x);
}

// A project whose picture pixels name their positions and whose mask is
// black (no region) until filled.
inline std::unique_ptr<TProject> MakeProject(int w, int h)
{
    auto p = std::make_unique<TProject>();
    p->Picture.Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->Picture.At(x, y) = PosWord(x, y);
    p->Mask.Resize(w, h, 0);
    p->DesignWidth = w;
    p->DesignHeight = h;
    return p;
}

inline void FillMask(TProject& p, const Rect& r, Pixel word)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            p.Mask.At(x, y) = word;
}

// The first water region moves both ways and mirrors the picture above it.
inline void AddReflectingWave(TProject& p)
{
    TWaveParam& wave = p.Waves[0];
    wave.Amplitude = 3;
    wave.WaveCount = 2;
    wave.Period = 360;
    wave.Speed = 9;
    wave.Horizontal = 1;
    wave.Vertical = 1;
    wave.Reflect = 1;
}

// Binds and starts an engine as the slideshow does.
inline void Bind(TAnimEngine& engine, TProject& project)
{
    engine.SetProject(project);
    engine.SetWeather(false);
    engine.Start();
    engine.SetWeather(project.Weather.Kind > 0);
}

} // namespace qlc::testing
