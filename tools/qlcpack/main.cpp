// qlcpack: builds a saver package from a project folder and writes it as a
// package file or appended to a copy of the engine (a self-contained
// screensaver).
#include "package/PackageWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* kUsage = "Usage: qlcpack [--engine EXE] [--force] PROJECT_DIR OUTPUT\n"
                     "Builds a screensaver package from PROJECT_DIR and writes it to OUTPUT.\n"
                     "\n"
                     "  --engine EXE   write a copy of EXE (the qlcsaver program) with the package\n"
                     "                 appended: a self-contained screensaver, made executable\n"
                     "                 (without it OUTPUT is the bare package, for qlcsaver --package)\n"
                     "  --force        replace OUTPUT when it exists\n"
                     "  --help         show this text\n"
                     "\n";

} // namespace

int main(int argc, char** argv)
{
    qlc::WriteSaverOptions options;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(qlc::ProjectFolderHelp(), stdout);
            return 0;
        }
        if (a == "--force") {
            options.force = true;
        } else if (a == "--engine") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "qlcpack: --engine needs a file\n");
                return 2;
            }
            options.engine = argv[++i];
        } else if (a.starts_with("--")) {
            std::fprintf(stderr, "qlcpack: unknown option %s\nTry 'qlcpack --help'.\n", a.c_str());
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "qlcpack: expected PROJECT_DIR and OUTPUT\nTry 'qlcpack --help'.\n");
        return 2;
    }
    try {
        const qlc::SaverContent content = qlc::ReadProjectFolder(positional[0]);
        qlc::WriteSaverFile(positional[1], content, options);
        std::printf("qlcpack: wrote %s (%zu files)\n", positional[1].c_str(), content.files.size());
    } catch (const qlc::PackageWriteError& e) {
        std::fprintf(stderr, "qlcpack: %s\n", e.what());
        return 1;
    }
    return 0;
}
