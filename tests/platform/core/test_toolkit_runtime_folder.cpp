// The toolkit's runtime folder as a run prepares it: which XDG_RUNTIME_DIR
// it keeps, the folder it makes otherwise, the Wayland display still found,
// and the variables as the user set them for the programs it starts. Each
// case runs in a child process, since preparing changes the environment.
#include "platform/core/files/MarkedFolders.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/system/DesktopOpener.h"
#include "platform/test_file_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// Tells a variable that is not set from one that is set to nothing. The shell script below prints
// the same text, so both reports compare alike.
constexpr const char* kUnset = "<unset>";

// Cuts each line at its first '=', so a value may hold further ones. Lines without '=' are
// skipped, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadLines(const fs::path& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

// No value removes the variable, while an empty string sets it to nothing. The cases below need
// both.
void Set(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

std::string Get(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : kUnset;
}

} // namespace

TEST(ToolkitRuntimeFolder, MadeOnlyWhereTheToolkitCouldNotUseTheUsersAndNotPassedOn)
{
    TempDir tmp;
    const fs::path tmpdir = tmp.path / "tmp";
    const fs::path privateOne = tmp.path / "private", openOne = tmp.path / "open";
    fs::create_directories(tmpdir);
    fs::create_directory(privateOne);
    fs::permissions(privateOne, fs::perms::owner_all);
    fs::create_directory(openOne);
    // Mode 0750: the group may list and enter the folder, which is what makes it unfit as a
    // runtime folder.
    fs::permissions(openOne, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // What a program the run starts sees.
    const fs::path script = tmp.path / "show-environment";
    // "${NAME-word}" without a colon puts in the word only for an unset variable, so an empty one
    // is printed as empty. The stream is a temporary and closes at the end of the statement,
    // before the script is run; a file still open for writing could not be executed.
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ echo \"runtime=${XDG_RUNTIME_DIR-"
                          << kUnset
                          << "}\"\n"
                             "  echo \"wayland=${WAYLAND_DISPLAY-"
                          << kUnset << "}\"; } > \"$1\"\n";
    fs::permissions(script, fs::perms::owner_all);

    struct Case {
        const char* what;
        std::optional<std::string> runtime, wayland, platform; // as the user set them
        bool made; // a folder of the run's own
        std::string waylandHere; // WAYLAND_DISPLAY in the run
    };
    // A display name such as "wayland-7" is relative to the runtime folder. When that folder is
    // replaced, the name must become a full path into the user's old one, even if it does not
    // exist. A name that is a path already stays, and with an empty runtime folder there is
    // nothing to put before it. With no display set, only the "wayland" platform gets the default
    // wayland-0.
    const Case cases[] = {
        { "unset", std::nullopt, std::nullopt, "xcb", true, kUnset },
        { "unset, a display by path", std::nullopt, "/run/w/wayland-1", std::nullopt, true,
            "/run/w/wayland-1" },
        { "others may enter it", openOne.string(), "wayland-7", std::nullopt, true,
            openOne.string() + "/wayland-7" },
        { "others may enter it, Wayland's default display", openOne.string(), std::nullopt, "wayland", true,
            openOne.string() + "/wayland-0" },
        { "missing", (tmp.path / "missing").string(), "wayland-2", "xcb", true,
            (tmp.path / "missing/wayland-2").string() },
        { "empty", "", "wayland-3", std::nullopt, true, "wayland-3" },
        { "private", privateOne.string(), "wayland-0", "wayland", false, "wayland-0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path report = tmp.path / "report", seen = tmp.path / "seen";
        // The files of the case before must go, or the parent could take an old report for the new
        // one.
        fs::remove(report);
        fs::remove(seen);
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
            Set("XDG_RUNTIME_DIR", c.runtime);
            Set("WAYLAND_DISPLAY", c.wayland);
            Set("QT_QPA_PLATFORM", c.platform);
            PrepareToolkitRuntimeFolder();
            const std::string folder = ToolkitRuntimeFolder();
            struct stat st { };
            // lstat, so a link to a suitable folder would not count. The folder must be a real one
            // with mode 0700 that belongs to the effective user.
            const bool isPrivate = !folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)
                && (st.st_mode & 0777) == 0700 && st.st_uid == ::geteuid();
            const bool marked = !folder.empty() && fs::exists(fs::path(folder) / kRunMarkName);
            // Runs while the changed environment is in force, since the point is that the started
            // program does not get it.
            const bool opened = RunOpener(script.string(), seen.string());
            RemoveToolkitRuntimeFolder();
            // Written after the removal, so "gone" can be told and the variables show their state
            // at that moment. For an empty folder name the status is "not found", which gives 1 as
            // well. The stream closes with the statement, and _exit then runs no destructors, so
            // the child does not delete the parent's temporary folder.
            std::ofstream(report) << "folder=" << folder << "\nprivate=" << isPrivate << "\nmarked=" << marked
                                  << "\nruntime=" << Get("XDG_RUNTIME_DIR")
                                  << "\nwayland=" << Get("WAYLAND_DISPLAY") << "\nopened=" << opened
                                  << "\ngone=" << !fs::exists(fs::symlink_status(folder)) << "\n";
            ::_exit(0);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        // The report is complete only once the child has ended, so it is read after this wait.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto r = ReadLines(report);
        if (c.made) {
            EXPECT_EQ(fs::path(r["folder"]).parent_path(), tmpdir);
            EXPECT_EQ(r["private"], "1");
            EXPECT_EQ(r["marked"], "1");
            // The variable still names the run's own folder even though that folder has been
            // removed by then.
            EXPECT_EQ(r["runtime"], r["folder"]);
        } else {
            EXPECT_EQ(r["folder"], "");
            EXPECT_EQ(r["runtime"], c.runtime.value_or(kUnset));
        }
        EXPECT_EQ(r["wayland"], c.waylandHere);
        EXPECT_EQ(r["gone"], "1");
        EXPECT_TRUE(fs::is_empty(tmpdir));
        // The opener's program gets the variables as the user set them.
        ASSERT_EQ(r["opened"], "1");
        // The started program may still be running when the child has ended, so its output is
        // waited for, for up to 200 times 10 ms, or two seconds.
        for (int i = 0; i < 200 && !fs::exists(seen); ++i)
            ::usleep(10000);
        auto shown = ReadLines(seen);
        EXPECT_EQ(shown["runtime"], c.runtime.value_or(kUnset));
        EXPECT_EQ(shown["wayland"], c.wayland.value_or(kUnset));
    }
    // The user's folders are as they were; the missing one was not made.
    EXPECT_TRUE(fs::is_empty(privateOne));
    // Nothing was put into the folder that others may enter, and the next check shows that its
    // mode was not tightened either.
    EXPECT_TRUE(fs::is_empty(openOne));
    EXPECT_EQ(fs::status(openOne).permissions() & fs::perms::all,
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_FALSE(fs::exists(tmp.path / "missing"));
}

// A killed run's runtime folder goes at the next start; a live run's stays.
TEST(ToolkitRuntimeFolder, FoldersOfKilledRunsGo)
{
    TempDir tmp;
    const fs::path dir = tmp.path / "tmp";
    fs::create_directories(dir);
    const fs::path names = tmp.path / "names";
    // Two runs prepare a folder; one is killed, the other lives on.
    pid_t runs[2];
    for (int i = 0; i < 2; ++i) {
        // Both children keep running until they are killed, so neither gets to remove its folder
        // itself.
        runs[i] = ::fork();
        if (runs[i] == 0) {
            ::setenv("TMPDIR", dir.c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            PrepareToolkitRuntimeFolder();
            // Written once the folder is ready, into "names0" or "names1". The text doubles as the
            // signal to the parent that this child is prepared.
            std::ofstream(names.string() + std::to_string(i)) << ToolkitRuntimeFolder();
            ::pause();
            ::_exit(0);
        }
        ASSERT_GT(runs[i], 0);
    }
    std::string folders[2];
    for (int i = 0; i < 2; ++i) {
        // Polls until the name is there, for up to 500 times 10 ms, or five seconds. An empty
        // result counts as not ready yet.
        for (int t = 0; t < 500 && folders[i].empty(); ++t, ::usleep(10000))
            folders[i] = ReadAll(names.string() + std::to_string(i));
        ASSERT_FALSE(folders[i].empty());
    }
    ::kill(runs[0], SIGKILL);
    // Waits until the killed child is really gone. Without this the clean-up could still meet it
    // as an existing process.
    ASSERT_EQ(::waitpid(runs[0], nullptr, 0), runs[0]);
    // The result is the number of folders removed: one of the two, as the other run is still
    // alive.
    EXPECT_EQ(RemoveStaleToolkitRuntimeFolders(dir.string()), 1);
    EXPECT_FALSE(fs::exists(folders[0]));
    EXPECT_TRUE(fs::exists(folders[1]));
    ::kill(runs[1], SIGKILL);
    ASSERT_EQ(::waitpid(runs[1], nullptr, 0), runs[1]);
    // Again 1: the first folder went in the earlier call, so only that of the run just killed is
    // left.
    EXPECT_EQ(RemoveStaleToolkitRuntimeFolders(dir.string()), 1);
    EXPECT_TRUE(fs::is_empty(dir));
}
