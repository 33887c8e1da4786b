#pragma once
// The addresses an "Open URL" command opens. The address comes from a
// downloaded screensaver file, so only web pages and e-mail addresses are
// handed on: "http" and "https" addresses with a host, "mailto" addresses
// with a recipient, and bare "www." addresses (taken as "http"). Local
// files, "file:" and every other scheme are refused. A mail address keeps
// only its "subject", "body", "cc" and "bcc" headers ("attach" would have
// some mail programs attach a file of the user's).
//
// Accepted addresses go to the desktop's own handler (xdg-open, or the
// toolkit's URL opening where there is none), never through a shell. QLC_URL_OPENER may name another program
// to hand them to instead (tests record the address that way): it only
// replaces who opens an address already accepted here, and it is used only
// when it is an absolute path to a regular executable file owned by the user
// or by root and writable by nobody else, and never in a set-user-ID run.
// The program gets the address as its one argument, without a shell.
#include <cstddef>
#include <optional>
#include <string>

namespace qlc {

// The longest address handed on (percent-encoded): the opener gets it as
// one argument of a program it runs, and the system takes at most 128 KiB,
// its end included, for one argument.
inline constexpr size_t kMaxOpenedAddressBytes = (128u << 10) - 1;

// The address as it is opened (percent-encoded), or none when it is refused.
// Blanks around it are ignored. UTF-8 in. An address longer than
// kMaxOpenedAddressBytes is accepted here (OpenWebAddress refuses it; see
// LongAddressMessage).
std::optional<std::string> WebAddressToOpen(const std::string& address);

// The message shown for a refused address. Messages show a long address by
// its beginning and its length.
std::string RefusedAddressMessage(const std::string& address);

// The message shown for an accepted address too long to hand on.
std::string LongAddressMessage(const std::string& address, size_t openedBytes);

// The message shown when an accepted address was opened by nobody: no web
// browser (no e-mail program for "mailto:") set up.
std::string UnopenedAddressMessage(const std::string& address);

// Hands an address accepted by WebAddressToOpen to the desktop (or to the
// QLC_URL_OPENER program) and waits briefly for its answer; false when
// nobody took it: no opener, or one that ended with an error (xdg-open
// finding no browser), and for an address longer than kMaxOpenedAddressBytes. Needs a running application for
// the toolkit's handler, used where there is no xdg-open.
bool OpenWebAddress(const std::string& acceptedAddress);

} // namespace qlc
