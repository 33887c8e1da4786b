#include "display/pictures/PicturePreparation.h"
#include "platform/gfx/Bitmap.h"

#include <gtest/gtest.h>

#include <utility>

using namespace qlc;

TEST(Preparation, PresenterFrameSizes)
{
    struct Case {
        int quality, w, h;
        bool known;
    };
    for (const Case c : { Case { 0, 1024, 768, true }, Case { 1, 800, 600, true }, Case { 2, 640, 480, true },
             Case { 3, 800, 600, false }, Case { -1, 800, 600, false } }) {
        // Starting from -5 makes a size that was never written show up as wrong.
        int w = -5, h = -5;
        EXPECT_EQ(QualityFrameSize(c.quality, w, h), c.known) << c.quality;
        // An unknown quality makes QualityFrameSize return false, while this function still gives
        // 800 x 600.
        PlainPictureFrameSize(c.quality, w, h);
        EXPECT_EQ(w, c.w) << c.quality;
        EXPECT_EQ(h, c.h) << c.quality;
    }
}

TEST(Preparation, PresenterFramesTakeTheScreensProportions)
{
    struct Case {
        int w, h, screenW, screenH;
        int inW, inH; // the quality's frame shrunk to the screen's proportions
        int aroundW, aroundH; // the smallest frame of those proportions around w x h
    };
    const Case cases[] = {
        { 800, 600, 1024, 768, 800, 600, 800, 600 }, // 4:3 stays
        { 800, 600, 3840, 2160, 800, 450, 1067, 600 }, // 16:9
        { 1024, 768, 1920, 1200, 1024, 640, 1229, 768 }, // 16:10
        { 640, 480, 1080, 1920, 270, 480, 640, 1138 }, // upright
        { 800, 600, 1, 1, 600, 600, 800, 800 }, { 5, 3, 1000, 1, 5, 1, 3000, 3 }, // never below one pixel
        { 800, 600, 0, 0, 800, 600, 800, 600 }, // no screen: unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.screenW << "x" << c.screenH);
        int w = 0, h = 0;
        FrameOfScreenProportions(c.w, c.h, c.screenW, c.screenH, w, h);
        EXPECT_EQ(w, c.inW);
        EXPECT_EQ(h, c.inH);
        FrameAround(c.w, c.h, c.screenW, c.screenH, w, h);
        EXPECT_EQ(w, c.aroundW);
        EXPECT_EQ(h, c.aroundH);
    }
}

TEST(Preparation, ProportionalFitAndCentring)
{
    struct Case {
        int w, h, screenW, screenH, outW, outH, x, y;
    };
    const Case cases[] = {
        { 1600, 900, 1024, 768, 1024, 576, 0, 96 }, // wider than the screen
        { 600, 800, 1024, 768, 576, 768, 224, 0 }, // taller
        { 800, 600, 1024, 768, 1024, 768, 0, 0 }, // same proportions
        // 1024 / (1000 / 3) = 3.072 rounds to 3; 3 / (1000 / 3) * 768 below.
        { 1000, 3, 1024, 768, 1024, 3, 0, 382 },
        // halves to even: 10 / 4 * 5 = 12.5 -> 12
        { 10, 4, 100, 5, 12, 5, 44, 0 },
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ProportionalSize(c.w, c.h, c.screenW, c.screenH, w, h);
        EXPECT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.outH) << c.w << "x" << c.h;
        // Half of the free space, cut toward zero: (768 - 3) / 2 gives 382, and (1024 - 1601) / 2
        // further down gives -288, not -289.
        EXPECT_EQ(CentreOffset(c.screenW, w), c.x);
        EXPECT_EQ(CentreOffset(c.screenH, h), c.y);
    }
    // A picture larger than the screen, not stretched: cut on all sides.
    EXPECT_EQ(CentreOffset(1024, 1601), -288);
}

TEST(Preparation, MixFollowsTheChannelFormula)
{
    // p = 100 gives the first colour's channel plus the second's distance from white.
    EXPECT_EQ(Mix(0x000000, 0xFFFFFF, 100), 0x000000);
    EXPECT_EQ(Mix(0xFFFFFF, 0xFFFFFF, 50), 0xFFFFFF);
    // 255 - ((255 - 100) * 50 + (255 - 200) * 100) div 100 = 255 - (77 + 55) = 123
    EXPECT_EQ(Mix(0x000064, 0x0000C8, 50) & 0xFF, 123);
    // Limited to 0 .. 255.
    EXPECT_EQ(Mix(0x000000, 0x000000, 100), 0x000000);
    // 255 - (255 * 300 + 0) / 100 = -510, which is limited to 0.
    EXPECT_EQ(Mix(0x000000, 0xFFFFFF, 300), 0x000000);
    EXPECT_EQ(Mix(0xFFFFFF, 0xFFFFFF, -50), 0xFFFFFF);
    // System colours resolve: button face is (212, 208, 200).
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000F)), 0xC8D0D4);
    // The system colour is resolved before mixing; at 100 percent with white it comes back
    // unchanged.
    EXPECT_EQ(Mix(static_cast<TColor>(0xFF00000F), 0xFFFFFF, 100), 0xC8D0D4);
}

TEST(Preparation, LanczosKeepsFlatColoursAndEdges)
{
    Bitmap flat(37, 21, RGB(10, 200, 30));
    // Enlarging, shrinking, the same size and a single pixel. A flat colour survives each of them
    // exactly only if the filter weights add up to one.
    for (const auto& [w, h] :
        { std::pair { 100, 60 }, std::pair { 12, 7 }, std::pair { 37, 21 }, std::pair { 1, 1 } }) {
        Bitmap out(w, h);
        StretchLanczos(flat, out);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(out.At(x, y), RGB(10, 200, 30)) << w << "x" << h;
    }
    // Left half black, right half white, doubled: the far edges keep their colour.
    Bitmap halves(20, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 10; x < 20; ++x)
            halves.At(x, y) = 0xFFFFFF;
    Bitmap wide(40, 8);
    StretchLanczos(halves, wide);
    EXPECT_EQ(wide.At(0, 3), 0u);
    EXPECT_EQ(wide.At(39, 3), 0xFFFFFFu);
    // After doubling, the border lies at x = 20. Two or three pixels away the filter may still
    // swing a little, so the check leaves a margin of 40.
    EXPECT_LT(RedOf(wide.At(17, 3)), 40);
    EXPECT_GT(RedOf(wide.At(22, 3)), 215);
}

TEST(Preparation, LanczosDrawsOverWhateverTheDestinationHeld)
{
    // Resampled straight into the destination's pixels: what they held before
    // leaves no trace, enlarging or shrinking, from either kind of source.
    Bitmap source(23, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 23; ++x)
            source.At(x, y) = RGB(static_cast<uint8_t>(x * 11), static_cast<uint8_t>(y * 15),
                static_cast<uint8_t>((x ^ y) * 9));
    for (const auto& [w, h] : { std::pair { 61, 40 }, std::pair { 9, 5 }, std::pair { 23, 40 } }) {
        Bitmap fresh(w, h);
        StretchLanczos(source, fresh);
        Bitmap used(w, h, 0xABCDEF);
        TBitmap32 lent;
        lent.Assign(source);
        StretchLanczos(lent, used);
        EXPECT_TRUE(used == fresh) << w << "x" << h;
        EXPECT_EQ(lent.GetStretchFilter(), StretchFilter::Lanczos);
    }
}
