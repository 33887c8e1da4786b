// The preview: pictures and containers resampled to the control's size.
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/test_picture_files.h"

#include <gtest/gtest.h>

using namespace qlc;
using namespace qlc::picturetest;

namespace {

// Channels stay away from 0 and 255 and the two colours are far apart, so a tolerance of 40 cannot
// confuse them.
constexpr Pixel kRed = RGB(220, 20, 20);
constexpr Pixel kBlue = RGB(20, 20, 220);
constexpr Pixel kWhite = RGB(255, 255, 255);

} // namespace

TEST(Preview, LargePictureIsDistortedToTheControlSize)
{
    TempFolder folder("preview");
    // 1024 x 768, left half red, right half blue, in every plain kind.
    const Bitmap picture = TwoHalves(1024, 768, kRed, kBlue);
    // The extensions mix letter cases (BMP, PNG, Jpe), so choosing the reader by extension must
    // ignore case.
    const std::string bmp = WriteBmp(folder, "big.BMP", picture);
    const std::string jpg = folder.File("big.jpg");
    SaveJpeg(picture, jpg, 95);
    const std::string gif = folder.File("big.gif");
    SaveGif(picture, gif);
    const std::string png = folder.File("big.PNG");
    SavePng(picture, png);
    const std::string jpeg = folder.File("big.jpeg");
    SaveJpeg(picture, jpeg, 95);
    const std::string jpe = folder.File("big.Jpe");
    SaveJpeg(picture, jpe, 95);
    for (const std::string& path : { bmp, jpg, gif, png, jpeg, jpe }) {
        SCOPED_TRACE(path);
        TQLPreview preview;
        // The size comes first because ShowFile resamples to the size the control has at that
        // moment. 4:3 into 2:1 forces a distortion.
        preview.SetSize(200, 100);
        preview.ShowFile(path);
        EXPECT_EQ(preview.FileName, path);
        const Bitmap& shown = preview.Picture();
        // Fatal, because the pixel reads below need a bitmap of this size.
        ASSERT_EQ(shown.Width(), 200);
        ASSERT_EQ(shown.Height(), 100);
        // No bars: the first and last rows are picture, and the halves meet
        // in the middle of the width.
        for (int y : { 0, 50, 99 }) {
            // The seam falls at x = 100. Samples at 97 and 103 keep three pixels away from it,
            // where resampling and JPEG may mix the halves.
            EXPECT_TRUE(Near(shown.At(2, y), kRed, 40)) << y;
            EXPECT_TRUE(Near(shown.At(97, y), kRed, 40)) << y;
            EXPECT_TRUE(Near(shown.At(103, y), kBlue, 40)) << y;
            EXPECT_TRUE(Near(shown.At(197, y), kBlue, 40)) << y;
        }
    }
}

TEST(Preview, BilinearBetweenTheHalves)
{
    TempFolder folder("bilinear");
    // Two pixels, 0 and 200, spread over eight: the blended levels in between can come only from
    // interpolation.
    const std::string bmp = WriteBmp(folder, "pair.bmp", TwoHalves(2, 1, RGB(0, 0, 0), RGB(200, 200, 200)));
    TQLPreview preview;
    preview.SetSize(8, 2);
    preview.ShowFile(bmp);
    // Enlarged bilinearly: grey levels rise step by step from left to right.
    const Bitmap& shown = preview.Picture();
    for (int x = 1; x < 8; ++x)
        EXPECT_GE(RedOf(shown.At(x, 0)), RedOf(shown.At(x - 1, 0)));
    EXPECT_LT(RedOf(shown.At(0, 0)), 100);
    EXPECT_GT(RedOf(shown.At(7, 0)), 100);
    // Copying the nearest pixel would also rise from left to right, but would yield just 0 and
    // 200. At least one level strictly between 10 and 190 rules that out.
    bool between = false;
    for (int x = 0; x < 8; ++x)
        between |= RedOf(shown.At(x, 1)) > 10 && RedOf(shown.At(x, 1)) < 190;
    EXPECT_TRUE(between);
}

TEST(Preview, ContainerShowsItsPicture)
{
    TempFolder folder("container");
    const std::string path = WriteContainer(folder, "scene.QLP", "Scene", TwoHalves(640, 480, kRed, kBlue));
    TQLPreview preview;
    preview.SetSize(64, 32);
    preview.ShowFile(path);
    const Bitmap& shown = preview.Picture();
    ASSERT_EQ(shown.Width(), 64);
    ASSERT_EQ(shown.Height(), 32);
    // The halves meet at x = 32; both samples lie 26 or more pixels from it.
    EXPECT_TRUE(Near(shown.At(5, 16), kRed, 30));
    EXPECT_TRUE(Near(shown.At(58, 16), kBlue, 30));
}

TEST(Preview, OtherKindsAndBrokenContainersAreBlank)
{
    TempFolder folder("blank");
    const std::string text = folder.File("readme.txt");
    const std::string broken = folder.File("broken.qlp");
    // Both files get the same words, so the text file and the false container differ only in
    // extension.
    for (const std::string& p : { text, broken }) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("plain words", f);
        std::fclose(f);
    }
    // A container that does not exist is treated like a broken one: blank and no exception, unlike
    // a missing plain picture.
    for (const std::string& path : { text, broken, folder.File("absent.qlp") }) {
        SCOPED_TRACE(path);
        TQLPreview preview;
        preview.SetSize(30, 20);
        preview.ShowFile(path);
        // FileName is set even though nothing could be shown.
        EXPECT_EQ(preview.FileName, path);
        EXPECT_EQ(preview.Picture(), Bitmap(30, 20, kWhite));
    }
}

TEST(Preview, UnreadablePictureRaisesAndKeepsThePreviousBitmap)
{
    TempFolder folder("errors");
    const std::string good = WriteBmp(folder, "good.bmp", Bitmap(10, 10, kRed));
    const std::string bad = folder.File("bad.jpg");
    {
        std::FILE* f = std::fopen(bad.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("no jpeg here", f);
        std::fclose(f);
    }
    TQLPreview preview;
    preview.SetSize(20, 20);
    // Must succeed first, so that there is a bitmap for the failing calls to keep.
    preview.ShowFile(good);
    for (const std::string& path : { bad, folder.File("missing.gif") }) {
        EXPECT_THROW(preview.ShowFile(path), PictureError) << path;
        // After the exception the two disagree: FileName already names the failed file while
        // Picture still holds the good one.
        EXPECT_EQ(preview.FileName, path);
        EXPECT_EQ(preview.Picture(), Bitmap(20, 20, kRed));
    }
}

TEST(Preview, ResizedControlStretchesTheBitmapItHas)
{
    TempFolder folder("stretch");
    const std::string bmp = WriteBmp(folder, "halves.bmp", TwoHalves(40, 20, kRed, kBlue));
    TQLPreview preview;
    Bitmap target(10, 10);
    // Paint returns false when there is no bitmap to draw.
    EXPECT_FALSE(preview.Paint(target)); // nothing shown yet
    preview.SetSize(40, 20);
    preview.ShowFile(bmp);
    preview.SetSize(80, 60);
    EXPECT_EQ(preview.Picture().Width(), 40); // drawn once per ShowFile
    Bitmap big(80, 60);
    // 40 x 20 is stretched twice in width and three times in height. Source column 19 lands on 38
    // and 39, column 20 on 40 and 41, so the exact colours on both sides of the seam show that
    // nothing is blended.
    ASSERT_TRUE(preview.Paint(big));
    EXPECT_EQ(big.At(0, 0), kRed);
    EXPECT_EQ(big.At(39, 59), kRed);
    EXPECT_EQ(big.At(40, 0), kBlue);
    EXPECT_EQ(big.At(79, 59), kBlue);
    // At the bitmap's own size painting is an exact copy.
    Bitmap same(40, 20);
    ASSERT_TRUE(preview.Paint(same));
    EXPECT_EQ(same, preview.Picture());
}
