#pragma once
// Diagnostics for --verbose runs. The program shows no dialog for failures
// it can live with (no audio device, a file it cannot decode); with
// --verbose it tells standard error why, once per distinct reason.
#include <string>
#include <string_view>

namespace qlc {

// The process-wide verbose switch, set by the program entry for --verbose.
bool Verbose();
void SetVerbose(bool on);

// Writes "qlcsaver: " + message + newline to standard error when verbose is
// on and this exact message has not been written before. Returns whether it
// was written. Safe to call from any thread.
bool VerboseOnce(const std::string& message);

// The same whether verbose is on or not: for what a user should hear about
// even in a normal run (a settings file that is not used, say).
bool ErrorOnce(const std::string& message);

// Forgets which messages were written (for tests).
void ResetVerboseOnce();

// printf to standard error (PrintError) or standard output (PrintOutput)
// with every control character of the result except line ends and tabs escaped
// (EscapedForTerminal), so that a name or text taken from a file cannot
// drive the user's terminal. Every message of the programs goes through them.
void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PrintOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same escaping for a text written as it is.
std::string ForTerminal(std::string_view text);

} // namespace qlc
