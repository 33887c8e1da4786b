/*
 * Collects rectangles for a clip region and copies the incoming picture onto the work bitmap
 * through regions. Added rectangles go into a growable array, with running bounds, and become a
 * region only on request. The union copy builds no region: each worker walks the shapes' bands row
 * by row with its own cursors, and passes every row's gathered spans to a merge step that does the
 * copying.
 */
#include "transitions/ComplexRegion.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"

namespace qlc {

void TComplexRegion::Clear()
{
    m_data.reset();
    m_capacity = 0;
    m_count = 0;
    m_bounds = kEmptyBounds;
}

void TComplexRegion::AddRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    // Count and capacity both start at 0, so the first call allocates too. The 501st rectangle
    // moves the 500 stored ones into an array of 1000.
    if (m_count == m_capacity) {
        const int32_t capacity = m_capacity + kGrowBy;
        auto grown = std::make_unique<Rect[]>(static_cast<size_t>(capacity));
        std::copy(m_data.get(), m_data.get() + m_count, grown.get());
        m_data = std::move(grown);
        m_capacity = capacity;
    }
    m_data[static_cast<size_t>(m_count++)] = Rect { Left, Top, Right, Bottom };
    // Empty and inverted rectangles move the bounds as well, so these can reach beyond the area
    // the union covers.
    if (Left < m_bounds.left)
        m_bounds.left = Left;
    if (Top < m_bounds.top)
        m_bounds.top = Top;
    if (Right > m_bounds.right)
        m_bounds.right = Right;
    if (Bottom > m_bounds.bottom)
        m_bounds.bottom = Bottom;
}

std::optional<Region> TComplexRegion::CreateRegion() const
{
    // The array appears with the first AddRect and goes only in Clear, so a null pointer means
    // nothing was added since.
    if (!m_data)
        return std::nullopt;
    return Region::FromRects(Rects());
}

Region PolygonRegion(std::span<const int32_t> coords)
{
    std::vector<Point> points(coords.size() / 2);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = { coords[2 * i], coords[2 * i + 1] };
    return Region::Polygon(points);
}

void ClipAndCopy(Bitmap& Target, const Bitmap& Incoming, const std::optional<Region>& region)
{
    if (region)
        CopyThroughRegion(Target, Incoming, *region);
}

void ClipAndCopy(Bitmap& Target, const Bitmap& Incoming, const Region& region)
{
    CopyThroughRegion(Target, Incoming, region);
}

void ClipAndCopyExcluding(Bitmap& Target, const Bitmap& Incoming, const Rect& excluded)
{
    const Region all(Rect { 0, 0, Target.Width(), Target.Height() });
    CopyThroughRegion(Target, Incoming, Region::Diff(all, Region(excluded)));
}

void CopyUnitedSpans(Pixel* dst, const Pixel* src, std::vector<Region::Span>& spans, int width)
{
    if (spans.empty())
        return;
    // A few spans a row: sorted by their left ends, then merged.
    std::sort(spans.begin(), spans.end(),
        [](const Region::Span& a, const Region::Span& b) { return a.left < b.left; });
    auto copy = [&](int l, int r) {
        l = std::max(l, 0);
        r = std::min(r, width);
        if (l < r)
            std::memcpy(dst + l, src + l, static_cast<size_t>(r - l) * sizeof(Pixel));
    };
    int l = spans[0].left, r = spans[0].right;
    for (size_t k = 1; k < spans.size(); ++k) {
        // Strictly greater, so touching spans join: 0..4 and 4..9 make one copy of 0..9, while
        // 12..15 starts a new run.
        if (spans[k].left > r) {
            copy(l, r);
            l = spans[k].left;
        }
        // A span may lie inside the current run: after 0..10, 2..5 must not pull the end back to
        // 5.
        r = std::max(r, spans[k].right);
    }
    // The loop copies a run only when the next one begins, so the last is still pending here.
    copy(l, r);
}

void CopyThroughUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Region> shapes)
{
    if (!FastPathsEnabled()) {
        reference::CopyThroughUnion(Target, Incoming, shapes);
        return;
    }
    const int w = std::min(Target.Width(), Incoming.Width());
    const int h = std::min(Target.Height(), Incoming.Height());
    if (w <= 0 || h <= 0)
        return;
    // Bands of rows on all cores, as a copy through one region; each keeps a
    // cursor into every shape's bands.
    BandPool::Shared().Run(h, int64_t { w } * h, [&](int first, int last) {
        std::vector<const Region::Band*> at(shapes.size()), end(shapes.size());
        for (size_t i = 0; i < shapes.size(); ++i) {
            const auto& bands = shapes[i].Bands();
            // Finds the first band ending below row first: with bottoms 10 and 20, row 10 starts
            // at the second. This needs bands ordered from top to bottom.
            at[i] = std::upper_bound(bands.data(), bands.data() + bands.size(), first,
                [](int v, const Region::Band& b) { return v < b.bottom; });
            end[i] = bands.data() + bands.size();
        }
        std::vector<Region::Span> spans;
        for (int y = first; y < last; ++y) {
            spans.clear();
            for (size_t i = 0; i < shapes.size(); ++i) {
                while (at[i] != end[i] && at[i]->bottom <= y)
                    ++at[i];
                // In a gap between bands the cursor waits at the next band and the shape adds no
                // spans.
                if (at[i] != end[i] && at[i]->top <= y) {
                    const auto row = shapes[i].SpansOf(*at[i]);
                    spans.insert(spans.end(), row.begin(), row.end());
                }
            }
            CopyUnitedSpans(Target.Row(y), Incoming.Row(y), spans, w);
        }
    });
}

} // namespace qlc
