// Shape reveals: the incoming picture shows through one shape, or a few
// shapes combined left to right, that grow or shrink with the progress.
#include "transitions/shapes/Shapes.h"

#include <initializer_list>

#include "transitions/ComplexRegion.h"

namespace qlc {

namespace {

Region Tri(Point a, Point b, Point c)
{
    const Point pts[3] = { a, b, c };
    return Region::Polygon(pts);
}

// The corners must follow one another round the outline; another order would make the edges cross.
Region Quad(Point a, Point b, Point c, Point d)
{
    const Point pts[4] = { a, b, c, d };
    return Region::Polygon(pts);
}

Region RRect(int l, int t, int r, int b, int ew, int eh)
{
    return Region::RoundRect(l, t, r, b, ew, eh);
}

// The inverted reveals start from this rectangle and cut their shape out of it with XorOf.
Region FullRect(int32_t W, int32_t H)
{
    return Region(Rect { 0, 0, W, H });
}

// A xor B xor C ..., folded left to right.
Region XorOf(std::initializer_list<Region> shapes)
{
    // An empty list gives this default region back.
    Region result;
    bool first = true;
    for (const Region& s : shapes) {
        // The first shape is copied as the starting value. Elements of an initializer_list are
        // const, so they cannot be moved from.
        if (first)
            result = s;
        else
            result.XorWith(s);
        first = false;
    }
    return result;
}

// For a single finished region; overlapping shapes go through RevealUnion, since an exclusive or
// would turn their overlap into a hole.
void Reveal(Bitmap& Target, const Bitmap& Incoming, const Region& region)
{
    CopyThroughRegion(Target, Incoming, region);
}

// Through A u B u C ...
void RevealUnion(Bitmap& Target, const Bitmap& Incoming, std::initializer_list<Region> shapes)
{
    // The span only points at the caller's list, which lives until the calling statement ends and
    // so outlasts the copy.
    CopyThroughUnion(Target, Incoming, std::span<const Region>(shapes.begin(), shapes.size()));
}

// Everything except a rectangle that shrinks towards the centre. When both
// sides are odd the rectangle would keep one pixel at P = 100; the last frame
// shows the whole incoming picture instead.
void RevealInToCentre(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    // With W = H = 101 and full progress the rectangle would run from 50 to 51 both ways. The test
    // asks for both sides, as one finished side alone does not complete the picture.
    if (X >= W && Y >= H)
        ClipAndCopy(Target, Incoming, FullRect(W, H));
    else
        ClipAndCopyExcluding(Target, Incoming, Rect { X / 2, Y / 2, W - X / 2, H - Y / 2 });
}

// The shape starts two widths off screen, so only its rounded right end is seen. That end moves at
// twice the progress and stands at 2 * W at the end, which carries the curve well past the right
// side.
void CurvedRevealFromLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(-2 * W, 0, 2 * X, H + 1, 2 * W, 2 * W));
}

// Mirror image of the reveal from the left: the left end moves from W to -W while the right end
// stays off screen at 3 * W.
void CurvedRevealFromRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(W - 2 * X, 0, 3 * W, H + 1, 2 * W, 2 * W));
}

// The same movement turned downwards, with the corner size taken from H so that the curve suits
// the direction of travel.
void CurvedRevealFromTop(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(0, -2 * H, W + 1, 2 * Y, 2 * H, 2 * H));
}

// The top edge rises from H to -H, and the bottom edge stays off screen at 3 * H.
void CurvedRevealFromBottom(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(0, H - 2 * Y, W + 1, 3 * H, 2 * H, 2 * H));
}

// Two edges stay off screen and the other two move at one and a half times the progress. They end
// at 3 * W / 2 and 3 * H / 2, half a picture beyond the far sides, which leaves room for the
// rounded corner.
void CurvedRevealFromTopLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(-W, -H, 3 * X / 2, 3 * Y / 2, 2 * W, 2 * H));
}

// The product is taken before the halving: X = 5 gives 7, where 3 * (X / 2) would give 6 and make
// the edge move unevenly.
void CurvedRevealFromTopRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(W - 3 * X / 2, -H, 2 * W, 3 * Y / 2, 2 * W, 2 * H));
}

void CurvedRevealFromBottomLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(-W, H - 3 * Y / 2, 3 * X / 2, 2 * H, 2 * W, 2 * H));
}

// Both moving edges are measured back from W and H, so the rounded corner travels towards the top
// left.
void CurvedRevealFromBottomRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, RRect(W - 3 * X / 2, H - 3 * Y / 2, 2 * W, 2 * H, 2 * W, 2 * H));
}

void EllipticRevealOutFromCentre(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    // The shape is 2 * X wide and the corner size is nine tenths of that, which makes it nearly an
    // ellipse. Its sides touch the picture's sides at half progress; the second half fills the
    // corners.
    Reveal(Target, Incoming, RRect(cx - X, cy - Y, cx + X, cy + Y, 9 * X / 5, 9 * Y / 5));
}

void EllipticRevealInToCentre(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    // The cut-out shrinks about the centre. With W = 100 it spans -50 to 150 at X = 0 and closes
    // at 50 when X = 100. While it is larger than the screen, the part of the region outside lies
    // beyond the picture.
    Reveal(Target, Incoming,
        XorOf({ FullRect(W, H),
            RRect(X - cx, Y - cy, 3 * cx - X, 3 * cy - Y, 9 * (W - X) / 5, 9 * (H - Y) / 5) }));
}

// The legs are twice the progress because the slanted edge must reach the opposite corner: at X =
// W and Y = H it runs from (2W, 0) to (0, 2H), exactly through (W, H).
void RevealDiagonalFromTopLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, Tri({ 0, 0 }, { 2 * X, 0 }, { 0, 2 * Y }));
}

void RevealDiagonalFromTopRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, Tri({ W, 0 }, { W - 2 * X, 0 }, { W, 2 * Y }));
}

void RevealDiagonalFromBottomLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, Tri({ 0, H }, { 2 * X, H }, { 0, H - 2 * Y }));
}

// Drawn as a whole-picture draw through the region: the same pixels change.
void RevealDiagonalFromBottomRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    Reveal(Target, Incoming, Tri({ W, H }, { W - 2 * X, H }, { W, H - 2 * Y }));
}

// Two edges swing about the top left and bottom right corners. They start on the left and right
// sides and at X = W both lie on the diagonal between those corners, so the two triangles close
// the picture.
void DiagonalSweepAnticlockwise(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    RevealUnion(
        Target, Incoming, { Tri({ 0, H }, { 0, 0 }, { X, H }), Tri({ W, H }, { W, 0 }, { W - X, 0 }) });
}

// The same two hinges, but the edges start on the top and bottom sides and swing by Y to the same
// diagonal.
void DiagonalSweepClockwise(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    RevealUnion(
        Target, Incoming, { Tri({ W, 0 }, { 0, 0 }, { W, Y }), Tri({ W, H }, { 0, H }, { 0, H - Y }) });
}

// Each triangle has its tip at the centre and grows along one side, starting from a different
// corner. At full progress each fills the quarter between two half diagonals.
void StarburstClockwiseFromCenter(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    RevealUnion(Target, Incoming,
        { Tri({ cx, cy }, { 0, 0 }, { X, 0 }), Tri({ cx, cy }, { 0, H }, { 0, H - Y }),
            Tri({ cx, cy }, { W, H }, { W - X, H }), Tri({ cx, cy }, { W, 0 }, { W, Y }) });
}

// The base grows to H above and below the middle and the tip to 2 * W. At x = W the wedge is then
// half as high as its base, just enough to cover the right side.
void RevealVFromLeft(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cy = H / 2;
    Reveal(Target, Incoming, Tri({ 0, cy - Y }, { 2 * X, cy }, { 0, cy + Y }));
}

void RevealVFromRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cy = H / 2;
    Reveal(Target, Incoming, Tri({ W, cy - Y }, { W - 2 * X, cy }, { W, cy + Y }));
}

// The tip at 2 * Y is off screen by the end, where the wedge is still W wide at the bottom row.
void RevealVFromTop(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2;
    Reveal(Target, Incoming, Tri({ cx - X, 0 }, { cx, 2 * Y }, { cx + X, 0 }));
}

void RevealVFromBottom(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2;
    Reveal(Target, Incoming, Tri({ cx - X, H }, { cx, H - 2 * Y }, { cx + X, H }));
}

// The tips pass each other after half the progress, so the triangles overlap and have to be
// united. At the end each covers its own half of the picture.
void BowTieHorizontal(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cy = H / 2;
    RevealUnion(Target, Incoming,
        { Tri({ 0, cy - Y }, { X, cy }, { 0, cy + Y }), Tri({ W, cy - Y }, { W - X, cy }, { W, cy + Y }) });
}

// The tips advance at twice the progress, unlike in BowTieHorizontal, and meet at a quarter of it.
// The picture is covered at about three quarters.
void BowTieVertical(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2;
    RevealUnion(Target, Incoming,
        { Tri({ cx - X, 0 }, { cx, 2 * Y }, { cx + X, 0 }),
            Tri({ cx - X, H }, { cx, H - 2 * Y }, { cx + X, H }) });
}

// Everything is halved so that the four tips meet at the centre only at full progress, when the
// triangles fill the four quarters.
void DiagonalCrossIn(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    RevealUnion(Target, Incoming,
        { Tri({ 0, cy - Y / 2 }, { X / 2, cy }, { 0, cy + Y / 2 }),
            Tri({ W, cy - Y / 2 }, { W - X / 2, cy }, { W, cy + Y / 2 }),
            Tri({ cx - X / 2, 0 }, { cx, Y / 2 }, { cx + X / 2, 0 }),
            Tri({ cx - X / 2, H }, { cx, H - Y / 2 }, { cx + X / 2, H }) });
}

// The incoming picture shows outside four triangles that shrink towards the edges.
void DiagonalCrossOut(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    // These are the half sizes still left: W = 100 and X = 40 give u = 30. At X = 0 the triangles
    // fill the picture and nothing shows; at the end they vanish. They do not overlap, so the
    // exclusive or simply removes them.
    const int32_t u = (W - X) / 2, v = (H - Y) / 2;
    Reveal(Target, Incoming,
        XorOf({ FullRect(W, H), Tri({ 0, cy - v }, { u, cy }, { 0, cy + v }),
            Tri({ W, cy - v }, { W - u, cy }, { W, cy + v }), Tri({ cx - u, 0 }, { cx, v }, { cx + u, 0 }),
            Tri({ cx - u, H }, { cx, H - v }, { cx + u, H }) }));
}

// Grows from the same four corners as the clockwise form, but along the other side at each corner.
void StarburstAnticlockwiseFromCenter(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    RevealUnion(Target, Incoming,
        { Tri({ cx, cy }, { 0, 0 }, { 0, Y }), Tri({ cx, cy }, { 0, H }, { X, H }),
            Tri({ cx, cy }, { W, H }, { W, H - Y }), Tri({ cx, cy }, { W, 0 }, { W - X, 0 }) });
}

// The half diagonals grow to W and H, twice what touching the sides needs, because only then do
// the slanted edges pass through the picture's corners.
void RevealDiamondOutFromCentre(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    Reveal(Target, Incoming, Quad({ cx - X, cy }, { cx, cy - Y }, { cx + X, cy }, { cx, cy + Y }));
}

// The diamond starts large enough to hold the whole picture and shrinks to the centre: with W =
// 100 and X = 25 its left and right corners are at -25 and 125.
void RevealDiamondInToCentre(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    Reveal(Target, Incoming,
        XorOf({ FullRect(W, H),
            Quad({ X - cx, cy }, { cx, Y - cy }, { 3 * cx - X, cy }, { cx, 3 * cy - Y }) }));
}

// The band between two diamonds shows. Both start with their corners at the middles of the sides,
// where they cancel out; then the outer one grows past the picture's corners while the inner one
// closes on the centre.
void DiagonalBoxOut(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    const int32_t cx = W / 2, cy = H / 2;
    Reveal(Target, Incoming,
        XorOf({ Quad({ -(X / 2), cy }, { cx, -(Y / 2) }, { 2 * cx + X / 2, cy }, { cx, 2 * cy + Y / 2 }),
            Quad({ X / 2, cy }, { cx, Y / 2 }, { 2 * cx - X / 2, cy }, { cx, 2 * cy - Y / 2 }) }));
}

// Each procedure has the signature the catalogue entry expects, so some take an X or Y they do not
// use.
constexpr TEffectEntry kShapes[] = {
    { 57, RevealInToCentre },
    { 61, CurvedRevealFromLeft },
    { 62, CurvedRevealFromRight },
    { 72, CurvedRevealFromTop },
    { 73, CurvedRevealFromBottom },
    { 83, CurvedRevealFromTopLeft },
    { 84, CurvedRevealFromTopRight },
    { 85, CurvedRevealFromBottomLeft },
    { 86, CurvedRevealFromBottomRight },
    { 87, EllipticRevealOutFromCentre },
    { 88, EllipticRevealInToCentre },
    { 113, RevealDiagonalFromTopLeft },
    { 114, RevealDiagonalFromTopRight },
    { 115, RevealDiagonalFromBottomLeft },
    { 116, RevealDiagonalFromBottomRight },
    { 117, DiagonalSweepAnticlockwise },
    { 118, DiagonalSweepClockwise },
    { 119, StarburstClockwiseFromCenter },
    { 153, RevealVFromLeft },
    { 154, RevealVFromRight },
    { 155, RevealVFromTop },
    { 156, RevealVFromBottom },
    { 157, BowTieHorizontal },
    { 158, BowTieVertical },
    { 159, DiagonalCrossIn },
    { 160, DiagonalCrossOut },
    { 161, StarburstAnticlockwiseFromCenter },
    { 165, RevealDiamondOutFromCentre },
    { 166, RevealDiamondInToCentre },
    { 167, DiagonalBoxOut },
};

} // namespace

// Returns a view of the static table and copies nothing.
std::span<const TEffectEntry> ShapeEffects()
{
    return kShapes;
}

} // namespace qlc
