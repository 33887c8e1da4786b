#pragma once
// Effect families of the catalogue and the drawing helpers they share. Each
// family's lookup gives the procedure of one of its ids, or nullptr for an id
// of another family.
#include <cstdint>

#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace qlc {

// Block-copy wipes, slides, expands, quarters and pushes (PSEffectWipes.cpp).
TEffectProc WipeEffectProc(int id);
// Unrolls and gradual build-ups (PSEffectUnroll.cpp).
TEffectProc UnrollEffectProc(int id);
// Fade, Pixelate, Dissolve and Random Bars (PSEffectPixel.cpp).
TEffectProc PixelEffectProc(int id);

// Adds a brightness ramp to the columns Left .. Left + Count - 1 of Target:
// each colour byte of a column gets the column's offset added, clamped to
// 0..255; the fourth byte is left alone. The ramp starts at -Amount, rises to
// about 0 in the middle of the band and falls back. Nothing changes when
// Count < 2 or Amount = 0. Columns outside Target are skipped.
void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count);
// The same for the rows Top .. Top + Count - 1, counted upward from the
// band's bottom row.
void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count);
// The offsets ShadeColumns and ShadeRows add, index 0 for column i = 1 (the
// band's left column) or row i = 1 (the band's bottom row).
void ShadeColumnOffsets(uint8_t Amount, int32_t Count, int32_t* offsets);
void ShadeRowOffsets(uint8_t Amount, int32_t Count, int32_t* offsets);

// Blends the rectangle (Left, Top, Width, Height) of Incoming into the same
// rectangle of Target with the weight a = MulDiv(256, Percent, 100): each
// colour byte t becomes t + floor((i - t) * a / 256). The fourth byte is left
// alone; the rectangle is clipped to the bitmaps.
void BlendRect(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height);
// The plain per-byte form of BlendRect, kept for tests.
void BlendRectReference(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height);

} // namespace qlc
