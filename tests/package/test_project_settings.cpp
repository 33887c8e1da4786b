// The project settings: defaults, reading order and value syntax.
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"
#include "platform/system/SystemSettings.h"

#include <gtest/gtest.h>

using namespace qlc;

namespace {

// Compares values as text, the form Entries() gives them in. An unknown key records a failure and
// returns an empty string, so the calling test carries on.
std::string Value(const TQLCSetting& s, const std::string& key)
{
    for (const auto& e : s.Entries())
        if (e.key == key)
            return e.value;
    ADD_FAILURE() << "no key " << key;
    return {};
}

} // namespace

TEST(ProjectSettings, DefaultsAndReadingOrder)
{
    const TQLCSetting s;
    // Compared by position, so adding, removing or moving a setting means changing this table in
    // the same place. Booleans appear as "1" and "0".
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "ProductName", "My Screensaver" },
        { "Publisher", "" },
        { "Website", "" },
        { "Stretch", "1" },
        { "Proportional", "0" },
        { "Sound", "1" },
        { "Random", "1" },
        { "Duration", "30" },
        { "Transition", "1" },
        { "TransitionTime", "2000" },
        { "TransitionEffects", AllTransitionEffects() },
        { "Zoom", "0" },
        { "LivingZoom", "0" },
        { "ZoomDuration", "5" },
        { "AutoWallpaper", "0" },
        { "Speed", "100" },
        { "Music", "1" },
        { "Animation", "1" },
        { "ShowImageMode", "0" },
        { "DirectX", "0" },
        { "DirectXQuality", "0" },
        { "MusicFile", "" },
        { "MusicMode", "0" },
        { "PreviewFile", "" },
        { "BuildMethod", "2" },
        { "BuildFileName", "" },
        { "BuildSmallThumbs", "1" },
        { "BuildIcon", "" },
        { "BuildInstall", "" },
        { "CustomIcon", "0" },
    };
    const auto entries = s.Entries();
    // Stops the test on a size mismatch, because the loop indexes entries by the size of expected
    // and could run past the end.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, expected[i].first);
        EXPECT_EQ(entries[i].value, expected[i].second) << expected[i].first;
    }
    // The table above takes its TransitionEffects value from this same function, so the text
    // itself is pinned here, at its start and its end.
    const std::string all = AllTransitionEffects();
    EXPECT_TRUE(all.starts_with("1,2,3,"));
    EXPECT_TRUE(all.ends_with(",168,169"));
}

TEST(ProjectSettings, ReadingCases)
{
    struct Case {
        const char* what;
        const char* ini;
        const char* key;
        // nullptr stands for the full effect list, which is built at run time and so cannot be
        // written as a literal here.
        const char* value;
    };
    // Values that do not parse fall back to the default: "False" leaves Stretch at 1, not 0. "$20"
    // is hexadecimal, 2 * 16 = 32. Any number other than 0 counts as true and is given back as 1,
    // as with Proportional=5. Only the first "=" splits a line, so "Sea = Dream" stays whole.
    const Case cases[] = {
        { "no [Default] section", "[General]\nProductName=X\n", "Duration", "30" },
        { "no [Default] section keeps every effect", "[General]\n", "TransitionEffects", nullptr },
        { "lower-case key", "[default]\nduration=12\n", "Duration", "12" },
        { "bool not 0 is true", "[Default]\nProportional=5\n", "Proportional", "1" },
        { "bool 0", "[Default]\nStretch=0\n", "Stretch", "0" },
        { "bool as text keeps the default", "[Default]\nStretch=False\n", "Stretch", "1" },
        { "int as text keeps the default", "[Default]\nSpeed=fast\n", "Speed", "100" },
        { "hexadecimal int", "[Default]\nSpeed=$20\n", "Speed", "32" },
        { "string keeps the rest of the line", "[General]\nProductName=Sea = Dream\n", "ProductName",
            "Sea = Dream" },
        { "empty value is a value", "[General]\nProductName=\n", "ProductName", "" },
        { "BuildSmallThumbs defaults to true", "[Build]\n", "BuildSmallThumbs", "1" },
        { "BuildSmallThumbs read", "[Build]\nBuildSmallThumbs=0\n", "BuildSmallThumbs", "0" },
        { "first duplicate wins", "[Default]\nDuration=1\nDuration=2\n", "Duration", "1" },
    };
    for (const auto& c : cases) {
        // A new object for each case, since Load keeps the current value of keys it does not find
        // and would carry over results from the case before.
        TQLCSetting s;
        s.Load(IniFile::FromText(c.ini));
        EXPECT_EQ(Value(s, c.key), c.value ? c.value : AllTransitionEffects()) << c.what;
    }
}

TEST(ProjectSettings, MissingKeyKeepsTheCurrentValue)
{
    TQLCSetting s;
    // 99 differs from the default of 30, which shows that Load leaves a missing key alone and does
    // not reset it.
    s.Duration = 99;
    s.Load(IniFile::FromText("[Default]\nSpeed=50\n"));
    EXPECT_EQ(s.Duration, 99);
    EXPECT_EQ(s.Speed, 50);
}

TEST(ProjectFileList, KeysInOrderWithIncluded)
{
    TQLCFileList list;
    // Old entries that must be gone after Load: the lists are replaced, not appended to.
    list.Files = { "stale" };
    list.Included = { "TRUE" };
    list.Load(IniFile::FromText(
        "[FileListHeader]\nHeader=1\n[FileList]\nQLImage0.qlp=1\nb.jpg=0\nC.JPG=7\nd.bmp=\n"));
    EXPECT_EQ(list.Files, (std::vector<std::string> { "QLImage0.qlp", "b.jpg", "C.JPG", "d.bmp" }));
    // Included runs parallel to Files. 1 and 7 give "TRUE", 0 and an empty value give "FALSE"; the
    // Header key belongs to another section and adds no entry.
    EXPECT_EQ(list.Included, (std::vector<std::string> { "TRUE", "FALSE", "TRUE", "FALSE" }));

    // A file that cannot be read empties both lists without throwing, unlike the settings, where
    // missing keys keep their values.
    list.LoadFromFile("/nonexistent/qlc-file-list");
    EXPECT_TRUE(list.Files.empty());
    EXPECT_TRUE(list.Included.empty());
}

TEST(ProjectUISetting, ReadsUIFile)
{
    TUISetting ui;
    // Section and key match in lower case too. Each doubled backslash is a single one in the text,
    // and it is kept as written, not read as an escape.
    ui.Load(IniFile::FromText("[ui]\nuifile=C:\\a\\QLGUI.qui\n"));
    EXPECT_EQ(ui.UIFile, "C:\\a\\QLGUI.qui");
}

namespace {

// Gives fixed answers in place of the real system, so the result depends only on the folder passed
// in.
class FixedSettings : public SystemSettings {
public:
    explicit FixedSettings(std::string dir)
        : m_dir(std::move(dir))
    {
    }
    std::string ProgramFilesDir() const override { return m_dir; }
    bool ScreenSaveUsePassword() const override { return false; }
    void SetTileWallpaper(const std::string&) override { }
    bool IsWin95Family() const override { return false; }

private:
    std::string m_dir;
};

} // namespace

TEST(CommonFolder, UnderTheProgramFilesFolder)
{
    // With or without a trailing slash, the folder gives the same result with a single slash at
    // the join.
    for (const auto& [dir, expected] : std::vector<std::pair<std::string, std::string>> {
             { "/opt/programs", "/opt/programs/Tessaro/Common/" },
             { "/opt/programs/", "/opt/programs/Tessaro/Common/" },
         }) {
        FixedSettings fixed(dir);
        // Only a pointer to a local object is handed over, so it must be reset before fixed goes
        // out of scope at the end of each pass. The check between is an EXPECT, which lets the
        // reset run even when it fails.
        SetCurrentSystemSettings(&fixed);
        EXPECT_EQ(CommonFolder(), expected);
        SetCurrentSystemSettings(nullptr);
    }
}
