#include "platform/ui/screens/ScreenWindow.h"

#include "platform/ui/widgets/ControlPainting.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <xcb/xcb.h>

namespace qlc {

// ---- native window size through the X connection Qt already holds ----

namespace {

xcb_connection_t* QtXcbConnection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        return x11->connection();
    return nullptr;
}

} // namespace

uint64_t RootWindowId()
{
    xcb_connection_t* c = QtXcbConnection();
    if (!c)
        return 0;
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (!setup)
        return 0;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem > 0 && it.data ? it.data->root : 0;
}

bool NativeWindowSize(uint64_t window, int& width, int& height)
{
    xcb_connection_t* c = QtXcbConnection();
    if (!c)
        return false;
    xcb_generic_error_t* error = nullptr;
    xcb_get_geometry_reply_t* reply
        = xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(window)), &error);
    std::free(error);
    if (!reply)
        return false;
    width = reply->width;
    height = reply->height;
    std::free(reply);
    return true;
}

// ---- the toolkit's window ----

class ScreenWindow::Native final : public QWindow {
public:
    Native(ScreenPlacement placement, QSize size, WId host, const MonitorArea* monitor = nullptr);
    ~Native() override;

    void SetEvents(ScreenWindowEvents events) { m_events = std::move(events); }
    ScreenPlacement Placement() const { return m_placement; }

    int PixelWidth() const { return m_canvas.Width(); }
    int PixelHeight() const { return m_canvas.Height(); }

    // Shows the window as its placement asks. The cursor is the caller's:
    // the slideshow hides it only when it has pictures to show.
    void ShowSlideshow();
    void SetCursorHidden(bool hidden);

    // Drawing by the window itself: the canvas is what is on screen.
    const Bitmap& Canvas() const { return m_canvas; }
    // Draws frame opaquely at (x, y), clipped to the client area, and shows it.
    void DrawOpaque(const FrameView& frame, int x, int y);
    // Fills a rectangle of the client area with a colour and shows it.
    void FillRect(const Rect& r, Pixel colour);
    Bitmap& DrawingCanvas() { return m_canvas; }
    void ShowCanvas()
    {
        m_canvasMayShowThrough = m_compositorBlends;
        Flush(Rect { 0, 0, m_canvas.Width(), m_canvas.Height() });
    }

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
    // After a frame has gone to the compositor: the next waits for its frame.
    void Committed();
    void FrameReady();
    bool InputAllowed() const { return m_placement != ScreenPlacement::Hosted; }

    ScreenPlacement m_placement;
    // Full screen: the window covers a whole screen of the toolkit's (else
    // one head of a screen that Xinerama splits).
    bool m_wholeScreen = true;
    WId m_hostId = 0;
    QWindow* m_host = nullptr; // foreign window wrapper, owned by Qt's window list
    bool m_hostAlive = true;
    ScreenWindowEvents m_events;
    Bitmap m_canvas;
    QImage m_canvasImage; // wraps m_canvas's pixels
    Bitmap m_surface;
    std::unique_ptr<QBackingStore> m_store;
    std::unique_ptr<Gl> m_gl;
    // A Wayland compositor takes a new frame when it has shown the last one
    // (its frame callback). Its buffers come back to us only then: a window
    // that commits faster waits inside the toolkit for a free buffer, and
    // forever where the compositor stops showing it (an output switched
    // off), and an OpenGL swap waits for the callback. So on Wayland a
    // frame goes out only once the last has been shown; what is drawn in
    // between stays in the canvas or the surface (the newest wins) and goes
    // out with the compositor's next frame.
    bool m_pacedByCompositor = false;
    // A Wayland compositor blends windows by the pixels' fourth byte, which
    // frames drawn straight into the canvas leave as they come.
    bool m_compositorBlends = false;
    bool m_canvasMayShowThrough = false;
    bool m_framePending = false;
    Rect m_unflushed; // canvas area drawn since the last frame went out
    bool m_surfaceUnpainted = false;
};

// ---- the OpenGL presenter ----

struct ScreenWindow::Native::Gl {
    QOpenGLContext context;
    QOpenGLShaderProgram program;
    GLuint texture = 0;
    int texWidth = 0;
    int texHeight = 0;
};

namespace {

const char* kVertexShader = R"(
attribute highp vec2 position;
varying highp vec2 uv;
void main()
{
    uv = vec2((position.x + 1.0) * 0.5, (1.0 - position.y) * 0.5);
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

// The texture holds the bytes blue, green, red, unused of every pixel,
// uploaded as RGBA; the shader swaps them back.
const char* kFragmentShader = R"(
uniform sampler2D frame;
varying highp vec2 uv;
void main()
{
    gl_FragColor = vec4(texture2D(frame, uv).bgr, 1.0);
}
)";

// QLC_SOFTWARE_GL=1 lets the presenter run on a software renderer (tests).
bool SoftwareGlAllowed()
{
    const char* v = std::getenv("QLC_SOFTWARE_GL");
    return v && std::string_view(v) == "1";
}

} // namespace

// ---- the window ----

ScreenWindow::Native::Native(ScreenPlacement placement, QSize size, WId host, const MonitorArea* monitor)
    : m_placement(placement)
    , m_hostId(host)
    , m_pacedByCompositor(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , m_compositorBlends(m_pacedByCompositor)
{
    setSurfaceType(QSurface::RasterSurface);
    const qreal dpr = devicePixelRatio();
    int w = 0, h = 0;
    switch (placement) {
    case ScreenPlacement::FullScreen: {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        QScreen* screen = QGuiApplication::primaryScreen();
        QRect area = screen ? screen->geometry() : QRect();
        if (monitor) {
            area = QRect(monitor->x, monitor->y, monitor->width, monitor->height);
            if (QScreen* at = QGuiApplication::screenAt(area.center()))
                screen = at;
            m_wholeScreen = screen && screen->geometry() == area;
        }
        if (screen) {
            setScreen(screen);
            setGeometry(area);
            w = static_cast<int>(std::lround(area.width() * screen->devicePixelRatio()));
            h = static_cast<int>(std::lround(area.height() * screen->devicePixelRatio()));
        }
        break;
    }
    case ScreenPlacement::Windowed:
        setFlags(Qt::Window);
        w = size.width();
        h = size.height();
        resize(static_cast<int>(std::lround(w / dpr)), static_cast<int>(std::lround(h / dpr)));
        // The application's display name (the product name, set by the
        // slideshow mode) is the title; the toolkit adds it only once.
        setTitle(QGuiApplication::applicationDisplayName().isEmpty()
                ? QStringLiteral("qlcsaver")
                : QGuiApplication::applicationDisplayName());
        break;
    case ScreenPlacement::Hosted:
        setFlags(Qt::Widget | Qt::FramelessWindowHint);
        if (!NativeWindowSize(host, w, h)) {
            m_hostAlive = false;
            w = h = 0;
        }
        m_host = QWindow::fromWinId(host);
        setParent(m_host);
        setGeometry(0, 0, w, h);
        break;
    }
    // A slideshow of its own takes the input even over a modal window it was
    // started from (the configuration window's single-picture show).
    if (placement != ScreenPlacement::Hosted)
        setModality(Qt::ApplicationModal);
    ResizeCanvas(std::max(w, 0), std::max(h, 0));
    m_store = std::make_unique<QBackingStore>(this);
}

ScreenWindow::Native::~Native()
{
    if (m_gl && m_gl->texture && m_gl->context.makeCurrent(this)) {
        m_gl->context.functions()->glDeleteTextures(1, &m_gl->texture);
        m_gl->context.doneCurrent();
    }
    m_gl.reset();
    m_store.reset();
    destroy();
    setParent(nullptr);
    delete m_host;
}

void ScreenWindow::Native::ResizeCanvas(int w, int h)
{
    // Black, and opaque for the toolkit (see DrawOpaque).
    m_canvas.Resize(w, h, kToolkitOpaque);
    if (w > 0 && h > 0) {
        m_canvasImage = QImage(reinterpret_cast<uchar*>(m_canvas.Bits()), w, h, w * 4, QImage::Format_RGB32);
        m_canvasImage.setDevicePixelRatio(devicePixelRatio());
    } else {
        m_canvasImage = QImage();
    }
}

void ScreenWindow::Native::ShowSlideshow()
{
    switch (m_placement) {
    case ScreenPlacement::FullScreen:
        if (m_wholeScreen) {
            showFullScreen();
        } else {
            // A head of a screen: full screen would take the whole screen.
            setFlag(Qt::WindowStaysOnTopHint);
            show();
        }
        break;
    case ScreenPlacement::Windowed:
        show();
        break;
    case ScreenPlacement::Hosted:
        show();
        break;
    }
    requestActivate();
}

void ScreenWindow::Native::SetCursorHidden(bool hidden)
{
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void ScreenWindow::Native::DrawOpaque(const FrameView& frame, int x, int y)
{
    if (frame.Empty())
        return;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + frame.width, m_canvas.Width());
    const int bottom = std::min(y + frame.height, m_canvas.Height());
    if (right <= left || bottom <= top)
        return;
    // The canvas is what the toolkit shows: its pixels carry the opaque
    // byte, or a compositor that blends would show what lies behind.
    for (int row = top; row < bottom; ++row)
        CopyRowOpaque(m_canvas.Row(row) + left, frame.Row(row - y) + (left - x), right - left);
    Flush(Rect { left, top, right, bottom });
}

void ScreenWindow::Native::FillRect(const Rect& r, Pixel colour)
{
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, m_canvas.Width());
    const int bottom = std::min(r.bottom, m_canvas.Height());
    if (right <= left || bottom <= top)
        return;
    for (int row = top; row < bottom; ++row)
        std::fill(m_canvas.Row(row) + left, m_canvas.Row(row) + right, colour | kToolkitOpaque);
    Flush(Rect { left, top, right, bottom });
}

namespace {

Rect Bounds(const Rect& a, const Rect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return Rect { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
        std::max(a.bottom, b.bottom) };
}

} // namespace

void ScreenWindow::Native::Committed()
{
    if (!m_pacedByCompositor)
        return;
    m_framePending = true;
    // Delivered (as an update request) when the compositor has shown the frame.
    requestUpdate();
}

void ScreenWindow::Native::FrameReady()
{
    m_framePending = false;
    if (m_gl) {
        if (m_surfaceUnpainted)
            PaintSurface();
    } else if (!m_unflushed.IsEmpty()) {
        Flush(m_unflushed);
    }
}

void ScreenWindow::Native::Flush(const Rect& drawn)
{
    if (m_gl || !isExposed() || m_canvasImage.isNull() || drawn.IsEmpty())
        return;
    if (m_framePending) {
        m_unflushed = Bounds(m_unflushed, drawn);
        return;
    }
    const Rect r = Intersect(Bounds(m_unflushed, drawn), Rect { 0, 0, m_canvas.Width(), m_canvas.Height() });
    m_unflushed = Rect {};
    if (r.IsEmpty())
        return;
    if (m_canvasMayShowThrough) {
        // Once per frame that goes out, not per frame drawn.
        for (int row = r.top; row < r.bottom; ++row)
            CopyRowOpaque(m_canvas.Row(row) + r.left, m_canvas.Row(row) + r.left, r.Width());
        m_canvasMayShowThrough = r != Rect { 0, 0, m_canvas.Width(), m_canvas.Height() };
    }
    const qreal dpr = devicePixelRatio();
    const QRect pixelRect(r.left, r.top, r.Width(), r.Height());
    const QRect logical(static_cast<int>(std::floor(r.left / dpr)), static_cast<int>(std::floor(r.top / dpr)),
        static_cast<int>(std::ceil(r.right / dpr)) - static_cast<int>(std::floor(r.left / dpr)),
        static_cast<int>(std::ceil(r.bottom / dpr)) - static_cast<int>(std::floor(r.top / dpr)));
    if (m_store->size() != size())
        m_store->resize(size());
    m_store->beginPaint(QRegion(logical));
    {
        QPainter painter(m_store->paintDevice());
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        // Pixel for pixel: the canvas carries the window's device pixel ratio.
        painter.drawImage(QPointF(pixelRect.left() / dpr, pixelRect.top() / dpr), m_canvasImage, pixelRect);
    }
    m_store->endPaint();
    m_store->flush(QRegion(logical));
    Committed();
}

bool ScreenWindow::Native::InitPresenter()
{
    if (m_gl)
        return true;
    auto gl = std::make_unique<Gl>();
    if (handle())
        destroy();
    setSurfaceType(QSurface::OpenGLSurface);
    // A swap waits for the display's next refresh where the driver can, so a
    // frame is never shown half drawn (no tearing). The slideshow still paces
    // its frames itself; its pacing counts from when each frame was due, so
    // the wait for the refresh is taken out of the next frame's sleep. A
    // Wayland compositor shows whole frames anyway, and there a frame waits
    // for the compositor's frame callback without blocking (see
    // m_pacedByCompositor) rather than in the swap.
    QSurfaceFormat format = requestedFormat();
    format.setSwapInterval(m_pacedByCompositor ? 0 : 1);
    setFormat(format);
    gl->context.setFormat(format);
    bool ok = gl->context.create();
    if (ok) {
        create();
        ok = gl->context.makeCurrent(this);
    }
    if (ok) {
        ok = gl->program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader)
            && gl->program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader)
            && (gl->program.bindAttributeLocation("position", 0), gl->program.link());
    }
    if (ok && !SoftwareGlAllowed()) {
        // A renderer without hardware behind it stretches more slowly than the
        // window draws itself: such a presenter counts as unavailable.
        const auto* renderer
            = reinterpret_cast<const char*>(gl->context.functions()->glGetString(GL_RENDERER));
        const QByteArray name = QByteArray(renderer ? renderer : "").toLower();
        if (name.contains("llvmpipe") || name.contains("softpipe") || name.contains("software")
            || name.contains("swrast"))
            ok = false;
    }
    if (ok) {
        QOpenGLFunctions* f = gl->context.functions();
        f->glGenTextures(1, &gl->texture);
        f->glBindTexture(GL_TEXTURE_2D, gl->texture);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ok = f->glGetError() == GL_NO_ERROR;
        gl->context.doneCurrent();
    }
    if (!ok) {
        // No OpenGL here: the window goes on drawing itself.
        gl.reset();
        if (handle())
            destroy();
        setSurfaceType(QSurface::RasterSurface);
        m_store = std::make_unique<QBackingStore>(this);
        return false;
    }
    m_gl = std::move(gl);
    return true;
}

bool ScreenWindow::Native::PresenterCanDraw() const
{
    return m_gl && isExposed();
}

void ScreenWindow::Native::PresentFrame(const FrameView& frame)
{
    if (frame.Empty())
        return;
    if (m_surface.Width() != frame.width || m_surface.Height() != frame.height)
        m_surface.Resize(frame.width, frame.height);
    const size_t bytes = static_cast<size_t>(frame.width) * sizeof(Pixel);
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(m_surface.Row(y), frame.Row(y), bytes);
    PaintSurface();
}

void ScreenWindow::Native::PaintSurface()
{
    if (!m_gl || !isExposed() || m_surface.Empty())
        return;
    if (m_framePending) {
        m_surfaceUnpainted = true;
        return;
    }
    m_surfaceUnpainted = false;
    if (!m_gl->context.makeCurrent(this))
        return;
    QOpenGLFunctions* f = m_gl->context.functions();
    f->glViewport(0, 0, m_canvas.Width(), m_canvas.Height());
    f->glDisable(GL_BLEND);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, m_gl->texture);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (m_gl->texWidth != m_surface.Width() || m_gl->texHeight != m_surface.Height()) {
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_surface.Width(), m_surface.Height(), 0, GL_RGBA,
            GL_UNSIGNED_BYTE, m_surface.Bits());
        m_gl->texWidth = m_surface.Width();
        m_gl->texHeight = m_surface.Height();
    } else {
        f->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_surface.Width(), m_surface.Height(), GL_RGBA,
            GL_UNSIGNED_BYTE, m_surface.Bits());
    }
    static const GLfloat quad[] = { -1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f };
    m_gl->program.bind();
    m_gl->program.setUniformValue("frame", 0);
    m_gl->program.enableAttributeArray(0);
    m_gl->program.setAttributeArray(0, GL_FLOAT, quad, 2);
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_gl->program.disableAttributeArray(0);
    m_gl->program.release();
    m_gl->context.swapBuffers(this);
    Committed();
}

bool ScreenWindow::Native::FollowHost()
{
    if (m_placement != ScreenPlacement::Hosted)
        return false;
    int w = 0, h = 0;
    if (!NativeWindowSize(m_hostId, w, h)) {
        m_hostAlive = false;
        return false;
    }
    if (w == m_canvas.Width() && h == m_canvas.Height())
        return false;
    setGeometry(0, 0, w, h);
    ResizeCanvas(w, h);
    return true;
}

void ScreenWindow::Native::exposeEvent(QExposeEvent*)
{
    if (!isExposed())
        return;
    // Shown again (also after the compositor had stopped showing it, when the
    // frame it was waiting for may never come): everything goes out now.
    m_framePending = false;
    m_unflushed = Rect {};
    m_surfaceUnpainted = false;
    if (m_gl)
        PaintSurface();
    else
        Flush(Rect { 0, 0, m_canvas.Width(), m_canvas.Height() });
}

void ScreenWindow::Native::resizeEvent(QResizeEvent* e)
{
    const qreal dpr = devicePixelRatio();
    const int w = static_cast<int>(std::lround(e->size().width() * dpr));
    const int h = static_cast<int>(std::lround(e->size().height() * dpr));
    if (w == m_canvas.Width() && h == m_canvas.Height())
        return;
    ResizeCanvas(w, h);
    if (m_events.resized)
        m_events.resized();
}

void ScreenWindow::Native::keyPressEvent(QKeyEvent* e)
{
    if (!InputAllowed())
        return;
    if (m_events.keyDown)
        m_events.keyDown(e->key() == Qt::Key_F1 ? VK_F1 : 0);
    // Keys that produce a character, control characters (Escape, Enter,
    // Backspace, Tab) included.
    const int key = e->key();
    const bool character = !e->text().isEmpty() || key == Qt::Key_Escape || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Backspace || key == Qt::Key_Tab;
    if (character && m_events.keyPress)
        m_events.keyPress();
}

void ScreenWindow::Native::mouseMoveEvent(QMouseEvent* e)
{
    if (!InputAllowed() || !m_events.mouseMove)
        return;
    // On the desktop, so that moves over several windows (one per monitor)
    // compare as one pointer's.
    const qreal dpr = devicePixelRatio();
    const QPointF p = e->globalPosition();
    m_events.mouseMove(
        static_cast<int>(std::lround(p.x() * dpr)), static_cast<int>(std::lround(p.y() * dpr)));
}

void ScreenWindow::Native::mousePressEvent(QMouseEvent*)
{
    if (InputAllowed() && m_events.mouseDown)
        m_events.mouseDown();
}

void ScreenWindow::Native::mouseReleaseEvent(QMouseEvent*)
{
    if (InputAllowed() && m_events.mouseUp)
        m_events.mouseUp();
}

bool ScreenWindow::Native::event(QEvent* e)
{
    if (e->type() == QEvent::UpdateRequest) {
        FrameReady();
        return true;
    }
    if (e->type() == QEvent::Close) {
        // Closing goes through the slideshow's own close rules.
        e->ignore();
        if (m_events.closeAsked)
            m_events.closeAsked();
        return true;
    }
    return QWindow::event(e);
}

// ---- the window's own interface ----

ScreenWindow::ScreenWindow(ScreenPlacement placement, int width, int height, uint64_t host)
    : m_native(std::make_unique<Native>(placement, QSize(width, height), static_cast<WId>(host)))
{
}

ScreenWindow::ScreenWindow(const MonitorArea& monitor)
    : m_native(std::make_unique<Native>(ScreenPlacement::FullScreen, QSize(), 0, &monitor))
{
}

ScreenWindow::~ScreenWindow() = default;

void ScreenWindow::SetEvents(ScreenWindowEvents events)
{
    m_native->SetEvents(std::move(events));
}

ScreenPlacement ScreenWindow::Placement() const
{
    return m_native->Placement();
}

int ScreenWindow::PixelWidth() const
{
    return m_native->PixelWidth();
}

int ScreenWindow::PixelHeight() const
{
    return m_native->PixelHeight();
}

void ScreenWindow::ShowSlideshow()
{
    m_native->ShowSlideshow();
}

void ScreenWindow::Hide()
{
    m_native->hide();
}

void ScreenWindow::SetCursorHidden(bool hidden)
{
    m_native->SetCursorHidden(hidden);
}

bool ScreenWindow::CursorHidden() const
{
    return m_native->cursor().shape() == Qt::BlankCursor;
}

const Bitmap& ScreenWindow::Canvas() const
{
    return m_native->Canvas();
}

void ScreenWindow::DrawOpaque(const FrameView& frame, int x, int y)
{
    m_native->DrawOpaque(frame, x, y);
}

void ScreenWindow::FillRect(const Rect& r, Pixel colour)
{
    m_native->FillRect(r, colour);
}

Bitmap& ScreenWindow::DrawingCanvas()
{
    return m_native->DrawingCanvas();
}

void ScreenWindow::ShowCanvas()
{
    m_native->ShowCanvas();
}

bool ScreenWindow::InitPresenter()
{
    return m_native->InitPresenter();
}

bool ScreenWindow::PresenterActive() const
{
    return m_native->PresenterActive();
}

bool ScreenWindow::PresenterCanDraw() const
{
    return m_native->PresenterCanDraw();
}

void ScreenWindow::PresentFrame(const FrameView& frame)
{
    m_native->PresentFrame(frame);
}

const Bitmap& ScreenWindow::Surface() const
{
    return m_native->Surface();
}

double ScreenWindow::RefreshRate() const
{
    const QScreen* screen = m_native->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double rate = screen ? screen->refreshRate() : 0.0;
    return rate > 0 && rate < 10000 ? rate : 0.0;
}

bool ScreenWindow::FollowHost()
{
    return m_native->FollowHost();
}

bool ScreenWindow::HostAlive() const
{
    return m_native->HostAlive();
}

} // namespace qlc
