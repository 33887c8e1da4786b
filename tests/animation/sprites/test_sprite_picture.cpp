// Still-picture sprites: finding and loading the file, the key colour, the
// opacity, mirrored drawing, and the drawing into the compose buffer (the
// optimised path against the plain one).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <random>

#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/Log.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/system/SystemSettings.h"
#include "platform/test_png_chunks.h"

namespace qlc {
namespace {

namespace fs = std::filesystem;

// Builds small pictures on disk, loads them into sprites and checks the pixels the sprites leave
// on a solid background. A sprite's fields are set first, then Reset loads the file and works out
// the frame size, the key and the master alpha, and then DrawSprite composes it into a TBitmap32
// with the help of a SpriteScratch. The small hand-made picture is checked against known colours,
// while noise pictures are drawn a second time by the functions in reference:: and the two targets
// must be equal. The last tests cover list order and the messages for files that fail to load.
constexpr Color32 White = 0xFFFFFFFF;
constexpr Color32 Red = 0xFFFF0000;
constexpr Color32 Green = 0xFF00FF00;
constexpr Color32 Blue = 0xFF0000FF;

struct TempDir {
    fs::path path;
    TempDir()
    {
        // The process id keeps test programs running side by side apart, and the counter keeps
        // folders within one process apart.
        static int n = 0;
        path = fs::temp_directory_path()
            / ("qlc_sprite_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
        fs::create_directories(path);
    }
    ~TempDir()
    {
        // The error_code overload reports file system errors without throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
};

// A 4 x 4 picture: white bottom-left corner and a white diagonal, red and
// green elsewhere.
Bitmap TestPicture()
{
    Bitmap b(4, 4);
    // Odd x + y gives red and even gives green, so (1, 0) is red and (2, 0) is green. The diagonal
    // has even sums, so the white below replaces green pixels only.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            b.At(x, y) = (x + y) % 2 ? RGB(255, 0, 0) : RGB(0, 255, 0);
    for (int i = 0; i < 4; ++i)
        b.At(i, i) = RGB(255, 255, 255);
    // This corner would be red (0 + 3 is odd). It must be white, because the tests with a corner
    // key expect White from it.
    b.At(0, 3) = RGB(255, 255, 255);
    return b;
}

// A still sprite showing file at (10, 10) on a 100 x 100 picture at design size.
void Place(TAnimImgObject& s, const std::string& file)
{
    s.Filename = file;
    s.DesignWidth = 100;
    s.DesignHeight = 100;
    s.DisplayRect = Rect { 0, 0, 100, 100 };
    // The position is the sprite's centre: 12 less half of the 4 pixel width puts the left edge at
    // 10. Design and display size are both 100, so nothing is scaled.
    s.PosLeft = 12;
    s.PosTop = 12;
    // Reset comes last because it loads Filename and derives the key and alpha from the fields. A
    // test that needs another Opacity, Transparent or TransparentType sets it before calling
    // Place.
    s.Reset();
}

// Blue does not occur in TestPicture, so a blue pixel after drawing was left out or never touched.
TBitmap32 Background(Color32 c = Blue)
{
    return TBitmap32(100, 100, c);
}

// GoogleTest builds a new fixture for each test, so every test gets its own folder and its own
// pic.bmp. The scratch is shared by all draws within one test.
struct SpritePicture : ::testing::Test {
    TempDir dir;
    std::string file;
    SpriteScratch scratch;
    void SetUp() override
    {
        file = dir.File("pic.bmp");
        SaveBmp(TestPicture(), file);
    }
};

TEST_F(SpritePicture, KeyFromTheBottomLeftCornerLeavesEveryWhitePixelOut)
{
    // Both types must take the key from the picture's corner at (0, 3).
    for (uint8_t type : { 0, 1 }) {
        TImgObject s;
        s.TransparentType = type;
        Place(s, file);
        ASSERT_EQ(s.FrameWidth, 4);
        ASSERT_EQ(s.FrameHeight, 4);
        EXPECT_EQ(s.TransparentKey, White);
        TBitmap32 target = Background();
        DrawSprite(s, target, scratch);
        const Bitmap pic = TestPicture();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const Pixel p = pic.At(x, y);
                // Picture pixels have no alpha, so it is added here: red 0x00FF0000 is expected as
                // 0xFFFF0000 in the target.
                const Color32 want = p == RGB(255, 255, 255) ? Blue : (p | 0xFF000000u);
                EXPECT_EQ(target.At(10 + x, 10 + y), want) << x << "," << y;
            }
        // The sprite covers columns 10 to 13; its neighbours on either side must keep the
        // background.
        EXPECT_EQ(target.At(9, 10), Blue);
        EXPECT_EQ(target.At(14, 10), Blue);
    }
}

TEST_F(SpritePicture, WithoutTransparencyTheWhitePixelsAreDrawn)
{
    TImgObject s;
    s.Transparent = false;
    Place(s, file);
    TBitmap32 target = Background();
    DrawSprite(s, target, scratch);
    // (10, 13) is the picture's corner (0, 3) and (11, 11) is (1, 1) on the diagonal. Both would
    // stay blue if the key were still applied.
    EXPECT_EQ(target.At(10, 13), White);
    EXPECT_EQ(target.At(11, 11), White);
    EXPECT_EQ(target.At(11, 10), Red);
}

TEST_F(SpritePicture, KeyColourOfTypeTwoIsTheSettingsColour)
{
    // The settings colour holds red in its lowest byte, the reverse of Color32. 0x123456 is blue
    // 12, green 34, red 56 and becomes 0xFF563412.
    EXPECT_EQ(SettingsColorToColor32(0x0000FF), 0xFFFF0000u);
    EXPECT_EQ(SettingsColorToColor32(0x123456), 0xFF563412u);

    TImgObject s;
    s.TransparentType = 2;
    s.TransparentColor = 0x0000FF; // red
    Place(s, file);
    EXPECT_EQ(s.TransparentKey, 0xFFFF0000u);
    TBitmap32 target = Background();
    DrawSprite(s, target, scratch);
    EXPECT_EQ(target.At(11, 10), Blue); // red left out
    EXPECT_EQ(target.At(10, 10), White); // white drawn
    EXPECT_EQ(target.At(12, 10), Green);
}

TEST_F(SpritePicture, HalfOpacityBlendsRedOverBlue)
{
    TImgObject s;
    s.Opacity = 5;
    Place(s, file);
    // Half of 255 is 127.5, rounded to 128. Both frames need the value, as either may be the one
    // drawn.
    EXPECT_EQ(s.Frame.MasterAlpha(), 128);
    EXPECT_EQ(s.MirrorFrame.MasterAlpha(), 128);
    TBitmap32 target = Background();
    DrawSprite(s, target, scratch);
    // Red gives 255 * 128 / 255 = 128 and blue keeps 255 * 127 / 255 = 127. The alpha byte ends as
    // 128 and does not stay at the background's 255.
    EXPECT_EQ(target.At(11, 10), 0x8080007Fu); // (128, 0, 127), alpha 128

    Color32 b = Blue;
    // The same blend on a single pixel, without a sprite. The second call passes the key colour
    // itself and must leave the destination as it was, alpha included.
    CombineStill(Red, b, 128, true, White);
    EXPECT_EQ(b, 0x8080007Fu);
    b = Blue;
    CombineStill(White, b, 128, true, White);
    EXPECT_EQ(b, Blue);
}

TEST(SpriteOpacity, MasterAlphaForEveryOpacity)
{
    TImgObject s;
    // These are o * 255 / 10 with halves rounded to the even number: 1 gives 25.5 and 26, but 3
    // gives 76.5 and 76, and 7 gives 178.5 and 178. Plain rounding up would fail at 3 and 7.
    const int expected[] = { 0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255 };
    for (int o = 0; o <= 10; ++o) {
        s.Opacity = o;
        EXPECT_EQ(s.OpacityAlpha(), expected[o]) << o;
    }
    // Values outside 0 to 10 are clamped to the nearest end.
    s.Opacity = 20;
    EXPECT_EQ(s.OpacityAlpha(), 255);
    s.Opacity = -3;
    EXPECT_EQ(s.OpacityAlpha(), 0);
}

TEST_F(SpritePicture, MirroredSpriteIsTheFlippedPictureWithItsTransparency)
{
    for (int opacity : { 10, 5 }) {
        TImgObject s;
        s.Opacity = opacity;
        Place(s, file);
        TBitmap32 straight = Background();
        DrawSprite(s, straight, scratch);
        // Mirrored is switched on after Reset, so one loaded sprite yields both drawings. Column
        // 10 of the mirrored one must equal column 13 of the straight one.
        s.Mirrored = true;
        TBitmap32 mirrored = Background();
        DrawSprite(s, mirrored, scratch);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(mirrored.At(10 + x, 10 + y), straight.At(13 - x, 10 + y))
                    << "opacity " << opacity << " at " << x << "," << y;
        // The bottom-left white corner is now bottom-right, still left out.
        EXPECT_EQ(mirrored.At(13, 13), Blue);
    }
}

TEST_F(SpritePicture, MissingFileIsFoundInTheCommonImagesFolder)
{
    // Points the program files folder into the temporary folder, so the search does not depend on
    // the machine.
    struct Settings final : SystemSettings {
        std::string dir;
        std::string ProgramFilesDir() const override { return dir; }
        bool ScreenSaveUsePassword() const override { return false; }
        void SetTileWallpaper(const std::string&) override { }
        bool IsWin95Family() const override { return false; }
    } settings;
    settings.dir = dir.File("programs");
    fs::create_directories(dir.path / "programs" / "Tessaro" / "Common" / "images");
    const std::string common
        = (dir.path / "programs" / "Tessaro" / "Common" / "images" / "bird.bmp").string();
    SaveBmp(TestPicture(), common);
    // The current settings are a pointer to a local object. Reset, called by Place, does the
    // search, so the pointer is needed only around that call and is cleared straight after it.
    SetCurrentSystemSettings(&settings);

    TImgObject s;
    // Only the last part of this path, bird.bmp, matches the file saved above, so the search has
    // to split the name at backslashes.
    Place(s, "C:\\Program Files\\Maker\\images\\bird.bmp");
    SetCurrentSystemSettings(nullptr);
    EXPECT_EQ(s.FrameWidth, 4);
    // Filename is rewritten to the file that was found. The check asks whether both paths lead to
    // the same file, so a different spelling passes.
    EXPECT_TRUE(fs::equivalent(s.Filename, common));
}

TEST_F(SpritePicture, MissingFileLeavesTheSpriteWithoutPictureOrReset)
{
    TImgObject s;
    s.DisplaySec = 0;
    Place(s, dir.File("nowhere.bmp"));
    EXPECT_EQ(s.FrameWidth, 0);
    EXPECT_EQ(s.FrameHeight, 0);
    EXPECT_FALSE(s.Visible); // the base reset did not run
    // Forced on, so that an unchanged target cannot be put down to the sprite being hidden.
    s.Visible = true;
    TBitmap32 target = Background();
    DrawSprite(s, target, scratch);
    EXPECT_EQ(target, Background());

    // A file that is no picture counts as missing.
    const std::string junk = dir.File("junk.bmp");
    WriteFileAtomically(junk, "not a picture");
    TImgObject t;
    Place(t, junk);
    EXPECT_EQ(t.FrameWidth, 0);
}

TEST(SpriteRectangle, StretchedByScaleAndSize)
{
    TAnimObject s;
    s.FrameWidth = 40;
    s.FrameHeight = 20;
    s.ScaleX = 1.25;
    s.ScaleY = 1.25;
    // X and Y are the centre before scaling. X is 28, and (28 - 40 / 2) * 1.25 gives left 10; Y is
    // 14, and (14 - 20 / 2) * 1.25 gives top 5.
    s.X = 10 / 1.25 + 20;
    s.Y = 5 / 1.25 + 10;
    ASSERT_EQ(s.GetLeft(), 10);
    ASSERT_EQ(s.GetTop(), 5);
    // The right edge is 10 + 40 * 1.25 = 60 and the bottom is 5 + 20 * 1.25 = 30.
    EXPECT_EQ(SpriteRect(s), (Rect { 10, 5, 60, 30 }));
    s.WidthSize = 50;
    s.HeightSize = 200;
    // The sizes are percentages on top of the scale: 50 * 50% = 25 gives right 35, and 25 * 200% =
    // 50 gives bottom 55. Left and top do not move.
    EXPECT_EQ(SpriteRect(s), (Rect { 10, 5, 35, 55 }));
}

// ------------------------------------------------------------ fast and plain drawing

Bitmap NoisyPicture(int w, int h, uint32_t seed, Pixel key)
{
    // A fixed seed gives the same noise on every run, so a failing case can be repeated.
    std::mt19937 gen(seed);
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = gen() % 3 == 0 ? key : (gen() & 0xFFFFFF);
    // Without this the corner could be any colour, and a key read from it would not match the key
    // pixels scattered above.
    b.At(0, h - 1) = key;
    return b;
}

TEST(SpriteDrawing, OptimisedDrawingEqualsThePlainOne)
{
    TempDir dir;
    const std::string file = dir.File("noise.bmp");
    SaveBmp(NoisyPicture(37, 23, 5, RGB(255, 255, 255)), file);

    // Positions are in design units and sizes in percent. A display width of 250 against the
    // design's 200 scales by 1.25, and 120 scales by 0.6.
    struct Case {
        int displayW; // design 200 x 100
        int displayH;
        int posLeft, posTop;
        int widthSize, heightSize;
        int opacity;
        bool transparent;
        bool mirrored;
        StretchFilter filter = StretchFilter::Draft;
    };
    const Case cases[] = {
        { 200, 100, 50, 50, 100, 100, 10, true, false }, // unscaled
        { 200, 100, 50, 50, 100, 100, 5, true, true },
        { 250, 125, 60, 40, 100, 100, 10, true, false }, // enlarged
        { 250, 125, 60, 40, 100, 100, 7, false, true },
        { 120, 60, 60, 40, 100, 100, 10, true, false }, // shrunk
        { 120, 60, 60, 40, 130, 70, 3, true, true },
        { 200, 100, 5, 3, 100, 100, 10, true, false }, // off the left and top
        { 200, 100, 195, 97, 150, 150, 6, true, true }, // off the right and bottom
        { 300, 150, -30, 50, 100, 100, 10, true, false }, // mostly outside
        { 200, 100, 50, 50, 100, 100, 0, true, false }, // invisible
        { 250, 125, 60, 40, 100, 100, 10, true, false, StretchFilter::Nearest }, // as GIF sprites stretch
        { 120, 60, 60, 40, 130, 70, 6, true, true, StretchFilter::Nearest },
        { 120, 60, 60, 40, 100, 100, 10, true, false, StretchFilter::Linear }, // any other filter
    };
    // One scratch for every case, as the engine draws sprites of many sizes
    // with one.
    SpriteScratch scratch;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        TImgObject s;
        s.Opacity = c.opacity;
        s.Transparent = c.transparent;
        s.Filename = file;
        s.DesignWidth = 200;
        s.DesignHeight = 100;
        s.DisplayRect = Rect { 0, 0, c.displayW, c.displayH };
        s.PosLeft = c.posLeft;
        s.PosTop = c.posTop;
        s.WidthSize = c.widthSize;
        s.HeightSize = c.heightSize;
        s.Reset();
        ASSERT_EQ(s.FrameWidth, 37);
        // Set on both frames, since c.mirrored decides which one is drawn.
        s.Frame.SetStretchFilter(c.filter);
        s.MirrorFrame.SetStretchFilter(c.filter);
        s.Mirrored = c.mirrored;
        const TBitmap32 back(c.displayW, c.displayH, 0xFF336699);
        TBitmap32 fast = back, plain = back;
        DrawSprite(s, fast, scratch);
        reference::DrawSprite(s, plain);
        // The whole target is compared, so a stray write outside the sprite shows up as well.
        EXPECT_EQ(fast, plain) << "case " << i;
        // Two drawings that both did nothing would also be equal. Where the sprite must be visible
        // the target has to differ from the background; opacity 0 and the positions -30 and 195
        // are exempt. At position 5 the sprite still reaches to about column 23.
        if (c.opacity > 0 && c.posLeft > 0 && c.posLeft < 150) {
            EXPECT_NE(fast, back) << "case " << i;
        }
    }
}

TEST(SpriteDrawing, InvertedOrHugeMotionAreasStepAndDrawWithoutOverflow)
{
    TempDir dir;
    const std::string file = dir.File("noise.bmp");
    SaveBmp(NoisyPicture(9, 5, 7, RGB(255, 255, 255)), file);
    // Widths here are negative (100 - 500 = -400) or too large for 32 bits (2000000000 +
    // 2000000000), so plain int arithmetic on them would overflow.
    const struct {
        Rect area;
        uint8_t posType;
        bool restrict;
        int32_t motionSpeed;
        int32_t size;
    } cases[] = {
        { Rect { 500, 400, 100, 50 }, 4, true, 10, 100 }, // inverted: random start with a negative range
        { Rect { 500, 400, 100, 50 }, 5, true, 10, 100 },
        { Rect { INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN }, 4, true, 10, 100 },
        { Rect { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX }, 3, false, 10, 100 }, // margins wrap
        { Rect { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX }, 5, false, INT32_MAX, INT32_MAX },
        { Rect { -2000000000, 0, 2000000000, 100 }, 2, false, INT32_MIN, 100 },
    };
    ManualClock clock { 1000, 12345 };
    SpriteScratch scratch;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Six areas, ten motions and 40 steps make 2400 positions, each drawn both ways.
        for (uint8_t motion = 0; motion <= 9; ++motion) {
            TImgObject s;
            s.SetClock(clock);
            s.Filename = file;
            s.DesignWidth = 100;
            s.DesignHeight = 100;
            s.DisplayRect = Rect { 0, 0, 100, 100 };
            s.MotionAreaType = 1;
            s.MoveAreaRect = c.area;
            s.PosLeftType = s.PosTopType = c.posType;
            s.RestrictArea = c.restrict;
            s.MotionSpeed = c.motionSpeed;
            s.WidthSize = s.HeightSize = c.size;
            s.Motion = motion;
            s.Reset();
            ASSERT_EQ(s.FrameWidth, 9);
            const TBitmap32 back(100, 100, 0xFF336699);
            for (int step = 0; step < 40; ++step) {
                s.Tick();
                TBitmap32 fast = back, plain = back;
                DrawSprite(s, fast, scratch);
                reference::DrawSprite(s, plain);
                ASSERT_EQ(fast, plain) << "case " << i << " motion " << int(motion) << " step " << step;
                const Rect d = SpriteRect(s);
                // Right and bottom are exclusive, so a rectangle ending at 0 or starting at 100
                // covers no pixel. A coordinate that wrapped round into view while drawing would
                // change the target here.
                if (d.right <= 0 || d.left >= 100 || d.bottom <= 0 || d.top >= 100) {
                    ASSERT_EQ(fast, back) << "case " << i << " motion " << int(motion);
                }
            }
        }
    }
}

TEST(SpriteDrawing, MirrorFrameMatchesThePlainMirrorFrame)
{
    TempDir dir;
    const std::string file = dir.File("noise.bmp");
    SaveBmp(NoisyPicture(9, 5, 11, RGB(0, 0, 0)), file);
    for (bool transparent : { true, false }) {
        TImgObject s;
        s.Transparent = transparent;
        Place(s, file);
        s.BuildMirrorFrame();
        // Copied first, because the reference function rebuilds the same MirrorFrame member.
        const TBitmap32 fast = s.MirrorFrame;
        reference::BuildMirrorFrame(s);
        // Compared as plain Bitmap, which leaves out the state that TBitmap32 adds.
        EXPECT_EQ(static_cast<const Bitmap&>(fast), static_cast<const Bitmap&>(s.MirrorFrame));
    }
}

TEST(SpriteDrawing, SpritesAreDrawnInListOrderAndHiddenOnesAreSkipped)
{
    TempDir dir;
    const std::string red = dir.File("red.bmp"), green = dir.File("green.bmp");
    Bitmap r(4, 4, RGB(255, 0, 0)), g(4, 4, RGB(0, 255, 0));
    SaveBmp(r, red);
    SaveBmp(g, green);
    TAnimObjects list;
    // Transparent=0 matters: in a picture of one colour the bottom-left corner matches every
    // pixel, so a corner key would leave the whole sprite out.
    LoadFromText(list,
        "[Obj0]\nObjType=IMG\nTransparent=0\nFilename=" + red
            + "\nPosLeft=12\nPosTop=12\n"
              "[Obj1]\nObjType=IMG\nTransparent=0\nFilename="
            + green + "\nPosLeft=14\nPosTop=12\n");
    ASSERT_EQ(list.Count(), 2);
    SpriteScratch scratch;
    for (auto& s : list.Items) {
        // The text does not set the design size or the display rectangle, so they are filled in
        // before Reset.
        s->DesignWidth = 100;
        s->DesignHeight = 100;
        s->DisplayRect = Rect { 0, 0, 100, 100 };
        s->Reset();
    }
    TBitmap32 target = Background();
    DrawSprites(list, target, scratch);
    // Red covers columns 10 to 13 and green 12 to 15. Column 10 is red alone, 12 is shared and 15
    // is green alone.
    EXPECT_EQ(target.At(10, 10), Red);
    EXPECT_EQ(target.At(12, 10), Green); // the later sprite covers the earlier
    EXPECT_EQ(target.At(15, 10), Green);

    list.Items[1]->Visible = false;
    target = Background();
    DrawSprites(list, target, scratch);
    EXPECT_EQ(target.At(12, 10), Red);
    EXPECT_EQ(target.At(15, 10), Blue);
}

// A sprite whose picture or GIF cannot be loaded is left out silently; with
// --verbose the file and the reason are written, once.
TEST(SpriteFailures, AreNamedUnderVerboseOnly)
{
    TempDir dir;
    {
        // Each stream is a temporary, closed at the end of its statement, so the file is complete
        // before a sprite reads it.
        std::ofstream(dir.File("noise.bmp"), std::ios::binary) << "BM and no bitmap";
        std::ofstream(dir.File("noise.gif"), std::ios::binary) << "GIF89a and no picture";
        // 41 bytes whose text chunk claims 2 GiB.
        const std::vector<uint8_t> bomb = pngtest::ChunkClaimingTwoGigabytes("tEXt");
        std::ofstream(dir.File("bomb.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bomb.data()), static_cast<std::streamsize>(bomb.size()));
    }
    // expected is searched for within the output. Texts ending in a colon leave the decoder's
    // reason open; the PNG case fixes the reason too, which itself starts with the path, so the
    // path appears twice.
    struct Case {
        const char* name;
        bool gif;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        { "missing picture", false, dir.File("gone.bmp"),
            "cannot find the sprite picture " + dir.File("gone.bmp") },
        { "undecodable picture", false, dir.File("noise.bmp"),
            "cannot load the sprite picture " + dir.File("noise.bmp") + ": " },
        { "missing GIF", true, dir.File("gone.gif"),
            "cannot find the sprite picture " + dir.File("gone.gif") },
        { "PNG whose text chunk claims 2 GiB", false, dir.File("bomb.png"),
            "cannot load the sprite picture " + dir.File("bomb.png") + ": " + dir.File("bomb.png")
                + ": the PNG data is cut short" },
        { "undecodable GIF", true, dir.File("noise.gif"),
            "cannot load the sprite GIF " + dir.File("noise.gif") + ": " },
    };
    for (const Case& c : cases) {
        for (const bool verbose : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (verbose ? ", verbose" : ", quiet"));
            SetVerbose(verbose);
            // Messages are written once, so the record is cleared before each run. Otherwise the
            // quiet run could pass merely because the verbose run before it had already reported
            // the file.
            ResetVerboseOnce();
            testing::internal::CaptureStderr();
            if (c.gif) {
                TGifObject s;
                s.Filename = c.file;
                // Reset runs with the sprite's lock held. The guard is declared after the sprite,
                // so it lets go before the sprite is destroyed.
                std::lock_guard lk(s.Lock);
                s.Reset();
            } else {
                TImgObject s;
                Place(s, c.file);
            }
            const std::string err = testing::internal::GetCapturedStderr();
            // Switched off again before the checks, so verbose output does not carry over into
            // other tests.
            SetVerbose(false);
            if (verbose) {
                EXPECT_NE(err.find("qlcsaver: " + c.expected), std::string::npos) << err;
            } else {
                // Searches for the program's prefix alone, so a message with any other wording
                // fails too, while unrelated output does not.
                EXPECT_EQ(err.find("qlcsaver:"), std::string::npos) << err;
            }
        }
    }
}

} // namespace
} // namespace qlc
