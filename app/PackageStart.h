#pragma once
// The common start of every mode and tool that reads a screensaver package.
#include <optional>
#include <string>

namespace qlc {

class TQLCProject;

// LoadSaverPackage(project, programFile). On failure the reason is printed,
// whatever was extracted is removed, and the exit code is returned: 2 when
// the file holds no package (with a hint at --package unless it was given),
// 1 for any other error. nullopt when the package is loaded.
// Why a package file cannot be read, as the system says it (an errno value),
// or 0 when it can.
int ReasonCannotOpen(const std::string& path);

// The file the value of --package names: the path of a file URL
// ("file:///home/me/My%20Saver.scr", the form --register writes for a path
// that needs quoting), any other value as it stands. Throws
// std::invalid_argument, naming --package, for a file URL that names no
// local file.
std::string PackageFileArgument(const std::string& value);

// The program file a tool reads its package from: FILE of --package, else
// this program's own file, in its long form, also recorded as the program
// file path. nullopt, after printing the reason ("cannot open FILE: No such
// file or directory"), when it cannot be opened: the tools then exit 1.
std::optional<std::string> ToolProgramFile(const std::string& packageOption);

std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven);

} // namespace qlc
