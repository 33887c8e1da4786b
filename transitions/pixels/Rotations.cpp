// Rotation effects: the four pivots, which swing the incoming picture into
// place about a point just outside a corner, and the three rotating shapes,
// which reveal the incoming picture through a turning polygon.
#include "transitions/pixels/Rotations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QLC_ROTATE_AVX2 1 // and AVX-512, both chosen at run time
#include <immintrin.h>
#endif

namespace qlc {

namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// floor(a / b) and ceil(a / b) for b > 0.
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

// Narrows [lo, hi] (inclusive) to the x with lo_v <= a + x*c < hi_v.
void LimitRange(int64_t a, int64_t c, int64_t lowValue, int64_t highValue, int64_t& lo, int64_t& hi)
{
    if (c == 0) {
        if (a < lowValue || a >= highValue)
            hi = lo - 1;
        return;
    }
    if (c > 0) {
        lo = std::max(lo, CeilDiv(lowValue - a, c));
        hi = std::min(hi, CeilDiv(highValue - a, c) - 1);
    } else {
        const int64_t m = -c;
        hi = std::min(hi, FloorDiv(a - lowValue, m));
        lo = std::max(lo, FloorDiv(a - highValue, m) + 1);
    }
}

// How many rows ahead of the row being drawn the spans ask for their source
// lines. A turned row reads one short piece from each of hundreds of source
// rows, too many streams for the processor to foresee, so without the hint
// every new source line is a full memory wait.
constexpr int64_t kReadAheadRows = 16;

// Asks for the cache line holding the pixel at `index` from `src` (only a
// hint: it never faults, so the index may fall outside the picture).
inline void PrefetchPixel(const Pixel* src, int64_t index)
{
    __builtin_prefetch(reinterpret_cast<const void*>(
        reinterpret_cast<uintptr_t>(src) + static_cast<uintptr_t>(index) * sizeof(Pixel)));
}

// One clipped span of a turned row: dst[x] = src[origin + (u >> 16) -
// (v >> 16) * stride] with u and v growing by C and S per column. Every
// value fits 32 bits (checked by the caller). `ahead` is the index offset
// of the same column kReadAheadRows rows further down the screen.
void TurnSpan(Pixel* dst, int64_t count, const Pixel* src, int32_t origin, int32_t stride, int32_t u,
    int32_t v, int32_t C, int32_t S, int32_t, int32_t)
{
    for (int64_t x = 0; x < count; ++x, u += C, v += S)
        dst[x] = src[origin + (u >> 16) - (v >> 16) * stride];
}

#if defined(QLC_ROTATE_AVX2)
// Pixels to draw one at a time before dst reaches a multiple of `bytes`.
// The vector loops then start on fixed screen columns rather than at the
// span's start, which moves by a pixel or so from row to row: the lanes
// whose lines are asked for ahead then fall on different source rows from
// one row to the next and so, over a few rows, on all of them. Anchored to
// the span's start they can keep landing on the same few source rows while
// the others' lines come late (pivots about a right corner, near 45 degrees).
int64_t UnalignedHead(const Pixel* dst, int64_t count, uintptr_t bytes)
{
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(dst) & (bytes - 1);
    return std::min<int64_t>(count, static_cast<int64_t>(((bytes - misalign) & (bytes - 1)) / sizeof(Pixel)));
}

__attribute__((target("avx2"))) void TurnSpanAvx2(Pixel* dst, int64_t count, const Pixel* src, int32_t origin,
    int32_t stride, int32_t u, int32_t v, int32_t C, int32_t S, int32_t ahead, int32_t total)
{
    const int64_t head = UnalignedHead(dst, count, 32);
    TurnSpan(dst, head, src, origin, stride, u, v, C, S, ahead, total);
    dst += head;
    count -= head;
    u += static_cast<int32_t>(head) * C;
    v += static_cast<int32_t>(head) * S;
    const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(step, _mm256_set1_epi32(C)));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(step, _mm256_set1_epi32(S)));
    const __m256i u8 = _mm256_set1_epi32(8 * C), v8 = _mm256_set1_epi32(8 * S);
    const __m256i org = _mm256_set1_epi32(origin), str = _mm256_set1_epi32(stride);
    const __m256i later = _mm256_set1_epi32(ahead);
    int64_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i idx = _mm256_sub_epi32(_mm256_add_epi32(org, _mm256_srai_epi32(uu, 16)),
            _mm256_mullo_epi32(_mm256_srai_epi32(vv, 16), str));
        // The first and last of the eight, some rows on: between them they
        // touch most of the lines the rows below will need first.
        const __m256i soon = _mm256_add_epi32(idx, later);
        PrefetchPixel(src, _mm256_cvtsi256_si32(soon));
        PrefetchPixel(src, _mm256_extract_epi32(soon, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x),
            _mm256_i32gather_epi32(reinterpret_cast<const int*>(src), idx, 4));
        uu = _mm256_add_epi32(uu, u8);
        vv = _mm256_add_epi32(vv, v8);
    }
    TurnSpan(dst + x, count - x, src, origin, stride, u + static_cast<int32_t>(x) * C,
        v + static_cast<int32_t>(x) * S, C, S, ahead, total);
}

// The same sixteen pixels at a time. The full-mask forms of the shift,
// extract and gather spell out their merge source (the unmasked ones leave
// it undefined, which GCC 12 warns of).
__attribute__((target("avx512f"))) void TurnSpanAvx512(Pixel* dst, int64_t count, const Pixel* src,
    int32_t origin, int32_t stride, int32_t u, int32_t v, int32_t C, int32_t S, int32_t ahead, int32_t total)
{
    const int64_t head = UnalignedHead(dst, count, 64);
    TurnSpan(dst, head, src, origin, stride, u, v, C, S, ahead, total);
    dst += head;
    count -= head;
    u += static_cast<int32_t>(head) * C;
    v += static_cast<int32_t>(head) * S;
    const __m512i step = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(step, _mm512_set1_epi32(C)));
    __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(v), _mm512_mullo_epi32(step, _mm512_set1_epi32(S)));
    const __m512i u16 = _mm512_set1_epi32(16 * C), v16 = _mm512_set1_epi32(16 * S);
    const __m512i org = _mm512_set1_epi32(origin), str = _mm512_set1_epi32(stride);
    const __m512i later = _mm512_set1_epi32(ahead);
    const __mmask16 kAll = 0xFFFF;
    int64_t x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m512i idx = _mm512_sub_epi32(_mm512_add_epi32(org, _mm512_maskz_srai_epi32(kAll, uu, 16)),
            _mm512_mullo_epi32(_mm512_maskz_srai_epi32(kAll, vv, 16), str));
        const __m512i soon = _mm512_add_epi32(idx, later);
        PrefetchPixel(src, _mm512_cvtsi512_si32(soon));
        PrefetchPixel(src, _mm_extract_epi32(_mm512_maskz_extracti32x4_epi32(0xF, soon, 3), 3));
        _mm512_storeu_si512(dst + x, _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, idx, src, 4));
        uu = _mm512_add_epi32(uu, u16);
        vv = _mm512_add_epi32(vv, v16);
    }
    TurnSpan(dst + x, count - x, src, origin, stride, u + static_cast<int32_t>(x) * C,
        v + static_cast<int32_t>(x) * S, C, S, ahead, total);
}

// The same for small turns, 15 |S| <= (Rows - 1) * 65536 and 0 <= C <=
// 65536 (under about 3.8, 7.7, 11.5 and 19.2 degrees for 2, 3, 4 and 6
// rows): sixteen neighbouring pixels then read from at most Rows
// neighbouring source rows, within 16 columns of the first pixel's, so one
// plain load per row and a permute or a few give them without a gather.
// (Four and six rows measured slower than the gather over whole rows, and
// faster in the strips such turns are drawn in.) A group whose loads would
// reach past the picture's last pixel (`total`) takes the gather.
template <int Rows>
__attribute__((target("avx512f"))) void TurnSpanAvx512Level(Pixel* dst, int64_t count, const Pixel* src,
    int32_t origin, int32_t stride, int32_t u, int32_t v, int32_t C, int32_t S, int32_t ahead, int32_t total)
{
    static_assert(Rows == 2 || Rows == 3 || Rows == 4 || Rows == 6);
    const int64_t head = UnalignedHead(dst, count, 64);
    TurnSpan(dst, head, src, origin, stride, u, v, C, S, ahead, total);
    dst += head;
    count -= head;
    u += static_cast<int32_t>(head) * C;
    v += static_cast<int32_t>(head) * S;
    const __mmask16 kAll = 0xFFFF;
    const __m512i step = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m512i uu = _mm512_add_epi32(_mm512_set1_epi32(u), _mm512_mullo_epi32(step, _mm512_set1_epi32(C)));
    __m512i vv = _mm512_add_epi32(_mm512_set1_epi32(v), _mm512_mullo_epi32(step, _mm512_set1_epi32(S)));
    const __m512i u16 = _mm512_set1_epi32(16 * C), v16 = _mm512_set1_epi32(16 * S);
    const __m512i org = _mm512_set1_epi32(origin), str = _mm512_set1_epi32(stride);
    const __m512i sixteen = _mm512_set1_epi32(16);
    // Rows (v >> 16) grow by dir along the span; row + 1 lies one stride
    // before row in memory.
    const int32_t dir = S >= 0 ? 1 : -1, rowStep = -dir * stride;
    int64_t x = 0;
    for (int32_t u0 = u, v0 = v; x + 16 <= count; x += 16, u0 += 16 * C, v0 += 16 * S) {
        const int32_t row = v0 >> 16;
        // How many rows the sixteen climb, and the first pixel's index.
        const int32_t climb = std::abs(((v0 + 15 * S) >> 16) - row);
        const int32_t first = origin + (u0 >> 16) - row * stride;
        PrefetchPixel(src, int64_t { first } + ahead);
        PrefetchPixel(src, int64_t { first } + ahead + 15);
        const __m512i su = _mm512_maskz_srai_epi32(kAll, uu, 16), sv = _mm512_maskz_srai_epi32(kAll, vv, 16);
        __m512i pixels;
        if (std::max(first, first + climb * rowStep) <= total - 16) {
            // Row k's load starts at the first pixel's column (rows past
            // the last pixel's read that one again); lanes pick by their
            // column offset, plus 16 for the second table of a pair.
            const Pixel* at = src + first;
            const __m512i column = _mm512_sub_epi32(su, _mm512_set1_epi32(u0 >> 16));
            if constexpr (Rows <= 3) {
                const __m512i row0 = _mm512_loadu_si512(at);
                const __m512i row1 = _mm512_loadu_si512(at + std::min(1, climb) * rowStep);
                const __mmask16 in1 = _mm512_cmpeq_epi32_mask(sv, _mm512_set1_epi32(row + dir));
                pixels = _mm512_permutex2var_epi32(
                    row0, _mm512_mask_add_epi32(column, in1, column, sixteen), row1);
                if constexpr (Rows == 3) {
                    const __m512i row2 = _mm512_loadu_si512(at + std::min(2, climb) * rowStep);
                    const __mmask16 in2 = _mm512_cmpeq_epi32_mask(sv, _mm512_set1_epi32(row + 2 * dir));
                    pixels = _mm512_mask_permutexvar_epi32(pixels, in2, column, row2);
                }
            } else {
                // Rows in pairs: each pair's two loads give its lanes through
                // one two-table permute, picked by the lane's row within the
                // group (0 .. Rows - 1): pair = row / 2, table = row % 2.
                const __m512i within
                    = _mm512_maskz_abs_epi32(kAll, _mm512_sub_epi32(sv, _mm512_set1_epi32(row)));
                const __m512i pick = _mm512_add_epi32(
                    column, _mm512_maskz_slli_epi32(kAll, _mm512_and_si512(within, _mm512_set1_epi32(1)), 4));
                const __m512i pair = _mm512_maskz_srli_epi32(kAll, within, 1);
                pixels = _mm512_permutex2var_epi32(
                    _mm512_loadu_si512(at), pick, _mm512_loadu_si512(at + std::min(1, climb) * rowStep));
                for (int k = 1; 2 * k < Rows; ++k) {
                    const __m512i even = _mm512_loadu_si512(at + std::min(2 * k, climb) * rowStep);
                    const __m512i odd = _mm512_loadu_si512(at + std::min(2 * k + 1, climb) * rowStep);
                    pixels
                        = _mm512_mask_mov_epi32(pixels, _mm512_cmpeq_epi32_mask(pair, _mm512_set1_epi32(k)),
                            _mm512_permutex2var_epi32(even, pick, odd));
                }
            }
        } else {
            const __m512i idx = _mm512_sub_epi32(_mm512_add_epi32(org, su), _mm512_mullo_epi32(sv, str));
            pixels = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, idx, src, 4);
        }
        _mm512_storeu_si512(dst + x, pixels);
        uu = _mm512_add_epi32(uu, u16);
        vv = _mm512_add_epi32(vv, v16);
    }
    TurnSpan(dst + x, count - x, src, origin, stride, u + static_cast<int32_t>(x) * C,
        v + static_cast<int32_t>(x) * S, C, S, ahead, total);
}

bool CpuHasAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512f") != 0;
    return has;
}
#endif

// The rows [first, last) of RotateBitmap's fast form: each row on its own,
// so bands of rows can be drawn at the same time.
struct TurnJob {
    Bitmap* target;
    const Pixel* src;
    int32_t W, H, Px, Py;
    int64_t S, C;
    void (*span)(Pixel*, int64_t, const Pixel*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
        int32_t);
    // The rows are drawn in strips of this many columns, one strip down all
    // the rows before the next.
    int64_t strip;

    void Rows(int32_t first, int32_t last) const
    {
        const int64_t stride = W;
        // Source row sb lives at memory row H - 1 - sb.
        const int64_t origin = (H - 1 - int64_t { Py }) * stride + Px;
        // The spans run in 32 bits when the scaled offsets and pixel indexes fit.
        const bool narrow
            = W < 8192 && H < 8192 && Px >= -1 - W && Px <= 2 * W && Py >= -1 - H && Py <= 2 * H;
        // Unturned (S = 0, C = 1.0): every row is a shifted piece of one
        // incoming row.
        const bool straight = S == 0 && C == 65536;
        // kReadAheadRows rows down the screen dy falls by that much: u grows
        // by that many S and v falls by that many C.
        const int64_t ahead = kReadAheadRows * S / 65536 + kReadAheadRows * C / 65536 * stride;
        for (int64_t x0 = 0; x0 < W; x0 += strip)
            Strip(first, last, x0, std::min<int64_t>(W, x0 + strip) - 1, origin, narrow, straight, ahead);
    }

    // Rows [first, last), columns [left, right] of them.
    void Strip(int32_t first, int32_t last, int64_t left, int64_t right, int64_t origin, bool narrow,
        bool straight, int64_t ahead) const
    {
        const int64_t stride = W;
        for (int32_t r = first; r < last; ++r) {
            const int64_t b = H - 1 - r;
            const int64_t dy = b + 1 - Py;
            const int64_t dx0 = 1 - int64_t { Px };
            // u and v are the scaled source offsets at x = 0; they grow by C
            // and S per column.
            const int64_t u0 = dx0 * C - dy * S;
            const int64_t v0 = dx0 * S + dy * C;
            int64_t lo = left, hi = right;
            LimitRange(u0, C, -int64_t { Px } * 65536, (int64_t { W } - Px) * 65536, lo, hi);
            LimitRange(v0, S, -int64_t { Py } * 65536, (int64_t { H } - Py) * 65536, lo, hi);
            if (lo > hi)
                continue;
            Pixel* dst = target->Row(r);
            int64_t u = u0 + lo * C;
            int64_t v = v0 + lo * S;
            if (straight) {
                std::memcpy(dst + lo, src + origin + (u >> 16) - (v >> 16) * stride,
                    static_cast<size_t>(hi - lo + 1) * sizeof(Pixel));
                continue;
            }
            if (narrow) {
                span(dst + lo, hi - lo + 1, src, static_cast<int32_t>(origin), W, static_cast<int32_t>(u),
                    static_cast<int32_t>(v), static_cast<int32_t>(C), static_cast<int32_t>(S),
                    static_cast<int32_t>(ahead), W * H);
                continue;
            }
            for (int64_t x = lo; x <= hi; ++x, u += C, v += S)
                dst[x] = src[origin + (u >> 16) - (v >> 16) * stride];
        }
    }
};

} // namespace

FixedTurn FixedSinCos(long double Angle)
{
    // Truncation toward zero, as the conversion of the scaled values does.
    return { static_cast<int32_t>(std::sin(-Angle) * 65536.0L),
        static_cast<int32_t>(std::cos(-Angle) * 65536.0L) };
}

void RotateBitmap(
    Bitmap& Target, const Bitmap& Incoming, int32_t Px, int32_t Py, long double Angle, TurnWidth width)
{
    if (!FastPathsEnabled()) {
        reference::RotateBitmap(Target, Incoming, Px, Py, Angle);
        return;
    }
    const int32_t W = Target.Width(), H = Target.Height();
    if (W <= 0 || H <= 0 || Incoming.Width() != W || Incoming.Height() != H)
        return;
    const FixedTurn t = FixedSinCos(Angle);
    // A turn whose sixteen neighbouring pixels climb more than one source
    // row (over about 3.8 degrees) reads a short piece from so many source
    // rows along one screen row that the pieces the next row reads again no
    // longer stay in the first-level cache; strips of 512 columns keep them
    // there. (Measured at 1920 x 1080, P 80 to 95: a tenth to a quarter
    // less time, with the four- and six-row forms below, which gain only in
    // strips. At 3840 x 2160, from memory, about as fast. Smaller turns
    // walk whole rows, which is faster for them.)
    const bool steep = 15 * std::abs(int64_t { t.S }) > 65536;
    TurnJob job { &Target, Incoming.Bits(), W, H, Px, Py, t.S, t.C, &TurnSpan, steep ? 512 : int64_t { W } };
#if defined(QLC_ROTATE_AVX2)
    if (width != TurnWidth::Plain && CpuHasAvx2())
        job.span = &TurnSpanAvx2;
    if (width == TurnWidth::Widest && CpuHasAvx512()) {
        job.span = &TurnSpanAvx512;
        // How far sixteen neighbouring pixels climb through the source rows,
        // scaled by 65536.
        const int64_t climb = 15 * std::abs(int64_t { t.S });
        if (t.C >= 0 && t.C <= 65536) {
            if (climb <= 65536)
                job.span = &TurnSpanAvx512Level<2>;
            else if (climb <= 2 * 65536)
                job.span = &TurnSpanAvx512Level<3>;
            else if (climb <= 3 * 65536)
                job.span = &TurnSpanAvx512Level<4>;
            else if (climb <= 5 * 65536)
                job.span = &TurnSpanAvx512Level<6>;
        }
    }
#endif
    // Rows in order, not tiles: a row's source pieces are the ones the next
    // rows read again one pixel over, so they are still in the cache (for
    // steep turns, within a strip), and the target is written as it lies in
    // memory. Each row depends on nothing but its own number, so the rows
    // split into bands.
    //
    // The bands get the rows folded: numbers [0, q) are the top q rows,
    // [q, 2q) the bottom q rows and [2q, H) the middle, q = H / 4. A pivot's
    // covered span grows or shrinks about evenly down the screen, so plain
    // halves gave one of two bands three quarters of the pixels; folded,
    // each gets about half, and still walks runs of neighbouring rows.
    const int32_t q = H / 4;
    BandPool::Shared().Run(H, int64_t { W } * H, [&job, H, q](int first, int last) {
        const int32_t numberStart[3] = { 0, q, 2 * q }, numberEnd[3] = { q, 2 * q, H };
        const int32_t rowStart[3] = { 0, H - q, q };
        for (int part = 0; part < 3; ++part) {
            const int32_t from = std::max(first, numberStart[part]), to = std::min(last, numberEnd[part]);
            if (from < to)
                job.Rows(
                    rowStart[part] + (from - numberStart[part]), rowStart[part] + (to - numberStart[part]));
        }
    });
}

void RotatePoints(std::span<int32_t> Points, int32_t Cx, int32_t Cy, long double Angle)
{
    const long double c = std::cos(Angle);
    const long double s = std::sin(Angle);
    for (size_t i = 0; i + 1 < Points.size(); i += 2) {
        const long double dx = static_cast<long double>(Points[i]) - Cx;
        const long double dy = static_cast<long double>(Points[i + 1]) - Cy;
        Points[i] = Cx + static_cast<int32_t>(std::nearbyint(dx * c - dy * s));
        Points[i + 1] = Cy + static_cast<int32_t>(std::nearbyint(dx * s + dy * c));
    }
}

// --- Pivot members ----------------------------------------------------------

namespace {

void PivotFromTopLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    RotateBitmap(Target, Incoming, -1, -1, (100 - P) * kPi / 200);
}

void PivotFromBottomLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    RotateBitmap(Target, Incoming, -1, H, (P - 100) * kPi / 200);
}

void PivotFromTopRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    RotateBitmap(Target, Incoming, W, -1, (P - 100) * kPi / 200);
}

void PivotFromBottomRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    RotateBitmap(Target, Incoming, W, H, (100 - P) * kPi / 200);
}

} // namespace

// --- Rotating shapes ------------------------------------------------------------

std::vector<Point> RotatingShapePoints(int id, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    const int32_t cx = W / 2, cy = H / 2;
    const int32_t hx = X / 2, hy = Y / 2;
    std::vector<int32_t> xy;
    int32_t px = cx, py = cy;
    if (id == 150) {
        xy = { cx - 2 * X, cy, cx - hx, cy - hy, cx, cy - 2 * Y, cx + hx, cy - hy, cx + 2 * X, cy, cx + hx,
            cy + hy, cx, cy + 2 * Y, cx - hx, cy + hy };
    } else {
        xy = { cx - hx, cy - hy, cx + hx, cy - hy, cx + hx, cy + hy, cx - hx, cy + hy };
        if (id == 151) {
            px = X;
            py = Y;
        }
    }
    RotatePoints(xy, px, py, P * kPi / 50);
    std::vector<Point> pts(xy.size() / 2);
    for (size_t i = 0; i < pts.size(); ++i)
        pts[i] = { xy[2 * i], xy[2 * i + 1] };
    return pts;
}

namespace {

void DrawRotatingShape(
    int id, Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    const std::vector<Point> pts = RotatingShapePoints(id, W, H, X, Y, P);
    CopyThroughRegion(Target, Incoming, Region::Polygon(pts));
}

void RotationalRectangleInCenter(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    DrawRotatingShape(149, Target, Incoming, W, H, X, Y, P);
}

void RotationalStarInCenter(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    DrawRotatingShape(150, Target, Incoming, W, H, X, Y, P);
}

void SpiralRectangle(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    DrawRotatingShape(151, Target, Incoming, W, H, X, Y, P);
}

constexpr TEffectEntry kRotations[] = {
    { 121, PivotFromTopLeft },
    { 122, PivotFromBottomLeft },
    { 123, PivotFromTopRight },
    { 124, PivotFromBottomRight },
    { 149, RotationalRectangleInCenter },
    { 150, RotationalStarInCenter },
    { 151, SpiralRectangle },
};

} // namespace

std::span<const TEffectEntry> RotationEffects()
{
    return kRotations;
}

} // namespace qlc
