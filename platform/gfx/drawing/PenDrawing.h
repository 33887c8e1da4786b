#pragma once
// Pen-and-brush drawing into a bitmap by the device-context rules the
// configuration controls were designed against. Every function clips to
// the bitmap and to a clip rectangle.
//
// Rectangles: (left, top, right, bottom) with right and bottom exclusive.
// With a pen of width 1 the outline lies on columns left and right - 1 and
// rows top and bottom - 1; the brush fills the inside.
//
// Wide (geometric) pens: a stroke is the segment swept by a disc of the pen's
// width centred on the path, so ends and joins are round. A pixel is painted
// when its sample point lies inside the stroke (distance to the segment at
// most width / 2, ties included); the sample point is the pixel's centre for
// even widths and its top-left corner for odd ones. A horizontal stroke of
// width w along row y therefore covers rows y - w div 2 to y - w div 2 + w - 1
// (rows y - 1 and y for width 2), and a rectangle drawn with a wide pen keeps
// its outline centred on the path (left, top) - (right - 1, bottom - 1).
#include "platform/gfx/Bitmap.h"

namespace qlc {

// A stroke from (x1, y1) to (x2, y2) with a geometric pen of the given width
// (at least 1). std::invalid_argument for a width below 1.
void DrawWideLine(Bitmap& target, int x1, int y1, int x2, int y2, int width, Pixel colour, Rect clip);

// The device-context rectangle: the brush fills [left, right - 1) x
// [top, bottom - 1), then the outline is drawn with the pen (width 1: the
// one-pixel border of the rectangle; wider: strokes along the path).
void DrawPenRectangle(Bitmap& target, Rect r, int penWidth, Pixel pen, Pixel brush, Rect clip);

// A one-pixel border just inside r in one colour.
void DrawFrameRect(Bitmap& target, Rect r, Pixel colour, Rect clip);

// One pixel, when it lies inside the clip rectangle and the bitmap.
void SetClippedPixel(Bitmap& target, int x, int y, Pixel colour, Rect clip);

// Copies the whole of source with its top-left corner at (x, y), clipped.
void DrawClipped(Bitmap& target, int x, int y, const Bitmap& source, Rect clip);

} // namespace qlc
