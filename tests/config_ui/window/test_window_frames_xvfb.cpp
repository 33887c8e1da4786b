// The frame a window manager gives a described window follows the window's
// own Booleans: a real window manager (openbox) on a virtual X server
// decorates each window, offers the actions its buttons stand for, and
// maximises a window that has a maximise button, also one whose frame is
// not resizable. Read back with xprop, as any desktop sees them.
//
// The windows are shown in a child process (this program started again for
// the WindowFramesXvfbChild test) with its own X connection.
#include "app/TestProcess.h"
#include "app/VirtualScreen.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowReader.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace qlc;

namespace {

struct FrameCase {
    const char* name;
    bool noFrame, sizeable, showButtons, minimizeButton, maximizeButton;
    // The decorations the window asks for (the Motif hints' bits: 2 border,
    // 4 resize handles, 8 title, 16 menu, 32 minimise, 64 maximise), and
    // what the window manager makes of it.
    unsigned decorations;
    bool titleBar, resize, maximize;
};

const FrameCase kCases[] = {
    { "NoFrame", true, false, true, true, false, 0, false, false, false },
    // The demo's: a fixed frame with a close and a minimise button.
    { "FixedWithMinimize", false, false, true, true, false, 2 | 8 | 16 | 32, true, false, false },
    // A fixed frame that may be maximised.
    { "FixedWithMaximize", false, false, true, false, true, 2 | 8 | 16 | 64, true, true, true },
    { "Sizeable", false, true, true, false, false, 2 | 4 | 8 | 16, true, true, true },
    // Caption buttons come only with the system menu.
    { "MaximizeWithoutButtons", false, false, false, false, true, 2 | 8, true, false, false },
};

std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

std::string Property(WId id, const char* name)
{
    return Run("xprop -id " + std::to_string(id) + " " + name + " 2>/dev/null");
}

std::string Bool(bool on)
{
    return on ? "True" : "False";
}

// Shows the case's window until the window manager has framed it, checks
// what it offers, asks it to maximise the window, and closes it.
void ShowCase(const FrameCase& c, std::vector<std::string>& faults)
{
    auto fault = [&](const std::string& what) { faults.push_back(std::string(c.name) + ": " + what); };
    auto window = ReadWindow(std::string("object FrameWindow: TfmQLConfigWindow\r\n  ClientWidth = 300\r\n")
        + "  ClientHeight = 200\r\n  NoFrame = " + Bool(c.noFrame) + "\r\n  Sizeable = " + Bool(c.sizeable)
        + "\r\n  ShowButtons = " + Bool(c.showButtons) + "\r\n  MinimizeButton = " + Bool(c.minimizeButton)
        + "\r\n  MaximizeButton = " + Bool(c.maximizeButton) + "\r\nend\r\n");
    QWidget* root = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "FrameWindow")
            root = w;
    enum class Stage { Framed, Maximising } stage = Stage::Framed;
    const auto start = std::chrono::steady_clock::now();
    auto since = start;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now - start > std::chrono::seconds(20)) {
            fault("timed out: "
                + Property(root->winId(), "_NET_WM_ALLOWED_ACTIONS _NET_FRAME_EXTENTS _MOTIF_WM_HINTS"));
            root->close();
            return;
        }
        if (!root->isVisible() || !root->windowHandle() || !root->windowHandle()->isExposed())
            return;
        const std::string actions = Property(root->winId(), "_NET_WM_ALLOWED_ACTIONS");
        const std::string extents = Property(root->winId(), "_NET_FRAME_EXTENTS");
        if (stage == Stage::Framed) {
            if (extents.find("CARDINAL") == std::string::npos)
                return; // not managed yet
            int left = -1, right = -1, top = -1, bottom = -1;
            std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left, &right, &top,
                &bottom);
            if ((top > left + 4) != c.titleBar)
                fault("frame extents " + extents);
            if (c.noFrame && (left != 0 || right != 0 || top != 0 || bottom != 0))
                fault("a frame without one: " + extents);
            unsigned flags = 0, functions = 0, decorations = 0;
            const std::string hints = Property(root->winId(), "_MOTIF_WM_HINTS");
            std::sscanf(hints.c_str(), "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = %x, %x, %x", &flags, &functions,
                &decorations);
            if (decorations != c.decorations)
                fault("decorations asked for: " + hints);
            if ((actions.find("_NET_WM_ACTION_RESIZE") != std::string::npos) != c.resize)
                fault("resize offered: " + actions);
            root->setWindowState(root->windowState() | Qt::WindowMaximized);
            stage = Stage::Maximising;
            since = now;
            return;
        }
        const QSize screen = root->screen()->availableGeometry().size();
        const bool grown = root->width() > 300 + 100 && root->height() > 200 + 100
            && root->width() <= screen.width() && root->height() <= screen.height();
        if (grown || now - since > std::chrono::milliseconds(c.maximize ? 5000 : 1500)) {
            if (grown != c.maximize)
                fault(std::string(c.maximize ? "not maximised" : "maximised") + ": "
                    + std::to_string(root->width()) + "x" + std::to_string(root->height()));
            root->close();
        }
    });
    timer.start();
    window->ShowModal();
}

bool WindowManagerRuns(const std::string& display)
{
    return Run("xprop -display " + display + " -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id")
        != std::string::npos;
}

} // namespace

// The child's side; skipped unless started by WindowFramesXvfb.
TEST(WindowFramesXvfbChild, Run)
{
    if (!std::getenv("QLC_WINDOW_FRAMES_CHILD"))
        GTEST_SKIP() << "run by WindowFramesXvfb";
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    std::vector<std::string> faults;
    for (const FrameCase& c : kCases)
        ShowCase(c, faults);
    for (const std::string& f : faults)
        std::fprintf(stderr, "FAULT %s\n", f.c_str());
    std::fflush(nullptr);
    ::_exit(faults.empty() ? 0 : 1);
}

TEST(WindowFramesXvfb, TheWindowManagerFollowsTheWindowsOwnBooleans)
{
    for (const char* tool : { "/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xprop" })
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " is not installed";
    test::VirtualScreen screen;
    ASSERT_TRUE(screen.Ok()) << "no virtual X server could be started";
    test::TestFolder wmFolder, childFolder;
    test::Process wm({ "/usr/bin/openbox", "--sm-disable" },
        { { "DISPLAY", screen.Name() }, { "HOME", wmFolder.Path() }, { "XDG_CONFIG_HOME", wmFolder.Path() } },
        wmFolder.Path());
    for (int i = 0; i < 200 && !WindowManagerRuns(screen.Name()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(WindowManagerRuns(screen.Name())) << "openbox did not start";
    test::Process child({ "/proc/self/exe", "--gtest_filter=WindowFramesXvfbChild.Run" },
        { { "QLC_WINDOW_FRAMES_CHILD", "1" }, { "DISPLAY", screen.Name() }, { "QT_QPA_PLATFORM", "xcb" },
            { "XDG_RUNTIME_DIR", childFolder.Path() + "/runtime" } },
        childFolder.Path());
    const test::ProcessResult r = child.Wait(120000);
    EXPECT_EQ(r.exitCode, 0) << "signal " << r.signal << "\n" << r.out << r.err;
}
