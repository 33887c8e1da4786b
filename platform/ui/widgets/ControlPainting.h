#pragma once
// Toolkit helpers for drawing controls: bitmaps as toolkit images, the
// transparent colour of a picture, fonts by their classic names.
#include <QColor>
#include <QFont>
#include <QImage>

#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/ui/widgets/FontStyle.h"

namespace qlc {

// The toolkit's 32-bit pixels carry 0xFF in the byte that our bitmaps leave
// unused: a compositor that blends windows (Wayland) reads that byte as the
// alpha, and a bitmap's 0 there would show the desktop through the window.
constexpr Pixel kToolkitOpaque = 0xFF000000u;
// Copies count pixels with that byte set, as the toolkit's images want them.
void CopyRowOpaque(Pixel* dst, const Pixel* src, int count);

// A copy of the bitmap as an opaque 32-bit image, and back.
QImage ToQImage(const Bitmap& bitmap);
Bitmap FromQImage(const QImage& image);
// The picture with every pixel of its bottom-left pixel's colour left
// out (transparent), as transparent bitmaps are drawn.
QImage ToQImageTransparent(const Bitmap& bitmap);
QColor ToQColor(Pixel rgb);

// The family that stands in for a classic font name, of the same letter
// widths where a free face has them: the sans-serif faces (MS Sans Serif,
// Tahoma, Arial, ...) become Liberation Sans with DejaVu Sans behind it,
// Verdana DejaVu Sans, Times New Roman Liberation Serif, Courier New
// Liberation Mono; other names are kept, with the sans-serif stand-ins
// behind them.
QStringList FontFamiliesFor(const std::string& name);

// A font by a classic height: negative is the height of the characters in
// pixels, positive the height of the whole character cell (characters and
// the space above them); 0 is the default height.
QFont MakeFont(const std::string& name, int height, FontStyle style);

} // namespace qlc
