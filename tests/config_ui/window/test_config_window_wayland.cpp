// The configuration window on a Wayland compositor (weston, headless) draws
// as on X11: its grab through the toolkit, once the window is shown and its
// thumbnails are loaded, equals the grab of the same window on a virtual X
// server, pixel for pixel and opaque.
//
// Each window runs in a child process (this program started again for the
// ConfigWindowGrabChild test) on the platform the parent gives it.
#include "app/VirtualScreen.h"
#include "app/Weston.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/window/ConfigWindow.h"
#include "config_ui/window/DescribedWindow.h"
#include "platform/ui/windows/MessageBox.h"

#include "config_ui/config_window_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace qlc;
using namespace qlc::configtest;

namespace {

constexpr const char* kChildVariable = "QLC_CONFIG_GRAB_CHILD";

// ---- the child's side: shows MainWindow, grabs it into the file, closes it ----

int GrabMainWindow(const std::string& out)
{
    ConfigFixture f;
    SetConfigurationArgument("/C");
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes(boxes);
    std::string fault = "the window was never shown with its thumbnails";
    QTimer timer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* main = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "MainWindow" && w->isVisible())
                main = w;
        const auto& open = OpenDescribedWindows();
        const bool ready = main && main->windowHandle() && main->windowHandle()->isExposed() && !open.empty()
            && open[0]->FindComponent("Grid")->Thumbnail()->ThumbnailsLoaded();
        if (!ready && std::chrono::steady_clock::now() < deadline)
            return;
        timer.stop();
        if (ready) {
            // Loaded thumbnails repaint through the event queue.
            QApplication::processEvents();
            fault = main->grab()
                        .toImage()
                        .convertToFormat(QImage::Format_ARGB32)
                        .save(QString::fromStdString(out))
                ? ""
                : "cannot write " + out;
        }
        if (main)
            main->close();
    });
    timer.start(50);
    ShowDescribedWindow(f.forms, f.project, "MainWindow");
    if (!fault.empty())
        std::fprintf(stderr, "FAULT %s\n", fault.c_str());
    return fault.empty() ? 0 : 1;
}

// ---- the parent's side ----

class ConfigWindowWayland : public ::testing::Test {
protected:
    // Runs the child with env (its platform) and returns its grab.
    QImage Grab(std::map<std::string, std::string> env, const std::string& name)
    {
        const std::string out = m_folder.Path() + "/" + name + ".png";
        env[kChildVariable] = out;
        env["SDL_AUDIODRIVER"] = "dummy";
        env["XDG_CURRENT_DESKTOP"] = "";
        env["QT_FONT_DPI"] = "96";
        env["QT_SCALE_FACTOR"] = "";
        test::Process child(
            { "/proc/self/exe", "--gtest_filter=ConfigWindowGrabChild.Run" }, env, m_folder.Path());
        const test::ProcessResult r = child.Wait(60000);
        EXPECT_EQ(r.exitCode, 0) << name << ": signal " << r.signal << "\n" << r.out << r.err;
        return QImage(QString::fromStdString(out));
    }

    test::TestFolder m_folder;
};

} // namespace

// The child's side; skipped unless started by a ConfigWindowWayland test.
TEST(ConfigWindowGrabChild, Run)
{
    const char* out = std::getenv(kChildVariable);
    if (!out)
        GTEST_SKIP() << "run by the ConfigWindowWayland tests";
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    QApplication app(argc, argv);
    const int code = GrabMainWindow(out);
    std::fflush(nullptr);
    ::_exit(code);
}

TEST_F(ConfigWindowWayland, PicturesAsOnX11)
{
    if (!std::filesystem::exists("/usr/bin/weston") || !std::filesystem::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "weston or Xvfb is not installed";
    test::WestonOptions undrawn;
    undrawn.drawn = false;
    undrawn.screenshots = false;
    test::Weston weston(undrawn);
    if (!weston.Ok())
        GTEST_SKIP() << "weston cannot start here";
    test::VirtualScreen x;
    ASSERT_TRUE(x.Ok()) << "no virtual X server could be started";

    const QImage onX11
        = Grab({ { "QT_QPA_PLATFORM", "xcb" }, { "DISPLAY", x.Name() }, { "WAYLAND_DISPLAY", "" } }, "x11");
    const QImage onWayland = Grab(weston.Env(), "wayland");
    ASSERT_FALSE(onX11.isNull());
    ASSERT_FALSE(onWayland.isNull());
    ASSERT_EQ(onWayland.size(), onX11.size());
    int differ = 0, seeThrough = 0;
    for (int y = 0; y < onX11.height(); ++y)
        for (int x = 0; x < onX11.width(); ++x) {
            differ += onWayland.pixel(x, y) != onX11.pixel(x, y);
            seeThrough += qAlpha(onWayland.pixel(x, y)) != 255;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(seeThrough, 0);
}
