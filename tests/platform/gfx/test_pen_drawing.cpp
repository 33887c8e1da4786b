// Pen-and-brush drawing: wide strokes, rectangles and clipping.
#include "platform/gfx/drawing/PenDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qlc;

namespace {

constexpr Pixel kInk = 0x112233;

// The bitmap as rows of '#' (ink) and '.' (anything else).
std::vector<std::string> Picture(const Bitmap& b)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x)
            row += b.At(x, y) == kInk ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

TEST(PenDrawing, StraightStrokesCoverRowsAboveThePathForEvenWidths)
{
    struct Case {
        int x1, y1, x2, y2, width;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Width 2 along row 2 from 2 to 5: rows 1 and 2, columns 1 to 5.
        { 2, 2, 5, 2, 2, { "........", ".#####..", ".#####..", "........", "........" } },
        { 5, 2, 2, 2, 2, { "........", ".#####..", ".#####..", "........", "........" } },
        // Width 3 centred on the row: rows 1 to 3, columns 1 to 6.
        { 2, 2, 5, 2, 3, { "........", ".######.", ".######.", ".######.", "........" } },
        // Width 1: the row itself, both ends included.
        { 2, 2, 5, 2, 1, { "........", "........", "..####..", "........", "........" } },
        // Width 2 down column 3: columns 2 and 3.
        { 3, 1, 3, 3, 2, { "..##....", "..##....", "..##....", "..##....", "........" } },
        // A point: a 2 x 2 square up and left of it.
        { 4, 3, 4, 3, 2, { "........", "........", "...##...", "...##...", "........" } },
    };
    for (const Case& c : cases) {
        Bitmap b(8, 5);
        DrawWideLine(b, c.x1, c.y1, c.x2, c.y2, c.width, kInk, b.Bounds());
        EXPECT_EQ(Picture(b), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " w" << c.width;
    }
}

TEST(PenDrawing, DiagonalStrokeIsSymmetricAndClipped)
{
    Bitmap b(8, 8);
    DrawWideLine(b, 1, 1, 6, 6, 2, kInk, b.Bounds());
    const std::vector<std::string> expected = {
        "##......",
        "###.....",
        ".###....",
        "..###...",
        "...###..",
        "....###.",
        ".....##.",
        "........",
    };
    EXPECT_EQ(Picture(b), expected);
    Bitmap reversed(8, 8);
    DrawWideLine(reversed, 6, 6, 1, 1, 2, kInk, reversed.Bounds());
    EXPECT_EQ(reversed, b);
    Bitmap clipped(8, 8);
    DrawWideLine(clipped, 1, 1, 6, 6, 2, kInk, Rect { 2, 0, 8, 4 });
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(clipped.At(x, y), (x >= 2 && y < 4) ? b.At(x, y) : 0u) << x << "," << y;
    // Far outside the bitmap: nothing, and no fault.
    Bitmap none(4, 4);
    DrawWideLine(none, -100, -100, -50, 200, 4, kInk, none.Bounds());
    EXPECT_EQ(none, Bitmap(4, 4));
    EXPECT_THROW(DrawWideLine(none, 0, 0, 1, 1, 0, kInk, none.Bounds()), std::invalid_argument);
}

TEST(PenDrawing, RectanglesWithThinAndWidePens)
{
    constexpr Pixel brush = 0x00AA00;
    Bitmap thin(8, 7);
    DrawPenRectangle(thin, Rect { 1, 1, 6, 5 }, 1, kInk, brush, thin.Bounds());
    EXPECT_EQ(Picture(thin),
        (std::vector<std::string> {
            "........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........", "........" }));
    EXPECT_EQ(thin.At(2, 2), brush);
    EXPECT_EQ(thin.At(6, 1), 0u);

    // A 2-pixel pen one pixel further in shares the outer edge of the thin one.
    Bitmap wide(9, 8);
    DrawPenRectangle(wide, Rect { 2, 2, 7, 7 }, 2, kInk, brush, wide.Bounds());
    EXPECT_EQ(Picture(wide),
        (std::vector<std::string> { ".........", ".######..", ".######..", ".##..##..", ".##..##..",
            ".######..", ".######..", "........." }));
    EXPECT_EQ(wide.At(3, 3), brush);
    EXPECT_EQ(wide.At(4, 4), brush);

    Bitmap frame(6, 6);
    DrawFrameRect(frame, Rect { 1, 1, 5, 4 }, kInk, Rect { 0, 0, 6, 3 });
    EXPECT_EQ(Picture(frame),
        (std::vector<std::string> { "......", ".####.", ".#..#.", "......", "......", "......" }));
}
