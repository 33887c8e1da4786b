// The thumbnail grid's widget: a thin scroll-area shell over TQLThumbnail2.
// The model lays out, paints and hit-tests; the shell hands it the
// viewport's size, the scroll position, the mouse and the palette, and
// paints what the model drew.
#include "config_ui/controls/ThumbnailGrid.h"
#include "platform/ui/ControlPainting.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace qlc {

namespace {

// Packs the colour with red in the lowest byte and blue in the third, and drops the alpha: red
// 255, green 128, blue 0 give 0x0080FF.
TColor ToTColor(const QColor& c)
{
    return static_cast<TColor>(static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8
        | static_cast<uint32_t>(c.blue()) << 16);
}

class ThumbnailWidget final : public QAbstractScrollArea {
public:
    ThumbnailWidget(TQLThumbnail2& grid, QWidget* parent)
        : QAbstractScrollArea(parent)
        , m_grid(grid)
    {
        // Without tracking, Qt reports moves only while a button is held, and the hand cursor
        // would not follow a plain hover.
        viewport()->setMouseTracking(true);
        // Called on the GUI thread and on the thumbnail loader's worker: post
        // the update, never wait here. The destructor clears the callback
        // under the grid's lock, so no post can outlive this widget.
        m_grid.SetOnRepaint([this] {
            QMetaObject::invokeMethod(
                this, [this] { Refresh(); }, Qt::QueuedConnection);
        });
        ApplyFrame();
    }
    // Refresh calls already queued for this object are discarded by Qt along with it. The grid is
    // used here, so it must outlive the widget.
    ~ThumbnailWidget() override { m_grid.SetOnRepaint(nullptr); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QWidget* vp = viewport();
        // The canvas is kept between paints and resized only when the viewport's size has changed.
        if (m_canvas.Width() != vp->width() || m_canvas.Height() != vp->height())
            m_canvas.Resize(vp->width(), vp->height());
        if (m_canvas.Empty())
            return;
        // The grid gets the scroll position and draws just the visible part, so the canvas goes to
        // the viewport's corner without an offset.
        m_grid.Paint(m_canvas, horizontalScrollBar()->value(), verticalScrollBar()->value());
        QPainter p(vp);
        p.drawImage(0, 0, ToQImage(m_canvas));
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        // The grid is given the widget's outer size, frame and scroll bars included, while the
        // scroll ranges are computed from the viewport. It comes first because the ranges depend
        // on the grid's content size.
        m_grid.SetSize(width(), height());
        UpdateScrollBars();
    }

    void scrollContentsBy(int, int) override
    {
        // With MultiRows the grid scrolls only vertically.
        int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
        m_grid.ClampScroll(x, y, viewport()->width(), viewport()->height());
        // Setting the bar calls this method again; the comparison ends that as soon as clamping
        // leaves x unchanged.
        if (x != horizontalScrollBar()->value())
            horizontalScrollBar()->setValue(x);
        viewport()->update();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint at = ContentPoint(e);
        const GridCursor cursor = m_grid.MouseMove(at.x(), at.y());
        viewport()->setCursor(cursor == GridCursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint at = ContentPoint(e);
        // Any button other than left and right, such as a back button, counts as Middle.
        const GridMouseButton button = e->button() == Qt::LeftButton ? GridMouseButton::Left
            : e->button() == Qt::RightButton                         ? GridMouseButton::Right
                                                                     : GridMouseButton::Middle;
        if (m_grid.MousePress(at.x(), at.y(), button))
            viewport()->update();
    }

    void changeEvent(QEvent* e) override
    {
        QAbstractScrollArea::changeEvent(e);
        if (e->type() == QEvent::PaletteChange)
            m_grid.SetColor(ToTColor(palette().color(QPalette::Base)));
        else if (e->type() == QEvent::FontChange) {
            const QFont f = font();
            TextFont tf;
            tf.Family = f.family().toStdString();
            // pixelSize() is -1 for a font set in points; QFontInfo then gives the pixel size of
            // the font really used.
            tf.PixelSize = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
            tf.Bold = f.bold();
            tf.Italic = f.italic();
            tf.Underline = f.underline();
            tf.StrikeOut = f.strikeOut();
            m_grid.SetFont(tf, ToTColor(palette().color(QPalette::Text)));
        }
    }

private:
    // Turns a viewport position into one in the scrolled content: a mouse at 10, 20 with the bars
    // at 0 and 300 is at 10, 320.
    QPoint ContentPoint(const QMouseEvent* e) const
    {
        const QPoint p = e->position().toPoint();
        return { p.x() + horizontalScrollBar()->value(), p.y() + verticalScrollBar()->value() };
    }

    void ApplyFrame()
    {
        setFrameStyle(m_grid.BorderSingle ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    }

    void UpdateScrollBars()
    {
        const bool vertical = m_grid.ScrollBars() == GridScrollBars::Vertical;
        setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        // Read after the policies are set, since showing or hiding a bar changes the viewport's
        // size.
        const QSize view = viewport()->size();
        // The end of the range puts the content's far edge at the viewport's edge: content 1000
        // wide in a view of 400 scrolls from 0 to 600. Content that fits gives the range 0 to 0,
        // and a bar shown as needed disappears.
        horizontalScrollBar()->setRange(0, std::max(0, m_grid.ContentWidth() - view.width()));
        horizontalScrollBar()->setPageStep(view.width());
        verticalScrollBar()->setRange(0, std::max(0, m_grid.ContentHeight() - view.height()));
        verticalScrollBar()->setPageStep(view.height());
        // One step scrolls by a default row, and by at least a pixel should the row height be 0.
        verticalScrollBar()->setSingleStep(std::max(1, m_grid.DefaultRowHeight()));
    }

    // Runs on the GUI thread even when the loader's worker asked for it, because the call is
    // posted to this widget; that is what allows it to touch the frame and the bars. The frame
    // comes first, as its width changes the viewport the ranges are computed from.
    void Refresh()
    {
        ApplyFrame();
        UpdateScrollBars();
        m_grid.ShowLoadErrors();
        viewport()->update();
    }

    TQLThumbnail2& m_grid;
    Bitmap m_canvas;
};

} // namespace

// A parent, when given, owns the widget and deletes it; the grid stays with the caller.
QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent)
{
    return new ThumbnailWidget(grid, parent);
}

} // namespace qlc
