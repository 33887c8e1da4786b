// qlcpack: builds a saver package from a project folder and writes it as a
// package file or appended to a copy of the engine (a self-contained
// screensaver) without its debug information.
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "platform/core/Log.h"
#include "tools/qlcpack/StrippedEngine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kUsage = "Usage: qlcpack [--engine EXE] [--force] PROJECT_DIR OUTPUT\n"
                     "Builds a screensaver package from PROJECT_DIR and writes it to OUTPUT.\n"
                     "\n"
                     "  --engine EXE   write a copy of EXE (the qlcsaver program) without its debug\n"
                     "                 information, with the package appended: a self-contained\n"
                     "                 screensaver, made executable (without it OUTPUT is the bare\n"
                     "                 package, for qlcsaver --package)\n"
                     "  --force        replace OUTPUT when it exists\n"
                     "  --help, --version\n"
                     "\n";

// Gives the count with its noun for the closing message: 1 becomes "1 file", 0 becomes "0 files".
std::string Files(size_t n)
{
    return std::to_string(n) + (n == 1 ? " file" : " files");
}

} // namespace

int main(int argc, char** argv)
{
    using qlc::PrintError;
    using qlc::PrintOutput;
    qlc::WriteSaverOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(qlc::ProjectFolderHelp(), stdout);
            return 0;
        }
        if (a == "--version") {
            PrintOutput("qlcpack %s\n", QLC_VERSION);
            return 0;
        }
        if (a == "--force") {
            options.force = true;
        } else if (a == "--engine") {
            if (i + 1 >= argc) {
                PrintError("qlcpack: --engine needs a file\n");
                return 2;
            }
            // The next argument is taken as it stands, even if it begins with a dash, and ++i
            // keeps the loop from reading it again.
            options.engine = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" passes as a positional argument.
            PrintError("qlcpack: unknown option %s\nTry 'qlcpack --help'.\n", a.c_str());
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    // Options may stand before, between or after the two names; only the order of the names
    // counts, with the project folder first.
    if (positional.size() != 2) {
        PrintError("qlcpack: expected PROJECT_DIR and OUTPUT\nTry 'qlcpack --help'.\n");
        return 2;
    }
    try {
        // The project is read before the engine is copied or OUTPUT written, so an error thrown
        // here leaves both steps undone.
        const qlc::SaverContent content = qlc::ReadProjectFolder(positional[0]);
        // An empty list only earns a warning; the package is still built.
        if (qlc::IniFile::FromText(content.fileListIni).ReadSection("FileList").empty())
            PrintError("qlcpack: warning: %s names no pictures ([FileList] is empty); the screensaver "
                       "will only say that it contains none\n",
                positional[0].c_str());
        std::string note;
        // An engine that is missing or already carries a package is refused
        // by the writer, as it is.
        if (!options.engine.empty() && qlc::IsRegularFile(options.engine)
            && !qlc::FindPackage(options.engine).found) {
            // The temporary copy is deleted when this object goes out of scope. The write
            // therefore has to happen inside this block, while options.engine may still name the
            // copy.
            const qlc::StrippedEngine engine(options.engine);
            if (engine.Stripped())
                options.engine = engine.Path();
            else
                note = " (engine copied with its debug information: " + engine.Why() + ")";
            qlc::WriteSaverFile(positional[1], content, options);
        } else {
            // Reached without an engine, for a bare package, or with one that the writer is left
            // to refuse.
            qlc::WriteSaverFile(positional[1], content, options);
        }
        PrintOutput("qlcpack: wrote %s (%s)%s\n", positional[1].c_str(), Files(content.files.size()).c_str(),
            note.c_str());
    } catch (const qlc::PackageWriteError& e) {
        // Status 1 marks a failed build; mistakes on the command line return 2.
        PrintError("qlcpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
