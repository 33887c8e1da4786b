/*
 * Builds the tables for the mask's water regions once per picture and redraws those regions from
 * them on each pass. The reflection step leaves SourceRows on the rows the passes read. The region
 * map step turns the mask into a map, top and bottom rows, and runs; the jitter step gives each
 * column a lift per region. Both passes then walk the rows downwards, work out a cosine
 * displacement per region, and copy pixels into WaterRows where the map allows it. The tables must
 * match the current Width and Height before a pass runs.
 */
#include "animation/uWater.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/core/Arith.h"
#include "platform/core/Random.h"

namespace qlc {
namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Keeps a real value within what converts to a 64-bit integer.
double ClampForInt64(double v)
{
    // Lies below the 64-bit limit of about 9.2e18, so adding a row or column and subtracting a
    // jitter afterwards still cannot overflow.
    constexpr double limit = 4.0e18;
    // NaN fails both comparisons inside std::clamp and would come out unchanged, so it is caught
    // first.
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -limit, limit);
}

} // namespace

// Angles are in degrees, and each direction wraps on its own cycle. With angle 420, period 400 and
// amplitude 10, the vertical remainder is 20 and gives dy 9, while the horizontal remainder is 60
// and gives dx 5.
WaveOffsets WaveOffsetsAt(int64_t angle, int32_t period, double amplitude)
{
    if (period == 0)
        return {}; // no wave: the region stays still
    // Cosine is even, so the sign of the remainder does not change the offset. A period that is no
    // multiple of 360 makes dy jump at the wrap: with period 100, the remainder goes from 99
    // straight back to 0.
    const int64_t vertical = angle % period; // sign of the dividend
    const int64_t horizontal = angle % 360;
    WaveOffsets o;
    o.dy = Round64(ClampForInt64(std::cos(static_cast<double>(vertical) * kDegree) * amplitude));
    o.dx = Round64(ClampForInt64(std::cos(static_cast<double>(horizontal) * kDegree) * amplitude));
    return o;
}

// Small phases are simply added up; only a sum beyond 2^30 in magnitude is folded back. For phase
// 2^30, delta 10 and period 360 the sum is 1073741834, whose remainder is 74, and the result is
// 536870880 + 74 = 536870954.
int32_t AdvancePhase(int32_t phase, int64_t delta, int32_t period)
{
    constexpr int64_t kFar = int64_t { 1 } << 30;
    constexpr int64_t kBase = int64_t { 1 } << 29;
    // Bounds the step so the 64-bit sum cannot overflow; a larger delta counts as 2^30.
    delta = std::clamp<int64_t>(delta, -kFar, kFar);
    int64_t p = static_cast<int64_t>(phase) + delta;
    if (p > kFar || p < -kFar) {
        // Widened before negating, because the lowest 32-bit value has no positive counterpart in
        // 32 bits.
        const int64_t per = period < 0 ? -static_cast<int64_t>(period) : period;
        // A zero period would make the common multiple 0 and the remainders below undefined, so
        // 360 stands alone then.
        const int64_t m = per == 0 ? 360 : std::lcm<int64_t>(360, per);
        const int64_t mag = p < 0 ? -p : p;
        // Stays the result when the common multiple exceeds 2^28. Otherwise the folded value is
        // below 2^29 + 2^28, well short of the threshold.
        int64_t reduced = kFar;
        if (m <= (int64_t { 1 } << 28))
            reduced = (kBase - kBase % m) + mag % m; // same remainders, same sign
        p = p < 0 ? -reduced : reduced;
    }
    return static_cast<int32_t>(p);
}

void BuildReflection(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    // The mirror loop reads the untouched picture through SourceRows, which is pointed elsewhere
    // once the loop is done.
    for (int y = 0; y < h; ++y)
        e.SourceRows[static_cast<size_t>(y)] = e.Picture->Row(y);
    std::array<int, 4> first { -1, -1, -1, -1 };
    const auto& waves = *e.Waves;
    for (int y = 0; y < h; ++y) {
        Pixel* out = e.ReflectedPicture.Row(y);
        for (int x = 0; x < w; ++x) {
            const int r = e.MaskRegion(x, y);
            if (r < 0 || waves[static_cast<size_t>(r)].Reflect == 0)
                continue;
            // Held by reference so the first hit is remembered. Rows are scanned downwards, so
            // that hit is the region's top row, shared by all its columns.
            int& top = first[static_cast<size_t>(r)];
            if (top == -1)
                top = y;
            // With top 10, row 10 takes row 9, row 19 takes row 0, and row 20 gives -1 and is left
            // as it was.
            const int m = 2 * top - y - 1; // as far above the top edge as y is below it
            if (m >= 0)
                out[x] = e.SourceRows[static_cast<size_t>(m)][x];
        }
    }
    for (int y = 0; y < h; ++y)
        e.SourceRows[static_cast<size_t>(y)] = e.ReflectionRows[static_cast<size_t>(y)];
}

void BuildRegionMap(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    e.RegionMap.assign(static_cast<size_t>(h) * static_cast<size_t>(w), -1);
    // A region without pixels keeps top 50000 and bottom 0, an empty interval that the row test in
    // the passes rejects for any y.
    e.RegionTop.fill(50000);
    e.RegionBottom.fill(0);
    for (int y = 0; y < h; ++y) {
        int16_t* map = e.RegionMap.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            const int r = e.MaskRegion(x, y);
            if (r >= 0) {
                if (y <= e.RegionTop[static_cast<size_t>(r)])
                    e.RegionTop[static_cast<size_t>(r)] = y;
                if (y >= e.RegionBottom[static_cast<size_t>(r)])
                    e.RegionBottom[static_cast<size_t>(r)] = y;
            }
            map[x] = static_cast<int16_t>(r);
        }
    }
    // The same map as runs, so the per-frame pass skips everything else.
    e.RegionRuns.clear();
    // One entry more than there are rows, so row y owns the runs from RunStart[y] up to RunStart[y
    // + 1], the last row included.
    e.RunStart.assign(static_cast<size_t>(h) + 1, 0);
    for (int y = 0; y < h; ++y) {
        e.RunStart[static_cast<size_t>(y)] = e.RegionRuns.size();
        const int16_t* map = e.RegionMap.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w;) {
            // A run ends where the region changes, not only where water stops: the map row -1 -1 0
            // 0 1 yields the runs {2, 4, 0} and {4, 5, 1}, with the end column exclusive.
            const int r = map[x];
            int end = x + 1;
            while (end < w && map[end] == r)
                ++end;
            if (r >= 0)
                e.RegionRuns.push_back({ x, end, r });
            x = end;
        }
    }
    e.RunStart[static_cast<size_t>(h)] = e.RegionRuns.size();
}

// The value belongs to a column, not a pixel, so a region's column is lifted as a whole and keeps
// its lift from frame to frame until this runs again.
void BuildJitter(TAnimEngine& e)
{
    const auto& waves = *e.Waves;
    for (size_t r = 0; r < 4; ++r) {
        auto& jitter = e.Jitter[r];
        jitter.assign(static_cast<size_t>(e.Width), 0);
        const int32_t range = waves[r].JitterRange;
        for (auto& j : jitter)
            j = range > 0 ? Random(range) : 0;
    }
}

// The plain pass: every pixel of every row looked up in the region map.
void WaterPassReference(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    if (h <= 0 || w <= 0)
        return;
    const auto& waves = *e.Waves;
    std::array<double, 4> A {}, F {}, dA {}, dF {};
    std::array<int64_t, 4> DY {}, DX {};
    std::array<bool, 4> vertical {}, horizontal {}, perspective {};
    for (size_t r = 0; r < 4; ++r) {
        const TWaveParam& wave = waves[r];
        A[r] = wave.Amplitude;
        // Scaled so that WaveCount periods fit the picture height: 3 waves of period 720 give 6,
        // and 6 * 360 degrees is three times 720.
        F[r] = static_cast<double>(wave.WaveCount) * wave.Period / 360.0;
        vertical[r] = wave.Vertical != 0;
        horizontal[r] = wave.Horizontal != 0;
        perspective[r] = wave.Perspective != 0;
        if (perspective[r]) {
            // Perspective waves grow from nothing towards the bottom. With amplitude 20 and span
            // 10 the step is 2, so the top row uses 2 and the bottom row, the eleventh, uses 22.
            A[r] = 0;
            const int32_t span = e.RegionBottom[r] - e.RegionTop[r];
            // A region one row high has span 0; it takes the whole step in that row instead of
            // dividing by zero.
            if (span != 0) {
                dA[r] = static_cast<double>(wave.Amplitude) / span;
                dF[r] = F[r] / span;
            } else {
                dA[r] = wave.Amplitude;
                dF[r] = F[r];
            }
        }
    }
    const int16_t* map = e.RegionMap.data();
    const size_t stride = static_cast<size_t>(w);
    // Row order matters: targets clamped to row 0 can be written by several rows, and the last
    // write stays.
    for (int y = 0; y < h; ++y) {
        bool anyRegion = false;
        for (size_t r = 0; r < 4; ++r) {
            if (y < e.RegionTop[r] || y > e.RegionBottom[r])
                continue;
            anyRegion = true;
            if (perspective[r]) {
                // Advances once per row the region spans, even for a row inside it without its
                // pixels, so no row may be skipped or repeated.
                A[r] += dA[r];
                F[r] -= 0.8 * dF[r];
            }
            // The angle falls as y grows. For h 100, y 75, F 2 and phase 30 it is 25 * 2 * 360 /
            // 100 + 30 = 210 degrees.
            const double a = ClampForInt64(static_cast<double>(h - y) * F[r] * 360.0 / h + e.Phase[r]);
            const WaveOffsets o = WaveOffsetsAt(Round64(a), waves[r].Period, A[r]);
            DY[r] = o.dy;
            DX[r] = o.dx;
        }
        if (!anyRegion)
            continue; // no pixel of this row belongs to a region
        // Offsets as used by the pixels of this row.
        std::array<int64_t, 4> rowDY {}, rowDX {};
        for (size_t r = 0; r < 4; ++r) {
            rowDY[r] = vertical[r] ? DY[r] : 0;
            rowDX[r] = horizontal[r] ? DX[r] : 0;
        }
        const int16_t* regions = map + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            const int r = regions[x];
            if (r < 0)
                continue;
            const size_t ri = static_cast<size_t>(r);
            const int64_t j = e.Jitter[ri][static_cast<size_t>(x)];
            // The jitter lifts source and target alike: y 10, offset 3 and jitter 2 read row 11
            // and write row 8. The sum is clamped in 64 bits before narrowing, so a huge offset
            // lands on an edge.
            const int srcY = static_cast<int>(std::clamp<int64_t>(y + rowDY[ri] - j, 0, h - 1));
            const int dstY = static_cast<int>(std::clamp<int64_t>(y - j, 0, h - 1));
            const int srcX = static_cast<int>(std::clamp<int64_t>(x + rowDX[ri], 0, w - 1));
            // Both map lookups use the source column, also for the target row, and a failed test
            // leaves the target pixel as it was.
            if (map[static_cast<size_t>(dstY) * stride + static_cast<size_t>(srcX)] == r
                && map[static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX)] == r)
                e.WaterRows[static_cast<size_t>(dstY)][x] = e.SourceRows[static_cast<size_t>(srcY)][srcX];
        }
    }
}

// The pass over the run table: the same reads and writes as the plain pass
// above, without visiting pixels outside the regions.
void WaterPass(TAnimEngine& e)
{
    const int h = e.Height;
    const int w = e.Width;
    if (h <= 0 || w <= 0)
        return;
    const auto& waves = *e.Waves;
    // This state and its row arithmetic must stay in step with the plain pass, down to the order
    // of operations, or rounding could make the two draw different pixels.
    std::array<double, 4> A {}, F {}, dA {}, dF {};
    std::array<int64_t, 4> DY {}, DX {};
    std::array<bool, 4> vertical {}, horizontal {}, perspective {};
    for (size_t r = 0; r < 4; ++r) {
        const TWaveParam& wave = waves[r];
        A[r] = wave.Amplitude;
        F[r] = static_cast<double>(wave.WaveCount) * wave.Period / 360.0;
        vertical[r] = wave.Vertical != 0;
        horizontal[r] = wave.Horizontal != 0;
        perspective[r] = wave.Perspective != 0;
        if (perspective[r]) {
            A[r] = 0;
            const int32_t span = e.RegionBottom[r] - e.RegionTop[r];
            if (span != 0) {
                dA[r] = static_cast<double>(wave.Amplitude) / span;
                dF[r] = F[r] / span;
            } else {
                dA[r] = wave.Amplitude;
                dF[r] = F[r];
            }
        }
    }
    // Offsets and jitter below 2^28 leave room for y + dy - j in 32 bits.
    constexpr int64_t kSmall = int64_t { 1 } << 28;
    std::array<int64_t, 4> maxJitter {};
    for (size_t r = 0; r < 4; ++r)
        for (int32_t j : e.Jitter[r])
            maxJitter[r] = std::max<int64_t>(maxJitter[r], j);
    const int16_t* map = e.RegionMap.data();
    const size_t stride = static_cast<size_t>(w);
    for (int y = 0; y < h; ++y) {
        bool anyRegion = false;
        for (size_t r = 0; r < 4; ++r) {
            if (y < e.RegionTop[r] || y > e.RegionBottom[r])
                continue;
            anyRegion = true;
            if (perspective[r]) {
                A[r] += dA[r];
                F[r] -= 0.8 * dF[r];
            }
            const double a = ClampForInt64(static_cast<double>(h - y) * F[r] * 360.0 / h + e.Phase[r]);
            const WaveOffsets o = WaveOffsetsAt(Round64(a), waves[r].Period, A[r]);
            DY[r] = o.dy;
            DX[r] = o.dx;
        }
        if (!anyRegion)
            continue; // no pixel of this row belongs to a region
        // Offsets as used by the pixels of this row.
        std::array<int64_t, 4> rowDY {}, rowDX {};
        for (size_t r = 0; r < 4; ++r) {
            rowDY[r] = vertical[r] ? DY[r] : 0;
            rowDX[r] = horizontal[r] ? DX[r] : 0;
        }
        // A row may lie between a region's top and bottom yet hold no runs; the wave state above
        // has still moved on.
        for (size_t k = e.RunStart[static_cast<size_t>(y)]; k < e.RunStart[static_cast<size_t>(y) + 1]; ++k) {
            const TAnimEngine::RegionRun run = e.RegionRuns[k];
            const size_t ri = static_cast<size_t>(run.region);
            const int16_t r = static_cast<int16_t>(run.region);
            const int32_t* jitter = e.Jitter[ri].data();
            const int64_t dy = rowDY[ri], dx = rowDX[ri];
            // Chosen per run, as the offsets differ by region and row; both branches apply the
            // same clamps and tests.
            if (dy > -kSmall && dy < kSmall && dx > -kSmall && dx < kSmall && maxJitter[ri] < kSmall) {
                // Every value fits comfortably in 32 bits.
                const int32_t sy0 = y + static_cast<int32_t>(dy), sx0 = static_cast<int32_t>(dx);
                for (int x = run.x0; x < run.x1; ++x) {
                    const int32_t j = jitter[x];
                    const int32_t srcY = std::clamp(sy0 - j, 0, h - 1);
                    const int32_t dstY = std::clamp(y - j, 0, h - 1);
                    // Past the border the edge column repeats: with w 100, x 98 and offset 5,
                    // column 103 becomes 99.
                    const int32_t srcX = std::clamp(x + sx0, 0, w - 1);
                    if (map[static_cast<size_t>(dstY) * stride + static_cast<size_t>(srcX)] == r
                        && map[static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX)] == r)
                        e.WaterRows[static_cast<size_t>(dstY)][x]
                            = e.SourceRows[static_cast<size_t>(srcY)][srcX];
                }
                continue;
            }
            // Offsets or jitter too large for the 32-bit sums take this 64-bit form.
            for (int x = run.x0; x < run.x1; ++x) {
                const int64_t j = jitter[x];
                const int srcY = static_cast<int>(std::clamp<int64_t>(y + dy - j, 0, h - 1));
                const int dstY = static_cast<int>(std::clamp<int64_t>(y - j, 0, h - 1));
                const int srcX = static_cast<int>(std::clamp<int64_t>(x + dx, 0, w - 1));
                if (map[static_cast<size_t>(dstY) * stride + static_cast<size_t>(srcX)] == r
                    && map[static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX)] == r)
                    e.WaterRows[static_cast<size_t>(dstY)][x] = e.SourceRows[static_cast<size_t>(srcY)][srcX];
            }
        }
    }
}

} // namespace qlc
