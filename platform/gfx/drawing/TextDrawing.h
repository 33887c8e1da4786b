#pragma once
// Text drawn straight into a bitmap: wrapped and centred in a rectangle, the
// way a control's cell title is written. Glyphs come from the running GUI
// application's fonts; without a GUI application nothing can be drawn.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace qlc {

struct TextFont {
    std::string Family; // empty: the application's default face
    int PixelSize = 11; // character height in pixels (8 points on a 96-dpi screen)
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    friend bool operator==(const TextFont&, const TextFont&) = default;
};

// True when fonts are available (a GUI application exists).
bool CanDrawText();

// The lines text breaks into within width pixels: breaks at line ends and
// between words (at blanks); a word wider than the width stays whole. Empty
// without a GUI application.
std::vector<std::string> WrapText(std::string_view utf8, const TextFont& font, int width);

// Draws text in rect, wrapped as WrapText does, every line centred across the
// rectangle and the lines stacked from its top, all clipped to rect, clip and
// the bitmap. With a background each line's extent is filled with it first
// (opaque text). The fourth byte of every touched pixel stays 0. Returns
// false, drawing nothing, without a GUI application.
bool DrawWrappedText(Bitmap& target, Rect rect, std::string_view utf8, const TextFont& font, Pixel colour,
    std::optional<Pixel> background, Rect clip);

} // namespace qlc
