#pragma once
// Builds a Region band by band, top to bottom, keeping it canonical: empty
// span lists are skipped and a band that touches the previous one with the
// same spans extends it. UniteRects builds the union of many rectangles in
// one sweep down the picture.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/regions/Region.h"

namespace qlc {

class RegionBuilder {
public:
    // Appends the band top .. bottom with the given spans, which must be
    // sorted, disjoint and not touching; top must not be above the bottom of
    // the band added before.
    void AddBand(int top, int bottom, const Region::Span* spans, size_t count);
    void AddBand(int top, int bottom, const std::vector<Region::Span>& spans)
    {
        AddBand(top, bottom, spans.data(), spans.size());
    }
    // The region built so far; the builder starts again empty.
    Region Take();

    // The union of rects clipped to (0, 0, W, H), built in one sweep down the
    // picture that keeps the rectangles crossing the current band sorted by
    // their left edge. Unlike Region::FromRects it never splits the x axis
    // into a tree, so many narrow rectangles of the same few heights (column
    // patterns) stay cheap. Empty and inverted rectangles contribute nothing.
    // Drops whatever was added before; the scratch storage is kept for the
    // next call.
    Region UniteRects(std::span<const Rect> rects, int32_t W, int32_t H);

private:
    Region m_region;
    std::vector<Rect> m_clipped;
    std::vector<int32_t> m_edges;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_active;
    std::vector<Region::Span> m_spans;
};

} // namespace qlc
