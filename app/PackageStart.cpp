#include "app/PackageStart.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "package/PackageReader.h"
#include "package/ProjectSettings.h"
#include "platform/core/Log.h"

namespace qlc {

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
    if (longName.empty()) {
        PrintError("qlcsaver: no such file: %s\n", programFile.c_str());
        return std::nullopt;
    }
    SetProgramFilePath(longName);
    return longName;
}

std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven)
{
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
