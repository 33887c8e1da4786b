#pragma once
// --register FILE and --unregister FILE: a screensaver file (or any file
// holding a package) made known to the user's screensaver hosts, which run
// the installed engine on it ("qlcsaver --package FILE"), not the engine
// inside FILE:
// - xscreensaver: an entry at the end of the programs list in
//   ~/.xscreensaver, labelled with the product name (a new file starts from
//   the host's own list); the file is replaced atomically and the previous
//   one kept as ~/.xscreensaver.bak;
// - xsecurelock: a small saver program in ~/.local/share/qlcsaver/, whose
//   path XSECURELOCK_SAVER takes (printed as the line to set).
// FILE keeps standing for the program file, so the user settings file beside
// it is the one the host's runs read.
#include <string>

namespace qlc {

enum class RegistrationAction { Register, Unregister };

// Returns the exit code: 0 done (also when there was nothing to do), 1 a
// file could not be read or written, or the list could not be edited
// without touching other lines, 2 FILE holds no package or no installed
// engine could be found.
int RunRegistration(const std::string& file, RegistrationAction action);

// The xscreensaver programs entry that runs engine (a path of plain shell
// words) on the file at path: the path as it stands when it is a plain shell
// word, else as a file URL.
std::string RegisteredCommand(const std::string& engine, const std::string& path);
// Whether a programs command runs an engine named qlcsaver on the file at
// path: named as it stands, in quotes, as a file URL, or as the settings
// tool leaves a quoted path when it breaks the line at one of its blanks.
bool CommandRunsFile(const std::string& command, const std::string& path);

} // namespace qlc
