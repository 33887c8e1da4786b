#pragma once
// Splits the rows of one frame's pixel work into horizontal bands drawn at
// the same time on the processors the process may use (its CPU affinity
// and CPU quota, `ProcessCpuBudget`): the calling thread draws bands too,
// one worker thread per further processor the others. The workers are
// created once and wait between frames; a frame allocates nothing. Only
// work whose rows are independent of each other belongs here (copies and
// arithmetic on separate rows); whatever draws from the shared random
// generator or builds regions stays on the caller.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace qlc {

class BandPool {
public:
    // The most threads that draw bands: beyond this the memory, not the
    // processors, sets the pace.
    static constexpr int kMaxThreads = 8;
    // A frame is cut into this many bands per thread, so that a worker that
    // wakes up late takes the bands still left instead of making the caller
    // wait for a band it took late. More would cost a resampling filter's
    // reach of extra rows per band (Lanczos: 5% at four per thread).
    static constexpr int kBandsPerThread = 2;
    // The least work a band is given, in pixels copied (a caller counts a
    // resampled pixel as several): below this, handing a band to a worker
    // that is awake costs more than it saves (measured by bench/frames/bands.cpp,
    // BreakEven).
    static constexpr int64_t kMinBandPixels = 64 * 1024;
    // The least work of a whole frame that is split while every worker
    // sleeps: waking one costs the caller several microseconds, and the
    // worker joins only tens of microseconds later (BreakEvenAfterIdle).
    static constexpr int64_t kWakePixels = 640 * 1024;

    // The process's pool: one worker per processor of its budget beyond the
    // first, at most kMaxThreads - 1 (none with a budget of one).
    static BandPool& Shared();

    explicit BandPool(int workers);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Calls work(first, last) for consecutive bands [first, last) that
    // together cover the rows [0, rows), and returns when every band is
    // done (rethrowing the first exception a band threw). Bands may run on
    // any of the pool's threads, the caller's included. Everything runs on
    // the caller when the frame is small (BandsFor says 1), when the fast
    // paths are off, while a ScopedBandSplitting says so, or while another
    // Run is in progress (nested or from another thread).
    template <typename Work> void Run(int rows, int64_t pixels, Work&& work)
    {
        RunBands(
            rows, pixels,
            [](void* context, int first, int last) {
                (*static_cast<std::remove_reference_t<Work>*>(context))(first, last);
            },
            &work);
    }

    // How many threads draw bands (workers + 1).
    int Threads() const { return static_cast<int>(m_threads.size()) + 1; }
    // How many bands a frame of rows and pixels is split into now.
    int BandsFor(int rows, int64_t pixels) const;
    // The same for a pool of threads, with a worker awake or all asleep:
    // kBandsPerThread per thread, but no band under kMinBandPixels nor
    // without a row, and none at all under kWakePixels while all sleep.
    static int BandsFor(int rows, int64_t pixels, int threads, bool workerAwake);

private:
    using BandProc = void (*)(void* context, int first, int last);
    void RunBands(int rows, int64_t pixels, BandProc proc, void* context);
    // Draws unclaimed bands of the current job until none is left; false
    // when there was none to claim.
    bool DrawClaimedBands(uint32_t generation);
    void DrawBand(int band);
    void Worker();

    // The job word: generation (high 32 bits), band count (16) and the next
    // band to claim (16). Claiming a band is one compare-and-swap, so a
    // thread that looks late can never claim a band of a newer job by
    // mistake.
    std::atomic<uint64_t> m_job { 0 };
    // The current job, written before its job word is published.
    BandProc m_proc = nullptr;
    void* m_context = nullptr;
    int m_rows = 0;
    int m_bands = 0;
    std::atomic<int> m_unfinished { 0 }; // bands claimed or not, not yet drawn

    std::atomic<bool> m_running { false }; // one split frame at a time
    std::mutex m_lock; // sleeping and waking, m_error
    std::condition_variable m_wake, m_done;
    std::atomic<int> m_sleepers { 0 };
    std::atomic<bool> m_callerWaits { false };
    std::atomic<bool> m_stop { false };
    std::exception_ptr m_error;
    std::vector<std::thread> m_threads;
};

// Turns band splitting off (or on again) for its lifetime, for comparing
// one core with all of them; not for use while other threads draw.
class ScopedBandSplitting {
public:
    explicit ScopedBandSplitting(bool split);
    ~ScopedBandSplitting();
    ScopedBandSplitting(const ScopedBandSplitting&) = delete;
    ScopedBandSplitting& operator=(const ScopedBandSplitting&) = delete;

private:
    bool m_previous;
};

} // namespace qlc
