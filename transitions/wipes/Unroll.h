#pragma once
// Unrolls and gradual build-ups, and the shading of the roll they share.
#include <cstdint>
#include <span>

#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> UnrollEffects();

// Adds a brightness ramp to the columns Left .. Left + Count - 1 of Target:
// each colour byte of a column gets the column's offset added, clamped to
// 0..255; the fourth byte is left alone. The ramp starts at -Amount, rises to
// about 0 in the middle of the band and falls back. Nothing changes when
// Count < 2 or Amount = 0. Columns outside Target are skipped.
void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count);
// The same for the rows Top .. Top + Count - 1, counted upward from the
// band's bottom row.
void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count);
// The shading Amount of a roll's band.
constexpr uint8_t kRollShade = 48;

// One frame of an unroll from the left or right, drawn row by row: the
// mirrored roll of R columns (Target column RollDst - k takes Incoming column
// RollSrc + k, 0 <= k < R, where both lie inside their bitmaps), the revealed
// part (CopyRect of columns CopyLeft .. CopyLeft + CopyWidth - 1, rows 0 ..
// H - 1, from the same place in Incoming), then ShadeColumns(Target,
// kRollShade, ShadeLeft, R): each row is done before the next one starts.
void UnrollColumns(Bitmap& Target, const Bitmap& Incoming, int32_t H, int32_t RollDst, int32_t RollSrc,
    int32_t R, int32_t CopyLeft, int32_t CopyWidth, int32_t ShadeLeft);

// The offsets ShadeColumns and ShadeRows add, index 0 for column i = 1 (the
// band's left column) or row i = 1 (the band's bottom row).
void ShadeColumnOffsets(uint8_t Amount, int32_t Count, int32_t* offsets);
void ShadeRowOffsets(uint8_t Amount, int32_t Count, int32_t* offsets);

namespace reference {

// The two shadings pixel by pixel.
void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count);
void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count);
// The unroll's three parts one after another over the whole bitmap.
void UnrollColumns(Bitmap& Target, const Bitmap& Incoming, int32_t H, int32_t RollDst, int32_t RollSrc,
    int32_t R, int32_t CopyLeft, int32_t CopyWidth, int32_t ShadeLeft);

} // namespace reference

} // namespace qlc
