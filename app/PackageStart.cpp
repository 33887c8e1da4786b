#include "app/PackageStart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "package/PackageReader.h"
#include "package/ProjectSettings.h"
#include "package/StalePackageFolders.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ToolkitRuntimeFolder.h"

namespace qlc {

int ReasonCannotOpen(const std::string& path)
{
    const UniqueFd probe = OpenForReading(path);
    if (!probe.Valid())
        return errno;
    struct stat st { };
    if (::fstat(probe.Get(), &st) == 0 && S_ISDIR(st.st_mode))
        return EISDIR; // a folder is no package file either
    return 0;
}

std::optional<std::string> ToolProgramFile(const std::string& packageOption)
{
    std::string programFile = packageOption;
    if (programFile.empty()) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            programFile = self.string();
    }
    const std::string longName = GetLongFileName(programFile);
    const int why = ReasonCannotOpen(programFile);
    if (why != 0 || longName.empty()) {
        PrintError("qlcsaver: cannot open %s: %s\n", programFile.c_str(), std::strerror(why ? why : ENOENT));
        return std::nullopt;
    }
    SetProgramFilePath(longName);
    return longName;
}

std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven)
{
    // What runs killed earlier left behind goes before this run makes its own.
    RemoveStalePackageFolders(PackageTempDirectory());
    RemoveStaleToolkitRuntimeFolders(PackageTempDirectory());
    try {
        LoadSaverPackage(project, programFile);
        return std::nullopt;
    } catch (const NoPackageError&) {
        PrintError("qlcsaver: no screensaver package in %s%s\n", programFile.c_str(),
            packageGiven ? "" : " (use --package FILE)");
        RemovePackageFiles(project);
        return 2;
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        RemovePackageFiles(project);
        return 1;
    }
}

} // namespace qlc
