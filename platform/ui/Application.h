#pragma once
// The application's message loop with an idle model:
// - ProcessMessages runs every pending event once and never waits;
// - the idle handler, when one is installed, runs whenever no event is
//   pending, again and again (it paces itself by sleeping);
// - RunModalLoop runs that loop until the caller's predicate says the modal
//   window is done; without an idle handler the loop waits for events.
// A termination request (a signal handler's self-pipe, a test) is a flag the
// modal windows look at after every turn of the loop: every modal loop is
// left, and message boxes answer as if cancelled, so that the program can
// end in order within moments.
#include <atomic>
#include <functional>
#include <string>

namespace qlc {

class TApplication {
public:
    using IdleHandler = std::function<void()>;

    static TApplication& Instance();

    // Installs the idle handler; an empty function removes it.
    void SetOnIdle(IdleHandler handler) { m_onIdle = std::move(handler); }
    bool HasIdleHandler() const { return static_cast<bool>(m_onIdle); }

    // Runs the pending events once without waiting. Safe without a Qt
    // application (then it does nothing).
    void ProcessMessages();

    // Runs the loop until finished() returns true, checked after every event
    // batch and every idle call, or until the program is asked to end
    // (finished() has its say first, so that a window can close in order).
    void RunModalLoop(const std::function<bool()>& finished);

    // Asks every modal loop to end its window in order (as on user input).
    void RequestTerminate();
    bool TerminateRequested() const { return m_terminate.load() || (m_terminateCheck && m_terminateCheck()); }
    void ClearTerminate() { m_terminate.store(false); }
    // An extra test of whether the program was asked to end (the entry's
    // signal state); empty removes it.
    void SetTerminationCheck(std::function<bool()> check) { m_terminateCheck = std::move(check); }

    // The application's title: the caption of message boxes that name none.
    // Window title bars keep their own captions.
    const std::string& Title() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }

private:
    IdleHandler m_onIdle;
    std::string m_title;
    std::atomic<bool> m_terminate { false };
    std::function<bool()> m_terminateCheck;
};

// Whether a graphical application runs, so that windows can be shown.
bool HasGuiApplication();

// Runs the pending events once when called on the application's thread;
// does nothing without an application or on any other thread.
void ProcessPendingEvents();

} // namespace qlc
