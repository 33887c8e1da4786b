// The README's own-photos example, run as written: its shell block in a
// home folder with generated photos in ~/Pictures/Holiday and the built
// programs on the PATH, giving the two screensavers it promises.
#include "app/TestProcess.h"
#include "tools/test_tool_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

// The first ```sh block of the README that holds marker, without its fences.
std::string ShellBlock(const std::string& readme, const std::string& marker)
{
    // Position from which the next opening fence is searched; it only moves forward, so the loop
    // ends.
    size_t at = 0;
    while ((at = readme.find("```sh\n", at)) != std::string::npos) {
        // The opening fence with its newline is 6 characters long, so start is the first character
        // of the script.
        const size_t start = at + 6;
        const size_t end = readme.find("\n```", start);
        // A block that is never closed ends the search, and the caller gets the empty result.
        if (end == std::string::npos)
            break;
        // One more than end keeps the newline of the last script line while leaving the closing
        // fence out.
        const std::string block = readme.substr(start, end + 1 - start);
        if (block.find(marker) != std::string::npos)
            return block;
        at = end;
    }
    return {};
}

} // namespace

TEST(ReadmePhotos, OwnPhotosExampleRunsAsWritten)
{
    const std::string script
        = ShellBlock(ReadFile(std::string(QLC_SOURCE_DIR) + "/README.md"), "--photos ~/Pictures/Holiday");
    ASSERT_FALSE(script.empty()) << "README.md has no shell block with the own-photos example";

    TestFolder folder;
    // The script's ~ expands to HOME, which is set to this folder below, so the example never
    // touches the real home folder.
    const std::string home = folder.Path() + "/home";
    const std::string photos = home + "/Pictures/Holiday";
    fs::create_directories(photos);
    WritePicture(photos + "/beach.jpg", 640, 480, 0x3366CC);
    WritePicture(photos + "/harbour.jpg", 480, 640, 0x996633);
    WritePicture(photos + "/sunset.jpg", 800, 450, 0xCC6633);
    WritePicture(photos + "/IMG_0042.png", 300, 200, 0x33CC66);
    WriteFile(folder.Path() + "/example.sh", script);

    const std::string saver = Exe("QLCSAVER_EXE"), pack = Exe("QLCPACK_EXE");
    // The folders of the built programs come before the system ones, so the example's bare command
    // names find these builds first.
    const std::string path = fs::path(saver).parent_path().string() + ":"
        + fs::path(pack).parent_path().string() + ":/usr/bin:/bin";
    const std::string work = folder.Path() + "/work";
    fs::create_directory(work);
    // After the -c text, "sh" becomes $0, work $1 and the script $2, so the paths need no quoting
    // of their own. With set -e the first failing command ends the shell with an error; otherwise
    // only the last command's status would count.
    ProcessResult r = folder.Run(
        { "/bin/sh", "-c", "cd \"$1\" && set -e && . \"$2\"", "sh", work, folder.Path() + "/example.sh" },
        { { "HOME", home }, { "PATH", path } });
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    struct Expected {
        std::string saver;
        std::vector<std::string> lines;
    };
    const Expected expected[] = {
        { "Holiday.scr",
            { "General.ProductName=Holiday\n", "Default.Proportional=1\n", "FileList.1=beach.jpg\n",
                "FileList.2=harbour.jpg\n", "FileList.3=IMG_0042.png\n", "FileList.4=sunset.jpg\n",
                "Windows.Count=2\n" } },
        { "Holiday by the Sea.scr",
            { "General.ProductName=Holiday by the Sea\n", "General.Website=https://www.example.com/anna/\n",
                "Default.Proportional=1\n", "Default.Duration=12\n", "Default.ShowImageMode=1\n",
                "FileList.Count=3\n", "Windows.Count=2\n" } },
    };
    for (const Expected& e : expected) {
        const std::string file = work + "/" + e.saver;
        // The script's own output is printed on failure, as it may tell why the file was not made.
        ASSERT_TRUE(fs::exists(file)) << e.saver << "\n" << r.out << r.err;
        // The file is started directly, without --package, so it has to be executable and find its
        // own package.
        r = folder.Run({ file, "--dump" });
        ASSERT_EQ(r.exitCode, 0) << e.saver << ": " << r.err;
        for (const std::string& line : e.lines)
            EXPECT_NE(r.out.find(line), std::string::npos) << e.saver << ": " << line << r.out;
    }
    // The project names a web site, so its window offers to visit it.
    r = folder.Run({ work + "/Holiday by the Sea.scr", "--dump-window", "MainWindow" });
    EXPECT_NE(r.out.find("\"lblWebsite\""), std::string::npos) << r.out;
}
