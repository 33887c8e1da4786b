#pragma once
// The borderless window the slideshow draws into: full screen on a monitor
// (the primary screen unless one is given), an ordinary window of a given
// size, or a child of a screensaver host's window. Sizes and positions are
// physical pixels, so on a high-density screen a picture is drawn pixel for
// pixel.
//
// The window draws itself from a canvas bitmap of its own size (what the
// slideshow drew last stays there for expose events and screen copies), or,
// once InitPresenter has succeeded, through an OpenGL presenter: a frame of
// any size is uploaded as a texture and stretched over the whole window by
// the GPU.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/FrameView.h"
#include "platform/ui/screens/Monitors.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace qlc {

struct ScreenWindowEvents {
    std::function<void(int virtualKey)> keyDown; // every key press (virtual key 112 is F1, 0 others)
    std::function<void()> keyPress; // a key that produces a character
    std::function<void(int x, int y)> mouseMove; // physical pixels on the desktop
    std::function<void()> mouseDown;
    std::function<void()> mouseUp;
    std::function<void()> closeAsked; // the system or the user asks the window to close
    std::function<void()> resized; // the client area changed size (a host window resized)
};

enum class ScreenPlacement { FullScreen, Windowed, Hosted };

constexpr int VK_F1 = 112;

class ScreenWindow final {
public:
    // Windowed: width x height is the client size in physical pixels. Hosted:
    // host is the host's native window id.
    explicit ScreenWindow(ScreenPlacement placement, int width = 0, int height = 0, uint64_t host = 0);
    // Full screen on one monitor (FullScreen without one: the primary screen).
    explicit ScreenWindow(const MonitorArea& monitor);
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    void SetEvents(ScreenWindowEvents events);
    ScreenPlacement Placement() const;

    int PixelWidth() const;
    int PixelHeight() const;

    // Shows the window as its placement asks. The cursor is the caller's:
    // the slideshow hides it only when it has pictures to show.
    void ShowSlideshow();
    void Hide();
    void SetCursorHidden(bool hidden);
    bool CursorHidden() const;

    // Drawing by the window itself: the canvas is what is on screen.
    const Bitmap& Canvas() const;
    // Draws frame opaquely at (x, y), clipped to the client area, and shows it.
    void DrawOpaque(const FrameView& frame, int x, int y);
    // Fills a rectangle of the client area with a colour and shows it.
    void FillRect(const Rect& r, Pixel colour);
    // The canvas itself, for a frame drawn straight into it (which saves the
    // copy DrawOpaque makes), and showing what was drawn there. The canvas
    // takes another size (and its pixels move) when the window does.
    Bitmap& DrawingCanvas();
    void ShowCanvas();

    // The OpenGL presenter. InitPresenter must run before the window is shown;
    // it answers false (and leaves the window drawing itself) when no OpenGL
    // context can be made on this platform.
    bool InitPresenter();
    bool PresenterActive() const;
    // The presenter can draw while the window is exposed.
    bool PresenterCanDraw() const;
    // Sets the surface to the frame (its size and contents) and shows it stretched.
    void PresentFrame(const FrameView& frame);
    // The surface's current contents (the last presented frame).
    const Bitmap& Surface() const;
    // The refresh rate of the screen the window is on, in hertz; 0 when the
    // system does not say.
    double RefreshRate() const;

    // Hosted: reads the host window's size and follows it; true when it changed.
    bool FollowHost();
    // Whether the host window still exists (hosted only; true otherwise).
    bool HostAlive() const;

private:
    class Native; // the toolkit's window
    std::unique_ptr<Native> m_native;
};

// The size of a native window in pixels; false when it does not exist (X11 only).
bool NativeWindowSize(uint64_t window, int& width, int& height);
// The root window of the primary X screen; 0 when there is none.
uint64_t RootWindowId();

} // namespace qlc
