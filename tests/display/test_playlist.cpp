#include "display/PicturePreparation.h"
#include "package/ProjectSettings.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace qlc;

TEST(Playlist, KeepsIncludedPicturesInFileOrder)
{
    TQLCProject project;
    project.FileList.Files = { "a.jpg", "b.qlp", "c.bmp", "d.gif", "e.qlp" };
    project.FileList.Included = { "TRUE", "FALSE", "TRUE", "true", "TRUE" };
    // Only the exact text "TRUE" includes a picture.
    EXPECT_EQ(BuildPlaylist(project), (std::vector<std::string> { "a.jpg", "c.bmp", "e.qlp" }));

    project.FileList.Included.assign(5, "FALSE");
    EXPECT_TRUE(BuildPlaylist(project).empty());
}

TEST(Playlist, ListOrderWrapsAndStartsAtTheFirst)
{
    for (const int mode : { 1, 3, 4, -1, 99 }) {
        EXPECT_EQ(NextIndex(-1, 3, mode), 0) << mode;
        EXPECT_EQ(NextIndex(0, 3, mode), 1) << mode;
        EXPECT_EQ(NextIndex(2, 3, mode), 0) << mode;
        EXPECT_EQ(NextIndex(0, 1, mode), 0) << mode;
    }
}

TEST(Playlist, TwoPicturesInRandomOrderAlternateStrictly)
{
    for (const int mode : { 0, 2 }) {
        for (uint32_t seed : { 1u, 7u, 12345u, 0xFFFFFFFFu }) {
            SetRandSeed(seed);
            int index = -1;
            index = NextIndex(index, 2, mode);
            for (int i = 0; i < 50; ++i) {
                const int next = NextIndex(index, 2, mode);
                ASSERT_NE(next, index) << "mode " << mode << " seed " << seed;
                index = next;
            }
        }
    }
}

TEST(Playlist, RandomOrderNeverRepeatsAndReachesEveryPicture)
{
    SetRandSeed(42);
    int index = -1;
    std::vector<int> seen(5);
    for (int i = 0; i < 500; ++i) {
        const int next = NextIndex(index, 5, 0);
        ASSERT_NE(next, index);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 5);
        ++seen[static_cast<size_t>(next)];
        index = next;
    }
    for (int n : seen)
        EXPECT_GT(n, 50);
    // Fewer than two pictures: always the first.
    EXPECT_EQ(NextIndex(-1, 1, 0), 0);
    EXPECT_EQ(NextIndex(0, 1, 2), 0);
    EXPECT_EQ(NextIndex(-1, 0, 0), 0);
}

TEST(Playlist, PictureKindsByExtension)
{
    EXPECT_TRUE(IsPlainPicturePath("/x/a.JPG"));
    EXPECT_TRUE(IsPlainPicturePath("/x/a.bmp"));
    EXPECT_TRUE(IsPlainPicturePath("C:\\x\\a.Gif"));
    EXPECT_FALSE(IsPlainPicturePath("/x/a.qlp"));
    EXPECT_FALSE(IsPlainPicturePath("/x/a.jpeg"));
    EXPECT_FALSE(IsPlainPicturePath("/x.jpg/a"));
    EXPECT_FALSE(IsPlainPicturePath("/x/a.png"));
}

TEST(Preparation, PresenterFrameSizes)
{
    struct Case {
        int quality, w, h;
        bool known;
    };
    for (const Case c : { Case { 0, 1024, 768, true }, Case { 1, 800, 600, true }, Case { 2, 640, 480, true },
             Case { 3, 800, 600, false }, Case { -1, 800, 600, false } }) {
        int w = -5, h = -5;
        EXPECT_EQ(QualityFrameSize(c.quality, w, h), c.known) << c.quality;
        PlainPictureFrameSize(c.quality, w, h);
        EXPECT_EQ(w, c.w) << c.quality;
        EXPECT_EQ(h, c.h) << c.quality;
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
        EXPECT_EQ(CentreOffset(c.screenW, w), c.x);
        EXPECT_EQ(CentreOffset(c.screenH, h), c.y);
    }
    // A picture larger than the screen, not stretched: cut on all sides.
    EXPECT_EQ(CentreOffset(1024, 1601), -288);
}

TEST(GraphicUtil, MixFollowsTheChannelFormula)
{
    // p = 100 gives the first colour's channel plus the second's distance from white.
    EXPECT_EQ(Mix(0x000000, 0xFFFFFF, 100), 0x000000);
    EXPECT_EQ(Mix(0xFFFFFF, 0xFFFFFF, 50), 0xFFFFFF);
    // 255 - ((255 - 100) * 50 + (255 - 200) * 100) div 100 = 255 - (77 + 55) = 123
    EXPECT_EQ(Mix(0x000064, 0x0000C8, 50) & 0xFF, 123);
    // Limited to 0 .. 255.
    EXPECT_EQ(Mix(0x000000, 0x000000, 100), 0x000000);
    EXPECT_EQ(Mix(0x000000, 0xFFFFFF, 300), 0x000000);
    EXPECT_EQ(Mix(0xFFFFFF, 0xFFFFFF, -50), 0xFFFFFF);
    // System colours resolve: button face is (212, 208, 200).
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000F)), 0xC8D0D4);
    EXPECT_EQ(Mix(static_cast<TColor>(0xFF00000F), 0xFFFFFF, 100), 0xC8D0D4);
}

TEST(GraphicUtil, LanczosKeepsFlatColoursAndEdges)
{
    Bitmap flat(37, 21, RGB(10, 200, 30));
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
    EXPECT_LT(RedOf(wide.At(17, 3)), 40);
    EXPECT_GT(RedOf(wide.At(22, 3)), 215);
}

TEST(Wallpaper, PathsReachTheSettersAsOneArgumentAndEscapedInScripts)
{
    const std::string path = "/home/me/My \"odd\" 'pic'\\; rm -rf ~.bmp";
    const auto gnome = WallpaperCommands(DesktopKind::Gnome, path);
    ASSERT_EQ(gnome.size(), 2u);
    EXPECT_EQ(gnome[0].program, "gsettings");
    EXPECT_EQ(gnome[0].args[2], "picture-uri");
    EXPECT_EQ(gnome[1].args[2], "picture-uri-dark");
    // A quoted text value with the URI percent-encoded; quotes inside escaped.
    const std::string& uri = gnome[0].args[3];
    EXPECT_EQ(uri.front(), '\'');
    EXPECT_EQ(uri.back(), '\'');
    EXPECT_EQ(uri.find(' '), std::string::npos);
    EXPECT_NE(uri.find("file:///home/me/My%20%22odd%22%20"), std::string::npos) << uri;
    for (size_t i = 1; i + 1 < uri.size(); ++i) {
        if (uri[i] == '\'') {
            EXPECT_EQ(uri[i - 1], '\\') << uri;
        }
    }

    const auto kde = WallpaperCommands(DesktopKind::Kde, path);
    ASSERT_EQ(kde.size(), 1u);
    EXPECT_EQ(kde[0].program, "dbus-send");
    const std::string& script = kde[0].args.back();
    EXPECT_EQ(script.rfind("string:", 0), 0u);
    EXPECT_NE(
        script.find(ScriptStringLiteral("file:///home/me/My%20%22odd%22%20'pic'%5C;%20rm%20-rf%20~.bmp")),
        std::string::npos)
        << script;

    const auto xfce
        = WallpaperCommands(DesktopKind::Xfce, path, { "/backdrop/screen0/monitor0/workspace0/last-image" });
    ASSERT_EQ(xfce.size(), 1u);
    EXPECT_EQ(xfce[0].args.back(), path);

    const auto other = WallpaperCommands(DesktopKind::Other, path);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].program, "feh");
    EXPECT_EQ(other[0].args.back(), path);
}

TEST(Wallpaper, ScriptLiteralsEscapeEverythingThatCouldEndThem)
{
    EXPECT_EQ(ScriptStringLiteral("plain"), "\"plain\"");
    EXPECT_EQ(ScriptStringLiteral("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(ScriptStringLiteral("a\\b"), "\"a\\\\b\"");
    EXPECT_EQ(ScriptStringLiteral("a\nb\rc"), "\"a\\nb\\rc\"");
    EXPECT_EQ(ScriptStringLiteral(std::string("a\x01") + "b"), "\"a\\x01b\"");
}
