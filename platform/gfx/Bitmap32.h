#pragma once
// TBitmap32: the 32-bit drawing surface of the animation. It shares the
// layout of Bitmap (top-down rows, no gap, one word per pixel) and reads each
// word as 0xAARRGGBB, so picture rows and animation rows copy word for word.
//
// On top of the pixels it carries the properties that decide how it is drawn
// onto another TBitmap32:
//   - DrawMode: Opaque replaces destination words; Blend mixes the source's
//     colour over the destination with alpha = source alpha x master alpha;
//     Custom calls the bitmap's combine callback for every covered pixel.
//   - MasterAlpha: 0..255, used by Blend and handed to the combine callback.
//   - StretchFilter: how the source is resampled when the destination
//     rectangle differs in size from the source rectangle.
//
// Blending: each colour channel becomes (F x a + B x (255 - a) + 127) / 255,
// so alpha 0 keeps the destination and alpha 255 replaces it; the
// destination's alpha byte is kept.
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <functional>

namespace qlc {

using Color32 = uint32_t; // 0xAARRGGBB

constexpr Color32 Color32Of(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return (static_cast<Color32>(a) << 24) | (static_cast<Color32>(r) << 16) | (static_cast<Color32>(g) << 8)
        | b;
}
constexpr uint8_t AlphaOf(Color32 c)
{
    return static_cast<uint8_t>(c >> 24);
}

enum class DrawMode { Opaque, Blend, Custom };
enum class StretchFilter { Nearest, Draft, Linear, Lanczos };

// Combines the source word F into the destination word B; M is the source
// bitmap's master alpha. Used only by DrawMode::Custom.
using CombineCallback = std::function<void(Color32 F, Color32& B, uint8_t M)>;

// Mixes the colour channels of f over b at alpha a (0..255); keeps b's alpha byte.
inline Color32 BlendColor(Color32 f, Color32 b, uint32_t a)
{
    if (a == 0)
        return b;
    const uint32_t ia = 255 - a;
    const uint32_t r = (((f >> 16) & 0xFF) * a + ((b >> 16) & 0xFF) * ia + 127) / 255;
    const uint32_t g = (((f >> 8) & 0xFF) * a + ((b >> 8) & 0xFF) * ia + 127) / 255;
    const uint32_t bl = ((f & 0xFF) * a + (b & 0xFF) * ia + 127) / 255;
    return (b & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

class TBitmap32 : public Bitmap {
public:
    TBitmap32() = default;
    TBitmap32(int width, int height, Color32 fill = 0)
        : Bitmap(width, height, fill)
    {
    }

    // Sets the size; the contents become fill. Drawing properties are kept.
    void SetSize(int width, int height, Color32 fill = 0) { Resize(width, height, fill); }
    Rect BoundsRect() const { return Rect { 0, 0, Width(), Height() }; }

    DrawMode GetDrawMode() const { return m_drawMode; }
    void SetDrawMode(DrawMode mode) { m_drawMode = mode; }
    uint8_t MasterAlpha() const { return m_masterAlpha; }
    void SetMasterAlpha(uint8_t alpha) { m_masterAlpha = alpha; }
    StretchFilter GetStretchFilter() const { return m_filter; }
    void SetStretchFilter(StretchFilter filter) { m_filter = filter; }
    const CombineCallback& OnCombine() const { return m_combine; }
    void SetOnCombine(CombineCallback combine) { m_combine = std::move(combine); }

    // Copies the pixels of a picture bitmap, taking its size.
    void Assign(const Bitmap& source);

    // Draws the whole of src with its top-left corner at (x, y), clipped,
    // with src's draw mode and master alpha.
    void Draw(int x, int y, const TBitmap32& src);
    // Draws srcRect of src into dstRect of this bitmap, resampling with src's
    // stretch filter when the sizes differ, clipped to both bitmaps, with
    // src's draw mode, combine callback and master alpha. A srcRect reaching
    // outside src is cut, and dstRect shrinks in proportion.
    void Draw(const Rect& dstRect, const Rect& srcRect, const TBitmap32& src);

    // Blends color (its alpha byte is the alpha) into pixel (x, y); nothing
    // happens outside the bitmap.
    void BlendPixel(int x, int y, Color32 color);
    // A blended line from (x1, y1) towards (x2, y2) with the end point left
    // out, clipped to the bitmap. Every pixel of the line is blended once.
    void BlendLine(int x1, int y1, int x2, int y2, Color32 color);

    // Mirrors the picture left to right in place.
    void FlipHorz();

private:
    DrawMode m_drawMode = DrawMode::Opaque;
    uint8_t m_masterAlpha = 255;
    StretchFilter m_filter = StretchFilter::Nearest;
    CombineCallback m_combine;
};

// The reference forms of the optimised paths, kept for tests: the line drawn
// by testing every step against the bounds, and resampling into a fresh
// bitmap of dstWidth x dstHeight with one filter.
namespace reference {
void BlendLine(TBitmap32& bmp, int x1, int y1, int x2, int y2, Color32 color);
TBitmap32 Resample(const TBitmap32& src, int dstWidth, int dstHeight, StretchFilter filter);
} // namespace reference

} // namespace qlc
