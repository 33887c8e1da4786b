/*
 * Exercises TBitmap32 through small pictures: blended pixels and lines, plain, blended and custom
 * draws, stretches with four filters, and row mirroring. Draw mode, master alpha, stretch filter
 * and combine callback are set on the source bitmap before it is drawn into a destination, whose
 * pixels are then compared. Where expected values are hard to write by hand, a second route
 * supplies them: the routines in the reference namespace, the same stretch drawn whole, or the
 * same draw with fast paths off. Random input comes from fixed seeds, so a failing run repeats.
 */
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/Bitmap32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace qlc;

namespace {

// Fills whole 32-bit words, top byte included, so a draw that drops or alters that byte shows up
// too. The same size and seed give the same picture.
TBitmap32 Pattern(int w, int h, uint32_t seed)
{
    TBitmap32 b(w, h);
    std::mt19937 gen(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = gen();
    return b;
}

int MaxChannelDiff(Color32 a, Color32 b)
{
    int d = 0;
    // Shifts 0, 8, 16 and 24 take in the top byte as well. The casts to int come before the
    // subtraction because an unsigned difference such as 0x10 - 0x12 would wrap instead of giving
    // 2.
    for (int s = 0; s < 32; s += 8)
        d = std::max(d, std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)));
    return d;
}

} // namespace

TEST(Bitmap32, BlendKeepsAtZeroReplacesAtFullAndMixesBetween)
{
    const Color32 dst = 0x7F102030;
    EXPECT_EQ(BlendColor(0xFFFFFFFF, dst, 0), dst);
    EXPECT_EQ(BlendColor(0x00AABBCC, dst, 255), 0x7FAABBCCu); // destination alpha byte kept
    // Red 255 over 0 at alpha 128: (255 * 128 + 127) / 255 = 128.
    EXPECT_EQ(BlendColor(0x00FF0000, 0x00000000, 128), 0x00800000u);
}

TEST(Bitmap32, BlendPixelIsClipped)
{
    TBitmap32 b(3, 2, 0x00000000);
    b.BlendPixel(-1, 0, 0xFFFFFFFF);
    // (3, 1) and (0, 2) are the first positions past the right and bottom edges, so this pins
    // width and height as exclusive bounds.
    b.BlendPixel(3, 1, 0xFFFFFFFF);
    b.BlendPixel(0, 2, 0xFFFFFFFF);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.At(x, y), 0u);
    // The top byte 0xFF acts as full alpha and is not stored: the destination keeps its own top
    // byte, 0.
    b.BlendPixel(2, 1, 0xFF123456);
    EXPECT_EQ(b.At(2, 1), 0x00123456u);
}

TEST(Bitmap32, LineLeavesOutItsEndPoint)
{
    TBitmap32 b(10, 10, 0);
    b.BlendLine(1, 1, 5, 1, 0xFFFFFFFF);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(b.At(x, 1), (x >= 1 && x <= 4) ? 0x00FFFFFFu : 0u) << x;
    // Two joined lines blend the joining pixel once.
    TBitmap32 c(10, 10, 0);
    c.BlendLine(2, 0, 2, 4, 0x80FFFFFF);
    c.BlendLine(2, 4, 2, 8, 0x80FFFFFF);
    // (2, 4) ends the first line and starts the second. Drawn by both, half-transparent white
    // would reach about 192 per channel there instead of the 128 at (2, 3).
    EXPECT_EQ(c.At(2, 4), c.At(2, 3));
    EXPECT_EQ(c.At(2, 8), 0u);
    // A line of no length draws nothing.
    TBitmap32 d(4, 4, 0);
    d.BlendLine(1, 1, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(d.At(1, 1), 0u);
}

TEST(Bitmap32, ClippedLineMatchesThePlainStepByStepLine)
{
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> near(-30, 50), far(-100000, 100000);
    for (int i = 0; i < 3000; ++i) {
        // Every fifth line starts at a far x, and every second one of those also ends at a far y,
        // so steep and flat clipping both occur.
        const bool wide = i % 5 == 0;
        const int x1 = wide ? far(gen) : near(gen), y1 = near(gen);
        const int x2 = near(gen), y2 = wide && i % 2 ? far(gen) : near(gen);
        TBitmap32 fast(23, 17, 0x00102030), plain(23, 17, 0x00102030);
        // Partial alpha makes a pixel that is blended twice differ from one blended once; an
        // opaque colour would hide that.
        fast.BlendLine(x1, y1, x2, y2, 0x90F0E0D0);
        // Only spans below 1000 in both directions are compared with the reference line. Longer
        // ones still go through BlendLine, without a check of their pixels.
        if (std::abs(x2 - x1) < 1000 && std::abs(y2 - y1) < 1000) {
            reference::BlendLine(plain, x1, y1, x2, y2, 0x90F0E0D0);
            ASSERT_TRUE(fast == plain) << x1 << "," << y1 << " -> " << x2 << "," << y2;
        }
    }
}

TEST(Bitmap32, FarAwayLineThroughTheBitmapDrawsOnlyTheVisiblePart)
{
    TBitmap32 b(8, 8, 0);
    // The ends are 4,000,000,000 apart, more than a 32-bit int holds, so the clipping has to
    // compute the distance in a wider type.
    b.BlendLine(-2000000000, 3, 2000000000, 3, 0xFFFFFFFF);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(b.At(x, 3), 0x00FFFFFFu);
    EXPECT_EQ(b.At(0, 2), 0u);
}

TEST(Bitmap32, OpaqueDrawIsClippedOnEverySide)
{
    const TBitmap32 src = Pattern(5, 4, 1);
    TBitmap32 dst(6, 6, 0xDEADBEEF);
    dst.Draw(-2, 3, src); // cut on the left and the bottom
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The source is 5 x 4. Placed at (-2, 3), its columns 2 to 4 land on columns 0 to 2,
            // and its rows 0 to 2 on rows 3 to 5.
            const bool inside = x < 3 && y >= 3;
            EXPECT_EQ(dst.At(x, y), inside ? src.At(x + 2, y - 3) : 0xDEADBEEFu) << x << "," << y;
        }
}

TEST(Bitmap32, BlendDrawUsesSourceAlphaTimesMasterAlpha)
{
    TBitmap32 src(1, 1, 0xFFFF0000);
    src.SetDrawMode(DrawMode::Blend);
    src.SetMasterAlpha(128);
    TBitmap32 dst(1, 1, 0x000000FF);
    dst.Draw(0, 0, src);
    // Source alpha 255 times master alpha 128, over 255, is 128, hence a plain blend at 128.
    EXPECT_EQ(dst.At(0, 0), BlendColor(0xFFFF0000, 0x000000FF, 128));
    src.At(0, 0) = 0x00FF0000; // transparent source pixel
    dst.At(0, 0) = 0x000000FF;
    dst.Draw(0, 0, src);
    EXPECT_EQ(dst.At(0, 0), 0x000000FFu);
}

TEST(Bitmap32, CustomDrawHandsEachPixelToTheCallback)
{
    TBitmap32 src(2, 1);
    src.At(0, 0) = 0x00112233;
    src.At(1, 0) = 0x00ABCDEF;
    src.SetDrawMode(DrawMode::Custom);
    // In custom mode the master alpha is not applied to the pixel but handed to the callback
    // unchanged.
    src.SetMasterAlpha(77);
    int calls = 0;
    src.SetOnCombine([&](Color32 f, Color32& b, uint8_t m) {
        ++calls;
        EXPECT_EQ(m, 77);
        // The destination pixel arrives by reference, so a callback that does not write to it
        // leaves it as it was; pixel (0, 0) checks that.
        if (f != 0x00112233)
            b = f ^ b;
    });
    TBitmap32 dst(2, 1, 0x0F0F0F0F);
    dst.Draw(0, 0, src);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(dst.At(0, 0), 0x0F0F0F0Fu);
    EXPECT_EQ(dst.At(1, 0), 0x00ABCDEFu ^ 0x0F0F0F0Fu);
}

TEST(Bitmap32, NearestStretchRepeatsPixels)
{
    TBitmap32 src(2, 2);
    src.At(0, 0) = 1;
    src.At(1, 0) = 2;
    src.At(0, 1) = 3;
    src.At(1, 1) = 4;
    TBitmap32 dst(4, 4);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    const Color32 expect[4][4] = { { 1, 1, 2, 2 }, { 1, 1, 2, 2 }, { 3, 3, 4, 4 }, { 3, 3, 4, 4 } };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.At(x, y), expect[y][x]);
}

TEST(Bitmap32, DraftShrinkAveragesBlocks)
{
    TBitmap32 src(4, 2);
    const Color32 v[2][4] = { { 0x00000000, 0x00040404, 0x10000000, 0x10000000 },
        { 0x00080808, 0x000C0C0C, 0x10000000, 0x10000000 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.At(x, y) = v[y][x];
    src.SetStretchFilter(StretchFilter::Draft);
    TBitmap32 dst(2, 1);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    // Each destination pixel averages a 2 x 2 block: (0 + 4 + 8 + 12) / 4 = 6 in each colour
    // channel. The second block shows that the top byte is averaged as well.
    EXPECT_EQ(dst.At(0, 0), 0x00060606u);
    EXPECT_EQ(dst.At(1, 0), 0x10000000u);
}

TEST(Bitmap32, EveryFilterKeepsAFlatColourFlat)
{
    for (auto filter :
        { StretchFilter::Nearest, StretchFilter::Draft, StretchFilter::Linear, StretchFilter::Lanczos })
        for (auto size : { std::pair { 13, 7 }, std::pair { 3, 29 }, std::pair { 1, 1 } }) {
            // From 9 x 11, the size 13 x 7 enlarges across and shrinks down, and 3 x 29 does the
            // reverse. Exact equality demands that the filter weights add up to one, also where
            // the filter reaches past the source's edge.
            TBitmap32 src(9, 11, 0x80C04020);
            src.SetStretchFilter(filter);
            TBitmap32 dst(size.first, size.second, 0);
            dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
            for (int y = 0; y < dst.Height(); ++y)
                for (int x = 0; x < dst.Width(); ++x)
                    ASSERT_EQ(dst.At(x, y), 0x80C04020u) << static_cast<int>(filter);
        }
}

TEST(Bitmap32, ClippedStretchEqualsTheSamePartOfTheWholeStretch)
{
    const TBitmap32 pattern = Pattern(17, 13, 3);
    for (auto filter :
        { StretchFilter::Nearest, StretchFilter::Draft, StretchFilter::Linear, StretchFilter::Lanczos }) {
        TBitmap32 src = pattern;
        src.SetStretchFilter(filter);
        TBitmap32 whole(40, 9);
        whole.Draw(whole.BoundsRect(), src.BoundsRect(), src);
        // The same stretch placed partly outside a smaller bitmap.
        TBitmap32 part(25, 6, 0x12345678);
        // The rect is still 40 x 9, so the scale equals that of the whole stretch and only the
        // placement differs: pixel (0, 0) here is (11, 2) there.
        part.Draw(Rect { -11, -2, 29, 7 }, src.BoundsRect(), src);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 25; ++x) {
                const int wx = x + 11, wy = y + 2;
                if (wx < 40 && wy < 9)
                    ASSERT_EQ(part.At(x, y), whole.At(wx, wy))
                        << static_cast<int>(filter) << " " << x << "," << y;
                else
                    ASSERT_EQ(part.At(x, y), 0x12345678u);
            }
    }
}

TEST(Bitmap32, LinearStretchInterpolatesBetweenNeighbours)
{
    TBitmap32 src(2, 1);
    src.At(0, 0) = 0x00000000;
    src.At(1, 0) = 0x00000080;
    src.SetStretchFilter(StretchFilter::Linear);
    TBitmap32 dst(4, 1);
    dst.Draw(dst.BoundsRect(), src.BoundsRect(), src);
    // Destination centres fall at source positions -0.25, 0.25, 0.75, 1.25.
    EXPECT_EQ(dst.At(0, 0), 0x00u);
    // At source position 0.25 the value is a quarter of 0x80, which is 0x20, and at 0.75 it is
    // 0x60. Positions before the first or after the last centre take the edge pixel.
    EXPECT_EQ(dst.At(1, 0), 0x20u);
    EXPECT_EQ(dst.At(2, 0), 0x60u);
    EXPECT_EQ(dst.At(3, 0), 0x80u);
}

TEST(Bitmap32, SeparableLanczosMatchesTheDirectTwoDimensionalFilter)
{
    const TBitmap32 src = Pattern(23, 19, 11);
    // The three sizes enlarge both ways, shrink both ways, and enlarge across while shrinking
    // down.
    for (auto size : { std::pair { 50, 41 }, std::pair { 9, 7 }, std::pair { 31, 12 } }) {
        TBitmap32 s = src;
        s.SetStretchFilter(StretchFilter::Lanczos);
        TBitmap32 fast(size.first, size.second);
        fast.Draw(fast.BoundsRect(), s.BoundsRect(), s);
        const TBitmap32 slow = reference::Resample(src, size.first, size.second, StretchFilter::Lanczos);
        for (int y = 0; y < fast.Height(); ++y)
            for (int x = 0; x < fast.Width(); ++x)
                ASSERT_LE(MaxChannelDiff(fast.At(x, y), slow.At(x, y)), 2) << x << "," << y;
    }
}

TEST(Bitmap32, VectorLanczosEqualsThePlainIntegerOne)
{
    // Shrinking by up to four (wide reach), enlarging, and windows clipped on
    // every side; the vector passes and the ring of rows give the same words.
    const TBitmap32 src = Pattern(157, 113, 5);
    for (const Rect d : { Rect { 0, 0, 40, 30 }, Rect { -20, -9, 301, 250 }, Rect { 3, 4, 80, 200 },
             Rect { -50, 10, 157, 60 } }) {
        TBitmap32 s = src;
        s.SetStretchFilter(StretchFilter::Lanczos);
        auto draw = [&](bool fast) {
            // The setting lasts as long as this object, so it needs a name: a temporary would be
            // gone before Draw runs.
            const ScopedFastPaths paths(fast);
            TBitmap32 out(120, 90, 0x11223344);
            out.Draw(d, s.BoundsRect(), s);
            return out;
        };
        EXPECT_EQ(draw(true), draw(false)) << d.left << "," << d.top << "," << d.right << "," << d.bottom;
    }
}

TEST(Bitmap32, SourceRectOutsideTheSourceIsCutInProportion)
{
    TBitmap32 src(2, 2, 0x00ABCDEF);
    TBitmap32 dst(8, 8, 0);
    // The source rect is twice the bitmap's width; only its left half exists.
    dst.Draw(Rect { 0, 0, 8, 4 }, Rect { 0, 0, 4, 2 }, src);
    // Four source columns map to eight destination columns, two each. Source columns 2 and 3 do
    // not exist, so destination columns 4 to 7 stay untouched instead of the existing half being
    // stretched over them.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dst.At(x, 0), x < 4 ? 0x00ABCDEFu : 0u) << x;
    EXPECT_EQ(dst.At(0, 4), 0u);
}

TEST(Bitmap32, FlipMirrorsEachRow)
{
    TBitmap32 b = Pattern(5, 3, 9);
    const TBitmap32 orig = b;
    b.FlipHorz();
    // With an odd width the middle column, 2, stays in place.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(b.At(x, y), orig.At(4 - x, y));
}
