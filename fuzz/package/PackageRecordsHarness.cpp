// The record walks that read a package without loading it: the
// completeness check of --dump and --extract, and ExtractRecords replacing
// files as --extract --force does, into a folder where a link and a file
// already have the records' names. The counts must stay within what is
// unpacked; a replaced link's target, and everything outside the folder,
// must stay as they were.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/Harnesses.h"
#include "fuzz/ScratchFolder.h"
#include "package/PackageReader.h"

namespace qlc::fuzz {
namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

void RunPackageRecords(Input data)
{
    // run/p.scr is the package, run/victim a file a link points to,
    // run/out/ the folder extracted into.
    const std::string run = ScratchFolder() + "records-run/";
    const std::string out = run + "out/";
    fs::remove_all(run);
    fs::create_directories(out);
    const std::string program = WriteScratchFile(run + "p.scr", data);

    const PackageCompleteness c = CheckPackageCompleteness(program);
    if (c.files < 0 || c.shortFiles < 0 || c.shortFiles > c.files
        || c.files > static_cast<int64_t>(kMaxPackagedFiles) + 1)
        Fail("the completeness counts " + std::to_string(c.shortFiles) + " of " + std::to_string(c.files));

    {
        std::ofstream(run + "victim") << "safe";
    }
    fs::create_symlink(run + "victim", out + "link");
    {
        std::ofstream(out + "old") << "old";
    }
    const std::vector<std::string> names
        = { out + "new", out + "link", out + "old", "", out + "new", out + "last" };
    IgnoringInputErrors([&] { ExtractRecords(program, names, ExtractOptions { true, 0644 }); });
    if (Content(run + "victim") != "safe" || fs::is_symlink(run + "victim"))
        Fail("replacing a link wrote through it");
    for (const auto& e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink() && name != "link")
            Fail("the extraction made a link: " + name);
        if (name != "new" && name != "link" && name != "old" && name != "last")
            Fail("the extraction wrote " + name);
    }
    for (const auto& e : fs::directory_iterator(run)) {
        const std::string name = e.path().filename().string();
        if (name != "p.scr" && name != "victim" && name != "out")
            Fail("the extraction wrote beside its folder: " + name);
    }
    fs::remove_all(run);
}

} // namespace qlc::fuzz
