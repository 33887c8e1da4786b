/*
 * Turns rectangles, rounded rectangles and polygons into pixel sets, combines such sets, answers
 * questions about them and copies bitmap pixels through them. The shape builders and Combine work
 * from top to bottom: they cut the picture into strips of rows in which the spans stay the same,
 * make one sorted span list for a strip and pass it to a RegionBuilder, whose Take returns the
 * finished region. The strips must arrive in descending position down the picture, because the
 * builder only compares a new one with the last. The queries and the copy rely on the resulting
 * order for binary search and early exits.
 */
#include "platform/gfx/regions/Region.h"

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/regions/RegionBuilder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qlc {

namespace {

using Span = Region::Span;

// Appends [l, r) to a sorted span list, merging with the last span when
// they touch or overlap. Spans must arrive sorted by left.
void PushSpan(std::vector<Span>& out, int l, int r)
{
    // An empty or reversed interval adds nothing, so callers need not test for it.
    if (l >= r)
        return;
    if (!out.empty() && out.back().right >= l) {
        // With [0, 5) last, adding [5, 8) gives [0, 8). The max matters when the new span ends
        // inside the last one: [0, 9) followed by [2, 4) must stay [0, 9).
        out.back().right = std::max(out.back().right, r);
        return;
    }
    out.push_back({ l, r });
}

// C++ division rounds towards zero, so a quotient with a remainder and operands of opposite sign
// is one too high: -7 / 2 gives -3, and the floor is -4. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b)
{
    // Rounding up is rounding down mirrored about zero: for 7 / 2, FloorDiv(-7, 2) is -4, so the
    // result is 4.
    return -FloorDiv(-a, b);
}

int ClampInt(int64_t v)
{
    // Values beyond the int range stick to its nearest end instead of wrapping round to the other
    // side.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Coverage counts over the compressed x coordinates of the rectangles;
// a node is "full" when every elementary interval under it is covered.
class CoverTree {
public:
    // Leaf i stands for the interval from xs[i] to xs[i + 1], so n coordinates make n - 1 leaves.
    // Nodes are numbered from 1 with children 2n and 2n + 1, for which four slots per leaf are
    // enough. The coordinates are held by reference and must be sorted, unique and outlive the
    // tree.
    explicit CoverTree(const std::vector<int>& xs)
        : m_xs(xs)
        , m_leaves(static_cast<int>(xs.size()) - 1)
        , m_count(4 * static_cast<size_t>(std::max(m_leaves, 1)), 0)
        , m_state(4 * static_cast<size_t>(std::max(m_leaves, 1)), None)
    {
    }
    // lo and hi are indexes into the coordinates, hi exclusive. A removal must repeat the exact
    // range of its addition, because counts stay on the nodes where that range was split up.
    void Add(int lo, int hi, int delta) { Update(1, 0, m_leaves, lo, hi, delta); }
    bool Any() const { return m_state[1] != None; }
    void Collect(std::vector<Span>& out) const { Collect(1, 0, m_leaves, out); }

private:
    enum : uint8_t { None, Partial, Full };
    void Update(size_t node, int lo, int hi, int l, int r, int delta)
    {
        if (r <= lo || hi <= l)
            return;
        if (l <= lo && hi <= r) {
            // The count stops at the highest node that fits inside the range and is not handed
            // down, which keeps an update logarithmic in the number of leaves.
            m_count[node] += delta;
        } else {
            const int mid = lo + (hi - lo) / 2;
            Update(2 * node, lo, mid, l, r, delta);
            Update(2 * node + 1, mid, hi, l, r, delta);
        }
        // Runs after the children have been updated, so states are recomputed from the bottom up
        // along the path.
        Refresh(node, lo, hi);
    }
    void Refresh(size_t node, int lo, int hi)
    {
        // A count on the node itself outranks its children. Their states are left as they are and
        // become visible again once this count drops to zero.
        if (m_count[node] > 0)
            m_state[node] = Full;
        else if (hi - lo == 1)
            m_state[node] = None;
        else {
            const uint8_t a = m_state[2 * node], b = m_state[2 * node + 1];
            // Two full halves make a full node even without a count of its own, so Collect can
            // stop here instead of descending.
            m_state[node] = (a == Full && b == Full) ? Full : (a == None && b == None) ? None : Partial;
        }
    }
    void Collect(size_t node, int lo, int hi, std::vector<Span>& out) const
    {
        if (m_state[node] == None)
            return;
        if (m_state[node] == Full) {
            // Neighbouring full nodes arrive from left to right and touch at their shared
            // coordinate; PushSpan joins them into one span.
            PushSpan(out, m_xs[lo], m_xs[hi]);
            return;
        }
        const int mid = lo + (hi - lo) / 2;
        Collect(2 * node, lo, mid, out);
        Collect(2 * node + 1, mid, hi, out);
    }

    const std::vector<int>& m_xs;
    int m_leaves;
    std::vector<int> m_count;
    std::vector<uint8_t> m_state;
};

// Combines two sorted span lists by a boolean operation.
void CombineSpans(std::span<const Span> a, std::span<const Span> b, Region::Op op, std::vector<Span>& out)
{
    // Walks the edges of both lists in order of x, tracking whether the position is inside a and
    // inside b. Each span counts as two edges: even numbers are left ends, odd numbers right ends.
    // For Diff with a = [0, 10) and b = [4, 6), a span opens at 0, closes at 4, opens again at 6
    // and closes at 10, giving [0, 4) and [6, 10).
    out.clear();
    const size_t na = a.size() * 2, nb = b.size() * 2;
    size_t ea = 0, eb = 0;
    bool inA = false, inB = false, inside = false;
    int start = 0;
    auto edge = [](std::span<const Span> s, size_t e) { return (e & 1) ? s[e / 2].right : s[e / 2].left; };
    while (ea < na || eb < nb) {
        const int xa = ea < na ? edge(a, ea) : INT_MAX;
        const int xb = eb < nb ? edge(b, eb) : INT_MAX;
        const int x = std::min(xa, xb);
        // Edges of both lists at the same x are taken in one step, before the result is tested.
        // The union of [0, 5) and [5, 9) therefore never closes at 5 and comes out as [0, 9).
        if (xa == x) {
            inA = !inA;
            ++ea;
        }
        if (xb == x) {
            inB = !inB;
            ++eb;
        }
        bool now = false;
        switch (op) {
        case Region::Op::Union:
            now = inA || inB;
            break;
        case Region::Op::Intersect:
            now = inA && inB;
            break;
        case Region::Op::Xor:
            now = inA != inB;
            break;
        case Region::Op::Diff:
            now = inA && !inB;
            break;
        }
        // Only a change of the result writes anything, so the output spans cannot touch each
        // other.
        if (now != inside) {
            if (now)
                start = x;
            else
                out.push_back({ start, x });
            inside = now;
        }
    }
}

} // namespace

Region::Region(const Rect& r)
{
    const int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    const int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    if (l >= rr || t >= b)
        return;
    // One band that uses the single span at index 0.
    m_bands.push_back({ t, b, 0, 1 });
    m_spans.push_back({ l, rr });
}

Region Region::FromRects(std::span<const Rect> rects)
{
    struct Event {
        int y;
        int lo, hi; // indexes into xs
        int delta;
    };
    // Only the distinct left and right edges matter to the tree, so its size depends on the number
    // of rectangles and not on the picture's width.
    std::vector<int> xs;
    xs.reserve(rects.size() * 2);
    size_t valid = 0;
    for (const Rect& r : rects) {
        if (r.IsEmpty())
            continue;
        xs.push_back(r.left);
        xs.push_back(r.right);
        ++valid;
    }
    if (valid == 0)
        return {};
    if (valid == 1) {
        for (const Rect& r : rects)
            if (!r.IsEmpty())
                return Region(r);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Every x looked up was put into xs before, so the lower bound is an exact match.
    auto index
        = [&xs](int x) { return static_cast<int>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin()); };

    std::vector<Event> events;
    events.reserve(valid * 2);
    for (const Rect& r : rects) {
        if (r.IsEmpty())
            continue;
        const int lo = index(r.left), hi = index(r.right);
        events.push_back({ r.top, lo, hi, 1 });
        events.push_back({ r.bottom, lo, hi, -1 });
    }
    // Order within one row does not matter, since all its events are applied before any spans are
    // read.
    std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.y < b.y; });

    CoverTree tree(xs);
    RegionBuilder builder;
    std::vector<Span> spans;
    size_t i = 0;
    while (i < events.size()) {
        const int y = events[i].y;
        // A rectangle's top lies above its bottom, so its +1 is applied in an earlier row than its
        // -1 and no count falls below zero.
        for (; i < events.size() && events[i].y == y; ++i)
            tree.Add(events[i].lo, events[i].hi, events[i].delta);
        // The tree now describes the rows from y to the next event. Rectangles (0, 0, 4, 2) and
        // (2, 1, 6, 3) give [0, 4) for row 0, [0, 6) for row 1 and [2, 6) for row 2. Rows that
        // nothing covers are left out as a gap.
        if (i < events.size() && tree.Any()) {
            spans.clear();
            tree.Collect(spans);
            builder.AddBand(y, events[i].y, spans);
        }
    }
    return builder.Take();
}

Region Region::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left == right || top == bottom)
        return {};
    // The shape covers one pixel less on the right and bottom.
    --right;
    --bottom;
    // Widened before subtracting, because the distance between two int coordinates may not fit an
    // int.
    const int64_t w = static_cast<int64_t>(right) - left, h = static_cast<int64_t>(bottom) - top;
    // The absolute value is taken in 64 bits, as the smallest int has no positive counterpart in
    // 32.
    const int ew = static_cast<int>(std::min<int64_t>(w, std::llabs(static_cast<int64_t>(ellipseWidth))));
    const int eh = static_cast<int>(std::min<int64_t>(h, std::llabs(static_cast<int64_t>(ellipseHeight))));
    if (ew < 2 || eh < 2)
        return Region(Rect { left, top, right, bottom });

    // Half-widths of the corner ellipse's rows, from an integer midpoint walk
    // (Zingl's ellipse rasteriser): inset[k] is how far row k of the corner
    // ellipse is indented from each side.
    std::vector<int> inset(static_cast<size_t>(eh), 0);
    // The walk starts at the middle row in the leftmost column and moves down and inwards, so x is
    // the indent and y the row. For a 9 by 9 corner ellipse, rows 4 to 8 get the indents 0, 0, 1,
    // 1 and 3, which makes them 9, 9, 7, 7 and 3 pixels wide.
    const int64_t a = ew - 1, b = eh - 1;
    const int64_t asq = 8 * a * a, bsq = 8 * b * b;
    int64_t dx = 4 * b * b * (1 - a);
    int64_t dy = 4 * a * a * (1 + (b % 2));
    int64_t err = dx + dy + a * a * (b % 2);
    int x = 0;
    int y = eh / 2;
    inset[static_cast<size_t>(y)] = 0;
    while (x <= ew / 2) {
        // Taken once per step, so that both tests below judge the same error even when the first
        // one changes err.
        const int64_t e2 = 2 * err;
        if (e2 >= dx) {
            ++x;
            // Evaluated from right to left: dx grows first and its new value is added to err.
            err += dx += bsq;
        }
        if (e2 <= dy) {
            ++y;
            err += dy += asq;
            // The walk can step below the last row before x reaches the centre; the test keeps
            // such a step out of the array.
            if (y < eh)
                inset[static_cast<size_t>(y)] = x;
        }
    }
    // A slim ellipse stops the walk before its last rows; they finish the
    // tip one column further out than the walk ended.
    for (int k = y + 1; k < eh; ++k)
        inset[static_cast<size_t>(k)] = std::clamp(x - 1, 0, static_cast<int>((w - 1) / 2));

    RegionBuilder builder;
    auto addRow = [&](int64_t rowTop, int64_t rowBottom, int in) {
        const int64_t l = static_cast<int64_t>(left) + in, r = static_cast<int64_t>(right) - in;
        // Rows whose indents meet in the middle cover nothing.
        if (l >= r)
            return;
        const Span s { ClampInt(l), ClampInt(r) };
        builder.AddBand(ClampInt(rowTop), ClampInt(rowBottom), &s, 1);
    };
    // Rows are added strictly downwards: the upper arc, the middle, the lower arc. With eh = 4 and
    // a height of 10 from top 0, these are rows 0 and 1, rows 2 to 8, and row 9. The first row
    // takes the last indent, b being eh - 1.
    const int half = eh / 2;
    // Upper rows mirror the lower half of the walk.
    for (int i = 0; i < half; ++i)
        addRow(static_cast<int64_t>(top) + i, static_cast<int64_t>(top) + i + 1,
            inset[static_cast<size_t>(b - i)]);
    // The middle row stretches over the straight part of the sides.
    addRow(static_cast<int64_t>(top) + half, static_cast<int64_t>(bottom) - eh + half + 1,
        inset[static_cast<size_t>(half)]);
    for (int i = half + 1; i < eh; ++i)
        addRow(static_cast<int64_t>(bottom) - eh + i, static_cast<int64_t>(bottom) - eh + i + 1,
            inset[static_cast<size_t>(i)]);
    return builder.Take();
}

Region Region::Ellipse(int left, int top, int right, int bottom)
{
    // Reversed corners give negative sizes here, of which RoundRect uses the absolute value.
    return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

Region Region::Polygon(std::span<const Point> points)
{
    struct Edge {
        int64_t x0, y0, x1, y1; // y0 < y1
        int dir;
    };
    std::vector<Edge> edges;
    const size_t n = points.size();
    if (n < 3)
        return {};
    int64_t minY = INT64_MAX, maxY = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        // The modulo joins the last point to the first, so the outline is closed without repeating
        // a point.
        const Point& q = points[(i + 1) % n];
        if (p.y == q.y)
            continue;
        Edge e;
        // Edges are stored pointing down the picture; dir remembers the direction they were drawn
        // in, which the winding count needs.
        if (p.y < q.y)
            e = { p.x, p.y, q.x, q.y, 1 };
        else
            e = { q.x, q.y, p.x, p.y, -1 };
        minY = std::min(minY, e.y0);
        maxY = std::max(maxY, e.y1);
        edges.push_back(e);
    }
    if (edges.empty())
        return {};
    // Sorted by first row so that the scan can admit edges with one index that only moves forward.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

    struct Crossing {
        int64_t x; // ceil of the exact crossing
        int dir;
    };
    RegionBuilder builder;
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<Span> spans;
    size_t next = 0;
    for (int64_t y = minY; y < maxY; ++y) {
        while (next < edges.size() && edges[next].y0 <= y)
            active.push_back(&edges[next++]);
        // An edge no longer counts on its end row. Where one edge ends and the next continues
        // downwards, the shared corner is thus counted once, not twice.
        std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
        crossings.clear();
        for (const Edge* e : active) {
            const int64_t dyE = e->y1 - e->y0;
            // The crossing is kept as a fraction over dyE, so only the final division rounds. For
            // an edge from (0, 0) to (3, 2), row 1 gives 3 / 2, rounded up to 2.
            const int64_t num = e->x0 * dyE + (y - e->y0) * (e->x1 - e->x0);
            crossings.push_back({ CeilDiv(num, dyE), e->dir });
        }
        // Crossings at the same x may come in any order: a span of no width between them is
        // dropped by PushSpan, and a break at that x is joined again.
        std::sort(crossings.begin(), crossings.end(),
            [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        spans.clear();
        int winding = 0;
        int64_t start = 0;
        for (const Crossing& c : crossings) {
            const int before = winding;
            winding += c.dir;
            // A span opens when the winding leaves zero and closes when it returns; crossings
            // between the two lie inside the shape and leave no mark.
            if (before == 0 && winding != 0)
                start = c.x;
            else if (before != 0 && winding == 0)
                PushSpan(spans, ClampInt(start), ClampInt(c.x));
        }
        builder.AddBand(ClampInt(y), ClampInt(y + 1), spans);
    }
    return builder.Take();
}

Region Region::Combine(const Region& a, const Region& b, Op op)
{
    // With b empty, union, xor and difference all leave a unchanged.
    if (b.IsEmpty())
        return op == Op::Intersect ? Region() : a;
    if (a.IsEmpty())
        return (op == Op::Union || op == Op::Xor) ? b : Region();

    // Every band edge of either region starts a new elementary interval.
    std::vector<int> ys;
    ys.reserve((a.m_bands.size() + b.m_bands.size()) * 2);
    for (const Band& band : a.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    RegionBuilder builder;
    std::vector<Span> spans;
    size_t ia = 0, ib = 0;
    // No band begins or ends inside y0 .. y1, so a band that covers y0 covers the whole interval.
    // Bands 0 .. 10 and 4 .. 6 give the intervals 0 .. 4, 4 .. 6 and 6 .. 10.
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k], y1 = ys[k + 1];
        // Both indexes only move forward, so the bands of each region are passed once in the whole
        // loop.
        while (ia < a.m_bands.size() && a.m_bands[ia].bottom <= y0)
            ++ia;
        while (ib < b.m_bands.size() && b.m_bands[ib].bottom <= y0)
            ++ib;
        std::span<const Span> sa, sb;
        // Otherwise the next band starts further down and this region's span list stays empty for
        // the interval.
        if (ia < a.m_bands.size() && a.m_bands[ia].top <= y0)
            sa = a.SpansOf(a.m_bands[ia]);
        if (ib < b.m_bands.size() && b.m_bands[ib].top <= y0)
            sb = b.SpansOf(b.m_bands[ib]);
        if (sa.empty() && sb.empty())
            continue;
        CombineSpans(sa, sb, op, spans);
        // Intervals cut apart by an edge that made no difference to the result are merged again
        // here.
        builder.AddBand(y0, y1, spans);
    }
    return builder.Take();
}

Region& Region::Offset(int dx, int dy)
{
    // Moving everything by the same amount keeps the order and the gaps, so no rebuild is needed.
    // The moved coordinates must still fit an int.
    for (Band& b : m_bands) {
        b.top += dy;
        b.bottom += dy;
    }
    for (Span& s : m_spans) {
        s.left += dx;
        s.right += dx;
    }
    return *this;
}

Rect Region::Bounds() const
{
    if (m_bands.empty())
        return {};
    Rect r { INT_MAX, m_bands.front().top, INT_MIN, m_bands.back().bottom };
    for (const Band& b : m_bands) {
        // Spans are sorted within a band, so its first and last span give its extent; the widest
        // band can be anywhere, so all are visited.
        r.left = std::min(r.left, m_spans[b.first].left);
        r.right = std::max(r.right, m_spans[b.first + b.count - 1].right);
    }
    return r;
}

bool Region::Contains(int x, int y) const
{
    // Finds the first band that ends below y. It may also start below y: with bands 0 .. 3 and 5
    // .. 8, row 4 finds the second, and the test of top rejects it.
    auto it = std::upper_bound(
        m_bands.begin(), m_bands.end(), y, [](int v, const Band& b) { return v < b.bottom; });
    if (it == m_bands.end() || it->top > y)
        return false;
    auto spans = SpansOf(*it);
    // The same search along x: the first span ending right of x is the only one that can hold it.
    auto s
        = std::upper_bound(spans.begin(), spans.end(), x, [](int v, const Span& sp) { return v < sp.right; });
    return s != spans.end() && s->left <= x;
}

int64_t Region::Area() const
{
    int64_t area = 0;
    for (const Band& b : m_bands) {
        int64_t width = 0;
        for (const Span& s : SpansOf(b))
            width += static_cast<int64_t>(s.right) - s.left;
        area += width * (static_cast<int64_t>(b.bottom) - b.top);
    }
    return area;
}

std::vector<Rect> Region::Rects() const
{
    std::vector<Rect> out;
    out.reserve(m_spans.size());
    for (const Band& b : m_bands)
        for (const Span& s : SpansOf(b))
            out.push_back({ s.left, b.top, s.right, b.bottom });
    return out;
}

void Region::Validate() const
{
    auto fail = [](const std::string& what) { throw std::logic_error("invalid region: " + what); };
    size_t expectedFirst = 0;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band& b = m_bands[i];
        if (b.top >= b.bottom)
            fail("band without height");
        if (b.count == 0)
            fail("band without spans");
        // Spans must follow one another without holes or sharing. This comes before SpansOf, which
        // does no range check of its own.
        if (b.first != expectedFirst || static_cast<size_t>(b.first) + b.count > m_spans.size())
            fail("band spans out of order");
        expectedFirst = b.first + b.count;
        auto spans = SpansOf(b);
        for (size_t k = 0; k < spans.size(); ++k) {
            if (spans[k].left >= spans[k].right)
                fail("span without width");
            if (k > 0 && spans[k - 1].right >= spans[k].left)
                fail("spans overlap or touch");
        }
        if (i > 0) {
            const Band& p = m_bands[i - 1];
            if (p.bottom > b.top)
                fail("bands overlap");
            if (p.bottom == b.top && p.count == b.count
                && std::equal(spans.begin(), spans.end(), m_spans.begin() + p.first))
                fail("touching bands not merged");
        }
    }
    // Spans after the last band's belong to no band, yet would make two regions with the same
    // pixels compare unequal.
    if (expectedFirst != m_spans.size())
        fail("unused spans");
}

void CopyThroughRegion(Bitmap& target, const Bitmap& source, const Region& clip)
{
    if (!FastPathsEnabled()) {
        reference::CopyThroughRegion(target, source, clip);
        return;
    }
    const int w = std::min(target.Width(), source.Width());
    const int h = std::min(target.Height(), source.Height());
    if (w <= 0 || h <= 0)
        return;
    const auto& bands = clip.Bands();
    // The rows the region covers in the frame and the pixels it copies
    // there: the pool splits those rows only, by the real work, so that a
    // thin region is not split for nothing and no band is left empty.
    int top = h, bottom = 0;
    int64_t pixels = 0;
    for (const Region::Band& b : bands) {
        // Rows are clipped to the part both bitmaps have, since a region may reach beyond either.
        const int y0 = std::max(b.top, 0), y1 = std::min(b.bottom, h);
        if (y0 >= y1)
            continue;
        int64_t width = 0;
        // A span wholly outside the columns gives a negative difference, which must not reduce the
        // sum.
        for (const Region::Span& s : clip.SpansOf(b))
            width += std::max(0, std::min(s.right, w) - std::max(s.left, 0));
        if (width == 0)
            continue;
        top = std::min(top, y0);
        bottom = std::max(bottom, y1);
        pixels += width * (y1 - y0);
    }
    if (pixels == 0)
        return;
    // Bands of rows on all cores; each walks the region's bands it meets.
    BandPool::Shared().Run(bottom - top, pixels, [&](int from, int to) {
        // The pool's row numbers count from 0; adding top turns them into bitmap rows.
        const int first = top + from, last = top + to;
        // Each piece of work searches for its own first band, so pieces share no position and only
        // read the region.
        auto it = std::upper_bound(
            bands.begin(), bands.end(), first, [](int v, const Region::Band& b) { return v < b.bottom; });
        for (; it != bands.end() && it->top < last; ++it) {
            const auto spans = clip.SpansOf(*it);
            const int y0 = std::max(it->top, first), y1 = std::min(it->bottom, last);
            for (int y = y0; y < y1; ++y) {
                Pixel* dst = target.Row(y);
                const Pixel* src = source.Row(y);
                for (const Region::Span& s : spans) {
                    if (s.right <= 0)
                        continue;
                    // Spans are sorted, so all later ones lie beyond the right edge too.
                    if (s.left >= w)
                        break;
                    // After the two tests above l is less than r, so the length passed to memcpy
                    // is positive.
                    const int l = std::max(s.left, 0), r = std::min(s.right, w);
                    std::memcpy(dst + l, src + l, static_cast<size_t>(r - l) * sizeof(Pixel));
                }
            }
        }
    });
}

} // namespace qlc
