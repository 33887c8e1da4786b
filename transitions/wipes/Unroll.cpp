// Unrolls (the revealed part followed by a mirrored, shaded roll) and gradual
// build-ups (the revealed part with the next few columns or rows stretched
// over the rest of the screen).
#include "transitions/wipes/Unroll.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/Blit.h"

namespace qlc {

// Writes Count entries, or none at all when Count < 2 or Amount is 0, so callers test for that
// first or start from zeros. A short band changes by several units per column, a long one by a
// single unit every few columns.
void ShadeColumnOffsets(uint8_t Amount, int32_t Count, int32_t* offsets)
{
    const int half = Count / 2;
    if (Count < 2 || Amount == 0)
        return;
    int v = -Amount;
    // With Amount 48 and Count 20, d is 4: the offsets run from -48 to -12 at column 10, peak at
    // -8 in column 11 and fall to -44. The peak misses 0 because Amount / half is rounded down.
    if (Amount > half) {
        int d = Amount / half;
        for (int i = 1; i <= Count; ++i) {
            offsets[i - 1] = v;
            v += d;
            if (i == half)
                d = -d;
        }
    } else {
        // With Amount 48 and Count 200 the offset changes every second column and reaches +1 at
        // columns 99 and 100, so offsets can be positive too.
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

// Not interchangeable with the column ramp: here the step taken at i == half already goes down.
// With Amount 48 and Count 20 the peak is -12 at row 10, and the last row gets -52.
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

// Each colour byte plus `add` minus `sub`, both saturating: with one of the
// two zero, the clamped sum of the byte and a signed offset.
void ShadeRow(Pixel* row, const Pixel* add, const Pixel* sub, int n, bool perColumn)
{
    // The vector loop takes four pixels at a time and the plain loop the rest, so both must give
    // the same bytes.
    int x = 0;
#if defined(__SSE2__)
    // The first element of add and sub is read in either mode, so both need at least one entry.
    // With perColumn false these copies serve the whole row.
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(add[0])), s = _mm_cvtsi32_si128(static_cast<int>(sub[0]));
    a = _mm_shuffle_epi32(a, 0);
    s = _mm_shuffle_epi32(s, 0);
    for (; x + 4 <= n; x += 4) {
        if (perColumn) {
            a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + x));
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + x));
        }
        __m128i* p = reinterpret_cast<__m128i*>(row + x);
        _mm_storeu_si128(p, _mm_subs_epu8(_mm_adds_epu8(_mm_loadu_si128(p), a), s));
    }
#endif
    for (; x < n; ++x) {
        const Pixel a1 = perColumn ? add[x] : add[0], s1 = perColumn ? sub[x] : sub[0];
        // The top byte is carried over unchanged. The vector loop gets the same effect from add
        // and sub having 0 there.
        Pixel out = row[x] & 0xFF000000u;
        for (int shift = 0; shift <= 16; shift += 8) {
            const int v = static_cast<int>((row[x] >> shift) & 0xFF) + static_cast<int>((a1 >> shift) & 0xFF)
                - static_cast<int>((s1 >> shift) & 0xFF);
            out |= static_cast<Pixel>(std::clamp(v, 0, 255)) << shift;
        }
        row[x] = out;
    }
}

// The offset as the bytes added to and taken from red, green and blue.
void SplitOffset(int off, Pixel& add, Pixel& sub)
{
    // An offset of -48 gives add = 0 and sub = 0x303030. At most one of the two is nonzero, which
    // ShadeRow needs for its result to equal a clamped sum.
    const Pixel up = static_cast<Pixel>(std::clamp(off, 0, 255)),
                down = static_cast<Pixel>(std::clamp(-off, 0, 255));
    add = up * 0x010101u;
    sub = down * 0x010101u;
}

} // namespace

namespace {

// ShadeColumns prepared once for a bitmap width: the bytes added to and
// taken from each shaded column.
class ColumnShade {
public:
    // Each early return leaves m_n at 0, which turns Apply into a no-op.
    ColumnShade(int width, uint8_t Amount, int32_t Left, int32_t Count)
    {
        if (Count < 2 || Amount == 0)
            return;
        std::vector<int32_t> offsets(static_cast<size_t>(Count));
        ShadeColumnOffsets(Amount, Count, offsets.data());
        m_x0 = std::max(Left, 0);
        // Added in 64 bits, so a large Left plus Count cannot overflow before it is cut to the
        // width.
        const int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(Left) + Count, width));
        if (m_x0 >= x1)
            return;
        m_n = x1 - m_x0;
        m_add.resize(static_cast<size_t>(m_n));
        m_sub.resize(static_cast<size_t>(m_n));
        // The index starts at m_x0 - Left, so a band cut off at the left keeps its ramp: with Left
        // = -5, column 0 gets the sixth offset.
        for (int i = 0; i < m_n; ++i)
            SplitOffset(offsets[static_cast<size_t>(m_x0 - Left + i)], m_add[static_cast<size_t>(i)],
                m_sub[static_cast<size_t>(i)]);
    }
    void Apply(Pixel* row) const
    {
        if (m_n > 0)
            ShadeRow(row + m_x0, m_add.data(), m_sub.data(), m_n, true);
    }

private:
    int m_x0 = 0, m_n = 0;
    std::vector<Pixel> m_add, m_sub;
};

} // namespace

// The offsets are the same for each row, so they are split once and then applied to row after row.
void ShadeColumns(Bitmap& Target, uint8_t Amount, int32_t Left, int32_t Count)
{
    if (!FastPathsEnabled()) {
        reference::ShadeColumns(Target, Amount, Left, Count);
        return;
    }
    const ColumnShade shade(Target.Width(), Amount, Left, Count);
    for (int y = 0; y < Target.Height(); ++y)
        shade.Apply(Target.Row(y));
}

void ShadeRows(Bitmap& Target, uint8_t Amount, int32_t Top, int32_t Count)
{
    if (!FastPathsEnabled()) {
        reference::ShadeRows(Target, Amount, Top, Count);
        return;
    }
    if (Count < 2 || Amount == 0)
        return;
    std::vector<int32_t> offsets(static_cast<size_t>(Count));
    ShadeRowOffsets(Amount, Count, offsets.data());
    // i counts from the bottom: with Top = 10 and Count = 20, i = 1 is row 29 and i = 20 is row
    // 10. Rows outside the bitmap are skipped but still use up their offset.
    for (int i = 1; i <= Count; ++i) {
        const int64_t y = static_cast<int64_t>(Top) + Count - i;
        if (y < 0 || y >= Target.Height() || Target.Width() <= 0)
            continue;
        Pixel add, sub;
        SplitOffset(offsets[static_cast<size_t>(i - 1)], add, sub);
        ShadeRow(Target.Row(static_cast<int>(y)), &add, &sub, Target.Width(), false);
    }
}

namespace {

// Target row columns dstFirst - k from Incoming row columns srcFirst + k,
// for k0 <= k < k1.
void RollRow(Pixel* target, const Pixel* incoming, int dstFirst, int srcFirst, int k0, int k1)
{
    // No bounds are checked here; the caller has already cut k0 and k1 to both rows.
    Pixel* d = target + dstFirst;
    const Pixel* s = incoming + srcFirst;
    int k = k0;
#if defined(__SSE2__)
    for (; k + 4 <= k1; k += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k));
        // The shuffle reverses the four pixels. Since the target runs leftwards, pixel k + 3 has
        // the lowest address, hence the store at d - k - 3.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d - k - 3), _mm_shuffle_epi32(v, 0x1B));
    }
#endif
    for (; k < k1; ++k)
        d[-k] = s[k];
}

} // namespace

// Within a row the shading comes last, because it changes the roll's pixels in place and would
// otherwise be overwritten by them.
void UnrollColumns(Bitmap& Target, const Bitmap& Incoming, int32_t H, int32_t RollDst, int32_t RollSrc,
    int32_t R, int32_t CopyLeft, int32_t CopyWidth, int32_t ShadeLeft)
{
    if (!FastPathsEnabled()) {
        reference::UnrollColumns(Target, Incoming, H, RollDst, RollSrc, R, CopyLeft, CopyWidth, ShadeLeft);
        return;
    }
    // The roll's k where both columns lie inside their bitmaps.
    const int k0 = std::max({ 0, RollDst - Target.Width() + 1, -RollSrc });
    // The target column RollDst - k is at least 0 for k <= RollDst, hence RollDst + 1 as the end.
    // A RollSrc of -1 makes k0 1, which leaves out the first roll column.
    const int k1 = std::min({ R, RollDst + 1, Incoming.Width() - RollSrc });
    const int rollRows = R > 0 && k0 < k1 ? std::min(Target.Height(), Incoming.Height()) : 0;
    const ColumnShade shade(Target.Width(), kRollShade, ShadeLeft, R);
    for (int y = 0; y < Target.Height(); ++y) {
        if (y < rollRows)
            RollRow(Target.Row(y), Incoming.Row(y), RollDst, RollSrc, k0, k1);
        if (y < H)
            CopyRect(Target, CopyLeft, y, CopyWidth, 1, Incoming, CopyLeft, y);
        shade.Apply(Target.Row(y));
    }
}

namespace {

// The roll is a tenth of the side, but no wider than the revealed part, and the roll and its
// source together must fit into the rest. For a side of 800, extent 30 gives 30, extent 400 gives
// 80, extent 700 gives 50 and extent 800 gives 0.
int RollWidth(int side, int extent)
{
    int r = side / 10;
    if (extent < r)
        r = extent;
    else if (side - extent < 2 * r)
        r = (side - extent) / 2;
    return r;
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

// The roll lies just right of the revealed X columns and mirrors the r columns after it. With W =
// 800 and X = 400, r is 80: column 479 takes 480, and column 400 takes 559.
void UnrollFromLeft(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    const int r = RollWidth(W, X);
    UnrollColumns(T, I, H, X + r - 1, X + r, r, 0, X, X);
}

// With W = 800 and X = 400, column 399 takes 239 and column 320 takes 318. At X = 700, L is 100
// and r is 50, so the first source column is -1 and is skipped.
void UnrollFromRight(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    const int r = RollWidth(W, X);
    const int L = W - X;
    // On the last frames the first source column can be -1; that column
    // of the roll keeps the outgoing picture.
    UnrollColumns(T, I, H, L - 1, L - 2 * r - 1, r, L, X, L - r);
}

// The shading follows the roll because it works on the rows already drawn. The three parts run one
// after another over the whole picture.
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
    RollRows(T, I, top - 1, top - 2 * r - 1, r);
    CopyRect(T, 0, top, W, Y, I, 0, top);
    ShadeRows(T, kRollShade, top - r, r);
}

// The revealed part and the stretched strip are drawn together row by row.
void BuildUpFromRight(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    // The strip is a tenth of the width, or whatever is left if that is less. With W = 800 and X =
    // 200, columns 200 to 279 are stretched over 200 to 799; from X = 720 on, the strip fills the
    // rest unstretched.
    const int s = std::min(W - X, W / 10);
    const BlitStep steps[] = { CopyStep(I, 0, 0, X, H, 0, 0), StretchStep(I, X, 0, W - X, H, X, 0, s, H) };
    ComposeRows(T, steps);
}

void BuildUpFromLeft(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t, int32_t)
{
    // Here the strip ends where the revealed part begins: with W = 800 and X = 200, columns 520 to
    // 599 are stretched over 0 to 599. The limit of 0 shortens the strip on the last frames.
    const int x0 = std::max(W - X - W / 10, 0);
    const BlitStep steps[]
        = { CopyStep(I, W - X, 0, X, H, W - X, 0), StretchStep(I, 0, 0, W - X, H, x0, 0, W - X - x0, H) };
    ComposeRows(T, steps);
}

void ExpandGraduallyFromBottom(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    // With H = 600 and Y = 300, rows 300 to 359 are stretched over 300 to 599.
    const int s = std::min(H - Y, H / 10);
    const BlitStep steps[] = { CopyStep(I, 0, 0, W, Y, 0, 0), StretchStep(I, 0, Y, W, H - Y, 0, Y, W, s) };
    ComposeRows(T, steps);
}

void ExpandInGraduallyFromTop(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t, int32_t Y, int32_t)
{
    // With H = 600 and Y = 300, y0 is 240, and rows 240 to 299 are stretched over 0 to 299.
    const int y0 = std::max(H - Y - H / 10, 0);
    const BlitStep steps[]
        = { CopyStep(I, 0, H - Y, W, Y, 0, H - Y), StretchStep(I, 0, 0, W, H - Y, 0, y0, W, H - Y - y0) };
    ComposeRows(T, steps);
}

} // namespace

namespace {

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

// The span refers to a constant array with static storage, so it stays valid after the call.
std::span<const TEffectEntry> UnrollEffects()
{
    return kUnrolls;
}

} // namespace qlc
