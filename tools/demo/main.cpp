// qlcdemo: writes the demo screensaver's project folder (pictures drawn by
// code, a configuration window description and project.ini), ready for
// qlcpack.
#include "tools/demo/Demo.h"

#include "app/Signals.h"
#include "platform/core/files/Files.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace qlc::demo {

// Joins folder and name without adding a separator, so project.folder must already end in one,
// which WriteDemo sees to before the first step runs: "out/" and "a.png" give "out/a.png".
void WriteDemoFile(const DemoProject& project, const std::string& name, const std::string& bytes)
{
    const std::string path = project.folder + name;
    WriteFileAtomically(path, bytes);
}

// Reads what the Add steps have collected in project (music, settings, pictures, files, uiFile),
// so it has to run after the last of them; a file added later would lie in the folder without
// being listed in project.ini.
void WriteDemoProjectIni(const DemoProject& project)
{
    IniFile ini(project.folder + "project.ini");
    ini.WriteString("General", "ProductName", "Demo Landscapes");
    ini.WriteString("General", "Publisher", "the qlcsaver team");
    ini.WriteString("General", "Website", "https://www.example.com/landscapes/");
    ini.WriteInteger("Default", "Duration", 8);
    ini.WriteInteger("Default", "TransitionTime", 1500);
    ini.WriteBool("Default", "Stretch", true);
    ini.WriteBool("Default", "Proportional", true);
    // The whole music list is one value with semicolons between the names and none before the
    // first: two files give "a.ogg;b.ogg", no music gives an empty value.
    std::string music;
    for (const auto& m : project.music)
        music += (music.empty() ? "" : ";") + m;
    ini.WriteString("Advance", "MusicFile", music);
    ini.WriteString("Advance", "PreviewFile", project.previewFile);
    for (const auto& s : project.settings)
        ini.WriteString(s.section, s.key, s.value);
    // The file name is the key here and the value says whether the picture is included. The other
    // files, below, have an empty value because their key alone carries the information.
    for (const auto& p : project.pictures)
        ini.WriteString("FileList", p.file, p.included ? "1" : "0");
    for (const auto& f : project.files)
        ini.WriteString("Files", f, "");
    ini.WriteString("UI", "UIFile", project.uiFile);
}

namespace {

// The demo's work; main removes the toolkit's runtime folder after it.
int WriteDemo(int argc, char** argv)
{
    DemoProject project;
    std::string folder;
    // Arguments are handled strictly in order: --help or --version ends the run as soon as it is
    // met, but a bad argument before it is reported first. A lone "-" counts as a folder name.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("Usage: qlcdemo [--small] FOLDER\n"
                      "Writes the demo screensaver's project folder (for qlcpack) into FOLDER,\n"
                      "creating it (and its parent folders) when missing.\n"
                      "  --small   small pictures, for quick tests\n"
                      "  --help, --version");
            return 0;
        }
        if (a == "--version") {
            PrintOutput("qlcdemo %s\n", QLC_VERSION);
            return 0;
        }
        if (a == "--small")
            project.small = true;
        else if (a.size() > 1 && a[0] == '-') {
            PrintError("qlcdemo: unknown option %s\nTry 'qlcdemo --help'.\n", a.c_str());
            return 2;
        } else if (folder.empty())
            folder = a;
        else {
            PrintError("qlcdemo: unexpected argument %s\nTry 'qlcdemo --help'.\n", a.c_str());
            return 2;
        }
    }
    if (folder.empty()) {
        PrintError("qlcdemo: no folder given\nTry 'qlcdemo --help'.\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The second test covers a path that turns out not to be a folder although ec is clear; the
    // message then takes its text from not_a_directory, as ec itself would only say success.
    if (ec || !std::filesystem::is_directory(folder)) {
        PrintError("qlcdemo: cannot create %s: %s\n", folder.c_str(),
            (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message().c_str());
        return 1;
    }
    project.folder = IncludeTrailingPathDelimiter(folder);
    // project.ini is written anew; keep nothing of an earlier run's settings.
    std::remove((project.folder + "project.ini").c_str());

    // Image encoding needs the GUI module's plugins, but no display.
    static int qtArgc = 1;
    // Has to be set before the application object is constructed, as does QT_QPA_PLATFORM below,
    // because Qt picks its platform plugin in that constructor. A platform already set in the
    // environment is kept.
    QGuiApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    PrepareToolkitRuntimeFolder();
    // Qt keeps a reference to the argument count, hence the static variable; its value 1 hides the
    // demo's own options from Qt. The object is destroyed when WriteDemo returns, before main
    // removes the runtime folder.
    QGuiApplication app(qtArgc, argv);
    try {
        AddDemoPictures(project);
        AddDemoContainers(project);
        AddDemoSprites(project);
        AddDemoSounds(project);
        AddDemoWindow(project);
        WriteDemoProjectIni(project);
    } catch (const std::exception& e) {
        PrintError("qlcdemo: %s\n", e.what());
        return 1;
    }
    const size_t pictures = project.pictures.size(), others = project.files.size();
    PrintOutput("qlcdemo: wrote %s (%zu %s, %zu other %s)\n", folder.c_str(), pictures,
        pictures == 1 ? "picture" : "pictures", others, others == 1 ? "file" : "files");
    return 0;
}

} // namespace
} // namespace qlc::demo

int main(int argc, char** argv)
{
    // A signal ends the demo within the grace period, its runtime folder removed.
    qlc::InstallTerminationSignals();
    qlc::SetEmergencyCleanup(qlc::RemoveToolkitRuntimeFolder);
    const int rc = qlc::demo::WriteDemo(argc, argv);
    qlc::RemoveToolkitRuntimeFolder();
    // Looked at only after the folder is removed, so that a run stopped by a signal is cleaned up
    // before it ends by that signal rather than with rc.
    if (const int signo = qlc::TerminationSignal())
        qlc::EndBySignal(signo);
    return rc;
}
