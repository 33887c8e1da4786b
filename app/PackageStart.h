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
std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven);

} // namespace qlc
