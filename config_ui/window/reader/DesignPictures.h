#pragma once
// The pictures of a window text: picture properties decoded, and pictures
// following the window's design scale.
#include "config_ui/window/reader/ReaderState.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {
class TComponent;
namespace form {
struct Property;
}
} // namespace qlc

namespace qlc::windowreader {

// The bytes of a picture property: the graphic class name (length byte and
// name), then for JPEG and bitmap graphics a 32-bit little-endian count and
// the file, for GIF and icon graphics the file to the end. Another class
// gives no picture. The picture is counted into the window's budget at the
// size it is kept at (its own, or after the design scale, whichever is
// larger): by the size its header gives before it is decoded, and a window
// it would take past the budget is refused then.
Bitmap DecodePictureData(Reader& r, const ControlState& s, const form::Property& p);

// Once the window is laid out: its client area, which the toolkit draws
// into a picture of that size, and each preview's picture, made at the
// preview's size, counted into the budget.
void CountShownPictures(Reader& r);

// A thumbnail grid's thumbnails, one per picture the grid will show at its
// cell size, counted into the budget once its properties are read (line:
// the grid's object in the text).
void CountThumbnails(Reader& r, const ControlState& s, TComponent& c, int line);

// A bitmap button's glyph: the first of its NumGlyphs parts, drawn transparent.
void ApplyBitBtnGlyph(ControlState& s);

// Once a control's properties are read, its pictures follow the design scale.
void ScalePictures(const Reader& r, ControlState& s, TComponent& c);

} // namespace qlc::windowreader
