/*
 * Picks the platform to start the toolkit on by probing the displays that the environment names. A
 * platform set explicitly is the only one considered; otherwise X11 is probed first and Wayland
 * second, and when both fail the reasons are ranked in the same order. The probes open a real
 * connection and close it at once, so nothing of them stays open when the toolkit starts.
 */
#include "platform/ui/screens/DisplayConnection.h"

#include <QLibraryInfo>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace qlc {

namespace {

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

bool XServerAnswers(const std::string& display)
{
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screen);
    // xcb_connect hands back an object even when the connection failed, so the error state is what
    // tells, and the object needs xcb_disconnect in both cases.
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    return ok;
}

// Why the compositor named by WAYLAND_DISPLAY (a name in XDG_RUNTIME_DIR, or
// a path) cannot be reached; "" when it answers. A socket that a compositor
// left behind when it was killed refuses the connection.
std::string WhyNoWaylandCompositor(const std::string& display)
{
    const std::string name = display.empty() ? "wayland-0" : display;
    std::string path = name;
    if (path.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return "cannot connect to the Wayland compositor " + name + ": XDG_RUNTIME_DIR is not set";
        path = runtime + "/" + path;
    }
    const std::string cannot = "cannot connect to the Wayland compositor " + name;
    sockaddr_un addr {};
    // The terminating null must fit as well: with a sun_path of 108 bytes, a path of 107
    // characters passes and one of 108 is turned down.
    if (path.size() >= sizeof addr.sun_path)
        return cannot;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return cannot;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok ? "" : cannot;
}

bool WaylandPluginInstalled()
{
    const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    std::error_code ec;
    // With ec passed, a plugin directory that cannot be opened yields an empty range instead of an
    // exception, and the answer is false.
    for (const auto& e : std::filesystem::directory_iterator(plugins + "/platforms", ec))
        if (e.path().filename().string().rfind("libqwayland", 0) == 0)
            return true;
    return false;
}

constexpr const char* kNoWaylandPlugin
    = "the toolkit's Wayland platform is not installed (Debian's package qt6-wayland)";

DisplayChoice Usable(std::string platform)
{
    return DisplayChoice { true, std::move(platform), {} };
}

DisplayChoice Unusable(std::string reason)
{
    return DisplayChoice { false, {}, std::move(reason) };
}

} // namespace

DisplayChoice ChooseDisplay()
{
    const std::string platform = Env("QT_QPA_PLATFORM");
    const std::string x11 = Env("DISPLAY");
    const std::string wayland = Env("WAYLAND_DISPLAY");
    // Only the part before a colon names the platform; without one, find gives npos and the whole
    // text stays. The full text, options included, is what gets passed on.
    const std::string_view name = std::string_view(platform).substr(0, platform.find(':'));

    if (name == "xcb")
        return XServerAnswers(x11) ? Usable(platform) : Unusable("cannot connect to display " + x11);
    if (name.rfind("wayland", 0) == 0) {
        if (!WaylandPluginInstalled())
            return Unusable(kNoWaylandPlugin);
        const std::string why = WhyNoWaylandCompositor(wayland);
        return why.empty() ? Usable(platform) : Unusable(why);
    }
    if (!platform.empty())
        return Usable(platform); // offscreen, minimal, vnc, eglfs, ...: nothing to connect to here

    if (!x11.empty() && XServerAnswers(x11))
        return Usable("xcb");
    // Here an empty WAYLAND_DISPLAY means no Wayland, whereas in the explicit branch above it
    // stands for wayland-0.
    const std::string whyNoWayland = wayland.empty() ? "" : WhyNoWaylandCompositor(wayland);
    const bool waylandAnswers = !wayland.empty() && whyNoWayland.empty();
    if (waylandAnswers && WaylandPluginInstalled())
        return Usable("wayland");
    if (!x11.empty())
        return Unusable("cannot connect to display " + x11);
    if (waylandAnswers)
        return Unusable(kNoWaylandPlugin);
    if (!wayland.empty())
        return Unusable(whyNoWayland);
    return Unusable("DISPLAY is not set");
}

} // namespace qlc
