#include "platform/gfx/Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qlc {
namespace {

// Floor and ceiling of a / b for b > 0.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b) != 0 && a < 0)
        --q;
    return q;
}
int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
}

// Combines n source words into n destination words with the source's mode.
void CombineRow(Color32* dst, const Color32* src, int n, const TBitmap32& from)
{
    switch (from.GetDrawMode()) {
    case DrawMode::Opaque:
        std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(Color32));
        return;
    case DrawMode::Blend: {
        const uint32_t m = from.MasterAlpha();
        for (int i = 0; i < n; ++i) {
            const uint32_t a = (AlphaOf(src[i]) * m + 127) / 255;
            dst[i] = BlendColor(src[i], dst[i], a);
        }
        return;
    }
    case DrawMode::Custom: {
        const CombineCallback& combine = from.OnCombine();
        if (!combine)
            return;
        const uint8_t m = from.MasterAlpha();
        for (int i = 0; i < n; ++i)
            combine(src[i], dst[i], m);
        return;
    }
    }
}

uint32_t Clamp255(int32_t v)
{
    return static_cast<uint32_t>(std::clamp(v, 0, 255));
}

// ---- resampling of one rectangle into a window of a larger grid ----
//
// The source rectangle (sx, sy, sw, sh) of src is mapped onto a grid of
// dw x dh destination pixels, centre on centre; only the columns
// [cx0, cx1) and rows [cy0, cy1) of that grid are produced, row by row,
// through emit(gridRow, words).
struct Window {
    int sx, sy, sw, sh; // source rectangle
    int dw, dh; // full destination size
    int cx0, cx1, cy0, cy1; // visible part of the destination grid
};

// The source index whose centre is nearest to destination pixel d.
int NearestIndex(int d, int s, int dsize)
{
    return static_cast<int>((static_cast<int64_t>(2 * d + 1) * s) / (2 * static_cast<int64_t>(dsize)));
}

template <typename Emit> void ResampleNearest(const TBitmap32& src, const Window& w, Emit&& emit)
{
    std::vector<int> cols(static_cast<size_t>(w.cx1 - w.cx0));
    for (int x = w.cx0; x < w.cx1; ++x)
        cols[static_cast<size_t>(x - w.cx0)] = w.sx + NearestIndex(x, w.sw, w.dw);
    std::vector<Color32> row(cols.size());
    for (int y = w.cy0; y < w.cy1; ++y) {
        const Color32* s = src.Row(w.sy + NearestIndex(y, w.sh, w.dh));
        for (size_t i = 0; i < cols.size(); ++i)
            row[i] = s[cols[i]];
        emit(y, row.data());
    }
}

// Box average over the source span each destination pixel covers (at
// least one source pixel); a quick filter for shrinking.
template <typename Emit> void ResampleDraft(const TBitmap32& src, const Window& w, Emit&& emit)
{
    auto spans = [](int c0, int c1, int s, int d, std::vector<int>& lo, std::vector<int>& hi) {
        for (int c = c0; c < c1; ++c) {
            const int a = static_cast<int>(static_cast<int64_t>(c) * s / d);
            const int b = std::max(a + 1, static_cast<int>(static_cast<int64_t>(c + 1) * s / d));
            lo.push_back(a);
            hi.push_back(std::min(b, s));
        }
    };
    std::vector<int> xlo, xhi, ylo, yhi;
    spans(w.cx0, w.cx1, w.sw, w.dw, xlo, xhi);
    spans(w.cy0, w.cy1, w.sh, w.dh, ylo, yhi);
    const size_t n = xlo.size();
    std::vector<uint32_t> sums(n * 4);
    std::vector<Color32> row(n);
    for (int y = w.cy0; y < w.cy1; ++y) {
        const size_t yi = static_cast<size_t>(y - w.cy0);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = ylo[yi]; sy < yhi[yi]; ++sy) {
            const Color32* s = src.Row(w.sy + sy) + w.sx;
            for (size_t i = 0; i < n; ++i) {
                uint32_t* acc = &sums[i * 4];
                for (int sx = xlo[i]; sx < xhi[i]; ++sx) {
                    const Color32 c = s[sx];
                    acc[0] += c >> 24;
                    acc[1] += (c >> 16) & 0xFF;
                    acc[2] += (c >> 8) & 0xFF;
                    acc[3] += c & 0xFF;
                }
            }
        }
        const uint32_t rows = static_cast<uint32_t>(yhi[yi] - ylo[yi]);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t count = rows * static_cast<uint32_t>(xhi[i] - xlo[i]);
            const uint32_t* acc = &sums[i * 4];
            auto avg = [&](uint32_t v) { return (v + count / 2) / count; };
            row[i] = (avg(acc[0]) << 24) | (avg(acc[1]) << 16) | (avg(acc[2]) << 8) | avg(acc[3]);
        }
        emit(y, row.data());
    }
}

// Source position of destination pixel d in 16.16 fixed point, centre on
// centre, clamped to the first and last source pixel.
int64_t LinearPos(int d, int s, int dsize)
{
    const int64_t pos
        = ((static_cast<int64_t>(2 * d + 1) * s << 16) / (2 * static_cast<int64_t>(dsize))) - 32768;
    return std::clamp<int64_t>(pos, 0, static_cast<int64_t>(s - 1) << 16);
}

template <typename Emit> void ResampleLinear(const TBitmap32& src, const Window& w, Emit&& emit)
{
    const size_t n = static_cast<size_t>(w.cx1 - w.cx0);
    std::vector<int> x0(n), x1(n);
    std::vector<uint32_t> fx(n);
    for (int x = w.cx0; x < w.cx1; ++x) {
        const int64_t p = LinearPos(x, w.sw, w.dw);
        const size_t i = static_cast<size_t>(x - w.cx0);
        x0[i] = w.sx + static_cast<int>(p >> 16);
        x1[i] = w.sx + std::min(static_cast<int>(p >> 16) + 1, w.sw - 1);
        fx[i] = static_cast<uint32_t>((p & 0xFFFF) >> 8); // 0..255
    }
    std::vector<Color32> row(n);
    for (int y = w.cy0; y < w.cy1; ++y) {
        const int64_t p = LinearPos(y, w.sh, w.dh);
        const int r0 = static_cast<int>(p >> 16);
        const Color32* a = src.Row(w.sy + r0);
        const Color32* b = src.Row(w.sy + std::min(r0 + 1, w.sh - 1));
        const uint32_t fy = static_cast<uint32_t>((p & 0xFFFF) >> 8);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t f = fx[i];
            Color32 out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t top
                    = ((a[x0[i]] >> shift) & 0xFF) * (256 - f) + ((a[x1[i]] >> shift) & 0xFF) * f;
                const uint32_t bot
                    = ((b[x0[i]] >> shift) & 0xFF) * (256 - f) + ((b[x1[i]] >> shift) & 0xFF) * f;
                const uint32_t v = (top * (256 - fy) + bot * fy + 32768) >> 16;
                out |= v << shift;
            }
            row[i] = out;
        }
        emit(y, row.data());
    }
}

constexpr double kLanczosRadius = 3.0;

double LanczosKernel(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= kLanczosRadius)
        return 0.0;
    const double px = std::numbers::pi * x;
    return kLanczosRadius * std::sin(px) * std::sin(px / kLanczosRadius) / (px * px);
}

// The real-valued Lanczos weights of destination pixel d over source
// indices first .. first + weights.size() - 1 (indices may fall outside
// 0 .. s - 1; callers clamp them to the edge).
void LanczosWeights(int d, int s, int dsize, int& first, std::vector<double>& weights)
{
    const double scale = static_cast<double>(s) / dsize;
    const double support = scale > 1.0 ? scale : 1.0; // widen the kernel when shrinking
    const double centre = (d + 0.5) * scale - 0.5;
    const double radius = kLanczosRadius * support;
    first = static_cast<int>(std::floor(centre - radius)) + 1;
    const int last = static_cast<int>(std::ceil(centre + radius)) - 1;
    weights.clear();
    double sum = 0;
    for (int i = first; i <= last; ++i) {
        const double wgt = LanczosKernel((i - centre) / support);
        weights.push_back(wgt);
        sum += wgt;
    }
    if (sum != 0)
        for (double& wgt : weights)
            wgt /= sum;
}

constexpr int kWeightBits = 14;

// Integer weights of one axis, computed once: for each destination pixel
// a run of (source index, weight) pairs whose weights sum to 1 << 14.
struct AxisWeights {
    std::vector<int> start; // index into taps, one more entry than pixels
    std::vector<int> index;
    std::vector<int32_t> weight;
};

AxisWeights BuildAxis(int c0, int c1, int s, int dsize)
{
    AxisWeights axis;
    std::vector<double> w;
    for (int d = c0; d < c1; ++d) {
        axis.start.push_back(static_cast<int>(axis.index.size()));
        int first = 0;
        LanczosWeights(d, s, dsize, first, w);
        int32_t total = 0;
        size_t biggest = axis.index.size();
        for (size_t k = 0; k < w.size(); ++k) {
            const int32_t iw = static_cast<int32_t>(std::lround(w[k] * (1 << kWeightBits)));
            if (iw == 0)
                continue;
            axis.index.push_back(std::clamp(first + static_cast<int>(k), 0, s - 1));
            axis.weight.push_back(iw);
            if (iw > axis.weight[biggest])
                biggest = axis.weight.size() - 1;
            total += iw;
        }
        if (axis.index.size() == static_cast<size_t>(axis.start.back())) {
            axis.index.push_back(std::clamp(first + static_cast<int>(w.size() / 2), 0, s - 1));
            axis.weight.push_back(0);
            biggest = axis.weight.size() - 1;
        }
        axis.weight[biggest] += (1 << kWeightBits) - total; // exact unit sum
    }
    axis.start.push_back(static_cast<int>(axis.index.size()));
    return axis;
}

Color32 PackClamped(const int32_t acc[4])
{
    constexpr int32_t half = 1 << (kWeightBits - 1);
    auto ch = [&](int k) { return Clamp255((acc[k] + half) >> kWeightBits); };
    return (ch(0) << 24) | (ch(1) << 16) | (ch(2) << 8) | ch(3);
}

#if defined(__SSE2__)
// One source row through the column taps, two taps per multiply-add: each
// pixel's four bytes widened to 16 bits and interleaved with the next tap's,
// times the two weights (at most 2^15 in size, so pmaddwd's products and
// sums stay exact). Integer sums in any order: the same values as the
// scalar loop.
void LanczosRowSse2(const Color32* s, const AxisWeights& cols, size_t n, int16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (kWeightBits - 1));
    const int* index = cols.index.data();
    const int32_t* weight = cols.weight.data();
    auto widen
        = [&](int t) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s[index[t]])), zero); };
    for (size_t i = 0; i < n; ++i) {
        __m128i acc = zero;
        int t = cols.start[i];
        const int end = cols.start[i + 1];
        for (; t + 2 <= end; t += 2) {
            const __m128i pair = _mm_unpacklo_epi16(widen(t), widen(t + 1));
            const __m128i wts = _mm_set1_epi32(static_cast<int>(
                (static_cast<uint32_t>(weight[t + 1]) << 16) | (static_cast<uint32_t>(weight[t]) & 0xFFFFu)));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, wts));
        }
        if (t < end) {
            const __m128i one = _mm_unpacklo_epi16(widen(t), zero);
            acc = _mm_add_epi32(acc, _mm_madd_epi16(one, _mm_set1_epi32(weight[t] & 0xFFFF)));
        }
        // Lanes hold bytes 0..3; the row keeps them from the fourth byte down.
        const __m128i v = _mm_srai_epi32(_mm_add_epi32(acc, half), kWeightBits);
        const __m128i packed = _mm_shufflelo_epi16(_mm_packs_epi32(v, v), _MM_SHUFFLE(0, 1, 2, 3));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i * 4), packed);
    }
}
#endif

#if defined(__SSE2__)
// acc[k] += m0[k] * w0 + m1[k] * w1 over the row's words, eight at a time
// by pmaddwd (exact: 16-bit values and weights); m1 may be null.
void LanczosColumnSse2(
    int32_t* acc, const int16_t* m0, const int16_t* m1, int32_t w0, int32_t w1, size_t count)
{
    static const int16_t zeros[8] = {};
    const __m128i wts = _mm_set1_epi32(
        static_cast<int>((static_cast<uint32_t>(m1 ? w1 : 0) << 16) | (static_cast<uint32_t>(w0) & 0xFFFFu)));
    size_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m0 + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m1 ? m1 + k : zeros));
        __m128i* out = reinterpret_cast<__m128i*>(acc + k);
        _mm_storeu_si128(
            out, _mm_add_epi32(_mm_loadu_si128(out), _mm_madd_epi16(_mm_unpacklo_epi16(a, b), wts)));
        _mm_storeu_si128(
            out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), wts)));
    }
    for (; k < count; ++k)
        acc[k] += m0[k] * w0 + (m1 ? m1[k] * w1 : 0);
}
#endif

template <typename Emit> void ResampleLanczos(const TBitmap32& src, const Window& w, Emit&& emit)
{
    const AxisWeights cols = BuildAxis(w.cx0, w.cx1, w.sw, w.dw);
    const AxisWeights rows = BuildAxis(w.cy0, w.cy1, w.sh, w.dh);
    const size_t n = static_cast<size_t>(w.cx1 - w.cx0);
    const size_t outRows = static_cast<size_t>(w.cy1 - w.cy0);
    // The source rows the visible destination rows reach.
    const int rlo = *std::min_element(rows.index.begin(), rows.index.end());
    const int rhi = *std::max_element(rows.index.begin(), rows.index.end());
    // Horizontal pass, row by row as the vertical pass first needs them:
    // each source row resampled to the visible columns, kept unclamped (the
    // lobes may overshoot) as 16-bit integers, in a ring of as many rows as
    // one destination row reaches (all of them when the reach does not only
    // move down).
    std::vector<int> reachLow(outRows), reachHigh(outRows);
    size_t ring = 1;
    bool downward = true;
    for (size_t y = 0; y < outRows; ++y) {
        const auto first = rows.index.begin() + rows.start[y], last = rows.index.begin() + rows.start[y + 1];
        reachLow[y] = *std::min_element(first, last);
        reachHigh[y] = *std::max_element(first, last);
        ring = std::max(ring, static_cast<size_t>(reachHigh[y] - reachLow[y] + 1));
        if (y > 0 && (reachLow[y] < reachLow[y - 1] || reachHigh[y] < reachHigh[y - 1]))
            downward = false;
    }
    if (!downward)
        ring = static_cast<size_t>(rhi - rlo + 1);
    // Every word is written before it is read: no zeroing.
    const std::unique_ptr<int16_t[]> mid = std::make_unique_for_overwrite<int16_t[]>(n * 4 * ring);
    auto midRow = [&](int r) { return &mid[n * 4 * (static_cast<size_t>(r - rlo) % ring)]; };
    constexpr int32_t half = 1 << (kWeightBits - 1);
    const bool fast = FastPathsEnabled();
    auto horizontal = [&](int r) {
        const Color32* s = src.Row(w.sy + r) + w.sx;
        int16_t* out = midRow(r);
#if defined(__SSE2__)
        if (fast) {
            LanczosRowSse2(s, cols, n, out);
            return;
        }
#endif
        for (size_t i = 0; i < n; ++i) {
            int32_t acc[4] = { 0, 0, 0, 0 };
            for (int t = cols.start[i]; t < cols.start[i + 1]; ++t) {
                const Color32 c = s[cols.index[static_cast<size_t>(t)]];
                const int32_t wt = cols.weight[static_cast<size_t>(t)];
                acc[0] += static_cast<int32_t>(c >> 24) * wt;
                acc[1] += static_cast<int32_t>((c >> 16) & 0xFF) * wt;
                acc[2] += static_cast<int32_t>((c >> 8) & 0xFF) * wt;
                acc[3] += static_cast<int32_t>(c & 0xFF) * wt;
            }
            for (int k = 0; k < 4; ++k)
                out[i * 4 + static_cast<size_t>(k)] = static_cast<int16_t>((acc[k] + half) >> kWeightBits);
        }
    };
    // Vertical pass.
    std::vector<Color32> row(n);
    std::vector<int32_t> acc(n * 4);
    int made = rlo - 1; // the last source row resampled
    for (int y = w.cy0; y < w.cy1; ++y) {
        const size_t yi = static_cast<size_t>(y - w.cy0);
        while (made < reachHigh[yi])
            horizontal(++made);
        std::fill(acc.begin(), acc.end(), 0);
        int t = rows.start[yi];
        const int end = rows.start[yi + 1];
#if defined(__SSE2__)
        if (fast) {
            for (; t < end; t += 2) {
                const bool pair = t + 1 < end;
                LanczosColumnSse2(acc.data(), midRow(rows.index[static_cast<size_t>(t)]),
                    pair ? midRow(rows.index[static_cast<size_t>(t + 1)]) : nullptr,
                    rows.weight[static_cast<size_t>(t)], pair ? rows.weight[static_cast<size_t>(t + 1)] : 0,
                    n * 4);
            }
        }
#endif
        for (; t < end; ++t) {
            const int16_t* m = midRow(rows.index[static_cast<size_t>(t)]);
            const int32_t wt = rows.weight[static_cast<size_t>(t)];
            for (size_t k = 0; k < n * 4; ++k)
                acc[k] += m[k] * wt;
        }
        for (size_t i = 0; i < n; ++i)
            row[i] = PackClamped(&acc[i * 4]);
        emit(y, row.data());
    }
}

template <typename Emit>
void Resample(const TBitmap32& src, const Window& w, StretchFilter filter, Emit&& emit)
{
    switch (filter) {
    case StretchFilter::Nearest:
        ResampleNearest(src, w, emit);
        return;
    case StretchFilter::Draft:
        ResampleDraft(src, w, emit);
        return;
    case StretchFilter::Linear:
        ResampleLinear(src, w, emit);
        return;
    case StretchFilter::Lanczos:
        ResampleLanczos(src, w, emit);
        return;
    }
}

} // namespace

void TBitmap32::Assign(const Bitmap& source)
{
    static_cast<Bitmap&>(*this) = source;
}

void TBitmap32::Draw(int x, int y, const TBitmap32& src)
{
    Draw(Rect { x, y, x + src.Width(), y + src.Height() }, src.BoundsRect(), src);
}

void TBitmap32::Draw(const Rect& dstRectIn, const Rect& srcRectIn, const TBitmap32& src)
{
    if (dstRectIn.IsEmpty() || srcRectIn.IsEmpty() || Empty() || src.Empty())
        return;
    Rect s = srcRectIn;
    Rect d = dstRectIn;
    // Cut the source rectangle to the source bitmap; the destination
    // rectangle loses the same share of its size.
    const Rect sc { std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, src.Width()),
        std::min(s.bottom, src.Height()) };
    if (sc.IsEmpty())
        return;
    if (sc != s) {
        const int64_t sw = s.Width(), sh = s.Height(), dw = d.Width(), dh = d.Height();
        d = Rect { static_cast<int>(d.left + FloorDiv((sc.left - s.left) * dw, sw)),
            static_cast<int>(d.top + FloorDiv((sc.top - s.top) * dh, sh)),
            static_cast<int>(d.left + FloorDiv((sc.right - s.left) * dw, sw)),
            static_cast<int>(d.top + FloorDiv((sc.bottom - s.top) * dh, sh)) };
        s = sc;
        if (d.IsEmpty())
            return;
    }
    const Rect v { std::max(d.left, 0), std::max(d.top, 0), std::min(d.right, Width()),
        std::min(d.bottom, Height()) };
    if (v.IsEmpty())
        return;

    // Rows are independent, so bands of them are drawn on all cores, except
    // through a caller's combine procedure, which may keep state, and onto
    // the source itself.
    const int n = v.Width(), rows = v.Height();
    // What a pixel costs against one copied, for the pool's split: measured
    // by bench/frames/bands.cpp at 1080p (one core, shrinking a 4000 x 3000 picture
    // for the filters): blending 39, nearest 9, draft 210, bilinear 114,
    // Lanczos 260; taken at about a quarter, since enlarging reads fewer
    // source pixels.
    const int64_t blending = src.GetDrawMode() == DrawMode::Blend ? 10 : 0;
    auto filterCost = [](StretchFilter f) -> int64_t {
        switch (f) {
        case StretchFilter::Nearest:
            return 2;
        case StretchFilter::Draft:
        case StretchFilter::Linear:
            return 32;
        case StretchFilter::Lanczos:
            return 64;
        }
        return 1;
    };
    auto split = [&](int64_t cost, auto&& band) {
        if (src.GetDrawMode() == DrawMode::Custom || &src == this)
            band(0, rows);
        else
            BandPool::Shared().Run(rows, cost, band);
    };
    if (d.Width() == s.Width() && d.Height() == s.Height()) {
        split(int64_t { n } * rows * std::max<int64_t>(blending, 1), [&](int first, int last) {
            for (int y = v.top + first; y < v.top + last; ++y)
                CombineRow(
                    Row(y) + v.left, src.Row(s.top + (y - d.top)) + s.left + (v.left - d.left), n, src);
        });
        return;
    }

    const Window w { s.left, s.top, s.Width(), s.Height(), d.Width(), d.Height(), v.left - d.left,
        v.right - d.left, v.top - d.top, v.bottom - d.top };
    const StretchFilter filter = src.GetStretchFilter();
    split(int64_t { n } * rows * (filterCost(filter) + blending), [&](int first, int last) {
        Window band = w;
        band.cy0 = w.cy0 + first;
        band.cy1 = w.cy0 + last;
        Resample(src, band, filter, [&](int gridRow, const Color32* words) {
            CombineRow(Row(d.top + gridRow) + v.left, words, n, src);
        });
    });
}

void TBitmap32::BlendPixel(int x, int y, Color32 color)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    Pixel& p = At(x, y);
    p = BlendColor(color, p, AlphaOf(color));
}

void TBitmap32::BlendLine(int x1, int y1, int x2, int y2, Color32 color)
{
    // Step i = 0 .. n - 1 along the major axis; the minor coordinate is
    // minor1 + sign x floor((2 i dMinor + n) / 2n), the nearest pixel to the
    // true line with halves moving on. The steps that fall inside the bitmap
    // form one run, found by solving the bounds for i.
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0 || Empty())
        return;
    const int64_t dm = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t major1 = xMajor ? x1 : y1;
    const int64_t minor1 = xMajor ? y1 : x1;
    const int64_t smaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const int64_t majLimit = xMajor ? Width() : Height();
    const int64_t minLimit = xMajor ? Height() : Width();

    // Major axis: 0 <= major1 + smaj * i < majLimit.
    int64_t lo = 0, hi = n - 1;
    if (smaj > 0) {
        lo = std::max(lo, -major1);
        hi = std::min(hi, majLimit - 1 - major1);
    } else {
        lo = std::max(lo, major1 - (majLimit - 1));
        hi = std::min(hi, major1);
    }
    // Minor axis: q(i) = floor((2 i dm + n) / 2n) must lie in [qlo, qhi].
    const int64_t qlo = smin > 0 ? -minor1 : minor1 - (minLimit - 1);
    const int64_t qhi = smin > 0 ? minLimit - 1 - minor1 : minor1;
    if (dm == 0) {
        if (qlo > 0 || qhi < 0)
            return;
    } else {
        // q(i) >= k  <=>  i >= (2nk - n) / 2dm;   q(i) <= k  <=>  i < (2n(k + 1) - n) / 2dm.
        lo = std::max(lo, CeilDiv(2 * n * qlo - n, 2 * dm));
        hi = std::min(hi, CeilDiv(2 * n * (qhi + 1) - n, 2 * dm) - 1);
    }
    if (lo > hi)
        return;

    int64_t num = 2 * lo * dm + n; // q = num / 2n, kept as quotient and remainder
    int64_t q = num / (2 * n);
    int64_t r = num % (2 * n);
    const uint32_t alpha = AlphaOf(color);
    for (int64_t i = lo; i <= hi; ++i) {
        const int64_t maj = major1 + smaj * i;
        const int64_t mnr = minor1 + smin * q;
        const int px = static_cast<int>(xMajor ? maj : mnr);
        const int py = static_cast<int>(xMajor ? mnr : maj);
        Pixel& p = At(px, py);
        p = BlendColor(color, p, alpha);
        r += 2 * dm;
        while (r >= 2 * n) {
            r -= 2 * n;
            ++q;
        }
    }
}

void TBitmap32::FlipHorz()
{
    for (int y = 0; y < Height(); ++y)
        std::reverse(Row(y), Row(y) + Width());
}

namespace reference {

void BlendLine(TBitmap32& bmp, int x1, int y1, int x2, int y2, Color32 color)
{
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t n = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t dm = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t smaj = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t smin = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t q = (2 * i * dm + n) / (2 * n);
        const int64_t maj = (xMajor ? x1 : y1) + smaj * i;
        const int64_t mnr = (xMajor ? y1 : x1) + smin * q;
        const int64_t px = xMajor ? maj : mnr;
        const int64_t py = xMajor ? mnr : maj;
        if (px >= INT32_MIN && px <= INT32_MAX && py >= INT32_MIN && py <= INT32_MAX)
            bmp.BlendPixel(static_cast<int>(px), static_cast<int>(py), color);
    }
}

TBitmap32 Resample(const TBitmap32& src, int dstWidth, int dstHeight, StretchFilter filter)
{
    TBitmap32 out(dstWidth, dstHeight);
    if (filter != StretchFilter::Lanczos) {
        TBitmap32 s = src;
        s.SetStretchFilter(filter);
        s.SetDrawMode(DrawMode::Opaque);
        out.Draw(out.BoundsRect(), s.BoundsRect(), s);
        return out;
    }
    // Two-dimensional Lanczos evaluated directly in real numbers.
    std::vector<std::vector<double>> wx(static_cast<size_t>(dstWidth)), wy(static_cast<size_t>(dstHeight));
    std::vector<int> fx(static_cast<size_t>(dstWidth)), fy(static_cast<size_t>(dstHeight));
    for (int x = 0; x < dstWidth; ++x)
        LanczosWeights(x, src.Width(), dstWidth, fx[static_cast<size_t>(x)], wx[static_cast<size_t>(x)]);
    for (int y = 0; y < dstHeight; ++y)
        LanczosWeights(y, src.Height(), dstHeight, fy[static_cast<size_t>(y)], wy[static_cast<size_t>(y)]);
    for (int y = 0; y < dstHeight; ++y)
        for (int x = 0; x < dstWidth; ++x) {
            double acc[4] = { 0, 0, 0, 0 };
            const auto& ky = wy[static_cast<size_t>(y)];
            const auto& kx = wx[static_cast<size_t>(x)];
            for (size_t j = 0; j < ky.size(); ++j) {
                const int sy
                    = std::clamp(fy[static_cast<size_t>(y)] + static_cast<int>(j), 0, src.Height() - 1);
                for (size_t i = 0; i < kx.size(); ++i) {
                    const int sx
                        = std::clamp(fx[static_cast<size_t>(x)] + static_cast<int>(i), 0, src.Width() - 1);
                    const Color32 c = src.At(sx, sy);
                    const double wgt = ky[j] * kx[i];
                    acc[0] += (c >> 24) * wgt;
                    acc[1] += ((c >> 16) & 0xFF) * wgt;
                    acc[2] += ((c >> 8) & 0xFF) * wgt;
                    acc[3] += (c & 0xFF) * wgt;
                }
            }
            auto ch = [](double v) { return Clamp255(static_cast<int32_t>(std::lround(v))); };
            out.At(x, y) = (ch(acc[0]) << 24) | (ch(acc[1]) << 16) | (ch(acc[2]) << 8) | ch(acc[3]);
        }
    return out;
}

} // namespace reference

} // namespace qlc
