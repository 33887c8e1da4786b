#include "animation/water/Water.h"

#include "animation/water/WaterRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <numeric>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"

namespace qlc {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

} // namespace

double ClampForInt64(double v)
{
    constexpr double limit = 4.0e18;
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -limit, limit);
}

namespace {

void CopyByJitterPlain(Pixel* const* to, const Pixel* const* from, int32_t sx, const int32_t* jitter,
    int32_t jlo, int32_t x0, int32_t x1)
{
    for (int32_t x = x0; x < x1; ++x) {
        const size_t q = static_cast<size_t>(jitter[x] - jlo);
        to[q][x] = from[q][x + sx];
    }
}

#if defined(__SSE2__)
void CopyByJitterSse2(Pixel* const* to, const Pixel* const* from, int32_t sx, const int32_t* jitter,
    int32_t jlo, int32_t jhi, int32_t x0, int32_t x1)
{
    const int32_t x4 = x0 + (x1 - x0) / 4 * 4;
    for (int32_t j = jlo; j <= jhi; ++j) {
        Pixel* out = to[j - jlo];
        const Pixel* in = from[j - jlo] + sx;
        const __m128i want = _mm_set1_epi32(j);
        for (int32_t x = x0; x < x4; x += 4) {
            const __m128i mask
                = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(jitter + x)), want);
            const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                _mm_or_si128(_mm_and_si128(mask, src), _mm_andnot_si128(mask, old)));
        }
    }
    CopyByJitterPlain(to, from, sx, jitter, jlo, x4, x1);
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QLC_WATER_AVX2 1
__attribute__((target("avx2"))) void CopyByJitterAvx2(Pixel* const* to, const Pixel* const* from, int32_t sx,
    const int32_t* jitter, int32_t jlo, int32_t jhi, int32_t x0, int32_t x1)
{
    const int32_t x8 = x0 + (x1 - x0) / 8 * 8;
    for (int32_t j = jlo; j <= jhi; ++j) {
        Pixel* out = to[j - jlo];
        const Pixel* in = from[j - jlo] + sx;
        const __m256i want = _mm256_set1_epi32(j);
        for (int32_t x = x0; x < x8; x += 8) {
            const __m256i mask
                = _mm256_cmpeq_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(jitter + x)), want);
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x));
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + x));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(old, src, mask));
        }
    }
    CopyByJitterPlain(to, from, sx, jitter, jlo, x8, x1);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

} // namespace

void CopyByJitter(Pixel* const* to, const Pixel* const* from, int32_t sx, const int32_t* jitter, int32_t jlo,
    int32_t jhi, int32_t x0, int32_t x1, CopyWidth width)
{
    if (x1 <= x0)
        return;
    if (!FastPathsEnabled())
        width = CopyWidth::Plain;
#if defined(QLC_WATER_AVX2)
    if (width == CopyWidth::Widest && HasAvx2()) {
        CopyByJitterAvx2(to, from, sx, jitter, jlo, jhi, x0, x1);
        return;
    }
#endif
#if defined(__SSE2__)
    if (width != CopyWidth::Plain) {
        CopyByJitterSse2(to, from, sx, jitter, jlo, jhi, x0, x1);
        return;
    }
#endif
    (void)jhi;
    (void)width;
    CopyByJitterPlain(to, from, sx, jitter, jlo, x0, x1);
}

WaveOffsets WaveOffsetsAt(int64_t angle, int32_t period, double amplitude)
{
    if (period == 0)
        return {}; // no wave: the region stays still
    const int64_t vertical = angle % period; // sign of the dividend
    const int64_t horizontal = angle % 360;
    WaveOffsets o;
    o.dy = Round64(ClampForInt64(std::cos(static_cast<double>(vertical) * kDegree) * amplitude));
    o.dx = Round64(ClampForInt64(std::cos(static_cast<double>(horizontal) * kDegree) * amplitude));
    return o;
}

int32_t AdvancePhase(int32_t phase, int64_t delta, int32_t period)
{
    constexpr int64_t kFar = int64_t { 1 } << 30;
    constexpr int64_t kBase = int64_t { 1 } << 29;
    delta = std::clamp<int64_t>(delta, -kFar, kFar);
    int64_t p = static_cast<int64_t>(phase) + delta;
    if (p > kFar || p < -kFar) {
        const int64_t per = period < 0 ? -static_cast<int64_t>(period) : period;
        const int64_t m = per == 0 ? 360 : std::lcm<int64_t>(360, per);
        const int64_t mag = p < 0 ? -p : p;
        int64_t reduced = kFar;
        if (m <= (int64_t { 1 } << 28))
            reduced = (kBase - kBase % m) + mag % m; // same remainders, same sign
        p = p < 0 ? -reduced : reduced;
    }
    return static_cast<int32_t>(p);
}

void BuildJitter(TAnimEngine& e)
{
    const auto& waves = *e.Waves;
    for (size_t r = 0; r < 4; ++r) {
        auto& jitter = e.Jitter[r];
        jitter.assign(static_cast<size_t>(e.Width), 0);
        const int32_t range = waves[r].JitterRange;
        for (auto& j : jitter)
            j = range > 0 ? Random(range) : 0;
        e.JitterLow[r] = e.JitterHigh[r] = 0;
        if (!jitter.empty()) {
            const auto [lo, hi] = std::minmax_element(jitter.begin(), jitter.end());
            e.JitterLow[r] = *lo;
            e.JitterHigh[r] = *hi;
        }
    }
}

RowWaves::RowWaves(const TAnimEngine& e, const std::array<TWaveParam, WaveRecordCount>& waves)
    : m_e(e)
    , m_waves(waves)
{
    for (size_t r = 0; r < 4; ++r) {
        const TWaveParam& wave = waves[r];
        m_A[r] = wave.Amplitude;
        // Waves per picture height: the count over the degrees one period covers,
        // divided in this order (the rounded angle depends on it).
        m_F[r] = static_cast<double>(wave.WaveCount) / (360.0 / wave.Period);
        m_vertical[r] = wave.Vertical != 0;
        m_horizontal[r] = wave.Horizontal != 0;
        m_perspective[r] = wave.Perspective != 0;
        if (m_perspective[r]) {
            m_A[r] = 0;
            const int32_t span = e.GetRegionBottom(static_cast<int>(r)) - e.GetRegionTop(static_cast<int>(r));
            if (span != 0) {
                m_dA[r] = static_cast<double>(wave.Amplitude) / span;
                m_dF[r] = m_F[r] / span;
            } else {
                m_dA[r] = wave.Amplitude;
                m_dF[r] = m_F[r];
            }
        }
    }
}

bool RowWaves::Advance(int y)
{
    const int h = m_e.GetHeight();
    bool anyRegion = false;
    for (size_t r = 0; r < 4; ++r) {
        const int region = static_cast<int>(r);
        if (y < m_e.GetRegionTop(region) || y > m_e.GetRegionBottom(region))
            continue;
        anyRegion = true;
        if (m_perspective[r]) {
            m_A[r] += m_dA[r];
            m_F[r] -= 0.8 * m_dF[r];
        }
        const double a
            = ClampForInt64(static_cast<double>(h - y) * m_F[r] * 360.0 / h + m_e.GetPhase(region));
        const WaveOffsets o = WaveOffsetsAt(Round64(a), m_waves[r].Period, m_A[r]);
        m_DY[r] = o.dy;
        m_DX[r] = o.dx;
    }
    if (!anyRegion)
        return false;
    for (size_t r = 0; r < 4; ++r) {
        m_rowDY[r] = m_vertical[r] ? m_DY[r] : 0;
        m_rowDX[r] = m_horizontal[r] ? m_DX[r] : 0;
    }
    return true;
}

// The pass over the run table: the same reads and writes as the plain pass
// (reference::WaterPass), without visiting pixels outside the regions.
//
// Within one row every destination pixel is written at most once (a column
// has one region and so one jitter value), so the pixels of a row may be
// handled in any order; only the order of the rows matters. For each run the
// pass finds the columns whose reads land inside the region in every row the
// jitter can reach: those pixels are copied without the membership test
// (whole row segments when the region's jitter is constant), the rest of the
// run is tested pixel by pixel.
void WaterPass(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    if (h <= 0 || w <= 0)
        return;
    if (!FastPathsEnabled()) {
        reference::WaterPass(e);
        return;
    }
    RowWaves waves(e, *e.Waves);
    constexpr int64_t kSmall = int64_t { 1 } << 28;
    // Runs shorter than this are cheaper to test pixel by pixel.
    constexpr int kMinFastRun = 16;
    // Most distinct jitter values a region may have for the unchecked copy.
    constexpr int32_t kMaxJitterRows = 16;
    const std::array<int32_t, 4>& minJitter = e.JitterLow;
    const std::array<int32_t, 4>& maxJitter = e.JitterHigh;
    const int8_t* map = e.Layout.RegionMap.data();
    const size_t stride = static_cast<size_t>(w);
    Pixel* const* dstRows = e.WaterRows.data();
    const Pixel* const* srcRows = e.SourceRows.data();
    const TAnimEngine::RegionRun* runs = e.Layout.RegionRuns.data();
    const size_t* runStart = e.Layout.RunStart.data();
    const auto clampRow = [h](int32_t v) { return std::clamp(v, 0, h - 1); };
    // The run of row yy that holds column c, or null.
    const auto runAt = [&](int32_t yy, int32_t c) -> const TAnimEngine::RegionRun* {
        const TAnimEngine::RegionRun* first = runs + runStart[static_cast<size_t>(yy)];
        const TAnimEngine::RegionRun* last = runs + runStart[static_cast<size_t>(yy) + 1];
        const TAnimEngine::RegionRun* it = std::upper_bound(
            first, last, c, [](int32_t col, const TAnimEngine::RegionRun& run) { return col < run.x1; });
        return it != last && it->x0 <= c ? it : nullptr;
    };
    const WaterPixels pixels { map, stride, dstRows, srcRows, w, h };
    for (int y = 0; y < h; ++y) {
        if (!waves.Advance(y))
            continue; // no pixel of this row belongs to a region
        for (size_t k = runStart[static_cast<size_t>(y)]; k < runStart[static_cast<size_t>(y) + 1]; ++k) {
            const TAnimEngine::RegionRun run = runs[k];
            const size_t ri = static_cast<size_t>(run.region);
            const int8_t r = static_cast<int8_t>(run.region);
            const int32_t* jitter = e.Jitter[ri].data();
            const int64_t dy = waves.Dy(ri), dx = waves.Dx(ri);
            if (!(dy > -kSmall && dy < kSmall && dx > -kSmall && dx < kSmall && minJitter[ri] > -kSmall
                    && maxJitter[ri] < kSmall)) {
                for (int x = run.x0; x < run.x1; ++x)
                    pixels.Copy(x, y, dx, dy, jitter[x], r);
                continue;
            }
            // Every value fits comfortably in 32 bits.
            const int32_t sy0 = y + static_cast<int32_t>(dy), sx0 = static_cast<int32_t>(dx);
            const auto checked = [&](int32_t xa, int32_t xb) {
                for (int32_t x = xa; x < xb; ++x) {
                    const int32_t j = jitter[x];
                    const int32_t srcY = clampRow(sy0 - j);
                    const int32_t dstY = clampRow(y - j);
                    const int32_t srcX = std::clamp(x + sx0, 0, w - 1);
                    if (map[static_cast<size_t>(dstY) * stride + static_cast<size_t>(srcX)] == r
                        && map[static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX)] == r)
                        dstRows[static_cast<size_t>(dstY)][x] = srcRows[static_cast<size_t>(srcY)][srcX];
                }
            };
            const int32_t jlo = minJitter[ri], jhi = maxJitter[ri];
            if (run.x1 - run.x0 < kMinFastRun || jhi - jlo >= kMaxJitterRows) {
                checked(run.x0, run.x1);
                continue;
            }
            // The source columns the run reads, s0 .. s1, narrowed to the
            // columns that are in the region in every row the reads and
            // writes of this run can reach (jitter jlo .. jhi).
            int32_t s0 = std::clamp(run.x0 + sx0, 0, w - 1);
            int32_t s1 = std::clamp(run.x1 - 1 + sx0, 0, w - 1);
            const int32_t anchor = std::clamp((run.x0 + run.x1) / 2 + sx0, 0, w - 1);
            bool inside = true;
            const auto narrow = [&](int32_t yFrom, int32_t yTo) {
                for (int32_t yy = yFrom; yy <= yTo && inside; ++yy) {
                    const TAnimEngine::RegionRun* q = runAt(yy, anchor);
                    if (q == nullptr || q->region != run.region) {
                        inside = false;
                        break;
                    }
                    s0 = std::max(s0, q->x0);
                    s1 = std::min(s1, q->x1 - 1);
                }
            };
            narrow(clampRow(y - jhi), clampRow(y - jlo));
            narrow(clampRow(sy0 - jhi), clampRow(sy0 - jlo));
            if (!inside) {
                checked(run.x0, run.x1);
                continue;
            }
            // The columns x of the run with clamp(x + sx0) in s0 .. s1.
            const int32_t fa = s0 == 0 ? run.x0 : std::clamp(s0 - sx0, run.x0, run.x1);
            const int32_t fb = s1 == w - 1 ? run.x1 : std::clamp(s1 - sx0 + 1, fa, run.x1);
            checked(run.x0, fa);
            checked(fb, run.x1);
            // Rows written and read for each jitter value.
            std::array<Pixel*, kMaxJitterRows> to {};
            std::array<const Pixel*, kMaxJitterRows> from {};
            for (int32_t j = jlo; j <= jhi; ++j) {
                to[static_cast<size_t>(j - jlo)] = dstRows[static_cast<size_t>(clampRow(y - j))];
                from[static_cast<size_t>(j - jlo)] = srcRows[static_cast<size_t>(clampRow(sy0 - j))];
            }
            // Columns reading before the first column, within it, and past the last.
            const int32_t m0 = std::clamp(-sx0, fa, fb);
            const int32_t m1 = std::clamp(w - sx0, m0, fb);
            if (jlo == jhi) {
                Pixel* out = to[0];
                const Pixel* in = from[0];
                std::fill(out + fa, out + m0, in[0]);
                if (m1 > m0)
                    std::memcpy(out + m0, in + m0 + sx0, static_cast<size_t>(m1 - m0) * sizeof(Pixel));
                std::fill(out + m1, out + fb, in[w - 1]);
                continue;
            }
            for (int32_t x = fa; x < m0; ++x) {
                const size_t q = static_cast<size_t>(jitter[x] - jlo);
                to[q][x] = from[q][0];
            }
            CopyByJitter(to.data(), from.data(), sx0, jitter, jlo, jhi, m0, m1);
            for (int32_t x = m1; x < fb; ++x) {
                const size_t q = static_cast<size_t>(jitter[x] - jlo);
                to[q][x] = from[q][w - 1];
            }
        }
    }
}

} // namespace qlc
