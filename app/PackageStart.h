#pragma once
// The common start of every mode and tool that reads a screensaver package.
#include <exception>
#include <optional>
#include <string>
#include <thread>

namespace qlc {

class TQLCProject;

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

// Removes the package folders and toolkit runtime folders in tempDirectory
// that runs killed earlier left behind, as every start that reads a package
// does first.
void RemoveFoldersOfKilledRuns(const std::string& tempDirectory);

// Prints why the package of programFile could not be read and returns the
// exit code: 2 when the file holds no package (with a hint at --package
// unless it was given), 1 for any other error.
int ReportPackageError(const std::exception& e, const std::string& programFile, bool packageGiven);

// LoadSaverPackage(project, programFile), begun at once and, when the
// process has a second processor, run on a thread of its own, so that the
// package is unpacked while the caller starts the toolkit. The caller
// leaves the project alone until Finish.
class PackageStart {
public:
    enum class Run { Here, Beside };
    PackageStart(TQLCProject& project, std::string programFile, bool packageGiven, Run run = Run::Beside);
    // Waits for a load still running; what it extracted is removed unless
    // Finish handed it over.
    ~PackageStart();
    PackageStart(const PackageStart&) = delete;
    PackageStart& operator=(const PackageStart&) = delete;

    // Waits for the load. nullopt when the package is loaded (its files are
    // then the caller's to remove). On failure the reason is printed,
    // whatever was extracted is removed, and the exit code is returned: 2
    // when the file holds no package (with a hint at --package unless it
    // was given), 1 for any other error.
    std::optional<int> Finish();

private:
    void Load() noexcept;

    TQLCProject& m_project;
    const std::string m_programFile;
    const bool m_packageGiven;
    const std::string m_tempDirectory;
    bool m_loaded = false; // the load has run
    bool m_handedOver = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// The same, waited for at once.
std::optional<int> StartFromPackage(TQLCProject& project, const std::string& programFile, bool packageGiven);

} // namespace qlc
