/*
 * Splits rows into bands that the caller and the worker threads draw at the same time. RunBands
 * fills in the job fields, then publishes them through m_job, one word from which threads claim
 * bands by compare-and-swap. m_unfinished counts the bands still to end, and the caller returns
 * only once it is zero. Both sides spin briefly before they sleep; m_sleepers and m_callerWaits
 * tell the other side whether it has to notify.
 */
#include "platform/core/cpu/BandPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "platform/core/cpu/CpuBudget.h"
#include "platform/core/cpu/FastPaths.h"

namespace qlc {

namespace {

// How long a worker keeps looking for the next job before it sleeps, and
// how long the caller looks for the last band to finish before it sleeps.
// The banded calls of one frame follow each other within microseconds, and
// a sleeping thread takes tens of microseconds to wake: in that time a
// full-screen blend is half drawn. Between frames the workers sleep.
constexpr auto kWorkerSpin = std::chrono::microseconds(50);
constexpr auto kCallerSpin = std::chrono::microseconds(200);

std::atomic<bool> g_split { true };

// Generation in the upper 32 bits, then 16 bits of band count and 16 of next band. Generation 5
// with 8 bands and band 1 next is 0x0000000500080001, so adding 1 to the word claims a band and
// leaves the rest alone.
constexpr uint64_t JobWord(uint32_t generation, int bands, int next)
{
    return uint64_t { generation } << 32 | uint64_t(static_cast<uint16_t>(bands)) << 16
        | static_cast<uint16_t>(next);
}
constexpr uint32_t GenerationOf(uint64_t job)
{
    return static_cast<uint32_t>(job >> 32);
}
constexpr int BandsOf(uint64_t job)
{
    return static_cast<int>((job >> 16) & 0xFFFF);
}
constexpr int NextOf(uint64_t job)
{
    return static_cast<int>(job & 0xFFFF);
}

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until done() or the time is up; whether done() came true.
template <typename Done> bool SpinUntil(Done&& done, std::chrono::microseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The clock is read once per 64 checks, so the wait can overrun its limit slightly.
        for (int i = 0; i < 64; ++i) {
            if (done())
                return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until)
            return done();
    }
}

// A band ends where the next one starts, so no row is missed or drawn twice: 10 rows in 4 bands
// start at 0, 2, 5 and 7, and band 4 gives the end, 10. The product is 64-bit so that it cannot
// overflow.
int FirstRow(int rows, int band, int bands)
{
    return static_cast<int>(static_cast<int64_t>(rows) * band / bands);
}

} // namespace

BandPool& BandPool::Shared()
{
    static BandPool pool(std::min(ProcessCpuBudget(), kMaxThreads) - 1);
    return pool;
}

BandPool::BandPool(int workers)
{
    workers = std::clamp(workers, 0, kMaxThreads - 1);
    m_threads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { Worker(); });
}

BandPool::~BandPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock so that a worker between its check and its sleep cannot miss the
        // notification.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

int BandPool::BandsFor(int rows, int64_t pixels) const
{
    // A stale count only changes how many bands are chosen, not whether the rows are covered.
    const bool awake = m_sleepers.load(std::memory_order_relaxed) < static_cast<int>(m_threads.size());
    return BandsFor(rows, pixels, Threads(), awake);
}

int BandPool::BandsFor(int rows, int64_t pixels, int threads, bool workerAwake)
{
    if (threads < 2 || (!workerAwake && pixels < kWakePixels))
        return 1;
    const int64_t bands = std::min<int64_t>({ int64_t { threads } * kBandsPerThread, std::max(rows, 1),
        std::max<int64_t>(pixels / kMinBandPixels, 1) });
    return bands < 2 ? 1 : static_cast<int>(bands);
}

void BandPool::RunBands(int rows, int64_t pixels, BandProc proc, void* context)
{
    if (rows <= 0)
        return;
    const int bands = BandsFor(rows, pixels);
    // The exchange comes last, so m_running is taken only when the other tests pass. A nested or
    // concurrent call finds it set and draws all rows itself, leaving the job fields alone.
    if (bands < 2 || !FastPathsEnabled() || !g_split.load(std::memory_order_relaxed)
        || m_running.exchange(true, std::memory_order_acquire)) {
        proc(context, 0, rows);
        return;
    }
    struct Release {
        std::atomic<bool>& running;
        ~Release() { running.store(false, std::memory_order_release); }
    } release { m_running };
    m_proc = proc;
    m_context = context;
    m_rows = rows;
    m_bands = bands;
    m_error = nullptr;
    m_unfinished.store(bands, std::memory_order_relaxed);
    // Band 0 is the caller's; the workers claim the others.
    const uint32_t generation = GenerationOf(m_job.load(std::memory_order_relaxed)) + 1;
    // This store makes the bands claimable, so every job field must be written before it.
    m_job.store(JobWord(generation, bands, 1), std::memory_order_seq_cst);
    if (m_sleepers.load(std::memory_order_seq_cst) > 0) {
        {
            // A worker holds m_lock from its last check until it sleeps. Passing through the lock
            // puts the notification after that moment, so it is not lost.
            std::lock_guard<std::mutex> lock(m_lock);
        }
        m_wake.notify_all();
    }
    // DrawBand catches what the work throws, so the caller cannot leave while workers still use
    // its context.
    DrawBand(0);
    // Bands no worker has taken yet (one still waking up) are drawn here.
    DrawClaimedBands(generation);
    auto finished = [this] { return m_unfinished.load(std::memory_order_seq_cst) == 0; };
    if (!SpinUntil(finished, kCallerSpin)) {
        std::unique_lock<std::mutex> lock(m_lock);
        m_callerWaits.store(true, std::memory_order_seq_cst);
        m_done.wait(lock, finished);
        m_callerWaits.store(false, std::memory_order_relaxed);
    }
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        error = m_error;
        m_error = nullptr;
    }
    m_proc = nullptr;
    m_context = nullptr;
    if (error)
        std::rethrow_exception(error);
}

void BandPool::DrawBand(int band)
{
    try {
        m_proc(m_context, FirstRow(m_rows, band, m_bands), FirstRow(m_rows, band + 1, m_bands));
    } catch (...) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_error)
            m_error = std::current_exception();
    }
    // Only the last band to end can notify. It lowers the count before reading m_callerWaits,
    // while the caller sets that flag before checking the count, so at least one of them sees the
    // other.
    if (m_unfinished.fetch_sub(1, std::memory_order_seq_cst) == 1
        && m_callerWaits.load(std::memory_order_seq_cst)) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
        }
        m_done.notify_one();
    }
}

bool BandPool::DrawClaimedBands(uint32_t generation)
{
    bool drew = false;
    uint64_t job = m_job.load(std::memory_order_acquire);
    while (GenerationOf(job) == generation && NextOf(job) < BandsOf(job)) {
        // A successful claim means the job is still running (its caller
        // waits for this band), so its fields stay as they are.
        if (m_job.compare_exchange_weak(job, job + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
            // job still holds the value from before the increment, so its next band is the one
            // just claimed.
            DrawBand(NextOf(job));
            drew = true;
            job = m_job.load(std::memory_order_acquire);
        }
    }
    return drew;
}

void BandPool::Worker()
{
    // A worker that starts after a job was published counts it as seen and sits it out; the caller
    // draws whatever is left.
    uint32_t seen = GenerationOf(m_job.load(std::memory_order_acquire));
    auto newJob = [&] {
        return m_stop.load(std::memory_order_relaxed)
            || GenerationOf(m_job.load(std::memory_order_seq_cst)) != seen;
    };
    for (;;) {
        if (!SpinUntil(newJob, kWorkerSpin)) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_sleepers.fetch_add(1, std::memory_order_seq_cst);
            m_wake.wait(lock, newJob);
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        }
        if (m_stop.load(std::memory_order_relaxed))
            return;
        // Takes the newest generation, so jobs that came and went meanwhile are skipped.
        seen = GenerationOf(m_job.load(std::memory_order_acquire));
        DrawClaimedBands(seen);
    }
}

ScopedBandSplitting::ScopedBandSplitting(bool split)
    : m_previous(g_split.exchange(split, std::memory_order_relaxed))
{
}

ScopedBandSplitting::~ScopedBandSplitting()
{
    g_split.store(m_previous, std::memory_order_relaxed);
}

} // namespace qlc
