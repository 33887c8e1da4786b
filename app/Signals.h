#pragma once
// SIGTERM, SIGINT and SIGHUP end the running mode in order: the handler only
// records the signal and wakes the GUI thread through a pipe; the mode's
// windows then close as on user input and the package files are removed.
#include <functional>

namespace qlc {

// Installs the handlers (once).
void InstallTerminationSignals();
// The signal that asked the program to end; 0 when none did.
int TerminationSignal();
// Calls onSignal on the GUI thread when a signal arrives while the Qt event
// loop runs. Needs a Qt application; call once after creating it.
void ConnectTerminationToQt(std::function<void()> onSignal);
// Raises the termination as a signal would (for tests and internal use).
void RequestTermination(int signo);

} // namespace qlc
