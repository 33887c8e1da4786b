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
#include "config_ui/window/WindowLimits.h"

namespace qlc {

class TQLForm;

namespace form {
struct Object;
}

// Why a window text did not read. what() names the line, and the window
// when it is known: "line 40: class TFoo is not available", 'window
// "MainWindow", line 40: class TFoo is not available'; line 0 is none.
class WindowReadError : public std::runtime_error {
public:
    WindowReadError(int line, const std::string& fault);
    WindowReadError(const std::string& window, int line, const std::string& fault);
    const std::string& Window() const { return m_window; }
    int Line() const { return m_line; }
    const std::string& Fault() const { return m_fault; }

private:
    std::string m_window;
    int m_line;
    std::string m_fault;
};

// What a window is read with beside its text.
struct WindowReadOptions {
    // The pictures its thumbnail grids will show: each grid keeps one
    // thumbnail per picture at its cell size, counted into the budget.
    size_t gridPictures = 0;
    // The bytes of pixels the window may keep (WindowLimits.h).
    uint64_t pictureBudget = kWindowPictureBudget;
};

// The classes a window text may use, as the reader spells them.
std::span<const std::string_view> AvailableClasses();

// Parses a prepared window text; a fault in its notation is a
// WindowReadError naming the line.
form::Object ParseWindowText(std::string_view preparedText);

// Parses and builds the window. Throws WindowReadError at the first fault,
// also for a window beyond the limits of WindowLimits.h (more than
// kMaxWindowComponents objects, refused before anything is built; pictures
// beyond the budget, refused before the picture that would pass it is
// made); nothing is left behind then. Needs a running Qt application.
std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(
    std::string_view preparedText, const WindowReadOptions& options = {});
// Builds the window from an already parsed text.
std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(
    const form::Object& root, const WindowReadOptions& options = {});
// A window of the description, prepared (PrepareWindowText) and read: every
// fault names the window, and running out of memory while it is built is
// told as such ('window "About": not enough memory to build the window').
std::unique_ptr<TfmQLCOnfigWindow> ReadDescribedWindow(
    const TQLForm& form, const WindowReadOptions& options = {});

} // namespace qlc
