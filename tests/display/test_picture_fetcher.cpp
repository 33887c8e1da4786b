// The next picture prepared on the fetcher's thread: the same pixels as
// preparing it on the spot, only for the picture and sizing asked for, and
// the loader's failure at the same place.
#include "display/PictureFetcher.h"
#include "tests/display/test_slideshow_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace qlc;
using slideshowtest::TempFolder;

namespace {

Bitmap Gradient(int w, int h)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y)
                = RGB(static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5), static_cast<uint8_t>(x ^ y));
    return b;
}

TEST(PictureFetcher, PreparesTheSamePicturesAsOnTheSpot)
{
    const TempFolder dir("fetcher");
    const std::string path = dir.File("a.bmp");
    SaveBmp(Gradient(97, 61), path);
    PlainSizing stretched;
    stretched.stretch = true;
    stretched.proportional = true;
    stretched.screenW = 320;
    stretched.screenH = 200;
    PlainSizing presenter = stretched;
    presenter.presenter = true;
    presenter.frameW = 160;
    presenter.frameH = 120;
    const PlainSizing own;
    PictureFetcher fetcher;
    for (const PlainSizing& sizing : { stretched, presenter, own }) {
        const PreparedPicture direct = PreparePlainPicture(path, sizing);
        fetcher.Start(path, sizing);
        const std::optional<PreparedPicture> ready = fetcher.Take(path, sizing);
        ASSERT_TRUE(ready.has_value());
        EXPECT_EQ(static_cast<const Bitmap&>(ready->picture), static_cast<const Bitmap&>(direct.picture));
        EXPECT_EQ(ready->imageW, direct.imageW);
        EXPECT_EQ(ready->imageH, direct.imageH);
        EXPECT_FALSE(fetcher.Take(path, sizing).has_value()); // taken once
    }
}

TEST(PictureFetcher, OnlyThePictureAndSizingAskedForAreHandedOut)
{
    const TempFolder dir("fetcher");
    const std::string a = dir.File("a.bmp"), b = dir.File("b.bmp");
    SaveBmp(Gradient(40, 30), a);
    SaveBmp(Gradient(30, 40), b);
    PlainSizing sizing;
    sizing.stretch = true;
    sizing.screenW = 64;
    sizing.screenH = 48;
    PlainSizing other = sizing;
    other.screenW = 65;
    PictureFetcher fetcher;
    EXPECT_FALSE(fetcher.Take(a, sizing).has_value()); // never asked for
    fetcher.Start(a, sizing);
    fetcher.Start(b, sizing); // replaces a
    EXPECT_FALSE(fetcher.Take(a, sizing).has_value());
    EXPECT_FALSE(fetcher.Take(b, other).has_value()); // the screen changed size
    fetcher.Start(b, sizing);
    for (int i = 0; i < 5000 && !fetcher.Ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(fetcher.Ready());
    const auto ready = fetcher.Take(b, sizing);
    EXPECT_FALSE(fetcher.Ready()); // nothing asked for any more
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(ready->picture.Width(), 64);
}

TEST(PictureFetcher, ABrokenPictureFailsWhereItIsTaken)
{
    const TempFolder dir("fetcher");
    const std::string broken = dir.File("broken.jpg");
    std::ofstream(broken) << "not a picture";
    const PlainSizing sizing;
    EXPECT_ANY_THROW(PreparePlainPicture(broken, sizing));
    PictureFetcher fetcher;
    fetcher.Start(broken, sizing);
    EXPECT_ANY_THROW(fetcher.Take(broken, sizing));
    // The fetcher goes on with the next picture.
    const std::string good = dir.File("good.bmp");
    SaveBmp(Gradient(8, 8), good);
    fetcher.Start(good, sizing);
    EXPECT_TRUE(fetcher.Take(good, sizing).has_value());
}

} // namespace
