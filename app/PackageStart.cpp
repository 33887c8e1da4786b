/*
 * Gets the package of the program file loaded, on a second thread when there is a processor for
 * it, while the caller goes on with other work. The constructor picks the folder place and starts
 * the load; Finish joins the thread, or loads on the spot when none was started, and turns a
 * failure into an exit code. The thread and the caller share the project and the result members
 * without a lock, so the join has to come before the caller touches them. Extracted files belong
 * to this object until Finish hands them over or removes them.
 */
#include "app/PackageStart.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

#include "package/PackageReader.h"
#include "package/StalePackageFolders.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/cpu/CpuBudget.h"
#include "platform/core/files/Files.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/system/FileUrl.h"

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

std::string PackageFileArgument(const std::string& value)
{
    try {
        return PathFromFileArgument(value);
    } catch (const FileUrlError& e) {
        // QLCSaverMain catches this type around ParseCommandLine and exits with 2.
        throw std::invalid_argument(std::string("--package: ") + e.what());
    }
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
    // A file that opens but has no long name is refused too, and since why is then 0, ENOENT
    // supplies the text.
    if (why != 0 || longName.empty()) {
        PrintError("qlcsaver: cannot open %s: %s\n", programFile.c_str(), std::strerror(why ? why : ENOENT));
        return std::nullopt;
    }
    SetProgramFilePath(longName);
    return longName;
}

PackageStart::PackageStart(TQLCProject& project, std::string programFile, bool packageGiven, Run run)
    : m_project(project)
    , m_programFile(std::move(programFile))
    , m_packageGiven(packageGiven)
    // The environment is read here: the caller may change it while a
    // thread loads.
    , m_tempDirectory(PackageTempDirectory())
{
    if (run == Run::Here || ProcessCpuBudget() < 2)
        return; // Finish loads
    // Runs on the caller's thread, before the loading thread exists.
    ChoosePackageFolderPlace();
    m_thread = std::thread([this] { Load(); });
}

PackageStart::~PackageStart()
{
    if (m_thread.joinable())
        m_thread.join();
    // A load that ended in an error counts as well, since it may have extracted files before it
    // failed.
    if (m_loaded && !m_handedOver)
        RemovePackageFiles(m_project);
}

void RemoveFoldersOfKilledRuns(const std::string& tempDirectory)
{
    RemoveStalePackageFolders(tempDirectory);
    RemoveStaleToolkitRuntimeFolders(tempDirectory);
}

int ReportPackageError(const std::exception& e, const std::string& programFile, bool packageGiven)
{
    if (dynamic_cast<const NoPackageError*>(&e)) {
        PrintError("qlcsaver: no screensaver package in %s%s\n", programFile.c_str(),
            packageGiven ? "" : " (use --package FILE)");
        return 2;
    }
    PrintError("qlcsaver: %s\n", ErrorText(e, "read the package").c_str());
    return 1;
}

void PackageStart::Load() noexcept
{
    // What runs killed earlier left behind goes before this run makes its own.
    RemoveFoldersOfKilledRuns(m_tempDirectory);
    try {
        LoadSaverPackage(m_project, m_programFile);
    } catch (...) {
        // An exception must not leave a thread's function, so it is kept for Finish to rethrow on
        // the caller's thread.
        m_error = std::current_exception();
    }
    m_loaded = true;
}

std::optional<int> PackageStart::Finish()
{
    if (m_thread.joinable())
        m_thread.join();
    // No thread was started: Run::Here, or fewer than two processors.
    if (!m_loaded)
        Load();
    if (!m_error) {
        m_handedOver = true;
        return std::nullopt;
    }
    int code = 1;
    try {
        std::rethrow_exception(m_error);
    } catch (const std::exception& e) {
        code = ReportPackageError(e, m_programFile, m_packageGiven);
    } catch (...) {
        // Something not derived from std::exception goes on to the caller, so the files have to go
        // first.
        RemovePackageFiles(m_project);
        m_handedOver = true;
        throw;
    }
    RemovePackageFiles(m_project);
    m_handedOver = true; // nothing left to remove
    return code;
}

std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven)
{
    return PackageStart(project, programFile, packageGiven, PackageStart::Run::Here).Finish();
}

} // namespace qlc
