// Block-copy wipes, unrolls and build-ups.
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/Blit.h"
#include "tests/transitions/TransitionTestUtil.h"
#include "transitions/Catalogue.h"
#include "transitions/wipes/Unroll.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

using namespace qlc;
using test::Picture;

namespace {

// The effects that must leave the outgoing picture untouched at P = 0. The build-ups 19, 20, 36
// and 37 cannot stand here because they already draw at P = 0; the fast-against-plain test adds
// them and the unrolls to its own copy.
const std::vector<int>& BlockCopyIds()
{
    static const std::vector<int> ids = { 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25,
        26, 27, 28, 29, 30, 31, 32, 33, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
        55, 56, 58, 59, 60, 130, 131, 132, 133, 134, 135, 136, 137 };
    return ids;
}

// Draws on a copy, so one pair of pictures serves many effects. Tests that need exact pixel
// extents call Proc directly and pass X and Y themselves.
Bitmap Frame(int id, const Bitmap& out, const Bitmap& in, int P)
{
    Bitmap t = out;
    RunEffect(id, t, in, P);
    return t;
}

} // namespace

TEST(Wipes, AtZeroNothingChangesAndAtHundredTheIncomingPictureStands)
{
    // The list holds 13 + 13 + 19 + 3 + 8 ids; one dropped by mistake stops the test here instead
    // of quietly going unchecked.
    ASSERT_EQ(BlockCopyIds().size(), 56u);
    for (auto [w, h] : { std::pair { 64, 48 }, std::pair { 40, 60 }, std::pair { 33, 17 } }) {
        const Bitmap out = Picture(w, h, 1), in = Picture(w, h, 2);
        const bool even = w % 2 == 0 && h % 2 == 0;
        for (int id : BlockCopyIds()) {
            EXPECT_EQ(Frame(id, out, in, 0), out) << id << " at " << w << "x" << h;
            // Whole-number halves lose a pixel at odd sizes: 33 / 2 is 16, and two halves span
            // only 32 columns. These effects are therefore held to the finished picture only where
            // width and height are both even.
            const bool halving = id == 15 || id == 16 || id == 32 || id == 33 || (id >= 58 && id <= 60);
            if (even || !halving) {
                EXPECT_EQ(Frame(id, out, in, 100), in) << id << " at " << w << "x" << h;
            }
        }
    }
}

TEST(Wipes, PushRightAt300)
{
    const int W = 1024, H = 8;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    Bitmap t = out;
    EffectList[130].Proc(t, in, W, H, 300, 2, 29);
    for (int y = 0; y < H; ++y) {
        for (int x = 300; x < W; ++x)
            ASSERT_EQ(t.At(x, y), out.At(x - 300, y));
        // The incoming picture enters with its right edge first: 1024 - 300 = 724, so column 0
        // shows incoming column 724 and column 299 shows column 1023.
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(t.At(x, y), in.At(x + 724, y));
    }
}

TEST(Wipes, PushesAndSqueezesInEveryDirection)
{
    const int W = 40, H = 30, X = 12, Y = 9;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    // Starts every effect from a fresh copy of the outgoing picture, at 30 percent of both sides:
    // 12 of 40 columns and 9 of 30 rows.
    auto run = [&](int id) {
        Bitmap t = out;
        EffectList[static_cast<size_t>(id)].Proc(t, in, W, H, X, Y, 30);
        return t;
    };
    Bitmap expect = out;
    // Push left: outgoing columns X.. move to 0.., incoming 0..X-1 at the right.
    reference::CopyRect(expect, 0, 0, W - X, H, out, X, 0);
    // The two copies are 28 and 12 columns wide and together cover the 40, so nothing of the
    // picture that expect started from is left to hide a mistake.
    reference::CopyRect(expect, W - X, 0, X, H, in, 0, 0);
    EXPECT_EQ(run(131), expect);
    expect = out;
    // Push down: outgoing rows 0..20 move to 9..29, and the incoming picture's last 9 rows,
    // 21..29, fill the top.
    reference::CopyRect(expect, 0, Y, W, H - Y, out, 0, 0);
    reference::CopyRect(expect, 0, 0, W, Y, in, 0, H - Y);
    EXPECT_EQ(run(134), expect);
    expect = out;
    // Push up: outgoing rows 9..29 move to 0..20, and the incoming picture's first 9 rows follow
    // at the bottom.
    reference::CopyRect(expect, 0, 0, W, H - Y, out, 0, Y);
    reference::CopyRect(expect, 0, H - Y, W, Y, in, 0, 0);
    EXPECT_EQ(run(135), expect);
    // The squeezes shrink the whole outgoing picture into the rest.
    expect = out;
    // All 40 outgoing columns are squeezed into the 28 from column 12 on, while the incoming strip
    // is copied unscaled, as in a push.
    reference::StretchRect(expect, X, 0, W - X, H, out, 0, 0, W, H);
    reference::CopyRect(expect, 0, 0, X, H, in, W - X, 0);
    EXPECT_EQ(run(132), expect);
    expect = out;
    reference::StretchRect(expect, 0, 0, W - X, H, out, 0, 0, W, H);
    reference::CopyRect(expect, W - X, 0, X, H, in, 0, 0);
    EXPECT_EQ(run(133), expect);
    expect = out;
    reference::StretchRect(expect, 0, Y, W, H - Y, out, 0, 0, W, H);
    reference::CopyRect(expect, 0, 0, W, Y, in, 0, H - Y);
    EXPECT_EQ(run(136), expect);
    expect = out;
    reference::StretchRect(expect, 0, 0, W, H - Y, out, 0, 0, W, H);
    reference::CopyRect(expect, 0, H - Y, W, Y, in, 0, 0);
    EXPECT_EQ(run(137), expect);
}

TEST(Wipes, ExpandInToMiddleAt512MagnifiesTheCentreFourTimes)
{
    const int W = 1024, H = 4;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    Bitmap t = out;
    // At X = 512 a quarter of the width, 256 columns, fills the screen. They start at 384, so x =
    // 0 shows column 384 and x = 1023 shows 384 + 255 = 639; the rows are not scaled.
    EffectList[12].Proc(t, in, W, H, 512, 2, 50);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(t.At(x, y), in.At(384 + x / 4, y)) << x;
}

TEST(Wipes, CornerAndQuarterCopiesLandWhereTheyShould)
{
    const int W = 40, H = 30;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    // Reveal from bottom right at X = 10, Y = 7: only that corner is new.
    Bitmap t = out;
    // The corner begins at 40 - 10 = 30 and 30 - 7 = 23, which are the limits tested below.
    EffectList[48].Proc(t, in, W, H, 10, 7, 25);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(t.At(x, y), (x >= 30 && y >= 23) ? in.At(x, y) : out.At(x, y));
    // Quarters Slide in to middle at X = 10, Y = 8: four quarter pictures slide in.
    t = out;
    EffectList[60].Proc(t, in, W, H, 10, 8, 25);
    Bitmap expect = out;
    // A quarter is 20 x 15 and has moved in by half of X or Y, 5 columns or 4 rows. The top left
    // one stands at 5 - 20 = -15, so only its last 5 columns fall inside the picture; the others
    // come from above, from the right and from below.
    reference::CopyRect(expect, 5 - 20, 0, 20, 15, in, 0, 0);
    reference::CopyRect(expect, 20, 4 - 15, 20, 15, in, 20, 0);
    reference::CopyRect(expect, 40 - 5, 15, 20, 15, in, 20, 15);
    reference::CopyRect(expect, 0, 30 - 4, 20, 15, in, 0, 15);
    EXPECT_EQ(t, expect);
    // Expand out from centre: the whole picture shrunk into the middle.
    t = out;
    EffectList[55].Proc(t, in, W, H, 20, 15, 50);
    expect = out;
    // The 20 x 15 copy is centred: (40 - 20) / 2 = 10 and (30 - 15) / 2 = 7, the odd row going
    // below.
    reference::StretchRect(expect, 10, 7, 20, 15, in, 0, 0, W, H);
    EXPECT_EQ(t, expect);
}

TEST(Unroll, ShadeOffsetsFor102Columns)
{
    std::vector<int32_t> off(102);
    // With a half of 51 columns the ramp moves by 1 a column: from -48 up to 2 at index 50, then
    // down to -49 at the last column.
    ShadeColumnOffsets(48, 102, off.data());
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(off[static_cast<size_t>(i - 1)], -48 + (i - 1)) << i;
    EXPECT_EQ(off[50], 2);
    for (int i = 52; i <= 102; ++i)
        EXPECT_EQ(off[static_cast<size_t>(i - 1)], 1 - (i - 52)) << i;
    EXPECT_EQ(off[101], -49);
    // A band narrower than twice the depth steps by Amount / half.
    std::vector<int32_t> small(10);
    ShadeColumnOffsets(48, 10, small.data());
    // Here half is 5 and the step 48 / 5 = 9, so the ramp peaks at -48 + 5 * 9 = -3.
    EXPECT_EQ(small, (std::vector<int32_t> { -48, -39, -30, -21, -12, -3, -12, -21, -30, -39 }));
    std::vector<int32_t> rows(10);
    ShadeRowOffsets(48, 10, rows.data());
    // Rows turn one entry earlier than columns, at -12, and so end deeper, at -57. The two ramps
    // are not interchangeable.
    EXPECT_EQ(rows, (std::vector<int32_t> { -48, -39, -30, -21, -12, -21, -30, -39, -48, -57 }));
}

TEST(Unroll, ShadingClampsAndLeavesTheFourthByte)
{
    // Black can only be darkened here, so it shows the clamp at 0; white shows the offsets
    // themselves. The 0x7F in the top byte must survive both.
    Bitmap black(20, 3, 0x7F000000u), white(20, 3, 0x7FFFFFFFu);
    ShadeColumns(black, 48, 2, 10);
    EXPECT_EQ(black, Bitmap(20, 3, 0x7F000000u));
    ShadeColumns(white, 48, 2, 10);
    std::vector<int32_t> off(10);
    ShadeColumnOffsets(48, 10, off.data());
    for (int x = 0; x < 20; ++x) {
        // The band covers columns 2..11. Its offsets run from -48 to -3, so v stays within
        // 207..252 and the casts below lose nothing.
        const int v = (x >= 2 && x < 12) ? 255 + off[static_cast<size_t>(x - 2)] : 255;
        EXPECT_EQ(white.At(x, 1),
            0x7F000000u | RGB(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v)));
    }
    // Rows count upward from the band's bottom row; nothing for Count < 2.
    Bitmap rows(3, 20, 0xFFFFFFu);
    ShadeRows(rows, 48, 5, 10);
    EXPECT_EQ(rows.At(0, 14), RGB(207, 207, 207)); // i = 1: -48
    EXPECT_EQ(rows.At(0, 5), RGB(198, 198, 198)); // i = 10: -57
    Bitmap same(4, 4, 0xFFFFFFu);
    ShadeRows(same, 48, 0, 1);
    // An amount of 0 must change nothing even where the band is wide enough to shade.
    ShadeColumns(same, 0, 0, 4);
    EXPECT_EQ(same, Bitmap(4, 4, 0xFFFFFFu));
}

TEST(Unroll, FastShadingMatchesThePlainOne)
{
    const ScopedFastPaths fast(true);
    Bitmap noise(45, 30);
    uint32_t state = 7;
    for (int y = 0; y < noise.Height(); ++y)
        for (int x = 0; x < noise.Width(); ++x) {
            // The unsigned product wraps, which is well defined, and gives the same noise on every
            // run, with the fourth byte filled too.
            state = state * 1664525u + 1013904223u;
            noise.At(x, y) = state;
        }
    // The bands start before the picture, span its width, have the smallest count that shades, run
    // past the far edge and have an odd length. Used as rows, { 30, 40 } begins just below the
    // last of the 30 rows.
    for (int amount : { 1, 9, 48, 130, 255 })
        for (auto [first, count] : { std::pair { -7, 20 }, std::pair { 0, 45 }, std::pair { 3, 2 },
                 std::pair { 30, 40 }, std::pair { 11, 17 } }) {
            Bitmap a = noise, b = noise;
            ShadeColumns(a, static_cast<uint8_t>(amount), first, count);
            reference::ShadeColumns(b, static_cast<uint8_t>(amount), first, count);
            ASSERT_EQ(a, b) << amount << " columns " << first << " " << count;
            // Works on the pictures the column pass has just shaded; they were found equal above,
            // so a difference here comes from the rows.
            ShadeRows(a, static_cast<uint8_t>(amount), first, count);
            reference::ShadeRows(b, static_cast<uint8_t>(amount), first, count);
            ASSERT_EQ(a, b) << amount << " rows " << first << " " << count;
        }
}

TEST(Unroll, RollWidthsFromTheLeft)
{
    const int W = 1024, H = 4;
    const Bitmap out = test::Flat(W, H, RGB(0, 0, 200));
    Bitmap in(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            in.At(x, y) = RGB(static_cast<uint8_t>(100 + x % 100), 128, 0);
    struct Case {
        int X, r;
    };
    // The expected roll widths: 50 is X itself, 102 is 1024 / 10, and 62 is half of the 124
    // columns left after 900.
    for (const Case& c : { Case { 50, 50 }, Case { 500, 102 }, Case { 900, 62 } }) {
        Bitmap t = out;
        EffectList[17].Proc(t, in, W, H, c.X, 3, 50);
        std::vector<int32_t> off(static_cast<size_t>(c.r));
        ShadeColumnOffsets(48, c.r, off.data());
        for (int x = 0; x < c.X; ++x)
            ASSERT_EQ(t.At(x, 1), in.At(x, 1));
        for (int k = 0; k < c.r; ++k) {
            // The roll is a mirror image: its right edge shows the column just past it. For X =
            // 900 and r = 62, column 961 shows 962 and column 900 shows 1023, the last one there
            // is.
            const int col = c.X + c.r - 1 - k;
            const Pixel src = in.At(c.X + c.r + k, 1);
            const int o = off[static_cast<size_t>(col - c.X)];
            // Green starts at 128 and blue at 0, so blue appears only where the offset is
            // positive, near the middle of the widest roll.
            ASSERT_EQ(t.At(col, 1),
                RGB(static_cast<uint8_t>(std::clamp(RedOf(src) + o, 0, 255)),
                    static_cast<uint8_t>(std::clamp(128 + o, 0, 255)), static_cast<uint8_t>(std::max(o, 0))))
                << "X=" << c.X << " k=" << k;
        }
        ASSERT_EQ(t.At(c.X + c.r, 1), out.At(0, 0)) << "X=" << c.X;
    }
    Bitmap t = out;
    EffectList[17].Proc(t, in, W, H, 1024, 4, 100);
    EXPECT_EQ(t, in);
    for (int id : { 17, 18, 34, 35 }) {
        Bitmap z = out;
        EffectList[static_cast<size_t>(id)].Proc(z, in, W, H, 0, 0, 0);
        EXPECT_EQ(z, out) << id;
    }
}

TEST(Unroll, LastFramesFromTheRightKeepTheOutgoingColumnOutsideThePicture)
{
    // W = 100, X = 80: r = 10 and the roll's first source column is -1.
    const int W = 100, H = 5;
    const Bitmap out = test::Flat(W, H, RGB(0, 0, 200));
    const Bitmap in = test::Flat(W, H, RGB(200, 0, 0));
    Bitmap t = out;
    EffectList[18].Proc(t, in, W, H, 80, 4, 80);
    // The roll covers columns 10..19. Column 19 would need source column -1, so it keeps the
    // outgoing blue, and column 18 is the first to show incoming red.
    EXPECT_EQ(RedOf(t.At(19, 2)), 0); // outgoing, shaded
    EXPECT_GT(BlueOf(t.At(19, 2)), 0);
    EXPECT_GT(RedOf(t.At(18, 2)), 0); // the roll proper
    EXPECT_EQ(t.At(20, 2), in.At(20, 2));
    EXPECT_EQ(t.At(9, 2), out.At(9, 2));
    // The same from the bottom.
    const Bitmap outV = test::Flat(H, W, RGB(0, 0, 200)), inV = test::Flat(H, W, RGB(200, 0, 0));
    Bitmap v = outV;
    // Width and height change places, so the column numbers above hold for the rows.
    EffectList[35].Proc(v, inV, H, W, 4, 80, 80);
    EXPECT_EQ(RedOf(v.At(2, 19)), 0);
    EXPECT_GT(RedOf(v.At(2, 18)), 0);
    EXPECT_EQ(v.At(2, 20), inV.At(2, 20));
}

TEST(Unroll, BuildUpsStretchTheNextColumnsOverTheRest)
{
    const int W = 100, H = 20;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    Bitmap expect = out;
    // Already at P = 0 the first tenth, 10 of 100 columns, is stretched over the whole picture, so
    // this frame is not the outgoing one.
    reference::StretchRect(expect, 0, 0, W, H, in, 0, 0, 10, H);
    EXPECT_EQ(Frame(19, out, in, 0), expect);
    expect = out;
    reference::StretchRect(expect, 0, 0, W, H, in, 90, 0, 10, H);
    EXPECT_EQ(Frame(20, out, in, 0), expect);
    // At X = 95 the stretched part is the last 5 columns.
    Bitmap t = out;
    EffectList[19].Proc(t, in, W, H, 95, 19, 95);
    expect = out;
    reference::CopyRect(expect, 0, 0, 95, H, in, 0, 0);
    reference::StretchRect(expect, 95, 0, 5, H, in, 95, 0, 5, H);
    EXPECT_EQ(t, expect);
    for (int id : { 19, 20, 36, 37 })
        EXPECT_EQ(Frame(id, out, in, 100), in) << id;
    const Bitmap outT = Picture(H, W, 1), inT = Picture(H, W, 2);
    expect = outT;
    reference::StretchRect(expect, 0, 0, H, W, inT, 0, 0, H, 10);
    EXPECT_EQ(Frame(36, outT, inT, 0), expect);
    expect = outT;
    reference::StretchRect(expect, 0, 0, H, W, inT, 0, 90, H, 10);
    EXPECT_EQ(Frame(37, outT, inT, 0), expect);
}

TEST(Wipes, FastFramesMatchThePlainOnesAtManySizesAndProgresses)
{
    // Every block-copy, unroll and build-up effect, drawn by the fast row
    // walks and by the plain passes one after another, over random sizes
    // (wide enough for the vector blocks, odd and tiny ones too) and
    // progress values; a hash of each frame is compared.
    std::vector<int> ids = BlockCopyIds();
    for (int id : { 17, 18, 19, 20, 34, 35, 36, 37 })
        ids.push_back(id);
    // Takes in whole pixels, the fourth byte included. The xor and the odd multiplier are both
    // one-to-one, so frames that differ in a single pixel cannot share a hash.
    auto hash = [](const Bitmap& b) {
        uint64_t h = 1469598103934665603u;
        for (size_t i = 0; i < b.PixelCount(); ++i)
            h = (h ^ b.Bits()[i]) * 1099511628211u;
        return h;
    };
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> width(1, 420), height(1, 24), progress(0, 100);
    for (int round = 0; round < 40; ++round) {
        // The first four rounds force widths 1 to 4, which a random draw up to 420 would seldom
        // hit.
        const int w = round < 4 ? 1 + round : width(rng), h = height(rng);
        const Bitmap out = Picture(w, h, 1), in = Picture(w, h, 2);
        for (int id : ids) {
            const int P = progress(rng);
            Bitmap fast = out, plain = out;
            {
                // The braces end one setting before the other begins, and both frames start from
                // the same outgoing picture.
                const ScopedFastPaths on(true);
                RunEffect(id, fast, in, P);
            }
            {
                const ScopedFastPaths off(false);
                RunEffect(id, plain, in, P);
            }
            ASSERT_EQ(hash(fast), hash(plain)) << id << " at " << w << "x" << h << " P=" << P;
        }
    }
}
