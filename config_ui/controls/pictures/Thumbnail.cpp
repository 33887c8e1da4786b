// The thumbnail grid's widget: a thin scroll-area shell over TQLThumbnail2.
// The model lays out, paints, hit-tests and moves the current cell; the
// shell hands it the viewport's size, the scroll position, the mouse, the
// keys, the font and the palette, paints what the model drew and scrolls
// the current cell into view when a key or a drag moved it.
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "platform/ui/widgets/ControlPainting.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace qlc {

namespace {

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
        viewport()->setMouseTracking(true);
        // Called on the GUI thread and on the thumbnail loader's worker: post
        // the update, never wait here. The destructor clears the callback
        // under the grid's lock, so no post can outlive this widget.
        m_grid.SetOnRepaint([this] {
            QMetaObject::invokeMethod(
                this, [this] { Refresh(); }, Qt::QueuedConnection);
        });
        setFocusPolicy(Qt::StrongFocus);
        SyncLook();
    }
    ~ThumbnailWidget() override { m_grid.SetOnRepaint(nullptr); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QWidget* vp = viewport();
        if (m_canvas.Width() != vp->width() || m_canvas.Height() != vp->height())
            m_canvas.Resize(vp->width(), vp->height());
        if (m_canvas.Empty())
            return;
        m_grid.Paint(m_canvas, horizontalScrollBar()->value(), verticalScrollBar()->value());
        QPainter p(vp);
        p.drawImage(0, 0, ToQImage(m_canvas));
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QAbstractScrollArea::resizeEvent(e);
        m_grid.SetSize(width(), height());
        UpdateScrollBars();
    }

    void scrollContentsBy(int, int) override
    {
        // With MultiRows the grid scrolls only vertically.
        int x = horizontalScrollBar()->value(), y = verticalScrollBar()->value();
        m_grid.ClampScroll(x, y, viewport()->width(), viewport()->height());
        if (x != horizontalScrollBar()->value())
            horizontalScrollBar()->setValue(x);
        viewport()->update();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint at = ContentPoint(e);
        const GridCursor cursor = m_grid.MouseMove(at.x(), at.y());
        viewport()->setCursor(cursor == GridCursor::Hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // With the left button held since a press here the current cell
        // follows the mouse.
        if (m_dragging && (e->buttons() & Qt::LeftButton) && m_grid.MouseDrag(at.x(), at.y()))
            ShowCurrent();
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint at = ContentPoint(e);
        const GridMouseButton button = e->button() == Qt::LeftButton ? GridMouseButton::Left
            : e->button() == Qt::RightButton                         ? GridMouseButton::Right
                                                                     : GridMouseButton::Middle;
        m_dragging = button == GridMouseButton::Left;
        if (m_grid.MousePress(at.x(), at.y(), button))
            viewport()->update();
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_dragging = false;
        QAbstractScrollArea::mouseReleaseEvent(e);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        const auto key = KeyOf(e->key());
        if (!key) {
            QAbstractScrollArea::keyPressEvent(e);
            return;
        }
        const int pageRows = std::max(1, viewport()->height() / std::max(1, m_grid.DefaultRowHeight()));
        if (m_grid.KeyDown(*key, (e->modifiers() & Qt::ControlModifier) != 0, pageRows))
            ShowCurrent();
        e->accept();
    }

    void changeEvent(QEvent* e) override
    {
        QAbstractScrollArea::changeEvent(e);
        // The font and its colour are set one after the other: follow both.
        if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange)
            SyncLook();
    }

private:
    static std::optional<GridKey> KeyOf(int key)
    {
        switch (key) {
        case Qt::Key_Up:
            return GridKey::Up;
        case Qt::Key_Down:
            return GridKey::Down;
        case Qt::Key_Left:
            return GridKey::Left;
        case Qt::Key_Right:
            return GridKey::Right;
        case Qt::Key_PageUp:
            return GridKey::PageUp;
        case Qt::Key_PageDown:
            return GridKey::PageDown;
        case Qt::Key_Home:
            return GridKey::Home;
        case Qt::Key_End:
            return GridKey::End;
        default:
            return std::nullopt;
        }
    }

    // The grid's colour, and the font and font colour of its titles, from
    // the widget's own or inherited font and palette.
    void SyncLook()
    {
        const QFont f = font();
        TextFont tf;
        tf.Family = f.family().toStdString();
        tf.PixelSize = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        tf.Bold = f.bold();
        tf.Italic = f.italic();
        tf.Underline = f.underline();
        tf.StrikeOut = f.strikeOut();
        const TColor colour = ToTColor(palette().color(QPalette::Base));
        const TColor text = ToTColor(palette().color(QPalette::Text));
        if (colour != m_grid.Color())
            m_grid.SetColor(colour);
        if (tf != m_grid.Font() || text != m_grid.FontColor())
            m_grid.SetFont(tf, text);
    }

    // Scrolls so that the current cell is in view (across only without MultiRows).
    void ShowCurrent()
    {
        const Rect cell = m_grid.CellRect(m_grid.Current());
        const QSize view = viewport()->size();
        auto scrollTo = [](QScrollBar* bar, int first, int last, int extent) {
            const int at = bar->value();
            if (last > at + extent)
                bar->setValue(std::max(first, last - extent));
            if (first < bar->value())
                bar->setValue(first);
        };
        scrollTo(verticalScrollBar(), cell.top, cell.bottom, view.height());
        if (!m_grid.MultiRows())
            scrollTo(horizontalScrollBar(), cell.left, cell.right, view.width());
        viewport()->update();
    }

    QPoint ContentPoint(const QMouseEvent* e) const
    {
        const QPoint p = e->position().toPoint();
        return { p.x() + horizontalScrollBar()->value(), p.y() + verticalScrollBar()->value() };
    }

    void UpdateScrollBars()
    {
        const GridScrollBars bars = m_grid.ScrollBars();
        const bool vertical = bars == GridScrollBars::Vertical || bars == GridScrollBars::Both;
        const bool horizontal = bars == GridScrollBars::Horizontal || bars == GridScrollBars::Both;
        setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const QSize view = viewport()->size();
        horizontalScrollBar()->setRange(0, std::max(0, m_grid.ContentWidth() - view.width()));
        horizontalScrollBar()->setPageStep(view.width());
        verticalScrollBar()->setRange(0, std::max(0, m_grid.ContentHeight() - view.height()));
        verticalScrollBar()->setPageStep(view.height());
        verticalScrollBar()->setSingleStep(std::max(1, m_grid.DefaultRowHeight()));
    }

    void Refresh()
    {
        UpdateScrollBars();
        m_grid.ShowLoadErrors();
        viewport()->update();
    }

    TQLThumbnail2& m_grid;
    Bitmap m_canvas;
    bool m_dragging = false;
};

} // namespace

QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent)
{
    return new ThumbnailWidget(grid, parent);
}

} // namespace qlc
