// The preview mode against real X11 windows under Xvfb, and the end of a
// run by SIGTERM.
#include "app/TestProcess.h"
#include "app/XClient.h"
#include "package/PackageWriter.h"

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// Runs a packaged screensaver in preview mode on windows the test itself owns on a virtual X
// server, then checks pixels, exit code or signal, messages and leftover files. SetUp starts the
// server, connects a client and packs a two-colour picture into a saver that is run directly.
// Tests with a window pass its id in decimal after the switch. Those that act during a run start
// it in the background and wait for its unpacked files first.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
        m_client = std::make_unique<XClient>(m_x.Display());
        ASSERT_TRUE(m_client->Ok());
        m_exe = Exe("QLCSAVER_EXE");
        const std::string project = m_folder.Path() + "/project/";
        fs::create_directory(project);
        ASSERT_TRUE(WriteHalves(project + "preview.jpg", 64, 32));
        WriteFile(project + "project.ini", "[Advance]\nPreviewFile=preview.jpg\n");
        m_saver = m_folder.Path() + "/Preview.scr";
        WriteSaverFile(m_saver, ReadProjectFolder(project), { m_exe, false });
    }
    xcb_window_t CreateWindow(int w, int h, bool map) { return m_client->CreateWindow(10, 10, w, h, map); }
    uint32_t Pixel(xcb_window_t win, int x, int y) { return m_client->Pixel(win, x, y); }
    // Compares the three colour bytes separately, allowing 40 either way because JPEG shifts
    // colours. 0xE01010 passes for 0xFF0000 (31, 16 and 16 off), 0xD00000 does not (47 off). The
    // top byte is ignored.
    static bool Near(uint32_t c, uint32_t want)
    {
        for (int s : { 0, 8, 16 })
            if (std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 40)
                return false;
        return true;
    }
    std::map<std::string, std::string> Env() const { return { { "DISPLAY", m_x.Display() } }; }
    // Files in the temporary folder show that the run has begun unpacking. Looks about every 10
    // ms, so 10000 allows 1000 tries.
    bool WaitForPackageFolder(int ms)
    {
        for (int i = 0; i < ms / 10; ++i) {
            if (!m_folder.TmpEmpty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Declared before the client: members are destroyed in reverse, so the client goes before its
    // server.
    Xvfb m_x;
    std::unique_ptr<XClient> m_client;
    TestFolder m_folder;
    std::string m_exe, m_saver;
};

} // namespace

TEST_F(PreviewTest, DrawsThePictureStretchedIntoTheWindow)
{
    const xcb_window_t win = CreateWindow(200, 100, true);
    const ProcessResult r = m_folder.Run({ m_saver, "/p", std::to_string(win) }, Env());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The 64 columns spread over 200 pixels change colour at x = 100; x = 20 falls in column 6, x
    // = 180 in column 57.
    EXPECT_TRUE(Near(Pixel(win, 20, 50), 0xFF0000)) << std::hex << Pixel(win, 20, 50);
    EXPECT_TRUE(Near(Pixel(win, 180, 50), 0x0000FF)) << std::hex << Pixel(win, 180, 50);
    // Stretched without aspect correction: the halves meet in the middle.
    EXPECT_TRUE(Near(Pixel(win, 90, 5), 0xFF0000));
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(Pixel(win, 10, 10), 0xFFFFFFFFu); // not viewable yet: nothing to read
    xcb_map_window(m_client->Connection(), win);
    // xcb buffers requests; unflushed, the mapping could stay here while Wait blocks.
    xcb_flush(m_client->Connection());
    const ProcessResult r = p.Wait(20000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(Near(Pixel(win, 10, 45), 0xFF0000)) << std::hex << Pixel(win, 10, 45);
    EXPECT_TRUE(Near(Pixel(win, 110, 45), 0x0000FF)) << std::hex << Pixel(win, 110, 45);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(PreviewTest, NoSuchWindowEndsAtOnce)
{
    // The 8 seconds are shorter than the wait for a hidden window, so a missing one must be told
    // apart from it.
    const ProcessResult r = m_folder.Run({ m_saver, "/P", "123456" }, Env(), 8000);
    EXPECT_EQ(r.exitCode, 2) << r.err; // a usage error, as -window-id with no such window
    EXPECT_NE(r.err.find("does not exist"), std::string::npos) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(PreviewTest, SigtermEndsTheRunAndRemovesThePackage)
{
    // The window never becomes visible, so the preview mode keeps waiting.
    const xcb_window_t win = CreateWindow(50, 50, false);
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) {
        auto env = m_folder.Env();
        env["DISPLAY"] = m_x.Display();
        Process p({ m_saver, "/P", std::to_string(win) }, env, m_folder.Path());
        ASSERT_TRUE(WaitForPackageFolder(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        p.Signal(sig);
        const ProcessResult r = p.Wait(5000);
        // The run must die by the signal itself, not exit with a code after cleaning up.
        EXPECT_EQ(r.signal, sig) << "exit " << r.exitCode << ": " << r.err;
        // Leftovers would also make the next round's wait return before its process had unpacked
        // anything.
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
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The cast drops fractions, so 8.9 seconds counts as 8 and fails.
    EXPECT_GE(seconds.count(), 9);
    EXPECT_NE(r.err.find("did not become visible"), std::string::npos) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}
