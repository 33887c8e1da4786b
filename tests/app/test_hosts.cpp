// The command lines screensaver hosts really use, replayed against real X
// windows under Xvfb: xscreensaver 6's "--root" with XSCREENSAVER_WINDOW,
// its settings tool's preview "-root --window-id 0x...", xsecurelock's
// saver_multiplex running the saver program --register writes; each run
// ends by the host's SIGTERM as a signal, leaving nothing behind.
#include "app/TestProcess.h"
#include "package/PackageWriter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdio>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

constexpr uint32_t kRed = 0xFF0000;
// The multiplexer test skips itself where this program is not installed.
constexpr const char* kMultiplex = "/usr/libexec/xsecurelock/saver_multiplex";

// Each test gets its own X server, a saver file holding one red picture, and an X connection that
// plays the host: it creates the windows, hands their ids to the saver through Env or the
// arguments, and judges the result by reading pixels back from the screen.
class Hosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
        m_conn = xcb_connect(m_x.Display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_conn));
        m_exe = Exe("QLCSAVER_EXE");
        ASSERT_FALSE(m_exe.empty());
        const std::string project = m_folder.Path() + "/project/";
        fs::create_directory(project);
        // A BMP keeps the colour exact, so the tests can compare pixels with == instead of a
        // tolerance. At 64 x 48 it has the same 4:3 shape as the 200 x 150 and 640 x 480 windows
        // it has to fill.
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(qRgb(255, 0, 0));
        ASSERT_TRUE(red.save(QString::fromStdString(project + "red.bmp"), "BMP"));
        WriteFile(project + "project.ini",
            "[General]\nProductName=Hosted\n[Default]\nDuration=60\nMusic=0\nSound=0\nDirectX=0\nStretch=1\n"
            "[FileList]\nred.bmp=1\n");
        // The space in the name takes a path with a space through --package and --register.
        m_saver = m_folder.Path() + "/Hosted Saver.scr";
        WriteSaverFile(m_saver, ReadProjectFolder(project), { m_exe, false });
        m_home = m_folder.Path() + "/home";
        fs::create_directory(m_home);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and m_conn is still null if the X server
        // did not start. A connection in error is not null and has to be released here as well.
        if (m_conn)
            xcb_disconnect(m_conn);
    }
    xcb_window_t CreateWindow(int x, int y, int w, int h)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        const xcb_window_t win = xcb_generate_id(m_conn);
        // The black background makes a window nobody has drawn on read as 0, which the check of
        // the decoy window relies on.
        const uint32_t values[] = { screen->black_pixel };
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, win, screen->root, static_cast<int16_t>(x),
            static_cast<int16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h), 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
        xcb_map_window(m_conn, win);
        // The saver uses another connection, so the server must have handled the creation before
        // the window's id is handed out.
        Sync();
        return win;
    }
    // The server handles one connection's requests in order, so once this reply is here,
    // everything sent before it has been carried out. The reply itself does not matter; it is the
    // caller's to free.
    void Sync() { free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr)); }
    // What the screen shows at (x, y), as 0xRRGGBB.
    uint32_t ScreenPixel(int x, int y)
    {
        // Reading from the root window gives what is really visible at that spot, whichever window
        // it belongs to.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        xcb_get_image_reply_t* img = xcb_get_image_reply(m_conn,
            xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(x),
                static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        // A failed read gives a value no 24-bit pixel can have, so it equals neither red nor
        // black.
        if (!img)
            return 0xFFFFFFFF;
        const uint8_t* d = xcb_get_image_data(img);
        // The bytes arrive as blue, green, red; the fourth is left out, so pure red becomes
        // 0xFF0000.
        const uint32_t v = static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[1]) << 8 | d[0];
        free(img);
        return v;
    }
    bool WaitForScreenPixel(int x, int y, uint32_t want, int ms)
    {
        // 15000 ms makes 750 polls. The time of the reads comes on top of the sleeps, so the real
        // limit is somewhat longer.
        for (int i = 0; i < ms / 20; ++i) {
            if (ScreenPixel(x, y) == want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool WaitForTmpEmpty(int ms)
    {
        // The folder is looked at once more after the last sleep, so a removal during that sleep
        // still counts.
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

    // Members are destroyed in reverse order, so the X server goes last, after TearDown has closed
    // the connection to it.
    Xvfb m_x;
    xcb_connection_t* m_conn = nullptr;
    TestFolder m_folder;
    std::string m_exe, m_saver, m_home;
};

} // namespace

TEST_F(Hosts, TheirCommandLinesDrawIntoTheirWindow)
{
    const xcb_window_t host = CreateWindow(40, 30, 200, 150);
    const xcb_window_t decoy = CreateWindow(400, 300, 100, 80);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string hostWindow; // XSCREENSAVER_WINDOW
        const char* verbose; // part of standard error under --verbose, or nullptr
    };
    // The first and third case name the host window only in XSCREENSAVER_WINDOW, once in decimal
    // and once in hex. The second names the decoy there and the host in --window-id, so it passes
    // only if the option wins over the variable.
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
        EXPECT_TRUE(WaitForScreenPixel(40 + 100, 30 + 75, kRed, 15000)) << c.name;
        EXPECT_EQ(ScreenPixel(41, 31), kRed) << c.name; // the whole window
        EXPECT_EQ(ScreenPixel(400 + 50, 300 + 40), 0u) << c.name; // and no other
        EXPECT_EQ(ScreenPixel(20, 20), 0u) << c.name;
        // The host ends it with SIGTERM: the run ends in order, then the
        // process by that signal, as the host expects of its programs.
        p.Signal(SIGTERM);
        const ProcessResult r = p.Wait(10000);
        // It is not enough that the process ends: an ordinary exit after SIGTERM, even with code
        // 0, fails here.
        EXPECT_EQ(r.signal, SIGTERM) << c.name << ": exit " << r.exitCode << ": " << r.err;
        if (c.verbose)
            EXPECT_NE(r.err.find(c.verbose), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.name;
    }
}

TEST_F(Hosts, AHostWindowThatGoesEndsTheRun)
{
    const xcb_window_t host = CreateWindow(40, 30, 200, 150);
    Process p({ m_exe, "--package", m_saver, "--root" }, Env(std::to_string(host)), m_folder.Path());
    ASSERT_TRUE(WaitForScreenPixel(140, 105, kRed, 15000));
    // No signal is sent in this test; the run has to notice the loss of its window by itself.
    xcb_destroy_window(m_conn, host);
    Sync();
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());

    // A window that is not there, named as it was given.
    const ProcessResult none
        = m_folder.Run({ m_exe, "--package", m_saver, "-window-id", "0x12345" }, Env(""));
    // A window missing from the start is a wrong argument and gives 2, while one lost during the
    // run gives 0 above.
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
    // The newline in front makes the match start a line, so the name in the middle of other text
    // is not taken.
    const size_t at = reg.out.find("\nXSECURELOCK_SAVER=");
    ASSERT_NE(at, std::string::npos) << reg.out;
    // The searched text is 19 characters long, newline included, so the value starts at at + 19.
    // The search for its end starts at at + 1 to pass over the newline that was matched. With at =
    // 100 and the next newline at 150, the value is the 31 characters from 119 to 149.
    const std::string program = reg.out.substr(at + 19, reg.out.find('\n', at + 1) - at - 19);

    // saver_multiplex gives each monitor a window inside the locker's and
    // starts the saver there with "-root" and XSCREENSAVER_WINDOW.
    const xcb_window_t locker = CreateWindow(0, 0, 640, 480);
    auto env = Env(std::to_string(locker));
    env["XSECURELOCK_SAVER"] = program;
    Process multiplex({ kMultiplex }, env, m_folder.Path());
    EXPECT_TRUE(WaitForScreenPixel(320, 240, kRed, 15000));
    // This pixel and the next lie one inside opposite corners of the 640 x 480 window, so the
    // picture has to reach both.
    EXPECT_EQ(ScreenPixel(1, 1), kRed);
    EXPECT_EQ(ScreenPixel(638, 478), kRed);
    multiplex.Signal(SIGTERM);
    const ProcessResult r = multiplex.Wait(10000);
    EXPECT_EQ(r.signal, SIGTERM) << r.err;
    // Wait above covers only the multiplexer. The saver is a process of its own and may still be
    // removing its files, hence the wait here instead of a single look.
    EXPECT_TRUE(WaitForTmpEmpty(5000)) << "the saver left its package folder";
}
