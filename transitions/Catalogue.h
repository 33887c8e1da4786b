#pragma once
// The transition catalogue: 169 numbered effects, each a name and the
// procedure that draws one frame of it.
//
// An effect procedure draws one frame into Target, which holds the outgoing
// picture on entry (the caller redraws it before every call), from Incoming,
// the incoming picture exactly as it will be shown. W and H are the size of
// both bitmaps, P the progress in percent (0..100), and X and Y the progress
// extents that keep the picture's proportions (see ProgressExtents). A
// procedure keeps nothing from one call to the next.
//
// Ids are stored by projects and never change. An id whose procedure is not
// built into this program has Proc == nullptr and is reported as not
// available; nothing pretends to play it.
#include <array>
#include <cstdint>
#include <span>

#include "platform/gfx/Bitmap.h"

namespace qlc {

using TEffectProc
    = void (*)(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P);

struct TEffect {
    const char* Name;
    TEffectProc Proc;
};

constexpr int kEffectCount = 169;

// One effect of a family's table: the id it draws and its procedure. Each
// family (Wipes.h, Unroll.h, PixelEffects.h, Bars.h, Shapes.h, Tiles.h,
// Rotations.h) exports one table; the catalogue joins them, and every id is
// claimed by exactly one family.
struct TEffectEntry {
    int Id;
    TEffectProc Proc;
};
// Every family's table.
std::span<const std::span<const TEffectEntry>> EffectFamilies();
// The procedure of id in one family's table, or nullptr when the family does
// not draw it.
TEffectProc FindInFamily(std::span<const TEffectEntry> family, int id);

// Indexed by the effect id, 1 to 169; entry 0 is unused (no name, no
// procedure).
extern const std::array<TEffect, kEffectCount + 1> EffectList;
// The same table, usable also while static objects are being initialised
// (EffectList is filled in then too, in an order the language leaves open).
const std::array<TEffect, kEffectCount + 1>& EffectTable();

// The catalogue entry of an id, or nullptr for an id outside 1 to 169.
const TEffect* FindEffect(int id);
// True when the id is in the catalogue and its procedure is built.
bool EffectAvailable(int id);

struct ProgressExtent {
    int32_t X, Y;
};
// X and Y for a progress P: the longer side scales with P (MulDiv(side, P,
// 100)) and the other follows it in the picture's proportions.
ProgressExtent ProgressExtents(int32_t W, int32_t H, int32_t P);

// Calls the effect's procedure for one frame with X and Y computed from P.
// Throws std::out_of_range for an id outside the catalogue and
// std::logic_error for an effect that is not available or bitmaps whose
// sizes differ.
void RunEffect(int id, Bitmap& Target, const Bitmap& Incoming, int32_t P);

} // namespace qlc
