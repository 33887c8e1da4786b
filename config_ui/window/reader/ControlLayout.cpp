/*
 * Computes the geometry of a container's child widgets from the bounds kept in each ControlState.
 * LayoutChildren first docks aligned children, cutting strips off the free area, then moves or
 * stretches anchored ones by how far the parent's size differs from the designed one.
 * AutoSizeLabel and AutoSizeImage write their result back into the design bounds, so a later
 * layout works from the new size. StackChildren changes only which sibling lies on top.
 */
#include "config_ui/window/reader/ControlLayout.h"

#include "config_ui/window/reader/ControlWidgets.h"
#include "platform/ui/widgets/ToolkitWidget.h"

#include <QFontMetrics>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>

namespace qlc::windowreader {

namespace {

// A size within the control's Constraints.
int Bounded(int v, int min, int max)
{
    // A limit of 0 or less means none. The minimum is applied last and so wins over a smaller
    // maximum: 50 with minimum 80 and maximum 60 gives 80.
    if (max > 0)
        v = std::min(v, max);
    return min > 0 ? std::max(v, min) : v;
}

int BoundedWidth(const ControlState& c, int width)
{
    return Bounded(width, c.minWidth, c.maxWidth);
}

int BoundedHeight(const ControlState& c, int height)
{
    return Bounded(height, c.minHeight, c.maxHeight);
}

} // namespace

void LayoutChildren(ControlState& container)
{
    QWidget* w = ToQWidget(container.widget);
    if (!w)
        return;
    // Placing children can resize widgets and lead back here for the same container; the flag ends
    // such a nested call at once.
    if (container.layingOut)
        return;
    container.layingOut = true;
    // The contents rectangle already leaves out the bevels and border that SetPanelMargins
    // reserved on a panel.
    QRect area = w->contentsRect();
    if (const std::optional<Rect> pageArea = PageAreaOf(container.widget)) {
        // A page control places its pages when it is shown; a window not
        // shown yet gets them placed here, where the control will put them.
        const QRect pages(pageArea->left, pageArea->top, pageArea->Width(), pageArea->Height());
        if (auto* stack = w->findChild<QStackedWidget*>()) {
            stack->setGeometry(pages);
            for (int i = 0; i < stack->count(); ++i)
                stack->widget(i)->setGeometry(QRect(QPoint(0, 0), pages.size()));
        }
        area = QRect(QPoint(0, 0), pages.size());
    }
    const Edges& pad = container.padding;
    area.adjust(pad.left, pad.top, -pad.right, -pad.bottom);
    // The order decides who gets the corners. In a 400x300 area, a top control 30 high takes the
    // full width, a left one 100 wide then gets height 270, and a client gets 300x270 at (100,
    // 30). Client controls do not shrink the area, so several of them overlap.
    for (AlignKind kind :
        { AlignKind::Top, AlignKind::Bottom, AlignKind::Left, AlignKind::Right, AlignKind::Client }) {
        for (ControlState* c : container.children) {
            QWidget* cw = ToQWidget(c->widget);
            // isHidden() is the widget's own flag: a switched-off control gives up its strip,
            // while one in a window not yet shown keeps it.
            if (c->align != kind || !cw || cw->isHidden() || (c->cls & kTabSheet))
                continue;
            const int dw = BoundedWidth(*c, c->design.Width()), dh = BoundedHeight(*c, c->design.Height());
            const Edges m = c->alignWithMargins ? c->margins : Edges {};
            const int across = m.left + m.right, down = m.top + m.bottom;
            QRect r;
            switch (kind) {
            case AlignKind::Top:
                r = QRect(area.left() + m.left, area.top() + m.top, area.width() - across, dh);
                area.setTop(area.top() + dh + down);
                break;
            case AlignKind::Bottom:
                // QRect::bottom() is the last row inside, hence the + 1. With bottom 299, height
                // 40 and margins of 5, the control starts at 255 and the free area then ends at
                // 249.
                r = QRect(area.left() + m.left, area.bottom() + 1 - m.bottom - dh, area.width() - across, dh);
                area.setBottom(area.bottom() - dh - down);
                break;
            case AlignKind::Left:
                r = QRect(area.left() + m.left, area.top() + m.top, dw, area.height() - down);
                area.setLeft(area.left() + dw + across);
                break;
            case AlignKind::Right:
                r = QRect(area.right() + 1 - m.right - dw, area.top() + m.top, dw, area.height() - down);
                area.setRight(area.right() - dw - across);
                break;
            default:
                r = area.adjusted(m.left, m.top, -m.right, -m.bottom);
                break;
            }
            r.setWidth(BoundedWidth(*c, r.width()));
            r.setHeight(BoundedHeight(*c, r.height()));
            cw->setGeometry(r.normalized().isValid() ? r : QRect(r.topLeft(), QSize(0, 0)));
        }
    }
    const int pw = w->width(), ph = w->height();
    for (ControlState* c : container.children) {
        QWidget* cw = ToQWidget(c->widget);
        if (c->align != AlignKind::None || !cw || (c->cls & kTabSheet) || !c->boundsSet)
            continue;
        // Offsets start from the design bounds, not from the present geometry, so repeated
        // resizing does not add up errors.
        const int dx = pw - c->designParentWidth, dy = ph - c->designParentHeight;
        int left = c->design.left, top = c->design.top, width = c->design.Width(),
            height = c->design.Height();
        // With the parent 60 wider than designed, a control at left 10 and width 80 becomes 140
        // wide when anchored on both sides, moves to left 70 when anchored right only, and
        // otherwise stays.
        if (c->anchors & akRight) {
            if (c->anchors & akLeft)
                width += dx;
            else
                left += dx;
        }
        if (c->anchors & akBottom) {
            if (c->anchors & akTop)
                height += dy;
            else
                top += dy;
        }
        cw->setGeometry(
            left, top, std::max(0, BoundedWidth(*c, width)), std::max(0, BoundedHeight(*c, height)));
    }
    container.layingOut = false;
}

void StackChildren(ControlState& container)
{
    // raise() puts a widget above its siblings, so the last one raised ends on top: windowless
    // controls go first, windowed ones after them.
    for (const bool windowed : { false, true })
        for (ControlState* c : container.children) {
            QWidget* w = ToQWidget(c->widget);
            if (w && !(c->cls & kTabSheet) && ((c->cls & kWinControls) != 0) == windowed)
                w->raise();
        }
}

void AutoSizeLabel(ControlState& s)
{
    QWidget* widget = ToQWidget(s.widget);
    if (!s.autoSize || !widget || (s.align != AlignKind::None && s.align != AlignKind::Custom))
        return;
    QString text = QString::fromStdString(s.caption);
    // A caption with nothing visible would measure as empty; the blank gives the label the height
    // of one line.
    if (text.isEmpty() || text == "&")
        text += ' ';
    const QFontMetrics m(widget->font());
    QRect r;
    if (s.wordWrap)
        r = m.boundingRect(QRect(0, 0, std::max(1, s.design.Width()), 100000), TextFlags(s, false), text);
    else
        r = m.boundingRect(QRect(0, 0, 100000, 100000), TextFlags(s, false) & ~Qt::TextWordWrap, text);
    const int w = s.wordWrap ? s.design.Width() : r.width();
    // A right-justified label keeps its right edge; others their left.
    if (s.alignment == 1)
        s.design.left = s.design.right - w;
    else
        s.design.right = s.design.left + w;
    s.design.bottom = s.design.top + r.height();
    widget->setGeometry(s.design.left, s.design.top, w, r.height());
}

void AutoSizeImage(ControlState& s)
{
    QWidget* widget = ToQWidget(s.widget);
    if (!s.autoSize || s.picture.Empty() || !widget)
        return;
    // For a docked image, these bounds set the thickness of the strip it takes in LayoutChildren.
    s.design.right = s.design.left + s.picture.Width();
    s.design.bottom = s.design.top + s.picture.Height();
    widget->setGeometry(s.design.left, s.design.top, s.picture.Width(), s.picture.Height());
}

} // namespace qlc::windowreader
