// qlcdemo: writes the demo screensaver's project folder (pictures drawn by
// code, a configuration window description and project.ini), ready for
// qlcpack.
#include "tools/demo/Demo.h"

#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "platform/core/Text.h"

#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace qlc::demo {

void WriteDemoFile(const DemoProject& project, const std::string& name, const std::string& bytes)
{
    const std::string path = project.folder + name;
    WriteFileAtomically(path, bytes);
}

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
    std::string music;
    for (const auto& m : project.music)
        music += (music.empty() ? "" : ";") + m;
    ini.WriteString("Advance", "MusicFile", music);
    ini.WriteString("Advance", "PreviewFile", project.previewFile);
    for (const auto& s : project.settings)
        ini.WriteString(s.section, s.key, s.value);
    for (const auto& p : project.pictures)
        ini.WriteString("FileList", p.file, p.included ? "1" : "0");
    for (const auto& f : project.files)
        ini.WriteString("Files", f, "");
    ini.WriteString("UI", "UIFile", project.uiFile);
}

} // namespace qlc::demo

int main(int argc, char** argv)
{
    using namespace qlc::demo;
    DemoProject project;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::puts("Usage: qlcdemo [--small] FOLDER\n"
                      "Writes the demo screensaver's project folder (for qlcpack) into FOLDER.\n"
                      "  --small   small pictures, for quick tests");
            return 0;
        }
        if (a == "--small")
            project.small = true;
        else if (folder.empty() && !a.starts_with("--"))
            folder = a;
        else {
            std::fprintf(stderr, "qlcdemo: unexpected argument %s\n", a.c_str());
            return 2;
        }
    }
    if (folder.empty()) {
        std::fprintf(stderr, "qlcdemo: no folder given\nTry 'qlcdemo --help'.\n");
        return 2;
    }
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "qlcdemo: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
        return 1;
    }
    project.folder = qlc::IncludeTrailingPathDelimiter(folder);
    // project.ini is written anew; keep nothing of an earlier run's settings.
    std::remove((project.folder + "project.ini").c_str());

    // Image encoding needs the GUI module's plugins, but no display.
    static int qtArgc = 1;
    QGuiApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(qtArgc, argv);
    try {
        AddDemoPictures(project);
        AddDemoContainers(project);
        AddDemoSprites(project);
        AddDemoSounds(project);
        AddDemoWindow(project);
        WriteDemoProjectIni(project);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qlcdemo: %s\n", e.what());
        return 1;
    }
    std::printf("qlcdemo: wrote %s (%zu pictures, %zu other files)\n", folder.c_str(),
        project.pictures.size(), project.files.size());
    return 0;
}
