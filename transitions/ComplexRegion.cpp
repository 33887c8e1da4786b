/*
 * Gathers rectangles in a growing array, passes them to Region in one call, and copies the
 * incoming picture through a region. AddRect keeps count, capacity and bounds in step with the
 * array.
 */
#include "transitions/ComplexRegion.h"

#include <algorithm>
#include <vector>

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
    if (m_count == m_capacity) {
        const int32_t capacity = m_capacity + kGrowBy;
        auto grown = std::make_unique<Rect[]>(static_cast<size_t>(capacity));
        // On the first growth the store is null and the count 0, so nothing is copied; later, 500
        // entries move into room for 1000.
        std::copy(m_data.get(), m_data.get() + m_count, grown.get());
        m_data = std::move(grown);
        m_capacity = capacity;
    }
    m_data[static_cast<size_t>(m_count++)] = Rect { Left, Top, Right, Bottom };
    // Empty and inverted rectangles widen the bounds too, so these can exceed the union.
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
    // The store is null only before the first AddRect or after Clear.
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
    // The clip is the whole of Target minus the excluded rectangle.
    const Region all(Rect { 0, 0, Target.Width(), Target.Height() });
    CopyThroughRegion(Target, Incoming, Region::Diff(all, Region(excluded)));
}

} // namespace qlc
