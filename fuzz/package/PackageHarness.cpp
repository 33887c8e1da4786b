// The saver package as the program reads it: the package found in a program
// file, extracted into a private package folder, the project record read,
// everything removed again. Each run has a folder of its own; nothing may be
// written outside the package folder, and nothing may stay behind.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "fuzz/Harnesses.h"
#include "fuzz/ScratchFolder.h"
#include "package/PackageReader.h"
#include "package/StalePackageFolders.h"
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

// The package read where it lies (--dump, --extract) must give what the
// load unpacked into folder: every file unpacked under a packaged name with
// its bytes, and no other, and the same project.
void CompareWithTheFolder(const std::string& program, const std::string& folder, const TQLCProject& loaded)
{
    const PackageContents contents(program);
    std::set<std::string> listed;
    for (const PackedFile& file : contents.Files()) {
        if (!file.bytes)
            continue;
        listed.insert(file.name);
        std::ifstream in(folder + file.name, std::ios::binary);
        const std::string unpacked { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        if (!in.good() && !in.eof())
            Fail("the package read in place lists " + file.name + ", which was not unpacked");
        if (unpacked != contents.Read(*file.bytes))
            Fail("the package read in place gives other bytes for " + file.name);
    }
    std::set<std::string> unpacked;
    for (const std::string& name : Entries(folder))
        if (name != kProjectRecordName && name != kFileNamesRecordName && name != kFilesRecordName
            && name != kUIRecordName && name != kPackageFolderMarkName)
            unpacked.insert(name);
    if (unpacked != listed)
        Fail("the package read in place lists other files than were unpacked");
    if (contents.UIDescription().has_value() != fs::exists(folder + kUIRecordName))
        Fail("the package read in place disagrees on the UI description");

    TQLCProject read;
    contents.LoadProject(read);
    std::vector<std::string> files = loaded.FileList.Files;
    for (std::string& f : files)
        f.erase(0, folder.size());
    if (read.FileList.Files != files || read.FileList.Included != loaded.FileList.Included)
        Fail("the package read in place gives another file list");
    std::vector<TQLCSetting::Entry> a = read.Setting.Entries(), b = loaded.Setting.Entries();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].value
            != (a[i].key == "PreviewFile" && !b[i].value.empty() ? b[i].value.substr(folder.size())
                                                                 : b[i].value))
            Fail("the package read in place gives another " + a[i].key);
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
            IgnoringInputErrors([&] { CompareWithTheFolder(program, folder, project); });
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
