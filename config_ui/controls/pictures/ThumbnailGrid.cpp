/*
 * Lays pictures out in equal cells, paints the visible ones into a bitmap and turns mouse and key
 * input into check marks and a current cell. Setters store a value; those that affect cell size or
 * count run UpdateLayout, whose counts and cell size all hit testing and painting use. Thumbnails
 * come from m_loader, whose worker fills one slot per picture and calls Repaint after each, so
 * slots are read through Visit. Mouse, key and SelectIndex moves all end in FocusCell, which
 * raises OnSelectItem, sets m_current and asks for a repaint.
 */
#include "config_ui/controls/pictures/ThumbnailGrid.h"

#include <algorithm>
#include <stdexcept>

#include "platform/gfx/drawing/PenDrawing.h"
#include "platform/ui/widgets/SystemColors.h"

namespace qlc {

using namespace grid_colours;

namespace {

// Swaps the lowest and third bytes and drops the top one: 0x00112233 becomes 0x00332211.
Pixel BgrToPixel(TColor c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    return ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}

// The same byte swap the other way, so a 24-bit colour survives a round trip through both
// functions.
TColor PixelToBgr(Pixel p)
{
    return static_cast<TColor>(((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu));
}

// Mix on resolved colours, so that system colours come from the desktop.
Pixel MixResolved(TColor c1, TColor c2, int32_t p)
{
    // Mix takes its colours in BGR order while ResolveColor gives pixels, hence the conversion
    // before and after.
    return BgrToPixel(Mix(PixelToBgr(ResolveColor(c1)), PixelToBgr(ResolveColor(c2)), p));
}

} // namespace

Pixel ResolveColor(TColor color)
{
    const uint32_t u = static_cast<uint32_t>(color);
    // A top byte of 0xFF marks a system colour whose index is the low byte: 0xFF00000D asks for
    // system colour 13. Other values are plain BGR colours.
    if ((u & 0xFF000000u) == 0xFF000000u)
        return SystemColor(static_cast<int>(u & 0xFFu));
    return BgrToPixel(color);
}

// The colours of one paint, worked out once.
struct TQLThumbnail2::CellColours {
    Pixel Color; // the grid's Color
    Pixel FramePen; // Mix(black, Color, 20)
    Pixel FrameBrush; // Mix(black, Color, 5)
    Pixel SelectedPen; // Mix(clHighlight, Color, 100)
    Pixel SelectedBrush; // Mix(black, Color, 10)
    Pixel CheckBoxPen; // Mix(black, Color, 30)
    Pixel Font;
    Pixel Highlight;
    Pixel HighlightText;
};

TQLThumbnail2::TQLThumbnail2()
    : m_checked(CheckMarkMinimum, false)
{
}

TQLThumbnail2::~TQLThumbnail2()
{
    // Joins the worker while the members still exist, because its progress callback calls Repaint
    // on this object.
    m_loader.Cancel();
}

// The order matters: the item count must be known before UpdateLayout counts rows, and the loader
// starts on the new list. Check marks belong to an index, not to a file, so existing ones stay and
// the vector only grows.
void TQLThumbnail2::SetItems(const std::vector<std::string>& list)
{
    m_items = list;
    m_hasItems = true;
    if (m_checked.size() < m_items.size())
        m_checked.resize(m_items.size(), false);
    UpdateLayout();
    LoadThumbnails();
    Repaint();
}

void TQLThumbnail2::UpdateLayout()
{
    // Until SetItems has run, the default counts and cell sizes stay in force, whatever the
    // setters change.
    if (!m_hasItems)
        return;
    // The 20 extra pixels hold the margin and frame that DrawCell places around the picture; the
    // 30 for a title hold its text below. An 80 x 60 picture gives cells of 100 x 80, or 100 x 110
    // with titles.
    m_colWidth = m_pictureWidth + 20;
    m_rowHeight = m_pictureHeight + 20 + (m_showTitle ? 30 : 0);
    const int count = ItemCount();
    int cols, rows;
    if (m_multiRows) {
        // A grid narrower than one cell still gets one column, which also keeps the division below
        // from dividing by zero. With a width of 350 and cells of 100 there are 3 columns, so 10
        // pictures take 10 / 3 = 3 full rows plus 1 for the remainder.
        cols = m_colWidth > 0 ? std::max(1, m_width / m_colWidth) : 1;
        rows = count / cols + (count % cols != 0 ? 1 : 0);
    } else {
        cols = count;
        rows = 1;
    }
    // The grid keeps at least one row and one column; the current cell stays inside.
    m_rowCount = std::max(1, rows);
    m_colCount = std::max(1, cols);
    // The current cell is moved inside silently here; OnSelectItem is not raised.
    m_current.Row = std::min(m_current.Row, m_rowCount - 1);
    m_current.Col = std::min(m_current.Col, m_colCount - 1);
}

void TQLThumbnail2::LoadThumbnails()
{
    if (!m_hasItems)
        return;
    // Unlike a load that skips what it cannot read, every picture keeps its
    // own slot: a missing or unreadable file becomes a placeholder titled
    // with its file name, so the later thumbnails and titles stay in their
    // cells.
    m_loader.Start(m_items, m_pictureWidth, m_pictureHeight, [this] { Repaint(); });
}

void TQLThumbnail2::SetOnRepaint(std::function<void()> repaint)
{
    std::lock_guard lock(m_repaintMutex);
    m_onRepaint = std::move(repaint);
}

// Runs on the GUI thread and on the worker. The callback is copied under the lock and called after
// releasing it, so it may itself call SetOnRepaint without deadlock.
void TQLThumbnail2::Repaint()
{
    std::function<void()> repaint;
    {
        std::lock_guard lock(m_repaintMutex);
        repaint = m_onRepaint;
    }
    if (repaint)
        repaint();
}

void TQLThumbnail2::SetPictureWidth(int32_t value)
{
    // Only the upper limit is applied. With a side below 1 the loader makes no thumbnails, and
    // CellAt and Paint check for cell sizes of 0 or less.
    m_pictureWidth = std::min(value, MaxPictureSide);
    UpdateLayout();
    LoadThumbnails();
    Repaint();
}

void TQLThumbnail2::SetPictureHeight(int32_t value)
{
    m_pictureHeight = std::min(value, MaxPictureSide);
    UpdateLayout();
    LoadThumbnails();
}

void TQLThumbnail2::SetShowCheckBox(bool value)
{
    m_showCheckBox = value;
    UpdateLayout();
    Repaint();
}

void TQLThumbnail2::SetShowTitle(bool value)
{
    m_showTitle = value;
    UpdateLayout();
    Repaint();
}

void TQLThumbnail2::SetMultiRows(bool value)
{
    m_multiRows = value;
    // Replaces whatever SetScrollBars chose before: rows that wrap at the width need scrolling
    // down only, a single row across only.
    m_scrollBars = value ? GridScrollBars::Vertical : GridScrollBars::Horizontal;
    UpdateLayout();
    Repaint();
}

void TQLThumbnail2::SetScrollBars(GridScrollBars value)
{
    m_scrollBars = value;
    Repaint();
}

void TQLThumbnail2::SetColor(TColor value)
{
    m_color = value;
    Repaint();
}

void TQLThumbnail2::SetFont(const TextFont& font, TColor color)
{
    m_font = font;
    m_fontColor = color;
    Repaint();
}

void TQLThumbnail2::SetSize(int width, int height)
{
    // An unchanged size returns early, so repeated size notices cost neither a layout nor a
    // repaint.
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    UpdateLayout();
    Repaint();
}

bool TQLThumbnail2::Checked(int i) const
{
    return i >= 0 && static_cast<size_t>(i) < m_checked.size() && m_checked[static_cast<size_t>(i)];
}

// Grows the marks to fit: index 1500 makes 1501 of them, the new ones off. It does not repaint;
// MousePress gets its repaint from the FocusCell that follows.
void TQLThumbnail2::SetChecked(int i, bool value)
{
    if (i < 0)
        throw std::out_of_range("check mark index below 0");
    if (static_cast<size_t>(i) >= m_checked.size())
        m_checked.resize(static_cast<size_t>(i) + 1, false);
    m_checked[static_cast<size_t>(i)] = value;
}

void TQLThumbnail2::ClampScroll(int& x, int& y, int viewWidth, int viewHeight) const
{
    // The inner max keeps the upper bound at 0 when the content is smaller than the view, since
    // std::clamp needs low <= high: 300 pixels of content in a 350 pixel view give the range 0 to
    // 0.
    x = m_multiRows ? 0 : std::clamp(x, 0, std::max(0, ContentWidth() - viewWidth));
    y = std::clamp(y, 0, std::max(0, ContentHeight() - viewHeight));
}

std::optional<GridCell> TQLThumbnail2::CellAt(int x, int y) const
{
    // Negative positions must be refused before dividing: integer division rounds towards zero, so
    // -5 / 100 would name column 0.
    if (x < 0 || y < 0 || m_colWidth <= 0 || m_rowHeight <= 0)
        return std::nullopt;
    const GridCell cell { x / m_colWidth, y / m_rowHeight };
    // Empty cells after the last picture still count as cells here; callers that need a picture
    // ask HoldsPicture as well.
    if (cell.Col >= m_colCount || cell.Row >= m_rowCount)
        return std::nullopt;
    return cell;
}

Rect TQLThumbnail2::CellRect(GridCell cell) const
{
    const int left = cell.Col * m_colWidth;
    const int top = cell.Row * m_rowHeight;
    // Right and bottom are exclusive: they equal the left and top of the neighbouring cells.
    return Rect { left, top, left + m_colWidth, top + m_rowHeight };
}

// ---- selection ----

void TQLThumbnail2::SelectCell(GridCell cell)
{
    // The grid may stand on an empty cell after the last picture; the
    // picture reported is then the last one.
    int index = IndexOf(cell);
    if (index > ItemCount() - 1)
        index = ItemCount() - 1;
    // With no pictures the step above gives -1, so an empty grid reports index 0; a handler must
    // check it against the list.
    if (index < 0)
        index = 0;
    if (OnSelectItem)
        OnSelectItem(nullptr, index);
}

void TQLThumbnail2::FocusCell(GridCell cell)
{
    if (cell.Col < 0 || cell.Row < 0 || cell.Col >= m_colCount || cell.Row >= m_rowCount)
        throw std::out_of_range("Grid index out of range");
    // The event comes before the move, so a handler that reads Current still sees the old cell,
    // and an exception from it leaves the current cell unchanged.
    SelectCell(cell);
    m_current = cell;
    Repaint();
}

// A change of both row and column raises two events. With 3 columns, going from cell (0, 0) to
// picture 7 first selects column 0 of row 2 (index 6), then column 1 (index 7). If the cell is
// already current nothing is raised.
void TQLThumbnail2::SelectIndex(int i)
{
    const GridCell target { i % m_colCount, i / m_colCount };
    if (target.Row != m_current.Row)
        FocusCell(GridCell { m_current.Col, target.Row });
    if (target.Col != m_current.Col)
        FocusCell(GridCell { target.Col, m_current.Row });
}

// ---- mouse ----

bool TQLThumbnail2::OverCheckBox(int x, int y) const
{
    const auto cell = CellAt(x, y);
    if (!cell || !HoldsPicture(*cell))
        return false;
    const Rect r = CellRect(*cell);
    // These offsets must follow the box that DrawCell places at 13 across and picture height + 6
    // down. For a height of 60 the hit area is 13 to 24 across and 66 to 77 down, both ends
    // included.
    return x >= r.left + 13 && x <= r.left + 24 && y >= r.top + m_pictureHeight + 6
        && y <= r.top + m_pictureHeight + 17;
}

GridCursor TQLThumbnail2::MouseMove(int x, int y)
{
    m_cursor = m_showCheckBox && OverCheckBox(x, y) ? GridCursor::Hand : GridCursor::Arrow;
    return m_cursor;
}

bool TQLThumbnail2::MousePress(int x, int y, GridMouseButton button)
{
    if (button != GridMouseButton::Left)
        return false;
    bool handled = false;
    // The press decides the hand itself, as the last move over the same
    // point would have.
    if (m_showCheckBox && MouseMove(x, y) == GridCursor::Hand) {
        // The hand cursor is only given over a cell that holds a picture, so CellAt has a value
        // here. Toggling before FocusCell lets its repaint show the new mark.
        const int i = IndexOf(*CellAt(x, y));
        SetChecked(i, !Checked(i));
        handled = true;
    }
    if (const auto cell = CellAt(x, y)) {
        FocusCell(*cell); // a press selects even the current cell again
        handled = true;
    } else if (handled) {
        Repaint();
    }
    return handled;
}

bool TQLThumbnail2::MouseDrag(int x, int y)
{
    const auto cell = CellAt(x, y);
    // Movement inside the current cell is ignored, so a drag raises one event per cell entered
    // rather than one per mouse move.
    if (!cell || *cell == m_current)
        return false;
    FocusCell(*cell);
    return true;
}

// Works out the wanted cell without regard to the edges, then limits it. In a grid of 4 rows, page
// down by 5 from row 2 asks for row 7 and lands on row 3. Left and Right stop at the row's ends
// instead of wrapping.
bool TQLThumbnail2::KeyDown(GridKey key, bool control, int pageRows)
{
    GridCell to = m_current;
    const int page = std::max(1, pageRows);
    switch (key) {
    case GridKey::Up:
        --to.Row;
        break;
    case GridKey::Down:
        ++to.Row;
        break;
    case GridKey::Left:
        --to.Col;
        break;
    case GridKey::Right:
        ++to.Col;
        break;
    case GridKey::PageUp:
        to.Row -= page;
        break;
    case GridKey::PageDown:
        to.Row += page;
        break;
    case GridKey::Home:
        to = control ? GridCell { 0, 0 } : GridCell { 0, to.Row };
        break;
    case GridKey::End:
        to = control ? GridCell { m_colCount - 1, m_rowCount - 1 } : GridCell { m_colCount - 1, to.Row };
        break;
    }
    to.Col = std::clamp(to.Col, 0, m_colCount - 1);
    to.Row = std::clamp(to.Row, 0, m_rowCount - 1);
    // A key that cannot move further, such as Up in the first row, raises no event.
    if (to == m_current)
        return false;
    FocusCell(to);
    return true;
}

// ---- thumbnails ----

int TQLThumbnail2::LoadedThumbnailCount() const
{
    int count = 0;
    m_loader.Visit([&](const std::vector<ThumbnailSlot>& slots) {
        count = static_cast<int>(std::count_if(slots.begin(), slots.end(),
            [](const ThumbnailSlot& s) { return s.Status == ThumbnailSlot::State::Loaded; }));
    });
    return count;
}

// Copies the title while Visit holds the loader's lock, as the worker may replace the slot
// afterwards. A picture that could not be loaded gives its file name.
std::string TQLThumbnail2::Title(int i) const
{
    std::string title;
    m_loader.Visit([&](const std::vector<ThumbnailSlot>& slots) {
        if (i >= 0 && static_cast<size_t>(i) < slots.size()
            && slots[static_cast<size_t>(i)].Status != ThumbnailSlot::State::Pending)
            title = slots[static_cast<size_t>(i)].Title;
    });
    return title;
}

void TQLThumbnail2::ShowLoadErrors()
{
    // The errors are taken out of the loader before the first box opens, so none is shown twice
    // and the worker can go on adding new ones meanwhile.
    for (const MessageBoxRequest& request : TakeLoadErrors())
        CurrentMessageBox().Show(request);
}

// ---- painting ----

void TQLThumbnail2::Paint(Bitmap& target, int scrollX, int scrollY) const
{
    if (m_multiRows || scrollX < 0)
        scrollX = 0;
    scrollY = std::max(0, scrollY);
    CellColours colours;
    colours.Color = ResolveColor(m_color);
    colours.FramePen = MixResolved(clBlack, m_color, 20);
    colours.FrameBrush = MixResolved(clBlack, m_color, 5);
    colours.SelectedPen = MixResolved(clHighlight, m_color, 100);
    colours.SelectedBrush = MixResolved(clBlack, m_color, 10);
    colours.CheckBoxPen = MixResolved(clBlack, m_color, 30);
    colours.Font = ResolveColor(m_fontColor);
    colours.Highlight = ResolveColor(clHighlight);
    colours.HighlightText = ResolveColor(clHighlightText);

    if (target.Empty())
        return;
    // Guards the divisions by cell size below.
    if (m_colWidth <= 0 || m_rowHeight <= 0) {
        target.Fill(colours.Color);
        return;
    }
    // Beyond the last column and row the grid shows its colour; every cell
    // fills itself.
    const int contentRight = ContentWidth() - scrollX;
    const int contentBottom = ContentHeight() - scrollY;
    target.FillRect(Rect { contentRight, 0, target.Width(), target.Height() }, colours.Color);
    target.FillRect(Rect { 0, contentBottom, target.Width(), target.Height() }, colours.Color);
    const int firstCol = std::max(0, scrollX / m_colWidth);
    // The -1 picks the last visible pixel: a 300 pixel wide target at offset 0 ends in column 299
    // / 100 = 2, not 3. A column that is partly scrolled out is still included.
    const int lastCol = std::min(m_colCount - 1, (scrollX + target.Width() - 1) / m_colWidth);
    const int firstRow = std::max(0, scrollY / m_rowHeight);
    const int lastRow = std::min(m_rowCount - 1, (scrollY + target.Height() - 1) / m_rowHeight);
    // The loader's lock is held until all visible cells are drawn, so the worker stores its next
    // thumbnail only after this paint.
    m_loader.Visit([&](const std::vector<ThumbnailSlot>& slots) {
        for (int row = firstRow; row <= lastRow; ++row)
            for (int col = firstCol; col <= lastCol; ++col) {
                const GridCell cell { col, row };
                Rect r = CellRect(cell);
                r = Rect { r.left - scrollX, r.top - scrollY, r.right - scrollX, r.bottom - scrollY };
                DrawCell(target, r, IndexOf(cell), cell == m_current, slots, colours);
            }
    });
}

// Draws from back to front: cell colour, frame, picture, check box, title. The box overlaps the
// picture's lower left corner and must come after it.
void TQLThumbnail2::DrawCell(Bitmap& target, const Rect& cell, int index, bool selected,
    const std::vector<ThumbnailSlot>& slots, const CellColours& colours) const
{
    const Rect clip = Intersect(cell, target.Bounds());
    if (clip.IsEmpty())
        return;
    target.FillRect(clip, colours.Color);
    if (index >= ItemCount())
        return;
    const int L = cell.left;
    const int T = cell.top;
    const int PW = m_pictureWidth;
    const int PH = m_pictureHeight;

    // Frame; the selected one is drawn with a 2-pixel pen one pixel further
    // in, so both share the outer edge.
    if (selected)
        DrawPenRectangle(target, Rect { L + 11, T + 11, L + PW + 20, T + PH + 20 }, 2, colours.SelectedPen,
            colours.SelectedBrush, clip);
    else
        DrawPenRectangle(target, Rect { L + 10, T + 10, L + PW + 20, T + PH + 20 }, 1, colours.FramePen,
            colours.FrameBrush, clip);

    const ThumbnailSlot* slot
        = static_cast<size_t>(index) < slots.size() ? &slots[static_cast<size_t>(index)] : nullptr;
    if (slot && slot->Status == ThumbnailSlot::State::Loaded)
        DrawClipped(target, L + (cell.Width() + 10 - PW) / 2, T + 15, slot->Image, clip);

    if (m_showCheckBox) {
        const Pixel pen = selected ? colours.SelectedPen : colours.CheckBoxPen;
        const Pixel brush = colours.Color;
        const int x = L + 13;
        const int y = T + PH + 6;
        DrawPenRectangle(target, Rect { x, y, x + 11, y + 11 }, 1, pen, brush, clip);
        if (Checked(index)) {
            // Two wide strokes form the tick, and the two pixels set afterwards trim the corner
            // where they meet.
            DrawWideLine(target, x + 1, y + 4, x + 5, y + 8, 2, pen, clip);
            DrawWideLine(target, x + 3, y + 8, x + 9, y + 2, 2, pen, clip);
            SetClippedPixel(target, x + 3, y + 8, brush, clip);
            SetClippedPixel(target, x + 5, y + 8, brush, clip);
        }
        // Drawn last, in the background colour just inside the border, so that the tick keeps its
        // distance from the border.
        DrawFrameRect(target, Rect { x + 1, y + 1, x + 10, y + 10 }, brush, clip);
    }

    if (m_showTitle && slot && slot->Status != ThumbnailSlot::State::Pending) {
        // The text starts 4 pixels below the frame and has the rest of the cell, 26 of the 30
        // pixels UpdateLayout adds for a title.
        const Rect textRect { L + 10, T + PH + 24, cell.right, cell.bottom };
        if (selected)
            DrawWrappedText(
                target, textRect, slot->Title, m_font, colours.HighlightText, colours.Highlight, clip);
        else
            DrawWrappedText(target, textRect, slot->Title, m_font, colours.Font, colours.Color, clip);
    }
}

} // namespace qlc
