#pragma once
// Clip regions of the transition effects: TComplexRegion collects any number
// of rectangles and turns them into one region in a single step;
// PolygonRegion builds a winding-rule polygon from a flat coordinate list;
// ClipAndCopy copies the incoming picture onto the work bitmap through a
// region, CopyThroughUnion through the union of several. Coverage rules are
// those of Region (platform/gfx/regions/Region.h).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/regions/Region.h"

namespace qlc {

class TComplexRegion {
public:
    static constexpr int32_t kGrowBy = 500;
    // Bounds while no rectangle has been added.
    static constexpr Rect kEmptyBounds { 2147483647, 2147483647, -2147483647, -2147483647 };

    TComplexRegion() = default;
    TComplexRegion(const TComplexRegion&) = delete;
    TComplexRegion& operator=(const TComplexRegion&) = delete;

    // Frees the rectangles; Count and Capacity become 0, Bounds its empty value.
    void Clear();
    // Appends one rectangle as given: empty and inverted ones are stored too
    // (they add nothing to the union), overlaps are allowed. Grows the store
    // by 500 rectangles when it is full.
    void AddRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    // The union of all rectangles added, or none when none was ever added
    // (an object holding only empty rectangles gives an empty region). The
    // object keeps its rectangles.
    std::optional<Region> CreateRegion() const;

    int32_t Capacity() const { return m_capacity; }
    int32_t Count() const { return m_count; }
    const Rect& Bounds() const { return m_bounds; }
    std::span<const Rect> Rects() const { return { m_data.get(), static_cast<size_t>(m_count) }; }

private:
    std::unique_ptr<Rect[]> m_data;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    Rect m_bounds = kEmptyBounds;
};

// A polygon region from x0, y0, x1, y1, ... (an odd trailing value is
// ignored), filled by the winding rule.
Region PolygonRegion(std::span<const int32_t> coords);

// Copies all of Incoming onto Target at (0, 0) through the region; with no
// region nothing is drawn.
void ClipAndCopy(Bitmap& Target, const Bitmap& Incoming, const std::optional<Region>& region);
void ClipAndCopy(Bitmap& Target, const Bitmap& Incoming, const Region& region);
// Copies all of Incoming onto Target at (0, 0) except inside the rectangle
// (the rectangle is excluded from the clip; inverted corners are swapped).
void ClipAndCopyExcluding(Bitmap& Target, const Bitmap& Incoming, const Rect& excluded);

// Copies the pixels of one row covered by any of the spans from src to dst,
// within columns 0 .. width - 1. Sorts the spans by their left ends and
// copies each run of overlapping or touching ones once.
void CopyUnitedSpans(Pixel* dst, const Pixel* src, std::vector<Region::Span>& spans, int width);

// Copies all of Incoming onto Target at (0, 0) through the union of the
// shapes. The fast form never builds the union: it walks the rows once and
// copies each row's spans of all the shapes, merged where they overlap or
// touch.
void CopyThroughUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Region> shapes);

namespace reference {

// The union built shape by shape (Region::Union, in order), then one copy
// through it.
void CopyThroughUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Region> shapes);

} // namespace reference

} // namespace qlc
