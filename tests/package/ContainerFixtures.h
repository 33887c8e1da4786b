#pragma once
// Pieces of image containers for tests and benches: a mask whose lower rows
// are water, a visible ripple for that water, and snow.
#include "package/container/ContainerWriter.h"
#include "platform/gfx/Bitmap.h"

namespace qlc::test {

// A mask of width x height whose rows from `fromRow` down are the first
// water region; the rest belongs to no region.
inline Bitmap WaterBelow(int width, int height, int fromRow)
{
    Bitmap mask(width, height, 0);
    for (int y = fromRow; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.At(x, y) = 0x0000FF;
    return mask;
}

// One wave moving both ways at a middle speed.
inline TWaveParam Ripple(int amplitude)
{
    TWaveParam wave;
    wave.Amplitude = amplitude;
    wave.WaveCount = 4;
    wave.Speed = 20;
    wave.Direction = 1;
    wave.Vertical = 1;
    wave.Horizontal = 1;
    wave.Period = 360;
    return wave;
}

// Faint snow of `flakes` flakes at a middle speed.
inline void AddSnow(ContainerContents& c, int flakes)
{
    c.Weather.Kind = 1;
    c.Weather.Count = flakes;
    c.Weather.SpeedIndex = 10;
    c.Weather.Opacity = 10;
}

} // namespace qlc::test
