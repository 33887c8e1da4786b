// The slideshow on a real Wayland compositor (weston, headless): its frames
// reach the screen and keep coming, drawn by the window or through the
// OpenGL presenter, also while the compositor does not show the window; it
// covers every output; a compositor that does not answer is reported. The modes that draw into X11 windows
// (the preview, a host's window) use the X server even in a Wayland session.
#include "app/TestProcess.h"
#include "app/Weston.h"
#include "app/XClient.h"
#include "package/PackageWriter.h"
#include "package/container/ContainerWriter.h"
#include "tests/package/ContainerFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cctype>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// The top half of the picture: red on the left, blue on the right; the
// bottom half water over stripes, which the ripple keeps moving.
Bitmap HalvesOverWater()
{
    Bitmap picture(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.At(x, y) = y < 24 ? (x < 32 ? RGB(255, 0, 0) : RGB(0, 0, 255))
                                      : ((y / 3) % 2 ? RGB(20, 60, 200) : RGB(230, 230, 40));
    return picture;
}

bool Reddish(QRgb c)
{
    return qRed(c) > 180 && qGreen(c) < 70 && qBlue(c) < 70;
}

bool Bluish(QRgb c)
{
    return qBlue(c) > 180 && qRed(c) < 70 && qGreen(c) < 70;
}

// Whether the area (x, y, w, h) of a screenshot shows the picture's top
// half, stretched over the area.
bool ShowsHalves(const QImage& shot, int x, int y, int w, int h)
{
    return shot.width() >= x + w && shot.height() >= y + h && Reddish(shot.pixel(x + w / 4, y + h / 4))
        && Bluish(shot.pixel(x + 3 * w / 4, y + h / 4)) && Reddish(shot.pixel(x + 2, y + 2))
        && Bluish(shot.pixel(x + w - 3, y + 2));
}

// The fraction of the pixels of the area that differ between two shots.
double Changed(const QImage& a, const QImage& b, const QRect& area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return static_cast<double>(changed) / (area.width() * area.height());
}

// A compositor that draws nothing (weston's default) and takes no screenshots.
WestonOptions Undrawn(int idleSeconds = 0)
{
    WestonOptions o;
    o.drawn = false;
    o.screenshots = false;
    o.idleSeconds = idleSeconds;
    return o;
}

WestonOptions NestedOutputs(std::vector<std::pair<int, int>> sizes)
{
    WestonOptions o;
    o.nestedOutputs = std::move(sizes);
    return o;
}

struct Summary {
    bool found = false;
    int framesDrawn = 0;
    int pacedSteps = 0;
};

// The number written just before text[at], or -1.
int NumberBefore(const std::string& text, std::size_t at)
{
    std::size_t begin = at;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    return begin == at ? -1 : std::stoi(text.substr(begin, at - begin));
}

// The line --verbose prints when the slideshow window closes in order:
// "N frames drawn in T ms; ... M paced steps".
Summary ReadSummary(const std::string& err)
{
    Summary s;
    const std::size_t drawn = err.find(" frames drawn in ");
    if (drawn == std::string::npos)
        return s;
    const std::size_t paced = err.find(" paced steps", drawn);
    const std::size_t lineEnd = err.find('\n', drawn);
    if (paced == std::string::npos || (lineEnd != std::string::npos && paced > lineEnd))
        return s;
    s.framesDrawn = NumberBefore(err, drawn);
    s.pacedSteps = NumberBefore(err, paced);
    s.found = s.framesDrawn >= 0 && s.pacedSteps >= 0;
    return s;
}

class WaylandRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_exe = Exe("QLCSAVER_EXE");
        ASSERT_FALSE(m_exe.empty());
        if (!fs::exists("/usr/bin/weston"))
            GTEST_SKIP() << "weston is not installed";
        ContainerContents water = MakeContainer("water", HalvesOverWater(), WaterBelow(64, 48, 24), 32);
        water.Waves = { Ripple(3) };
        m_project = m_folder.Path() + "/project/";
        fs::create_directory(m_project);
        SaveContainer(water, m_project + "water.qlp");
        ASSERT_TRUE(WriteHalves(m_project + "preview.jpg", 64, 32));
        m_shots = m_folder.Path() + "/shots";
        fs::create_directory(m_shots);
    }
    // A screensaver of the container, drawn by the window or (directX)
    // through the presenter; changing, it dissolves into the preview picture
    // (the same halves over the whole picture) and back, a second each, the
    // dissolves three seconds long.
    std::string Saver(bool directX, bool changing = false)
    {
        WriteFile(m_project + "project.ini",
            std::string(
                "[General]\nProductName=Waves\n[Default]\nMusic=0\nSound=0\nStretch=1\nProportional=0\n")
                + (changing ? "Duration=1\nTransitionTime=3000\nTransitionEffects=3\n" : "Duration=60\n")
                + "DirectX=" + (directX ? "1" : "0")
                + "\n[Advance]\nPreviewFile=preview.jpg\n[FileList]\nwater.qlp=1\n"
                + (changing ? "preview.jpg=1\n" : ""));
        const std::string saver
            = m_folder.Path() + (directX ? "/Presented" : "/Drawn") + (changing ? "Changing.scr" : ".scr");
        WriteSaverFile(saver, ReadProjectFolder(m_project), { m_exe, false });
        return saver;
    }
    std::map<std::string, std::string> Env(const Weston& weston, bool softwareGl = false) const
    {
        auto env = m_folder.Env();
        for (const auto& [k, v] : weston.Env())
            env[k] = v;
        env["SDL_AUDIODRIVER"] = "dummy";
        env["QT_SCALE_FACTOR"] = "";
        env["QLC_SOFTWARE_GL"] = softwareGl ? "1" : "";
        return env;
    }
    // Screenshots until one shows what shows() wants; the last one taken.
    QImage WaitForShot(const Weston& weston, const std::function<bool(const QImage&)>& shows, int ms = 15000)
    {
        QImage shot;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            shot = QImage(QString::fromStdString(weston.Screenshot(m_shots)));
            if (!shot.isNull() && shows(shot))
                return shot;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return shot;
    }
    // Ends the run as a host does; it ends in order, by that signal.
    ProcessResult End(Process& p)
    {
        p.Signal(SIGTERM);
        ProcessResult r = p.Wait(10000);
        EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode << ": " << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty());
        return r;
    }

    TestFolder m_folder;
    std::string m_exe, m_project, m_shots;
};

} // namespace

TEST_F(WaylandRun, FramesReachTheScreenAndKeepComing)
{
    struct Case {
        const char* what;
        bool directX;
        const char* drawnBy; // as --verbose says
    };
    for (const Case& c : { Case { "drawn by the window", false, "drawn by the window" },
             Case { "through the presenter", true, "frames presented through OpenGL" } }) {
        SCOPED_TRACE(c.what);
        Weston weston;
        if (!weston.Ok())
            GTEST_SKIP() << "weston cannot start here";
        const std::string saver = Saver(c.directX);
        Process p({ m_exe, "--package", saver, "--verbose", "/S" }, Env(weston, c.directX), m_folder.Path());
        const auto halves = [](const QImage& s) { return ShowsHalves(s, 0, 0, 640, 480); };
        const QImage first = WaitForShot(weston, halves);
        EXPECT_TRUE(halves(first)) << "the picture never showed";
        // The water moves on screen: later pictures differ there.
        const QRect water(0, 260, 640, 200);
        const QImage later = WaitForShot(weston,
            [&](const QImage& s) { return halves(s) && !first.isNull() && Changed(first, s, water) > 0.02; });
        EXPECT_TRUE(!first.isNull() && !later.isNull() && Changed(first, later, water) > 0.02)
            << "the water stands still on screen";
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const ProcessResult r = End(p);
        EXPECT_NE(r.err.find(c.drawnBy), std::string::npos) << r.err;
        const Summary s = ReadSummary(r.err);
        ASSERT_TRUE(s.found) << r.err;
        // Every step drew a frame (the presenter draws while the window is shown).
        EXPECT_GE(s.pacedSteps, 20) << r.err;
        EXPECT_GE(s.framesDrawn, s.pacedSteps * 9 / 10) << r.err;
    }
}

TEST_F(WaylandRun, TransitionFramesReachTheScreen)
{
    Weston weston;
    if (!weston.Ok())
        GTEST_SKIP() << "weston cannot start here";
    Process p({ m_exe, "--package", Saver(false, true), "--verbose", "/S" }, Env(weston), m_folder.Path());
    const auto halves = [](const QImage& s) { return ShowsHalves(s, 0, 0, 640, 480); };
    EXPECT_TRUE(halves(WaitForShot(weston, halves))) << "the picture never showed";
    // Through the dissolves, the top half stays as it is in both pictures.
    int shots = 0, faults = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(4500);
    while (std::chrono::steady_clock::now() < end) {
        const QImage shot(QString::fromStdString(weston.Screenshot(m_shots)));
        ++shots;
        faults += !halves(shot);
    }
    EXPECT_EQ(faults, 0) << "of " << shots << " pictures";
    const ProcessResult r = End(p);
    EXPECT_NE(r.err.find("qlcsaver: transition 3: "), std::string::npos) << r.err;
}

TEST_F(WaylandRun, EveryOutputIsCovered)
{
    Weston outer(Undrawn());
    Weston weston(outer, NestedOutputs({ { 640, 480 }, { 400, 300 } }));
    if (!weston.Ok())
        GTEST_SKIP() << "nested weston cannot start here";
    Process p({ m_exe, "--package", Saver(false), "--verbose", "/S" }, Env(weston), m_folder.Path());
    const auto both
        = [](const QImage& s) { return ShowsHalves(s, 0, 0, 640, 480) && ShowsHalves(s, 640, 0, 400, 300); };
    EXPECT_TRUE(both(WaitForShot(weston, both))) << "not every output shows the picture";
    const ProcessResult r = End(p);
    EXPECT_NE(r.err.find("monitor WL1: 640x480 at 0,0 (primary)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("monitor WL2: 400x300 at 640,0"), std::string::npos) << r.err;
}

// Idle, weston locks its screen and the window shows no more: no frame
// callback comes, and where nothing is drawn (weston's default) no buffer
// comes back either. The toolkit takes a window for hidden once no frame has
// been shown for 100 ms; held off here (as by compositors that keep a
// locked window exposed), every frame would wait for the compositor.
TEST_F(WaylandRun, FramesKeepComingWhileTheCompositorHidesTheWindow)
{
    for (const bool directX : { false, true }) {
        SCOPED_TRACE(directX ? "through the presenter" : "drawn by the window");
        Weston weston(Undrawn(1));
        if (!weston.Ok())
            GTEST_SKIP() << "weston cannot start here";
        auto env = Env(weston, directX);
        env["QT_WAYLAND_FRAME_CALLBACK_TIMEOUT"] = "60000";
        Process p({ m_exe, "--package", Saver(directX), "--verbose", "/S" }, env, m_folder.Path());
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        const ProcessResult r = End(p);
        const Summary s = ReadSummary(r.err);
        ASSERT_TRUE(s.found) << "the run did not end in order:\n" << r.err;
        EXPECT_GE(s.pacedSteps, 60) << r.err;
        EXPECT_GE(s.framesDrawn, s.pacedSteps * 9 / 10) << r.err;
    }
}

// A compositor that has ended, one killed outright (its socket stays and
// refuses), and one that never was.
TEST_F(WaylandRun, ACompositorThatDoesNotAnswerIsReported)
{
    const std::string saver = Saver(false);
    auto run = [&](const std::map<std::string, std::string>& env) {
        const ProcessResult r = m_folder.Run({ m_exe, "--package", saver, "/S" }, env);
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty());
        return r.err;
    };
    std::map<std::string, std::string> env;
    {
        Weston ended;
        if (!ended.Ok())
            GTEST_SKIP() << "weston cannot start here";
        env = Env(ended);
    }
    const std::string name = env["WAYLAND_DISPLAY"];
    fs::create_directories(env["XDG_RUNTIME_DIR"]);
    fs::permissions(env["XDG_RUNTIME_DIR"], fs::perms::owner_all);
    EXPECT_EQ(
        run(env), "qlcsaver: no display to run on (cannot connect to the Wayland compositor " + name + ")\n");

    // What a compositor killed outright leaves: a socket nobody listens on.
    const std::string socketPath = env["XDG_RUNTIME_DIR"] + "/" + name;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    EXPECT_EQ(
        run(env), "qlcsaver: no display to run on (cannot connect to the Wayland compositor " + name + ")\n");
    env["WAYLAND_DISPLAY"] = socketPath; // named by its path
    EXPECT_NE(run(env).find("cannot connect to the Wayland compositor " + socketPath), std::string::npos);
    fs::remove_all(env["XDG_RUNTIME_DIR"]);

    env["XDG_RUNTIME_DIR"] = "";
    env["WAYLAND_DISPLAY"] = "wayland-1";
    EXPECT_EQ(run(env),
        "qlcsaver: no display to run on (cannot connect to the Wayland compositor wayland-1: XDG_RUNTIME_DIR "
        "is "
        "not set)\n");
}

// The preview's window and a host's window are X11 windows: in a Wayland
// session the program draws into them through the X server (XWayland there,
// a virtual X server here), and says so where there is none.
TEST_F(WaylandRun, WindowsOfOthersAreDrawnThroughX)
{
    Weston weston(Undrawn());
    if (!weston.Ok())
        GTEST_SKIP() << "weston cannot start here";
    Xvfb x;
    ASSERT_TRUE(x.Ok());
    XClient client(x.Display());
    ASSERT_TRUE(client.Ok());
    const std::string saver = Saver(false);
    auto session = Env(weston);
    session["DISPLAY"] = x.Display();
    const auto near = [](uint32_t c, uint32_t want) {
        for (int s : { 0, 8, 16 })
            if (std::abs(static_cast<int>((c >> s) & 0xFF) - static_cast<int>((want >> s) & 0xFF)) > 60)
                return false;
        return true;
    };

    const xcb_window_t preview = client.CreateWindow(10, 10, 200, 100);
    ProcessResult r = m_folder.Run({ m_exe, "--package", saver, "/P", std::to_string(preview) }, session);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(near(client.Pixel(preview, 20, 50), kXRed)) << std::hex << client.Pixel(preview, 20, 50);
    EXPECT_TRUE(near(client.Pixel(preview, 180, 50), kXBlue)) << std::hex << client.Pixel(preview, 180, 50);

    const xcb_window_t host = client.CreateWindow(300, 10, 160, 120);
    Process p({ m_exe, "--package", saver, "--window-id", std::to_string(host) }, session, m_folder.Path());
    bool shown = false;
    for (int i = 0; i < 400 && !shown; ++i) {
        shown = near(client.Pixel(host, 40, 30), kXRed) && near(client.Pixel(host, 120, 30), kXBlue);
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(shown) << std::hex << client.Pixel(host, 40, 30) << " " << client.Pixel(host, 120, 30);
    End(p);

    session["DISPLAY"] = "";
    r = m_folder.Run({ m_exe, "--package", saver, "/P", std::to_string(preview) }, session);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(
        r.err, "qlcsaver: no display to run on (/P draws into an X11 window, and DISPLAY is not set)\n");
    r = m_folder.Run({ m_exe, "--package", saver, "--window-id", std::to_string(host) }, session);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
        "qlcsaver: no display to run on (the host's window is an X11 window, and DISPLAY is not set)\n");
    EXPECT_TRUE(m_folder.TmpEmpty());
}
