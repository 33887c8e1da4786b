#pragma once
// The monitors a full-screen slideshow covers, one window on each: the
// toolkit's screens; or, on an X server whose Xinerama splits the one screen
// the toolkit sees into several heads (nested servers, drivers that join
// their outputs into one), those heads. A monitor that repeats another or
// holds others (a whole-output area beside its parts) is counted once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qlc {

struct MonitorArea {
    // The area on the desktop, in the toolkit's (logical) pixels.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;
    std::string name;
    friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

// Whether two areas lie in the same place with the same size, whatever their
// names and primary marks.
bool SamePlace(const MonitorArea& a, const MonitorArea& b);

// The monitors now, the primary one marked (the first when none is).
std::vector<MonitorArea> CurrentMonitors();

// Drops empty areas, areas that repeat an earlier one, and areas that hold
// another whole; marks the first as primary when none is.
std::vector<MonitorArea> DistinctMonitors(std::vector<MonitorArea> areas);

// The index of the monitor holding the point, else of the nearest one; -1
// for an empty list.
int MonitorAt(const std::vector<MonitorArea>& monitors, int x, int y);

// Calls onChange on the GUI thread whenever a monitor comes, goes, or
// changes its place or size. Needs a running graphical application.
class MonitorWatch {
public:
    explicit MonitorWatch(std::function<void()> onChange);
    ~MonitorWatch();
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Whether the centre of the X11 window lies on the primary monitor. True
// when it cannot be told (no X11, no such window): one place then plays
// sound rather than none.
bool WindowOnPrimaryMonitor(uint64_t window);

} // namespace qlc
