#pragma once
// Splits the rows of one frame's pixel work into horizontal bands drawn at
// the same time: the calling thread draws the first band, one worker thread
// per further core the others. The workers are created once and wait between
// frames; a frame allocates nothing. Only work whose rows are independent of
// each other belongs here (copies and arithmetic on separate rows); whatever
// draws from the shared random generator or builds regions stays on the
// caller.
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
    // The process's pool: one worker per core beyond the first (none on a
    // single core).
    static BandPool& Shared();

    explicit BandPool(int workers);
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Calls work(first, last) for consecutive bands [first, last) that
    // together cover the rows [0, rows), and returns when every band is
    // done (rethrowing the first exception a band threw). Everything runs on
    // the caller when the frame is small (`pixels` below a few tens of
    // thousands), when the fast paths are off, while a ScopedBandSplitting
    // says so, or while another Run is in progress (nested or from another
    // thread).
    template <typename Work> void Run(int rows, int64_t pixels, Work&& work)
    {
        RunBands(
            rows, pixels,
            [](void* context, int first, int last) {
                (*static_cast<std::remove_reference_t<Work>*>(context))(first, last);
            },
            &work);
    }

    // How many bands a large frame is split into (workers + 1).
    int Bands() const { return static_cast<int>(m_threads.size()) + 1; }

private:
    using BandProc = void (*)(void* context, int first, int last);
    void RunBands(int rows, int64_t pixels, BandProc proc, void* context);
    void Worker(int index);

    std::mutex m_run; // one split frame at a time
    std::mutex m_lock; // the fields below
    std::condition_variable m_wake, m_done;
    uint64_t m_generation = 0;
    int m_pending = 0;
    bool m_stop = false;
    BandProc m_proc = nullptr;
    void* m_context = nullptr;
    int m_rows = 0;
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
