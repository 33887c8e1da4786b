/*
 * Decides where the slideshow appears and turns the way it ends into an exit code.
 * RunSlideshowMode fills a SlideshowPlacement from the command line, refuses when there is nowhere
 * to show it, and then hands over to RunScreenSaver. It returns 2 when the slideshow cannot be
 * shown, 128 plus the signal number after a termination signal, and 0 otherwise.
 */
#include "app/modes/SlideshowMode.h"

#include "app/QLCSaver.h"
#include "app/Signals.h"
#include "display/slideshow/SlideshowRuns.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/screens/Monitors.h"
#include "platform/ui/screens/ScreenWindow.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

namespace qlc {

bool ParseWindowSize(const std::string& text, int& width, int& height)
{
    // The first x splits the text, so "1280x720" gives 1280 and 720. A second x falls into the
    // height part and is refused there as a non-digit.
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    auto number = [](const std::string& s, int& out) {
        // Five characters at most keep v below 100000, so the sum cannot overflow an int. Leading
        // zeros count too: "000800" is refused.
        if (s.empty() || s.size() > 5)
            return false;
        int v = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return false;
            v = v * 10 + (c - '0');
        }
        if (v < 1 || v > 16384)
            return false;
        out = v;
        return true;
    };
    int w = 0, h = 0;
    if (!number(text.substr(0, x), w) || !number(text.substr(x + 1), h))
        return false;
    // The outputs are written only once both sides are valid, so a failed call leaves the caller's
    // values alone.
    width = w;
    height = h;
    return true;
}

int RunSlideshowMode(TQLCProject& project, const CommandLine& commandLine)
{
    SlideshowPlacement placement;
    const ScreenSaverHost& host = commandLine.host;
    // A host window or the root window takes precedence over --window; with none of them the
    // placement keeps its defaults.
    if (host.kind == ScreenSaverHost::Kind::Window) {
        placement.placement = ScreenPlacement::Hosted;
        placement.hostWindow = host.windowId;
        // A host may run one instance on every monitor: one alone is heard.
        placement.audible = HostedInstanceHeard(
            std::getenv("XSCREENSAVER_SAVER_INDEX"), [&] { return WindowOnPrimaryMonitor(host.windowId); });
        if (!placement.audible)
            VerboseOnce("music and sound effects are left to the host's instance on the primary monitor");
    } else if (host.kind == ScreenSaverHost::Kind::Root) {
        placement.placement = ScreenPlacement::Hosted;
        placement.hostWindow = RootWindowId();
        if (placement.hostWindow == 0) {
            PrintError("%s\n", kNoDisplayForSlideshow);
            return 2;
        }
    } else if (commandLine.window) {
        placement.placement = ScreenPlacement::Windowed;
        placement.width = commandLine.windowWidth;
        placement.height = commandLine.windowHeight;
    }
    // Without a real display (the off-screen platform) nobody would see it.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        PrintError("%s\n", kNoDisplayForSlideshow);
        return 2;
    }
    // A host window that is not there, named as it was given.
    int hostW = 0, hostH = 0;
    // The lookup runs only on the xcb platform, so elsewhere the id goes on unchecked. The size it
    // delivers is not used further.
    if (host.kind == ScreenSaverHost::Kind::Window && platform == QLatin1String("xcb")
        && !NativeWindowSize(host.windowId, hostW, hostH)) {
        PrintError("qlcsaver: the host window %s does not exist\n", host.windowIdText.c_str());
        return 2;
    }
    // The window's title (an ordinary window shows it) is the product name.
    QGuiApplication::setApplicationDisplayName(
        QString::fromStdString(Cp1252ToUtf8(project.Setting.ProductName)));
    // A termination signal (the entry's check) closes the window as user
    // input would.
    try {
        RunScreenSaver(project, placement);
    } catch (const SlideshowUnavailable& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 2;
    }
    // Signal 15, for example, gives 143, the value shells use for a process ended by that signal.
    return TerminationSignal() ? 128 + TerminationSignal() : 0;
}

} // namespace qlc
