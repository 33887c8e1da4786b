// The thumbnail grid: layout, painted cells, selection, check marks, the
// hand cursor and the thumbnails loaded on the worker thread.
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/test_picture_files.h"
#include "platform/core/text/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::picturetest;
using namespace qlc::grid_colours;

namespace {

// A TColor for SetColor; the two constants below are Pixel values for filling pictures.
constexpr TColor kWhite = 0x00FFFFFF;
constexpr Pixel kRed = RGB(200, 30, 30);
constexpr Pixel kBlue = RGB(30, 30, 200);

// Frame, brush and check box shades on a white grid are equal in all three channels, so one number
// names each in the checks below.
Pixel Grey(uint8_t v)
{
    return RGB(v, v, v);
}

// A grid on white over the given files, thumbnails loaded.
std::unique_ptr<TQLThumbnail2> LoadedGrid(const std::vector<std::string>& files)
{
    // Thumbnails are made on a worker thread. Waiting here makes later painting and counting
    // independent of its timing.
    auto grid = std::make_unique<TQLThumbnail2>();
    grid->SetColor(kWhite);
    grid->SetItems(files);
    grid->WaitForThumbnails();
    return grid;
}

// None of these files is meant to exist. Layout, selection and keys depend on the length of the
// list alone, and missing files give placeholders without errors.
std::vector<std::string> Paths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/nonexistent/picture" + std::to_string(i) + ".bmp");
    return paths;
}

Bitmap PaintAll(const TQLThumbnail2& grid)
{
    // The bitmap covers the whole content at scroll 0, so its coordinates are grid coordinates:
    // with 100 x 80 cells, cell (1, 0) starts at x = 100.
    Bitmap target(grid.ContentWidth(), grid.ContentHeight());
    grid.Paint(target, 0, 0);
    return target;
}

// The centre of the check box of a cell.
int BoxX(const TQLThumbnail2& grid, GridCell cell)
{
    // The drawn box is 11 pixels wide and starts 13 from the cell's left, so its middle is at 13 +
    // 5.
    return grid.CellRect(cell).left + 18;
}
int BoxY(const TQLThumbnail2& grid, GridCell cell)
{
    // The box starts 6 below PictureHeight, so its middle is 5 further: at height 60 it spans 66
    // to 76 with its centre at 71.
    return grid.CellRect(cell).top + grid.PictureHeight() + 11;
}

} // namespace

TEST(Thumbnail, NewGridDefaults)
{
    TQLThumbnail2 grid;
    EXPECT_EQ(grid.PictureWidth(), 80);
    EXPECT_EQ(grid.PictureHeight(), 60);
    EXPECT_FALSE(grid.ShowCheckBox());
    EXPECT_FALSE(grid.ShowTitle());
    EXPECT_TRUE(grid.MultiRows());
    EXPECT_EQ(grid.Width(), 350);
    EXPECT_EQ(grid.Height(), 250);
    EXPECT_EQ(grid.DefaultColWidth(), 100);
    EXPECT_EQ(grid.DefaultRowHeight(), 80);
    EXPECT_FALSE(grid.HasItems());
    // The marks exist before there is a list, so their count does not follow HasItems.
    ASSERT_EQ(grid.CheckMarkCount(), 1001);
    for (int i = 0; i < grid.CheckMarkCount(); ++i)
        ASSERT_FALSE(grid.Checked(i)) << i;
    // Layout waits for a list.
    grid.SetPictureWidth(120);
    // With a list the column would be PictureWidth + 20, here 140; without one it keeps the
    // default.
    EXPECT_EQ(grid.DefaultColWidth(), 100);
}

TEST(Thumbnail, LayoutFollowsPictureSizeOptionsAndWidth)
{
    // The first row of fields is what the grid is given, the last row the layout it must arrive
    // at.
    struct Case {
        int items, width, pictureWidth, pictureHeight;
        bool multiRows, showTitle;
        int cols, rows, colWidth, rowHeight;
    };
    // A cell is the picture plus 20 each way, plus 30 more in height with titles. Seven items at
    // width 350 give 350 / 100 = 3 columns and, with one item over after two full rows, 3 rows. At
    // picture width 100 the cell is 120 wide, leaving 2 columns and 4 rows.
    const Case cases[] = {
        { 7, 350, 80, 60, true, false, 3, 3, 100, 80 }, // 350 div 100; cells 7 and 8 empty
        { 6, 350, 80, 60, true, false, 3, 2, 100, 80 }, // no remainder, no extra row
        { 7, 350, 80, 60, false, false, 7, 1, 100, 80 }, // one row
        { 7, 350, 80, 60, true, true, 3, 3, 100, 110 }, // titles: PictureHeight + 50
        { 7, 350, 100, 40, true, false, 2, 4, 120, 60 },
        { 7, 50, 80, 60, true, false, 1, 7, 100, 80 }, // at least one column
        { 0, 350, 80, 60, true, false, 3, 1, 100, 80 }, // at least one row
        { 0, 350, 80, 60, false, false, 1, 1, 100, 80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.items << " items, width " << c.width << ", multi " << c.multiRows);
        TQLThumbnail2 grid;
        // Width, rows and titles are set before the list and the picture size after it, so both
        // orders must end in the same layout rules.
        grid.SetSize(c.width, 250);
        grid.SetMultiRows(c.multiRows);
        grid.SetShowTitle(c.showTitle);
        grid.SetItems(Paths(c.items));
        grid.SetPictureWidth(c.pictureWidth);
        grid.SetPictureHeight(c.pictureHeight);
        EXPECT_EQ(grid.ColCount(), c.cols);
        EXPECT_EQ(grid.RowCount(), c.rows);
        EXPECT_EQ(grid.DefaultColWidth(), c.colWidth);
        EXPECT_EQ(grid.DefaultRowHeight(), c.rowHeight);
        EXPECT_EQ(grid.ScrollBars(), c.multiRows ? GridScrollBars::Vertical : GridScrollBars::Horizontal);
    }
}

TEST(Thumbnail, ResizingLaysOutAgainAndRepaints)
{
    TQLThumbnail2 grid;
    grid.SetItems(Paths(7));
    // Atomic, because the worker thread may raise the repaint request too.
    std::atomic<int> repaints { 0 };
    grid.SetOnRepaint([&] { ++repaints; });
    grid.WaitForThumbnails();
    // Reset after the load has finished, so repaints counted from here come from SetSize and not
    // from arriving thumbnails.
    repaints = 0;
    grid.SetSize(420, 250);
    // 420 / 100 gives 4 columns, and 7 pictures then need 2 rows.
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_GT(repaints.load(), 0);
}

TEST(Thumbnail, FrameAndCheckBoxColoursOnWhite)
{
    TempFolder folder("colours");
    const std::string red = WriteBmp(folder, "red.bmp", Bitmap(160, 120, kRed));
    // Both cells show the same file, so the differences checked below come from the selection
    // alone. Two items still give three columns at the default width, which leaves cell 2 empty.
    auto grid = LoadedGrid({ red, red });
    grid->SetShowCheckBox(true);
    const Bitmap image = PaintAll(*grid);
    // Resolved at run time, since the highlight is a system colour and not a fixed value.
    const Pixel highlight = ResolveColor(clHighlight);

    // Cell 0 is the current cell: 2-pixel highlight frame, brush 230.
    EXPECT_EQ(image.At(10, 10), highlight);
    EXPECT_EQ(image.At(11, 11), highlight);
    EXPECT_EQ(image.At(12, 12), Grey(230));
    EXPECT_EQ(image.At(99, 79), highlight); // both frames end at L + PictureWidth + 19
    EXPECT_EQ(image.At(98, 78), highlight);
    EXPECT_EQ(image.At(97, 77), Grey(230));
    EXPECT_EQ(image.At(9, 9), Grey(255));
    EXPECT_EQ(image.At(13, 66), highlight); // check box pen of the selected cell

    // Cell 1: frame pen 204, brush 243, check box pen 179.
    const int L = 100;
    EXPECT_EQ(image.At(L + 9, 10), Grey(255));
    EXPECT_EQ(image.At(L + 10, 10), Grey(204));
    EXPECT_EQ(image.At(L + 11, 11), Grey(243));
    EXPECT_EQ(image.At(L + 99, 79), Grey(204));
    EXPECT_EQ(image.At(L + 98, 78), Grey(243));
    EXPECT_EQ(image.At(L + 13, 66), Grey(179));
    EXPECT_EQ(image.At(L + 23, 76), Grey(179));
    // The box covers the picture: this point lies inside the thumbnail's area, which reaches down
    // to y = 74, and still shows the grid's white.
    EXPECT_EQ(image.At(L + 18, 71), Grey(255)); // inside an unchecked box: the grid's colour

    // The thumbnail: 80 x 60 at (L + 15, 15), partly under the check box.
    EXPECT_EQ(image.At(L + 15, 15), kRed);
    // The last thumbnail pixel: 15 + 80 - 1 = 94 across and 15 + 60 - 1 = 74 down. One step
    // further in either direction is the brush again.
    EXPECT_EQ(image.At(L + 94, 74), kRed);
    EXPECT_EQ(image.At(L + 95, 74), Grey(243));
    EXPECT_EQ(image.At(L + 94, 75), Grey(243));
    EXPECT_EQ(image.At(L + 14, 15), Grey(243));
    EXPECT_EQ(image.At(L + 30, 66), kRed); // right of the box

    // Cell 2 holds no picture: only the grid's colour.
    for (int y = 0; y < 80; ++y)
        for (int x = 200; x < 300; ++x)
            ASSERT_EQ(image.At(x, y), Grey(255)) << x << "," << y;
}

TEST(Thumbnail, TickPixels)
{
    TempFolder folder("tick");
    const std::string red = WriteBmp(folder, "red.bmp", Bitmap(80, 60, kRed));
    // Cell 1 carries the tick because cell 0 is current and would draw its box pen in the
    // highlight colour.
    auto grid = LoadedGrid({ red, red });
    grid->SetShowCheckBox(true);
    grid->SetChecked(1, true);
    const Bitmap image = PaintAll(*grid);
    // Box of the unselected cell 1 at (100 + 13, 60 + 6): '#' pen 179, '.' white.
    const char* expected[] = {
        "###########",
        "#.........#",
        "#......##.#",
        "#.....###.#",
        "#.#..###..#",
        "#.#####...#",
        "#.####....#",
        "#.####....#",
        "#.#.#.....#",
        "#.........#",
        "###########",
    };
    // The pattern is indexed row first. The box starts at y = 66, that is PictureHeight + 6 in row
    // 0.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(image.At(113 + x, 66 + y), expected[y][x] == '#' ? Grey(179) : Grey(255))
                << "box pixel " << x << "," << y;
    // The unchecked box of cell 0 has no tick.
    for (int y = 1; y < 10; ++y)
        for (int x = 1; x < 10; ++x)
            ASSERT_EQ(image.At(13 + x, 66 + y), Grey(255));
}

TEST(Thumbnail, ClickingACellReportsItsPictureAndTheEmptyCellTheLast)
{
    auto grid = LoadedGrid(Paths(7)); // 3 x 3, cells 7 and 8 empty
    struct Case {
        GridCell cell;
        int reported;
    };
    // The first click already lands on an empty cell, and the last returns to cell (0, 0), which
    // the check at the end of the test relies on.
    const Case cases[]
        = { { { 2, 2 }, 6 }, { { 1, 2 }, 6 }, { { 0, 2 }, 6 }, { { 1, 1 }, 4 }, { { 0, 0 }, 0 } };
    for (const Case& c : cases) {
        std::vector<int> reported;
        // The handler refers to this pass's own vector, so it has to be replaced before any click
        // that follows the pass.
        grid->OnSelectItem = [&](TQLThumbnail2* sender, int index) {
            EXPECT_EQ(sender, nullptr);
            reported.push_back(index);
        };
        const Rect r = grid->CellRect(c.cell);
        // (50, 40) is the middle of a 100 x 80 cell, clear of the check box.
        EXPECT_TRUE(grid->MousePress(r.left + 50, r.top + 40, GridMouseButton::Left));
        EXPECT_EQ(reported, std::vector<int> { c.reported }) << c.cell.Col << "," << c.cell.Row;
        EXPECT_EQ(grid->Current(), c.cell); // the empty cell itself becomes current
    }
    // Below the last row there is no cell: nothing happens.
    std::vector<int> reported;
    // Replaces the handler of the last pass, whose vector no longer exists.
    grid->OnSelectItem = [&](TQLThumbnail2*, int index) { reported.push_back(index); };
    // Three rows of 80 end at y = 240, so 245 is below the grid's last cell.
    EXPECT_FALSE(grid->MousePress(10, 3 * 80 + 5, GridMouseButton::Left));
    // Over a real cell, but the right button selects nothing and returns false.
    EXPECT_FALSE(grid->MousePress(150, 40, GridMouseButton::Right));
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(grid->Current(), (GridCell { 0, 0 }));
}

TEST(Thumbnail, SelectIndexMovesRowThenColumn)
{
    auto grid = LoadedGrid(Paths(7));
    std::vector<int> reported;
    grid->OnSelectItem = [&](TQLThumbnail2*, int index) { reported.push_back(index); };
    // Index 5 is row 5 / 3 = 1 and column 5 % 3 = 2. The row moves first, passing through cell (0,
    // 1), which holds picture 3, so listeners hear 3 and then 5.
    grid->SelectIndex(5); // row 1 (at column 0: picture 3), then column 2
    EXPECT_EQ(reported, (std::vector<int> { 3, 5 }));
    EXPECT_EQ(grid->Current(), (GridCell { 2, 1 }));
    reported.clear();
    // Selecting the cell that is already current moves neither row nor column and reports nothing.
    grid->SelectIndex(5);
    EXPECT_TRUE(reported.empty());
    grid->SelectIndex(2); // same column: one change
    EXPECT_EQ(reported, std::vector<int> { 2 });
    // The limit is the number of cells, 3 x 3, and not the number of pictures: 9 is the first
    // index outside, while the key test below selects the empty cell 8.
    EXPECT_THROW(grid->SelectIndex(9), std::out_of_range);
    EXPECT_THROW(grid->SelectIndex(-1), std::out_of_range);
}

TEST(Thumbnail, HandOnlyOverAPictureCellsBox)
{
    auto grid = LoadedGrid(Paths(7));
    grid->SetShowCheckBox(true);
    const int PH = grid->PictureHeight();
    struct Case {
        int x, y;
        GridCursor cursor;
    };
    // The hand area runs from 13 to 24 across and from PH + 6 to PH + 17 down, 12 pixels each way
    // against the 11 drawn. The cases take its two corners and then one step outside on each side.
    const Case cases[] = {
        { 13, PH + 6, GridCursor::Hand },
        { 24, PH + 17, GridCursor::Hand }, // one past the box's drawn edge still counts
        { 12, PH + 6, GridCursor::Arrow },
        { 25, PH + 10, GridCursor::Arrow },
        { 18, PH + 5, GridCursor::Arrow },
        { 18, PH + 18, GridCursor::Arrow },
        { 113, 80 + PH + 10, GridCursor::Hand }, // picture 4
        { 100 + 18, 160 + PH + 10, GridCursor::Arrow }, // cell 7: empty
        { 200 + 18, 160 + PH + 10, GridCursor::Arrow }, // cell 8: empty
        { 50, 40, GridCursor::Arrow },
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid->MouseMove(c.x, c.y), c.cursor) << c.x << "," << c.y;
    // The same point was over a box a moment ago; with the boxes off it must be an arrow.
    grid->SetShowCheckBox(false);
    EXPECT_EQ(grid->MouseMove(18, PH + 10), GridCursor::Arrow);
}

TEST(Thumbnail, ClickOnTheBoxTogglesAndSelects)
{
    auto grid = LoadedGrid(Paths(7));
    grid->SetShowCheckBox(true);
    std::vector<int> reported;
    grid->OnSelectItem = [&](TQLThumbnail2*, int index) { reported.push_back(index); };
    const GridCell cell { 1, 1 };
    const int x = BoxX(*grid, cell);
    const int y = BoxY(*grid, cell);
    // The pointer arrives before the press, as it does in a real window.
    grid->MouseMove(x, y);
    EXPECT_TRUE(grid->MousePress(x, y, GridMouseButton::Left));
    // One press does both things: it flips the mark of picture 4 and selects its cell.
    EXPECT_TRUE(grid->Checked(4));
    EXPECT_EQ(reported, std::vector<int> { 4 });
    EXPECT_EQ(grid->Current(), cell);
    EXPECT_TRUE(grid->MousePress(x, y, GridMouseButton::Left));
    EXPECT_FALSE(grid->Checked(4));
    // A press on the current cell reports it again, unlike SelectIndex, which stays silent there.
    EXPECT_EQ(reported, (std::vector<int> { 4, 4 })); // the current cell is selected again
    // The mark is already clear, so a toggle by the right button would show as a set one.
    grid->MousePress(x, y, GridMouseButton::Right);
    EXPECT_FALSE(grid->Checked(4));
    // Elsewhere in the cell: selection only.
    grid->MousePress(x + 40, y - 40, GridMouseButton::Left);
    EXPECT_FALSE(grid->Checked(4));
    // The box of an empty cell checks nothing.
    const GridCell empty { 2, 2 };
    // Cell 8 lies beyond the seven pictures, so no mark may be set for it even though the press
    // falls where its box would be.
    grid->MousePress(BoxX(*grid, empty), BoxY(*grid, empty), GridMouseButton::Left);
    EXPECT_FALSE(grid->Checked(8));
    // Without check boxes the box area only selects.
    grid->SetShowCheckBox(false);
    grid->MousePress(x, y, GridMouseButton::Left);
    EXPECT_FALSE(grid->Checked(4));
}

TEST(Thumbnail, MultiRowsScrollsOnlyVertically)
{
    auto grid = LoadedGrid(Paths(30)); // 3 columns, 10 rows
    int x = 150, y = 100;
    // The last two arguments are the view's size. Three columns of 100 just fit in 300, so there
    // is nothing to scroll sideways and x is brought to 0.
    grid->ClampScroll(x, y, 300, 200);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    y = 5000;
    grid->ClampScroll(x, y, 300, 200);
    // The furthest position shows the last full view: 800 pixels of rows less a view of 200 gives
    // 600.
    EXPECT_EQ(y, 10 * 80 - 200);
    Bitmap a(300, 200), b(300, 200);
    grid->Paint(a, 0, 80);
    grid->Paint(b, 170, 80); // the left column stays 0
    EXPECT_EQ(a, b);

    // The same 30 pictures now make one row 3000 wide, so the roles change: x = 150 is allowed and
    // y becomes 0.
    grid->SetMultiRows(false); // one row of 30
    EXPECT_EQ(grid->RowCount(), 1);
    x = 150;
    y = 100;
    grid->ClampScroll(x, y, 300, 200);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 0);
    grid->Paint(a, 0, 0);
    grid->Paint(b, 100, 0);
    EXPECT_NE(a, b);
    // Scrolled by one column, the view shows the columns one further on.
    Bitmap whole(600, 80);
    grid->Paint(whole, 0, 0);
    // 500 wide, so that it matches the part of the first view from 100 to 600.
    Bitmap shifted(500, 80);
    grid->Paint(shifted, 100, 0);
    EXPECT_EQ(shifted, whole.Crop(Rect { 100, 0, 600, 80 }));
}

TEST(Thumbnail, MissingFilesKeepLaterCellsInLine)
{
    TempFolder folder("missing");
    const std::vector<std::string> files = {
        WriteBmp(folder, "first.bmp", Bitmap(80, 60, kRed)),
        folder.File("gone.jpg"),
        folder.File("notes.txt"),
        WriteBmp(folder, "last.bmp", Bitmap(80, 60, kBlue)),
    };
    auto grid = LoadedGrid(files);
    // 450 / 100 gives 4 columns, so picture i starts at x = 100 * i and the samples can be written
    // that way.
    grid->SetSize(450, 250); // one row of four
    const Bitmap image = PaintAll(*grid);
    // (55, 45) is the middle of the thumbnail: 15 + 80 / 2 across and 15 + 60 / 2 down.
    EXPECT_EQ(image.At(15 + 40, 45), kRed);
    EXPECT_EQ(image.At(100 + 15 + 40, 45), Grey(243)); // placeholder: the frame's brush
    EXPECT_EQ(image.At(200 + 15 + 40, 45), Grey(243));
    EXPECT_EQ(image.At(300 + 15 + 40, 45), kBlue);
    EXPECT_EQ(image.At(100 + 10, 10), Grey(204)); // the placeholder keeps its frame
    EXPECT_EQ(grid->Title(0), "first.bmp");
    EXPECT_EQ(grid->Title(1), "gone.jpg");
    EXPECT_EQ(grid->Title(2), "notes.txt");
    EXPECT_EQ(grid->Title(3), "last.bmp");
    // Placeholders do not count as loaded, yet they keep their places, so the last picture stays
    // in cell 3 and does not move up.
    EXPECT_EQ(grid->LoadedThumbnailCount(), 2);
    EXPECT_TRUE(grid->TakeLoadErrors().empty()); // missing files are not errors
}

TEST(Thumbnail, EveryPlainKindInAnyCaseGivesItsPicture)
{
    TempFolder folder("kinds");
    const Pixel colours[] = { kRed, kBlue, RGB(0, 255, 0), RGB(255, 255, 0) };
    // Upper, lower and mixed case extensions for two formats; each file has its own colour, so a
    // swapped cell would be noticed.
    const std::vector<std::string> files
        = { folder.File("a.PNG"), folder.File("b.jpeg"), folder.File("c.Jpe"), folder.File("d.png") };
    SavePng(Bitmap(80, 60, colours[0]), files[0]);
    SaveJpeg(Bitmap(80, 60, colours[1]), files[1], 95);
    SaveJpeg(Bitmap(80, 60, colours[2]), files[2], 95);
    SavePng(Bitmap(80, 60, colours[3]), files[3]);
    auto grid = LoadedGrid(files);
    grid->SetSize(450, 250); // one row of four
    const Bitmap image = PaintAll(*grid);
    for (int i = 0; i < 4; ++i) {
        // The tolerance is for the two JPEG files, whose colours are not stored exactly.
        EXPECT_TRUE(Near(image.At(100 * i + 15 + 40, 45), colours[i], 24)) << files[static_cast<size_t>(i)];
        EXPECT_EQ(grid->Title(i), ExtractFileName(files[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(grid->LoadedThumbnailCount(), 4);
    EXPECT_TRUE(grid->TakeLoadErrors().empty());
}

TEST(Thumbnail, ContainersGiveTheirThumbnailAndTitle)
{
    TempFolder folder("containers");
    const std::string good = WriteContainer(folder, "sea.qlp", "Blue Sea", Bitmap(320, 240, kBlue));
    // Exists but is no container. That is reported as an error, whereas a missing file is not.
    const std::string broken = folder.File("broken.qlp");
    {
        std::FILE* f = std::fopen(broken.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("not a container at all", f);
        std::fclose(f);
    }
    const std::string picture = WriteBmp(folder, "after.bmp", Bitmap(80, 60, kRed));
    auto grid = LoadedGrid({ good, broken, picture });
    // A readable container supplies its own title; the broken one falls back to its file name, as
    // plain pictures do.
    EXPECT_EQ(grid->Title(0), "Blue Sea");
    EXPECT_EQ(grid->Title(1), "broken.qlp");
    EXPECT_EQ(grid->Title(2), "after.bmp");
    const Bitmap image = PaintAll(*grid);
    EXPECT_TRUE(Near(image.At(15 + 40, 45), kBlue, 12));
    EXPECT_EQ(image.At(200 + 15 + 40, 45), kRed);
    // Taking the errors also removes them, so the second call further down must find none.
    const auto errors = grid->TakeLoadErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "File: " + broken + "\r\nIncorrect Project File!");
    EXPECT_TRUE(grid->TakeLoadErrors().empty());
}

TEST(Thumbnail, JpegThumbnailsAreStretchedToThePictureSize)
{
    TempFolder folder("jpeg");
    // Wide picture, left red and right blue: stretched, not letterboxed.
    const std::string path = folder.File("wide.jpg");
    // 640 x 120 fitted with its shape kept would be 80 x 15 and leave the brush showing above and
    // below. Colour near the top and the bottom of the thumbnail shows that it was stretched to 80
    // x 60.
    SaveJpeg(TwoHalves(640, 120, kRed, kBlue), path, 95);
    auto grid = LoadedGrid({ path, path });
    const Bitmap image = PaintAll(*grid);
    const int L = 100, T = 0; // the unselected cell
    EXPECT_TRUE(Near(image.At(L + 16, T + 16), kRed, 16));
    EXPECT_TRUE(Near(image.At(L + 93, T + 73), kBlue, 16));
    EXPECT_TRUE(Near(image.At(L + 16, T + 73), kRed, 16));
}

TEST(Thumbnail, CheckMarksGrowWithALongList)
{
    TQLThumbnail2 grid;
    grid.SetItems(Paths(1500));
    // The initial 1001 marks are too few for this list, so SetItems has to enlarge them.
    EXPECT_GE(grid.CheckMarkCount(), 1500);
    grid.SetChecked(1499, true);
    EXPECT_TRUE(grid.Checked(1499));
    EXPECT_FALSE(grid.Checked(5000));
    // Setting a mark past the end enlarges the marks, while reading there simply gave false. A
    // negative index is refused when setting and reads as false.
    grid.SetChecked(5000, true);
    EXPECT_TRUE(grid.Checked(5000));
    EXPECT_THROW(grid.SetChecked(-1, true), std::out_of_range);
    EXPECT_FALSE(grid.Checked(-1));
}

TEST(Thumbnail, WorkerAsksForRepaintsAndStopsWhenTheGridGoes)
{
    TempFolder folder("worker");
    const std::string red = WriteBmp(folder, "red.bmp", Bitmap(640, 480, kRed));
    // Declared outside the block, so it outlives the grid whose worker thread writes to it.
    std::atomic<bool> asked { false };
    {
        TQLThumbnail2 grid;
        grid.SetOnRepaint([&] { asked = true; });
        grid.SetItems({ red });
        grid.WaitForThumbnails();
        EXPECT_TRUE(asked.load());
        EXPECT_EQ(grid.LoadedThumbnailCount(), 1);
    }
    // Destroyed in the middle of a long load: the worker is stopped and joined.
    auto grid = std::make_unique<TQLThumbnail2>();
    // There is no wait before the reset, so the grid is destroyed while much of the list is likely
    // still to be loaded.
    grid->SetItems(std::vector<std::string>(400, red));
    grid.reset();
    // Changing the picture size loads again, at the new size.
    TQLThumbnail2 again;
    again.SetColor(kWhite);
    again.SetItems(std::vector<std::string>(20, red));
    // Changes the size right after the load began. The count of 20 shows that results of the first
    // load are not added to those of the second.
    again.SetPictureWidth(40);
    again.WaitForThumbnails();
    EXPECT_EQ(again.LoadedThumbnailCount(), 20);
    const Bitmap image = PaintAll(again);
    // Column width 60: the thumbnail sits at x 15 to 54.
    EXPECT_EQ(image.At(54, 20), kRed);
    EXPECT_EQ(image.At(55, 20), Grey(230));
}

TEST(Thumbnail, TitlesUnderThePictures)
{
    // Needed before the grid draws or measures text, which goes through Qt fonts.
    EnsureQtApplication();
    TempFolder folder("titles");
    const std::string red = WriteBmp(folder, "a rather long picture name.bmp", Bitmap(80, 60, kRed));
    auto grid = LoadedGrid({ red, red });
    grid->SetShowTitle(true);
    grid->SetFont(TextFont {}, 0x000000);
    // 60 + 50: titles add 30 to the usual 80.
    EXPECT_EQ(grid->DefaultRowHeight(), 110);
    const Bitmap image = PaintAll(*grid);
    const Pixel highlight = ResolveColor(clHighlight);
    const Pixel highlightText = ResolveColor(clHighlightText);
    // Text area (L + 10, T + PictureHeight + 24) to the cell's corner.
    auto count = [&](int L, Pixel colour, int top, int bottom) {
        // Counts the pixels of one colour in the cell starting at L, between two rows. Glyph
        // shapes depend on the font, so the test asks only whether a colour occurs, not where.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = L; x < L + 100; ++x)
                n += image.At(x, y) == colour;
        return n;
    };
    // Unselected: black ink on white, on more than one line (the name wraps).
    const std::vector<std::string> lines = WrapText("a rather long picture name.bmp", TextFont {}, 90);
    ASSERT_GT(lines.size(), 1u);
    // Text starts at 60 + 24 = 84. Ink has to appear both in the first 11 rows and from 97 down,
    // which takes at least two lines.
    EXPECT_GT(count(100, 0x000000, 84, 84 + 11), 0);
    EXPECT_GT(count(100, 0x000000, 84 + 13, 110), 0);
    EXPECT_EQ(count(100, 0x000000, 0, 84), 0);
    // Selected: highlight behind the lines, in the text area only.
    EXPECT_GT(count(0, highlight, 84, 110), 0);
    EXPECT_EQ(count(0, highlight, 80, 84), 0);
    // Where a system uses one colour for both, text and background could not be told apart, so the
    // check is left out.
    if (highlightText != highlight) {
        EXPECT_GT(count(0, highlightText, 84, 110), 0);
    }
    // The fourth byte of painted text stays clear.
    for (int y = 84; y < 110; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(image.At(x, y) >> 24, 0u);
}

TEST(Thumbnail, KeysMoveTheCurrentCellAsTheStringGridDoes)
{
    // from, key and control are the input; to and reported are the cell and picture index expected
    // afterwards.
    struct Case {
        const char* what;
        GridCell from;
        GridKey key;
        bool control;
        GridCell to;
        int reported; // -1: nothing raised
    };
    // 7 pictures in 3 columns and 3 rows; cells 7 and 8 are empty.
    const Case cases[] = {
        { "up", { 1, 1 }, GridKey::Up, false, { 1, 0 }, 1 },
        { "down onto an empty cell", { 1, 1 }, GridKey::Down, false, { 1, 2 }, 6 },
        { "left", { 1, 1 }, GridKey::Left, false, { 0, 1 }, 3 },
        { "right", { 1, 1 }, GridKey::Right, false, { 2, 1 }, 5 },
        { "not past the left edge", { 0, 1 }, GridKey::Left, false, { 0, 1 }, -1 },
        { "not past the top", { 1, 0 }, GridKey::Up, false, { 1, 0 }, -1 },
        { "not onto the next row", { 2, 0 }, GridKey::Right, false, { 2, 0 }, -1 },
        { "home: first column", { 2, 1 }, GridKey::Home, false, { 0, 1 }, 3 },
        { "end: last column", { 0, 1 }, GridKey::End, false, { 2, 1 }, 5 },
        { "control home: first cell", { 2, 2 }, GridKey::Home, true, { 0, 0 }, 0 },
        { "control end: last cell", { 0, 0 }, GridKey::End, true, { 2, 2 }, 6 },
        { "page down, two rows a page", { 1, 0 }, GridKey::PageDown, false, { 1, 2 }, 6 },
        { "page up stops at the top", { 1, 1 }, GridKey::PageUp, false, { 1, 0 }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQLThumbnail2 grid;
        grid.SetItems(Paths(7));
        // Row times three columns plus column; from (2, 2) this is 8, an empty cell that can be
        // selected all the same.
        grid.SelectIndex(c.from.Row * 3 + c.from.Col);
        ASSERT_EQ(grid.Current(), c.from);
        std::vector<int> raised;
        // Installed after the starting cell is selected, so those moves are not recorded.
        grid.OnSelectItem = [&](TQLThumbnail2* sender, int index) {
            EXPECT_EQ(sender, nullptr);
            raised.push_back(index);
        };
        // The last argument is the number of rows a page: PageDown from row 0 goes to row 2.
        // KeyDown returns true exactly where a report is expected, and a key stopped at an edge
        // returns false and stays silent.
        EXPECT_EQ(grid.KeyDown(c.key, c.control, 2), c.reported >= 0);
        EXPECT_EQ(grid.Current(), c.to);
        EXPECT_EQ(raised, c.reported >= 0 ? std::vector<int> { c.reported } : std::vector<int> {});
    }
}

TEST(Thumbnail, DraggingWithTheButtonHeldMovesTheCurrentCellFromCellToCell)
{
    TQLThumbnail2 grid;
    grid.SetItems(Paths(7));
    std::vector<int> raised;
    grid.OnSelectItem = [&](TQLThumbnail2*, int index) { raised.push_back(index); };
    ASSERT_TRUE(grid.MousePress(50, 40, GridMouseButton::Left)); // cell 0
    // Moving within the current cell raises nothing.
    EXPECT_FALSE(grid.MouseDrag(60, 50)); // still cell 0
    EXPECT_TRUE(grid.MouseDrag(150, 50)); // cell 1
    // 250 / 100 is column 2 and 120 / 80 is row 1. Row and column both change, yet there is one
    // report, where SelectIndex would make two.
    EXPECT_TRUE(grid.MouseDrag(250, 120)); // cell 5
    EXPECT_FALSE(grid.MouseDrag(250, 900)); // below the last row: no cell
    EXPECT_EQ(grid.Current(), (GridCell { 2, 1 }));
    EXPECT_EQ(raised, (std::vector<int> { 0, 1, 5 }));
}

TEST(Thumbnail, ScrollBarsFollowWhicheverOfMultiRowsAndScrollBarsCameLast)
{
    TQLThumbnail2 grid;
    EXPECT_EQ(grid.ScrollBars(), GridScrollBars::Vertical);
    grid.SetScrollBars(GridScrollBars::Both);
    EXPECT_EQ(grid.ScrollBars(), GridScrollBars::Both);
    // Replaces the Both set just before, because switching the rows chooses the bars anew.
    grid.SetMultiRows(false);
    EXPECT_EQ(grid.ScrollBars(), GridScrollBars::Horizontal);
    grid.SetScrollBars(GridScrollBars::None);
    EXPECT_EQ(grid.ScrollBars(), GridScrollBars::None);
    // Setting the bars does not reach back: the grid stays in its one-row layout.
    EXPECT_FALSE(grid.MultiRows());
}

TEST(Thumbnail, CellsLargerThanAScreenAreTakenAsTheLargest)
{
    // A window text's PictureWidth of 2^31 - 1 once made the loader scale
    // without bounds.
    TempFolder folder("huge");
    const std::string red = WriteBmp(folder, "red.bmp", Bitmap(64, 48, kRed));
    TQLThumbnail2 grid;
    grid.SetColor(kWhite);
    // Both sizes are set before the list, so no load at an earlier size comes first.
    grid.SetPictureWidth(INT32_MAX);
    grid.SetPictureHeight(100000);
    grid.SetItems({ red, red });
    grid.WaitForThumbnails();
    const int side = TQLThumbnail2::MaxPictureSide;
    // The limit applies to each side on its own: the two requests differ widely and end up equal.
    EXPECT_EQ(grid.PictureWidth(), side);
    EXPECT_EQ(grid.PictureHeight(), side);
    EXPECT_EQ(grid.DefaultColWidth(), side + 20);
    EXPECT_EQ(grid.ColCount(), 1); // the grid is 350 wide
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.LoadedThumbnailCount(), 2);
    // The view of the second cell's thumbnail.
    Bitmap view(200, 200);
    // The second row starts at side + 20, so the view's point (100, 100) lies within the second
    // thumbnail. A small view also avoids a bitmap of the whole content.
    grid.Paint(view, 0, side + 20);
    EXPECT_EQ(view.At(100, 100), kRed);
    EXPECT_TRUE(grid.TakeLoadErrors().empty());
}

TEST(Thumbnail, NothingThrownOnTheLoadersThreadEndsTheProgram)
{
    TempFolder folder("throwing");
    const std::string red = WriteBmp(folder, "red.bmp", Bitmap(64, 48, kRed));
    // Sizes no grid asks for: no thumbnail, and nothing allocated for one.
    std::vector<MessageBoxRequest> errors;
    // Called directly, without a loader or a thread, so an exception would fail the test here. One
    // side out of range is enough to be refused, as the next call shows.
    EXPECT_EQ(LoadThumbnailSlot(red, INT32_MAX, INT32_MAX, errors).Status, ThumbnailSlot::State::Missing);
    EXPECT_EQ(LoadThumbnailSlot(red, 100000, 60, errors).Status, ThumbnailSlot::State::Missing);
    EXPECT_TRUE(errors.empty());
    // A repaint request that throws stops the load, not the process.
    ThumbnailLoader loader;
    std::atomic<int> calls { 0 };
    loader.Start({ red, red, red }, 8, 8, [&] {
        ++calls;
        throw std::runtime_error("the window went away");
    });
    // Must return even though the load ended early by an exception.
    loader.WaitUntilFinished();
    EXPECT_EQ(calls.load(), 1);
    // Gives access to the slots as the worker left them. There is one for each file from the
    // start, so an ended load still shows three.
    loader.Visit([](const std::vector<ThumbnailSlot>& made) {
        ASSERT_EQ(made.size(), 3u);
        // The first slot was filled before its repaint request threw. The third was not reached
        // and is still pending.
        EXPECT_EQ(made[0].Status, ThumbnailSlot::State::Loaded);
        EXPECT_EQ(made[2].Status, ThumbnailSlot::State::Pending);
    });
}
