#include "config_ui/window/reader/ControlLayout.h"

#include "config_ui/window/reader/ControlWidgets.h"

#include <QFontMetrics>
#include <QStackedWidget>

#include <algorithm>

namespace qlc::windowreader {

void LayoutChildren(ControlState& container)
{
    QWidget* w = container.widget;
    if (!w)
        return;
    if (container.layingOut)
        return;
    container.layingOut = true;
    QRect area = w->contentsRect();
    if (const std::optional<QRect> pageArea = PageAreaOf(w)) {
        // A page control places its pages when it is shown; a window not
        // shown yet gets them placed here, where the control will put them.
        const QRect pages = *pageArea;
        if (auto* stack = w->findChild<QStackedWidget*>()) {
            stack->setGeometry(pages);
            for (int i = 0; i < stack->count(); ++i)
                stack->widget(i)->setGeometry(QRect(QPoint(0, 0), pages.size()));
        }
        area = QRect(QPoint(0, 0), pages.size());
    }
    for (AlignKind kind :
        { AlignKind::Top, AlignKind::Bottom, AlignKind::Left, AlignKind::Right, AlignKind::Client }) {
        for (ControlState* c : container.children) {
            if (c->align != kind || !c->widget || c->widget->isHidden() || (c->cls & kTabSheet))
                continue;
            const int dw = c->design.Width(), dh = c->design.Height();
            QRect r;
            switch (kind) {
            case AlignKind::Top:
                r = QRect(area.left(), area.top(), area.width(), dh);
                area.setTop(area.top() + dh);
                break;
            case AlignKind::Bottom:
                r = QRect(area.left(), area.bottom() + 1 - dh, area.width(), dh);
                area.setBottom(area.bottom() - dh);
                break;
            case AlignKind::Left:
                r = QRect(area.left(), area.top(), dw, area.height());
                area.setLeft(area.left() + dw);
                break;
            case AlignKind::Right:
                r = QRect(area.right() + 1 - dw, area.top(), dw, area.height());
                area.setRight(area.right() - dw);
                break;
            default:
                r = area;
                break;
            }
            c->widget->setGeometry(r.normalized().isValid() ? r : QRect(r.topLeft(), QSize(0, 0)));
        }
    }
    const int pw = w->width(), ph = w->height();
    for (ControlState* c : container.children) {
        if (c->align != AlignKind::None || !c->widget || (c->cls & kTabSheet) || !c->boundsSet)
            continue;
        const int dx = pw - c->designParentWidth, dy = ph - c->designParentHeight;
        int left = c->design.left, top = c->design.top, width = c->design.Width(),
            height = c->design.Height();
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
        c->widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
    }
    container.layingOut = false;
}

void AutoSizeLabel(ControlState& s)
{
    if (!s.autoSize || !s.widget || (s.align != AlignKind::None && s.align != AlignKind::Custom))
        return;
    QString text = QString::fromStdString(s.caption);
    if (text.isEmpty() || text == "&")
        text += ' ';
    const QFontMetrics m(s.widget->font());
    QRect r;
    if (s.wordWrap)
        r = m.boundingRect(QRect(0, 0, std::max(1, s.design.Width()), 100000), TextFlags(s, false), text);
    else
        r = m.boundingRect(QRect(0, 0, 100000, 100000), TextFlags(s, false) & ~Qt::TextWordWrap, text);
    const int w = s.wordWrap ? s.design.Width() : r.width();
    s.design.right = s.design.left + w;
    s.design.bottom = s.design.top + r.height();
    s.widget->setGeometry(s.design.left, s.design.top, w, r.height());
}

void AutoSizeImage(ControlState& s)
{
    if (!s.autoSize || s.picture.Empty() || !s.widget)
        return;
    s.design.right = s.design.left + s.picture.Width();
    s.design.bottom = s.design.top + s.picture.Height();
    s.widget->setGeometry(s.design.left, s.design.top, s.picture.Width(), s.picture.Height());
}

} // namespace qlc::windowreader
