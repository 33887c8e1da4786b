/*
 * Builds the list of monitors, watches it for changes and tells which monitor a point or a window
 * lies on. CurrentMonitors collects the toolkit's screens, filters them with DistinctMonitors and,
 * when a single screen is left under X11, tries to split it into Xinerama heads that go through
 * the same filter. MonitorAt then serves both to pick the primary head and to place a host's
 * window. Coordinates from the X server are divided by the primary screen's pixel ratio, so that
 * they compare with the toolkit's logical ones.
 */
#include "platform/ui/screens/Monitors.h"

#include <QGuiApplication>
#include <QObject>
#include <QRect>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace qlc {
namespace {

// Null both without an application object and when the application is not a graphical one; callers
// must check before touching screens.
QGuiApplication* GuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

// Edges may touch, so an area holds itself and any equal copy. DistinctMonitors therefore merges
// copies and skips i == j before relying on it.
bool Holds(const MonitorArea& outer, const MonitorArea& inner)
{
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width
        && outer.y + outer.height >= inner.y + inner.height;
}

// Xinerama's heads, asked through the toolkit's own Xlib connection (the
// library is loaded when there is one), in logical pixels.
std::vector<MonitorArea> XineramaHeads(qreal pixelRatio)
{
    QGuiApplication* app = GuiApp();
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    // Both handles are looked up once and kept for the life of the process; a failed load is
    // remembered as well and not retried.
    static void* xinerama = ::dlopen("libXinerama.so.1", RTLD_LAZY | RTLD_LOCAL);
    static void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!xinerama || !xlib)
        return {};
    const auto isActive = reinterpret_cast<Bool (*)(Display*)>(::dlsym(xinerama, "XineramaIsActive"));
    const auto query = reinterpret_cast<XineramaScreenInfo* (*)(Display*, int*)>(
        ::dlsym(xinerama, "XineramaQueryScreens"));
    const auto xfree = reinterpret_cast<int (*)(void*)>(::dlsym(xlib, "XFree"));
    if (!isActive || !query || !xfree || !isActive(display))
        return {};
    int count = 0;
    XineramaScreenInfo* heads = query(display, &count);
    std::vector<MonitorArea> out;
    // With a ratio of 2, a head at x 3840 and 2560 wide becomes x 1920, width 1280.
    const qreal ratio = pixelRatio > 0 ? pixelRatio : 1;
    for (int i = 0; heads && i < count; ++i) {
        MonitorArea a;
        a.x = static_cast<int>(std::lround(heads[i].x_org / ratio));
        a.y = static_cast<int>(std::lround(heads[i].y_org / ratio));
        a.width = static_cast<int>(std::lround(heads[i].width / ratio));
        a.height = static_cast<int>(std::lround(heads[i].height / ratio));
        a.name = "head " + std::to_string(heads[i].screen_number);
        out.push_back(a);
    }
    if (heads)
        xfree(heads);
    return out;
}

} // namespace

bool SamePlace(const MonitorArea& a, const MonitorArea& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::vector<MonitorArea> DistinctMonitors(std::vector<MonitorArea> areas)
{
    // Copies have to go first: two equal areas hold each other, so the second pass would drop both
    // of them.
    std::vector<MonitorArea> once;
    for (MonitorArea& a : areas) {
        if (a.width <= 0 || a.height <= 0)
            continue;
        const auto same
            = std::find_if(once.begin(), once.end(), [&](const MonitorArea& b) { return SamePlace(a, b); });
        if (same != once.end()) {
            // The kept copy inherits the primary mark, or it would be lost with the repeat.
            same->primary = same->primary || a.primary;
            continue;
        }
        once.push_back(std::move(a));
    }
    // A primary area that holds others gives way to its parts; the first
    // of them (or of all) then stands for it.
    std::vector<MonitorArea> out;
    // For a 3840x1080 area at 0,0 beside its halves at x 0 and x 1920, only the halves stay.
    for (size_t i = 0; i < once.size(); ++i) {
        bool holdsAnother = false;
        for (size_t j = 0; j < once.size() && !holdsAnother; ++j)
            holdsAnother = i != j && Holds(once[i], once[j]);
        if (!holdsAnother)
            out.push_back(once[i]);
    }
    // More than one area may arrive marked; the first keeps the mark, so a non-empty result has
    // exactly one primary.
    bool seen = false;
    for (MonitorArea& a : out) {
        a.primary = a.primary && !seen;
        seen = seen || a.primary;
    }
    if (!seen && !out.empty())
        out.front().primary = true;
    return out;
}

int MonitorAt(const std::vector<MonitorArea>& monitors, int x, int y)
{
    int best = -1;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const MonitorArea& m = monitors[i];
        // Distance to the nearest pixel inside, 0 within the span: for a monitor at x 0 with width
        // 1920, x 1919 gives 0 and x 1920 gives 1.
        const long long dx = x < m.x ? m.x - x : x >= m.x + m.width ? x - (m.x + m.width - 1) : 0;
        const long long dy = y < m.y ? m.y - y : y >= m.y + m.height ? y - (m.y + m.height - 1) : 0;
        const long long distance = dx * dx + dy * dy;
        // Strictly less, so the earlier monitor wins a tie.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<MonitorArea> CurrentMonitors()
{
    QGuiApplication* app = GuiApp();
    if (!app)
        return {};
    QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<MonitorArea> areas;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        areas.push_back({ g.x(), g.y(), g.width(), g.height(), s == primary, s->name().toStdString() });
    }
    areas = DistinctMonitors(std::move(areas));
    if (areas.size() == 1 && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // One screen for the toolkit; Xinerama may know its parts.
        std::vector<MonitorArea> heads
            = DistinctMonitors(XineramaHeads(primary ? primary->devicePixelRatio() : 1));
        if (heads.size() > 1) {
            const MonitorArea& screen = areas.front();
            // The head under the screen's centre becomes the primary, replacing the default mark
            // on the first: with three heads 1920 wide side by side, the centre x 2880 falls in
            // the middle one.
            const int at = MonitorAt(heads, screen.x + screen.width / 2, screen.y + screen.height / 2);
            for (size_t i = 0; i < heads.size(); ++i)
                heads[i].primary = static_cast<int>(i) == at;
            return heads;
        }
    }
    return areas;
}

// ---- watching ----

class MonitorWatch::Impl : public QObject {
public:
    explicit Impl(std::function<void()> onChange)
        : m_onChange(std::move(onChange))
    {
        QGuiApplication* app = GuiApp();
        if (!app)
            return;
        for (QScreen* s : QGuiApplication::screens())
            Follow(s);
        // A new screen is followed before the change is reported, so its later geometry changes
        // are heard too. With this as context object, the connections end when the Impl is
        // destroyed.
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
            Follow(s);
            Changed();
        });
        connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen*) { Changed(); });
        connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) { Changed(); });
    }

private:
    void Follow(QScreen* s)
    {
        connect(s, &QScreen::geometryChanged, this, [this](const QRect&) { Changed(); });
    }
    void Changed()
    {
        if (m_onChange)
            m_onChange();
    }
    std::function<void()> m_onChange;
};

MonitorWatch::MonitorWatch(std::function<void()> onChange)
    : m_impl(std::make_unique<Impl>(std::move(onChange)))
{
}

MonitorWatch::~MonitorWatch() = default;

// ---- where a host's window lies ----

bool WindowOnPrimaryMonitor(uint64_t window)
{
    QGuiApplication* app = GuiApp();
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return true;
    const auto w = static_cast<xcb_window_t>(window);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!geometry)
        return true;
    const xcb_window_t root = geometry->root;
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    // The geometry reply's own position is relative to the parent window, so the origin is
    // translated to the root to get a place on the desktop.
    xcb_translate_coordinates_reply_t* at
        = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!at)
        return true;
    const int cx = at->dst_x + width / 2, cy = at->dst_y + height / 2;
    std::free(at);
    QScreen* primary = QGuiApplication::primaryScreen();
    const qreal ratio = primary && primary->devicePixelRatio() > 0 ? primary->devicePixelRatio() : 1;
    const std::vector<MonitorArea> monitors = CurrentMonitors();
    const int i = MonitorAt(
        monitors, static_cast<int>(std::lround(cx / ratio)), static_cast<int>(std::lround(cy / ratio)));
    // An empty monitor list gives -1, which counts as primary.
    return i < 0 || monitors[static_cast<size_t>(i)].primary;
}

} // namespace qlc
