#pragma once
// What a window text says, read without building the window: its caption
// and the class and name of every object in it, in text order. For listings
// that must not start the toolkit (--dump); the window as it is built and
// laid out is the window reader's (ReadWindow).
#include <string>
#include <string_view>
#include <vector>

namespace qlc {

struct WindowOutlineControl {
    std::string className; // as the class table spells it ("TLabel")
    std::string name; // empty for an unnamed object
};

struct WindowOutline {
    std::string caption; // the window's Caption as written, else the built-in caption
    std::vector<WindowOutlineControl> controls; // nested objects, each before those inside it
};

// Parses a prepared window text. Throws WindowReadError, as ReadWindow
// does, for a fault in the notation and for a class the reader does not
// build; faults in property values show only when the window is built.
WindowOutline OutlineWindow(std::string_view preparedText);

} // namespace qlc
