/*
 * Hands one frame at a time to sleeping worker threads. RunBands publishes the job under m_lock,
 * bumps m_generation and wakes them, draws band 0 itself, then waits until m_pending reaches zero;
 * a Worker takes the band that matches its index and counts it off. m_run keeps two frames from
 * sharing these fields, and a caller that cannot get it draws its rows alone.
 */
#include "platform/core/BandPool.h"

#include <algorithm>
#include <atomic>

#include "platform/core/FastPaths.h"

namespace qlc {

namespace {

// Below this many pixels waking a worker costs more than it saves.
constexpr int64_t kSplitPixels = 64 * 1024;

std::atomic<bool> g_split { true };

// Neighbouring bands share this boundary, so no row is missed or drawn twice: 10 rows in 4 bands
// start at 0, 2, 5 and 7, and band 4 gives the end, 10.
int FirstRow(int rows, int band, int bands)
{
    return static_cast<int>(static_cast<int64_t>(rows) * band / bands);
}

} // namespace

BandPool& BandPool::Shared()
{
    // hardware_concurrency may return 0, which the clamp turns into no workers; 16 cores give 7
    // workers and 8 bands.
    static BandPool pool(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8) - 1);
    return pool;
}

BandPool::BandPool(int workers)
{
    m_threads.reserve(static_cast<size_t>(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this, i] { Worker(i); });
}

BandPool::~BandPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

void BandPool::RunBands(int rows, int64_t pixels, BandProc proc, void* context)
{
    if (rows <= 0)
        return;
    std::unique_lock<std::mutex> run(m_run, std::defer_lock);
    if (m_threads.empty() || rows < 2 || pixels < kSplitPixels || !FastPathsEnabled()
        || !g_split.load(std::memory_order_relaxed) || !run.try_lock()) {
        proc(context, 0, rows);
        return;
    }
    const int bands = std::min(Bands(), rows);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_proc = proc;
        m_context = context;
        m_rows = rows;
        // Workers that sit out are not counted: 3 rows with 7 workers make 3 bands, so 2 are
        // pending.
        m_pending = bands - 1;
        m_error = nullptr;
        ++m_generation;
    }
    m_wake.notify_all();
    std::exception_ptr mine;
    try {
        proc(context, 0, FirstRow(rows, 1, bands));
    } catch (...) {
        // Held back until the workers are done, because they may still be using context, which the
        // caller's unwinding could destroy.
        mine = std::current_exception();
    }
    std::exception_ptr theirs;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_pending == 0; });
        theirs = m_error;
        m_proc = nullptr;
        m_context = nullptr;
    }
    if (mine)
        std::rethrow_exception(mine);
    if (theirs)
        std::rethrow_exception(theirs);
}

void BandPool::Worker(int index)
{
    uint64_t seen = 0;
    for (;;) {
        BandProc proc;
        void* context;
        int first, last;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop)
                return;
            // Recorded even by a worker that sits out; otherwise it would take the same job for a
            // new one and spin.
            seen = m_generation;
            const int bands = std::min(Bands(), m_rows);
            const int band = index + 1;
            if (band >= bands)
                continue; // fewer rows than threads: this one sits out
            proc = m_proc;
            context = m_context;
            first = FirstRow(m_rows, band, bands);
            last = FirstRow(m_rows, band + 1, bands);
        }
        std::exception_ptr error;
        try {
            proc(context, first, last);
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (error && !m_error)
                m_error = error;
            if (--m_pending == 0)
                m_done.notify_one();
        }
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
