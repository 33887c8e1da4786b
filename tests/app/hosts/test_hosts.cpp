// The command lines screensaver hosts really use, replayed against real X
// windows under Xvfb: xscreensaver 6's "--root" with XSCREENSAVER_WINDOW,
// its settings tool's preview "-root --window-id 0x...", xsecurelock's
// saver_multiplex running the saver program --register writes; each run
// ends by the host's SIGTERM as a signal, leaving nothing behind.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/XClient.h"

#include <QImage>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdio>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

constexpr const char* kMultiplex = "/usr/libexec/xsecurelock/saver_multiplex";

class Hosts : public SaverFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
        ASSERT_TRUE(m_client.Ok());
        ASSERT_NO_FATAL_FAILURE(StartProject());
        const std::string project = Project();
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(QString::fromStdString(project + "red.bmp"), "BMP"));
        WriteFile(project + "project.ini",
            "[General]\nProductName=Hosted\n[Default]\nDuration=60\nMusic=0\nSound=0\nDirectX=0\nStretch=1\n"
            "[FileList]\nred.bmp=1\n");
        WriteSaver("Hosted Saver.scr");
        m_home = m_folder.Path() + "/home";
        fs::create_directory(m_home);
    }
    bool WaitForTmpEmpty(int ms)
    {
        for (int i = 0; i < ms / 20 && !m_folder.TmpEmpty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return m_folder.TmpEmpty();
    }
    std::map<std::string, std::string> Env(const std::string& hostWindow) const
    {
        auto env = m_folder.Env();
        env["DISPLAY"] = m_x.Display();
        env["QT_QPA_PLATFORM"] = "";
        env["SDL_AUDIODRIVER"] = "dummy";
        env["XSCREENSAVER_WINDOW"] = hostWindow;
        env["HOME"] = m_home;
        return env;
    }
    static std::string Hex(xcb_window_t w)
    {
        char buf[32];
        std::snprintf(buf, sizeof buf, "0x%X", w);
        return buf;
    }

    Xvfb m_x;
    XClient m_client { m_x.Display() };
    std::string m_home;
};

} // namespace

TEST_F(Hosts, TheirCommandLinesDrawIntoTheirWindow)
{
    const xcb_window_t host = m_client.CreateWindow(40, 30, 200, 150);
    const xcb_window_t decoy = m_client.CreateWindow(400, 300, 100, 80);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string hostWindow; // XSCREENSAVER_WINDOW
        const char* verbose; // part of standard error under --verbose, or nullptr
    };
    const std::vector<Case> cases = {
        { "xscreensaver 6", { "--root" }, std::to_string(host), nullptr },
        { "the settings tool's preview", { "-root", "--window-id", Hex(host) }, std::to_string(decoy),
            nullptr },
        { "an older host", { "-root", "-visual", "0x21", "-install", "--verbose" }, Hex(host),
            "the host's option -visual 0x21 has no effect here" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = { m_exe, "--package", m_saver };
        args.insert(args.end(), c.args.begin(), c.args.end());
        Process p(args, Env(c.hostWindow), m_folder.Path());
        EXPECT_TRUE(m_client.WaitFor({ { 40 + 100, 30 + 75, kXRed } }, 15000)) << c.name;
        EXPECT_EQ(m_client.ScreenPixel(41, 31), kXRed) << c.name; // the whole window
        EXPECT_EQ(m_client.ScreenPixel(400 + 50, 300 + 40), 0u) << c.name; // and no other
        EXPECT_EQ(m_client.ScreenPixel(20, 20), 0u) << c.name;
        // The host ends it with SIGTERM: the run ends in order, then the
        // process by that signal, as the host expects of its programs.
        p.Signal(SIGTERM);
        const ProcessResult r = p.Wait(10000);
        EXPECT_EQ(r.signal, SIGTERM) << c.name << ": exit " << r.exitCode << ": " << r.err;
        if (c.verbose) {
            EXPECT_NE(r.err.find(c.verbose), std::string::npos) << c.name << ": " << r.err;
        }
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.name;
    }
}

TEST_F(Hosts, AHostWindowThatGoesEndsTheRun)
{
    const xcb_window_t host = m_client.CreateWindow(40, 30, 200, 150);
    Process p({ m_exe, "--package", m_saver, "--root" }, Env(std::to_string(host)), m_folder.Path());
    ASSERT_TRUE(m_client.WaitFor({ { 140, 105, kXRed } }, 15000));
    xcb_destroy_window(m_client.Connection(), host);
    m_client.Sync();
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());

    // A window that is not there, named as it was given.
    const ProcessResult none
        = m_folder.Run({ m_exe, "--package", m_saver, "-window-id", "0x12345" }, Env(""));
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("the host window 0x12345 does not exist"), std::string::npos) << none.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(Hosts, XsecurelocksMultiplexerRunsTheRegisteredSaver)
{
    if (!fs::exists(kMultiplex))
        GTEST_SKIP() << "xsecurelock is not installed";
    const ProcessResult reg = m_folder.Run({ m_exe, "--register", m_saver }, { { "HOME", m_home } });
    ASSERT_EQ(reg.exitCode, 0) << reg.err;
    const size_t at = reg.out.find("\nXSECURELOCK_SAVER=");
    ASSERT_NE(at, std::string::npos) << reg.out;
    const std::string program = reg.out.substr(at + 19, reg.out.find('\n', at + 1) - at - 19);

    // saver_multiplex gives each monitor a window inside the locker's and
    // starts the saver there with "-root" and XSCREENSAVER_WINDOW.
    const xcb_window_t locker = m_client.CreateWindow(0, 0, 640, 480);
    auto env = Env(std::to_string(locker));
    env["XSECURELOCK_SAVER"] = program;
    Process multiplex({ kMultiplex }, env, m_folder.Path());
    EXPECT_TRUE(m_client.WaitFor({ { 320, 240, kXRed } }, 15000));
    EXPECT_EQ(m_client.ScreenPixel(1, 1), kXRed);
    EXPECT_EQ(m_client.ScreenPixel(638, 478), kXRed);
    multiplex.Signal(SIGTERM);
    const ProcessResult r = multiplex.Wait(10000);
    EXPECT_EQ(r.signal, SIGTERM) << r.err;
    EXPECT_TRUE(WaitForTmpEmpty(5000)) << "the saver left its package folder";
}
