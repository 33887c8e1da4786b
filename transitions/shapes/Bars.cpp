// Bars, criss-cross, uneven shreds and speckles: bands that advance across
// the screen, built from rectangles and drawn as their union.
#include "transitions/shapes/Bars.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/core/numbers/Random.h"
#include "platform/gfx/regions/RegionBuilder.h"

namespace qlc {

namespace {

// The shared generator's draws made on a copy of its state while the caller
// holds its lock, and the state put back at the end: the same numbers as
// Random(n) one after another, without taking the lock for each.
class HeldDraws {
public:
    // The state is read once, here, so the caller must hold RandomMutex from before this object is
    // made until after it is destroyed.
    HeldDraws()
        : m_state(GetRandSeed())
    {
    }
    // Puts back the state left by the last draw, so later users of the generator carry on from
    // there. A copied object would write the state back a second time, hence the deleted copy
    // operations.
    ~HeldDraws() { SetRandSeed(m_state); }
    HeldDraws(const HeldDraws&) = delete;
    HeldDraws& operator=(const HeldDraws&) = delete;

    int32_t Random(int32_t n)
    {
        // RandomFrom hands back the value together with the next state; storing that state is what
        // moves the following call on in the sequence.
        const RandomStep step = RandomFrom(m_state, n);
        m_state = step.state;
        return step.value;
    }

private:
    uint32_t m_state;
};

} // namespace

// --- Rectangle patterns -----------------------------------------------------

void BarsRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind)
{
    // The band thickness is a fiftieth of the shorter side plus 1: 1920 by 1080 gives 1080 / 50 +
    // 1 = 22. The added 1 keeps the loop step of 2 * e above zero on tiny pictures.
    const int32_t e = std::min(W, H) / 50 + 1;
    if (HorzKind != 0) {
        const int32_t A = HorzReach;
        // The reach has two phases. Up to W it is the length of the first set of bands; beyond W
        // those are solid and A - W is the length of the bands between them. A caller passing 2 *
        // X changes phase halfway.
        const bool first = A <= W;
        // In the second phase y is the top of an in-between band and the solid band lies above it,
        // so the loop has to run on to H + e. With H = 97 and e = 2, y = 98 adds the solid band 96
        // to 98, which holds the last row.
        for (int32_t y = first ? 0 : e; y < H + e; y += 2 * e) {
            if (first) {
                switch (HorzKind) {
                case 1:
                case 5:
                    Out.push_back({ W - A, y, W, y + e });
                    break;
                case 2:
                case 4:
                    Out.push_back({ 0, y, A, y + e });
                    break;
                case 3:
                    // Both sets of bands grow together from opposite sides, so the picture is
                    // complete at A = W. This kind has no case in the second phase and needs a
                    // reach of at most W.
                    Out.push_back({ 0, y + e, A, y + 2 * e });
                    Out.push_back({ W - A, y, W, y + e });
                    break;
                default:
                    break;
                }
            } else {
                switch (HorzKind) {
                case 1:
                case 4:
                    // The left edge is W - (A - W): with W = 100 and A = 130 the band covers 70 to
                    // 100.
                    Out.push_back({ 2 * W - A, y, W, y + e });
                    break;
                case 2:
                case 5:
                    Out.push_back({ 0, y, A - W, y + e });
                    break;
                default:
                    break;
                }
                // The band above y was filled in the first phase and stays solid whatever the
                // kind.
                Out.push_back({ 0, y - e, W, y });
            }
        }
    }
    if (VertKind != 0) {
        const int32_t B = VertReach;
        // Columns go through the same two phases with H as the turning point. They join the same
        // list as the rows, so with both kinds set the union is a grid.
        const bool first = B <= H;
        for (int32_t x = first ? 0 : e; x < W + e; x += 2 * e) {
            if (first) {
                switch (VertKind) {
                case 1:
                case 5:
                    Out.push_back({ x, H - B, x + e, H });
                    break;
                case 2:
                case 4:
                    Out.push_back({ x, 0, x + e, B });
                    break;
                case 3:
                    // The columns at even multiples of e rise from the bottom while those between
                    // them come down from the top.
                    Out.push_back({ x, H - B, x + e, H });
                    Out.push_back({ x + e, 0, x + 2 * e, B });
                    break;
                default:
                    break;
                }
            } else {
                switch (VertKind) {
                case 1:
                case 4:
                    Out.push_back({ x, 2 * H - B, x + e, H });
                    break;
                case 2:
                case 5:
                    Out.push_back({ x, 0, x + e, B - H });
                    break;
                default:
                    break;
                }
                Out.push_back({ x - e, 0, x, H });
            }
        }
    }
}

namespace {

// A rectangle of strips that run along x (alongY false) or along y: a0 .. a1
// along the strip, p0 .. p1 across it.
Rect StripRect(bool alongY, int32_t a0, int32_t a1, int32_t p0, int32_t p1)
{
    // Rect takes left, top, right, bottom, so swapping the pairs here lets one strip loop serve
    // both directions.
    return alongY ? Rect { p0, a0, p1, a1 } : Rect { a0, p0, a1, p1 };
}

// The shreds of one direction: strips `length` long (W along x, H along y)
// every s pixels of `span`, each reaching about `reach` from its kind's side.
void ShredStrips(std::vector<Rect>& Out, HeldDraws& draws, bool alongY, int32_t reach, int32_t length,
    int32_t span, int32_t s, int32_t remainder, int32_t centre, int32_t kind)
{
    // The ends are ragged by a tenth of the length until the reach is complete. Then j is 0, which
    // takes the raggedness away so that the last frame leaves no gaps.
    const int32_t j = reach < length ? length / 10 : 0;
    for (int32_t p = 0; p < span; p += s) {
        // One draw is asked for per strip, in order of p and whatever the kind, so changing the
        // loop order changes which strip gets which length.
        const int32_t len = reach - j + draws.Random(2 * j);
        // Each strip is thicker than the step by the remainder and overlaps the next one. With a
        // span of 1000 and s = 6 the remainder is 4, so strips are 10 thick and start every 6
        // pixels; the union absorbs the overlap.
        const int32_t p1 = p + s + remainder;
        if (kind == 1) {
            Out.push_back(StripRect(alongY, length - len, length, p, p1));
        } else if (kind == 2) {
            Out.push_back(StripRect(alongY, 0, len, p, p1));
        } else if (kind == 3) {
            // The strip grows outwards from the centre. For a length of 101 the centre is 50, and
            // len = 101 gives h = 50, so the parts cover 0 to 50 and 50 to 101 without a gap.
            const int32_t h = len / 2;
            Out.push_back(StripRect(alongY, centre - h, centre, p, p1));
            Out.push_back(StripRect(alongY, centre, centre + (len - h), p, p1));
        } else {
            // Any kind other than 1 to 3 lands here and grows inwards from both ends. With length
            // and len both 101 the parts are 50 to 101 and 0 to 50.
            const int32_t h = len / 2;
            Out.push_back(StripRect(alongY, length - (len - h), length, p, p1));
            Out.push_back(StripRect(alongY, 0, h, p, p1));
        }
    }
}

// The speckles of one direction: a solid strip `reach` long from its kind's
// side, with squares scattered beyond its end.
void SpeckleStrips(std::vector<Rect>& Out, HeldDraws& draws, bool alongY, int32_t reach, int32_t length,
    int32_t span, int32_t kind)
{
    // The squares are scattered over a tenth of the length. At full reach z is 0, so n is 0 and
    // neither draws nor squares follow.
    const int32_t z = reach < length ? length / 10 : 0;
    // The side of a square is at least 2, which keeps step at 1 or more so that the loop over p
    // advances. A length of 1920 gives z = 192, c = 9, step = 4, n = 21 and t = 16.
    const int32_t c = std::max(z / 20, 2);
    const int32_t step = c / 2;
    const int32_t n = z / c;
    const int32_t t = (3 * z) / (4 * c);
    // Strips are c thick but start every half c, so neighbours overlap and squares of one strip
    // can partly cover those of the next.
    for (int32_t p = 0; p < span; p += step) {
        if (kind == 1) {
            Out.push_back(StripRect(alongY, length - reach, length, p, p + c));
            // Counts from the farthest square to the nearest. The direction decides which draw
            // belongs to which square, so both branches keep to it.
            for (int32_t i = n; i >= 1; --i) {
                // Up to t, a draw of at most 1 places the square; beyond t it must be at most 0. A
                // larger i also draws from a wider range, so the squares thin out with distance
                // from the solid strip.
                if (draws.Random(i) <= (i <= t ? 1 : 0)) {
                    // Square i ends where square i - 1 begins. With length 1920, reach 500 and c =
                    // 9 the solid strip starts at 1420 and square 1 covers 1411 to 1420.
                    const int32_t L = length - reach - i * c;
                    Out.push_back(StripRect(alongY, L, L + c, p, p + c));
                }
            }
        } else {
            // Every kind other than 1 grows from the left or top.
            Out.push_back(StripRect(alongY, 0, reach, p, p + c));
            for (int32_t i = n; i >= 1; --i) {
                if (draws.Random(i) <= (i <= t ? 1 : 0)) {
                    // R is the far edge of the square: reach 500 and c = 9 put square 1 at 500 to
                    // 509. Near the end of the reach R can pass length, and the excess is left to
                    // the clipping.
                    const int32_t R = reach + i * c;
                    Out.push_back(StripRect(alongY, R - c, R, p, p + c));
                }
            }
        }
    }
}

} // namespace

// Kinds 3 and 4 split each strip's length between two halves; the half on the
// right (or bottom) gets the odd pixel, so that on an odd width (height) the
// two halves still close the strip when len reaches W (H).
void ShredRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind)
{
    // The frame's draws are one step: no other thread draws in between.
    std::lock_guard<std::recursive_mutex> lock(RandomMutex());
    // Declared after the lock, so it is destroyed before it and the state goes back while the
    // mutex is still held.
    HeldDraws draws;
    // The added 1 keeps s above zero, which both the remainders below and the strip loop rely on.
    const int32_t s = std::min(W, H) / 200 + 1;
    // Rows draw before columns. Swapping the two calls would hand each direction other numbers
    // from the sequence.
    if (HorzKind != 0)
        ShredStrips(Out, draws, false, HorzReach, W, H, s, H % s, W / 2, HorzKind);
    if (VertKind != 0)
        ShredStrips(Out, draws, true, VertReach, H, W, s, W % s, H / 2, VertKind);
}

// Follows the same locking and the same order of rows before columns as ShredRects, but the square
// size comes from the length of each direction and not from the shorter side.
void SpeckleRects(std::vector<Rect>& Out, int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H,
    int32_t HorzKind, int32_t VertKind)
{
    // The frame's draws are one step: no other thread draws in between.
    std::lock_guard<std::recursive_mutex> lock(RandomMutex());
    HeldDraws draws;
    if (HorzKind != 0)
        SpeckleStrips(Out, draws, false, HorzReach, W, H, HorzKind);
    if (VertKind != 0)
        SpeckleStrips(Out, draws, true, VertReach, H, W, VertKind);
}

// --- Regions -------------------------------------------------------------------

Region BarsRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind)
{
    // Bars use no random numbers, so equal arguments give an equal region.
    std::vector<Rect> rects;
    BarsRects(rects, HorzReach, VertReach, W, H, HorzKind, VertKind);
    return Region::FromRects(rects);
}

// Each call takes fresh draws and moves the shared generator on, so two calls with equal arguments
// can give different regions. Keep the result if the same shape is needed twice.
Region ShredRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind)
{
    std::vector<Rect> rects;
    ShredRects(rects, HorzReach, VertReach, W, H, HorzKind, VertKind);
    return Region::FromRects(rects);
}

// Like ShredRegion, this advances the shared generator whenever squares are drawn for.
Region SpeckleRegion(
    int32_t HorzReach, int32_t VertReach, int32_t W, int32_t H, int32_t HorzKind, int32_t VertKind)
{
    std::vector<Rect> rects;
    SpeckleRects(rects, HorzReach, VertReach, W, H, HorzKind, VertKind);
    return Region::FromRects(rects);
}

// --- Drawing -------------------------------------------------------------------

void CopyRectUnion(Bitmap& Target, const Bitmap& Incoming, std::span<const Rect> rects)
{
    // The builder is given the target's size, so the generators may emit bands and squares that
    // run past the edges.
    CopyThroughRegion(Target, Incoming, RegionBuilder().UniteRects(rects, Target.Width(), Target.Height()));
}

// --- Members ------------------------------------------------------------------

namespace {

using RectsGenerator = void (*)(std::vector<Rect>&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

// Goes straight from the rectangles to the copy without making a Region through FromRects. The
// generator is a plain function pointer, so the three patterns share this path.
void DrawPattern(Bitmap& Target, const Bitmap& Incoming, RectsGenerator gen, int32_t A, int32_t B, int32_t W,
    int32_t H, int32_t HorzKind, int32_t VertKind)
{
    std::vector<Rect> rects;
    gen(rects, A, B, W, H, HorzKind, VertKind);
    CopyRectUnion(Target, Incoming, rects);
}

// The arguments a and b are pasted into the body as expressions, so X and Y in the lines below
// refer to the parameters of the generated function. The last parameter stays unnamed because the
// patterns do not use it.
#define QLC_PATTERN_EFFECT(name, gen, a, b, hk, vk)                                                          \
    void name(Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)   \
    {                                                                                                        \
        DrawPattern(Target, Incoming, gen, a, b, W, H, hk, vk);                                              \
    }

// Bar kinds 1, 2, 4 and 5 get twice the progress to pass through both phases; kind 3 and the other
// patterns get it once. A kind of 0 switches its direction off, whatever reach is passed.
QLC_PATTERN_EFFECT(BarsInFromRight, BarsRects, 2 * X, 0, 1, 0)
QLC_PATTERN_EFFECT(BarsInFromLeft, BarsRects, 2 * X, 0, 2, 0)
QLC_PATTERN_EFFECT(BarsLeftThenRight, BarsRects, 2 * X, 0, 4, 0)
QLC_PATTERN_EFFECT(BarsRightThenLeft, BarsRects, 2 * X, 0, 5, 0)
QLC_PATTERN_EFFECT(BarsFromBothSides, BarsRects, X, 0, 3, 0)
QLC_PATTERN_EFFECT(UnevenShredFromRight, ShredRects, X, 0, 1, 0)
QLC_PATTERN_EFFECT(UnevenShredFromLeft, ShredRects, X, 0, 2, 0)
QLC_PATTERN_EFFECT(UnevenShredOutFromMiddleHoriz, ShredRects, X, 0, 3, 0)
QLC_PATTERN_EFFECT(UnevenShredInToMiddleHoriz, ShredRects, X, 0, 4, 0)
QLC_PATTERN_EFFECT(BarsFromBottom, BarsRects, 0, 2 * Y, 0, 1)
QLC_PATTERN_EFFECT(BarsFromTop, BarsRects, 0, 2 * Y, 0, 2)
QLC_PATTERN_EFFECT(BarsTopThenBottom, BarsRects, 0, 2 * Y, 0, 4)
QLC_PATTERN_EFFECT(BarsBottomThenTop, BarsRects, 0, 2 * Y, 0, 5)
QLC_PATTERN_EFFECT(BarsFromTopAndBottom, BarsRects, 0, Y, 0, 3)
QLC_PATTERN_EFFECT(UnevenShredFromBottom, ShredRects, 0, Y, 0, 1)
QLC_PATTERN_EFFECT(UnevenShredFromTop, ShredRects, 0, Y, 0, 2)
QLC_PATTERN_EFFECT(UnevenShredFromHorizon, ShredRects, 0, Y, 0, 3)
QLC_PATTERN_EFFECT(UnevenShredInToHorizon, ShredRects, 0, Y, 0, 4)
QLC_PATTERN_EFFECT(CrissCrossFromBottomRight, BarsRects, 2 * X, 2 * Y, 1, 1)
QLC_PATTERN_EFFECT(CrissCrossFromTopRight, BarsRects, 2 * X, 2 * Y, 1, 2)
QLC_PATTERN_EFFECT(CrissCrossFromBottomLeft, BarsRects, 2 * X, 2 * Y, 2, 1)
QLC_PATTERN_EFFECT(CrissCrossFromTopLeft, BarsRects, 2 * X, 2 * Y, 2, 2)
QLC_PATTERN_EFFECT(CrissCrossBounceFromTopLeft, BarsRects, 2 * X, 2 * Y, 4, 4)
QLC_PATTERN_EFFECT(CrissCrossBounceFromBottomLeft, BarsRects, 2 * X, 2 * Y, 4, 5)
QLC_PATTERN_EFFECT(CrissCrossBounceFromTopRight, BarsRects, 2 * X, 2 * Y, 5, 4)
QLC_PATTERN_EFFECT(CrissCrossBounceFromBottomRight, BarsRects, 2 * X, 2 * Y, 5, 5)
QLC_PATTERN_EFFECT(CrissCrossFromRightTopAndBottom, BarsRects, X, Y, 1, 3)
QLC_PATTERN_EFFECT(CrissCrossFromLeftTopAndBottom, BarsRects, X, Y, 2, 3)
QLC_PATTERN_EFFECT(CrissCrossFromLeftRightAndBottom, BarsRects, X, Y, 3, 1)
QLC_PATTERN_EFFECT(CrissCrossFromLeftRightAndTop, BarsRects, X, Y, 3, 2)
QLC_PATTERN_EFFECT(CrissCrossFromTopLeftAndBottom, BarsRects, X, Y, 3, 3)
QLC_PATTERN_EFFECT(UnevenShredFromBottomAndRight, ShredRects, X, Y, 1, 1)
QLC_PATTERN_EFFECT(UnevenShredFromTopAndRight, ShredRects, X, Y, 1, 2)
QLC_PATTERN_EFFECT(UnevenShredFromBottomAndLeft, ShredRects, X, Y, 2, 1)
QLC_PATTERN_EFFECT(UnevenShredFromTopAndLeft, ShredRects, X, Y, 2, 2)
QLC_PATTERN_EFFECT(UnevenShredFromHorizAndRight, ShredRects, X, Y, 1, 3)
QLC_PATTERN_EFFECT(UnevenShredFromHorizAndLeft, ShredRects, X, Y, 2, 3)
QLC_PATTERN_EFFECT(UnevenShredFromBottomAndVertMiddle, ShredRects, X, Y, 3, 1)
QLC_PATTERN_EFFECT(UnevenShredFromTopAndVertMiddle, ShredRects, X, Y, 3, 2)
QLC_PATTERN_EFFECT(UnevenShredFromCentre, ShredRects, X, Y, 3, 3)
QLC_PATTERN_EFFECT(UnevenShredToCentre, ShredRects, X, Y, 4, 4)
QLC_PATTERN_EFFECT(SpeckleAppearFromRight, SpeckleRects, X, Y, 1, 0)
QLC_PATTERN_EFFECT(SpeckleAppearFromLeft, SpeckleRects, X, Y, 2, 0)
QLC_PATTERN_EFFECT(SpeckleAppearFromBottom, SpeckleRects, X, Y, 0, 1)
QLC_PATTERN_EFFECT(SpeckleAppearFromTop, SpeckleRects, X, Y, 0, 2)

#undef QLC_PATTERN_EFFECT

// Only the pixels inside both bar patterns.
void CrissCrossFromBottomLeftTopRight(
    Bitmap& Target, const Bitmap& Incoming, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t)
{
    // An intersection cannot be written as one list of rectangles to unite, so this effect works
    // on regions. With W = 100 and X = 20 the row bars cover 60 to 100 and 0 to 40; they do not
    // meet, and only crossings of rows with columns show. At X = W and Y = H both patterns are
    // full.
    Region both = BarsRegion(2 * X, 2 * Y, W, H, 1, 1);
    both.IntersectWith(BarsRegion(2 * X, 2 * Y, W, H, 2, 2));
    CopyThroughRegion(Target, Incoming, both);
}

// Pairs each id with its procedure. The gaps at 72, 73 and 83 to 88 are ids that the shape
// family's table holds, so an id added here must not repeat one there.
constexpr TEffectEntry kBars[] = {
    { 63, BarsInFromRight },
    { 64, BarsInFromLeft },
    { 65, BarsLeftThenRight },
    { 66, BarsRightThenLeft },
    { 67, BarsFromBothSides },
    { 68, UnevenShredFromRight },
    { 69, UnevenShredFromLeft },
    { 70, UnevenShredOutFromMiddleHoriz },
    { 71, UnevenShredInToMiddleHoriz },
    { 74, BarsFromBottom },
    { 75, BarsFromTop },
    { 76, BarsTopThenBottom },
    { 77, BarsBottomThenTop },
    { 78, BarsFromTopAndBottom },
    { 79, UnevenShredFromBottom },
    { 80, UnevenShredFromTop },
    { 81, UnevenShredFromHorizon },
    { 82, UnevenShredInToHorizon },
    { 89, CrissCrossFromBottomRight },
    { 90, CrissCrossFromTopRight },
    { 91, CrissCrossFromBottomLeft },
    { 92, CrissCrossFromTopLeft },
    { 93, CrissCrossBounceFromTopLeft },
    { 94, CrissCrossBounceFromBottomLeft },
    { 95, CrissCrossBounceFromTopRight },
    { 96, CrissCrossBounceFromBottomRight },
    { 97, CrissCrossFromRightTopAndBottom },
    { 98, CrissCrossFromLeftTopAndBottom },
    { 99, CrissCrossFromLeftRightAndBottom },
    { 100, CrissCrossFromLeftRightAndTop },
    { 101, CrissCrossFromTopLeftAndBottom },
    { 102, CrissCrossFromBottomLeftTopRight },
    { 103, UnevenShredFromBottomAndRight },
    { 104, UnevenShredFromTopAndRight },
    { 105, UnevenShredFromBottomAndLeft },
    { 106, UnevenShredFromTopAndLeft },
    { 107, UnevenShredFromHorizAndRight },
    { 108, UnevenShredFromHorizAndLeft },
    { 109, UnevenShredFromBottomAndVertMiddle },
    { 110, UnevenShredFromTopAndVertMiddle },
    { 111, UnevenShredFromCentre },
    { 112, UnevenShredToCentre },
    { 125, SpeckleAppearFromRight },
    { 126, SpeckleAppearFromLeft },
    { 127, SpeckleAppearFromBottom },
    { 128, SpeckleAppearFromTop },
};

} // namespace

// The table has static storage, so the returned view stays valid for the whole run.
std::span<const TEffectEntry> BarsEffects()
{
    return kBars;
}

} // namespace qlc
