/*
 * Keeps the thumbnail grid's settings and check marks, and shows the grid as a widget that paints
 * its frame. The property setters and SetItems end in Changed, which calls OnChange; a live widget
 * has hooked that to update(), so Qt repaints later.
 */
#include "config_ui/Thumbnail.h"

#include "platform/ui/ControlPainting.h"

#include <QPainter>
#include <QWidget>

namespace qlc {

void TQLThumbnail2::SetPictureWidth(int32_t width)
{
    m_pictureWidth = width;
    Changed();
}

void TQLThumbnail2::SetPictureHeight(int32_t height)
{
    m_pictureHeight = height;
    Changed();
}

void TQLThumbnail2::SetShowCheckBox(bool on)
{
    m_showCheckBox = on;
    Changed();
}

void TQLThumbnail2::SetShowTitle(bool on)
{
    m_showTitle = on;
    Changed();
}

void TQLThumbnail2::SetMultiRows(bool on)
{
    m_multiRows = on;
    Changed();
}

bool TQLThumbnail2::Checked(int i) const
{
    return i >= 0 && i < MaxChecked && m_checked[static_cast<size_t>(i)];
}

void TQLThumbnail2::SetChecked(int i, bool on)
{
    if (i >= 0 && i < MaxChecked)
        m_checked[static_cast<size_t>(i)] = on;
}

// Only the pointer is stored, so the vector has to stay alive while the grid refers to it.
void TQLThumbnail2::SetItems(const std::vector<std::string>* items)
{
    m_items = items;
    Changed();
}

void TQLThumbnail2::Changed()
{
    if (OnChange)
        OnChange();
}

// The grid's widget. For now it shows the grid's colour and frame; the
// cells come with the grid's drawing.
class ThumbnailWidget final : public QWidget {
public:
    ThumbnailWidget(TQLThumbnail2& grid, QWidget* parent)
        : QWidget(parent)
        , m_grid(grid)
    {
        // The lambda holds this widget's address, so the destructor must empty the slot.
        m_grid.OnChange = [this] { update(); };
        setAutoFillBackground(true);
    }
    ~ThumbnailWidget() override { m_grid.OnChange = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_grid.BorderSingle)
            return;
        QPainter p(this);
        p.setPen(palette().color(QPalette::Dark));
        // The outline reaches one pixel past the rectangle's size: a 100 x 60 widget needs 99 x 59
        // to keep its right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    TQLThumbnail2& m_grid;
};

QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent)
{
    return new ThumbnailWidget(grid, parent);
}

} // namespace qlc
