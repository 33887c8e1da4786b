#include "app/PackageStart.h"

#include <cstdio>
#include <exception>

#include "package/PackageReader.h"
#include "package/ProjectSettings.h"

namespace qlc {

std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven)
{
    try {
        LoadSaverPackage(project, programFile);
        return std::nullopt;
    } catch (const NoPackageError&) {
        std::fprintf(stderr, "qlcsaver: no screensaver package in %s%s\n", programFile.c_str(),
            packageGiven ? "" : " (use --package FILE)");
        RemovePackageFiles(project);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qlcsaver: %s\n", e.what());
        RemovePackageFiles(project);
        return 1;
    }
}

} // namespace qlc
