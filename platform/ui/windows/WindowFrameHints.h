#pragma once
// How a described window is framed, and what a window manager is told of
// it: the decorations and the actions it offers (the Motif window manager
// hints that X window managers read), and whether the size stays fixed.
#include <cstdint>

namespace qlc {

// The window's own rules.
struct WindowRules {
    bool NoFrame = false; // no frame and no caption bar
    bool Sizeable = false; // a resizable frame
    bool ShowButtons = false; // the system menu and the close button
    bool MaximizeButton = false;
    bool MinimizeButton = false;
    bool MaximizeOnShow = false;
    double Opacity = 1.0; // 0 (clear) to 1 (opaque)
};

struct MotifWmHints {
    // Which fields count.
    static constexpr uint32_t kFunctions = 1, kDecorations = 2;
    // Actions offered.
    static constexpr uint32_t kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
    // Parts of the frame.
    static constexpr uint32_t kBorder = 2, kResizeHandles = 4, kTitle = 8, kMenu = 16, kMinimizeButton = 32,
                              kMaximizeButton = 64;
    uint32_t flags = kFunctions | kDecorations;
    uint32_t functions = 0;
    uint32_t decorations = 0;
    int32_t inputMode = 0;
    uint32_t status = 0;
};

// The frame: none without one (NoFrame), else a border and a caption bar,
// with resize handles when Sizeable, and in the caption the system menu
// and the close action with ShowButtons, and the minimise and maximise
// buttons when asked for too (caption buttons come only with the system
// menu). Every window can be moved; the actions the buttons stand for are
// offered also without a frame (a window without one is closed, minimised
// or maximised through the desktop). Resizing is offered when Sizeable and
// with a maximise button, since some window managers maximise only what
// may be resized.
MotifWmHints MotifWmHintsFor(const WindowRules& rules);

// A window that can neither be resized nor maximised keeps its size.
bool KeepsItsSize(const WindowRules& rules);

// Sets the hints on a native X11 window through the toolkit's own X
// connection; does nothing on other platforms.
void SetMotifWmHints(uint64_t window, const MotifWmHints& hints);

} // namespace qlc
