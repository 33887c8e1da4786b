/*
 * Draws strokes, outlines, single pixels and bitmap copies inside a clip rectangle. Wide strokes
 * test sample points against an exact integer distance rule and fill one run per row; the thin
 * shapes are built from clipped rectangle fills. A rectangle with a wide pen is a brush fill
 * followed by four strokes, so the pen must come last to lie over the brush.
 */
#include "platform/gfx/drawing/PenDrawing.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace qlc {

namespace {

// Everything scaled by two, so pixel centres and path points are integers.
struct Stroke {
    // Doubling also turns the radius width / 2 into width, so radius2 is simply width squared.
    int64_t ax, ay, dx, dy, length2, radius2;

    Stroke(int x1, int y1, int x2, int y2, int width)
        : ax(2 * int64_t { x1 })
        , ay(2 * int64_t { y1 })
        , dx(2 * (int64_t { x2 } - x1))
        , dy(2 * (int64_t { y2 } - y1))
        , length2(dx * dx + dy * dy)
        , radius2(int64_t { width } * width)
    {
    }

    // Sample point (sx, sy), scaled.
    bool Covers(int64_t sx, int64_t sy) const
    {
        const int64_t vx = sx - ax;
        const int64_t vy = sy - ay;
        // t is the projection onto the segment times its length, which places the point before,
        // beyond or beside it without a division.
        const int64_t t = vx * dx + vy * dy;
        // A segment of zero length has t = 0 and ends here, so it paints a disc.
        if (t <= 0)
            return vx * vx + vy * vy <= radius2;
        if (t >= length2) {
            const int64_t wx = vx - dx;
            const int64_t wy = vy - dy;
            return wx * wx + wy * wy <= radius2;
        }
        // The distance to the line is |cross| / length; comparing squares avoids both the root and
        // the division.
        const int64_t cross = vx * dy - vy * dx;
        return cross * cross <= radius2 * length2;
    }
};

void FillClipped(Bitmap& target, Rect r, Pixel colour, Rect clip)
{
    target.FillRect(Intersect(r, clip), colour);
}

} // namespace

void DrawWideLine(Bitmap& target, int x1, int y1, int x2, int y2, int width, Pixel colour, Rect clip)
{
    if (width < 1)
        throw std::invalid_argument("pen width below 1");
    const Rect area = Intersect(clip, target.Bounds());
    if (area.IsEmpty())
        return;
    const Stroke stroke(x1, y1, x2, y2, width);
    // For width 3 along row y the scaled distances are 2, 0 and 2 for rows y - 1 to y + 1, all
    // within 3; for width 4 they are 3, 1, 1 and 3 for rows y - 2 to y + 1.
    const int offset = (width % 2 == 0) ? 1 : 0; // sample at the centre or the corner
    // A full width of margin exceeds the radius, so the box cannot cut the stroke; being inside
    // area, it also keeps the row writes within the bitmap.
    const Rect box = Intersect(area,
        Rect { std::min(x1, x2) - width, std::min(y1, y2) - width, std::max(x1, x2) + width + 1,
            std::max(y1, y2) + width + 1 });
    for (int y = box.top; y < box.bottom; ++y) {
        const int64_t sy = 2 * int64_t { y } + offset;
        // The stroke is convex: each row is one run, found from both ends.
        int first = box.left;
        while (first < box.right && !stroke.Covers(2 * int64_t { first } + offset, sy))
            ++first;
        if (first == box.right)
            continue;
        // Column first is known to be covered, so this search stops there at the latest.
        int last = box.right - 1;
        while (last > first && !stroke.Covers(2 * int64_t { last } + offset, sy))
            --last;
        std::fill(target.Row(y) + first, target.Row(y) + last + 1, colour);
    }
}

void DrawPenRectangle(Bitmap& target, Rect r, int penWidth, Pixel pen, Pixel brush, Rect clip)
{
    if (penWidth < 1)
        throw std::invalid_argument("pen width below 1");
    if (penWidth == 1) {
        FillClipped(target, Rect { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 }, brush, clip);
        DrawFrameRect(target, r, pen, clip);
        return;
    }
    // The path runs through the last column and row inside r: for (0, 0, 10, 10) and width 2 the
    // right stroke covers columns 8 and 9, overlapping the brush, which ends at column 8.
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    FillClipped(target, Rect { r.left, r.top, right, bottom }, brush, clip);
    DrawWideLine(target, r.left, r.top, right, r.top, penWidth, pen, clip);
    DrawWideLine(target, right, r.top, right, bottom, penWidth, pen, clip);
    DrawWideLine(target, right, bottom, r.left, bottom, penWidth, pen, clip);
    DrawWideLine(target, r.left, bottom, r.left, r.top, penWidth, pen, clip);
}

void DrawFrameRect(Bitmap& target, Rect r, Pixel colour, Rect clip)
{
    if (r.IsEmpty())
        return;
    FillClipped(target, Rect { r.left, r.top, r.right, r.top + 1 }, colour, clip);
    FillClipped(target, Rect { r.left, r.bottom - 1, r.right, r.bottom }, colour, clip);
    FillClipped(target, Rect { r.left, r.top, r.left + 1, r.bottom }, colour, clip);
    FillClipped(target, Rect { r.right - 1, r.top, r.right, r.bottom }, colour, clip);
}

void SetClippedPixel(Bitmap& target, int x, int y, Pixel colour, Rect clip)
{
    FillClipped(target, Rect { x, y, x + 1, y + 1 }, colour, clip);
}

void DrawClipped(Bitmap& target, int x, int y, const Bitmap& source, Rect clip)
{
    const Rect dest
        = Intersect(Intersect(Rect { x, y, x + source.Width(), y + source.Height() }, clip), target.Bounds());
    if (dest.IsEmpty())
        return;
    // Shifting dest by (-x, -y) gives the matching source part: 10 columns drawn at x = -3 show
    // source columns 3 to 9 at 0 to 6.
    target.CopyRect(
        dest.left, dest.top, source, Rect { dest.left - x, dest.top - y, dest.right - x, dest.bottom - y });
}

} // namespace qlc
