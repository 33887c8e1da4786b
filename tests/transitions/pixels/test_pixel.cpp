// Fade, Pixelate, Dissolve and Random Bars.
#include "platform/core/cpu/FastPaths.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "platform/gfx/Blit.h"
#include "tests/transitions/TransitionTestUtil.h"
#include "transitions/Catalogue.h"
#include "transitions/pixels/PixelEffects.h"

#include <gtest/gtest.h>

#include <random>

using namespace qlc;
using test::Picture;

namespace {

Bitmap Noise(int w, int h, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bitmap b(w, h);
    for (size_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = static_cast<Pixel>(rng());
    return b;
}

Bitmap Frame(int id, const Bitmap& out, const Bitmap& in, int P)
{
    Bitmap t = out;
    RunEffect(id, t, in, P);
    return t;
}

} // namespace

TEST(Fade, ByteExamplesAndEnds)
{
    Bitmap t(2, 1), in(2, 1);
    t.At(0, 0) = 0x11000000u | RGB(200, 100, 0);
    in.At(0, 0) = 0x22000000u | RGB(100, 201, 255);
    t.At(1, 0) = RGB(0, 255, 7);
    in.At(1, 0) = RGB(255, 0, 7);
    Bitmap half = t;
    RunEffect(1, half, in, 50);
    EXPECT_EQ(half.At(0, 0), 0x11000000u | RGB(150, 150, 127));
    EXPECT_EQ(half.At(1, 0), RGB(127, 127, 7)); // 255 + floor(-255 * 128 / 256)
    EXPECT_EQ(Frame(1, t, in, 0), t);
    Bitmap full = Frame(1, t, in, 100);
    EXPECT_EQ(full.At(0, 0), 0x11000000u | RGB(100, 201, 255)); // colours of Incoming, fourth byte kept
    EXPECT_EQ(full.At(1, 0), in.At(1, 0));
}

TEST(Fade, BlendRectFastMatchesPlainAndClips)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    const Bitmap a = Noise(37, 23, 1), b = Noise(37, 23, 2);
    for (int percent : { 0, 1, 13, 41, 50, 59, 77, 99, 100 }) {
        Bitmap fast = a, plain = a;
        BlendRect(fast, b, percent, -5, 3, 30, 40);
        reference::BlendRect(plain, b, percent, -5, 3, 30, 40);
        ASSERT_EQ(fast, plain) << percent;
        for (int x = 25; x < 37; ++x)
            ASSERT_EQ(fast.At(x, 10), a.At(x, 10));
        ASSERT_EQ(fast.At(0, 2), a.At(0, 2));
    }
}

TEST(Pixelate, EndsAndTheMiddleFrame)
{
    const Bitmap out = Noise(64, 48, 3), in = Noise(64, 48, 4);
    EXPECT_EQ(Frame(2, out, in, 0), out);
    EXPECT_EQ(Frame(2, out, in, 100), in);
}

TEST(Pixelate, At50On1024x768)
{
    const Bitmap out = Noise(1024, 768, 5), in = Noise(1024, 768, 6);
    // k = 98, ox = 502, oy = 376, sw = 20, sh = 16, blend 50 %.
    Bitmap expect = out;
    reference::BlendRect(expect, in, 50, 502, 376, 20, 16);
    const Bitmap blended = expect;
    reference::StretchRect(expect, -1004, -752, 1024 + 2008, 768 + 1504, blended, 502, 376, 20, 16);
    EXPECT_EQ(Frame(2, out, in, 50), expect);
    // Every screen pixel is one of the 20 x 16 blended block pixels.
    const Bitmap f = Frame(2, out, in, 50);
    EXPECT_EQ(f.At(0, 0), blended.At(502 + 6, 376 + 5));
}

TEST(Pixelate, After50TheIncomingPictureZoomsOutWithK100At51)
{
    const int W = 200, H = 100;
    const Bitmap out = Noise(W, H, 7), in = Noise(W, H, 8);
    // P = 51: X = 102, Y = 51, k = 100, ox = 98, oy = 49; still blending (5 * 51 - 200 = 55 %).
    Bitmap expect = out;
    const int ox = 98, oy = 49, sw = std::max(W - 2 * ox, 2), sh = std::max(H - 2 * oy, 2);
    reference::BlendRect(expect, in, 55, ox, oy, sw, sh);
    const Bitmap blended = expect;
    reference::StretchRect(expect, -2 * ox, -2 * oy, W + 4 * ox, H + 4 * oy, blended, ox, oy, sw, sh);
    EXPECT_EQ(Frame(2, out, in, 51), expect);
    // P = 80: no blend, the source is Incoming.
    const int k = 180 + MulDiv(-20, 82, 50); // 147
    const int ox8 = MulDiv(W - 160, k, 100), oy8 = MulDiv(H - 80, k, 100);
    expect = out;
    reference::StretchRect(
        expect, -2 * ox8, -2 * oy8, W + 4 * ox8, H + 4 * oy8, in, ox8, oy8, W - 2 * ox8, H - 2 * oy8);
    EXPECT_EQ(Frame(2, out, in, 80), expect);
}

namespace {

// The plain walks: Random(100) through the shared generator, one draw at a
// time in storage order (bottom row first).
Bitmap DissolvePlain(const Bitmap& out, const Bitmap& in, int P)
{
    Bitmap t = out;
    reference::Dissolve(t, in, t.Width(), t.Height(), P);
    return t;
}

} // namespace

TEST(Dissolve, MatchesTheGeneratorInStorageOrderAndLeavesItAlone)
{
    const Bitmap out = Picture(37, 29, 1), in = Picture(37, 29, 2);
    for (int P : { 0, 1, 30, 50, 99, 100 }) {
        SetRandSeed(424242);
        const Bitmap f = Frame(3, out, in, P);
        EXPECT_EQ(GetRandSeed(), 424242u);
        EXPECT_EQ(f, DissolvePlain(out, in, P)) << P;
        EXPECT_EQ(Frame(3, out, in, P), f);
    }
    EXPECT_EQ(Frame(3, out, in, 0), out);
    EXPECT_EQ(Frame(3, out, in, 100), in);
    // The first pixel drawn is the bottom-left one.
    SetRandSeed(37 + 29);
    const bool first = Random(100) < 40;
    EXPECT_EQ(Frame(3, out, in, 40).At(0, 28) == in.At(0, 28), first);
    // Pixels once switched stay switched as P grows.
    const Bitmap a = Frame(3, out, in, 30), b = Frame(3, out, in, 60);
    for (size_t i = 0; i < a.PixelCount(); ++i)
        if (a.Bits()[i] == in.Bits()[i]) {
            ASSERT_EQ(b.Bits()[i], in.Bits()[i]);
        }
}

namespace {

Bitmap RandomBarsVerticalPlain(const Bitmap& out, const Bitmap& in, int P)
{
    Bitmap t = out;
    reference::RandomBarsVertical(t, in, t.Width(), t.Height(), P);
    return t;
}

using FrameProc = void (*)(Bitmap&, const Bitmap&, int32_t, int32_t, int32_t, RowLoop);

// Runs the body once with each row loop: the processor's widest and the
// portable one.
template <class F> void ForBothRowLoops(F body)
{
    for (RowLoop loop : { RowLoop::Widest, RowLoop::Portable }) {
        SCOPED_TRACE(loop == RowLoop::Widest ? "widest rows" : "portable rows");
        body(loop);
    }
}

// One frame through a row loop; the shared generator is left alone.
Bitmap LoopFrame(FrameProc proc, RowLoop loop, const Bitmap& out, const Bitmap& in, int P)
{
    Bitmap t = out;
    const uint32_t before = GetRandSeed();
    proc(t, in, t.Width(), t.Height(), P, loop);
    EXPECT_EQ(GetRandSeed(), before);
    return t;
}

} // namespace

// The fast row loops run many generator chains side by side; widths around
// the chain count and its multiples, and every percentage, must give the
// very pixels the plain one-draw-at-a-time walk gives.
TEST(Dissolve, FastRowsMatchThePlainWalkForEveryWidthAndPercent)
{
    ForBothRowLoops([](RowLoop loop) {
        for (auto [w, h] : { std::pair { 1, 1 }, std::pair { 7, 3 }, std::pair { 8, 2 }, std::pair { 31, 5 },
                 std::pair { 32, 4 }, std::pair { 33, 6 }, std::pair { 65, 7 }, std::pair { 100, 9 } }) {
            const Bitmap out = Noise(w, h, 11), in = Noise(w, h, 12);
            for (int P : { 0, 1, 13, 50, 87, 99, 100 }) {
                SetRandSeed(0xDEADBEEFu);
                const Bitmap f = LoopFrame(DissolveFrame, loop, out, in, P);
                EXPECT_EQ(f, DissolvePlain(out, in, P)) << w << "x" << h << " P=" << P;
            }
        }
        const Bitmap out = Noise(67, 13, 21), in = Noise(67, 13, 22);
        for (int P = 0; P <= 100; ++P)
            ASSERT_EQ(LoopFrame(DissolveFrame, loop, out, in, P), DissolvePlain(out, in, P)) << P;
    });
}

TEST(RandomBars, FastVerticalBarsMatchThePlainWalk)
{
    ForBothRowLoops([](RowLoop loop) {
        for (auto [w, h] : { std::pair { 1, 3 }, std::pair { 7, 2 }, std::pair { 8, 3 }, std::pair { 9, 4 },
                 std::pair { 37, 5 }, std::pair { 200, 3 } }) {
            const Bitmap out = Noise(w, h, 31), in = Noise(w, h, 32);
            for (int P : { 0, 1, 50, 99, 100 }) {
                SetRandSeed(7);
                const Bitmap f = LoopFrame(RandomBarsVerticalFrame, loop, out, in, P);
                EXPECT_EQ(f, RandomBarsVerticalPlain(out, in, P)) << w << "x" << h << " P=" << P;
            }
        }
    });
}

TEST(RandomBars, RowsBottomFirstAndColumnsLeftFirst)
{
    const int W = 31, H = 23;
    const Bitmap out = Picture(W, H, 1), in = Picture(W, H, 2);
    for (int P : { 0, 35, 70, 100 }) {
        SetRandSeed(99);
        const Bitmap h = Frame(168, out, in, P);
        const Bitmap v = Frame(169, out, in, P);
        EXPECT_EQ(GetRandSeed(), 99u);
        Bitmap eh = out, ev = out;
        {
            ScopedRandSeed seed(W + H);
            for (int y = H - 1; y >= 0; --y)
                if (Random(100) < P)
                    reference::CopyRect(eh, 0, y, W, 1, in, 0, y);
        }
        {
            ScopedRandSeed seed(W + H);
            for (int x = 0; x < W; ++x)
                if (Random(100) < P)
                    reference::CopyRect(ev, x, 0, 1, H, in, x, 0);
        }
        EXPECT_EQ(h, eh) << P;
        EXPECT_EQ(v, ev) << P;
        EXPECT_EQ(Frame(168, out, in, P), h);
    }
}
