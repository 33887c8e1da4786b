// The preview mode against real X11 windows under Xvfb, and the end of a
// run by SIGTERM.
#include "app/TestProcess.h"
#include "package/PackageWriter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// The fixture plays the settings dialog's part: it owns the window, passes its id to the saver
// after /P and reads the window's pixels afterwards. The left half of the picture is red and the
// right half blue, so two pixels tell whether it was drawn and which way round.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
        m_conn = xcb_connect(m_x.Display().c_str(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_conn));
        m_exe = Exe("QLCSAVER_EXE");
        const std::string project = m_folder.Path() + "/project/";
        fs::create_directory(project);
        QImage preview(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                preview.setPixel(x, y, x < 32 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        // JPEG changes colours slightly even at quality 95, which is why the tests compare with
        // Near.
        ASSERT_TRUE(preview.save(QString::fromStdString(project + "preview.jpg"), "JPEG", 95));
        WriteFile(project + "project.ini", "[Advance]\nPreviewFile=preview.jpg\n");
        m_saver = m_folder.Path() + "/Preview.scr";
        // These tests start m_saver itself as the program, without --package.
        WriteSaverFile(m_saver, ReadProjectFolder(project), { m_exe, false });
    }
    void TearDown() override
    {
        // This is null when SetUp stopped before connecting.
        if (m_conn)
            xcb_disconnect(m_conn);
    }
    xcb_window_t CreateWindow(int w, int h, bool map)
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data;
        const xcb_window_t win = xcb_generate_id(m_conn);
        const uint32_t values[] = { screen->black_pixel };
        xcb_create_window(m_conn, XCB_COPY_FROM_PARENT, win, screen->root, 10, 10, static_cast<uint16_t>(w),
            static_cast<uint16_t>(h), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL, values);
        // An unmapped window exists and has a valid id but is not visible, the state the waiting
        // tests need.
        if (map)
            xcb_map_window(m_conn, win);
        xcb_flush(m_conn);
        // Waiting for a reply makes sure the server knows the window before another process is
        // given its id.
        free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
        return win;
    }
    // The pixel as 0xRRGGBB.
    uint32_t Pixel(xcb_window_t win, int x, int y)
    {
        xcb_get_image_reply_t* img = xcb_get_image_reply(m_conn,
            xcb_get_image(m_conn, XCB_IMAGE_FORMAT_Z_PIXMAP, win, static_cast<int16_t>(x),
                static_cast<int16_t>(y), 1, 1, ~0u),
            nullptr);
        // The server refuses to read a window that is not viewable. The value returned then is
        // near neither red nor blue, so a failed read cannot pass for the picture.
        if (!img)
            return 0xFFFFFFFF;
        const uint8_t* d = xcb_get_image_data(img);
        const uint32_t v = static_cast<uint32_t>(d[2]) << 16 | static_cast<uint32_t>(d[1]) << 8 | d[0];
        free(img);
        return v;
    }
    static bool Near(uint32_t c, uint32_t want)
    {
        // Each channel may be off by up to 40: 0xE61414 still counts as red, with differences of
        // 25, 20 and 20.
        for (int s : { 0, 8, 16 })
            if (std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 40)
                return false;
        return true;
    }
    std::map<std::string, std::string> Env() const { return { { "DISPLAY", m_x.Display() } }; }
    bool WaitForPackageFolder(int ms)
    {
        // This returns as soon as anything appears in the temporary folder, which may be before
        // the saver has finished unpacking. Callers that need it further along sleep a little
        // more.
        for (int i = 0; i < ms / 10; ++i) {
            if (!m_folder.TmpEmpty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // The X server is declared first and so is destroyed last.
    Xvfb m_x;
    xcb_connection_t* m_conn = nullptr;
    TestFolder m_folder;
    std::string m_exe, m_saver;
};

} // namespace

TEST_F(PreviewTest, DrawsThePictureStretchedIntoTheWindow)
{
    const xcb_window_t win = CreateWindow(200, 100, true);
    const ProcessResult r = m_folder.Run({ m_saver, "/p", std::to_string(win) }, Env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The picture stays in the window after the saver has exited, so it can be read once Run
    // returns.
    EXPECT_TRUE(Near(Pixel(win, 20, 50), 0xFF0000)) << std::hex << Pixel(win, 20, 50);
    EXPECT_TRUE(Near(Pixel(win, 180, 50), 0x0000FF)) << std::hex << Pixel(win, 180, 50);
    // Stretched without aspect correction: the halves meet in the middle.
    EXPECT_TRUE(Near(Pixel(win, 90, 5), 0xFF0000));
    // The picture's middle, x = 32 of 64, lands on x = 100 of 200. The points at 90 and 110 lie
    // ten pixels to either side, near the top and bottom edges.
    EXPECT_TRUE(Near(Pixel(win, 110, 95), 0x0000FF));
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(PreviewTest, WaitsForTheWindowToBecomeVisible)
{
    const xcb_window_t win = CreateWindow(120, 90, false);
    auto env = m_folder.Env();
    env["DISPLAY"] = m_x.Display();
    Process p({ m_saver, "/P", std::to_string(win) }, env, m_folder.Path());
    ASSERT_TRUE(WaitForPackageFolder(10000));
    // This gives the saver time to reach its wait, so the mapping below happens while it is
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Pixel(win, 10, 10), 0xFFFFFFFFu); // not viewable yet: nothing to read
    xcb_map_window(m_conn, win);
    xcb_flush(m_conn);
    // No signal is sent: once the window is visible, the saver draws and ends by itself.
    const ProcessResult r = p.Wait(20000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Near(Pixel(win, 10, 45), 0xFF0000)) << std::hex << Pixel(win, 10, 45);
    EXPECT_TRUE(Near(Pixel(win, 110, 45), 0x0000FF)) << std::hex << Pixel(win, 110, 45);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(PreviewTest, NoSuchWindowEndsAtOnce)
{
    // The limit of 8000 ms is shorter than the wait for a hidden window, at least 9 seconds, so a
    // missing window must not be treated as one that may still appear.
    const ProcessResult r = m_folder.Run({ m_saver, "/P", "123456" }, Env(), 8000);
    EXPECT_EQ(r.exitCode, 2) << r.err; // a usage error, as -window-id with no such window
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(PreviewTest, SigtermEndsTheRunAndRemovesThePackage)
{
    // The window never becomes visible, so the preview mode keeps waiting.
    const xcb_window_t win = CreateWindow(50, 50, false);
    // One hidden window serves all three signals, each with a new process that has to remove its
    // own package folder.
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) {
        auto env = m_folder.Env();
        env["DISPLAY"] = m_x.Display();
        Process p({ m_saver, "/P", std::to_string(win) }, env, m_folder.Path());
        ASSERT_TRUE(WaitForPackageFolder(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        p.Signal(sig);
        const ProcessResult r = p.Wait(5000);
        // The process must end by the very signal it got. Had it given up on the window instead,
        // it would have exited with 0 and no signal.
        EXPECT_EQ(r.signal, sig) << "exit " << r.exitCode << ": " << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << sig;
    }
}

TEST_F(PreviewTest, GivesUpOnAWindowThatStaysHidden)
{
    const xcb_window_t win = CreateWindow(50, 50, false);
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult r = m_folder.Run({ m_saver, "/P", std::to_string(win) }, Env(), 30000);
    const auto seconds
        = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
    // A window that exists but stays hidden is no error, unlike the missing one, which gives 2.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The cast drops fractions, so 9.9 seconds count as 9.
    EXPECT_GE(seconds.count(), 9);
    EXPECT_NE(r.err.find("did not become visible"), std::string::npos) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}
