// Unrolls (the revealed part followed by a mirrored, shaded roll) and gradual
// build-ups (the revealed part with the next few columns or rows stretched
// over the rest of the screen).
#include "transitions/Unroll.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/Blit.h"

namespace qlc {

// Fills Count brightness offsets that start at -Amount, climb towards the middle and fall again.
// When Count is below 2 or Amount is 0 it returns without writing, so the caller must not rely on
// the array then.
void ShadeColumnOffsets(uint8_t Amount, int32_t Count, int32_t* offsets)
{
    const int half = Count / 2;
    if (Count < 2 || Amount == 0)
        return;
    int v = -Amount;
    // A narrow strip changes by d at every entry. Amount 48 and Count 20 give half 10 and d 4:
    // entry 1 is -48, entry 10 is -12, entry 11 peaks at -8 and entry 20 is -44.
    if (Amount > half) {
        int d = Amount / half;
        for (int i = 1; i <= Count; ++i) {
            offsets[i - 1] = v;
            v += d;
            if (i == half)
                d = -d;
        }
    } else {
        // A wide strip changes by 1 every e entries. Amount 48 and Count 200 give e 2; integer
        // division lets the climb overshoot to +1 at entries 99 and 100, and the last entry is
        // -49.
        const int e = half / Amount;
        int next = e;
        for (int i = 1; i <= Count; ++i) {
            offsets[i - 1] = v;
            if (i == next) {
                next += e;
                v += i < half ? 1 : -1;
            }
        }
    }
}

// Same idea as ShadeColumnOffsets, but a steep profile turns one entry earlier: for Amount 48 and
// Count 20 the peak is -12 at entry 10 and the last entry is -52. The two are therefore not
// interchangeable.
void ShadeRowOffsets(uint8_t Amount, int32_t Count, int32_t* offsets)
{
    const int half = Count / 2;
    if (Count < 2 || Amount == 0)
        return;
    const int every = Amount > half ? 1 : half / Amount;
    const int step = Amount > half ? Amount / half : 1;
    int v = -Amount;
    int next = every;
    for (int i = 1; i <= Count; ++i) {
        offsets[i - 1] = v;
        if (i == next) {
            v += i < half ? step : -step;
            next += every;
        }
    }
}

namespace {

// Adds off to the three low bytes separately and keeps the top byte. Without the clamp a negative
// or large sum would spill into the neighbouring channels.
inline Pixel AddClamped(Pixel p, int off)
{
    const int r = std::clamp(static_cast<int>((p >> 16) & 0xFF) + off, 0, 255);
    const int g = std::clamp(static_cast<int>((p >> 8) & 0xFF) + off, 0, 255);
    const int b = std::clamp(static_cast<int>(p & 0xFF) + off, 0, 255);
    return (p & 0xFF000000u) | (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8)
        | static_cast<Pixel>(b);
}

} // namespace

void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count)
{
    if (Count < 2 || Amount == 0)
        return;
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    ShadeColumnOffsets(Amount, Count, offsets.data());
    // The profile is computed for the full Count and only then clipped, so a strip partly outside
    // the bitmap keeps its shading in place: with Left -3, column 0 uses the fourth offset.
    const int x0 = std::max(Left, 0),
              x1 = std::min<int64_t>(static_cast<int64_t>(Left) + Count, Target.Width());
    if (x0 >= x1)
        return;
    const int32_t* off = offsets.data() + (x0 - Left);
    for (int y = 0; y < Target.Height(); ++y) {
        Pixel* row = Target.Row(y);
        for (int x = x0; x < x1; ++x)
            row[x] = AddClamped(row[x], off[x - x0]);
    }
}

void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count)
{
    if (Count < 2 || Amount == 0)
        return;
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    ShadeRowOffsets(Amount, Count, offsets.data());
    for (int i = 1; i <= Count; ++i) {
        // Entry 1 belongs to the bottom row of the strip, so the offsets run upward; the 64-bit
        // sum cannot overflow.
        const int64_t y = static_cast<int64_t>(Top) + Count - i;
        if (y < 0 || y >= Target.Height())
            continue;
        Pixel* row = Target.Row(static_cast<int>(y));
        const int off = offsets[static_cast<size_t>(i - 1)];
        for (int x = 0; x < Target.Width(); ++x)
            row[x] = AddClamped(row[x], off);
    }
}

namespace {

constexpr uint8_t kRollShade = 48;

// The roll is a tenth of the side, but no wider than the revealed extent, and small enough that
// the roll and its equally wide source fit in what is left. For side 800: extent 30 gives 30,
// extent 200 gives 80, extent 700 gives 50, extent 800 gives 0.
int RollWidth(int side, int extent)
{
    int r = side / 10;
    if (extent < r)
        r = extent;
    else if (side - extent < 2 * r)
        r = (side - extent) / 2;
    return r;
}

// Mirrored roll of r columns: Target column dstFirst - k takes Incoming
// column srcFirst + k. Walks row by row for the cache.
void RollColumns(Bitmap& T, const Bitmap& I, int dstFirst, int srcFirst, int r)
{
    if (r <= 0)
        return;
    // Keep k where both columns lie inside their bitmaps.
    int k0 = 0, k1 = r; // [k0, k1)
    k0 = std::max({ k0, dstFirst - T.Width() + 1, -srcFirst });
    k1 = std::min({ k1, dstFirst + 1, I.Width() - srcFirst });
    if (k0 >= k1)
        return;
    const int h = std::min(T.Height(), I.Height());
    for (int y = 0; y < h; ++y) {
        Pixel* d = T.Row(y) + dstFirst;
        const Pixel* s = I.Row(y) + srcFirst;
        for (int k = k0; k < k1; ++k)
            d[-k] = s[k];
    }
}

// Mirrored roll of r rows: Target row dstFirst - k takes Incoming row
// srcFirst + k.
void RollRows(Bitmap& T, const Bitmap& I, int dstFirst, int srcFirst, int r)
{
    for (int k = 0; k < r; ++k) {
        const int dy = dstFirst - k, sy = srcFirst + k;
        if (dy < 0 || dy >= T.Height() || sy < 0 || sy >= I.Height())
            continue;
        CopyRect(T, 0, dy, T.Width(), 1, I, 0, sy);
    }
}

void UnrollFromLeft(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    const int r = RollWidth(W, X);
    // With W 800 and X 200, r is 80: columns 279 down to 200 take Incoming columns 280 to 359.
    RollColumns(T, I, X + r - 1, X + r, r);
    CopyRect(T, 0, 0, X, H, I, 0, 0);
    // Shading has to follow the roll, since it alters the pixels already in Target. It covers just
    // the roll, not the revealed part.
    ShadeColumns(T, kRollShade, X, r);
}

void UnrollFromRight(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    const int r = RollWidth(W, X);
    const int L = W - X;
    // On the last frames the first source column can be -1; that column
    // of the roll keeps the outgoing picture.
    RollColumns(T, I, L - 1, L - 2 * r - 1, r);
    CopyRect(T, L, 0, X, H, I, L, 0);
    ShadeColumns(T, kRollShade, L - r, r);
}

void UnrollFromTop(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    const int r = RollWidth(H, Y);
    RollRows(T, I, Y + r - 1, Y + r, r);
    CopyRect(T, 0, 0, W, Y, I, 0, 0);
    ShadeRows(T, kRollShade, Y, r);
}

void UnrollFromBottom(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    const int r = RollWidth(H, Y);
    const int top = H - Y;
    // As in UnrollFromRight, the first source row can be -1; RollRows skips it.
    RollRows(T, I, top - 1, top - 2 * r - 1, r);
    CopyRect(T, 0, top, W, Y, I, 0, top);
    ShadeRows(T, kRollShade, top - r, r);
}

void BuildUpFromRight(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    CopyRect(T, 0, 0, X, H, I, 0, 0);
    // With W 800 and X 200, columns 200 to 279 are stretched over the remaining 600. Once no more
    // than W / 10 columns remain, source and destination widths are equal.
    const int s = std::min(W - X, W / 10);
    StretchRect(T, X, 0, W - X, H, I, X, 0, s, H);
}

void BuildUpFromLeft(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    CopyRect(T, W - X, 0, X, H, I, W - X, 0);
    // The source strip ends where the revealed part begins; the clamp at 0 shortens it on the last
    // frames.
    const int x0 = std::max(W - X - W / 10, 0);
    StretchRect(T, 0, 0, W - X, H, I, x0, 0, W - X - x0, H);
}

void ExpandGraduallyFromBottom(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    CopyRect(T, 0, 0, W, Y, I, 0, 0);
    const int s = std::min(H - Y, H / 10);
    StretchRect(T, 0, Y, W, H - Y, I, 0, Y, W, s);
}

void ExpandInGraduallyFromTop(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    CopyRect(T, 0, H - Y, W, Y, I, 0, H - Y);
    const int y0 = std::max(H - Y - H / 10, 0);
    StretchRect(T, 0, 0, W, H - Y, I, 0, y0, W, H - Y - y0);
}

} // namespace

namespace {

// Each entry pairs an effect id with its procedure. The shared signature passes both extents and
// the progress, so each procedure leaves the ones it does not need unnamed.
constexpr TEffectEntry kUnrolls[] = {
    { 17, UnrollFromLeft },
    { 18, UnrollFromRight },
    { 19, BuildUpFromRight },
    { 20, BuildUpFromLeft },
    { 34, UnrollFromTop },
    { 35, UnrollFromBottom },
    { 36, ExpandGraduallyFromBottom },
    { 37, ExpandInGraduallyFromTop },
};

} // namespace

std::span<const TEffectEntry> UnrollEffects()
{
    return kUnrolls;
}

} // namespace qlc
