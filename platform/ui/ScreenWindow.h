#pragma once
// The borderless window the slideshow draws into: full screen on the primary
// screen, an ordinary window of a given size, or a child of a screensaver
// host's window. Sizes and positions are physical pixels, so on a
// high-density screen a picture is drawn pixel for pixel.
//
// The window draws itself from a canvas bitmap of its own size (what the
// slideshow drew last stays there for expose events and screen copies), or,
// once InitPresenter has succeeded, through an OpenGL presenter: a frame of
// any size is uploaded as a texture and stretched over the whole window by
// the GPU.
#include "platform/gfx/Bitmap.h"

#include <QImage>
#include <QWindow>

#include <functional>
#include <memory>

class QBackingStore;

namespace qlc {

// A read-only view of 32-bit rows (0x00RRGGBB words, rows top-down).
struct FrameView {
    const Pixel* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
    const Pixel* Row(int y) const { return bits + static_cast<size_t>(y) * static_cast<size_t>(stride); }
    bool Empty() const { return !bits || width <= 0 || height <= 0; }
};
inline FrameView ViewOf(const Bitmap& b)
{
    return FrameView { b.Bits(), b.Width(), b.Height(), b.Width() };
}

struct ScreenWindowEvents {
    std::function<void(int virtualKey)> keyDown; // every key press (virtual key 112 is F1, 0 others)
    std::function<void()> keyPress; // a key that produces a character
    std::function<void(int x, int y)> mouseMove; // physical pixels
    std::function<void()> mouseDown;
    std::function<void()> mouseUp;
    std::function<void()> closeAsked; // the system or the user asks the window to close
    std::function<void()> resized; // the client area changed size (a host window resized)
};

enum class ScreenPlacement { FullScreen, Windowed, Hosted };

constexpr int VK_F1 = 112;

class ScreenWindow final : public QWindow {
public:
    // Windowed: size is the client size in physical pixels. Hosted: host is the
    // host's native window id.
    explicit ScreenWindow(ScreenPlacement placement, QSize size = {}, WId host = 0);
    ~ScreenWindow() override;

    void SetEvents(ScreenWindowEvents events) { m_events = std::move(events); }
    ScreenPlacement Placement() const { return m_placement; }

    int PixelWidth() const { return m_canvas.Width(); }
    int PixelHeight() const { return m_canvas.Height(); }

    // Shows the window as its placement asks, cursor hidden (not for hosts).
    void ShowSlideshow();
    void SetCursorHidden(bool hidden);

    // Drawing by the window itself: the canvas is what is on screen.
    const Bitmap& Canvas() const { return m_canvas; }
    // Draws frame opaquely at (x, y), clipped to the client area, and shows it.
    void DrawOpaque(const FrameView& frame, int x, int y);
    // Fills a rectangle of the client area with a colour and shows it.
    void FillRect(const Rect& r, Pixel colour);

    // The OpenGL presenter. InitPresenter must run before the window is shown;
    // it answers false (and leaves the window drawing itself) when no OpenGL
    // context can be made on this platform.
    bool InitPresenter();
    bool PresenterActive() const { return m_gl != nullptr; }
    // The presenter can draw while the window is exposed.
    bool PresenterCanDraw() const;
    // Sets the surface to the frame (its size and contents) and shows it stretched.
    void PresentFrame(const FrameView& frame);
    // The surface's current contents (the last presented frame).
    const Bitmap& Surface() const { return m_surface; }

    // Hosted: reads the host window's size and follows it; true when it changed.
    bool FollowHost();
    // Whether the host window still exists (hosted only; true otherwise).
    bool HostAlive() const { return m_hostAlive; }

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool event(QEvent* e) override;

private:
    struct Gl;
    void ResizeCanvas(int w, int h);
    void Flush(const Rect& pixelRect);
    void PaintSurface();
    bool InputAllowed() const { return m_placement != ScreenPlacement::Hosted; }

    ScreenPlacement m_placement;
    WId m_hostId = 0;
    QWindow* m_host = nullptr; // foreign window wrapper, owned by Qt's window list
    bool m_hostAlive = true;
    ScreenWindowEvents m_events;
    Bitmap m_canvas;
    QImage m_canvasImage; // wraps m_canvas's pixels
    Bitmap m_surface;
    std::unique_ptr<QBackingStore> m_store;
    std::unique_ptr<Gl> m_gl;
};

// The size of a native window in pixels; false when it does not exist (X11 only).
bool NativeWindowSize(WId window, int& width, int& height);
// The root window of the primary X screen; 0 when there is none.
uint64_t RootWindowId();

} // namespace qlc
