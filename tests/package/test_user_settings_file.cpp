/*
 * Checks how a settings ini file beside the program changes a loaded project, and how that file is
 * written back. A test plants a text or some other kind of file in a temporary folder, fills a
 * project with known values, runs ApplyUserSettingsFile on both and compares the project's fields.
 * Other tests read through TUserSettingsFile, which takes the caller's defaults for missing keys,
 * or change one key through RewriteUserSettingsFile and compare the bytes and permission bits on
 * disk.
 */
#include "package/settings/ProjectSettings.h"
#include "package/settings/UserSettingsFile.h"
#include "platform/core/text/Log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace qlc;

namespace {

// Owns one freshly made folder for the length of a scope. Paths handed out by File point into it,
// so they must not be used after the object is gone.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the six X characters in the buffer it is given, so the template has to
        // be a writable string and is stored as the path only after the call.
        std::string templ = (std::filesystem::temp_directory_path() / "qlc-usersettings-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        m_path = templ;
    }
    ~TempFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the test program.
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

// Binary mode keeps the line ends exactly as the test spells them, LF or CR LF. The temporary
// stream closes at the end of its statement, so the file is complete before its path is returned.
// The name is fixed: a second call on the same folder replaces the first text.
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
    // Included runs parallel to Files, with one text per picture, so both lists must have n
    // entries.
    p.FileList.Included.assign(static_cast<size_t>(n), "TRUE");
    // These values are picked to make an override visible: stretched but not proportional is a
    // pair that neither ImageSize 0 nor 2 gives, and DirectX off at quality 0 differs from what a
    // present file brings by default.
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
    // The last extension is replaced and earlier dots stay: "My.Ocean.scr" gives "My.Ocean.ini". A
    // name without an extension gets ".ini" added.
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
    // With no file the project's DirectX values stand. A file that exists but doesn't mention
    // DirectX turns it on at quality 1, as the first case of the next test shows, so absent and
    // nearly empty files must be told apart.
    EXPECT_FALSE(p.Setting.DirectX);
    EXPECT_EQ(p.Setting.DirectXQuality, 0);
    EXPECT_EQ(p.Setting.Duration, 30);
    EXPECT_EQ(Included(p), (std::vector<std::string> { "TRUE", "TRUE", "TRUE" }));
}

TEST(UserSettings, OverridesOfTheSettingSection)
{
    // One ini text and the check of the project it leaves behind. The name goes into the trace, so
    // a failure inside a check function tells which text caused it.
    struct Case {
        const char* name;
        std::string text; // the file's contents
        std::function<void(const TQLCProject&)> check;
    };
    const std::vector<Case> cases = {
        { "only Index: DirectX on at quality 1, the rest kept", "[Setting]\r\nIndex=2\r\n",
            [](const TQLCProject& p) {
                // The text names neither DirectX key. The values come from the screensaver's
                // defaults, which put DirectX on at quality 1 whatever the project says.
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
                // ImageSize maps to two flags at once: 0 clears Stretch and Proportional, 2 sets
                // both.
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
                // The file holds an index into a table of speeds, not the speed itself: 3 becomes
                // 45 and 20 becomes 500, while 21 has no entry and leaves the project's 100.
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
                // The keys of [MusicList] are the paths. They are joined with semicolons in file
                // order, even when the list is to be shuffled.
                EXPECT_EQ(p.Setting.MusicFile, "/m/b.mp3;/m/a.ogg");
                // ShuffleMusic is missing here and defaults to on, which gives mode 0 in place of
                // the project's 1. The next case turns it off and gets 1.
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
                // Index counts from zero, so 4 picks the last of the five pictures and unchecks
                // the other four.
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "FALSE", "FALSE", "FALSE", "FALSE", "TRUE" }));
            } },
        { "mode 3 with an Index beyond the pictures shows the first", "[Setting]\nImageMode=3\nIndex=7\n",
            [](const TQLCProject& p) {
                // Index 7 has no picture among five, so the choice falls back to index 0 instead
                // of leaving nothing to show.
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "TRUE", "FALSE", "FALSE", "FALSE", "FALSE" }));
            } },
        { "mode 2 unchecks the listed pictures", "[Setting]\nImageMode=2\n[Files]\n1=\n3=\n9=\nx=\n",
            [](const TQLCProject& p) {
                // The keys of [Files] are picture numbers from zero: 1 and 3 uncheck the second
                // and fourth. Key 9 lies past the five pictures and x is no number; both are
                // passed over without an error.
                EXPECT_EQ(
                    Included(p), (std::vector<std::string> { "TRUE", "FALSE", "TRUE", "FALSE", "TRUE" }));
            } },
        { "Files is ignored outside mode 2", "[Setting]\nImageMode=0\n[Files]\n1=\n",
            [](const TQLCProject& p) { EXPECT_EQ(Included(p), std::vector<std::string>(5, "TRUE")); } },
    };
    // Folder and project are made anew for each case, so an override from one text can't leak into
    // the next.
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
    const TUserSettings defaults { .ImageSize = 2,
        .ImageMode = 1,
        .SpeedIndex = 10,
        .Sound = true,
        .Music = false,
        .Transition = true,
        .Duration = 45,
        .DirectX = false,
        .DirectXQuality = 0,
        .CustomMusic = true,
        .ShuffleMusic = false,
        .MusicList = {} };

    TempFolder dir;
    {
        const TUserSettingsFile missing(dir.File("missing.ini"));
        EXPECT_FALSE(missing.Exists());
        TUserSettings withList = defaults;
        // A list in the caller's defaults has to survive too when there is no file, which an empty
        // default list could not show.
        withList.MusicList = { "/m/kept.mp3" };
        EXPECT_EQ(missing.Read(withList), withList);
        EXPECT_EQ(missing.ReadSelectedIndex(), 0);
        EXPECT_TRUE(missing.UncheckedPictureKeys().empty());
    }
    {
        const TUserSettingsFile onlyIndex(WriteIni(dir, "[Setting]\r\nIndex=4\r\n"));
        EXPECT_TRUE(onlyIndex.Exists());
        // The file exists, yet holds none of the keys that Read covers, so the result equals the
        // defaults. Index is fetched by a call of its own.
        EXPECT_EQ(onlyIndex.Read(defaults), defaults);
        EXPECT_EQ(onlyIndex.ReadSelectedIndex(), 4);
    }
    {
        // Each value here differs from the one in the defaults, so a key that was skipped would
        // show in the comparison.
        const TUserSettingsFile full(WriteIni(dir,
            "[Setting]\nImageSize=0\nImageMode=3\nSpeed=20\nSound=0\nMusic=1\nTransition=0\nDuration=12\n"
            "DirectX=1\nDirectXQuality=2\nCustomMusic=0\nShuffleMusic=1\nDuration=99\n"
            "[MusicList]\n/m/b.mp3=\n/m/a.ogg=\n/M/B.MP3=\n/m/b.mp3=x\n[Files]\n2=\n5=\n"));
        const TUserSettings expected { .ImageSize = 0,
            .ImageMode = 3,
            .SpeedIndex = 20,
            .Sound = false,
            .Music = true,
            .Transition = false,
            .Duration = 12, // the first of duplicate keys
            .DirectX = true,
            .DirectXQuality = 2,
            .CustomMusic = false,
            .ShuffleMusic = true,
            // Music paths are file names: differing only in case they are two
            // files; the same path twice is one.
            .MusicList = { "/m/b.mp3", "/m/a.ogg", "/M/B.MP3" } };
        EXPECT_EQ(full.Read(defaults), expected);
        // The keys come back as raw text and regardless of ImageMode, which is 3 here; applying
        // them in mode 2 alone is left to ApplyUserSettingsFile.
        EXPECT_EQ(full.UncheckedPictureKeys(), (std::vector<std::string> { "2", "5" }));
    }
}

TEST(UserSettings, ScreenSaverDefaultsComeFromTheProjectButForDirectX)
{
    TQLCProject p;
    Project(p, 1);
    const TUserSettings d = ScreenSaverUserSettingsDefaults(p.Setting);
    // The project's speed of 100 and its stretch flags are not turned back into indexes; -1 stands
    // in both places.
    EXPECT_EQ(d.ImageSize, -1);
    EXPECT_EQ(d.SpeedIndex, -1);
    EXPECT_EQ(d.ImageMode, 1);
    EXPECT_EQ(d.Duration, 30);
    EXPECT_TRUE(d.Sound);
    EXPECT_TRUE(d.Music);
    EXPECT_TRUE(d.Transition);
    // The project says off and quality 0, so these two values show that DirectX is not taken from
    // it.
    EXPECT_TRUE(d.DirectX);
    EXPECT_EQ(d.DirectXQuality, 1);
    EXPECT_FALSE(d.CustomMusic);
    EXPECT_TRUE(d.ShuffleMusic);
    EXPECT_TRUE(d.MusicList.empty());
}

// The file beside a downloaded screensaver may be anything. Only a regular
// file of sane size is read; anything else is told once on standard error
// and reads as no file. Saving then puts a new regular file in its place:
// a link's target is neither read, copied nor changed, and lends no mode.
TEST(UserSettings, OnlyARegularFileIsReadAndAnythingElseIsReplacedWhenSaved)
{
    TempFolder dir;
    namespace fs = std::filesystem;
    // umask can be read only by setting it, so it is set to 0 and put back at once. The value is
    // needed below to work out the mode of a newly made file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Valid settings that would leave a trace if they were read through a link: Duration would
    // turn from 30 to 99, and Index 3 would leave just the fourth picture included.
    const std::string inTarget = "[Setting]\r\nDuration=99\r\nIndex=3\r\n";
    std::ofstream(dir.File("id_rsa"), std::ios::binary) << inTarget;
    ::chmod(dir.File("id_rsa").c_str(), 0600);
    std::ofstream(dir.File("program"), std::ios::binary) << inTarget;
    ::chmod(dir.File("program").c_str(), 04755);

    struct Case {
        const char* name;
        std::function<void(const std::string& ini)> plant;
        std::string reason;
    };
    const Case cases[] = {
        { "a link to a readable file",
            [&](const std::string& ini) { fs::create_symlink(dir.File("id_rsa"), ini); },
            "it is a symbolic link, which is not followed" },
        { "a link to a set-user-ID file",
            [&](const std::string& ini) { fs::create_symlink(dir.File("program"), ini); },
            "it is a symbolic link, which is not followed" },
        { "a link to /dev/zero", [](const std::string& ini) { fs::create_symlink("/dev/zero", ini); },
            "it is a symbolic link, which is not followed" },
        { "a FIFO", [](const std::string& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0644), 0); },
            "it is a FIFO, not a regular file" },
        { "a 2 GiB sparse file",
            [&](const std::string& ini) {
                // The file starts with valid settings and is then extended without writing data,
                // so its size is the sole ground for refusing it.
                std::ofstream(ini, std::ios::binary) << inTarget;
                fs::resize_file(ini, 2ull << 30);
            },
            "it is larger than 16 MiB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ini = dir.File("saver.ini");
        // The case before left a regular file at this path, and neither a link nor a FIFO can be
        // made over an existing name.
        fs::remove(ini);
        c.plant(ini);
        // The message is held back after its first telling, so the memory of it is cleared for
        // each case.
        ResetVerboseOnce();
        testing::internal::CaptureStderr();
        TQLCProject p;
        Project(p, 4);
        // In mode 3 the Index decides which picture is shown, so an Index taken from the planted
        // file would change the Included list.
        p.Setting.ShowImageMode = 3;
        const TUserSettingsFile file(ini);
        EXPECT_FALSE(file.Exists());
        EXPECT_EQ(file.ReadSelectedIndex(), 0);
        ApplyUserSettingsFile(p, ini);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(p.Setting.Duration, 30);
        EXPECT_EQ(Included(p), (std::vector<std::string> { "TRUE", "TRUE", "TRUE", "TRUE" }));
        // The file is opened both by TUserSettingsFile and by ApplyUserSettingsFile, yet the
        // captured text must equal this one line exactly.
        const std::string line = "qlcsaver: the settings file " + ini + " is not used: cannot read " + ini
            + ": " + c.reason + "\n";
        EXPECT_EQ(err, line) << "told once";

        // Nothing readable was found, so the edit starts from an empty text, and the saved file
        // holds this key alone.
        RewriteUserSettingsFile(ini, [](IniFile& text) { text.WriteInteger("Setting", "Index", 2); });
        struct stat st { };
        // lstat looks at the name itself. With stat, a link left in place would pass as the
        // regular file it points to.
        ASSERT_EQ(::lstat(ini.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // A new file gets 0644 less the umask: with a umask of 027 that is 0640. Neither 0600 nor
        // 04755 of the link targets may show up here.
        EXPECT_EQ(st.st_mode & 07777, 0644u & ~mask);
        std::ifstream in(ini, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[Setting]\r\nIndex=2\r\n");
    }
    for (const char* target : { "id_rsa", "program" }) {
        std::ifstream in(dir.File(target), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), inTarget) << target;
    }
    struct stat st { };
    ASSERT_EQ(::stat(dir.File("id_rsa").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(dir.File("program").c_str(), &st), 0);
    // The mask 07777 takes in the set-user-ID bit, so losing it from the target would be noticed
    // as well.
    EXPECT_EQ(st.st_mode & 07777, 04755u);
}

// A regular settings file is rewritten in place of itself: its other
// sections stay and so do its permission bits.
TEST(UserSettings, ARewriteKeepsTheRestOfARegularFileAndItsMode)
{
    TempFolder dir;
    const std::string ini = WriteIni(dir, "[Setting]\r\nDuration=12\r\n[MusicList]\r\n/m/a.ogg=\r\n");
    ::chmod(ini.c_str(), 0600);
    // The new key goes to the end of its own section, ahead of [MusicList], not to the end of the
    // file.
    RewriteUserSettingsFile(ini, [](IniFile& text) { text.WriteInteger("Setting", "Index", 1); });
    std::ifstream in(ini, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
        "[Setting]\r\nDuration=12\r\nIndex=1\r\n[MusicList]\r\n/m/a.ogg=\r\n");
    struct stat st { };
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}
