// Colour, cursor and character set names.
#include "config_ui/forms/NamedConstants.h"

#include <gtest/gtest.h>

using namespace qlc;

// Checks the lookups from colour, cursor and character set names to numbers, and the helpers that
// interpret such numbers. Each name table is walked by a loop that looks the name up and prints it
// when the value differs. Colours then go a step further: the number found by name is passed on to
// the conversion into an RGB value.
TEST(NamedConstants, ColorNames)
{
    // The lowest byte is red and the third is blue, so clMaroon is 0x000080 and clNavy 0x800000.
    // The values are 64 bits wide because 0xFF00000F would not fit a signed 32-bit integer as a
    // positive number. The CLBTNFACE row pins that case does not matter.
    const std::pair<const char*, int64_t> cases[] = {
        { "clBlack", 0x000000 },
        { "clMaroon", 0x000080 },
        { "clGreen", 0x008000 },
        { "clOlive", 0x008080 },
        { "clNavy", 0x800000 },
        { "clPurple", 0x800080 },
        { "clTeal", 0x808000 },
        { "clGray", 0x808080 },
        { "clSilver", 0xC0C0C0 },
        { "clRed", 0x0000FF },
        { "clLime", 0x00FF00 },
        { "clYellow", 0x00FFFF },
        { "clBlue", 0xFF0000 },
        { "clFuchsia", 0xFF00FF },
        { "clAqua", 0xFFFF00 },
        { "clWhite", 0xFFFFFF },
        { "clMoneyGreen", 0xC0DCC0 },
        { "clSkyBlue", 0xF0CAA6 },
        { "clCream", 0xF0FBFF },
        { "clMedGray", 0xA4A0A0 },
        { "clScrollBar", 0xFF000000 },
        { "clBtnFace", 0xFF00000F },
        { "clHotLight", 0xFF00001A },
        { "clMenuBar", 0xFF00001E },
        { "CLBTNFACE", 0xFF00000F },
        { "clNone", 0x1FFFFFFF },
        { "clDefault", 0x20000000 },
    };
    for (const auto& [name, value] : cases)
        EXPECT_EQ(ColorFromName(name), value) << name;
    EXPECT_EQ(ColorFromName("clPink"), std::nullopt);
    // Digits are not a name, so number text has to be handled by the caller.
    EXPECT_EQ(ColorFromName("25"), std::nullopt);
}

TEST(NamedConstants, FixedColorsReadRedFromTheLowestByte)
{
    EXPECT_EQ(FixedColorToRGB(*ColorFromName("clRed")), RGB(255, 0, 0));
    // clSkyBlue is 0xF0CAA6: A6 is red 166, CA green 202 and F0 blue 240.
    EXPECT_EQ(FixedColorToRGB(*ColorFromName("clSkyBlue")), RGB(166, 202, 240));
    EXPECT_EQ(ColorToRGB(0x00123456), RGB(0x56, 0x34, 0x12));
    // A top byte of FF marks a system colour and the rest is its index, here 0x0F = 15. White has
    // a top byte of 0 and so has no index.
    EXPECT_EQ(SystemColorIndex(0xFF00000F), 15);
    EXPECT_EQ(SystemColorIndex(0x00FFFFFF), std::nullopt);
}

TEST(NamedConstants, CursorsAndCharsets)
{
    // crSizeAll and crSize share -22, so a number does not lead back to a single name.
    const std::pair<const char*, int64_t> cursors[] = {
        { "crDefault", 0 },
        { "crArrow", -2 },
        { "crCross", -3 },
        { "crIBeam", -4 },
        { "crSizeNESW", -6 },
        { "crSizeNS", -7 },
        { "crSizeNWSE", -8 },
        { "crSizeWE", -9 },
        { "crUpArrow", -10 },
        { "crHourGlass", -11 },
        { "crDrag", -12 },
        { "crNoDrop", -13 },
        { "crHSplit", -14 },
        { "crVSplit", -15 },
        { "crMultiDrag", -16 },
        { "crSQLWait", -17 },
        { "crNo", -18 },
        { "crAppStart", -19 },
        { "crHelp", -20 },
        { "crHandPoint", -21 },
        { "crSizeAll", -22 },
        { "crSize", -22 },
    };
    for (const auto& [name, value] : cursors)
        EXPECT_EQ(CursorFromName(name), value) << name;
    EXPECT_EQ(CursorShapeOf(-21), CursorShape::HandPoint);
    EXPECT_EQ(CursorShapeOf(-22), CursorShape::SizeAll);
    EXPECT_EQ(CursorShapeOf(-4), CursorShape::IBeam);
    // Numbers that stand for no shape, positive or far below the table, fall back to the default
    // shape instead of failing.
    EXPECT_EQ(CursorShapeOf(5), CursorShape::Default);
    EXPECT_EQ(CursorShapeOf(-100), CursorShape::Default);

    const std::pair<const char*, int64_t> charsets[] = {
        { "ANSI_CHARSET", 0 },
        { "DEFAULT_CHARSET", 1 },
        { "SYMBOL_CHARSET", 2 },
        { "MAC_CHARSET", 77 },
        { "SHIFTJIS_CHARSET", 128 },
        { "HANGEUL_CHARSET", 129 },
        { "JOHAB_CHARSET", 130 },
        { "GB2312_CHARSET", 134 },
        { "CHINESEBIG5_CHARSET", 136 },
        { "GREEK_CHARSET", 161 },
        { "TURKISH_CHARSET", 162 },
        { "HEBREW_CHARSET", 177 },
        { "ARABIC_CHARSET", 178 },
        { "BALTIC_CHARSET", 186 },
        { "RUSSIAN_CHARSET", 204 },
        { "THAI_CHARSET", 222 },
        { "EASTEUROPE_CHARSET", 238 },
        { "OEM_CHARSET", 255 },
    };
    for (const auto& [name, value] : charsets)
        EXPECT_EQ(CharsetFromName(name), value) << name;
}
