#pragma once
// The options screensaver hosts give the programs they run, each accepted
// with one dash or two: xscreensaver starts its display modes with "-root"
// (written "--root" by its version 6) and previews them in its settings
// tool with "-root --window-id 0x...", and xsecurelock's saver_multiplex
// starts a saver with "-root" and XSCREENSAVER_WINDOW set. The other options
// every display mode of those hosts knows (visuals, colormaps, colours, the
// frame rate display, ...) mean nothing here; they are accepted and named
// under --verbose.
#include <string>

namespace qlc {

enum class HostOptionKind {
    Root, // the host's virtual root ($XSCREENSAVER_WINDOW), else the screen's root window
    WindowId, // the window to draw into, decimal or 0x hexadecimal
    Window, // an ordinary window of its own (the program's --window)
    Display, // the X display to use
    Ignored, // accepted, without effect here
};

struct HostOption {
    const char* name; // without its dashes
    HostOptionKind kind;
    bool takesValue; // the next argument is its value (Window: an optional size)
};

// The host option that argument spells ("-visual" or "--visual");
// nullptr for any other argument.
const HostOption* FindHostOption(const std::string& argument);

} // namespace qlc
