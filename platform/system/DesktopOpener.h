#pragma once
// Handing an address to the desktop, which opens it with the program the
// user set up for it (a web browser, an e-mail program), and learning
// whether anything took it. Programs run without a shell, the address as
// their one argument.
#include <string>

namespace qlc {

// How long an opener may take to answer: one still running after that is
// taken to be showing the address (a browser started in the foreground) and
// is left to run on its own.
inline constexpr int kOpenerAnswerMs = 2000;

// Runs program (an absolute path) with the one argument, detached from this
// process, and waits at most kOpenerAnswerMs for it: true when it ended with
// exit code 0 or is still running then, false when it could not start or
// ended with another code or by a signal.
bool RunOpener(const std::string& program, const std::string& argument);

// Opens a URL (already checked and percent-encoded) through the desktop:
// xdg-open from the PATH, or, without it, the toolkit's own search for a
// browser. False when nothing on this desktop opens such an address.
bool OpenWithDesktop(const std::string& url);

} // namespace qlc
