#pragma once
// Bars, criss-cross, uneven shreds and speckles: bands that advance across
// the screen, built from rectangles and drawn as their union.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/regions/Region.h"
#include "transitions/Catalogue.h"

namespace qlc {

// The ids this family draws and their procedures.
std::span<const TEffectEntry> BarsEffects();

// The rectangles of the bar, shred and speckle patterns, appended to Out in
// the order the region is built from (the shreds and speckles draw from the
// shared generator in that order, without reseeding).
void BarsRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);
void ShredRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);
void SpeckleRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind);

// The frame's region of each pattern: the union of its rectangles.
Region BarsRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);
Region ShredRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);
Region SpeckleRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind);

// Copies Incoming into Target inside the union of rects clipped to Target,
// each pixel once; the union is built in one sweep (RegionBuilder).
void CopyRectUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Rect> rects);

} // namespace qlc
