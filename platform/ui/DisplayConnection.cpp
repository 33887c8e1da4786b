/*
 * Finds out whether a display answers by opening a short connection and closing it again, and
 * returns either a platform name or a reason. An explicit QT_QPA_PLATFORM settles which display is
 * tried, with no fallback to the other. Without it X11 is tried before Wayland. The environment is
 * only read, so the caller has to act on the platform returned.
 */
#include "platform/ui/DisplayConnection.h"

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
    // xcb_connect returns an object even when it fails, so the error code decides, and the object
    // must be released either way.
    const bool ok = c && xcb_connection_has_error(c) == 0;
    if (c)
        xcb_disconnect(c);
    return ok;
}

bool WaylandCompositorAnswers(const std::string& display)
{
    std::string path = display.empty() ? "wayland-0" : display;
    // A relative name lies in the runtime folder: "wayland-1" with "/run/user/1000" gives
    // "/run/user/1000/wayland-1". An absolute one is used as it is.
    if (path.front() != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + path;
    }
    sockaddr_un addr {};
    // Equal length is refused too, since the copy below includes the terminating zero.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

bool WaylandPluginInstalled()
{
    const std::string plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    std::error_code ec;
    // With an error code a missing folder gives an empty range instead of an exception, and so
    // false.
    for (const auto& e : std::filesystem::directory_iterator(plugins + "/platforms", ec))
        if (e.path().filename().string().rfind("libqwayland", 0) == 0)
            return true;
    return false;
}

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
    // Options after a colon are cut off for the comparison only: "vnc:size=800x600" is compared as
    // "vnc", but the full string is returned. Without a colon the whole text is kept.
    const std::string_view name = std::string_view(platform).substr(0, platform.find(':'));

    if (name == "xcb")
        return XServerAnswers(x11) ? Usable(platform) : Unusable("cannot connect to display " + x11);
    // A prefix test, so that variants such as "wayland-egl" count as well.
    if (name.rfind("wayland", 0) == 0)
        return WaylandCompositorAnswers(wayland) ? Usable(platform)
                                                 : Unusable("cannot connect to the Wayland compositor "
                                                     + (wayland.empty() ? "wayland-0" : wayland));
    if (!platform.empty())
        return Usable(platform); // offscreen, minimal, vnc, eglfs, ...: nothing to connect to here

    if (!x11.empty() && XServerAnswers(x11))
        return Usable("xcb");
    if (!wayland.empty() && WaylandPluginInstalled() && WaylandCompositorAnswers(wayland))
        return Usable("wayland");
    // When both were set and both failed, the reason names the X11 display.
    if (!x11.empty())
        return Unusable("cannot connect to display " + x11);
    if (!wayland.empty())
        return Unusable("cannot connect to the Wayland compositor " + wayland);
    return Unusable("DISPLAY is not set");
}

} // namespace qlc
