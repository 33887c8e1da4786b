#pragma once
// SIGTERM, SIGINT and SIGHUP end the running mode in order: the handler only
// records the signal and wakes the GUI thread through a pipe; the mode's
// windows then close as on user input and the package files are removed.
//
// The orderly end must not hang on work that cannot make progress (a worker
// thread stuck in a tick, a huge load): a watchdog thread, woken by the
// handler, gives the run TerminationGraceMs to end by itself; after that it
// runs the emergency clean-up (the package files) and ends the process,
// saying so under --verbose. Transitions, modal loops and message boxes
// look at the signal (TApplication::TerminateRequested) and end at once, so
// that a run ends in order well within that time.
//
// Either way the process ends by the signal that asked for it (its default
// action restored and the signal raised again), so that a host sees a
// program "terminated by signal", as for any other it ends; a shell shows
// 128 + the signal number.
#include <functional>

namespace qlc {

// How long the orderly end may take after a signal before the watchdog ends
// the process.
constexpr int TerminationGraceMs = 600;

// Installs the handlers and starts the watchdog (once).
void InstallTerminationSignals();
// The signal that asked the program to end; 0 when none did.
int TerminationSignal();
// Calls onSignal on the GUI thread when a signal arrives while the Qt event
// loop runs. Needs a Qt application; call once after creating it.
void ConnectTerminationToQt(std::function<void()> onSignal);

// Ends the process by signo with the signal's default action, as if it had
// never been caught. flushOutput flushes standard output and error first
// (not on the watchdog's way, where another thread may hold them). Falls
// back to exiting with 128 + signo should the signal not end the process.
[[noreturn]] void EndBySignal(int signo, bool flushOutput = true);

// What the watchdog runs before it ends the process (empty: nothing). It
// runs on the watchdog's thread while the rest of the program may still be
// running, so it may only do what is safe alongside it (removing the
// package folder is).
void SetEmergencyCleanup(std::function<void()> cleanup);

// Registers an emergency clean-up for as long as it lives.
class ScopedEmergencyCleanup {
public:
    explicit ScopedEmergencyCleanup(std::function<void()> cleanup)
    {
        SetEmergencyCleanup(std::move(cleanup));
    }
    ~ScopedEmergencyCleanup() { SetEmergencyCleanup(nullptr); }
    ScopedEmergencyCleanup(const ScopedEmergencyCleanup&) = delete;
    ScopedEmergencyCleanup& operator=(const ScopedEmergencyCleanup&) = delete;
};

} // namespace qlc
