// Pixel effects: Fade, Pixelate, Dissolve and the two Random Bars. They walk
// the pixel rows directly. Dissolve and Random Bars consume random numbers in
// storage order, which puts the bottom row first; our bitmaps keep the top
// row first, so Random Bars walks the rows from the last to the first, and
// Dissolve computes each row's generator state in that order first and then
// draws the rows top first.
#include "transitions/pixels/PixelEffects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define QLC_PIXEL_AVX2 1
#include <immintrin.h>
#endif

#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "platform/gfx/Blit.h"

namespace qlc {

namespace {

struct Clipped {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

Clipped ClipBlend(const Bitmap& T, const Bitmap& I, int32_t Left, int32_t Top, int32_t Width, int32_t Height)
{
    const int64_t r = static_cast<int64_t>(Left) + Width, b = static_cast<int64_t>(Top) + Height;
    Clipped c;
    c.x0 = std::max(Left, 0);
    c.y0 = std::max(Top, 0);
    c.x1 = static_cast<int>(std::min<int64_t>({ r, T.Width(), I.Width() }));
    c.y1 = static_cast<int>(std::min<int64_t>({ b, T.Height(), I.Height() }));
    return c;
}

// t + floor((i - t) * a / 256) equals floor((t * (256 - a) + i * a) / 256),
// which never goes negative, so red and blue can share one word.
inline Pixel BlendPixel(Pixel t, Pixel i, uint32_t a)
{
    const uint32_t na = 256 - a;
    const uint32_t rb = (((t & 0x00FF00FFu) * na + (i & 0x00FF00FFu) * a) >> 8) & 0x00FF00FFu;
    const uint32_t g = (((t & 0x0000FF00u) * na + (i & 0x0000FF00u) * a) >> 8) & 0x0000FF00u;
    return (t & 0xFF000000u) | rb | g;
}

// Random(100) < P exactly when the advanced state is below
// ceil(P * 2^32 / 100): Random(100) is floor(state * 100 / 2^32).
uint64_t PercentThreshold(int32_t P)
{
    if (P <= 0)
        return 0;
    return (static_cast<uint64_t>(P) * (uint64_t(1) << 32) + 99) / 100;
}

#if defined(QLC_PIXEL_AVX2)
// Eight pixels at a time, the same lanes as the SSE2 loop below; returns how
// many pixels it blended.
__attribute__((target("avx2"))) int BlendRowAvx2(Pixel* t, const Pixel* in, int n, int32_t a)
{
    const __m256i wa = _mm256_set1_epi16(static_cast<short>(a));
    const __m256i wna = _mm256_set1_epi16(static_cast<short>(256 - a));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i fourth = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i tv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + x));
        const __m256i iv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        const __m256i lo
            = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(tv, zero), wna),
                                    _mm256_mullo_epi16(_mm256_unpacklo_epi8(iv, zero), wa)),
                8);
        const __m256i hi
            = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(tv, zero), wna),
                                    _mm256_mullo_epi16(_mm256_unpackhi_epi8(iv, zero), wa)),
                8);
        const __m256i blended = _mm256_packus_epi16(lo, hi);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + x),
            _mm256_or_si256(_mm256_andnot_si256(fourth, blended), _mm256_and_si256(fourth, tv)));
    }
    return x;
}
#endif

} // namespace

void BlendRect(Bitmap& Target, const Bitmap& Incoming, int32_t Percent, int32_t Left, int32_t Top,
    int32_t Width, int32_t Height)
{
    const int32_t a = MulDiv(256, Percent, 100);
    if (a < 0 || a > 256 || !FastPathsEnabled()) {
        reference::BlendRect(Target, Incoming, Percent, Left, Top, Width, Height);
        return;
    }
    const Clipped c = ClipBlend(Target, Incoming, Left, Top, Width, Height);
    if (c.Empty() || a == 0)
        return;
#if defined(QLC_PIXEL_AVX2)
    const bool avx2 = CpuHasAvx2();
#endif
    // Bands of rows on all cores.
    BandPool::Shared().Run(c.y1 - c.y0, int64_t { c.x1 - c.x0 } * (c.y1 - c.y0), [&](int first, int last) {
        for (int y = c.y0 + first; y < c.y0 + last; ++y) {
            Pixel* t = Target.Row(y);
            const Pixel* in = Incoming.Row(y);
            int x = c.x0;
#if defined(QLC_PIXEL_AVX2)
            if (avx2)
                x += BlendRowAvx2(t + x, in + x, c.x1 - x, a);
#endif
#if defined(__SSE2__)
            // Four pixels at a time in 16-bit lanes: t * (256 - a) + i * a never
            // exceeds 255 * 256, so the lanes do not overflow.
            const __m128i wa = _mm_set1_epi16(static_cast<short>(a));
            const __m128i wna = _mm_set1_epi16(static_cast<short>(256 - a));
            const __m128i zero = _mm_setzero_si128();
            const __m128i fourth = _mm_set1_epi32(static_cast<int>(0xFF000000u));
            for (; x + 4 <= c.x1; x += 4) {
                const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x));
                const __m128i iv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
                const __m128i lo
                    = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(tv, zero), wna),
                                         _mm_mullo_epi16(_mm_unpacklo_epi8(iv, zero), wa)),
                        8);
                const __m128i hi
                    = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(tv, zero), wna),
                                         _mm_mullo_epi16(_mm_unpackhi_epi8(iv, zero), wa)),
                        8);
                const __m128i blended = _mm_packus_epi16(lo, hi);
                const __m128i out
                    = _mm_or_si128(_mm_andnot_si128(fourth, blended), _mm_and_si128(fourth, tv));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(t + x), out);
            }
#endif
            for (; x < c.x1; ++x)
                t[x] = BlendPixel(t[x], in[x], static_cast<uint32_t>(a));
        }
    });
}

namespace {

void Fade(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    BlendRect(T, I, P, 0, 0, W, H);
}

void Pixelate(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t P)
{
    const Bitmap* source;
    int k, ex, ey;
    if (P <= 50) {
        source = &T;
        k = 180 - MulDiv(P, 82, 50);
        ex = X;
        ey = Y;
    } else {
        source = &I;
        k = 180 + MulDiv(P - 100, 82, 50);
        ex = W - X;
        ey = H - Y;
    }
    const int ox = MulDiv(ex, k, 100), oy = MulDiv(ey, k, 100);
    const int sw = std::max(W - 2 * ox, 2), sh = std::max(H - 2 * oy, 2);
    if (P >= 41 && P <= 59) {
        BlendRect(T, I, 5 * P - 200, ox, oy, sw, sh);
        source = &T;
    }
    // StretchRect reads a source that is Target itself whole before writing.
    StretchRect(T, -2 * ox, -2 * oy, W + 4 * ox, H + 4 * oy, *source, ox, oy, sw, sh);
}

// Jump constants of the generator: k draws at once take a state s to
// A[k] * s + C[k] (mod 2^32).
constexpr int kLanes = 32;
struct Jumps {
    uint32_t a[kLanes + 1], c[kLanes + 1];
    Jumps()
    {
        a[0] = 1;
        c[0] = 0;
        for (int k = 1; k <= kLanes; ++k) {
            a[k] = a[k - 1] * 134775813u;
            c[k] = c[k - 1] * 134775813u + 1u;
        }
    }
};
const Jumps& GeneratorJumps()
{
    static const Jumps j;
    return j;
}
void JumpBy(int n, uint32_t& a, uint32_t& c)
{
    a = 1;
    c = 0;
    for (int k = 0; k < n; ++k) {
        a *= 134775813u;
        c = c * 134775813u + 1u;
    }
}

// One row of Dissolve: the state before the row's first draw is `base`;
// pixel x switches when its draw's state is below `limit`. Thirty-two
// independent chains run side by side, each jumping 32 draws at once.
void DissolveRowPortable(Pixel* t, const Pixel* in, int w, uint32_t base, uint32_t limit, const Jumps& j)
{
    uint32_t s[kLanes];
    for (int k = 0; k < kLanes; ++k)
        s[k] = j.a[k + 1] * base + j.c[k + 1];
    const uint32_t a = j.a[kLanes], c = j.c[kLanes];
    int x = 0;
    for (; x + kLanes <= w; x += kLanes)
        for (int k = 0; k < kLanes; ++k) {
            // Branch-free select: the draws are random, a branch would miss half the time.
            const Pixel mask = s[k] < limit ? 0xFFFFFFFFu : 0u;
            t[x + k] = (in[x + k] & mask) | (t[x + k] & ~mask);
            s[k] = s[k] * a + c;
        }
    for (int k = 0; x < w; ++x, ++k)
        if (s[k] < limit)
            t[x] = in[x];
}

void BarsRowPortable(Pixel* t, const Pixel* in, const Pixel* mask, int w)
{
    for (int x = 0; x < w; ++x)
        t[x] = (in[x] & mask[x]) | (t[x] & ~mask[x]);
}

#if defined(QLC_PIXEL_AVX2)

bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

__attribute__((target("avx2"))) inline void SelectEight(Pixel* t, const Pixel* in, __m256i s, __m256i last)
{
    // s < limit, unsigned: max(s, limit - 1) == limit - 1.
    const __m256i m = _mm256_cmpeq_epi32(_mm256_max_epu32(s, last), last);
    const __m256i tv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t));
    const __m256i iv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(t), _mm256_blendv_epi8(tv, iv, m));
}

// The states of draws k + 1 .. k + 8 after the state b.
__attribute__((target("avx2"))) inline __m256i LaneStates(__m256i b, const Jumps& j, int k)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.a + 1 + k));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(j.c + 1 + k));
    return _mm256_add_epi32(_mm256_mullo_epi32(b, a), c);
}

__attribute__((target("avx2"))) void DissolveRowAvx2(
    Pixel* t, const Pixel* in, int w, uint32_t base, uint32_t limit, const Jumps& j)
{
    const __m256i b = _mm256_set1_epi32(static_cast<int>(base));
    __m256i s0 = LaneStates(b, j, 0), s1 = LaneStates(b, j, 8), s2 = LaneStates(b, j, 16),
            s3 = LaneStates(b, j, 24);
    const __m256i a32 = _mm256_set1_epi32(static_cast<int>(j.a[kLanes]));
    const __m256i c32 = _mm256_set1_epi32(static_cast<int>(j.c[kLanes]));
    const __m256i last = _mm256_set1_epi32(static_cast<int>(limit - 1));
    int x = 0;
    for (; x + kLanes <= w; x += kLanes) {
        SelectEight(t + x, in + x, s0, last);
        SelectEight(t + x + 8, in + x + 8, s1, last);
        SelectEight(t + x + 16, in + x + 16, s2, last);
        SelectEight(t + x + 24, in + x + 24, s3, last);
        s0 = _mm256_add_epi32(_mm256_mullo_epi32(s0, a32), c32);
        s1 = _mm256_add_epi32(_mm256_mullo_epi32(s1, a32), c32);
        s2 = _mm256_add_epi32(_mm256_mullo_epi32(s2, a32), c32);
        s3 = _mm256_add_epi32(_mm256_mullo_epi32(s3, a32), c32);
    }
    if (x < w) {
        uint32_t s[kLanes];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s), s0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + 8), s1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + 16), s2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(s + 24), s3);
        for (int k = 0; x < w; ++x, ++k)
            if (s[k] < limit)
                t[x] = in[x];
    }
}

__attribute__((target("avx2"))) void BarsRowAvx2(Pixel* t, const Pixel* in, const Pixel* mask, int w)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + x));
        const __m256i tv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + x));
        const __m256i iv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + x), _mm256_blendv_epi8(tv, iv, m));
    }
    BarsRowPortable(t + x, in + x, mask + x, w - x);
}
#endif

} // namespace

void DissolveFrame(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t P, RowLoop loop)
{
    ScopedRandSeed seed(static_cast<uint32_t>(W + H));
    const uint64_t threshold = PercentThreshold(P);
    const int w = std::min({ W, T.Width(), I.Width() });
    const int rows = std::min({ H, T.Height(), I.Height() });
    if (w <= 0 || rows <= 0 || threshold == 0)
        return;
    if (threshold >= (uint64_t(1) << 32)) { // every draw is below P
        for (int y = 0; y < rows; ++y)
            std::memcpy(T.Row(y), I.Row(y), static_cast<size_t>(w) * sizeof(Pixel));
        return;
    }
    const uint32_t limit = static_cast<uint32_t>(threshold);
    const Jumps& j = GeneratorJumps();
    uint32_t rowA, rowC; // one whole row of draws
    JumpBy(w, rowA, rowC);
    auto row = &DissolveRowPortable;
#if defined(QLC_PIXEL_AVX2)
    if (loop == RowLoop::Widest && HaveAvx2())
        row = &DissolveRowAvx2;
#endif
    // The draws run in storage order, bottom row first; the rows are drawn
    // top first (memory order, which the prefetchers follow far better than
    // rows walked upward), each from its own starting state.
    std::vector<uint32_t> starts(static_cast<size_t>(rows));
    uint32_t state = GetRandSeed();
    for (int y = rows - 1; y >= 0; --y) {
        starts[static_cast<size_t>(y)] = state;
        state = rowA * state + rowC;
    }
    for (int y = 0; y < rows; ++y)
        row(T.Row(y), I.Row(y), w, starts[static_cast<size_t>(y)], limit, j);
}

void RandomBarsVerticalFrame(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t P, RowLoop loop)
{
    ScopedRandSeed seed(static_cast<uint32_t>(W + H));
    const int w = std::min({ W, T.Width(), I.Width() });
    const int rows = std::min({ H, T.Height(), I.Height() });
    std::vector<uint8_t> chosen(static_cast<size_t>(std::max(w, 0)));
    for (int x = 0; x < w; ++x)
        chosen[static_cast<size_t>(x)] = Random(100) < P;
    // Copy the chosen columns row by row with a branch-free select.
    std::vector<Pixel> mask(chosen.size());
    for (size_t x = 0; x < chosen.size(); ++x)
        mask[x] = chosen[x] ? 0xFFFFFFFFu : 0u;
    auto row = &BarsRowPortable;
#if defined(QLC_PIXEL_AVX2)
    if (loop == RowLoop::Widest && HaveAvx2())
        row = &BarsRowAvx2;
#endif
    for (int y = 0; y < rows; ++y)
        row(T.Row(y), I.Row(y), mask.data(), w);
}

namespace {

void Dissolve(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    if (FastPathsEnabled())
        DissolveFrame(T, I, W, H, P, RowLoop::Widest);
    else
        reference::Dissolve(T, I, W, H, P);
}

void RandomBarsHorizontal(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    ScopedRandSeed seed(static_cast<uint32_t>(W + H));
    const int w = std::min({ W, T.Width(), I.Width() });
    const int rows = std::min({ H, T.Height(), I.Height() });
    for (int y = rows - 1; y >= 0; --y) // storage order: bottom row first
        if (Random(100) < P)
            std::memcpy(T.Row(y), I.Row(y), static_cast<size_t>(w) * sizeof(Pixel));
}

void RandomBarsVertical(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t, int32_t P)
{
    if (FastPathsEnabled())
        RandomBarsVerticalFrame(T, I, W, H, P, RowLoop::Widest);
    else
        reference::RandomBarsVertical(T, I, W, H, P);
}

constexpr TEffectEntry kPixelEffects[] = {
    { 1, Fade },
    { 2, Pixelate },
    { 3, Dissolve },
    { 168, RandomBarsHorizontal },
    { 169, RandomBarsVertical },
};

} // namespace

std::span<const TEffectEntry> PixelEffects()
{
    return kPixelEffects;
}

} // namespace qlc
