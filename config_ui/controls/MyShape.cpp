/*
 * Paints a shape with Qt from the model's kind, pen and brush. Each paint reads the model afresh,
 * works out the inset box, shrinks it to a centred square for the equal-sided kinds, then builds
 * pen and brush through the two ToQt mappings and draws. The widget registers no callback with the
 * model, so a changed property shows with the next paint.
 */
#include "config_ui/controls/MyShape.h"

#include "platform/ui/widgets/ControlPainting.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace qlc {

namespace {

Qt::BrushStyle ToQt(BrushStyle s)
{
    switch (s) {
    case BrushStyle::Solid:
        return Qt::SolidPattern;
    case BrushStyle::Clear:
        return Qt::NoBrush;
    case BrushStyle::Horizontal:
        return Qt::HorPattern;
    case BrushStyle::Vertical:
        return Qt::VerPattern;
    case BrushStyle::FDiagonal:
        return Qt::FDiagPattern;
    case BrushStyle::BDiagonal:
        return Qt::BDiagPattern;
    case BrushStyle::Cross:
        return Qt::CrossPattern;
    case BrushStyle::DiagCross:
        return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

Qt::PenStyle ToQt(PenStyle s)
{
    switch (s) {
    case PenStyle::Solid:
    case PenStyle::InsideFrame:
        return Qt::SolidLine;
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::DashDotDot:
        return Qt::DashDotDotLine;
    case PenStyle::Clear:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}

} // namespace

// Draws the shape as the standard shape control does: the figure inset by
// half the pen width; squares, rounded squares and circles centred in the
// control with the shorter side.
class ShapeWidget final : public QWidget {
public:
    ShapeWidget(const TMyShape& shape, QWidget* parent)
        : QWidget(parent)
        , m_shape(shape)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int penWidth = std::max(0, m_shape.PenWidth);
        // In a control of 100 x 60 with pen width 4 the box starts at 2, 2 and measures 97 x 57; a
        // square then gets side 57 and moves to x = 2 + (97 - 57) / 2 = 22.
        int x = penWidth / 2, y = x;
        int w = width() - penWidth + 1, h = height() - penWidth + 1;
        // Without a pen the formula gives one pixel more than the control has, 101 for a width of
        // 100.
        if (penWidth == 0) {
            --w;
            --h;
        }
        const int s = std::min(w, h);
        if (m_shape.Shape == ShapeType::Square || m_shape.Shape == ShapeType::RoundSquare
            || m_shape.Shape == ShapeType::Circle) {
            x += (w - s) / 2;
            y += (h - s) / 2;
            w = h = s;
        }
        if (w <= 0 || h <= 0)
            return;
        // Qt takes width 0 as a one-pixel cosmetic pen, so the absence of a pen is expressed by
        // the style below instead.
        QPen pen(ToQColor(ColorToRGB(m_shape.PenColor)), std::max(1, penWidth), ToQt(m_shape.PenKind));
        pen.setJoinStyle(Qt::MiterJoin);
        if (penWidth == 0)
            pen.setStyle(Qt::NoPen);
        p.setPen(pen);
        QBrush brush(ToQColor(ColorToRGB(m_shape.BrushColor)), ToQt(m_shape.BrushKind));
        p.setBrush(brush);
        // Outlines cover x .. x + w - 1 like the classic figure calls.
        const QRect r(x, y, w - 1, h - 1);
        switch (m_shape.Shape) {
        case ShapeType::Rectangle:
        case ShapeType::Square:
            // Filled apart from the outline: drawRect would fill only r, one pixel short at the
            // right and bottom, which shows when there is no pen. The brush is then cleared so
            // that the outline call does not fill again.
            if (m_shape.BrushKind != BrushStyle::Clear)
                p.fillRect(QRect(x, y, w, h), brush);
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            break;
        case ShapeType::RoundRect:
        case ShapeType::RoundSquare:
            p.setRenderHint(QPainter::Antialiasing);
            // The corner radius is an eighth of the box's shorter side, 7.125 pixels for a side of
            // 57.
            p.drawRoundedRect(r, s / 8.0, s / 8.0);
            break;
        case ShapeType::Ellipse:
        case ShapeType::Circle:
            p.setRenderHint(QPainter::Antialiasing);
            p.drawEllipse(r);
            break;
        }
    }

private:
    // Held by reference: the shape must outlive the widget.
    const TMyShape& m_shape;
};

QWidget* CreateShapeWidget(const TMyShape& shape, QWidget* parent)
{
    return new ShapeWidget(shape, parent);
}

} // namespace qlc
