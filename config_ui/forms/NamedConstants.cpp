/*
 * Turns the symbolic names of colours, cursors and character sets into integers, and turns colour
 * and cursor integers into what gets drawn. Three constant tables hold the names; one shared
 * search serves the three name lookups, and the tables are also handed out whole as spans. On the
 * drawing side, a colour integer is sorted into special value, system colour or fixed colour
 * before it becomes a pixel, and a cursor number indexes an array of shapes. Nothing here changes
 * after compilation, so calls may come in any order.
 */
#include "config_ui/forms/NamedConstants.h"

#include "platform/core/text/Text.h"
#include "platform/ui/widgets/SystemColors.h"

#include <array>

namespace qlc {

namespace {

constexpr int64_t Rgb(int r, int g, int b)
{
    // Red lands in the lowest byte, so Rgb(166, 202, 240) gives 0x00F0CAA6. Each argument must lie
    // in 0 .. 255, or its bits spill into the neighbouring channel.
    return r | (g << 8) | (b << 16);
}

// Index 25 has no name here: the system colours go from 24 straight to 26.
constexpr NamedConstant kColors[] = {
    { "clBlack", Rgb(0, 0, 0) },
    { "clMaroon", Rgb(128, 0, 0) },
    { "clGreen", Rgb(0, 128, 0) },
    { "clOlive", Rgb(128, 128, 0) },
    { "clNavy", Rgb(0, 0, 128) },
    { "clPurple", Rgb(128, 0, 128) },
    { "clTeal", Rgb(0, 128, 128) },
    { "clGray", Rgb(128, 128, 128) },
    { "clSilver", Rgb(192, 192, 192) },
    { "clRed", Rgb(255, 0, 0) },
    { "clLime", Rgb(0, 255, 0) },
    { "clYellow", Rgb(255, 255, 0) },
    { "clBlue", Rgb(0, 0, 255) },
    { "clFuchsia", Rgb(255, 0, 255) },
    { "clAqua", Rgb(0, 255, 255) },
    { "clWhite", Rgb(255, 255, 255) },
    { "clMoneyGreen", Rgb(192, 220, 192) },
    { "clSkyBlue", Rgb(166, 202, 240) },
    { "clCream", Rgb(255, 251, 240) },
    { "clMedGray", Rgb(160, 160, 164) },
    { "clScrollBar", SystemColorBase + 0 },
    { "clBackground", SystemColorBase + 1 },
    { "clActiveCaption", SystemColorBase + 2 },
    { "clInactiveCaption", SystemColorBase + 3 },
    { "clMenu", SystemColorBase + 4 },
    { "clWindow", SystemColorBase + 5 },
    { "clWindowFrame", SystemColorBase + 6 },
    { "clMenuText", SystemColorBase + 7 },
    { "clWindowText", SystemColorBase + 8 },
    { "clCaptionText", SystemColorBase + 9 },
    { "clActiveBorder", SystemColorBase + 10 },
    { "clInactiveBorder", SystemColorBase + 11 },
    { "clAppWorkSpace", SystemColorBase + 12 },
    { "clHighlight", SystemColorBase + 13 },
    { "clHighlightText", SystemColorBase + 14 },
    { "clBtnFace", SystemColorBase + 15 },
    { "clBtnShadow", SystemColorBase + 16 },
    { "clGrayText", SystemColorBase + 17 },
    { "clBtnText", SystemColorBase + 18 },
    { "clInactiveCaptionText", SystemColorBase + 19 },
    { "clBtnHighlight", SystemColorBase + 20 },
    { "cl3DDkShadow", SystemColorBase + 21 },
    { "cl3DLight", SystemColorBase + 22 },
    { "clInfoText", SystemColorBase + 23 },
    { "clInfoBk", SystemColorBase + 24 },
    { "clHotLight", SystemColorBase + 26 },
    { "clGradientActiveCaption", SystemColorBase + 27 },
    { "clGradientInactiveCaption", SystemColorBase + 28 },
    { "clMenuHighlight", SystemColorBase + 29 },
    { "clMenuBar", SystemColorBase + 30 },
    { "clNone", clNone },
    { "clDefault", clDefault },
};

// Number -5 has no name, and crSizeAll and crSize share -22, so a search by value meets crSizeAll
// first.
constexpr NamedConstant kCursors[] = {
    { "crDefault", 0 },
    { "crNone", -1 },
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

constexpr NamedConstant kCharsets[] = {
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

// Scans from the front, so the first match wins. The result is optional because 0 is a real value
// in each table (clBlack, crDefault, ANSI_CHARSET) and could not signal a miss.
std::optional<int64_t> Lookup(std::span<const NamedConstant> table, std::string_view name)
{
    for (const NamedConstant& c : table)
        if (SameText(c.name, name))
            return c.value;
    return std::nullopt;
}

} // namespace

// The span views an array with static storage, so callers may keep it for the life of the program.
std::span<const NamedConstant> ColorNames()
{
    return kColors;
}

std::span<const NamedConstant> CursorNames()
{
    return kCursors;
}

std::span<const NamedConstant> CharsetNames()
{
    return kCharsets;
}

std::optional<int64_t> ColorFromName(std::string_view name)
{
    return Lookup(kColors, name);
}

std::optional<int64_t> CursorFromName(std::string_view name)
{
    return Lookup(kCursors, name);
}

std::optional<int64_t> CharsetFromName(std::string_view name)
{
    return Lookup(kCharsets, name);
}

std::optional<int> SystemColorIndex(int64_t color)
{
    // Keeping the low 32 bits lets a colour held as a negative 32-bit number match too: -16777201
    // and SystemColorBase + 15 both become 0xFF00000F.
    const auto word = static_cast<uint32_t>(color);
    // Only the top byte decides; bits 8 to 23 are ignored, and the lowest byte is the index, here
    // 15 for clBtnFace.
    if ((word & 0xFF000000u) == 0xFF000000u)
        return static_cast<int>(word & 0xFFu);
    return std::nullopt;
}

uint32_t FixedColorToRGB(int64_t color)
{
    const auto word = static_cast<uint32_t>(color);
    // Swaps the outer bytes and leaves green in place: 0x00F0CAA6 becomes 0x00A6CAF0. The top byte
    // is dropped.
    return ((word & 0xFFu) << 16) | (word & 0xFF00u) | ((word >> 16) & 0xFFu);
}

Pixel ColorToRGB(int64_t color)
{
    if (color == clNone)
        return RGB(255, 255, 255);
    if (color == clDefault)
        return RGB(0, 0, 0);
    // The index may be as high as 255, beyond the last named one, 30. System colours must be
    // caught before the fixed conversion, which would drop the marking byte and read the index as
    // an amount of red.
    if (const auto index = SystemColorIndex(color))
        return SystemColor(*index);
    return FixedColorToRGB(color);
}

CursorShape CursorShapeOf(int64_t cursor)
{
    // Indexed by the negated cursor number, because the enum's own order differs (None comes last
    // there). Slot 5 holds Default to fill the gap at -5; without it the later shapes would shift
    // by one.
    static constexpr std::array<CursorShape, 23> kByNumber
        = { CursorShape::Default, CursorShape::None, CursorShape::Arrow, CursorShape::Cross,
              CursorShape::IBeam, CursorShape::Default, CursorShape::SizeNESW, CursorShape::SizeNS,
              CursorShape::SizeNWSE, CursorShape::SizeWE, CursorShape::UpArrow, CursorShape::HourGlass,
              CursorShape::Drag, CursorShape::NoDrop, CursorShape::HSplit, CursorShape::VSplit,
              CursorShape::MultiDrag, CursorShape::SQLWait, CursorShape::No, CursorShape::AppStart,
              CursorShape::Help, CursorShape::HandPoint, CursorShape::SizeAll };
    // This check keeps the negated number within 0 .. 22, the array's bounds; a new cursor number
    // needs both the array and this limit extended. For example, crHandPoint (-21) reads element
    // 21, HandPoint, while -23 gives Default.
    if (cursor > 0 || cursor < -22)
        return CursorShape::Default;
    return kByNumber[static_cast<size_t>(-cursor)];
}

} // namespace qlc
