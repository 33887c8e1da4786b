#pragma once
// Where a screensaver host (started with -root, -window-id ID or the
// XSCREENSAVER_WINDOW variable) wants the slideshow drawn. The program
// entry reads it from the command line and hands it to the screensaver mode.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qlc {

struct ScreenSaverHost {
    enum class Kind { None, Root, Window };
    Kind kind = Kind::None;
    uint64_t windowId = 0; // Kind::Window: the X11 window to draw into
    std::string windowIdText; // Kind::Window: the id as the host or the user wrote it
};

// A window id as hosts write it: decimal, or hexadecimal after "0x".
std::optional<uint64_t> ParseWindowId(const std::string& text);

// Of the instances a host starts, one per monitor, the one that plays music
// and sound effects: the one whose XSCREENSAVER_SAVER_INDEX (saverIndex, or
// nullptr when unset) is 0 where the host numbers them, else the one on the
// primary monitor (onPrimaryMonitor, asked only then).
bool HostedInstanceHeard(const char* saverIndex, const std::function<bool()>& onPrimaryMonitor);

} // namespace qlc
