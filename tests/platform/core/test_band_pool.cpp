// The band pool: every row drawn exactly once, whatever the split; how much
// work a band takes; workers that sleep between frames; nested and
// concurrent runs; a band's exception reaches the caller.
#include "platform/core/cpu/BandPool.h"
#include "platform/core/cpu/CpuBudget.h"
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/regions/Region.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace qlc;

namespace {

// Has to reach kWakePixels, because the workers of a new pool may be asleep, and also (3 + 1) *
// kBandsPerThread bands of kMinBandPixels; otherwise the exact band counts in the first test no
// longer hold.
constexpr int64_t kLarge = 1 << 20; // pixels enough to split

TEST(BandPool, EveryRowIsDrawnOnceInBandsOfTheRightOrder)
{
    // The pool keeps work on the caller while fast paths are off, so forcing them on makes the
    // band counts independent of the environment setting.
    const ScopedFastPaths fast(true);
    for (int workers : { 0, 1, 3 }) {
        BandPool pool(workers);
        for (int rows : { 1, 2, 3, 7, 1080 }) {
            // Bands may run on several threads, so the counters are atomic. The vector starts them
            // at zero and cannot be resized, since atomics cannot be moved.
            std::vector<std::atomic<int>> hits(static_cast<size_t>(rows));
            std::atomic<int> bands { 0 };
            pool.Run(rows, kLarge, [&](int first, int last) {
                // Bands are half-open and non-empty. A failed ASSERT leaves just this lambda, so
                // the row check below is still reached.
                ASSERT_LT(first, last);
                ++bands;
                for (int r = first; r < last; ++r)
                    ++hits[static_cast<size_t>(r)];
            });
            // Checking here relies on Run returning after its last band has finished, as the bands
            // write to these locals by reference.
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(hits[static_cast<size_t>(r)], 1) << workers << " " << rows << " " << r;
            // The caller draws too, hence workers + 1 threads. With 3 workers, 1080 rows give 4 *
            // kBandsPerThread bands, while a single row stays one band.
            EXPECT_EQ(bands, workers == 0 ? 1 : std::min(rows, (workers + 1) * BandPool::kBandsPerThread))
                << workers << " " << rows;
        }
    }
}

TEST(BandPool, NoBandTakesLessThanTheLeastWorthSplitting)
{
    constexpr int64_t least = BandPool::kMinBandPixels, wake = BandPool::kWakePixels;
    constexpr int per = BandPool::kBandsPerThread;
    struct Case {
        int rows;
        int64_t pixels;
        int threads;
        bool awake;
        int bands;
    };
    // The count is pixels / kMinBandPixels rounded down, capped by threads * kBandsPerThread and
    // by rows, and at least 1. So 2 * least - 1 pixels give 1 band, 3.5 * least give 3, and 3 rows
    // hold a huge frame to 3. With sleeping workers a frame below kWakePixels stays whole, which
    // is why 2 * least gives 2 bands awake but 1 asleep.
    const Case cases[] = {
        { 1080, 2 * least - 1, 4, true, 1 },
        { 1080, 2 * least, 4, true, 2 },
        { 1080, 3 * least + least / 2, 4, true, 3 },
        { 1080, 100 * least, 4, true, 4 * per },
        { 1080, 100 * least, 2, true, 2 * per },
        { 3, 100 * least, 4, true, 3 },
        { 1, 100 * least, 4, true, 1 },
        { 0, 100 * least, 4, true, 1 },
        { 1080, 100 * least, 1, true, 1 },
        // Waking a worker takes a larger frame.
        { 1080, wake - 1, 4, false, 1 },
        { 1080, wake, 4, false, std::min<int>(4 * per, wake / least) },
        { 1080, 2 * least, 4, false, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BandPool::BandsFor(c.rows, c.pixels, c.threads, c.awake), c.bands)
            << c.rows << " " << c.pixels << " " << c.threads << " " << c.awake;
    EXPECT_EQ(BandPool(0).BandsFor(1080, 100 * least), 1);
    EXPECT_LE(BandPool::Shared().Threads(), BandPool::kMaxThreads);
    EXPECT_LE(BandPool::Shared().Threads(), ProcessCpuBudget());
}

// Frames far enough apart that the workers have gone to sleep in between:
// each wakes them again, and no row is lost or drawn twice.
TEST(BandPool, WorkersWokenFromSleepDrawTheirBands)
{
    const ScopedFastPaths fast(true);
    BandPool pool(2);
    for (int frame = 0; frame < 8; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::vector<std::atomic<int>> hits(300);
        pool.Run(300, kLarge, [&](int first, int last) {
            for (int r = first; r < last; ++r)
                ++hits[static_cast<size_t>(r)];
        });
        for (size_t r = 0; r < hits.size(); ++r)
            ASSERT_EQ(hits[r], 1) << frame << " " << r;
    }
}

TEST(BandPool, SmallFramesAndPlainPixelsStayOnTheCaller)
{
    BandPool pool(2);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere { 0 };
    auto note = [&](int, int) {
        if (std::this_thread::get_id() != caller)
            ++elsewhere;
    };
    {
        const ScopedFastPaths fast(true);
        pool.Run(100, 1000, note);
        // Takes effect from here to the end of the block, so the run above stays whole because of
        // its 1000 pixels and the next one because of this switch.
        const ScopedBandSplitting off(false);
        pool.Run(1000, kLarge, note);
    }
    {
        const ScopedFastPaths plain(false);
        pool.Run(1000, kLarge, note);
    }
    EXPECT_EQ(elsewhere, 0);
}

TEST(BandPool, NestedAndConcurrentRunsFinishAndCoverEveryRow)
{
    const ScopedFastPaths fast(true);
    // One worker is shared by two calling threads, so a run must be able to finish on its caller
    // when the worker is busy elsewhere.
    BandPool pool(1);
    std::atomic<int> total { 0 };
    auto frame = [&] {
        pool.Run(64, kLarge, [&](int first, int last) {
            // This runs inside a band of the same pool. If the inner Run waited for a thread
            // already held by an outer band, the test would hang. The inner bands add up to last -
            // first, so a whole frame adds 64.
            pool.Run(last - first, kLarge, [&](int a, int b) { total += b - a; });
        });
    };
    std::thread other([&] {
        for (int i = 0; i < 200; ++i)
            frame();
    });
    for (int i = 0; i < 200; ++i)
        frame();
    // Join before reading the total and before the pool goes out of scope: 2 * 200 frames of 64
    // rows make 25600.
    other.join();
    EXPECT_EQ(total, 400 * 64);
}

TEST(BandPool, ABandsExceptionReachesTheCaller)
{
    const ScopedFastPaths fast(true);
    BandPool pool(1);
    EXPECT_THROW(pool.Run(100, kLarge,
                     [](int first, int) {
                         // The first band succeeds and the later ones throw, so the test needs a
                         // real split: a single band starting at 0 would throw nothing.
                         if (first > 0)
                             throw std::runtime_error("band");
                     }),
        std::runtime_error);
    int rows = 0;
    pool.Run(10, kLarge, [&](int first, int last) {
        // Exactly one band starts at row 0, so the plain int has a single writer and needs no
        // atomic.
        if (first == 0)
            rows = last; // the pool still works afterwards
    });
    EXPECT_GT(rows, 0);
}

Bitmap Noise(int w, int h, uint32_t seed)
{
    // A linear congruence modulo 2^32 fills the pixels row by row, so the same size and seed give
    // the same picture. Seed 1 makes the first pixel 1664525 + 1013904223 = 1015568748.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.At(x, y) = seed;
        }
    return b;
}

// Frames drawn in bands equal the same frames drawn on one thread (large
// enough to be split even while the workers sleep).
TEST(BandPool, SplitDrawsEqualWholeOnes)
{
    const ScopedFastPaths fast(true);
    const Bitmap picture = Noise(1717, 1289, 1), background = Noise(1600, 1200, 2);
    auto draw = [&](bool split, StretchFilter filter, DrawMode mode) {
        const ScopedBandSplitting bands(split);
        TBitmap32 from;
        from.Assign(picture);
        from.SetStretchFilter(filter);
        from.SetDrawMode(mode);
        from.SetMasterAlpha(180);
        TBitmap32 to;
        to.Assign(background);
        // A 1714 x 1280 source area goes to 1597 x 1206 pixels, so the filter is at work. The
        // target starts left of the frame and ends below its 1200 rows, so clipping is covered
        // too.
        to.Draw(Rect { -7, 5, 1590, 1211 }, Rect { 3, 0, 1717, 1280 }, from);
        to.Draw(11, -3, from); // unscaled
        // The deduced return type is a plain Bitmap, so the result is a value that outlives the
        // local target.
        return static_cast<const Bitmap&>(to);
    };
    for (StretchFilter filter :
        { StretchFilter::Nearest, StretchFilter::Draft, StretchFilter::Linear, StretchFilter::Lanczos })
        for (DrawMode mode : { DrawMode::Opaque, DrawMode::Blend })
            EXPECT_EQ(draw(true, filter, mode), draw(false, filter, mode)) << static_cast<int>(filter);
    auto copy = [&](bool split, const Region& clip) {
        const ScopedBandSplitting bands(split);
        Bitmap target = background;
        CopyThroughRegion(target, picture, clip);
        return target;
    };
    // Large and partly outside the frame, a thin strip, rows far apart.
    const Region apart = Region::Union(Region(Rect { 0, 0, 1600, 400 }), Region(Rect { 5, 700, 1500, 1200 }));
    for (const Region& clip : { Region::Ellipse(-20, 13, 1700, 1400), Region(Rect { -50, 30, 2000, 1190 }),
             Region(Rect { 0, 500, 1380, 502 }), apart, Region() }) {
        // Both the split and the whole copy are held against the reference routine, so a mistake
        // they share would show as well.
        Bitmap plain = background;
        reference::CopyThroughRegion(plain, picture, clip);
        EXPECT_EQ(copy(true, clip), plain);
        EXPECT_EQ(copy(false, clip), plain);
    }
}

} // namespace
