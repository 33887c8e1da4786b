// Package folders left by killed runs: which folders a later start removes
// and which it keeps, on folders planted the way a killed run, a live run
// or someone else would leave them.
#include "../platform/test_file_support.h"
#include "package/StalePackageFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A private folder marked by a child process that has ended since.
void MakeFolderOfEndedRun(const fs::path& folder)
{
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(MarkPackageFolder(folder.string()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Write(folder / "QLC.res", "record");
    Write(folder / "picture.jpg", "picture");
}

// The mark with one line changed.
void EditMark(const fs::path& folder, const std::string& key, const std::string& value)
{
    const fs::path mark = folder / kPackageFolderMarkName;
    std::string text = ReadAll(mark);
    const size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
    Write(mark, text);
}

} // namespace

TEST(StalePackageFolders, OnlyFoldersOfEndedRunsOfOursGo)
{
    TempDir tmp;
    const fs::path dir = tmp.path / "tmp";
    const fs::path outside = tmp.path / "outside";
    fs::create_directories(dir);
    fs::create_directories(outside);
    Write(outside / "keep.jpg", "not ours to remove");

    struct Case {
        const char* name;
        bool removed;
        std::function<void(const fs::path&)> plant;
    };
    const std::vector<Case> cases = {
        { "Killed Saver4711", true, MakeFolderOfEndedRun },
        { "Negative-42", true, MakeFolderOfEndedRun },
        { "Holds a link1", true,
            [&](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                fs::create_symlink(outside / "keep.jpg", f / "link.jpg");
            } },
        { "Earlier boot7", true,
            [](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                EditMark(f, "boot", "00000000-0000-0000-0000-000000000000");
            } },
        { "Live run8", false,
            [](const fs::path& f) {
                ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
                ASSERT_TRUE(MarkPackageFolder(f.string())); // this process
            } },
        { "Reused pid9", true,
            [](const fs::path& f) {
                ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
                ASSERT_TRUE(MarkPackageFolder(f.string()));
                EditMark(f, "start", "1"); // this pid, but a process started long ago
            } },
        { "Other namespace10", false,
            [](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                EditMark(f, "pidns", "pid:[1]");
            } },
        { "Group writable11", false,
            [](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                ::chmod(f.c_str(), 0770);
            } },
        { "World writable12", false,
            [](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                ::chmod(f.c_str(), 0777);
            } },
        { "No mark13", false,
            [](const fs::path& f) {
                ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
                Write(f / "QLC.res", "record");
            } },
        { "Mark cut short14", false,
            [](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                const std::string text = ReadAll(f / kPackageFolderMarkName);
                Write(f / kPackageFolderMarkName, text.substr(0, text.size() - 3));
            } },
        { "Mark is a link15", false,
            [&](const fs::path& f) {
                MakeFolderOfEndedRun(f);
                fs::rename(f / kPackageFolderMarkName, outside / "mark");
                fs::create_symlink(outside / "mark", f / kPackageFolderMarkName);
            } },
        { "A link16", false,
            [&](const fs::path& f) {
                MakeFolderOfEndedRun(outside / "target17");
                fs::create_directory_symlink(outside / "target17", f);
            } },
        { "A file18", false, [](const fs::path& f) { Write(f, "a file"); } },
        { "Not a package folder name", false, MakeFolderOfEndedRun },
    };
    for (const Case& c : cases)
        c.plant(dir / c.name);
    // Another user's folder, when this test may make one.
    const bool root = ::geteuid() == 0;
    if (root) {
        MakeFolderOfEndedRun(dir / "Other owner19");
        ASSERT_EQ(::chown((dir / "Other owner19").c_str(), 65534, 65534), 0);
    }

    const int expected = static_cast<int>(
        std::count_if(cases.begin(), cases.end(), [](const Case& c) { return c.removed; }));
    EXPECT_EQ(RemoveStalePackageFolders(dir.string()), expected);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(fs::symlink_status(dir / c.name)), !c.removed) << c.name;
    if (root) {
        EXPECT_TRUE(fs::exists(dir / "Other owner19" / "QLC.res"));
    }
    // Nothing was followed out of the folder.
    EXPECT_EQ(ReadAll(outside / "keep.jpg"), "not ours to remove");
    EXPECT_TRUE(fs::exists(outside / "mark"));
    EXPECT_TRUE(fs::exists(outside / "target17" / "picture.jpg"));
    EXPECT_TRUE(fs::exists(dir / "No mark13" / "QLC.res"));
}

// A run killed while it writes its mark leaves a whole mark or none: never
// one that a later start cannot read, which would keep the folder forever.
TEST(StalePackageFolders, ARunKilledWhileItMarksLeavesNoHalfMark)
{
    TempDir tmp;
    const fs::path dir = tmp.path / "tmp";
    fs::create_directories(dir);
    for (int run = 0; run < 80; ++run) {
        const pid_t child = ::fork();
        if (child == 0) {
            // Marks folder after folder until it is killed.
            for (int i = 0; i < 9999; ++i) {
                const fs::path f = dir / ("Run" + std::to_string(run) + "x" + std::to_string(i));
                if (::mkdir(f.c_str(), 0700) == 0)
                    MarkPackageFolder(f.string());
            }
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        ::usleep(static_cast<useconds_t>(1000 + run * 97 % 2000));
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    }
    RemoveStalePackageFolders(dir.string());
    // What stays is a folder killed before its mark appeared: nothing in it.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(fs::is_empty(e.path()))
            << e.path().filename() << ": " << ReadAll(e.path() / kPackageFolderMarkName);
}
