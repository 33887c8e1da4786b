// Animated GIF sprites: playback speed, the transparency settings applied to
// the frames, restoring the background between frames, the first frame at
// once, background painting under the sprite's lock, and mirrored drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "animation/sprites/GifSprite.h"
#include "platform/core/files/Files.h"

namespace qlc {
namespace {

namespace fs = std::filesystem;

// The target is filled with this colour before drawing, and no palette entry is blue, so a pixel
// that reads back Blue is one the sprite left out.
constexpr Color32 Blue = 0xFF0000FF;
// The position in this list is the index the frames use: 0 black, 1 red, 2 green, 3 white.
const std::vector<Pixel> Palette = { RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 255) };

struct TempDir {
    fs::path path;
    TempDir()
    {
        // The process id keeps parallel test processes apart and the counter keeps directories
        // within one process apart.
        static int n = 0;
        path = fs::temp_directory_path()
            / ("qlc_gifsprite_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::create_directories(path);
    }
    ~TempDir()
    {
        // The error_code overload reports a failed removal here instead of throwing, and an
        // exception leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// A 4 x 2 GIF. Frame 0 covers the left 3 columns: red, with a black
// pixel (index 0, the frame's transparent index) at (1, 0) and a green
// bottom-left corner. Frame 1 paints column 2 white.
GifWriteSpec TwoFrames(int delayCs = 10)
{
    GifWriteSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.globalColours = Palette;
    GifWriteFrame f0;
    // Right and bottom are exclusive: 3 columns by 2 rows, hence six indices, top row first. Frame
    // 1 below spans column 2 alone and needs two.
    f0.bounds = Rect { 0, 0, 3, 2 };
    f0.indices = { 1, 0, 1, 2, 1, 1 };
    f0.transparentIndex = 0;
    f0.delayCs = delayCs;
    // Keeping frame 0 on the canvas means that frame 1 changes column 2 and nothing else. Pixel
    // (2, 0) therefore goes from red to white, which the painting tests watch for.
    f0.disposal = GifDisposeKeep;
    GifWriteFrame f1;
    f1.bounds = Rect { 2, 0, 3, 2 };
    f1.indices = { 3, 3 };
    f1.delayCs = delayCs;
    f1.disposal = GifDisposeKeep;
    spec.frames = { f0, f1 };
    return spec;
}

// Puts the sprite at (10, 10) at scale 1 and resets it under its lock. Set the transparency and
// refresh fields before calling this, because the tests inspect the prepared frames straight
// afterwards.
void Place(TGifObject& s, const std::string& file)
{
    s.Filename = file;
    s.DesignWidth = 100;
    s.DesignHeight = 100;
    s.DisplayRect = Rect { 0, 0, 100, 100 };
    // The position is the centre of the picture: 12 - 4 / 2 = 10 across and 11 - 2 / 2 = 10 down.
    s.PosLeft = 12; // left 10
    s.PosTop = 11; // top 10
    std::lock_guard lk(s.Lock);
    s.Reset();
}

// The 4 x 2 area of the target where the sprite lands.
std::vector<Color32> Drawn(TGifObject& s)
{
    TBitmap32 target(100, 100, Blue);
    SpriteScratch scratch;
    {
        // The painter replaces the frame in the background, so drawing holds the lock to get one
        // whole frame.
        std::lock_guard lk(s.Lock);
        DrawSprite(s, target, scratch);
    }
    // Filled row by row, so pixel (x, y) is element y * 4 + x and the expected lists read as the
    // top four pixels, then the bottom four.
    std::vector<Color32> out;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            out.push_back(target.At(10 + x, 10 + y));
    return out;
}

constexpr Color32 R = 0xFFFF0000, G = 0xFF00FF00, K = 0xFF000000, W = 0xFFFFFFFF;

TEST(GifSprite, PlaybackSpeedFromAnimSpeed)
{
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(10), 100);
    // Above 10 each step adds 50 percent: 100 + 5 * 50 = 350 here, and 100 + 10 * 50 = 600 for 20.
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(15), 350);
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(20), 600);
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(1), 10);
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(0), 0);
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(30), 1000); // 1100 kept at 1000
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(-4), 0);
    // 2000000000 * 50 does not fit in 32 bits, so the limit has to hold without relying on such a
    // product.
    EXPECT_EQ(TGifObject::PlaybackSpeedPercent(2000000000), 1000);
}

struct GifSpriteFile : ::testing::Test {
    // The directory belongs to the fixture, so the sprites local to a test body are gone before
    // the files are removed.
    TempDir dir;
    std::string file;
    void SetUp() override
    {
        file = dir.File("anim.gif");
        SaveAnimatedGif(TwoFrames(500), file); // 5 s per frame: frame 0 stays during a test
    }
};

TEST_F(GifSpriteFile, FirstFrameIsThereAtOnceWithTheGifsOwnTransparency)
{
    TGifObject s; // TransparentType 0: the file's transparency
    Place(s, file);
    // Drawn reads from (10, 10), which is the sprite's corner only for a 4 x 2 frame, so a wrong
    // size ends the test before pixels are compared.
    ASSERT_EQ(s.FrameWidth, 4);
    ASSERT_EQ(s.FrameHeight, 2);
    EXPECT_TRUE(s.Painting);
    EXPECT_EQ(s.TransparentKey, TAnimImgObject::FillKey);
    // Column 3 was never painted and the transparent pixel keeps the fill.
    EXPECT_EQ(Drawn(s), (std::vector<Color32> { R, Blue, R, Blue, G, R, R, Blue }));
}

TEST_F(GifSpriteFile, TransparencyOffDrawsTheTransparentIndex)
{
    TGifObject s;
    // Index 0 is now painted as black at (1, 0). Column 3 still shows the target, because no frame
    // painted it.
    s.Transparent = false;
    Place(s, file);
    EXPECT_EQ(Drawn(s), (std::vector<Color32> { R, K, R, Blue, G, R, R, Blue }));
}

TEST_F(GifSpriteFile, KeyColourMissingFromTheTableSwitchesFrameTransparencyOff)
{
    TGifObject s;
    s.TransparentType = 2;
    // Grey is not in the palette. The file's own transparent index 0 is not used as a fallback
    // either, so the black pixel is drawn.
    s.TransparentColor = 0x808080;
    Place(s, file);
    EXPECT_FALSE(s.GifImage->Frames[0].control.transparent);
    // Only the never-painted fill stays invisible.
    EXPECT_EQ(Drawn(s), (std::vector<Color32> { R, K, R, Blue, G, R, R, Blue }));
}

TEST_F(GifSpriteFile, KeyColourOfTypeTwoFoundInTheTable)
{
    TGifObject s;
    s.TransparentType = 2;
    // The match replaces the file's index 0 with 1: the four red pixels vanish and the black one
    // appears.
    s.TransparentColor = 0x0000FF; // red in 0x00BBGGRR
    Place(s, file);
    EXPECT_TRUE(s.GifImage->Frames[0].control.transparent);
    EXPECT_EQ(s.GifImage->Frames[0].control.transparentIndex, 1);
    EXPECT_EQ(Drawn(s), (std::vector<Color32> { Blue, K, Blue, Blue, G, Blue, Blue, Blue }));
}

TEST_F(GifSpriteFile, KeyColourOfTypeOneIsTheFramesBottomLeftPixel)
{
    TGifObject s;
    s.TransparentType = 1;
    Place(s, file);
    // The bottom row of frame 0 starts at indices[3], which is 2. Black loses its transparency, as
    // index 2 takes the place of index 0.
    EXPECT_EQ(s.GifImage->Frames[0].control.transparentIndex, 2); // green
    EXPECT_EQ(Drawn(s), (std::vector<Color32> { R, K, R, Blue, Blue, R, R, Blue }));
}

TEST_F(GifSpriteFile, RefreshFrameRestoresTheBackgroundAfterEveryFrame)
{
    TGifObject s;
    // Both frames were written with GifDisposeKeep, so the value seen below comes from this
    // setting. The second sprite, without it, shows the file's own value.
    s.RefreshFrame = true;
    Place(s, file);
    for (const auto& f : s.GifImage->Frames)
        EXPECT_EQ(f.control.disposal, GifDisposeBackground);
    TGifObject t;
    Place(t, file);
    for (const auto& f : t.GifImage->Frames)
        EXPECT_EQ(f.control.disposal, GifDisposeKeep);
}

// A 4 x 2 GIF of one frame whose control extension leaves the transparency
// flag clear but stores index 3 (white): red, black, white, green over both rows.
std::vector<uint8_t> UnmarkedTransparencyGif()
{
    GifWriteSpec spec;
    spec.width = 4;
    spec.height = 2;
    spec.globalColours = Palette;
    GifWriteFrame f;
    f.bounds = Rect { 0, 0, 4, 2 };
    f.indices = { 1, 0, 3, 2, 1, 0, 3, 2 };
    f.delayCs = 500;
    spec.frames = { f };
    std::vector<uint8_t> data = EncodeAnimatedGif(spec);
    // A graphic control extension starts with these three bytes: introducer, label and block size
    // 4. Then at[3] holds the flags, at[4] and at[5] the delay and at[6] the transparent index.
    const uint8_t leader[] = { 0x21, 0xF9, 0x04 };
    auto at = std::search(data.begin(), data.end(), std::begin(leader), std::end(leader));
    EXPECT_NE(at, data.end());
    EXPECT_EQ(at[3] & 1, 0); // flag clear
    // Patched into the encoded bytes so that the index is stored while the flag stays clear.
    at[6] = 3;
    return data;
}

TEST(GifSpriteUnmarkedFile, TransparentUsesTheIndexStoredInTheExtension)
{
    TempDir dir;
    const std::string file = dir.File("unmarked.gif");
    const std::vector<uint8_t> data = UnmarkedTransparencyGif();
    // Building the string from iterators keeps zero bytes, which occur in GIF data and would end a
    // C string.
    WriteFileAtomically(file, std::string(data.begin(), data.end()));
    // White in the third column is left out when Transparent is on and drawn when it is off. The
    // stored index reads 3 in both cases; the flag alone differs.
    const struct {
        bool transparent;
        std::vector<Color32> drawn;
    } cases[] = {
        { true, { R, K, Blue, G, R, K, Blue, G } },
        { false, { R, K, W, G, R, K, W, G } },
    };
    for (const auto& c : cases) {
        TGifObject s;
        s.Transparent = c.transparent;
        Place(s, file);
        ASSERT_EQ(s.FrameWidth, 4);
        EXPECT_EQ(s.GifImage->Frames[0].control.transparentIndex, 3);
        EXPECT_EQ(s.GifImage->Frames[0].control.transparent, c.transparent);
        EXPECT_EQ(Drawn(s), c.drawn) << c.transparent;
    }
}

TEST(GifSpriteRefresh, OnlyFramesWithAControlExtensionRestoreTheBackground)
{
    TempDir dir;
    const std::string file = dir.File("mixed.gif");
    GifWriteSpec spec = TwoFrames(500);
    spec.frames[1].control = false; // frame 1 has no extension: no disposal of its own
    SaveAnimatedGif(spec, file);
    // Refresh turns frame 0 from keep to background. Frame 1 reads as unspecified either way,
    // although the spec sets keep for it, because no extension carries that value into the file.
    const struct {
        bool refresh;
        int disposal0, disposal1;
    } cases[] = {
        { true, GifDisposeBackground, GifDisposeUnspecified },
        { false, GifDisposeKeep, GifDisposeUnspecified },
    };
    for (const auto& c : cases) {
        TGifObject s;
        s.RefreshFrame = c.refresh;
        Place(s, file);
        // Frames[1] is indexed below, so a wrong count has to stop the test here.
        ASSERT_EQ(s.GifImage->Frames.size(), 2u);
        EXPECT_TRUE(s.GifImage->Frames[0].control.present);
        EXPECT_FALSE(s.GifImage->Frames[1].control.present);
        EXPECT_EQ(s.GifImage->Frames[0].control.disposal, c.disposal0) << c.refresh;
        EXPECT_EQ(s.GifImage->Frames[1].control.disposal, c.disposal1) << c.refresh;
    }
}

TEST_F(GifSpriteFile, MirroredGifLeavesTheFillOut)
{
    // The sprite is compared with its own unmirrored drawing, so the test does not depend on how
    // an opacity of 4 blends.
    for (int opacity : { 10, 4 }) {
        TGifObject s;
        s.Opacity = opacity;
        Place(s, file);
        const auto straight = Drawn(s);
        // Frame 0 lasts 5 s, so both drawings show the same frame and differ in the mirroring
        // alone.
        s.Mirrored = true;
        const auto mirrored = Drawn(s);
        // Column x must equal column 3 - x of the straight drawing. mirrored[0] is matched with
        // straight[3], the unpainted column, which has to stay Blue on its new side.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(
                    mirrored[static_cast<size_t>(y * 4 + x)], straight[static_cast<size_t>(y * 4 + 3 - x)])
                    << opacity << ": " << x << "," << y;
    }
}

TEST_F(GifSpriteFile, MissingFileDrawsNothing)
{
    TGifObject s;
    Place(s, dir.File("missing.gif"));
    EXPECT_EQ(s.FrameWidth, 0);
    EXPECT_FALSE(s.Painting);
    // Forced on, so that the untouched target comes from the missing picture and not from a hidden
    // sprite.
    s.Visible = true;
    EXPECT_EQ(Drawn(s), std::vector<Color32>(8, Blue));
}

TEST_F(GifSpriteFile, BrokenGifIsSwallowed)
{
    const std::string junk = dir.File("junk.gif");
    WriteFileAtomically(junk, "GIF89a broken");
    TGifObject s;
    // An exception leaving Reset would fail the test here, so reaching the checks is part of the
    // result.
    Place(s, junk);
    EXPECT_EQ(s.FrameWidth, 0);
    EXPECT_FALSE(s.Painting);
}

TEST(GifSpritePainting, PainterPutsNewFramesIntoFrameInTheBackground)
{
    TempDir dir;
    const std::string file = dir.File("fast.gif");
    // A delay of 2 is 20 ms, or about 3.3 ms at 600 percent, so both frames come round many times
    // before the deadline.
    SaveAnimatedGif(TwoFrames(2), file);
    TGifObject s;
    s.AnimSpeed = 20; // 600 %
    Place(s, file);
    bool sawFirst = false, sawSecond = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(sawFirst && sawSecond) && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lk(s.Lock);
            // Column 2 is the one both frames paint: red means frame 0 and white means frame 1.
            const Color32 c = s.Frame.At(2, 0);
            sawFirst = sawFirst || c == RGB(255, 0, 0);
            sawSecond = sawSecond || c == RGB(255, 255, 255);
        }
        // Sleeping outside the locked block gives the painter a chance to take the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(sawFirst);
    EXPECT_TRUE(sawSecond);

    s.Stop();
    EXPECT_FALSE(s.Painting);
}

TEST(GifSpritePainting, AnimSpeedZeroStandsStill)
{
    TempDir dir;
    const std::string file = dir.File("still.gif");
    SaveAnimatedGif(TwoFrames(2), file);
    TGifObject s;
    s.AnimSpeed = 0;
    Place(s, file);
    // At normal speed 100 ms would cover five frames of 20 ms, so a red pixel afterwards shows
    // that playback stood still.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard lk(s.Lock);
    EXPECT_EQ(s.Frame.At(2, 0), RGB(255, 0, 0));
}

TEST(GifSpritePainting, DrivenGifPlaysOnlyWhenAdvanced)
{
    TempDir dir;
    const std::string file = dir.File("driven.gif");
    SaveAnimatedGif(TwoFrames(10), file);
    ManualClock clock(0, 3);
    TGifObject s;
    s.SetClock(clock);
    // Set before Start, so that playback follows Advance from the beginning.
    s.Driven = true;
    s.Filename = file;
    s.DesignWidth = 100;
    s.DesignHeight = 100;
    s.DisplayRect = Rect { 0, 0, 100, 100 };
    s.Start();
    // Longer than the 100 ms of frame 0: if real time moved the animation, the pixel would be
    // white by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::lock_guard lk(s.Lock);
    EXPECT_EQ(s.Frame.At(2, 0), RGB(255, 0, 0));
    // Frame 0 lasts 10 hundredths, or 100 ms. After 99 ms it must still show, and the next
    // millisecond completes it.
    s.Advance(99);
    EXPECT_EQ(s.Frame.At(2, 0), RGB(255, 0, 0));
    s.Advance(1);
    EXPECT_EQ(s.Frame.At(2, 0), RGB(255, 255, 255));
}

} // namespace
} // namespace qlc
