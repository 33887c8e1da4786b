#include "package/ProjectSettings.h"
#include "package/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace qlc;

namespace {

class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "qlc-usersettings-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = templ;
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const
    {
        return (std::filesystem::path(m_path) / name).string();
    }

private:
    std::string m_path;
};

std::string WriteIni(const TempFolder& dir, const std::string& text)
{
    const std::string path = dir.File("saver.ini");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// A project of n pictures with distinctive settings, every picture included.
void Project(TQLCProject& p, int n)
{
    p.FileList.Files.clear();
    for (int i = 0; i < n; ++i)
        p.FileList.Files.push_back("/pkg/p" + std::to_string(i) + ".qlp");
    p.FileList.Included.assign(static_cast<size_t>(n), "TRUE");
    TQLCSetting& s = p.Setting;
    s.ShowImageMode = 1;
    s.Duration = 30;
    s.Sound = true;
    s.Music = true;
    s.Transition = true;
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
    EXPECT_EQ(UserSettingsFileName("/savers/Ocean Dreams.scr"), "/savers/Ocean Dreams.ini");
    EXPECT_EQ(UserSettingsFileName("/savers/My.Ocean.scr"), "/savers/My.Ocean.ini");
    // A dot in a folder name never sends the file outside the program's folder.
    EXPECT_EQ(UserSettingsFileName("/home/u.x/saver"), "/home/u.x/saver.ini");
}

TEST(UserSettings, NoFileChangesNothing)
{
    TempFolder dir;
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
                EXPECT_EQ(p.Setting.Speed, 45);
                EXPECT_FALSE(p.Setting.Sound);
                EXPECT_FALSE(p.Setting.Music);
                EXPECT_FALSE(p.Setting.Transition);
                EXPECT_EQ(p.Setting.Duration, 12);
                EXPECT_FALSE(p.Setting.DirectX);
                EXPECT_EQ(p.Setting.DirectXQuality, 2);
            } },
        { "speed index 20 and beyond the table", "[Setting]\nSpeed=20\n",
            [](const TQLCProject& p) { EXPECT_EQ(p.Setting.Speed, 500); } },
        { "a speed outside the table keeps the project's", "[Setting]\nSpeed=21\n",
            [](const TQLCProject& p) { EXPECT_EQ(p.Setting.Speed, 100); } },
        { "custom music shuffled", "[Setting]\nCustomMusic=1\n[MusicList]\n/m/b.mp3=\n/m/a.ogg=\n",
            [](const TQLCProject& p) {
                EXPECT_EQ(p.Setting.MusicFile, "/m/b.mp3;/m/a.ogg");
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
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "TRUE", "FALSE", "TRUE", "FALSE", "TRUE" }));
            } },
        { "Files is ignored outside mode 2", "[Setting]\nImageMode=0\n[Files]\n1=\n",
            [](const TQLCProject& p) { EXPECT_EQ(Included(p), std::vector<std::string>(5, "TRUE")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const std::string ini = WriteIni(dir, c.text);
        TQLCProject p;
        Project(p, 5);
        ApplyUserSettingsFile(p, ini);
        c.check(p);
    }
}

TEST(UserSettings, ModeTwoWithEveryPictureUncheckedIncludesNone)
{
    TempFolder dir;
    const std::string ini = WriteIni(dir, "[Setting]\nImageMode=2\n[Files]\n0=\n1=\n");
    TQLCProject p;
    Project(p, 2);
    ApplyUserSettingsFile(p, ini);
    // The playlist takes only "TRUE" entries: none is left.
    EXPECT_EQ(Included(p), (std::vector<std::string> { "FALSE", "FALSE" }));
}

TEST(UserSettings, EveryMissingKeyTakesTheCallersDefault)
{
    // Defaults unlike the screensaver's, as another side of the program
    // would pass them.
    TUserSettings defaults;
    defaults.ImageSize = 2;
    defaults.ImageMode = 1;
    defaults.SpeedIndex = 10;
    defaults.Sound = true;
    defaults.Music = false;
    defaults.Transition = true;
    defaults.Duration = 45;
    defaults.DirectX = false;
    defaults.DirectXQuality = 0;
    defaults.CustomMusic = true;
    defaults.ShuffleMusic = false;

    TempFolder dir;
    {
        const TUserSettingsFile missing(dir.File("missing.ini"));
        EXPECT_FALSE(missing.Exists());
        TUserSettings withList = defaults;
        withList.MusicList = { "/m/kept.mp3" };
        EXPECT_EQ(missing.Read(withList), withList);
        EXPECT_EQ(missing.ReadSelectedIndex(), 0);
        EXPECT_TRUE(missing.UncheckedPictureKeys().empty());
    }
    {
        const TUserSettingsFile onlyIndex(WriteIni(dir, "[Setting]\r\nIndex=4\r\n"));
        EXPECT_TRUE(onlyIndex.Exists());
        EXPECT_EQ(onlyIndex.Read(defaults), defaults);
        EXPECT_EQ(onlyIndex.ReadSelectedIndex(), 4);
    }
    {
        const TUserSettingsFile full(WriteIni(dir,
            "[Setting]\nImageSize=0\nImageMode=3\nSpeed=20\nSound=0\nMusic=1\nTransition=0\nDuration=12\n"
            "DirectX=1\nDirectXQuality=2\nCustomMusic=0\nShuffleMusic=1\nDuration=99\n"
            "[MusicList]\n/m/b.mp3=\n/m/a.ogg=\n/M/B.MP3=\n/m/b.mp3=x\n[Files]\n2=\n5=\n"));
        TUserSettings expected;
        expected.ImageSize = 0;
        expected.ImageMode = 3;
        expected.SpeedIndex = 20;
        expected.Sound = false;
        expected.Music = true;
        expected.Transition = false;
        expected.Duration = 12; // the first of duplicate keys
        expected.DirectX = true;
        expected.DirectXQuality = 2;
        expected.CustomMusic = false;
        expected.ShuffleMusic = true;
        // Music paths are file names: differing only in case they are two
        // files; the same path twice is one.
        expected.MusicList = { "/m/b.mp3", "/m/a.ogg", "/M/B.MP3" };
        EXPECT_EQ(full.Read(defaults), expected);
        EXPECT_EQ(full.UncheckedPictureKeys(), (std::vector<std::string> { "2", "5" }));
    }
}

TEST(UserSettings, ScreenSaverDefaultsComeFromTheProjectButForDirectX)
{
    TQLCProject p;
    Project(p, 1);
    const TUserSettings d = ScreenSaverUserSettingsDefaults(p.Setting);
    EXPECT_EQ(d.ImageSize, -1);
    EXPECT_EQ(d.SpeedIndex, -1);
    EXPECT_EQ(d.ImageMode, 1);
    EXPECT_EQ(d.Duration, 30);
    EXPECT_TRUE(d.Sound);
    EXPECT_TRUE(d.Music);
    EXPECT_TRUE(d.Transition);
    EXPECT_TRUE(d.DirectX);
    EXPECT_EQ(d.DirectXQuality, 1);
    EXPECT_FALSE(d.CustomMusic);
    EXPECT_TRUE(d.ShuffleMusic);
    EXPECT_TRUE(d.MusicList.empty());
}
