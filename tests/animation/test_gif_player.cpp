// The GIF player: decoding (including interlaced and broken files), frame
// composition with the disposal methods and transparency, playback timing at
// different speeds, looping, and the background painter.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gfx/pictures/GifPlayer.h"

namespace qlc {
namespace {

// Canvas fill that none of the palette colours equals, so a pixel no frame covers can be told from
// a drawn one.
constexpr Pixel Bg = 0x00112233;
const std::vector<Pixel> Palette = { RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };

// Builds a one-colour frame. A transparent index of -1 means the frame has none, and the delay is
// in hundredths of a second, so the default 10 plays for 100 ms at normal speed.
GifWriteFrame Solid(Rect r, uint8_t index, int disposal, int transparent = -1, int delayCs = 10)
{
    GifWriteFrame f;
    f.bounds = r;
    // One index per pixel of the frame's own rectangle, row by row from its top left, not per
    // pixel of the logical screen.
    f.indices.assign(static_cast<size_t>(r.Width() * r.Height()), index);
    f.disposal = disposal;
    f.transparentIndex = transparent;
    f.delayCs = delayCs;
    return f;
}

// Encodes and loads again in memory; a GifError from the loader passes through to the caller,
// which the test of huge dimensions relies on.
GifAnimation Decode(const GifWriteSpec& spec)
{
    const auto bytes = EncodeAnimatedGif(spec);
    return GifAnimation::LoadFromMemory(bytes, "test.gif");
}

std::shared_ptr<const GifAnimation> Shared(const GifWriteSpec& spec)
{
    return std::make_shared<GifAnimation>(Decode(spec));
}

TEST(GifDecoding, FramesColoursAndControlsRoundTrip)
{
    GifWriteSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.globalColours = Palette;
    auto f0 = Solid(Rect { 0, 0, 6, 4 }, 1, GifDisposeKeep, -1, 7);
    f0.indices[5] = 2;
    spec.frames.push_back(f0);
    // 3 x 2 pixels of index 0, while the transparent index is 3, so these pixels stay opaque.
    auto f1 = Solid(Rect { 2, 1, 5, 3 }, 0, GifDisposePrevious, 3, 25);
    f1.localColours = { RGB(9, 9, 9), RGB(1, 2, 3) };
    spec.frames.push_back(f1);
    const GifAnimation gif = Decode(spec);
    EXPECT_EQ(gif.Width, 6);
    EXPECT_EQ(gif.Height, 4);
    ASSERT_EQ(gif.Frames.size(), 2u);
    EXPECT_EQ(gif.GlobalColours.size(), 4u);
    EXPECT_EQ(gif.Frames[0].control.delayCs, 7);
    EXPECT_FALSE(gif.Frames[0].control.transparent);
    EXPECT_EQ(gif.Frames[1].bounds, (Rect { 2, 1, 5, 3 }));
    EXPECT_EQ(gif.Frames[1].control.disposal, GifDisposePrevious);
    EXPECT_TRUE(gif.Frames[1].control.transparent);
    EXPECT_EQ(gif.Frames[1].control.transparentIndex, 3);
    EXPECT_EQ(gif.FramePixel(0, 5, 0), RGB(0, 255, 0));
    // Entry 0 of the local table; the global table would give black here.
    EXPECT_EQ(gif.FramePixel(1, 0, 0), RGB(9, 9, 9));
    // FramePixel counts from the frame's own corner: the frame is 3 wide, so x = 3 is just outside
    // and has no colour.
    EXPECT_EQ(gif.FramePixel(1, 3, 0), std::nullopt);
    EXPECT_EQ(gif.FindGlobalColour(RGB(0, 0, 255)), 3);
    // RGB(1, 2, 3) stands only in the second frame's local table, which this search leaves out.
    EXPECT_EQ(gif.FindGlobalColour(RGB(1, 2, 3)), -1);
}

// An interlaced file stores rows 0 and 8, then 4, then 2, 6 and 10, then the odd rows. Left in
// stored order, the second row would carry row 8's index 0 where row 1 needs index 1.
TEST(GifDecoding, InterlacedRowsComeOutInPictureOrder)
{
    GifWriteSpec spec;
    spec.width = 3;
    spec.height = 11;
    spec.globalColours = Palette;
    GifWriteFrame f = Solid(Rect { 0, 0, 3, 11 }, 0, GifDisposeKeep);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 3; ++x)
            f.indices[static_cast<size_t>(y * 3 + x)] = static_cast<uint8_t>(y % 4);
    f.interlaced = true;
    spec.frames.push_back(f);
    const GifAnimation gif = Decode(spec);
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(gif.FramePixel(0, 1, y), Palette[static_cast<size_t>(y % 4)]) << y;
}

TEST(GifDecoding, BrokenFilesFailOrKeepTheCompleteFrames)
{
    GifWriteSpec spec;
    spec.width = 40;
    spec.height = 30;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 40, 30 }, 1, GifDisposeKeep));
    spec.frames.push_back(Solid(Rect { 0, 0, 40, 30 }, 2, GifDisposeKeep));
    auto bytes = EncodeAnimatedGif(spec);

    // Cut inside the second frame: the first one stays.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 12);
    const GifAnimation partial = GifAnimation::LoadFromMemory(cut, "cut.gif");
    EXPECT_EQ(partial.Frames.size(), 1u);

    // Cut inside the first frame, garbage, an empty file: errors naming the file.
    for (size_t keep : { size_t { 30 }, size_t { 6 }, size_t { 0 } }) {
        // The header, screen descriptor and four-colour table take 6 + 7 + 12 = 25 bytes, so 30
        // bytes end before any pixel data, 6 leave the bare signature and 0 nothing.
        std::vector<uint8_t> head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
        try {
            GifAnimation::LoadFromMemory(head, "short.gif");
            // Reached when loading did not throw. The try block is used instead of EXPECT_THROW
            // because the message is checked too.
            ADD_FAILURE() << keep;
        } catch (const GifError& e) {
            EXPECT_NE(std::string(e.what()).find("short.gif"), std::string::npos);
        }
    }
    const std::vector<uint8_t> junk = { 'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f' };
    EXPECT_THROW(GifAnimation::LoadFromMemory(junk, "junk"), GifError);
    EXPECT_THROW(GifAnimation::LoadFromFile("/nonexistent/file.gif"), GifError);
}

TEST(GifDecoding, HugeDimensionsAreRefusedBeforeDecoding)
{
    GifWriteSpec spec;
    // 20000 x 10 is a mere 200000 pixels, fewer than the 16384 x 64 screen that loads in the next
    // test, so it is the length of the side that is refused.
    spec.width = 20000;
    spec.height = 10;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 1, GifDisposeKeep));
    EXPECT_THROW(Decode(spec), GifError);

    // A frame claiming 16000 x 16000 pixels, followed by almost no data.
    spec.width = 10;
    spec.frames.clear();
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 1, GifDisposeKeep));
    auto bytes = EncodeAnimatedGif(spec);
    // The image descriptor: ',' left top width height; patch the size.
    for (size_t i = 0; i + 9 < bytes.size(); ++i) {
        // Offsets from the separator: left 1, top 3, width 5, height 7, two bytes each with the
        // low byte first. 0x80, 0x3E is 0x3E80 = 16000. The loop bound keeps the ten descriptor
        // bytes inside the file.
        if (bytes[i] == 0x2C && bytes[i + 5] == 1 && bytes[i + 7] == 1) {
            bytes[i + 5] = 0x80;
            bytes[i + 6] = 0x3E;
            bytes[i + 7] = 0x80;
            bytes[i + 8] = 0x3E;
            break;
        }
    }
    EXPECT_ANY_THROW(GifAnimation::LoadFromMemory(bytes, "big.gif"));
}

TEST(GifDecoding, ALogicalScreenBeyondItsFramesIsBoundedByTheData)
{
    struct Case {
        int width, height;
        std::vector<Rect> frames;
        bool loads;
    };
    // 16384 x 16384 pixels of four bytes are 1 GiB. In the last case the two frames draw just 4001
    // pixels, yet together they touch all four sides of the screen, and that extent is what
    // counts.
    const Case cases[] = {
        // A few dozen bytes claiming a 16384 x 16384 canvas: three canvases
        // of a gigabyte each in a sprite.
        { 16384, 16384, { Rect { 0, 0, 1, 1 } }, false },
        { 16384, 16384, { Rect { 0, 0, 1, 1 }, Rect { 5, 5, 7, 9 } }, false },
        { 16384, 64, { Rect { 0, 0, 1, 1 } }, true }, // within the small-file allowance
        { 200, 100, { Rect { 10, 10, 20, 20 } }, true },
        // Frames that reach the whole screen justify it.
        { 4000, 3000, { Rect { 0, 0, 4000, 1 }, Rect { 0, 2999, 1, 3000 } }, true },
    };
    for (const Case& c : cases) {
        GifWriteSpec spec;
        spec.width = c.width;
        spec.height = c.height;
        spec.globalColours = Palette;
        for (const Rect& r : c.frames)
            spec.frames.push_back(Solid(r, 1, GifDisposeKeep));
        const std::vector<uint8_t> bytes = EncodeAnimatedGif(spec);
        if (!c.loads) {
            EXPECT_LT(bytes.size(), 200u);
            EXPECT_THROW(GifAnimation::LoadFromMemory(bytes, "bomb.gif"), GifError) << c.width;
            continue;
        }
        const GifAnimation anim = GifAnimation::LoadFromMemory(bytes, "fine.gif");
        EXPECT_EQ(anim.Width, c.width);
        EXPECT_EQ(anim.Height, c.height);
        EXPECT_EQ(anim.Frames.size(), c.frames.size());
    }
}

TEST(GifPlayback, DisposalMethodsComposeTheFrames)
{
    GifWriteSpec spec;
    spec.width = 4;
    spec.height = 1;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 2, 1 }, 1, GifDisposeKeep)); // red left half, kept
    spec.frames.push_back(Solid(Rect { 1, 0, 3, 1 }, 2, GifDisposeBackground)); // green, then cleared
    spec.frames.push_back(Solid(Rect { 2, 0, 4, 1 }, 3, GifDisposePrevious)); // blue, then undone
    spec.frames.push_back(Solid(Rect { 3, 0, 4, 1 }, 0, GifDisposeKeep, 0)); // fully transparent
    GifPlayback play(Shared(spec), Bg, 100);
    auto row = [&] {
        const Pixel* p = play.Canvas().Row(0);
        return std::vector<Pixel>(p, p + 4);
    };
    const Pixel R = RGB(255, 0, 0), G = RGB(0, 255, 0), B = RGB(0, 0, 255);
    EXPECT_EQ(row(), (std::vector<Pixel> { R, R, Bg, Bg }));
    ASSERT_TRUE(play.Advance(100));
    EXPECT_EQ(row(), (std::vector<Pixel> { R, G, G, Bg }));
    ASSERT_TRUE(play.Advance(100));
    // Disposal takes effect when the next frame is drawn: x = 1 and 2 go back to Bg, even where
    // frame 0 had left red at x = 1, and then blue covers 2 and 3.
    EXPECT_EQ(row(), (std::vector<Pixel> { R, Bg, B, B })); // green area restored to background
    ASSERT_TRUE(play.Advance(100));
    // Undoing restores the canvas as it was before blue was drawn, with the green area already
    // cleared.
    EXPECT_EQ(row(), (std::vector<Pixel> { R, Bg, Bg, Bg })); // blue undone; last frame draws nothing
    ASSERT_TRUE(play.Advance(100));
    EXPECT_EQ(play.FrameIndex(), 0u); // looped: a clean canvas with frame 0
    EXPECT_EQ(row(), (std::vector<Pixel> { R, R, Bg, Bg }));
}

TEST(GifPlayback, SpeedScalesTheFrameDelays)
{
    GifWriteSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 1, GifDisposeKeep, -1, 10));
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 2, GifDisposeKeep, -1, 10));
    const auto gif = Shared(spec);

    GifPlayback at350(gif, Bg, 350);
    // 10000 / 350 is 28.57, cut down to 28.
    EXPECT_EQ(at350.CurrentFrameMs(), 28u); // 100 ms * 100 / 350
    EXPECT_FALSE(at350.Advance(27));
    EXPECT_TRUE(at350.Advance(1));
    EXPECT_EQ(at350.FrameIndex(), 1u);

    GifPlayback stopped(gif, Bg, 0);
    // Speed 0 means stopped: no time to a next frame is given, and Advance changes nothing however
    // long the pause.
    EXPECT_EQ(stopped.TimeToNextFrame(), std::nullopt);
    EXPECT_FALSE(stopped.Advance(1000000));
    EXPECT_EQ(stopped.FrameIndex(), 0u);

    GifPlayback fast(gif, Bg, 5000); // kept at 1000 %
    EXPECT_EQ(fast.SpeedPercent(), 1000);
    EXPECT_EQ(fast.CurrentFrameMs(), 10u);
    GifPlayback slow(gif, Bg, 10);
    EXPECT_EQ(slow.CurrentFrameMs(), 1000u);
    GifPlayback negative(gif, Bg, -5);
    EXPECT_EQ(negative.SpeedPercent(), 0);

    // Long pauses skip whole loops but keep the phase.
    GifPlayback normal(gif, Bg, 100);
    // One loop is 200 ms. 200150 ms are 1000 loops and 150 ms, which is 50 ms into frame 1 with 50
    // ms left.
    normal.Advance(100 * 2 * 1000 + 150);
    EXPECT_EQ(normal.FrameIndex(), 1u);
    EXPECT_EQ(normal.TimeToNextFrame(), 50u);

    // Delays of 0 and 1 hundredths are replaced by 100 ms; from 2 on the value is taken as it
    // stands, times 10.
    EXPECT_EQ(GifFrameDelayMs(0), 100u);
    EXPECT_EQ(GifFrameDelayMs(1), 100u);
    EXPECT_EQ(GifFrameDelayMs(2), 20u);
    EXPECT_EQ(GifFrameDelayMs(50), 500u);
}

TEST(GifPlayback, SingleFramePictureNeverChanges)
{
    GifWriteSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 2, 2 }, 3, GifDisposeKeep));
    GifPlayback play(Shared(spec), Bg, 100);
    EXPECT_EQ(play.TimeToNextFrame(), std::nullopt);
    EXPECT_FALSE(play.Advance(5000));
    EXPECT_EQ(play.Canvas().At(1, 1), RGB(0, 0, 255));
}

TEST(GifPainter, DeliversNewFramesInTheBackgroundAndRetriesWhenBusy)
{
    GifWriteSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 1, GifDisposeKeep, -1, 2));
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 2, GifDisposeKeep, -1, 2));
    // Atomic because the painter's thread writes them while the test thread reads. They are
    // declared outside the block, so they outlive the painter whose callback refers to them.
    std::atomic<int> offered { 0 }, taken { 0 };
    std::atomic<bool> busy { true };
    std::atomic<Pixel> last { 0 };
    {
        // Returning false tells the painter that the target did not take the frame, and it offers
        // again later. The count of taken frames rises after the pixel is stored.
        GifPainter painter(std::make_unique<GifPlayback>(Shared(spec), Bg, 1000), [&](const Bitmap& canvas) {
            ++offered;
            if (busy)
                return false;
            last = canvas.At(0, 0);
            ++taken;
            return true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (offered < 5 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GE(offered.load(), 5);
        EXPECT_EQ(taken.load(), 0);
        busy = false;
        while (taken < 4 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_GE(taken.load(), 4);
        painter.Stop();
        const int after = taken;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(taken.load(), after); // nothing after Stop
    }
    // Timing decides which of the two frames came last, so either colour is right.
    EXPECT_TRUE(last == RGB(255, 0, 0) || last == RGB(0, 255, 0));
}

TEST(GifPainter, StopsPromptlyWhileItsTargetStaysBusy)
{
    GifWriteSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.globalColours = Palette;
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 1, GifDisposeKeep, -1, 2));
    spec.frames.push_back(Solid(Rect { 0, 0, 1, 1 }, 2, GifDisposeKeep, -1, 2));
    // The target refuses every frame, which keeps the painter retrying; Stop has to break into
    // that loop, not wait for a frame to be taken.
    GifPainter painter(
        std::make_unique<GifPlayback>(Shared(spec), Bg, 1000), [](const Bitmap&) { return false; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t0 = std::chrono::steady_clock::now();
    painter.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
}

} // namespace
} // namespace qlc
