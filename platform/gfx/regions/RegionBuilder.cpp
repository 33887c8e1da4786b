/*
 * Appends bands of spans to a growing region and merges them where possible, and can also unite
 * many rectangles by sweeping down the picture. UniteRects clips and sorts the rectangles, keeps a
 * list of those crossing the current strip, and feeds each strip's merged spans through AddBand;
 * Take then hands over the result. Its scratch vectors are members, so one builder must not be
 * used by two threads at once.
 */
#include "platform/gfx/regions/RegionBuilder.h"

#include <algorithm>
#include <utility>

namespace qlc {

void RegionBuilder::AddBand(int top, int bottom, const Region::Span* spans, size_t count)
{
    if (top >= bottom || count == 0)
        return;
    auto& bands = m_region.m_bands;
    auto& all = m_region.m_spans;
    if (!bands.empty()) {
        Region::Band& last = bands.back();
        // Equal spans directly below the last band only lengthen it: rows 0 .. 2 and 2 .. 5 become
        // 0 .. 5. A gap between them prevents this.
        if (last.bottom == top && last.count == count
            && std::equal(spans, spans + count, all.begin() + last.first)) {
            last.bottom = bottom;
            return;
        }
    }
    bands.push_back({ top, bottom, static_cast<uint32_t>(all.size()), static_cast<uint32_t>(count) });
    all.insert(all.end(), spans, spans + count);
}

Region RegionBuilder::Take()
{
    Region out = std::move(m_region);
    // A moved-from region has no guaranteed contents, so the empty start is set explicitly.
    m_region = Region();
    return out;
}

Region RegionBuilder::UniteRects(std::span<const Rect> rects, int32_t W, int32_t H)
{
    m_region = Region();
    m_clipped.clear();
    m_clipped.reserve(rects.size());
    for (const Rect& r : rects) {
        const Rect c { std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, W), std::min(r.bottom, H) };
        if (!c.IsEmpty())
            m_clipped.push_back(c);
    }
    if (m_clipped.empty())
        return Take();

    // Band edges: every top and bottom (all within 0..H after clipping).
    const auto& rs = m_clipped;
    std::vector<uint8_t> isEdge(static_cast<size_t>(H) + 1, 0);
    // Counts are stored one place further on, so that after the running sum start[y] is the number
    // of rectangles with a top above y. Tops 0, 2, 2 give 0, 1, 1, 3: those with top 2 fill places
    // 1 and 2.
    std::vector<uint32_t> start(static_cast<size_t>(H) + 2, 0);
    for (const Rect& r : rs) {
        isEdge[static_cast<size_t>(r.top)] = 1;
        isEdge[static_cast<size_t>(r.bottom)] = 1;
        ++start[static_cast<size_t>(r.top) + 1];
    }
    m_edges.clear();
    for (int32_t y = 0; y <= H; ++y)
        if (isEdge[static_cast<size_t>(y)])
            m_edges.push_back(y);

    // The rectangles by top (a counting sort that keeps the order they came
    // in), and by left edge among those with the same top.
    for (size_t y = 1; y < start.size(); ++y)
        start[y] += start[y - 1];
    m_order.resize(rs.size());
    {
        // Filling advances a copy, because start is still needed to find each group below.
        std::vector<uint32_t> fill(start.begin(), start.end() - 1);
        for (uint32_t i = 0; i < rs.size(); ++i)
            m_order[fill[static_cast<size_t>(rs[i].top)]++] = i;
    }
    const auto byLeft = [&rs](uint32_t a, uint32_t b) { return rs[a].left < rs[b].left; };
    for (const int32_t y : m_edges) {
        const auto first = m_order.begin() + start[static_cast<size_t>(y)];
        const auto last = m_order.begin() + start[static_cast<size_t>(y) + 1];
        if (!std::is_sorted(first, last, byLeft))
            std::stable_sort(first, last, byLeft);
    }

    m_active.clear();
    size_t next = 0;
    for (size_t e = 0; e + 1 < m_edges.size(); ++e) {
        const int32_t y0 = m_edges[e], y1 = m_edges[e + 1];
        // Drop the rectangles that ended; the rest stay in order of left edge.
        m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                           [&rs, y0](uint32_t i) { return rs[i].bottom <= y0; }),
            m_active.end());
        // Bring in the rectangles that start here (already sorted by left).
        const size_t mid = m_active.size();
        while (next < m_order.size() && rs[m_order[next]].top == y0)
            m_active.push_back(m_order[next++]);
        // Both parts are sorted by left edge already, so a merge restores the order without a full
        // sort.
        if (mid != 0 && mid != m_active.size())
            std::inplace_merge(m_active.begin(), m_active.begin() + static_cast<std::ptrdiff_t>(mid),
                m_active.end(), byLeft);
        if (m_active.empty())
            continue;

        m_spans.clear();
        Region::Span cur { rs[m_active[0]].left, rs[m_active[0]].right };
        for (size_t k = 1; k < m_active.size(); ++k) {
            const Rect& r = rs[m_active[k]];
            // The left edges ascend, so a rectangle starting beyond cur.right ends the span for
            // good. Equality joins touching rectangles: [0, 4) and [4, 7) become [0, 7).
            if (r.left <= cur.right) {
                cur.right = std::max(cur.right, r.right);
            } else {
                m_spans.push_back(cur);
                cur = { r.left, r.right };
            }
        }
        m_spans.push_back(cur);
        AddBand(y0, y1, m_spans);
    }
    return Take();
}

} // namespace qlc
