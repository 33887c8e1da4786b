#pragma once
// The preview mode: the packaged preview picture drawn stretched into a
// host's X11 window, once, after the window has become visible.
#include <cstdint>
#include <string>

namespace qlc {

enum class PreviewResult {
    Drawn,
    NoPicture, // no preview file, or it cannot be decoded
    NoWindow, // the id names no window
    NeverVisible, // the window did not become visible in time
    Interrupted, // a termination signal arrived while waiting
    NoX11, // the GUI does not run on an X11 display
    Failed, // the window's format cannot take the picture
};

// Waits (processing GUI events) until the window is viewable, at most
// timeoutMs, then draws the picture file stretched to the window's size.
// Needs a running Qt GUI application on the xcb platform.
PreviewResult DrawPreview(const std::string& pictureFile, uint64_t windowId, uint32_t timeoutMs);

const char* PreviewResultText(PreviewResult r);

} // namespace qlc
