#include "display/pictures/PicturePreparation.h"

#include "platform/core/numbers/Arith.h"
#include "platform/gfx/Bitmap32.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace qlc {

// ---- picture sizes ----

bool QualityFrameSize(int32_t quality, int& width, int& height)
{
    switch (quality) {
    case 0:
        width = 1024;
        height = 768;
        return true;
    case 1:
        width = 800;
        height = 600;
        return true;
    case 2:
        width = 640;
        height = 480;
        return true;
    default:
        return false;
    }
}

void PlainPictureFrameSize(int32_t quality, int& width, int& height)
{
    if (!QualityFrameSize(quality, width, height)) {
        width = 800;
        height = 600;
    }
}

void FrameOfScreenProportions(int w, int h, int screenW, int screenH, int& width, int& height)
{
    width = w;
    height = h;
    if (w <= 0 || h <= 0 || screenW <= 0 || screenH <= 0)
        return;
    if (static_cast<int64_t>(w) * screenH > static_cast<int64_t>(h) * screenW)
        width = std::max(1, Round(static_cast<double>(h) * screenW / screenH)); // wider than the screen
    else
        height = std::max(1, Round(static_cast<double>(w) * screenH / screenW));
}

void FrameAround(int w, int h, int screenW, int screenH, int& width, int& height)
{
    width = w;
    height = h;
    if (w <= 0 || h <= 0 || screenW <= 0 || screenH <= 0)
        return;
    if (static_cast<int64_t>(w) * screenH > static_cast<int64_t>(h) * screenW)
        height = std::max(h, static_cast<int>(std::ceil(static_cast<double>(w) * screenH / screenW)));
    else
        width = std::max(w, static_cast<int>(std::ceil(static_cast<double>(h) * screenW / screenH)));
}

void ProportionalSize(int w, int h, int screenW, int screenH, int& outW, int& outH)
{
    outW = screenW;
    outH = screenH;
    if (w <= 0 || h <= 0 || screenW <= 0 || screenH <= 0)
        return;
    const double r = static_cast<double>(w) / h;
    if (static_cast<int64_t>(h) * screenW / screenH < w)
        outH = Round(screenW / r);
    else
        outW = Round(r * screenH);
}

// ---- colours ----

namespace {

// The classic desktop scheme's system colours, (red, green, blue) by index.
constexpr std::array<std::array<uint8_t, 3>, 31> kSystemColors = { {
    { 212, 208, 200 }, // scroll bar
    { 58, 110, 165 }, // background
    { 10, 36, 106 }, // active caption
    { 128, 128, 128 }, // inactive caption
    { 212, 208, 200 }, // menu
    { 255, 255, 255 }, // window
    { 0, 0, 0 }, // window frame
    { 0, 0, 0 }, // menu text
    { 0, 0, 0 }, // window text
    { 255, 255, 255 }, // caption text
    { 212, 208, 200 }, // active border
    { 212, 208, 200 }, // inactive border
    { 128, 128, 128 }, // application workspace
    { 10, 36, 106 }, // highlight
    { 255, 255, 255 }, // highlight text
    { 212, 208, 200 }, // button face
    { 128, 128, 128 }, // button shadow
    { 128, 128, 128 }, // grey text
    { 0, 0, 0 }, // button text
    { 212, 208, 200 }, // inactive caption text
    { 255, 255, 255 }, // button highlight
    { 64, 64, 64 }, // 3-D dark shadow
    { 212, 208, 200 }, // 3-D light
    { 0, 0, 0 }, // info text
    { 255, 255, 225 }, // info background
    { 181, 181, 181 }, // (unused slot)
    { 0, 0, 128 }, // hot light
    { 166, 202, 240 }, // gradient active caption
    { 192, 192, 192 }, // gradient inactive caption
    { 49, 106, 197 }, // menu highlight
    { 236, 233, 216 }, // menu bar
} };

} // namespace

TColor ColorToRGB(TColor c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = u & 0xFFu;
        if (index < kSystemColors.size()) {
            const auto& rgb = kSystemColors[index];
            return static_cast<TColor>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
        }
        return 0;
    }
    return static_cast<TColor>(u & 0x00FFFFFFu);
}

TColor Mix(TColor c1, TColor c2, int32_t p)
{
    const uint32_t a = static_cast<uint32_t>(ColorToRGB(c1));
    const uint32_t b = static_cast<uint32_t>(ColorToRGB(c2));
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t ca = (a >> shift) & 0xFF;
        const int64_t cb = (b >> shift) & 0xFF;
        int64_t v = 255 - ((255 - ca) * p + (255 - cb) * 100) / 100;
        v = std::clamp<int64_t>(v, 0, 255);
        result |= static_cast<uint32_t>(v) << shift;
    }
    return static_cast<TColor>(result);
}

// ---- resampling ----

void StretchLanczos(TBitmap32& source, Bitmap& destination)
{
    const int dw = destination.Width();
    const int dh = destination.Height();
    if (dw <= 0 || dh <= 0)
        return;
    if (source.Empty()) {
        destination.Fill(0);
        return;
    }
    if (source.Width() == dw && source.Height() == dh) {
        std::memcpy(destination.Bits(), source.Bits(), source.PixelCount() * sizeof(Pixel));
        return;
    }
    // The whole source rectangle onto the whole destination rectangle, both
    // with the Lanczos stretch filter, drawn straight into the destination's
    // own pixels (lent to a TBitmap32 and given back) rather than into a
    // temporary of its size.
    source.SetStretchFilter(StretchFilter::Lanczos);
    TBitmap32 to;
    static_cast<Bitmap&>(to) = std::move(destination);
    to.SetStretchFilter(StretchFilter::Lanczos);
    to.Draw(to.BoundsRect(), source.BoundsRect(), source);
    destination = std::move(static_cast<Bitmap&>(to));
}

void StretchLanczos(const Bitmap& source, Bitmap& destination)
{
    TBitmap32 from;
    from.Assign(source);
    StretchLanczos(from, destination);
}

} // namespace qlc
