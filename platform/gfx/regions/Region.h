#pragma once
// Region: a set of pixels kept as sorted horizontal bands of sorted spans.
//
// Representation (canonical, so two regions with the same pixels compare
// equal):
//   - bands are sorted by top and do not overlap; each has top < bottom and
//     at least one span; gaps between bands are allowed;
//   - the spans of a band are sorted, each has left < right, and two spans of
//     one band neither overlap nor touch (right < next left);
//   - two bands that touch vertically never carry the same spans (they are
//     merged into one).
// Every rectangle is (left, top, right, bottom) with right and bottom
// exclusive; a pixel (x, y) is covered when some band has top <= y < bottom
// and one of its spans left <= x < right.
//
// Coverage rules of the constructors (they are the platform's own):
//   - Rect: inverted corners are swapped; no width or no height covers
//     nothing.
//   - FromRects: empty and inverted rectangles are dropped (not swapped);
//     the rest are united. Built in one pass: O((N + S) log N) for N
//     rectangles and S spans in the result.
//   - RoundRect(l, t, r, b, ew, eh): corners are swapped first; a shape of no
//     width or no height covers nothing. Otherwise it covers (l, t, r - 1,
//     b - 1): one pixel less on the right and bottom than the rectangle.
//     The corner ellipse is limited to that size (|ew|, |eh| at most
//     r - 1 - l and b - 1 - t); when either is below 2 the shape is the plain
//     rectangle (l, t, r - 1, b - 1). Rows of the corner arcs come from an
//     integer midpoint walk of the ellipse; a corner ellipse as large as the
//     shape gives the ellipse itself.
//   - Ellipse(l, t, r, b) is RoundRect(l, t, r, b, r - l, b - t): for
//     (0, 0, 10, 10) the rows 0..8 are 3 7 7 9 9 9 7 7 3 pixels wide.
//   - Polygon: the winding rule; each integer row y is scanned at y itself:
//     an edge from (x0, y0) to (x1, y1) counts on the rows min(y0, y1) <= y <
//     max(y0, y1) (horizontal edges never count), and the pixels covered run
//     from ceil(x where winding becomes non-zero) up to, not including,
//     ceil(x where it returns to zero).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace qlc {

struct Point {
    int x = 0, y = 0;
    friend constexpr bool operator==(const Point&, const Point&) = default;
};

class Region {
public:
    struct Span {
        int left, right;
        friend constexpr bool operator==(const Span&, const Span&) = default;
    };
    struct Band {
        int top, bottom;
        uint32_t first, count; // spans [first, first + count) of Spans()
        friend constexpr bool operator==(const Band&, const Band&) = default;
    };

    Region() = default;
    explicit Region(const Rect& r);

    static Region FromRects(std::span<const Rect> rects);
    static Region RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    static Region Ellipse(int left, int top, int right, int bottom);
    static Region Polygon(std::span<const Point> points);

    enum class Op { Union, Intersect, Xor, Diff };
    static Region Combine(const Region& a, const Region& b, Op op);
    static Region Union(const Region& a, const Region& b) { return Combine(a, b, Op::Union); }
    static Region Intersect(const Region& a, const Region& b) { return Combine(a, b, Op::Intersect); }
    static Region Xor(const Region& a, const Region& b) { return Combine(a, b, Op::Xor); }
    static Region Diff(const Region& a, const Region& b) { return Combine(a, b, Op::Diff); }

    Region& UnionWith(const Region& b) { return *this = Union(*this, b); }
    Region& IntersectWith(const Region& b) { return *this = Intersect(*this, b); }
    Region& XorWith(const Region& b) { return *this = Xor(*this, b); }
    Region& Subtract(const Region& b) { return *this = Diff(*this, b); }
    Region& Offset(int dx, int dy);

    bool IsEmpty() const { return m_bands.empty(); }
    // Smallest rectangle holding every covered pixel; (0, 0, 0, 0) when empty.
    Rect Bounds() const;
    bool Contains(int x, int y) const;
    // Number of covered pixels (64-bit: a region may be larger than any bitmap).
    int64_t Area() const;
    // One rectangle per span, band by band, top to bottom, left to right.
    std::vector<Rect> Rects() const;

    const std::vector<Band>& Bands() const { return m_bands; }
    const std::vector<Span>& Spans() const { return m_spans; }
    std::span<const Span> SpansOf(const Band& b) const { return { m_spans.data() + b.first, b.count }; }

    // Checks the representation invariants; throws std::logic_error on a fault.
    void Validate() const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    friend class RegionBuilder;
    std::vector<Band> m_bands;
    std::vector<Span> m_spans;
};

// Copies every pixel of source that lies inside clip onto the same position
// of target (source (x, y) to target (x, y)); pixels outside either bitmap are
// left alone. Whole spans are copied with memcpy.
void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& clip);

namespace reference {

// CopyThroughRegion pixel by pixel, testing every pixel against the region.
void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& clip);

} // namespace reference

} // namespace qlc
