#pragma once
// The names a window text may use for colours, cursors and character sets,
// and what the colour integers mean.
//
// A colour integer holds red in its lowest byte, then green, then blue
// (0x00BBGGRR); 0xFF000000 plus an index names a system colour; clNone and
// clDefault are two special values.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/gfx/Bitmap.h"

namespace qlc {

struct NamedConstant {
    std::string_view name;
    int64_t value;
};

inline constexpr int64_t SystemColorBase = 0xFF000000;
inline constexpr int64_t clNone = 0x1FFFFFFF;
inline constexpr int64_t clDefault = 0x20000000;
inline constexpr int64_t clBtnFace = SystemColorBase + 15;
inline constexpr int64_t clBlack = 0x000000;
inline constexpr int64_t clWhite = 0xFFFFFF;

// Every colour name: the fixed colours, the system colours and the two
// special values.
std::span<const NamedConstant> ColorNames();
std::span<const NamedConstant> CursorNames();
std::span<const NamedConstant> CharsetNames();

// Looks a name up ignoring letter case; nullopt when the table lacks it.
std::optional<int64_t> ColorFromName(std::string_view name);
std::optional<int64_t> CursorFromName(std::string_view name);
std::optional<int64_t> CharsetFromName(std::string_view name);

// The colour's system colour index, when it names one (0 .. 255).
std::optional<int> SystemColorIndex(int64_t color);
// The red, green and blue of a fixed colour as the word 0x00RRGGBB.
uint32_t FixedColorToRGB(int64_t color);
// Any colour as 0x00RRGGBB: system colours from the current palette; clNone
// and clDefault read as white and black.
Pixel ColorToRGB(int64_t color);

// What a cursor number shows.
enum class CursorShape {
    Default,
    Arrow,
    Cross,
    IBeam,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    UpArrow,
    HourGlass,
    Drag,
    NoDrop,
    HSplit,
    VSplit,
    MultiDrag,
    SQLWait,
    No,
    AppStart,
    Help,
    HandPoint,
    SizeAll,
    None
};
// crNone (-1) hides the cursor; unknown numbers show the default cursor.
CursorShape CursorShapeOf(int64_t cursor);

} // namespace qlc
