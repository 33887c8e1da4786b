#pragma once
// Builds a live window from a prepared window text: the root is always the
// configuration window (built-in look first), then every nested object of
// the 19 classes a description may use, each given its properties in text
// order with the meanings the standard controls give them.
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config_ui/window/DescribedWindow.h"

namespace qlc {

namespace form {
struct Object;
}

// Why a window text did not read. what() names the line:
// "line 40: class TFoo is not available".
class WindowReadError : public std::runtime_error {
public:
    WindowReadError(int line, const std::string& fault);
    int Line() const { return m_line; }

private:
    int m_line;
};

// The classes a window text may use, as the reader spells them.
std::span<const std::string_view> AvailableClasses();

// Parses and builds the window. Throws WindowReadError at the first fault;
// nothing is left behind then. Needs a running Qt application.
std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(std::string_view preparedText);
// Builds the window from an already parsed text.
std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(const form::Object& root);

} // namespace qlc
