#pragma once
// Before the toolkit starts: can a window be shown at all? The toolkit
// aborts the whole process when the display it is pointed at does not
// answer, so the program asks first and reports a plain reason instead.
#include <string>

namespace qlc {

struct DisplayChoice {
    bool usable = false; // a display, or a window-less platform, answers
    std::string platform; // the platform to start on ("" = the toolkit's own choice)
    std::string reason; // why nothing is usable, e.g. "cannot connect to display :55"
};

// Decides from QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY. An explicit
// window-less platform (offscreen, minimal, ...) is always usable; X11 is
// tried by connecting to the server, Wayland by connecting to the
// compositor's socket (and only when the toolkit can speak to it).
DisplayChoice ChooseDisplay();

} // namespace qlc
