#pragma once
// Diagnostics for --verbose runs. The program shows no dialog for failures
// it can live with (no audio device, a file it cannot decode); with
// --verbose it tells standard error why, once per distinct reason.
#include <string>

namespace qlc {

// The process-wide verbose switch, set by the program entry for --verbose.
bool Verbose();
void SetVerbose(bool on);

// Writes "qlcsaver: " + message + newline to standard error when verbose is
// on and this exact message has not been written before. Returns whether it
// was written. Safe to call from any thread.
bool VerboseOnce(const std::string& message);

// Forgets which messages were written (for tests).
void ResetVerboseOnce();

} // namespace qlc
