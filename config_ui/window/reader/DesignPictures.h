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
// gives no picture.
Bitmap DecodePictureData(const form::Property& p);

// A bitmap button's glyph: the first of its NumGlyphs parts, drawn transparent.
void ApplyBitBtnGlyph(ControlState& s);

// Once a control's properties are read, its pictures follow the design scale.
void ScalePictures(const Reader& r, ControlState& s, TComponent& c);

} // namespace qlc::windowreader
