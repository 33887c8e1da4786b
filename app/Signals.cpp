/*
 * Turns SIGTERM, SIGINT and SIGHUP into an orderly end with a deadline. The handler records the
 * first signal, writes to a pipe that a Qt notifier reads in the event loop, and posts a semaphore
 * that wakes the watchdog thread. If the program has not reached its normal exit when the grace
 * period is over, that thread runs the emergency cleanup and ends the process by the signal.
 * InstallTerminationSignals has to run before the other setup functions, which otherwise do
 * nothing.
 */
#include "app/Signals.h"

#include "platform/core/text/Log.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <thread>
#include <unistd.h>

namespace qlc {
namespace {

// 0 means that no signal has come.
std::atomic<int> g_signal { 0 };
int g_pipe[2] = { -1, -1 };
sem_t g_wake; // posted by the handler (sem_post is safe there)
std::atomic<bool> g_wakeReady { false };

// Waits for the first signal; then gives the orderly end its grace period
// and, when the process is still there, cleans up and ends it. Lives until
// the program's static objects are destroyed at a normal exit.
class Watchdog {
public:
    Watchdog()
        : m_thread([this] { Run(); })
    {
    }
    ~Watchdog()
    {
        {
            // Set under the lock, so Run cannot miss it between testing the flag and starting to
            // wait. Run may be in either of its two waits, hence both the notify and the post.
            std::lock_guard lk(m_mutex);
            m_finishing = true;
        }
        m_cv.notify_all();
        ::sem_post(&g_wake);
        if (m_thread.joinable())
            m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void SetCleanup(std::function<void()> cleanup)
    {
        std::lock_guard lk(m_mutex);
        m_cleanup = std::move(cleanup);
    }

private:
    void Run()
    {
        while (::sem_wait(&g_wake) != 0 && errno == EINTR) { }
        std::function<void()> cleanup;
        {
            std::unique_lock lk(m_mutex);
            if (m_finishing)
                return;
            // True means the program is ending normally; false means the grace period ran out.
            if (m_cv.wait_for(
                    lk, std::chrono::milliseconds(TerminationGraceMs), [this] { return m_finishing; }))
                return;
            // Copied so that it runs without the lock held.
            cleanup = m_cleanup;
        }
        if (Verbose()) {
            // Straight to the descriptor: another thread may hold the stream.
            char line[128];
            const int n = std::snprintf(line, sizeof line,
                "qlcsaver: the run did not end within %d ms of the signal; ending it now\n",
                TerminationGraceMs);
            if (n > 0) {
                [[maybe_unused]] const ssize_t written
                    = ::write(STDERR_FILENO, line, std::min<size_t>(static_cast<size_t>(n), sizeof line - 1));
            }
        }
        if (cleanup) {
            try {
                cleanup();
            } catch (...) {
            }
        }
        // No flush: a stuck thread may hold a stream's lock.
        const int signo = g_signal.load();
        EndBySignal(signo > 0 ? signo : SIGTERM, false);
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_finishing = false;
    std::function<void()> m_cleanup;
    std::thread m_thread; // last: started once everything above is ready
};

Watchdog* g_watchdog = nullptr;

extern "C" void OnTerminationSignal(int signo)
{
    // The interrupted code may be about to read errno.
    const int saved = errno;
    int expected = 0;
    // Succeeds only while g_signal is 0: after SIGINT, a later SIGTERM leaves the 2 in place.
    const bool first = g_signal.compare_exchange_strong(expected, signo);
    if (g_pipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    }
    if (first && g_wakeReady.load())
        ::sem_post(&g_wake);
    errno = saved;
}

} // namespace

void InstallTerminationSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    if (::sem_init(&g_wake, 0, 0) == 0) {
        // Built after sem_init, because its thread waits on the semaphore at once.
        static Watchdog watchdog;
        g_watchdog = &watchdog;
        g_wakeReady.store(true);
    }
    struct sigaction sa { };
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(s, &sa, nullptr);
}

int TerminationSignal()
{
    return g_signal.load();
}

void EndBySignal(int signo, bool flushOutput)
{
    if (flushOutput)
        std::fflush(nullptr);
    struct sigaction sa { };
    // Without the default action, raise would call OnTerminationSignal again.
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(signo, &sa, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // raise() signals this thread; the default action ends the whole process.
    ::raise(signo);
    ::_exit(128 + signo);
}

void SetEmergencyCleanup(std::function<void()> cleanup)
{
    if (g_watchdog)
        g_watchdog->SetCleanup(std::move(cleanup));
}

void ConnectTerminationToQt(std::function<void()> onSignal)
{
    if (g_pipe[0] < 0 || !QCoreApplication::instance())
        return;
    // The application owns the notifier and deletes it.
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char buf[16];
        // Empties the pipe, or the notifier would fire again; the descriptor is non-blocking, so
        // the last read fails and ends the loop.
        while (::read(g_pipe[0], buf, sizeof buf) > 0) { }
        if (onSignal)
            onSignal();
    });
}

} // namespace qlc
