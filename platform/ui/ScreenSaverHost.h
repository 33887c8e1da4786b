#pragma once
// Where a screensaver host (started with -root, -window-id ID or the
// XSCREENSAVER_WINDOW variable) wants the slideshow drawn. Set by the
// program entry, read by the slideshow window.
#include <cstdint>
#include <optional>
#include <string>

namespace qlc {

struct ScreenSaverHost {
    enum class Kind { None, Root, Window };
    Kind kind = Kind::None;
    uint64_t windowId = 0; // Kind::Window: the X11 window to draw into
    std::string windowIdText; // Kind::Window: the id as the host or the user wrote it
};

const ScreenSaverHost& CurrentScreenSaverHost();
void SetCurrentScreenSaverHost(const ScreenSaverHost& host);

// A window id as hosts write it: decimal, or hexadecimal after "0x".
std::optional<uint64_t> ParseWindowId(const std::string& text);

} // namespace qlc
