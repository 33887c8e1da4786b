#pragma once
// The slideshow window draws through a TSlideshowTarget: the real screen
// window (full screen, an ordinary window, or a screensaver host's window) or
// an off-screen recorder with a simulated clock.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameView.h"

#include <cstdint>

namespace qlc {

// Where the slideshow draws.
class TSlideshowTarget {
public:
    virtual ~TSlideshowTarget() = default;
    // The client area in pixels.
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // Drawing by the window itself: opaque copy at (x, y), clipped; filling.
    virtual void DrawOpaque(const FrameView& frame, int x, int y) = 0;
    virtual void FillRect(const Rect& r, Pixel colour) = 0;
    // What the client area shows now, (0, 0, width, height), into out (sized to it).
    virtual void CopyClientArea(Bitmap& out) = 0;
    // The client area's own pixels, for a frame drawn straight into them and
    // then shown by ShowCanvas; null when the target has none to lend. They
    // may take another size between frames (a window resized).
    virtual Bitmap* DrawingCanvas() { return nullptr; }
    virtual void ShowCanvas() { }
    // The presenter (frames of any size stretched over the whole screen).
    virtual bool InitPresenter(int width, int height, int bitsPerPixel) = 0;
    virtual bool PresenterCanDraw() = 0;
    virtual void PresentFrame(const FrameView& frame) = 0;
    // The presenter's surface: its size and contents are the last frame.
    virtual const Bitmap& Surface() const = 0;
    // The screen's refresh rate in hertz (0: unknown): a transition draws no
    // more frames than the screen shows.
    virtual double RefreshRate() const { return 0; }
    // Runs the pending events once.
    virtual void ProcessMessages() = 0;
    // The frame pacing's wait.
    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual void SetCursorHidden(bool hidden) { (void)hidden; }
    // The client area changed size since the last call (a host window resized).
    virtual bool Resized() { return false; }
};

} // namespace qlc
