#pragma once
// Colours for pictures painted by code (the demo's landscapes, the built-in
// window's background): channels as plain integers, mixed along a gradient
// and clamped into a bitmap pixel.
#include <algorithm>
#include <cstdint>

#include "platform/gfx/Bitmap.h"

namespace qlc::authoring {

struct Color {
    int r, g, b;
};

// The colour t/range of the way from a to b (t clamped to 0..range).
inline Color Mix(Color a, Color b, int t, int range)
{
    t = std::clamp(t, 0, range);
    return { a.r + (b.r - a.r) * t / range, a.g + (b.g - a.g) * t / range, a.b + (b.b - a.b) * t / range };
}

inline Pixel ToPixel(Color c)
{
    return RGB(static_cast<uint8_t>(std::clamp(c.r, 0, 255)), static_cast<uint8_t>(std::clamp(c.g, 0, 255)),
        static_cast<uint8_t>(std::clamp(c.b, 0, 255)));
}

inline Color FromPixel(Pixel p)
{
    return { RedOf(p), GreenOf(p), BlueOf(p) };
}

} // namespace qlc::authoring
