// /S on several monitors of a real X server: RandR monitors on Xvfb (added
// and taken away while it runs) and Xinerama heads of different sizes on a
// nested Xephyr; each monitor covered with its own fitted picture, input on
// any of them ending the run. Hosted, one instance per monitor: one alone is
// heard.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/XClient.h"
#include "platform/audio/WaveFile.h"
#include "platform/ui/screens/Monitors.h"
#include "platform/ui/screens/ScreenSaverHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// Moves the pointer through XTest, as a real mouse does (a warped pointer
// reports no motion to the windows); false when libXtst is missing.
bool MovePointer(const std::string& display, const std::vector<std::pair<int, int>>& points)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xtst)
        return false;
    const auto open = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    const auto close = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    const auto sync = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(x11, "XSync"));
    const auto motion = reinterpret_cast<int (*)(Display*, int, int, int, unsigned long)>(
        dlsym(xtst, "XTestFakeMotionEvent"));
    Display* d = open && close && sync && motion ? open(display.c_str()) : nullptr;
    if (!d)
        return false;
    for (const auto& [x, y] : points) {
        motion(d, -1, x, y, 0);
        sync(d, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    close(d);
    return true;
}

// A nested X server with two screens joined by Xinerama into one (two heads
// the toolkit sees as a single screen).
class NestedXephyr {
public:
    NestedXephyr(const std::string& outer, const std::vector<std::string>& screens)
    {
        for (int n = 150; n < 220 && m_display.empty(); ++n) {
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists(sock))
                continue;
            std::vector<std::string> args = { "/usr/bin/Xephyr", ":" + std::to_string(n) };
            for (const auto& s : screens) {
                args.push_back("-screen");
                args.push_back(s);
            }
            for (const char* a : { "+xinerama", "-nolisten", "tcp", "-noreset" })
                args.emplace_back(a);
            m_process = std::make_unique<Process>(
                args, std::map<std::string, std::string> { { "DISPLAY", outer } }, m_folder.Path());
            for (int i = 0; i < 500 && !fs::exists(sock); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            long owner = -1;
            std::ifstream("/tmp/.X" + std::to_string(n) + "-lock") >> owner;
            if (fs::exists(sock) && owner == m_process->Pid())
                m_display = ":" + std::to_string(n);
            else
                m_process.reset();
        }
    }
    ~NestedXephyr()
    {
        if (m_process) {
            m_process->Signal(SIGTERM);
            m_process->Wait(5000);
        }
    }
    const std::string& Display() const { return m_display; }

private:
    TestFolder m_folder;
    std::unique_ptr<Process> m_process;
    std::string m_display;
};

class Monitors : public SaverFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartProject());
        // Left half red, right half blue: a monitor showing the whole
        // picture shows both; a picture spread over two shows one on each.
        const std::string project = Project();
        ASSERT_TRUE(WriteHalves(project + "halves.bmp", 64, 32));
        // One second of a loud square wave as the music.
        std::vector<int16_t> tone;
        for (int i = 0; i < 44100; ++i)
            for (int c = 0; c < 2; ++c)
                tone.push_back((i / 50) % 2 ? 12000 : -12000);
        WriteWaveFile(project + "tone.wav", tone, 2, 44100);
        WriteFile(project + "project.ini",
            "[General]\nProductName=Monitors\n[Default]\nDuration=60\nMusic=1\nSound=0\nDirectX=0\nStretch="
            "1\n"
            "Proportional=0\n[Advance]\nMusicFile=tone.wav\n[FileList]\nhalves.bmp=1\n");
        WriteSaver("Monitors.scr");
    }
    std::map<std::string, std::string> Env(const std::string& display) const
    {
        auto env = m_folder.Env();
        env["DISPLAY"] = display;
        env["QT_QPA_PLATFORM"] = "";
        env["SDL_AUDIODRIVER"] = "dummy";
        return env;
    }
    // Runs a tool of the X server (xrandr) and waits for it.
    int Tool(const std::string& display, std::vector<std::string> args) const
    {
        return m_folder.Run(args, { { "DISPLAY", display } }, 10000).exitCode;
    }
    // Two monitors of 640 x 480 side by side, the left one primary.
    bool TwoMonitors(const std::string& display) const
    {
        return Tool(display, { "/usr/bin/xrandr", "--setmonitor", "L", "640/169x480/127+0+0", "screen" }) == 0
            && Tool(display, { "/usr/bin/xrandr", "--setmonitor", "R", "640/169x480/127+640+0", "none" }) == 0
            && Tool(display, { "/usr/bin/xrandr", "--output", "screen", "--primary" }) == 0;
    }
    bool HaveTools() const { return fs::exists("/usr/bin/xrandr"); }
};

} // namespace

TEST(MonitorAreas, EachCountedOnce)
{
    const MonitorArea left { 0, 0, 1920, 1080, false, "L" };
    const MonitorArea right { 1920, 0, 1280, 1024, true, "R" };
    const MonitorArea whole { 0, 0, 3200, 1080, false, "whole" };
    const MonitorArea clone { 0, 0, 1920, 1080, true, "clone" };
    const MonitorArea empty { 10, 10, 0, 480, false, "empty" };
    struct Case {
        std::vector<MonitorArea> in;
        std::vector<std::string> names;
        std::string primary;
    };
    const std::vector<Case> cases = {
        { { left, right }, { "L", "R" }, "R" },
        // The area of a whole output beside its parts goes.
        { { left, right, whole }, { "L", "R" }, "R" },
        { { whole, left, right }, { "L", "R" }, "R" },
        // A clone counts once and passes on its being primary.
        { { left, clone, right }, { "L", "R" }, "L" },
        { { left, empty }, { "L" }, "L" }, // the first stands in when none is primary
        { {}, {}, "" },
    };
    for (const auto& c : cases) {
        const auto out = DistinctMonitors(c.in);
        std::vector<std::string> names;
        std::string primary;
        for (const auto& m : out) {
            names.push_back(m.name);
            if (m.primary) {
                EXPECT_TRUE(primary.empty()) << "two primary monitors";
                primary = m.name;
            }
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(primary, c.primary);
    }
    const std::vector<MonitorArea> two = { left, right };
    EXPECT_EQ(MonitorAt(two, 100, 100), 0);
    EXPECT_EQ(MonitorAt(two, 1920, 5), 1);
    EXPECT_EQ(MonitorAt(two, 3000, 1050), 1); // below the right one: the nearest
    EXPECT_EQ(MonitorAt({}, 0, 0), -1);
}

TEST(MonitorAreas, OneHostedInstanceIsHeard)
{
    const auto onPrimary = [] { return true; };
    const auto elsewhere = [] { return false; };
    EXPECT_TRUE(HostedInstanceHeard(nullptr, onPrimary));
    EXPECT_FALSE(HostedInstanceHeard(nullptr, elsewhere));
    EXPECT_FALSE(HostedInstanceHeard("", elsewhere));
    // The host's numbering wins over the place.
    EXPECT_TRUE(HostedInstanceHeard("0", elsewhere));
    EXPECT_FALSE(HostedInstanceHeard("1", onPrimary));
    EXPECT_FALSE(HostedInstanceHeard("-1", onPrimary));
    EXPECT_TRUE(HostedInstanceHeard("zero", onPrimary)); // not a number: the place decides
}

TEST_F(Monitors, EveryMonitorGetsItsOwnPictureAndIsFollowed)
{
    if (!HaveTools())
        GTEST_SKIP() << "xrandr is not installed";
    VirtualScreen x(95, "1280x480x24");
    ASSERT_TRUE(x.Ok());
    ASSERT_TRUE(TwoMonitors(x.Name()));
    XClient screen(x.Name());
    ASSERT_TRUE(screen.Ok());
    // (its output apart from the tools' run in between)
    const std::string capture = m_folder.Path() + "/slideshow";
    fs::create_directories(capture);
    Process p({ m_exe, "--package", m_saver, "/S", "--verbose" }, Env(x.Name()), capture);
    EXPECT_TRUE(screen.WaitFor(HalvesOn({ { 0, 0, 640, 480 }, { 640, 0, 640, 480 } }), 15000))
        << "each monitor shows the whole picture";

    // The right monitor becomes two (one taller than wide): each is covered
    // with the picture fitted to it.
    ASSERT_EQ(Tool(x.Name(), { "/usr/bin/xrandr", "--delmonitor", "R" }), 0);
    ASSERT_EQ(Tool(x.Name(), { "/usr/bin/xrandr", "--setmonitor", "R1", "320/85x480/127+640+0", "none" }), 0);
    ASSERT_EQ(Tool(x.Name(), { "/usr/bin/xrandr", "--setmonitor", "R2", "320/85x240/64+960+0", "none" }), 0);
    EXPECT_TRUE(
        screen.WaitFor(HalvesOn({ { 0, 0, 640, 480 }, { 640, 0, 320, 480 }, { 960, 0, 320, 240 } }), 10000))
        << "the new monitors are covered";

    // Input on any monitor ends the whole run.
    std::vector<std::pair<int, int>> moves;
    for (int i = 0; i < 12; ++i)
        moves.emplace_back(980 + 20 * i, 100);
    ASSERT_TRUE(MovePointer(x.Name(), moves));
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("monitor L: 640x480 at 0,0 (primary)\n"), std::string::npos) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(Monitors, XineramaHeadsOfDifferentSizes)
{
    if (!fs::exists("/usr/bin/Xephyr"))
        GTEST_SKIP() << "Xephyr is not installed";
    VirtualScreen outer(95, "1100x560x24");
    ASSERT_TRUE(outer.Ok());
    NestedXephyr nested(outer.Name(), { "640x480", "320x240" });
    ASSERT_FALSE(nested.Display().empty()) << "Xephyr did not start";
    XClient screen(nested.Display());
    ASSERT_TRUE(screen.Ok());
    Process p({ m_exe, "--package", m_saver, "/S" }, Env(nested.Display()), m_folder.Path());
    EXPECT_TRUE(screen.WaitFor(HalvesOn({ { 0, 0, 640, 480 }, { 640, 0, 320, 240 } }), 15000))
        << "each head shows the whole picture";
    p.Signal(SIGTERM);
    const ProcessResult r = p.Wait(10000);
    EXPECT_EQ(r.signal, SIGTERM) << r.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(Monitors, HostedOnEachMonitorOneIsHeard)
{
    if (!HaveTools())
        GTEST_SKIP() << "xrandr is not installed";
    VirtualScreen x(95, "1280x480x24");
    ASSERT_TRUE(x.Ok());
    ASSERT_TRUE(TwoMonitors(x.Name()));
    XClient screen(x.Name());
    // As xscreensaver does: a window on each monitor, an instance in each.
    const xcb_window_t left = screen.CreateWindow(0, 0, 640, 480);
    const xcb_window_t right = screen.CreateWindow(640, 0, 640, 480);
    struct Case {
        const char* name;
        const char* leftIndex; // XSCREENSAVER_SAVER_INDEX, "" for none
        const char* rightIndex;
        bool leftHeard;
    };
    for (const Case& c :
        { Case { "by place", "", "", true }, Case { "by the host's numbers", "1", "0", false } }) {
        std::vector<std::unique_ptr<Process>> runs;
        std::vector<std::string> outputs;
        for (const auto& [window, index] :
            { std::pair { left, c.leftIndex }, std::pair { right, c.rightIndex } }) {
            auto env = Env(x.Name());
            env["XSCREENSAVER_WINDOW"] = std::to_string(window);
            env["XSCREENSAVER_SAVER_INDEX"] = index;
            env["SDL_AUDIODRIVER"] = "disk";
            outputs.push_back(m_folder.Path() + "/audio-" + std::to_string(outputs.size()) + ".raw");
            env["SDL_DISKAUDIOFILE"] = outputs.back();
            const std::string capture = m_folder.Path() + "/run" + std::to_string(outputs.size());
            fs::create_directories(capture);
            runs.push_back(std::make_unique<Process>(
                std::vector<std::string> { m_exe, "--package", m_saver, "-root" }, env, capture));
        }
        EXPECT_TRUE(screen.WaitFor(HalvesOn({ { 0, 0, 640, 480 }, { 640, 0, 640, 480 } }), 15000)) << c.name;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (auto& run : runs) {
            run->Signal(SIGTERM);
            EXPECT_EQ(run->Wait(10000).signal, SIGTERM) << c.name;
        }
        // The music went out of one instance alone.
        std::vector<bool> heard;
        for (const std::string& out : outputs) {
            const std::string bytes = ReadFile(out);
            bool loud = false;
            for (size_t i = 0; i + 1 < bytes.size() && !loud; i += 2)
                loud = std::abs(static_cast<int16_t>(
                           static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)))
                    > 1000;
            heard.push_back(loud);
        }
        EXPECT_EQ(heard, (std::vector<bool> { c.leftHeard, !c.leftHeard })) << c.name;
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.name;
    }
}
