// The user settings file from the configuration side: when it is in use, the
// defaults of both sides without a file, the speed index rules, the selected
// index, the check marks of a grid, the music list, and that what this side
// writes is what the screensaver side applies.
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/settings/UserSettings.h"
#include "config_ui/test_picture_files.h"
#include "package/SpeedTable.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace qlc;
using namespace qlc::picturetest;

namespace {

// Reads the bytes as they stand, so the tests can compare "\r\n" line ends exactly. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. The temporary stream is closed at the end of the statement, so the text
// is on disk before the next line reads it. The folder must exist already, since a failed write
// goes unnoticed here.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A project whose settings differ from every fixed default.
void MakeDistinctProject(TQLCProject& p)
{
    // Stretch and Proportional together make image size 2, so a test can tell this project from
    // one with neither, which gives 0.
    p.Setting.Stretch = true;
    p.Setting.Proportional = true;
    p.Setting.ShowImageMode = 1;
    // A value of the speed table, at index 3, so no rounding to a neighbour comes in.
    p.Setting.Speed = 45;
    p.Setting.Sound = false;
    p.Setting.Music = false;
    p.Setting.Transition = false;
    p.Setting.Duration = 77;
    p.Setting.DirectX = false;
    p.Setting.DirectXQuality = 2;
    // Files and Included are parallel lists: entry i of one belongs to entry i of the other. The
    // loop appends, so a second call on the same project would leave ten pictures.
    for (int i = 0; i < 5; ++i) {
        p.FileList.Files.push_back("/pictures/p" + std::to_string(i) + ".jpg");
        p.FileList.Included.push_back("TRUE");
    }
}

// Paths of pictures that need not exist: the check mark tests use only their number and positions,
// never an image.
std::vector<std::string> PicturePaths(int count)
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i)
        paths.push_back("/nonexistent/picture" + std::to_string(i) + ".bmp");
    return paths;
}

} // namespace

// Two ways lead to "in use": the program's own name ends in ".scr" in any mix of cases, whatever
// the argument, or the first argument is exactly "/c" or "/C". A window number after the letter,
// as in "/c:1234", or a space before it, does not count.
TEST(UserSettings, InUseRule)
{
    struct Case {
        const char* program;
        const char* first;
        bool inUse;
    };
    const Case cases[] = {
        { "/savers/Ocean Dreams.scr", "", true },
        { "/savers/Ocean Dreams.SCR", "/S", true },
        { "/savers/Ocean.Scr", "/p", true },
        { "/savers/My.Ocean.scr", "", true },
        { "/savers/ocean", "/C", true },
        { "/savers/ocean", "/c", true },
        { "/savers/ocean.bin", "/c:1234", false },
        { "/savers/ocean.bin", "/C:1234", false },
        { "/savers/ocean.bin", "/S", false },
        { "/savers/ocean.bin", "", false },
        { "/savers.scr/ocean", "", false }, // a folder's extension never counts
        { "/savers/ocean.scrx", "", false },
        { "/savers/ocean.bin", " /C", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserSettingsFileInUse(c.program, c.first), c.inUse) << c.program << " " << c.first;
}

// Only the last extension of the name itself is replaced, so "My.Ocean.scr" keeps its first dot,
// and a dot in a folder's name is left alone.
TEST(UserSettings, FileNames)
{
    struct Case {
        const char* program;
        const char* ini;
    };
    const Case cases[] = {
        { "/savers/Ocean Dreams.scr", "/savers/Ocean Dreams.ini" },
        { "/savers/My.Ocean.scr", "/savers/My.Ocean.ini" },
        // Without a dot the name gets ".ini" appended: a bare ".ini" would
        // land in whatever folder the program happens to run in.
        { "/savers/Ocean", "/savers/Ocean.ini" },
        { "/my.savers/Ocean", "/my.savers/Ocean.ini" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserSettingsFileName(c.program), c.ini);
        // A store made from the program's path must arrive at the same name as the plain function,
        // or the two sides would use different files.
        EXPECT_EQ(UserSettingsStoreFor(c.program, "/c").FileName(), c.ini);
    }
}

TEST(UserSettings, BothSidesDefaultsWithoutAFile)
{
    TempFolder dir("usersettings");
    TQLCProject project;
    MakeDistinctProject(project);
    // Only a path: nothing creates this file, so every value read below is a default.
    const std::string ini = dir.File("Ocean.ini");

    TUserSettings config;
    // The answer tells whether the file is in use, not whether it exists: it is true here although
    // there is no file.
    ASSERT_TRUE(TUserSettingsStore(ini, true).ReadUserSettings(project, config));
    TUserSettings want;
    // From Stretch and Proportional, both true in the project.
    want.ImageSize = 2;
    want.ImageMode = 1;
    want.SpeedIndex = 3; // 45
    want.Sound = false;
    want.Music = false;
    want.Transition = false;
    want.Duration = 77;
    want.DirectX = false;
    want.DirectXQuality = 2;
    // The project has no say in these two: without a file, custom music is off and shuffling is
    // on.
    want.CustomMusic = false;
    want.ShuffleMusic = true;
    EXPECT_EQ(config, want);

    // Not in use: the same values, and the answer says so.
    TUserSettings notInUse;
    EXPECT_FALSE(TUserSettingsStore(ini, false).ReadUserSettings(project, notInUse));
    EXPECT_EQ(notInUse, want);

    // The screensaver side keeps the project's size and speed (-1) and runs
    // DirectX at quality 1 whatever the project says.
    const TUserSettings saver = ScreenSaverUserSettingsDefaults(project.Setting);
    EXPECT_EQ(saver.ImageSize, -1);
    EXPECT_EQ(saver.SpeedIndex, -1);
    EXPECT_EQ(saver.ImageMode, 1);
    EXPECT_EQ(saver.Duration, 77);
    EXPECT_FALSE(saver.Sound);
    EXPECT_TRUE(saver.DirectX);
    EXPECT_EQ(saver.DirectXQuality, 1);
    EXPECT_FALSE(saver.CustomMusic);
    EXPECT_TRUE(saver.ShuffleMusic);
    // Reading must not leave a file behind, from either side.
    EXPECT_FALSE(std::filesystem::exists(ini));
}

// Proportional matters only together with Stretch: alone it still gives 0, the same as neither.
// ApplyToTheProject checks the way back, from size to the two flags.
TEST(UserSettings, ImageSizeFromStretchAndProportional)
{
    struct Case {
        bool stretch, proportional;
        int imageSize;
    };
    for (const Case c : { Case { false, false, 0 }, Case { false, true, 0 }, Case { true, false, 1 },
             Case { true, true, 2 } }) {
        TQLCSetting s;
        s.Stretch = c.stretch;
        s.Proportional = c.proportional;
        EXPECT_EQ(ConfigurationUserSettingsDefaults(s).ImageSize, c.imageSize);
    }
}

// The table runs from 10 at index 0 to 500 at index 20. A speed beyond either end takes that end,
// as -50 gives 0 and 1000 gives 20. For 110, both 100 and 120 are 10 away, so the lower index 10
// wins; 111 is nearer to 120 and gives 11.
TEST(UserSettings, SpeedIndexOfTheProjectSpeed)
{
    struct Case {
        int32_t speed;
        int index;
    };
    const Case cases[] = {
        { 100, 10 },
        { 45, 3 },
        { 10, 0 },
        { 500, 20 },
        // Not in the table: the nearest value, the lower index on a tie.
        { 0, 0 },
        { -50, 0 },
        { 15, 0 }, // 10 and 20 equally near
        { 16, 1 },
        { 110, 10 }, // 100 and 120 equally near
        { 111, 11 },
        { 300, 17 }, // 240 and 360 equally near
        { 1000, 20 },
    };
    for (const auto& c : cases) {
        TQLCSetting s;
        s.Speed = c.speed;
        EXPECT_EQ(ConfigurationUserSettingsDefaults(s).SpeedIndex, c.index) << c.speed;
    }
}

TEST(UserSettings, StoredSpeedOutsideTheTableIsIgnored)
{
    TempFolder dir("usersettings");
    TQLCProject project;
    // Index 12 is neither end of the table, so falling back to the project can be told from
    // clamping "999" to 20 or reading "abc" as 0.
    project.Setting.Speed = 140; // index 12
    const std::string ini = dir.File("s.ini");
    struct Case {
        const char* stored;
        int index;
    };
    // Indexes 0 to 20 are taken as stored, both ends included. The other four texts are no index
    // of the table, so the project's own index 12 is used in their place.
    const Case cases[]
        = { { "0", 0 }, { "20", 20 }, { "7", 7 }, { "21", 12 }, { "-1", 12 }, { "999", 12 }, { "abc", 12 } };
    for (const auto& c : cases) {
        WriteText(ini, std::string("[Setting]\r\nSpeed=") + c.stored + "\r\n");
        TUserSettings u;
        TUserSettingsStore(ini, true).ReadUserSettings(project, u);
        EXPECT_EQ(u.SpeedIndex, c.index) << c.stored;
    }
}

TEST(UserSettings, WriteThenReadBackEveryValue)
{
    TempFolder dir("usersettings");
    TQLCProject project;
    MakeDistinctProject(project);
    const TUserSettingsStore store(dir.File("Ocean.ini"), true);
    // Each value up to ShuffleMusic differs from what the project or the fixed defaults would
    // give, so a key that was not written or not read back shows up as a difference.
    TUserSettings u;
    u.ImageSize = 1;
    u.ImageMode = 3;
    u.SpeedIndex = 15;
    u.Sound = true;
    u.Music = true;
    u.Transition = true;
    u.Duration = 123;
    u.DirectX = true;
    u.DirectXQuality = 0;
    u.CustomMusic = true;
    u.ShuffleMusic = false;
    // Deliberately not in alphabetical order, and one path holds a space: order and spaces inside
    // a path must survive.
    u.MusicList = { "/music/b.ogg", "/music/a.mp3", "/music/c d.flac" };
    store.WriteUserSettings(u);

    TUserSettings back;
    ASSERT_TRUE(store.ReadUserSettings(project, back));
    EXPECT_EQ(back, u);

    // The full text fixes the format: the order of the keys, "\r\n" line ends, 1 and 0 for the
    // switches, and each music path as a key with an empty value.
    const std::string text = ReadText(store.FileName());
    EXPECT_EQ(text,
        "[Setting]\r\nImageSize=1\r\nImageMode=3\r\nSpeed=15\r\nSound=1\r\nMusic=1\r\nTransition=1\r\n"
        "Duration=123\r\nDirectX=1\r\nDirectXQuality=0\r\nCustomMusic=1\r\nShuffleMusic=0\r\n"
        "[MusicList]\r\n/music/b.ogg=\r\n/music/a.mp3=\r\n/music/c d.flac=\r\n");

    // A second write replaces the music list and keeps "Index" and "Files".
    store.WriteSelectedIndex(4);
    u.MusicList = { "/music/z.wav" };
    store.WriteUserSettings(u);
    ASSERT_TRUE(store.ReadUserSettings(project, back));
    EXPECT_EQ(back.MusicList, u.MusicList);
    // Neither the default 0 nor the stored 4, so an index that was never filled in would be
    // noticed.
    int32_t index = -7;
    store.ReadSelectedIndex(index);
    EXPECT_EQ(index, 4);
}

TEST(UserSettings, MusicPathsDifferingInCaseAreTwoFilesAPathListedTwiceIsOne)
{
    TempFolder dir("usersettings");
    TQLCProject project;
    const TUserSettingsStore store(dir.File("m.ini"), true);
    TUserSettings u;
    // Fills u with the defaults of both kinds, as the file does not exist yet; only the music
    // values are then changed.
    store.ReadUserSettings(project, u);
    u.CustomMusic = true;
    u.ShuffleMusic = false;
    // Five entries, but the third repeats the first letter for letter. It is dropped and the first
    // keeps its place; the two that differ only in case stay, which leaves four.
    u.MusicList
        = { "/music/Song.mp3", "/music/a.ogg", "/music/Song.mp3", "/MUSIC/SONG.MP3", "/music/song.mp3" };
    store.WriteUserSettings(u);
    const std::vector<std::string> expected { "/music/Song.mp3", "/music/a.ogg", "/MUSIC/SONG.MP3",
        "/music/song.mp3" };
    TUserSettings back;
    store.ReadUserSettings(project, back);
    EXPECT_EQ(back.MusicList, expected);
    // Written again unchanged, the list stays as it is.
    store.WriteUserSettings(back);
    store.ReadUserSettings(project, back);
    EXPECT_EQ(back.MusicList, expected);
    // The slideshow plays all four files.
    TQLCProject saver;
    ApplyUserSettingsFile(saver, store.FileName());
    // With shuffling off, the paths are joined by ";" in the order of the list.
    EXPECT_EQ(saver.Setting.MusicFile, "/music/Song.mp3;/music/a.ogg;/MUSIC/SONG.MP3;/music/song.mp3");
}

TEST(UserSettings, MusicPathsThatCannotBeKeysAreLeftOut)
{
    TempFolder dir("usersettings");
    TQLCProject project;
    const TUserSettingsStore store(dir.File("m.ini"), true);
    TUserSettings u;
    store.ReadUserSettings(project, u);
    // Each path but the first would break or change as a key: a line break would start a new
    // [Setting] section with its own Speed, "=" would end the key early, ";" and "[" would make
    // the line a comment or a section, and spaces at the ends are trimmed on reading. An empty
    // path is no key at all.
    u.MusicList = { "/music/ok.mp3", "/music/x\r\n[Setting]\r\nSpeed=0.mp3", "/music/a=b.mp3", ";c.mp3",
        "[d.mp3", " /music/e.mp3", "/music/f.mp3 ", "" };
    store.WriteUserSettings(u);
    TUserSettings back;
    store.ReadUserSettings(project, back);
    EXPECT_EQ(back.MusicList, (std::vector<std::string> { "/music/ok.mp3" }));
    EXPECT_EQ(back.SpeedIndex, u.SpeedIndex);
    // One [Setting] only: the section name inside the second path has not reached the file as a
    // line of its own.
    EXPECT_EQ(
        IniFile(store.FileName()).ReadSections(), (std::vector<std::string> { "Setting", "MusicList" }));
}

TEST(UserSettings, SelectedIndex)
{
    TempFolder dir("usersettings");
    const std::string ini = dir.File("i.ini");

    // Any value but 0 will do: it shows the difference between an index left alone, when the file
    // is not in use, and one set to the default, when the file is in use but missing.
    int32_t index = 6;
    TUserSettingsStore(ini, false).ReadSelectedIndex(index);
    EXPECT_EQ(index, 6); // not in use: unchanged
    TUserSettingsStore(ini, false).WriteSelectedIndex(3);
    EXPECT_FALSE(std::filesystem::exists(ini));

    TUserSettingsStore(ini, true).ReadSelectedIndex(index);
    EXPECT_EQ(index, 0); // no file: the default

    // The first write creates the file with only "Index".
    TUserSettingsStore(ini, true).WriteSelectedIndex(3);
    EXPECT_EQ(ReadText(ini), "[Setting]\r\nIndex=3\r\n");
    TUserSettingsStore(ini, true).ReadSelectedIndex(index);
    EXPECT_EQ(index, 3);
}

// Only "Index" in the file: the configuration side still shows the
// project's DirectX values, the screensaver takes its own.
TEST(UserSettings, IndexOnlyFileSidesDisagreeOnDirectX)
{
    TempFolder dir("usersettings");
    const std::string ini = dir.File("i.ini");
    TQLCProject project;
    MakeDistinctProject(project);
    TUserSettingsStore(ini, true).WriteSelectedIndex(2);

    TUserSettings config;
    TUserSettingsStore(ini, true).ReadUserSettings(project, config);
    EXPECT_FALSE(config.DirectX);
    EXPECT_EQ(config.DirectXQuality, 2);

    // The same file and the same project as above, but here DirectX goes from off to on and the
    // quality from 2 to 1, because the file has no key for either.
    ApplyUserSettingsFile(project, ini);
    EXPECT_TRUE(project.Setting.DirectX);
    EXPECT_EQ(project.Setting.DirectXQuality, 1);
}

TEST(UserSettings, UncheckedPicturesOfEight)
{
    TempFolder dir("usersettings");
    const TUserSettingsStore store(dir.File("f.ini"), true);
    TQLThumbnail2 grid;
    grid.SetItems(PicturePaths(8));
    for (int i = 0; i < 8; ++i)
        grid.SetChecked(i, i != 2 && i != 5);
    // The section holds the positions of the unchecked pictures, not their paths, so it fits only
    // a grid with the same pictures in the same order.
    store.SaveUncheckedPictures(grid);
    EXPECT_EQ(IniFile(store.FileName()).ReadSection("Files"), (std::vector<std::string> { "2", "5" }));

    // A new window's grid starts all unchecked; restoring checks all but 2 and 5.
    TQLThumbnail2 again;
    again.SetItems(PicturePaths(8));
    store.RestoreCheckedPictures(again);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(again.Checked(i), i != 2 && i != 5) << i;

    // Saving again replaces the section.
    again.SetChecked(5, true);
    // Picture 5 is checked again and 7 is not, so "5" must go from the section and "7" come in,
    // while "2" stays from the restored marks.
    again.SetChecked(7, false);
    store.SaveUncheckedPictures(again);
    EXPECT_EQ(IniFile(store.FileName()).ReadSection("Files"), (std::vector<std::string> { "2", "7" }));
}

// A file edited by hand may hold a list section twice; only the first is
// read, and a save replaces both, so nothing of the second comes back.
TEST(UserSettings, ASaveReplacesEveryCopyOfAListSection)
{
    TempFolder dir("usersettings");
    const std::string ini = dir.File("twice.ini");
    // Each section comes twice with different keys, so the values show which copy was read.
    WriteText(
        ini, "[MusicList]\r\n/m/a.mp3=\r\n[Files]\r\n1=\r\n[MusicList]\r\n/m/old.mp3=\r\n[Files]\r\n4=\r\n");
    const TUserSettingsStore store(ini, true);
    TQLCProject project;
    MakeDistinctProject(project);
    TUserSettings u;
    store.ReadUserSettings(project, u);
    EXPECT_EQ(u.MusicList, (std::vector<std::string> { "/m/a.mp3" }));
    u.MusicList = { "/m/new.mp3" };
    store.WriteUserSettings(u);
    TQLThumbnail2 grid;
    grid.SetItems(PicturePaths(6));
    // The first [Files] names only 1, so all others are checked, 4 included, although the second
    // copy names it. With 1 checked and 3 unchecked below, 3 is the only key left to save.
    store.RestoreCheckedPictures(grid);
    grid.SetChecked(1, true);
    grid.SetChecked(3, false);
    store.SaveUncheckedPictures(grid);
    const IniFile back(ini);
    EXPECT_EQ(back.ReadSection("MusicList"), (std::vector<std::string> { "/m/new.mp3" }));
    EXPECT_EQ(back.ReadSection("Files"), (std::vector<std::string> { "3" }));
    // Searched in the raw text, because reading by section sees only the first copy and would miss
    // a second one left in the file.
    EXPECT_EQ(ReadText(ini).find("old.mp3"), std::string::npos);
    EXPECT_EQ(ReadText(ini).find("4="), std::string::npos);
}

TEST(UserSettings, RestoreIgnoresKeysMatchingNoPicture)
{
    TempFolder dir("usersettings");
    const std::string ini = dir.File("f.ini");
    // Positions run from 0 to 7, so "8" and "-1" match nothing. A key must be the plain number:
    // "+3" does not stand for 3, which stays checked. The space in "4 " is trimmed, so that one
    // does count.
    WriteText(ini, "[Files]\r\n1=\r\n01=\r\n+3=\r\n4 =\r\n8=\r\n-1=\r\nx=\r\n");
    TQLThumbnail2 grid;
    grid.SetItems(PicturePaths(8));
    TUserSettingsStore(ini, true).RestoreCheckedPictures(grid);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(grid.Checked(i), i != 1 && i != 4) << i;
}

TEST(UserSettings, CheckMarksUntouchedWhenNotInUse)
{
    TempFolder dir("usersettings");
    const std::string ini = dir.File("f.ini");
    WriteText(ini, "[Files]\r\n1=\r\n");
    TQLThumbnail2 grid;
    grid.SetItems(PicturePaths(4));
    const TUserSettingsStore store(ini, false);
    store.RestoreCheckedPictures(grid);
    // A new grid starts unchecked. Had the file been used, restoring would have checked 0, 2 and
    // 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(grid.Checked(i));
    store.SaveUncheckedPictures(grid);
    // Saving this grid to a file in use would have listed all four positions; here the text must
    // stay as it was.
    EXPECT_EQ(ReadText(ini), "[Files]\r\n1=\r\n");
}

TEST(UserSettings, ApplyToTheProject)
{
    struct Case {
        int imageSize;
        int speedIndex;
        bool stretch, proportional;
        int32_t speed;
    };
    // Image size -1 means the project's own Stretch and Proportional stay, which are both false in
    // a new project. A speed index is looked up in the table, as 3 gives 45, and one outside 0 to
    // 20 leaves the project's 77.
    const Case cases[] = {
        { 0, 0, false, false, 10 },
        { 1, 10, true, false, 100 },
        { 2, 20, true, true, 500 },
        { -1, 3, false, false, 45 },
        { 2, 21, true, true, 77 }, // outside the table: Speed stays
        { 2, -1, true, true, 77 },
    };
    for (const auto& c : cases) {
        TQLCProject project;
        project.Setting.Speed = 77;
        project.Setting.DirectX = false;
        project.Setting.DirectXQuality = 2;
        project.Setting.MusicFile = "packaged.mp3";
        TUserSettings u;
        u.ImageSize = c.imageSize;
        u.SpeedIndex = c.speedIndex;
        u.ImageMode = 2;
        u.Duration = 12;
        u.Sound = true;
        u.Music = false;
        u.Transition = true;
        // These differ from the project on purpose: ApplyUserSettings leaves DirectX, its quality
        // and the music file as the project has them, even with custom music on and a list given.
        // ApplyUserSettingsFile is what brings in the file's DirectX and music.
        u.DirectX = true;
        u.DirectXQuality = 0;
        u.CustomMusic = true;
        u.MusicList = { "/m.mp3" };
        ApplyUserSettings(u, project);
        const TQLCSetting& s = project.Setting;
        EXPECT_EQ(s.Stretch, c.stretch);
        EXPECT_EQ(s.Proportional, c.proportional);
        EXPECT_EQ(s.Speed, c.speed);
        EXPECT_EQ(s.ShowImageMode, 2);
        EXPECT_EQ(s.Duration, 12);
        EXPECT_TRUE(s.Sound);
        EXPECT_FALSE(s.Music);
        EXPECT_TRUE(s.Transition);
        EXPECT_FALSE(s.DirectX);
        EXPECT_EQ(s.DirectXQuality, 2);
        EXPECT_EQ(s.MusicFile, "packaged.mp3");
    }
}

// What the configuration side writes is what the screensaver applies.
TEST(UserSettings, ScreensaverSideObeysWhatThisSideWrote)
{
    TempFolder dir("usersettings");
    const TUserSettingsStore store(dir.File("Ocean.ini"), true);
    TQLCProject config;
    MakeDistinctProject(config);
    TUserSettings u;
    store.ReadUserSettings(config, u);
    u.ImageMode = 3; // "Single - Selected Image"
    u.ImageSize = 0;
    u.SpeedIndex = 18;
    u.CustomMusic = true;
    u.ShuffleMusic = false;
    u.MusicList = { "/music/a.mp3", "/music/b.ogg" };
    store.WriteUserSettings(u);
    store.WriteSelectedIndex(2);

    // A second project with the same starting values: the changes made above can reach it only
    // through the file.
    TQLCProject saver;
    MakeDistinctProject(saver);
    ApplyUserSettingsFile(saver, store.FileName());
    // Image mode 3 leaves just the picture at the stored index 2 included; the other four are
    // switched off.
    EXPECT_EQ(
        saver.FileList.Included, (std::vector<std::string> { "FALSE", "FALSE", "TRUE", "FALSE", "FALSE" }));
    EXPECT_EQ(saver.Setting.ShowImageMode, 3);
    EXPECT_FALSE(saver.Setting.Stretch);
    // Speed index 18 in the table, one step above 240 at index 17.
    EXPECT_EQ(saver.Setting.Speed, 360);
    EXPECT_EQ(saver.Setting.MusicFile, "/music/a.mp3;/music/b.ogg");
    // The mode that goes with ShuffleMusic off.
    EXPECT_EQ(saver.Setting.MusicMode, 1);
}

TEST(UserSettings, AWriteThatCannotBeSavedThrowsAndLeavesTheFileAsItWas)
{
    TempFolder dir("usersettings");
    // The folder "gone" does not exist. The write must throw, and must not create the folder to
    // get its way.
    const TUserSettingsStore missingFolder(dir.File("gone/r.ini"), true);
    EXPECT_THROW(missingFolder.WriteSelectedIndex(5), IniWriteError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone")));

    if (::geteuid() == 0)
        return; // root ignores folder permissions
    const std::string ini = dir.File("r.ini");
    // The file itself stays writable; only its folder is closed to new entries. The writes below
    // must still fail, so a save has to depend on the folder and not write over the old file in
    // place.
    WriteText(ini, "[Setting]\r\nIndex=1\r\n");
    ::chmod(dir.Path().c_str(), 0555);
    const TUserSettingsStore store(ini, true);
    TUserSettings u;
    u.Duration = 40;
    EXPECT_THROW(store.WriteUserSettings(u), IniWriteError);
    EXPECT_THROW(store.WriteSelectedIndex(5), IniWriteError);
    ::chmod(dir.Path().c_str(), 0755);
    // The folder is writable again by now, so it can be removed after the test.
    EXPECT_EQ(ReadText(ini), "[Setting]\r\nIndex=1\r\n");
    // Only r.ini is in the folder: a failed save leaves no half-written file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// Closing the window with the settings file a link to a file the user can
// read: the link is replaced by a settings file of its own; the target's
// content is neither read back into the dialog nor copied beside the saver.
TEST(UserSettings, ALinkInPlaceOfTheFileIsReplacedAndItsTargetNeverCopied)
{
    TempFolder dir("usersettings");
    const std::string secret = dir.File("id_rsa");
    // A valid [Setting] section, so if the link were followed, Duration would come back as 99 and
    // not as the project's 77.
    WriteText(secret, "[Setting]\r\nDuration=99\r\n-----BEGIN KEY-----\r\n");
    const std::string ini = dir.File("saver.ini");
    std::filesystem::create_symlink(secret, ini);
    TQLCProject project;
    MakeDistinctProject(project);
    const TUserSettingsStore store(ini, true);
    TUserSettings read;
    // True because the store is in use; a link in place of the file counts as no file, and the
    // defaults apply.
    ASSERT_TRUE(store.ReadUserSettings(project, read));
    EXPECT_EQ(read.Duration, 77) << "the target's values are not read";
    store.WriteSelectedIndex(3);
    EXPECT_FALSE(std::filesystem::is_symlink(ini));
    // Just the new key: had the target's text been taken over before the write, Duration and the
    // last line would be here too.
    EXPECT_EQ(ReadText(ini), "[Setting]\r\nIndex=3\r\n");
    // The write went to a new file in the link's place and not through the link, so the target
    // keeps every byte.
    EXPECT_EQ(ReadText(secret), "[Setting]\r\nDuration=99\r\n-----BEGIN KEY-----\r\n");
}
