// The next picture prepared on the fetcher's thread: the same pixels as
// preparing it on the spot, only for the picture and sizing asked for, and
// the loader's failure at the same place.
#include "animation/AnimationEngine.h"
#include "display/pictures/PictureFetcher.h"
#include "package/container/ContainerWriter.h"
#include "tests/display/test_slideshow_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace qlc;
using slideshowtest::TempFolder;

namespace {

// The three channels change differently with x and y, so a picture that is shifted, turned or
// scaled otherwise does not compare equal. Values past 255 wrap: x = 86 gives 258, stored as 2.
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
        // Take follows Start at once, when the worker may not be done; it has to wait for the
        // picture and not answer with nothing.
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
    // One pixel of difference in the screen width is enough to make it another request.
    other.screenW = 65;
    PictureFetcher fetcher;
    EXPECT_FALSE(fetcher.Take(a, sizing).has_value()); // never asked for
    fetcher.Start(a, sizing);
    fetcher.Start(b, sizing); // replaces a
    EXPECT_FALSE(fetcher.Take(a, sizing).has_value());
    EXPECT_FALSE(fetcher.Take(b, other).has_value()); // the screen changed size
    // Asked for again, because a Take that does not match lets go of what was being prepared.
    fetcher.Start(b, sizing);
    // Ready only looks and does not wait, so it is polled, with at most 5000 sleeps of 1 ms before
    // giving up.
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
    // Start reports nothing; the exception met on the worker's thread comes out of Take on the
    // calling thread.
    EXPECT_ANY_THROW(fetcher.Take(broken, sizing));
    // The fetcher goes on with the next picture.
    const std::string good = dir.File("good.bmp");
    SaveBmp(Gradient(8, 8), good);
    fetcher.Start(good, sizing);
    EXPECT_TRUE(fetcher.Take(good, sizing).has_value());
}

// A container with a mask and a wave, so fitting has all of it to scale.
std::string WriteContainerFile(const TempFolder& dir, const std::string& name, int w, int h)
{
    // The upper half stays 0 and the lower half gets one colour, so there is one marked region for
    // the one wave in the list. With an odd height the middle row falls into the lower half.
    Bitmap mask(w, h, 0);
    for (int y = h / 2; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.At(x, y) = 0x0000FF;
    ContainerContents c = MakeContainer("fetched", Gradient(w, h), mask, 16);
    TWaveParam wave;
    wave.Amplitude = 9;
    wave.JitterRange = 7;
    wave.WaveCount = 3;
    c.Waves = { wave };
    const std::string path = dir.File(name);
    SaveContainer(c, path);
    return path;
}

TEST(PictureFetcher, PreparesTheSameContainersAsOnTheSpot)
{
    const TempFolder dir("fetcher");
    const std::string path = WriteContainerFile(dir, "c.qlp", 90, 50);
    // Each later sizing is copied from an earlier one, so all five carry the speed of 70 that is
    // checked in the loop.
    ContainerSizing own;
    own.speedPercent = 70;
    ContainerSizing stretched = own;
    stretched.stretch = true;
    stretched.screenW = 160;
    stretched.screenH = 120;
    ContainerSizing proportional = stretched;
    proportional.proportional = true;
    ContainerSizing presenter = stretched;
    presenter.presenter = true;
    presenter.presenterFrame = true;
    presenter.frameW = 64;
    presenter.frameH = 48;
    ContainerSizing presenterNoFrame = presenter;
    presenterNoFrame.presenterFrame = false;
    PictureFetcher fetcher;
    for (const ContainerSizing& sizing : { own, stretched, proportional, presenter, presenterNoFrame }) {
        const PreparedContainer direct = PrepareContainerFile(path, sizing);
        fetcher.Start(path, sizing);
        std::optional<PreparedContainer> ready = fetcher.Take(path, sizing);
        ASSERT_TRUE(ready.has_value());
        ASSERT_TRUE(ready->container);
        const TProject& a = *ready->container;
        const TProject& b = *direct.container;
        EXPECT_EQ(a.Picture, b.Picture);
        // Two masks that were both let go also compare equal; what the mask leads to is compared
        // frame by frame in the animation test below.
        EXPECT_EQ(a.Mask, b.Mask);
        EXPECT_EQ(a.Waves[0].Amplitude, b.Waves[0].Amplitude);
        EXPECT_EQ(a.Waves[0].JitterRange, b.Waves[0].JitterRange);
        EXPECT_EQ(a.SpeedPercent, 70);
        EXPECT_EQ(ready->imageW, direct.imageW);
        EXPECT_EQ(ready->imageH, direct.imageH);
        EXPECT_FALSE(fetcher.Take(path, sizing).has_value()); // taken once
    }
    // The sizes: its own, the screen, fitted into it, the presenter's frame
    // shown over the whole screen.
    EXPECT_EQ(PrepareContainerFile(path, own).container->Picture.Width(), 90);
    EXPECT_EQ(PrepareContainerFile(path, stretched).imageW, 160);
    // 160 / 90 is smaller than 120 / 50, so the width fills the screen and the height becomes 50 *
    // 160 / 90 = 88.9, rounded to 89.
    EXPECT_EQ(PrepareContainerFile(path, proportional).imageH, 89);
    const PreparedContainer framed = PrepareContainerFile(path, presenter);
    // The picture is prepared at the frame's 64 pixels, while imageW gives the 160 it is shown at.
    // Without the frame the picture keeps its own 90.
    EXPECT_EQ(framed.container->Picture.Width(), 64);
    EXPECT_EQ(framed.imageW, 160);
    EXPECT_EQ(PrepareContainerFile(path, presenterNoFrame).container->Picture.Width(), 90);
}

// A prepared container (its mask let go once the water is laid out from it
// as the fitting stretches it) animates exactly as the container loaded,
// fitted with its mask and started by the engine alone: two regions with a
// slanting edge, one reflecting, enlarged, shrunk and at its own size.
TEST(PictureFetcher, APreparedContainerAnimatesAsOneFittedWithItsMask)
{
    const TempFolder dir("fetcher");
    const int w = 90, h = 50;
    Bitmap mask(w, h, 0);
    // Rows 0 to 19 stay unmarked. The border between the two colours moves one pixel to the right
    // per row: row 20 changes at x = 30, row 49 at x = 59.
    for (int y = 20; y < h; ++y)
        for (int x = 0; x < w; ++x)
            mask.At(x, y) = x < y + 10 ? 0x0000FF : 0xFF00FF;
    ContainerContents c = MakeContainer("lake", Gradient(w, h), mask, 16);
    TWaveParam reflecting;
    reflecting.Amplitude = 3;
    reflecting.WaveCount = 4;
    reflecting.Period = 360;
    reflecting.Speed = 20;
    reflecting.Direction = 1;
    reflecting.Horizontal = 1;
    reflecting.Vertical = 1;
    reflecting.JitterRange = 2;
    reflecting.Reflect = 1;
    // One wave for each colour of the mask. The second is a copy that only drops the reflection
    // and halves the period.
    TWaveParam still = reflecting;
    still.Reflect = 0;
    still.Period = 180;
    c.Waves = { reflecting, still };
    const std::string path = dir.File("lake.qlp");
    SaveContainer(c, path);

    ContainerSizing own;
    ContainerSizing enlarged = own;
    enlarged.stretch = true;
    enlarged.screenW = 160;
    enlarged.screenH = 120;
    ContainerSizing shrunk = enlarged;
    shrunk.screenW = 41;
    shrunk.screenH = 33;
    shrunk.proportional = true;
    for (const ContainerSizing& sizing : { own, enlarged, shrunk }) {
        SCOPED_TRACE(testing::Message() << sizing.screenW << "x" << sizing.screenH);
        auto frames = [&](bool prepared) {
            // A fresh clock and engine with the same arguments for each run, so both runs see the
            // same times and differ only in how the container was made ready.
            ManualClock clock(1000, 77);
            TAnimEngine engine(clock);
            PreparedContainer ready;
            if (prepared) {
                ready = PrepareContainerFile(path, sizing);
                EXPECT_TRUE(ready.container->Mask.Empty());
            } else {
                ready.container = std::make_unique<TProject>();
                EXPECT_TRUE(ready.container->LoadFromFile(path));
                int fw = 0, fh = 0;
                // When FitSize answers false, fw and fh are not used and the container stays as
                // loaded.
                if (sizing.FitSize(fw, fh))
                    FitProjectToSize(sizing.proportional, *ready.container, fw, fh);
            }
            engine.SetProject(*ready.container);
            engine.SetWeather(false);
            // ready.water holds the layout made from the mask before it was let go. In the other
            // run it was never filled, the pointer is null and the engine lays out the water
            // itself from the mask.
            engine.Start(ready.water.get());
            std::vector<Bitmap> out;
            for (int i = 0; i < 5; ++i) {
                clock.Advance(40);
                engine.Step();
                out.push_back(engine.GetOutput());
            }
            return out;
        };
        const std::vector<Bitmap> alone = frames(false);
        EXPECT_TRUE(frames(true) == alone);
        // Without this, two engines that both stood still would pass the comparison above.
        EXPECT_FALSE(alone.front() == alone.back()); // the water moves
    }
}

TEST(PictureFetcher, AContainerFailsWhereItIsTakenWithTheReasonOfTheSpot)
{
    const TempFolder dir("fetcher");
    const std::string good = WriteContainerFile(dir, "good.qlp", 20, 10);
    std::vector<uint8_t> bytes = WriteContainer(MakeContainer("cut", Gradient(40, 30), Bitmap(), 16));
    // A third of the bytes is left, so there is a file to open but not a whole container in it.
    bytes.resize(bytes.size() / 3);
    const std::string cut = dir.File("cut.qlp");
    std::ofstream(cut, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string gone = dir.File("gone.qlp");
    const ContainerSizing sizing;
    PictureFetcher fetcher;
    // A container cut short, a missing file and a folder. The message caught on the spot is the
    // one expected from the fetcher, so the test need not know the text for the cut file.
    for (const std::string& path : { cut, gone, dir.Path() }) {
        std::string onTheSpot;
        try {
            PrepareContainerFile(path, sizing);
        } catch (const ContainerLoadError& e) {
            onTheSpot = e.what();
        }
        ASSERT_FALSE(onTheSpot.empty()) << path;
        fetcher.Start(path, sizing);
        try {
            fetcher.Take(path, sizing);
            ADD_FAILURE() << path << " was prepared";
        } catch (const ContainerLoadError& e) {
            // Type and text must survive the way from the worker's thread; the comparison is by
            // content, as onTheSpot is a std::string.
            EXPECT_EQ(e.what(), onTheSpot);
        }
        if (path != cut) {
            EXPECT_EQ(onTheSpot, "there is no such file");
        }
    }
    // The fetcher goes on.
    fetcher.Start(good, sizing);
    EXPECT_TRUE(fetcher.Take(good, sizing).has_value());
}

TEST(PictureFetcher, AnotherPictureDropsWhatWasPreparedForTheFirst)
{
    // A guess that proves wrong: asking for any other picture or kind lets
    // go of the container prepared, and the right one comes from the worker.
    const TempFolder dir("fetcher");
    const std::string a = WriteContainerFile(dir, "a.qlp", 30, 20);
    // Turned the other way from a, so a height of 30 proves which container came out.
    const std::string b = WriteContainerFile(dir, "b.qlp", 20, 30);
    const ContainerSizing sizing;
    PictureFetcher fetcher;
    fetcher.Start(a, sizing);
    for (int i = 0; i < 5000 && !fetcher.Ready(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Waiting until a is ready makes sure that the wrong guess drops a finished container and not
    // one still under way.
    ASSERT_TRUE(fetcher.Ready());
    EXPECT_FALSE(fetcher.Take(a, PlainSizing {}).has_value()); // a plain picture of the same path
    EXPECT_FALSE(fetcher.Ready());
    EXPECT_FALSE(fetcher.Take(a, sizing).has_value()); // dropped with the wrong guess
    fetcher.Start(a, sizing);
    fetcher.Start(b, sizing); // a is dropped, under way or not
    const std::optional<PreparedContainer> ready = fetcher.Take(b, sizing);
    ASSERT_TRUE(ready.has_value());
    EXPECT_EQ(ready->container->Picture.Height(), 30);
}

TEST(PictureFetcher, RequestsFromTheSlideshowThreadWhileTheWorkerPrepares)
{
    // Plain pictures and containers asked for, replaced and taken in quick
    // succession while the worker is busy (run under the thread checker).
    const TempFolder dir("fetcher");
    const std::string c = WriteContainerFile(dir, "c.qlp", 120, 90);
    const std::string p = dir.File("p.bmp");
    SaveBmp(Gradient(120, 90), p);
    ContainerSizing fit;
    fit.stretch = true;
    fit.screenW = 300;
    fit.screenH = 200;
    PlainSizing plain;
    plain.stretch = true;
    plain.screenW = 300;
    plain.screenH = 200;
    // Declared after the folder and so destroyed before it, as the worker may still be reading the
    // files in it.
    PictureFetcher fetcher;
    // In a cycle of six, round 0 takes the plain picture, rounds 2 and 4 take the container, and
    // odd rounds take nothing, so the next Start replaces their request. Round 39 is odd, so the
    // fetcher is also destroyed with a request nobody took.
    for (int i = 0; i < 40; ++i) {
        fetcher.Start(c, fit);
        if (i % 3 == 0)
            fetcher.Start(p, plain);
        if (i % 2 == 0) {
            const bool plainAsked = i % 3 == 0;
            if (plainAsked) {
                EXPECT_TRUE(fetcher.Take(p, plain).has_value());
            } else {
                EXPECT_EQ(fetcher.Take(c, fit)->container->Picture.Width(), 300);
            }
        }
    }
}

TEST(PictureFetcher, APreparationNobodyWantsIsGivenUpBetweenItsSteps)
{
    const TempFolder dir("fetcher");
    const std::string c = WriteContainerFile(dir, "c.qlp", 40, 30);
    const std::string p = dir.File("p.bmp");
    SaveBmp(Gradient(40, 30), p);
    ContainerSizing fit;
    fit.stretch = true;
    fit.screenW = 80;
    fit.screenH = 60;
    PlainSizing plain;
    plain.stretch = true;
    plain.screenW = 80;
    plain.screenH = 60;
    // Answers yes whenever it is asked, so the preparation gives up at the first question.
    const auto dropIt = [] { return true; };
    EXPECT_THROW(PrepareContainerFile(c, fit, dropIt), PreparationDropped);
    EXPECT_THROW(PreparePlainPicture(p, plain, dropIt), PreparationDropped);
    // A failure comes before the question.
    EXPECT_THROW(PrepareContainerFile(dir.File("gone.qlp"), fit, dropIt), ContainerLoadError);
    // A picture asked for again while its first preparation is given up is
    // prepared once more, never reported as failed.
    PictureFetcher fetcher;
    // The second request for c may come while its first preparation is still stopping. Whether it
    // does depends on the threads, so 30 rounds give it many chances. A PreparationDropped from
    // the abandoned attempt must not come out of Take.
    for (int i = 0; i < 30; ++i) {
        fetcher.Start(c, fit);
        fetcher.Start(p, plain);
        fetcher.Start(c, fit);
        // Declared outside, since the macro puts its statement in a block of its own and the value
        // is needed after it.
        std::optional<PreparedContainer> ready;
        EXPECT_NO_THROW(ready = fetcher.Take(c, fit));
        ASSERT_TRUE(ready.has_value());
        EXPECT_EQ(ready->container->Picture.Width(), 80);
    }
}

} // namespace
