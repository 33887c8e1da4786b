#pragma once
// TQLThumbnail2: the thumbnail grid of a configuration window, without any
// toolkit. A window's grid control forwards to it: it lays the pictures out
// in cells, paints the visible part into a bitmap, answers mouse movement
// with the cursor to show and mouse presses with check marks and selection.
//
// Coordinates: Paint takes the scroll offset of the visible area; CellAt,
// CellRect, MouseMove and MousePress work in content pixels (a position in
// the visible area plus the scroll offset). Cells are DefaultColWidth x
// DefaultRowHeight with no lines between them; cell (col, row) starts at
// (col * DefaultColWidth, row * DefaultRowHeight).
//
// Threads: every member is called on one (the GUI) thread. The thumbnails are
// decoded on a worker thread started by SetItems (and by a change of the
// picture size); cells whose thumbnail has not arrived yet are painted
// without a picture. The repaint callback runs on the GUI thread from the
// setters and on the worker thread after each thumbnail: the control must
// pass it on to the GUI thread (post an update) and must not wait for the GUI
// thread inside it, since destroying the grid waits for the worker.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config_ui/controls/pictures/ThumbnailLoader.h"
#include "display/pictures/PicturePreparation.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/drawing/TextDrawing.h"

namespace qlc {

class TQLThumbnail2;

// Raised with no sender and the index of the selected picture.
using TQLThumbnailSelectItemEvent = std::function<void(TQLThumbnail2* sender, int index)>;

// System colours as colour values: 0xFF000000 plus the index.
// The colours the grid starts with and draws its selection in.
namespace grid_colours {
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005u);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000Du);
inline constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000Eu);
inline constexpr TColor clBlack = 0;
} // namespace grid_colours

// A colour value (0x00BBGGRR, or a system colour) as a pixel (0x00RRGGBB),
// system colours taken from the desktop.
Pixel ResolveColor(TColor color);

enum class GridCursor { Arrow, Hand };
enum class GridMouseButton { Left, Right, Middle };
enum class GridScrollBars { None, Horizontal, Vertical, Both };
enum class GridKey { Up, Down, Left, Right, PageUp, PageDown, Home, End };

struct GridCell {
    int Col = 0;
    int Row = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

class TQLThumbnail2 {
public:
    // Check marks are kept for at least this many pictures.
    static constexpr int CheckMarkMinimum = 1001;
    // The largest thumbnail side: a cell larger than a screen could not be
    // seen whole. A larger PictureWidth or PictureHeight is taken as this.
    static constexpr int32_t MaxPictureSide = MaxThumbnailSide;

    TQLThumbnail2();
    ~TQLThumbnail2();
    TQLThumbnail2(const TQLThumbnail2&) = delete;
    TQLThumbnail2& operator=(const TQLThumbnail2&) = delete;

    // The picture files (full paths). Lays the grid out and starts loading
    // the thumbnails; the list is copied (the loader reads it on its thread).
    void SetItems(const std::vector<std::string>& list);
    bool HasItems() const { return m_hasItems; }
    const std::vector<std::string>& Items() const { return m_items; }
    int ItemCount() const { return static_cast<int>(m_items.size()); }

    // Moves the current cell to picture i's cell, the row first, then the
    // column; each change raises OnSelectItem. std::out_of_range when the
    // cell is outside the grid.
    void SelectIndex(int i);

    int32_t PictureWidth() const { return m_pictureWidth; }
    int32_t PictureHeight() const { return m_pictureHeight; }
    bool ShowCheckBox() const { return m_showCheckBox; }
    bool ShowTitle() const { return m_showTitle; }
    bool MultiRows() const { return m_multiRows; }
    void SetPictureWidth(int32_t value); // at most MaxPictureSide; lays out, reloads, repaints
    void SetPictureHeight(int32_t value); // at most MaxPictureSide; lays out, reloads
    void SetShowCheckBox(bool value); // lays out, repaints
    void SetShowTitle(bool value); // lays out, repaints
    void SetMultiRows(bool value); // scroll bars, lays out, repaints
    // The grid's own ScrollBars; MultiRows sets them too (vertical only
    // when on, horizontal only when off), whichever comes last counts.
    void SetScrollBars(GridScrollBars value);

    // The control's border (published; the window reader frames the control's widget by them).
    bool Ctl3D = true;
    bool BorderSingle = true;

    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    const TextFont& Font() const { return m_font; }
    TColor FontColor() const { return m_fontColor; }
    void SetFont(const TextFont& font, TColor color);

    // Check mark of picture i; false beyond the marks kept. Setting a mark
    // beyond them grows the marks (they also grow with a longer list).
    bool Checked(int i) const;
    void SetChecked(int i, bool value);
    int CheckMarkCount() const { return static_cast<int>(m_checked.size()); }

    // The control's outer size; a change lays the grid out and repaints.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void SetSize(int width, int height);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    int DefaultColWidth() const { return m_colWidth; }
    int DefaultRowHeight() const { return m_rowHeight; }
    GridCell Current() const { return m_current; }
    GridScrollBars ScrollBars() const { return m_scrollBars; }
    int ContentWidth() const { return m_colCount * m_colWidth; }
    int ContentHeight() const { return m_rowCount * m_rowHeight; }
    // Limits a scroll offset for a visible area of viewWidth x viewHeight:
    // within the content, and always 0 across while MultiRows is on.
    void ClampScroll(int& x, int& y, int viewWidth, int viewHeight) const;

    // The cell under a content position; none outside the cells.
    std::optional<GridCell> CellAt(int x, int y) const;
    Rect CellRect(GridCell cell) const;
    // Index of the picture a cell shows: row * ColCount + col.
    int IndexOf(GridCell cell) const { return cell.Row * m_colCount + cell.Col; }
    bool HoldsPicture(GridCell cell) const { return IndexOf(cell) < ItemCount(); }

    // Paints the visible area, whose top-left corner is (scrollX, scrollY) in
    // content pixels, into target (the visible area's size). Negative offsets
    // count as 0, and so does scrollX while MultiRows is on.
    void Paint(Bitmap& target, int scrollX, int scrollY) const;

    // The cursor for the mouse at a content position.
    GridCursor MouseMove(int x, int y);
    GridCursor Cursor() const { return m_cursor; }
    // Toggles a check mark under the hand cursor and selects the cell under
    // a left press. True when the press did either.
    bool MousePress(int x, int y, GridMouseButton button);
    // The mouse moved with the left button held since a press in the grid:
    // the current cell follows it from cell to cell. True when it moved.
    bool MouseDrag(int x, int y);
    // A key moves the current cell as the platform's string grid does: the
    // arrows by one cell (not past the grid's edges), the page keys by
    // pageRows rows, Home and End to the first and last column of the row,
    // and with control to the first and the last cell. Each move goes
    // through the selection handling (OnSelectItem). True when it moved.
    bool KeyDown(GridKey key, bool control, int pageRows);

    // Repaint requests; see Threads above.
    void SetOnRepaint(std::function<void()> repaint);
    TQLThumbnailSelectItemEvent OnSelectItem;

    // Thumbnails.
    bool ThumbnailsLoaded() const { return m_loader.Finished(); }
    void WaitForThumbnails() const { m_loader.WaitUntilFinished(); }
    int LoadedThumbnailCount() const;
    // Title of picture i (empty while it loads).
    std::string Title(int i) const;
    // The error boxes loading produced since the last call (a container
    // whose header could not be read, a picture that could not be decoded),
    // for the GUI thread to show; ShowLoadErrors shows them through the
    // installed message box service.
    std::vector<MessageBoxRequest> TakeLoadErrors() { return m_loader.TakeErrors(); }
    void ShowLoadErrors();

    // Column and row counts from the picture size, the options and Width.
    void UpdateLayout();
    // Restarts the thumbnail loading for the current picture size.
    void LoadThumbnails();

private:
    struct CellColours;
    void Repaint();
    void SelectCell(GridCell cell);
    void FocusCell(GridCell cell);
    bool OverCheckBox(int x, int y) const;
    void DrawCell(Bitmap& target, const Rect& cell, int index, bool selected,
        const std::vector<ThumbnailSlot>& slots, const CellColours& colours) const;

    std::vector<std::string> m_items;
    bool m_hasItems = false;
    std::vector<bool> m_checked;
    int32_t m_pictureWidth = 80;
    int32_t m_pictureHeight = 60;
    bool m_showCheckBox = false;
    bool m_showTitle = false;
    bool m_multiRows = true;
    GridScrollBars m_scrollBars = GridScrollBars::Vertical;
    TColor m_color = grid_colours::clWindow;
    TextFont m_font;
    TColor m_fontColor = grid_colours::clWindowText;
    int m_width = 350;
    int m_height = 250;
    int m_colCount = 5;
    int m_rowCount = 5;
    int m_colWidth = 100;
    int m_rowHeight = 80;
    GridCell m_current;
    GridCursor m_cursor = GridCursor::Arrow;

    mutable std::mutex m_repaintMutex;
    std::function<void()> m_onRepaint;
    ThumbnailLoader m_loader; // last: its worker stops before the rest goes
};

} // namespace qlc
