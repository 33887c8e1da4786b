#include "platform/gfx/Blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/core/cpu/FastPaths.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QLC_BLIT_AVX2 1
#include <immintrin.h>
#endif

namespace qlc {

namespace {

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

struct Span1 {
    int64_t lo, hi; // [lo, hi)
};

Span1 ClipSpan(Span1 a, Span1 b)
{
    return { std::max(a.lo, b.lo), std::min(a.hi, b.hi) };
}

// A scaled row copy planned once per stretch, for destination pixels in
// blocks of eight. A block whose sources lie within eight, sixteen or
// thirty-two neighbouring source columns reads them with one, two or four
// unaligned loads and lane permutations; any other block (shrinking by more
// than four, or a source row too short for whole loads) reads its eight
// pixels one by one. (A hardware gather is slower than either here.)
struct RowPlan {
    enum Kind : uint8_t { OneLoad, TwoLoads, FourLoads, Single };
    std::vector<int32_t> first; // per block: first source column loaded (0 for single reads)
    // Eight per block: source column minus first, under 32, in a byte (read
    // through a quarter of the memory of whole words: measured a tenth
    // faster at 3840 x 2160); single reads take their columns from the map.
    std::vector<uint8_t> lanes;
    std::vector<uint8_t> kind;
    int blocks = 0;
    bool allOneLoad = false; // every block is OneLoad (enlarging rows)
};

// xm: the source column of each of the n destination pixels, all inside a
// source row of `readable` columns.
RowPlan PlanRow(const int* xm, int n, int readable)
{
    RowPlan plan;
    plan.blocks = n / 8;
    plan.first.resize(static_cast<size_t>(plan.blocks));
    plan.lanes.resize(static_cast<size_t>(plan.blocks) * 8);
    plan.kind.resize(static_cast<size_t>(plan.blocks));
    for (int b = 0; b < plan.blocks; ++b) {
        const int* m = xm + 8 * b;
        const int lo = *std::min_element(m, m + 8), hi = *std::max_element(m, m + 8);
        // Loads near the end of the source row start early enough to end
        // with it (the lanes then pick further in).
        RowPlan::Kind kind = RowPlan::Single;
        int base = 0;
        if (hi - lo < 8 && readable >= 8)
            kind = RowPlan::OneLoad, base = std::min(lo, readable - 8);
        else if (hi - lo < 16 && readable >= 16)
            kind = RowPlan::TwoLoads, base = std::min(lo, readable - 16);
        else if (hi - lo < 32 && readable >= 32)
            kind = RowPlan::FourLoads, base = std::min(lo, readable - 32);
        plan.first[static_cast<size_t>(b)] = base;
        plan.kind[static_cast<size_t>(b)] = kind;
        for (int k = 0; k < 8; ++k)
            plan.lanes[static_cast<size_t>(8 * b + k)]
                = kind == RowPlan::Single ? 0 : static_cast<uint8_t>(m[k] - base);
    }
    plan.allOneLoad
        = std::all_of(plan.kind.begin(), plan.kind.end(), [](uint8_t k) { return k == RowPlan::OneLoad; });
    return plan;
}

#if defined(QLC_BLIT_AVX2)
__attribute__((target("avx2"))) inline __m256i LoadEight(const Pixel* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// One planned block: all of its source pixels are read before any of its
// eight destination pixels is written.
__attribute__((target("avx2"))) inline void StretchBlockAvx2(
    Pixel* d, const Pixel* s, uint8_t kind, int32_t first, const uint8_t* lanes, const int* xm)
{
    const __m256i idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes)));
    const Pixel* p = s + first;
    __m256i v;
    if (kind == RowPlan::OneLoad)
        v = _mm256_permutevar8x32_epi32(LoadEight(p), idx);
    else if (kind == RowPlan::TwoLoads)
        v = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(LoadEight(p), idx),
            _mm256_permutevar8x32_epi32(LoadEight(p + 8), idx),
            _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
    else if (kind == RowPlan::FourLoads) {
        const __m256i lo = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(LoadEight(p), idx),
            _mm256_permutevar8x32_epi32(LoadEight(p + 8), idx),
            _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
        const __m256i hi = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(LoadEight(p + 16), idx),
            _mm256_permutevar8x32_epi32(LoadEight(p + 24), idx),
            _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(23)));
        v = _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(15)));
    } else {
        alignas(32) Pixel t[8];
        for (int k = 0; k < 8; ++k)
            t[k] = s[xm[k]];
        v = _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
}

// Backward: blocks from the right end of the row to its left (the pixels
// past the last whole block first), for a row stretched onto itself whose
// every pixel takes a source column at or left of its own.
template <bool Backward>
__attribute__((target("avx2"))) void StretchRowAvx2(
    Pixel* d, const Pixel* s, const RowPlan& plan, const int* xm, int n)
{
    // Local copies: the stores through d could otherwise alias the plan.
    const uint8_t* lanes = plan.lanes.data();
    const int32_t* first = plan.first.data();
    const uint8_t* kind = plan.kind.data();
    const int blocks = plan.blocks;
    if constexpr (Backward) {
        for (int j = n - 1; j >= 8 * blocks; --j)
            d[j] = s[xm[j]];
        for (int b = blocks - 1; b >= 0; --b)
            StretchBlockAvx2(d + 8 * b, s, kind[b], first[b], lanes + 8 * b, xm + 8 * b);
    } else if (plan.allOneLoad) {
        for (int b = 0; b < blocks; ++b) {
            const __m256i idx
                = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lanes + 8 * b)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * b),
                _mm256_permutevar8x32_epi32(LoadEight(s + first[b]), idx));
        }
        for (int j = 8 * blocks; j < n; ++j)
            d[j] = s[xm[j]];
    } else {
        for (int b = 0; b < blocks; ++b)
            StretchBlockAvx2(d + 8 * b, s, kind[b], first[b], lanes + 8 * b, xm + 8 * b);
        for (int j = 8 * blocks; j < n; ++j)
            d[j] = s[xm[j]];
    }
}
#endif

} // namespace

std::vector<int> StretchAxisMap(int s, int d, int srcStart, int srcSize, bool vertical, int first, int count)
{
    std::vector<int> map(static_cast<size_t>(std::max(count, 0)), -1);
    if (s <= 0 || d <= 0 || count <= 0)
        return map;
    int64_t S = s;
    const int64_t D = d;
    if (D == 1 && S > 1)
        S -= 1;
    const int64_t visLo = -static_cast<int64_t>(srcStart); // first member index inside the bitmap
    const int64_t visHi = static_cast<int64_t>(srcSize) - 1 - srcStart; // last one
    for (int k = 0; k < count; ++k) {
        const int64_t j = static_cast<int64_t>(first) + k;
        if (j < 0 || j >= D)
            continue;
        int64_t lo, hi;
        if (S == D) // a copy: no division needed
            lo = hi = j;
        else if (S <= D) {
            // ceil((2j + 1) S / 2D) - 1
            lo = hi = FloorDiv((2 * j + 1) * S + 2 * D - 1, 2 * D) - 1;
        } else {
            lo = FloorDiv(2 * S * j - D, 2 * D) + 1;
            hi = FloorDiv(2 * S * (j + 1) - D, 2 * D);
            lo = std::max<int64_t>(lo, 0);
            hi = std::min<int64_t>(hi, S - 1);
        }
        lo = std::max(lo, visLo);
        hi = std::min(hi, visHi);
        if (lo > hi)
            continue;
        map[static_cast<size_t>(k)] = static_cast<int>(srcStart + (vertical ? lo : hi));
    }
    return map;
}

void CopyRect(Bitmap& dst, int dx, int dy, int w, int h, const Bitmap& src, int sx, int sy)
{
    if (!FastPathsEnabled()) {
        reference::CopyRect(dst, dx, dy, w, h, src, sx, sy);
        return;
    }
    if (w <= 0 || h <= 0)
        return;
    // Destination columns whose source column lies inside the source bitmap.
    const Span1 cols = ClipSpan(ClipSpan({ dx, static_cast<int64_t>(dx) + w }, { 0, dst.Width() }),
        { static_cast<int64_t>(dx) - sx, static_cast<int64_t>(dx) - sx + src.Width() });
    const Span1 rows = ClipSpan(ClipSpan({ dy, static_cast<int64_t>(dy) + h }, { 0, dst.Height() }),
        { static_cast<int64_t>(dy) - sy, static_cast<int64_t>(dy) - sy + src.Height() });
    if (cols.lo >= cols.hi || rows.lo >= rows.hi)
        return;
    const int x0 = static_cast<int>(cols.lo);
    const size_t bytes = static_cast<size_t>(cols.hi - cols.lo) * sizeof(Pixel);
    const int srcX = static_cast<int>(cols.lo - dx + sx);
    const int64_t shift = static_cast<int64_t>(sy) - dy;
    if (&dst == &src) {
        if (shift == 0 && srcX == x0)
            return;
        // Rows moving down are copied bottom-up so no source row is
        // overwritten before it is read; memmove handles a row onto itself.
        if (shift < 0) {
            for (int64_t y = rows.hi - 1; y >= rows.lo; --y)
                std::memmove(
                    dst.Row(static_cast<int>(y)) + x0, dst.Row(static_cast<int>(y + shift)) + srcX, bytes);
        } else {
            for (int64_t y = rows.lo; y < rows.hi; ++y)
                std::memmove(
                    dst.Row(static_cast<int>(y)) + x0, dst.Row(static_cast<int>(y + shift)) + srcX, bytes);
        }
        return;
    }
    for (int64_t y = rows.lo; y < rows.hi; ++y)
        std::memcpy(dst.Row(static_cast<int>(y)) + x0, src.Row(static_cast<int>(y + shift)) + srcX, bytes);
}

namespace {

// One nearest-neighbour stretch (or, with equal sizes, a copy) planned
// once: clipping, the source column and row of every destination pixel, the
// vector plan of a row, and the order that keeps a stretch of a bitmap onto
// itself correct. Rows are then drawn one at a time.
class PlannedStretch {
public:
    PlannedStretch(
        Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh);

    bool Empty() const { return m_n <= 0; }
    // True when no row reads a row of the destination bitmap other than the
    // one it writes: the rows may then be drawn in any order, each after
    // whatever was drawn before it in that same row.
    bool RowLocal() const { return m_rowLocal; }
    int Top() const { return m_y0; }
    int Rows() const { return m_ny; }
    int Left() const { return m_left; }
    int Width() const { return m_n; }
    // True when rows read onto themselves are drawn from right to left.
    bool Backward() const { return m_same && m_inPlace == InPlace::Backward; }

    // Every row, in the order the plan needs.
    void DrawAll()
    {
        if (m_outward) {
            for (int k = 0; k < m_outwardTop; ++k)
                DrawRow(k, true);
            for (int k = m_ny - 1; k >= m_outwardBottom; --k)
                DrawRow(k, true);
            for (int k = m_outwardTop; k < m_outwardBottom; ++k)
                DrawRow(k, true);
            return;
        }
        for (int i = 0; i < m_ny; ++i)
            DrawRow(m_bottomUp ? m_ny - 1 - i : i, true);
    }
    // Destination row Top() + k. With mayRepeat, a row taking the same
    // source row as the row drawn just before it copies that destination row.
    void DrawRow(int k, bool mayRepeat);

private:
    const int* Xm() const { return m_xmap.data() + m_xa; }
    bool OutwardSplit(int y0);
    void StretchRow(Pixel* d, const Pixel* s, bool backward) const;

    Bitmap& m_dst;
    const Bitmap* m_from = nullptr;
    Bitmap m_temp;
    int m_tempTop = 0;
    std::vector<int> m_xmap, m_ymap;
    int m_xa = 0; // first drawn column's index in m_xmap
    int m_y0 = 0, m_ny = 0, m_left = 0, m_n = 0, m_firstSrcX = 0;
    bool m_unscaledX = false, m_same = false, m_bottomUp = false, m_rowLocal = true;
    // A stretch of a bitmap onto itself that enlarges about a row reading
    // itself: rows [0, m_outwardTop) read rows below themselves, rows
    // [m_outwardBottom, m_ny) rows above, and the rows between themselves.
    // Drawn top-down, bottom-up and then the middle, no row is overwritten
    // before every row that reads it has been drawn.
    bool m_outward = false;
    int m_outwardTop = 0, m_outwardBottom = 0;
    // A row read onto itself is stretched in place when every pixel takes a
    // source column on one side of its own (walking away from that side, no
    // column is overwritten before it is read); otherwise it is stretched
    // into a row buffer first.
    enum class InPlace { Forward, Backward, Buffered } m_inPlace = InPlace::Forward;
    std::vector<Pixel> m_rowBuffer;
#if defined(QLC_BLIT_AVX2)
    bool m_planned = false;
    RowPlan m_plan;
#endif
    int m_prevSrcRow = -1, m_prevDstRow = -1;
};

PlannedStretch::PlannedStretch(
    Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh)
    : m_dst(dst)
{
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || dst.Empty() || src.Empty())
        return;
    const Span1 cols = ClipSpan({ dx, static_cast<int64_t>(dx) + dw }, { 0, dst.Width() });
    const Span1 rows = ClipSpan({ dy, static_cast<int64_t>(dy) + dh }, { 0, dst.Height() });
    if (cols.lo >= cols.hi || rows.lo >= rows.hi)
        return;
    const int x0 = static_cast<int>(cols.lo), y0 = static_cast<int>(rows.lo);
    const int nx = static_cast<int>(cols.hi - cols.lo), ny = static_cast<int>(rows.hi - rows.lo);
    m_xmap = StretchAxisMap(sw, dw, sx, src.Width(), false, x0 - dx, nx);
    m_ymap = StretchAxisMap(sh, dh, sy, src.Height(), true, y0 - dy, ny);

    // Columns whose source lies inside the bitmap form one run (the map is
    // monotone); trim to it so the row loop has no tests.
    int xa = 0, xb = nx;
    while (xa < xb && m_xmap[static_cast<size_t>(xa)] < 0)
        ++xa;
    while (xb > xa && m_xmap[static_cast<size_t>(xb - 1)] < 0)
        --xb;
    if (xa >= xb)
        return;
    m_xa = xa;
    const int* xm = Xm();
    const int n = xb - xa;
    m_firstSrcX = xm[0];
    m_unscaledX = (xm[n - 1] - m_firstSrcX == n - 1);
    m_same = (&dst == &src);
    m_y0 = y0;
    m_ny = ny;
    m_left = x0 + xa;
    m_from = &src;

    // Reading from the destination bitmap itself: copy rows in an order in
    // which no source row is overwritten before it is read (bottom-up when
    // every row reads from at or above itself, top-down when from at or
    // below). When no such order exists the source rows go through a
    // temporary bitmap.
    if (m_same) {
        bool allAbove = true, allBelow = true;
        for (int k = 0; k < ny; ++k) {
            const int r = m_ymap[static_cast<size_t>(k)];
            if (r < 0)
                continue;
            allAbove = allAbove && r <= y0 + k;
            allBelow = allBelow && r >= y0 + k;
        }
        m_rowLocal = allAbove && allBelow;
        if (allAbove && !allBelow)
            m_bottomUp = true;
        else if (!allBelow && OutwardSplit(y0))
            m_outward = true;
        else if (!allBelow) {
            int rmin = src.Height(), rmax = -1;
            for (int r : m_ymap)
                if (r >= 0) {
                    rmin = std::min(rmin, r);
                    rmax = std::max(rmax, r);
                }
            if (rmax < 0) {
                m_n = 0;
                return;
            }
            m_temp.Resize(src.Width(), rmax - rmin + 1);
            std::memcpy(m_temp.Bits(), src.Row(rmin),
                static_cast<size_t>(m_temp.Width()) * static_cast<size_t>(m_temp.Height()) * sizeof(Pixel));
            m_from = &m_temp;
            m_tempTop = rmin;
            m_same = false;
        }
    }
    if (m_same) {
        bool allRight = true, allLeft = true;
        for (int j = 0; j < n; ++j) {
            allRight = allRight && xm[j] >= m_left + j;
            allLeft = allLeft && xm[j] <= m_left + j;
        }
        m_inPlace = allRight ? InPlace::Forward : allLeft ? InPlace::Backward : InPlace::Buffered;
        if (m_inPlace == InPlace::Buffered)
            m_rowBuffer.resize(static_cast<size_t>(n));
        // Rows that each read only themselves may go either way: the way
        // each row is walked, so the whole stretch is one stream through
        // memory, ascending or descending (measured clearly faster than
        // rows walked against their pixels).
        if (m_rowLocal)
            m_bottomUp = m_inPlace == InPlace::Backward;
    }
#if defined(QLC_BLIT_AVX2)
    m_planned = !m_unscaledX && n >= 8 && CpuHasAvx2();
    if (m_planned)
        m_plan = PlanRow(xm, n, src.Width());
#endif
    m_n = n;
}

// True when the rows that take a source row read below themselves, then
// the ones reading themselves, then the ones reading above themselves,
// follow each other from the top (the order of an enlargement about a
// point of the bitmap); sets the split.
bool PlannedStretch::OutwardSplit(int y0)
{
    // 0: reading below, 1: reading itself, 2: reading above.
    int phase = 0;
    m_outwardTop = 0;
    m_outwardBottom = static_cast<int>(m_ymap.size());
    for (int k = 0; k < static_cast<int>(m_ymap.size()); ++k) {
        const int r = m_ymap[static_cast<size_t>(k)];
        if (r < 0)
            continue;
        const int kind = r > y0 + k ? 0 : r == y0 + k ? 1 : 2;
        if (kind < phase)
            return false;
        if (kind >= 1 && phase == 0)
            m_outwardTop = k;
        if (kind == 2 && phase <= 1)
            m_outwardBottom = k;
        phase = kind;
    }
    if (phase == 0)
        m_outwardTop = m_outwardBottom;
    // The rows reading above themselves are drawn after the top part: none
    // may read a row of it.
    for (int k = m_outwardBottom; k < static_cast<int>(m_ymap.size()); ++k) {
        const int r = m_ymap[static_cast<size_t>(k)];
        if (r >= 0 && r < y0 + m_outwardTop)
            return false;
    }
    return true;
}

void PlannedStretch::StretchRow(Pixel* d, const Pixel* s, bool backward) const
{
    const int n = m_n;
    if (m_unscaledX) {
        std::memmove(d, s + m_firstSrcX, static_cast<size_t>(n) * sizeof(Pixel));
        return;
    }
    const int* xm = Xm();
#if defined(QLC_BLIT_AVX2)
    if (m_planned) {
        if (backward)
            StretchRowAvx2<true>(d, s, m_plan, xm, n);
        else
            StretchRowAvx2<false>(d, s, m_plan, xm, n);
        return;
    }
#endif
    if (backward)
        for (int j = n - 1; j >= 0; --j)
            d[j] = s[xm[j]];
    else
        for (int j = 0; j < n; ++j)
            d[j] = s[xm[j]];
}

void PlannedStretch::DrawRow(int k, bool mayRepeat)
{
    const int r = m_ymap[static_cast<size_t>(k)];
    if (r < 0) {
        m_prevSrcRow = -1;
        return;
    }
    const int y = m_y0 + k;
    Pixel* d = m_dst.Row(y) + m_left;
    const size_t bytes = static_cast<size_t>(m_n) * sizeof(Pixel);
    if (mayRepeat && r == m_prevSrcRow) {
        // Enlarged rows repeat: copy the row just written.
        std::memcpy(d, m_dst.Row(m_prevDstRow) + m_left, bytes);
    } else {
        const Pixel* s = m_from->Row(r - m_tempTop);
        if (m_same && r == y) {
            if (m_inPlace == InPlace::Buffered) {
                StretchRow(m_rowBuffer.data(), s, false);
                std::memcpy(d, m_rowBuffer.data(), bytes);
            } else
                StretchRow(d, s, m_inPlace == InPlace::Backward);
        } else
            StretchRow(d, s, false);
    }
    m_prevSrcRow = r;
    m_prevDstRow = y;
}

} // namespace

void StretchRect(
    Bitmap& dst, int dx, int dy, int dw, int dh, const Bitmap& src, int sx, int sy, int sw, int sh)
{
    if (!FastPathsEnabled()) {
        reference::StretchRect(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
        return;
    }
    PlannedStretch plan(dst, dx, dy, dw, dh, src, sx, sy, sw, sh);
    if (!plan.Empty())
        plan.DrawAll();
}

void ComposeRows(Bitmap& dst, std::span<const BlitStep> steps)
{
    if (!FastPathsEnabled()) {
        reference::ComposeRows(dst, steps);
        return;
    }
    auto planOf = [&](const BlitStep& t) {
        return PlannedStretch(dst, t.dx, t.dy, t.dw, t.dh, *t.src, t.sx, t.sy, t.sw, t.sh);
    };
    // A step reading other rows of dst needs the steps before it finished
    // first (and may snapshot its source when planned): one after another.
    // So does one drawing its rows onto themselves from right to left: it
    // reads each row descending, and measured faster alone over all rows
    // than with the other steps' ascending rows between its own.
    for (const BlitStep& t : steps) {
        if (t.src != &dst)
            continue;
        const PlannedStretch self = planOf(t);
        if (!self.RowLocal() || self.Backward()) {
            for (const BlitStep& u : steps) {
                PlannedStretch plan = planOf(u);
                if (!plan.Empty())
                    plan.DrawAll();
            }
            return;
        }
    }
    std::vector<PlannedStretch> plans;
    plans.reserve(steps.size());
    for (const BlitStep& t : steps)
        plans.push_back(planOf(t));
    // A step may repeat its previous destination row only when no later
    // step draws over any of its pixels (the rows above are then still its
    // own).
    std::vector<char> mayRepeat(plans.size(), 1);
    for (size_t i = 0; i < plans.size(); ++i)
        for (size_t j = i + 1; j < plans.size() && mayRepeat[i]; ++j) {
            const PlannedStretch &a = plans[i], &b = plans[j];
            if (a.Empty() || b.Empty())
                continue;
            const bool rows = a.Top() < b.Top() + b.Rows() && b.Top() < a.Top() + a.Rows();
            const bool cols = a.Left() < b.Left() + b.Width() && b.Left() < a.Left() + a.Width();
            if (rows && cols)
                mayRepeat[i] = 0;
        }
    for (int y = 0; y < dst.Height(); ++y)
        for (size_t i = 0; i < plans.size(); ++i) {
            PlannedStretch& p = plans[i];
            if (!p.Empty() && y >= p.Top() && y < p.Top() + p.Rows())
                p.DrawRow(y - p.Top(), mayRepeat[i] != 0);
        }
}

} // namespace qlc
