#pragma once
// Pixel effects: Fade, Pixelate, Dissolve and the two Random Bars, which walk
// the pixel rows directly, and the blend they share.
#include <cstdint>
#include <span>

#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> PixelEffects();

// Blends the rectangle (Left, Top, Width, Height) of Incoming into the same
// rectangle of Target with the weight a = MulDiv(256, Percent, 100): each
// colour byte t becomes t + floor((i - t) * a / 256). The fourth byte is left
// alone; the rectangle is clipped to the bitmaps.
void BlendRect(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height);

// Dissolve and Random Bars Vertical run many generator chains side by side
// and select whole rows at once: with the widest vector registers the
// processor has, or with portable loops. Both give the pixels of the plain
// walk below; the effects use Widest unless fast paths are off.
enum class RowLoop { Widest, Portable };
void DissolveFrame(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P, RowLoop loop);
void RandomBarsVerticalFrame(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P, RowLoop loop);

namespace reference {

// BlendRect byte by byte.
void BlendRect(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height);
// Dissolve one draw at a time: Random(100) < P per pixel through the shared
// generator reseeded with W + H, walking storage order (bottom row first);
// the generator's state is restored afterwards.
void Dissolve(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P);
// Random Bars Vertical one column at a time: Random(100) < P per column, left
// to right, from the generator reseeded with W + H; restored afterwards.
void RandomBarsVertical(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t P);

} // namespace reference

} // namespace qlc
