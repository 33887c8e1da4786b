// The saver package as the program reads it: the package found in a program
// file, extracted into a private package folder, the project record read,
// everything removed again. Each run has a folder of its own; nothing may be
// written outside the package folder, and nothing may stay behind.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "fuzz/Harnesses.h"
#include "fuzz/ScratchFolder.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"

namespace qlc::fuzz {
namespace {

namespace fs = std::filesystem;

// The names directly inside folder.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

} // namespace

void RunPackage(Input data)
{
    // run/in/saver.scr is the program file; run/tmp holds the package folder.
    const std::string run = ScratchFolder() + "package-run/";
    const std::string in = run + "in/";
    const std::string tmp = run + "tmp/";
    fs::remove_all(run);
    fs::create_directories(in);
    fs::create_directories(tmp);
    const std::string program = WriteScratchFile(in + "saver.scr", data);

    {
        const ScopedTmpDir scopedTmp(tmp.substr(0, tmp.size() - 1));
        SetProgramFilePath(program);
        ResetPackageFolderForTesting(0);
        TQLCProject project;
        std::string folder;
        IgnoringInputErrors([&] { LoadSaverPackage(project, program); });
        if (HasPackageFolder())
            folder = PackageFolder();
        if (!folder.empty()) {
            if (folder.rfind(tmp, 0) != 0 || folder.find('/', tmp.size()) != folder.size() - 1)
                Fail("the package folder " + folder + " is not inside " + tmp);
            // Only plain files, only inside the package folder.
            for (const auto& e : fs::directory_iterator(folder))
                if (!e.is_regular_file() || e.is_symlink())
                    Fail("the package folder holds " + e.path().string() + ", not a plain file");
            for (const std::string& file : project.FileList.Files)
                if (file.rfind(folder, 0) != 0)
                    Fail("a packaged picture lies outside the package folder: " + file);
        }
        if (Entries(in).size() != 1)
            Fail("the extraction wrote beside the program file");
        if (Entries(tmp).size() > (folder.empty() ? 0u : 1u))
            Fail("the extraction wrote beside the package folder");
        if (Entries(run).size() != 2)
            Fail("the extraction wrote into the run's folder");
        RemovePackageFiles(project);
        if (!Entries(tmp).empty())
            Fail("the package folder was not removed");
    }
    fs::remove_all(run);
}

} // namespace qlc::fuzz
