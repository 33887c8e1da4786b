/*
 * Runs user settings files through ApplyUserSettingsFile and checks which project values they
 * replace and which they leave alone. Each test that applies a file fills a project in memory with
 * known values, names an ini file in a temporary folder, applies it and reads the same project
 * back. Overrides are written into the project itself, so each table case starts from a fresh one.
 * The path rule is tested separately, on strings alone.
 */
#include "display/SlideshowWindow.h"
#include "display/PicturePreparation.h"
#include "package/ProjectSettings.h"
#include "platform/core/IniFile.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

// A project of n pictures with distinctive settings, every picture included.
void Project(TQLCProject& p, int n)
{
    p.FileList.Files.clear();
    for (int i = 0; i < n; ++i)
        p.FileList.Files.push_back("/pkg/p" + std::to_string(i) + ".qlp");
    // Runs parallel to Files: entry i holds "TRUE" or "FALSE" for picture i, so both lists need
    // the same length.
    p.FileList.Included.assign(static_cast<size_t>(n), "TRUE");
    TQLCSetting& s = p.Setting;
    s.ShowImageMode = 1;
    s.Duration = 30;
    s.Sound = true;
    s.Music = true;
    s.Transition = true;
    // DirectX off and quality 0 both differ from what a file without those keys gives (on, quality
    // 1), so a missing file can be told from a file that merely omits them.
    s.DirectX = false;
    s.DirectXQuality = 0;
    s.Speed = 100;
    s.Stretch = true;
    s.Proportional = false;
    s.MusicFile = "song.ogg";
    s.MusicMode = 1;
}

std::vector<std::string> Included(const TQLCProject& p)
{
    return p.FileList.Included;
}

} // namespace

TEST(UserSettings, FileNameIsTheProgramPathWithIni)
{
    // Only the last extension is replaced, so "My.Ocean.scr" keeps its first dot.
    EXPECT_EQ(UserSettingsPath("/savers/Ocean Dreams.scr"), "/savers/Ocean Dreams.ini");
    EXPECT_EQ(UserSettingsPath("/savers/My.Ocean.scr"), "/savers/My.Ocean.ini");
    // A dot in a folder name never sends the file outside the program's folder.
    EXPECT_EQ(UserSettingsPath("/home/u.x/saver"), "/home/u.x/saver.ini");
}

TEST(UserSettings, NoFileChangesNothing)
{
    TempFolder dir("us");
    TQLCProject p;
    Project(p, 3);
    ApplyUserSettingsFile(p, dir.File("missing.ini"));
    EXPECT_FALSE(p.Setting.DirectX);
    EXPECT_EQ(p.Setting.DirectXQuality, 0);
    EXPECT_EQ(p.Setting.Duration, 30);
    EXPECT_EQ(Included(p), (std::vector<std::string> { "TRUE", "TRUE", "TRUE" }));
}

TEST(UserSettings, OverridesOfTheSettingSection)
{
    struct Case {
        const char* name;
        std::string text; // the file's contents
        std::function<void(const TQLCProject&)> check;
    };
    const std::vector<Case> cases = {
        { "only Index: DirectX on at quality 1, the rest kept", "[Setting]\r\nIndex=2\r\n",
            [](const TQLCProject& p) {
                EXPECT_TRUE(p.Setting.DirectX);
                EXPECT_EQ(p.Setting.DirectXQuality, 1);
                EXPECT_EQ(p.Setting.Duration, 30);
                EXPECT_TRUE(p.Setting.Stretch);
                EXPECT_FALSE(p.Setting.Proportional);
                EXPECT_EQ(p.Setting.Speed, 100);
                EXPECT_EQ(p.Setting.MusicFile, "song.ogg");
            } },
        { "ImageSize 0", "[Setting]\nImageSize=0\n",
            [](const TQLCProject& p) {
                EXPECT_FALSE(p.Setting.Stretch);
                EXPECT_FALSE(p.Setting.Proportional);
            } },
        { "ImageSize 2", "[Setting]\nImageSize=2\n",
            [](const TQLCProject& p) {
                EXPECT_TRUE(p.Setting.Stretch);
                EXPECT_TRUE(p.Setting.Proportional);
            } },
        { "every value",
            "[Setting]\nImageMode=0\nSpeed=3\nSound=0\nMusic=0\nTransition=0\nDuration=12\nDirectX="
            "0\nDirectXQuality=2\n",
            [](const TQLCProject& p) {
                EXPECT_EQ(p.Setting.ShowImageMode, 0);
                // Speed in the file is an index into a table, not the speed itself: 3 gives 45 and
                // 20 gives 500, while 21 finds no entry and leaves the project's 100.
                EXPECT_EQ(p.Setting.Speed, 45);
                EXPECT_FALSE(p.Setting.Sound);
                EXPECT_FALSE(p.Setting.Music);
                EXPECT_FALSE(p.Setting.Transition);
                EXPECT_EQ(p.Setting.Duration, 12);
                // The explicit 0 matters here, because leaving the key out turns DirectX on, as
                // the first case shows.
                EXPECT_FALSE(p.Setting.DirectX);
                EXPECT_EQ(p.Setting.DirectXQuality, 2);
            } },
        { "speed index 20 and beyond the table", "[Setting]\nSpeed=20\n",
            [](const TQLCProject& p) { EXPECT_EQ(p.Setting.Speed, 500); } },
        { "a speed outside the table keeps the project's", "[Setting]\nSpeed=21\n",
            [](const TQLCProject& p) { EXPECT_EQ(p.Setting.Speed, 100); } },
        { "custom music shuffled", "[Setting]\nCustomMusic=1\n[MusicList]\n/m/b.mp3=\n/m/a.ogg=\n",
            [](const TQLCProject& p) {
                // The keys of MusicList are the paths, joined with semicolons in file order; b
                // before a shows that they are not sorted.
                EXPECT_EQ(p.Setting.MusicFile, "/m/b.mp3;/m/a.ogg");
                // Without a ShuffleMusic key custom music is shuffled, which replaces the
                // project's mode 1 with 0.
                EXPECT_EQ(p.Setting.MusicMode, 0);
            } },
        { "custom music in list order", "[Setting]\nCustomMusic=1\nShuffleMusic=0\n[MusicList]\n/m/b.mp3=\n",
            [](const TQLCProject& p) {
                EXPECT_EQ(p.Setting.MusicFile, "/m/b.mp3");
                EXPECT_EQ(p.Setting.MusicMode, 1);
            } },
        { "custom music with an empty list: no music", "[Setting]\nCustomMusic=1\n",
            [](const TQLCProject& p) { EXPECT_EQ(p.Setting.MusicFile, ""); } },
        { "mode 3 picks the Index", "[Setting]\nImageMode=3\nIndex=4\n",
            [](const TQLCProject& p) {
                // Index counts from zero, so 4 is the last of the five pictures.
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "FALSE", "FALSE", "FALSE", "FALSE", "TRUE" }));
            } },
        { "mode 3 with an Index beyond the pictures shows the first", "[Setting]\nImageMode=3\nIndex=7\n",
            [](const TQLCProject& p) {
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "TRUE", "FALSE", "FALSE", "FALSE", "FALSE" }));
            } },
        { "mode 2 unchecks the listed pictures", "[Setting]\nImageMode=2\n[Files]\n1=\n3=\n9=\nx=\n",
            [](const TQLCProject& p) {
                // Keys are zero-based positions and their values stay empty. 1 and 3 uncheck the
                // second and fourth pictures; 9 is past the end and x is no number, so neither has
                // an effect.
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "TRUE", "FALSE", "TRUE", "FALSE", "TRUE" }));
            } },
        { "Files is ignored outside mode 2", "[Setting]\nImageMode=0\n[Files]\n1=\n",
            [](const TQLCProject& p) { EXPECT_EQ(Included(p), std::vector<std::string>(5, "TRUE")); } },
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since the checks sit in lambdas far from this loop.
        SCOPED_TRACE(c.name);
        TempFolder dir("us");
        const std::string ini = dir.File("saver.ini");
        // Binary mode keeps the line endings exactly as each case spells them. The temporary
        // stream closes at the end of the statement, so the text is on disk before it is read.
        std::ofstream(ini, std::ios::binary) << c.text;
        TQLCProject p;
        // Five pictures make Index 4 valid and put 7 and 9 out of range.
        Project(p, 5);
        ApplyUserSettingsFile(p, ini);
        c.check(p);
    }
}

TEST(UserSettings, ModeTwoWithEveryPictureUncheckedLeavesAnEmptyPlaylist)
{
    TempFolder dir("us");
    const std::string ini = dir.File("saver.ini");
    std::ofstream(ini, std::ios::binary) << "[Setting]\nImageMode=2\n[Files]\n0=\n1=\n";
    TQLCProject p;
    Project(p, 2);
    ApplyUserSettingsFile(p, ini);
    // Unlike mode 3, which falls back to the first picture, mode 2 may leave nothing to show.
    EXPECT_TRUE(BuildPlaylist(p).empty());
}
