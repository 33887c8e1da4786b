#pragma once
// Words of a POSIX shell command line: quoting one word so that the shell
// reads it back unchanged, and splitting a simple command into its words.
// Used where a host runs our command through /bin/sh (the xscreensaver
// programs list, the xsecurelock saver program).
#include <optional>
#include <string>
#include <vector>

namespace qlc {

// The word as it stands when it holds only characters the shell takes
// literally, else in single quotes, each "'" written '"'"' so that the
// result holds no backslash of its own. Any byte but NUL survives.
std::string QuoteShellWord(const std::string& word);

// The words of a command line of plain words with '...', "..." and
// backslash quoting (no expansions, no operators): what the shell would
// pass to the program. nullopt when a quote is left open.
std::optional<std::vector<std::string>> SplitShellWords(const std::string& commandLine);

} // namespace qlc
