/*
 * Paints a bevel from the shape and style held in a TMyBevel. The widget keeps only a reference
 * and reads it again at each paint, so the bevel must outlive the widget, and a changed shape or
 * style shows at the next repaint.
 */
#include "config_ui/controls/MyBevel.h"

#include "config_ui/forms/NamedConstants.h"
#include "platform/ui/widgets/ControlPainting.h"

#include <QPainter>
#include <QWidget>

namespace qlc {

// Draws the bevel as the standard bevel control does: lowered shows the
// shadow colour top and left and the highlight right and bottom; raised the
// other way round.
class BevelWidget final : public QWidget {
public:
    BevelWidget(const TMyBevel& bevel, QWidget* parent)
        : QWidget(parent)
        , m_bevel(bevel)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor c1 = ToQColor(ColorToRGB(SystemColorBase + 16)); // button shadow
        QColor c2 = ToQColor(ColorToRGB(SystemColorBase + 20)); // button highlight
        // Swapping the two colours once here turns every shape below from lowered to raised.
        if (m_bevel.Style == BevelStyle::Raised)
            std::swap(c1, c2);
        const int w = width(), h = height();
        auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
            p.setPen(c);
            p.drawLine(x1, y1, x2, y2);
        };
        // Draws left and top in the first colour, then right and bottom in the second, so the
        // second colour owns the top right and bottom left corners.
        auto box = [&](const QColor& a, const QColor& b, int l, int t, int r, int bt) {
            line(a, l, bt, l, t);
            line(a, l, t, r, t);
            line(b, r, t, r, bt);
            line(b, r, bt, l, bt);
        };
        switch (m_bevel.Shape) {
        case BevelShape::Box:
            box(c1, c2, 0, 0, w - 1, h - 1);
            break;
        case BevelShape::Frame:
            // The second box lies one pixel up and left over the first, which gives an etched
            // groove. At 100 x 50 the first spans 1,1 to 99,49 and the second 0,0 to 98,48.
            box(c2, c2, 1, 1, w - 1, h - 1);
            box(c1, c1, 0, 0, w - 2, h - 2);
            break;
        case BevelShape::TopLine:
            line(c1, 0, 0, w - 1, 0);
            line(c2, 0, 1, w - 1, 1);
            break;
        case BevelShape::BottomLine:
            line(c1, 0, h - 2, w - 1, h - 2);
            line(c2, 0, h - 1, w - 1, h - 1);
            break;
        case BevelShape::LeftLine:
            line(c1, 0, 0, 0, h - 1);
            line(c2, 1, 0, 1, h - 1);
            break;
        case BevelShape::RightLine:
            line(c1, w - 2, 0, w - 2, h - 1);
            line(c2, w - 1, 0, w - 1, h - 1);
            break;
        // A spacer takes up room in the window but draws nothing.
        case BevelShape::Spacer:
            break;
        }
    }

private:
    const TMyBevel& m_bevel;
};

QWidget* CreateBevelWidget(const TMyBevel& bevel, QWidget* parent)
{
    return new BevelWidget(bevel, parent);
}

} // namespace qlc
