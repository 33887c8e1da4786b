// The toolkit's runtime folder: runs without a usable XDG_RUNTIME_DIR leave
// nothing in $TMPDIR and no warning of the toolkit's, also when a signal
// or SIGKILL ends them, and a runtime folder the user has stays as it was.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/Weston.h"
#include "app/XClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

class RuntimeFolder : public SaverFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProject());
        m_demo = Exe("QLCDEMO_EXE");
        ASSERT_FALSE(m_demo.empty());
        const std::string project = Project();
        ASSERT_TRUE(WriteHalves(project + "one.jpg", 64, 32));
        ASSERT_TRUE(WriteHalves(project + "preview.jpg", 64, 32));
        WriteFile(project + "QLGUI.qui",
            "1\r\n4\r\nobject MainWindow: TfmForm\r\n  Width = 200\r\n  Height = 120\r\nend\r\n0\r\n1\r\n"
            "Dummy\r\n");
        WriteFile(project + "project.ini",
            "[General]\nProductName=Runtime\n[Advance]\nPreviewFile=preview.jpg\n[FileList]\none.jpg=1\n");
        WriteSaver("Runtime.scr");
    }

    // The environment of a run without XDG_RUNTIME_DIR, on the X server or
    // off screen.
    std::map<std::string, std::string> Env(bool onX) const
    {
        auto env = m_folder.Env();
        env["XDG_RUNTIME_DIR"] = "";
        env["SDL_AUDIODRIVER"] = "dummy";
        env["WAYLAND_DISPLAY"] = "";
        env["DISPLAY"] = onX ? m_x.Display() : "";
        env["QT_QPA_PLATFORM"] = onX ? "" : "offscreen";
        return env;
    }

    // Waits until the run shows a window other than the test's own.
    bool WaitForWindow(int ms, xcb_window_t testsOwn = XCB_WINDOW_NONE) const
    {
        return WaitUntil(ms, [&] {
            const auto shown = m_client->ShownTopLevels();
            return std::any_of(shown.begin(), shown.end(), [&](xcb_window_t w) { return w != testsOwn; });
        });
    }

    static void ExpectNoToolkitWarning(const std::string& err, const std::string& what)
    {
        EXPECT_EQ(err.find("QStandardPaths"), std::string::npos) << what << ": " << err;
        EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << what << ": " << err;
    }

    Xvfb m_x;
    std::unique_ptr<XClient> m_client = std::make_unique<XClient>(m_x.Display());
    std::string m_demo;
};

} // namespace

TEST_F(RuntimeFolder, NoRunLeavesOneBehindNorWarns)
{
    ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
    ASSERT_TRUE(m_client->Ok());
    const xcb_window_t previewWindow = m_client->CreateWindow(0, 0, 80, 60);
    enum class End { Itself, Sigterm, CloseWindow };
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool onX;
        End end;
    };
    const std::string out = m_folder.Path() + "/out";
    const std::vector<Case> cases = {
        { "/S in a window", { m_saver, "--window", "160x120" }, true, End::Sigterm },
        { "/C", { m_saver, "/C" }, true, End::CloseWindow },
        { "/P", { m_saver, "/P", std::to_string(previewWindow) }, true, End::Itself },
        { "--render-window", { m_saver, "--render-window", "MainWindow", "--out", out + ".png" }, false,
            End::Itself },
        { "--record", { m_exe, "--package", m_saver, "--record", out, "--seconds", "1", "--size", "32x24" },
            false, End::Itself },
        { "qlcdemo", { m_demo, "--small", out + "-demo" }, false, End::Itself },
    };
    for (const Case& c : cases) {
        Process p(c.args, Env(c.onX), m_folder.Path());
        if (c.end != End::Itself) {
            ASSERT_TRUE(WaitForWindow(20000, previewWindow)) << c.what;
            if (c.end == End::Sigterm)
                p.Signal(SIGTERM);
            else
                for (xcb_window_t w : m_client->ShownTopLevels())
                    if (w != previewWindow)
                        m_client->AskToClose(w);
        }
        const ProcessResult r = p.Wait(30000);
        if (c.end == End::Sigterm)
            EXPECT_EQ(r.signal, SIGTERM) << c.what << ": exit " << r.exitCode << " " << r.err;
        else
            EXPECT_EQ(r.exitCode, 0) << c.what << ": signal " << r.signal << " " << r.err;
        ExpectNoToolkitWarning(r.err, c.what);
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.what;
    }
}

// SIGKILL: the runtime folder stays with the package folder, and the next
// start removes both; a live run's runtime folder stays.
TEST_F(RuntimeFolder, AKilledRunsFolderGoesAtTheNextStart)
{
    ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
    ASSERT_TRUE(m_client->Ok());
    auto folders = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_folder.Tmp()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        Process killed({ m_saver, "--window", "160x120" }, Env(true), m_folder.Path());
        ASSERT_TRUE(WaitForWindow(20000));
        killed.Signal(SIGKILL);
        EXPECT_EQ(killed.Wait().signal, SIGKILL);
    }
    const std::vector<std::string> left = folders();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].rfind("Runtime", 0), 0u) << left[0]; // the package folder
    EXPECT_EQ(left[1].rfind("qlcsaver-runtime-", 0), 0u) << left[1];

    // The next start: the killed run's folders go, the new run's come.
    Process live({ m_saver, "--window", "160x120" }, Env(true), m_folder.Path());
    std::vector<std::string> running;
    EXPECT_TRUE(WaitUntil(20000, [&] {
        running = folders();
        return running.size() == 2
            && std::find_first_of(running.begin(), running.end(), left.begin(), left.end()) == running.end();
    })) << running.size();

    const ProcessResult dump = m_folder.Run({ m_saver, "--dump" }, Env(false));
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(folders(), running);
    live.Signal(SIGTERM);
    EXPECT_EQ(live.Wait().signal, SIGTERM);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

// Whatever XDG_RUNTIME_DIR names stays as it was: the toolkit gets a folder
// of the run's own where it could not use that one, and says nothing.
TEST_F(RuntimeFolder, TheUsersOwnStaysAsItWas)
{
    const std::string base = m_folder.Path() + "/runtimes";
    fs::create_directory(base);
    struct Case {
        const char* what;
        std::function<std::string()> plant; // returns the value of XDG_RUNTIME_DIR
    };
    auto folderWithFile = [&](const std::string& name, fs::perms perms) {
        const std::string f = base + "/" + name;
        fs::create_directory(f);
        WriteFile(f + "/bus", "the user's");
        fs::permissions(f, perms);
        return f;
    };
    std::vector<Case> cases = {
        { "a private folder", [&] { return folderWithFile("private", fs::perms::owner_all); } },
        { "a link to one", // the toolkit takes no link
            [&] {
                fs::create_directory_symlink(folderWithFile("target", fs::perms::owner_all), base + "/link");
                return base + "/link";
            } },
        { "a folder others may enter",
            [&] {
                return folderWithFile("open",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec);
            } },
        { "no folder yet", [&] { return base + "/missing"; } },
        { "a file",
            [&] {
                WriteFile(base + "/file", "a file");
                return base + "/file";
            } },
    };
    if (::geteuid() == 0)
        cases.push_back({ "another user's folder", [&] {
                             const std::string f = folderWithFile("other", fs::perms::owner_all);
                             EXPECT_EQ(::chown((f + "/bus").c_str(), 65534, 65534), 0);
                             EXPECT_EQ(::chown(f.c_str(), 65534, 65534), 0);
                             return f;
                         } });
    // Every entry's kind, mode, owner and content.
    auto snapshot = [&] {
        std::string s;
        for (const auto& e : fs::recursive_directory_iterator(base)) {
            struct stat st { };
            ::lstat(e.path().c_str(), &st);
            s += e.path().string() + " " + std::to_string(st.st_mode) + " " + std::to_string(st.st_uid) + " "
                + (S_ISREG(st.st_mode) ? ReadFile(e.path().string()) : "") + "\n";
        }
        return s;
    };
    for (const Case& c : cases) {
        auto env = Env(false);
        env["XDG_RUNTIME_DIR"] = c.plant();
        const std::string before = snapshot();
        const ProcessResult r = m_folder.Run(
            { m_saver, "--render-window", "MainWindow", "--out", m_folder.Path() + "/window.png" }, env);
        EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        ExpectNoToolkitWarning(r.err, c.what);
        EXPECT_EQ(snapshot(), before) << c.what;
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.what;
        for (const auto& e : fs::directory_iterator(m_folder.Tmp()))
            fs::remove_all(e.path()); // the next case on its own
    }
}

// A run that does not answer a signal in time (a tool drawing a large
// sheet) is ended by the watchdog, which removes the runtime folder too.
TEST_F(RuntimeFolder, TheWatchdogRemovesIt)
{
    Process p({ m_exe, "--transition-sheet", m_folder.Path() + "/sheet.png", "--size", "1024x768" },
        Env(false), m_folder.Path());
    ASSERT_TRUE(WaitUntil(20000, [&] { return !m_folder.TmpEmpty(); }));
    p.Signal(SIGTERM);
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_FALSE(fs::exists(m_folder.Path() + "/sheet.png")) << "the sheet was done before the signal";
    EXPECT_TRUE(m_folder.TmpEmpty());
}

// A runtime folder the toolkit refuses (here a link to the compositor's)
// still holds the Wayland display the user named: the slideshow draws on it
// while the toolkit has the run's own folder.
TEST_F(RuntimeFolder, TheWaylandDisplayIsStillFound)
{
    WestonOptions options;
    options.screenshots = false;
    Weston weston(options);
    if (!weston.Ok())
        GTEST_SKIP() << "weston cannot start here";
    const std::string link = m_folder.Path() + "/runtime-link";
    fs::create_directory_symlink(weston.RuntimeFolder(), link);
    auto env = Env(false);
    for (const auto& [k, v] : weston.Env())
        env[k] = v;
    env["XDG_RUNTIME_DIR"] = link;
    Process p({ m_saver, "--verbose", "/S" }, env, m_folder.Path());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    p.Signal(SIGTERM);
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_NE(r.err.find(" frames drawn in "), std::string::npos) << r.err;
    ExpectNoToolkitWarning(r.err, "a link to the compositor's folder");
    EXPECT_TRUE(m_folder.TmpEmpty());
    EXPECT_TRUE(fs::is_symlink(link));
}
