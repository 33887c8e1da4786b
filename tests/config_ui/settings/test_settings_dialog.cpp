// The settings dialog on the off-screen platform: its controls as designed,
// values in and out, the handlers, and what reaches the user settings file
// through "OK", "Cancel" and a duration that is not a number.
#include "config_ui/settings/SettingsDialog.h"
#include "config_ui/test_picture_files.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"
#include "platform/ui/windows/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>

using namespace qlc;
using namespace qlc::picturetest;

namespace {

// Drives the settings dialog without a user and checks what it shows, what it gives back and what
// ends up in the user's ini file. Most tests follow one path: a store reads the settings, falling
// back to the project's values, PutValues hands them to the dialog, controls or handlers are
// worked, and SaveSettingWindow writes the result for a fresh read to compare. Others run
// EditUserSettings as a whole and click real buttons from a timer. The fixture supplies the
// project and the path of an ini file that does not exist until something writes it.
class SettingsDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because Qt needs its application object before any widget is created.
        EnsureQtApplication();
        // Stretch without Proportional is what the dialog shows as image size 1, "Stretch-Full".
        project.Setting.Stretch = true;
        project.Setting.Proportional = false;
        project.Setting.ShowImageMode = 1;
        // The project's speed is on another scale than the slider: 45 shows as position 3.
        project.Setting.Speed = 45;
        project.Setting.Sound = false;
        project.Setting.Music = true;
        project.Setting.Transition = false;
        project.Setting.Duration = 25;
        project.Setting.DirectX = true;
        project.Setting.DirectXQuality = 2;
    }
    // Only builds the path. Several tests rely on the file being absent to prove that nothing was
    // written.
    std::string Ini() const { return dir.File("Ocean.ini"); }

    TempFolder dir { "settingsdialog" };
    // GoogleTest makes a new fixture object for each test, so a test may change the project
    // without affecting the next.
    TQLCProject project;
};

// Runs EditUserSettings with a step that clicks a button of the dialog once
// it is shown (the way a user would, through the widget).
bool EditAndClick(const TUserSettingsStore& store, const TQLCProject& project, const char* button,
    std::function<void(QWidget&)> before = {})
{
    // EditUserSettings does not return until the dialog is closed, so the click has to come from
    // inside its event loop. The timer keeps looking until the dialog is visible.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "fmSettingWindow" && w->isVisible()) {
                // Stopped before the step and the click, so that a tick arriving while they run
                // cannot click a second time.
                timer.stop();
                if (before)
                    before(*w);
                // The name must be that of a push button in the dialog, as the result is used
                // directly. The click does nothing if the button is disabled.
                w->findChild<QPushButton*>(button)->click();
            }
    });
    // Must be started before the next call, which blocks. The lambda's references stay valid
    // because the timer ends with this function.
    timer.start();
    return EditUserSettings(store, project, nullptr);
}

// A control of the one settings dialog there is, as a widget.
QWidget* Control(const char* name)
{
    // Takes the first dialog found, so a test should keep only one alive when it uses this.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fmSettingWindow")
            return w->findChild<QWidget*>(name);
    return nullptr;
}

// Clicks the up or the down arrow of the one settings dialog there is.
void ClickDurationArrow(bool up)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fmSettingWindow") {
            const auto arrows = w->findChild<QWidget*>("UpDown1")->findChildren<QToolButton*>();
            // A failed ASSERT leaves only this helper; the calling test carries on.
            ASSERT_EQ(arrows.size(), 2);
            // The arrows are told apart only by their order among the children: up first, then
            // down.
            arrows[up ? 0 : 1]->click();
            return;
        }
    ADD_FAILURE() << "no settings dialog";
}

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps line ends untouched, so two reads can be compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(SettingsDialog, ControlsAsDesigned)
{
    TfmSettingWindow d;
    EXPECT_EQ(d.Caption("fmSettingWindow"), "Settings");
    EXPECT_EQ(d.ClientHeight(), 297);
    // Wider than designed by what the lists need to show their texts whole
    // in the faces used here (see EveryTextFitsItsControl).
    const int grow = d.ClientWidth() - 364;
    // The design is 364 wide. The growth depends on the fonts, so the expected bounds below are
    // worked out from it and not fixed.
    EXPECT_GE(grow, 0);

    // How a control may differ from its design: not at all, wider to the
    // right for its text, wider or moved by the dialog's growth.
    enum Fit { Exact, Text, Grows, Moves };
    // One row of the design. Empty bounds, as for the tab sheets, mean that the position is not
    // checked.
    struct Case {
        const char* name;
        const char* parent;
        Rect bounds; // right and bottom 0: a label sized by its text
        // Null skips the caption check, as for the duration edit, whose text is a value.
        const char* caption;
        // Rows that name no fit must match the design to the pixel.
        Fit fit = Exact;
    };
    const Case cases[] = {
        { "Button1", "fmSettingWindow", { 198, 264, 273, 289 }, "OK", Moves },
        { "Button2", "fmSettingWindow", { 278, 264, 353, 289 }, "Cancel", Moves },
        { "PageControl1", "fmSettingWindow", { 8, 8, 353, 257 }, "", Grows },
        { "TabSheet1", "PageControl1", {}, "Display Mode" },
        { "TabSheet2", "PageControl1", {}, "Background Music" },
        { "cbMusic", "TabSheet1", { 29, 14, 122, 31 }, "Enable Music", Text },
        { "cbSound", "TabSheet1", { 142, 14, 337, 31 }, "Enable Sound Effects", Text },
        { "cbDirectX", "TabSheet1", { 29, 40, 200, 57 }, "Use DirectX (Faster Animation)", Text },
        { "lblImgQuality", "TabSheet1", { 29, 69, 0, 0 }, "Direct X Quality" },
        { "cbImageQuality", "TabSheet1", { 141, 67, 295, 88 }, "", Text },
        { "Label5", "TabSheet1", { 29, 101, 0, 0 }, "Image Size" },
        { "cbImageSize", "TabSheet1", { 141, 97, 295, 118 }, "", Text },
        { "Label6", "TabSheet1", { 30, 132, 0, 0 }, "Show Image" },
        { "cbShowImageMode", "TabSheet1", { 141, 127, 295, 148 }, "", Text },
        { "lblDuration", "TabSheet1", { 30, 160, 0, 0 }, "Image Duration" },
        { "txtDuration", "TabSheet1", { 140, 157, 167, 178 }, nullptr },
        { "UpDown1", "TabSheet1", { 167, 157, 183, 178 }, "" },
        { "lblSec", "TabSheet1", { 196, 160, 0, 0 }, "seconds" },
        { "Label8", "TabSheet1", { 30, 190, 0, 0 }, "Animation Speed" },
        { "tbSpeed", "TabSheet1", { 136, 189, 298, 209 }, "" },
        { "cbCustomMusic", "TabSheet2", { 7, 7, 121, 24 }, "Use Custom Music", Text },
        { "cbShuffleMusic", "TabSheet2", { 137, 7, 234, 24 }, "Shuffle Playlist", Text },
        { "lstMusic", "TabSheet2", { 7, 32, 331, 189 }, "", Grows },
        { "Button3", "TabSheet2", { 8, 195, 46, 216 }, "Add" },
        { "Button4", "TabSheet2", { 50, 195, 99, 216 }, "Remove" },
        { "GroupBox1", "fmSettingWindow", { 13, 334, 310, 448 }, "Play Mode" },
        { "Label3", "GroupBox1", { 237, 81, 0, 0 }, "Reset" },
        // Brought into view beside the DirectX box (designed below the client area).
        { "cbTransition", "TabSheet1", { 210, 40, 330, 57 }, "Enable Transition", Text },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(d.HasControl(c.name));
        // Bounds are relative to the parent, so a control under the wrong parent could have the
        // right numbers in the wrong place.
        EXPECT_EQ(d.ParentName(c.name), c.parent);
        if (c.caption) {
            EXPECT_EQ(d.Caption(c.name), c.caption);
        }
        const Rect b = d.Bounds(c.name);
        // A label has a left edge but no right one: only its corner is compared, as its size
        // follows the font.
        if (c.bounds.right == 0 && c.bounds.left != 0) {
            EXPECT_EQ(b.left, c.bounds.left);
            EXPECT_EQ(b.top, c.bounds.top);
        } else if (c.bounds.right != 0) {
            Rect expected = c.bounds;
            // With a growth of 20, the page control's right edge would be expected at 373 instead
            // of 353.
            if (c.fit == Grows)
                expected.right += grow;
            // Both edges shift, so the width is kept: with a growth of 20, "OK" would span 218 to
            // 293.
            if (c.fit == Moves)
                expected = { expected.left + grow, expected.top, expected.right + grow, expected.bottom };
            if (c.fit == Text) {
                EXPECT_GE(b.right, expected.right);
                // The right edge may lie anywhere from the designed one on. Taking over the actual
                // value lets the comparison below still check the other three edges.
                expected.right = b.right;
            }
            EXPECT_EQ(b, expected);
        }
    }
    // The lists stay one column, inside the page.
    for (const char* name : { "cbImageQuality", "cbImageSize" })
        EXPECT_EQ(d.Bounds(name).right, d.Bounds("cbShowImageMode").right) << name;
    // The page control starts at 8, so the first 8 turns its right edge into its width, which
    // suits the list's page-relative bounds. The second 8 is the margin that must stay free.
    EXPECT_LE(d.Bounds("cbShowImageMode").right, d.Bounds("PageControl1").right - 8 - 8);

    // The blank after "Normal" belongs to the item.
    EXPECT_EQ(d.Items("cbImageQuality"),
        (std::vector<std::string> { "Highest (Slower)", "Normal ", "Low (Faster)" }));
    EXPECT_EQ(d.Items("cbImageSize"),
        (std::vector<std::string> { "Original Size", "Stretch-Full", "Stretch-Proportional" }));
    EXPECT_EQ(d.Items("cbShowImageMode"),
        (std::vector<std::string> { "All images - Random", "All images - Sequential",
            "User's favorite (checked images) - Random", "Single - Selected Image" }));
    EXPECT_EQ(d.ActivePage(), 0);

    const auto look = d.MusicListLook();
    EXPECT_EQ(look.Columns, 1);
    EXPECT_EQ(look.ColumnTitle, "File");
    EXPECT_TRUE(look.GridLines);
    EXPECT_TRUE(look.RowSelect);
    EXPECT_TRUE(look.ReadOnly);
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
    EXPECT_STREQ(TfmSettingWindow::MusicFileFilter, "Music Files (*.mp3 *.wma *.mid *.wav *.ogg *.flac)");
}

TEST_F(SettingsDialog, EnableTransitionIsInViewAndOverlapsNothing)
{
    TfmSettingWindow d;
    d.Show();
    EXPECT_TRUE(d.IsShowing("cbTransition"));
    EXPECT_FALSE(d.IsShowing("GroupBox1")); // below the client area, as designed
    // The group box starts at 334 while the client area ends at 297, and this label lies inside
    // the box.
    EXPECT_FALSE(d.IsShowing("Label3"));
    const char* page1[] = { "cbMusic", "cbSound", "cbDirectX", "lblImgQuality", "cbImageQuality", "Label5",
        "cbImageSize", "Label6", "cbShowImageMode", "lblDuration", "txtDuration", "UpDown1", "lblSec",
        "Label8", "tbSpeed" };
    const Rect t = d.Bounds("cbTransition");
    // All of these share the first page as parent, so their rectangles can be intersected
    // directly.
    for (const char* name : page1) {
        EXPECT_TRUE(d.IsShowing(name)) << name;
        EXPECT_TRUE(Intersect(t, d.Bounds(name)).IsEmpty()) << name;
    }
    d.Close();
}

TEST_F(SettingsDialog, FreshInstallationShowsTheProjectsValues)
{
    // True means the settings are in use. With false, "OK" is disabled and nothing is written, as
    // a later test shows.
    const TUserSettingsStore store(Ini(), true);
    TUserSettings u;
    // No file exists yet, so what is read comes from the project and the defaults.
    ASSERT_TRUE(store.ReadUserSettings(project, u));
    TfmSettingWindow d;
    d.PutValues(u);
    // Called by hand because the window is never shown here. It fills the music rows from the
    // list, so it has to follow PutValues.
    d.FormShow();
    EXPECT_EQ(d.ItemIndex("cbImageSize"), 1);
    EXPECT_EQ(d.ItemIndex("cbShowImageMode"), 1);
    EXPECT_EQ(d.Position("tbSpeed"), 3);
    EXPECT_FALSE(d.Checked("cbSound"));
    EXPECT_TRUE(d.Checked("cbMusic"));
    EXPECT_FALSE(d.Checked("cbTransition"));
    EXPECT_TRUE(d.Checked("cbDirectX"));
    EXPECT_EQ(d.ItemIndex("cbImageQuality"), 2);
    EXPECT_EQ(d.Caption("txtDuration"), "25");
    // The fixture sets neither custom music nor shuffle; on a fresh installation they start as off
    // and on.
    EXPECT_FALSE(d.Checked("cbCustomMusic"));
    EXPECT_TRUE(d.Checked("cbShuffleMusic"));
    EXPECT_TRUE(d.MusicRows().empty());
    // Values in, values out.
    EXPECT_EQ(d.CollectValues(), u);
}

TEST_F(SettingsDialog, SetValuesOkAndReadTheFileBack)
{
    const TUserSettingsStore store(Ini(), true);
    TUserSettings u;
    store.ReadUserSettings(project, u);
    u.MusicList = { "/music/one.mp3", "/music/two.ogg" };
    TfmSettingWindow d;
    d.PutValues(u);
    d.FormShow();
    EXPECT_EQ(d.MusicRows(), u.MusicList);

    // Each value set from here on differs from the one loaded, so a field that is not collected or
    // not written shows up in the comparison below.
    d.SetItemIndex("cbImageSize", 2);
    d.SetItemIndex("cbShowImageMode", 3);
    d.SetPosition("tbSpeed", 15);
    d.SetChecked("cbSound", true);
    d.SetChecked("cbMusic", false);
    d.SetChecked("cbTransition", true);
    d.SetChecked("cbDirectX", false);
    d.SetItemIndex("cbImageQuality", 0);
    d.SetText("txtDuration", "120");
    d.SetChecked("cbCustomMusic", true);
    d.SetChecked("cbShuffleMusic", false);
    // Removing acts on the selected row, so "one.mp3" goes. The file added next lands behind
    // "two.ogg".
    d.SelectMusicRow(0);
    d.Button4Click(); // "Remove"
    // Stands in for the file dialog and must be set before "Add" is pressed.
    d.ChooseMusicFile = [] { return std::string("/music/three.flac"); };
    d.Button3Click(); // "Add"
    d.Button1Click(); // "OK"
    EXPECT_EQ(d.ModalResult(), TModalResult::Ok);
    // "OK" only records the result; the file is written here.
    ASSERT_TRUE(SaveSettingWindow(d, store));

    // A fresh struct filled from the file, so a value that only stayed in memory cannot pass.
    TUserSettings back;
    ASSERT_TRUE(store.ReadUserSettings(project, back));
    EXPECT_EQ(back.ImageSize, 2);
    EXPECT_EQ(back.ImageMode, 3);
    EXPECT_EQ(back.SpeedIndex, 15);
    EXPECT_TRUE(back.Sound);
    EXPECT_FALSE(back.Music);
    EXPECT_TRUE(back.Transition);
    EXPECT_FALSE(back.DirectX);
    EXPECT_EQ(back.DirectXQuality, 0);
    EXPECT_EQ(back.Duration, 120);
    EXPECT_TRUE(back.CustomMusic);
    EXPECT_FALSE(back.ShuffleMusic);
    EXPECT_EQ(back.MusicList, (std::vector<std::string> { "/music/two.ogg", "/music/three.flac" }));
}

// A music path is kept byte for byte through the dialog, whatever its
// encoding: a list written on Windows (8-bit text) or a file name that is
// not UTF-8 comes back from "OK" as it went in, and is shown readably.
TEST_F(SettingsDialog, MusicPathsKeepTheirBytesThroughTheDialog)
{
    const TUserSettingsStore store(Ini(), true);
    TUserSettings u;
    store.ReadUserSettings(project, u);
    // The first path has a single byte FC for the u with two dots, which is not valid UTF-8. The
    // second is valid UTF-8, and the third can never be.
    u.MusicList = { "/music/Lieder f\xFCr dich.mp3", "/music/\xE2\x99\xAB utf-8.ogg", "/music/\xFF\xFE.wav" };
    TfmSettingWindow d;
    d.PutValues(u);
    d.FormShow();
    // The rows give back the original bytes, not the displayed text, which could not be turned
    // back reliably.
    EXPECT_EQ(d.MusicRows(), u.MusicList);
    QTableWidget* rows = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fmSettingWindow" && !rows)
            rows = w->findChild<QTableWidget*>("lstMusic");
    ASSERT_NE(rows, nullptr);
    // The lone FC byte is shown as the same letter that UTF-8 writes as C3 BC. The third path has
    // no agreed readable form, so only its bytes are checked.
    EXPECT_EQ(rows->item(0, 0)->text(), QString::fromUtf8("/music/Lieder f\xC3\xBCr dich.mp3"));
    EXPECT_EQ(rows->item(1, 0)->text(), QString::fromUtf8("/music/\xE2\x99\xAB utf-8.ogg"));
    d.Button1Click();
    ASSERT_TRUE(SaveSettingWindow(d, store));
    TUserSettings back;
    store.ReadUserSettings(project, back);
    EXPECT_EQ(back.MusicList, u.MusicList);
}

TEST_F(SettingsDialog, TheSameFileAddedTwiceIsTwoRowsAndOneEntry)
{
    const TUserSettingsStore store(Ini(), true);
    TfmSettingWindow d;
    TUserSettings u;
    store.ReadUserSettings(project, u);
    d.PutValues(u);
    d.FormShow();
    d.ChooseMusicFile = [] { return std::string("/music/song.mp3"); };
    d.Button3Click();
    d.Button3Click();
    // An empty path stands for a cancelled choice and must add no row.
    d.ChooseMusicFile = [] { return std::string(); }; // the file dialog cancelled
    d.Button3Click();
    EXPECT_EQ(d.MusicRows().size(), 2u);
    d.Button1Click();
    ASSERT_TRUE(SaveSettingWindow(d, store));
    TUserSettings back;
    store.ReadUserSettings(project, back);
    // The duplicate is visible in the dialog and disappears only on the way through the file.
    EXPECT_EQ(back.MusicList, (std::vector<std::string> { "/music/song.mp3" }));
}

TEST_F(SettingsDialog, RemoveWithoutASelectionRemovesNothing)
{
    TfmSettingWindow d;
    // Set directly, without a store; FormShow then turns the list into rows.
    d.MusicList = { "/a.mp3", "/b.mp3" };
    d.FormShow();
    // Row -1 clears the selection.
    d.SelectMusicRow(-1);
    d.Button4Click();
    EXPECT_EQ(d.MusicRows().size(), 2u);
    d.SelectMusicRow(1);
    d.Button4Click();
    EXPECT_EQ(d.MusicRows(), (std::vector<std::string> { "/a.mp3" }));
}

TEST_F(SettingsDialog, ResetMovesOnlyTheSpeed)
{
    const TUserSettingsStore store(Ini(), true);
    TUserSettings u;
    store.ReadUserSettings(project, u);
    TfmSettingWindow d;
    d.PutValues(u);
    // 18 differs from both the loaded 3 and the reset value 10, so the reset has something to do.
    d.SetPosition("tbSpeed", 18);
    d.Label3Click();
    TUserSettings after = d.CollectValues();
    EXPECT_EQ(after.SpeedIndex, 10);
    // With the speed put back, one comparison proves that no other field moved.
    after.SpeedIndex = u.SpeedIndex;
    EXPECT_EQ(after, u);
}

TEST_F(SettingsDialog, DurationUpDown)
{
    TfmSettingWindow d;
    struct Case {
        int position;
        const char* shown;
    };
    // Positions are held within 10 to 999, so 5 shows as 10 and 1000 as 999.
    for (const Case c : { Case { 30, "30" }, Case { 5, "10" }, Case { 1000, "999" }, Case { 999, "999" } }) {
        d.SetPosition("UpDown1", c.position);
        EXPECT_EQ(d.Caption("txtDuration"), c.shown) << c.position;
    }
}

TEST_F(SettingsDialog, AStoredValueOutsideAListShowsNoSelectionAndIsKept)
{
    const TUserSettingsStore store(Ini(), true);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is read.
    std::ofstream(Ini()) << "[Setting]\r\nImageMode=7\r\nImageSize=-1\r\nDirectXQuality=3\r\n";
    TUserSettings u;
    store.ReadUserSettings(project, u);
    TfmSettingWindow d;
    d.PutValues(u);
    // The list has entries 0 to 3, so 7 selects nothing. The dialog still has to remember the 7,
    // as -1 would otherwise be saved in its place.
    EXPECT_EQ(d.ItemIndex("cbShowImageMode"), -1);
    EXPECT_EQ(d.ItemIndex("cbImageSize"), -1);
    EXPECT_EQ(d.ItemIndex("cbImageQuality"), -1);
    d.Button1Click();
    ASSERT_TRUE(SaveSettingWindow(d, store));
    const IniFile file(Ini());
    // The fallback 0 differs from each stored value, so a missing key would fail as well.
    EXPECT_EQ(file.ReadInteger("Setting", "ImageMode", 0), 7);
    EXPECT_EQ(file.ReadInteger("Setting", "ImageSize", 0), -1);
    EXPECT_EQ(file.ReadInteger("Setting", "DirectXQuality", 0), 3);
    // A choice made is written.
    d.SetItemIndex("cbShowImageMode", 2);
    ASSERT_TRUE(SaveSettingWindow(d, store));
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "ImageMode", 0), 2);
}

TEST_F(SettingsDialog, AStoredDurationShowsAsItIsWhereTheEditCanHoldIt)
{
    struct Case {
        int stored;
        const char* shown;
        // Differs from the stored number only where the edit could not show that number as it is.
        int written; // by "OK" with nothing changed
    };
    const Case cases[] = {
        { 8, "8", 8 }, // the demo's: below the up-down's range, and left so
        { 1, "1", 1 }, { 30, "30", 30 }, { 999, "999", 999 },
        { 0, "10", 10 }, // no picture would stay on the screen
        { -5, "10", 10 }, { 5000, "999", 999 }, // more than the three characters the edit holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        TUserSettings u;
        // There is no file, so this yields the project's values; only the duration is then
        // replaced.
        TUserSettingsStore(Ini(), true).ReadUserSettings(project, u);
        u.Duration = c.stored;
        TfmSettingWindow d;
        d.PutValues(u);
        EXPECT_EQ(d.Caption("txtDuration"), c.shown);
        // Values from 1 to 9 are kept although the up-down starts at 10. Zero and negative numbers
        // become 10, and numbers above 999 become 999.
        EXPECT_EQ(d.CollectValues().Duration, c.written);
    }
}

TEST_F(SettingsDialog, TheUpDownStepsFromTheShownNumberIntoTheRange)
{
    TUserSettings u;
    TUserSettingsStore(Ini(), true).ReadUserSettings(project, u);
    struct Case {
        int stored;
        const char* button; // the up or the down arrow, clicked once
        const char* shown;
    };
    // The step is taken first and then held in the range: 8 goes up to 9 or down to 7, and either
    // becomes 10. At the ends, 10 down and 999 up stay put.
    const Case cases[] = {
        { 8, "up", "10" },
        { 8, "down", "10" },
        { 30, "up", "31" },
        { 10, "down", "10" },
        { 999, "up", "999" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + c.button);
        u.Duration = c.stored;
        TfmSettingWindow d;
        d.PutValues(u);
        ClickDurationArrow(std::string(c.button) == "up");
        EXPECT_EQ(d.Caption("txtDuration"), c.shown);
    }
}

TEST_F(SettingsDialog, ADurationEnteredOutsideTheRangeWritesNothing)
{
    // Below the range on purpose: "8" is then what the dialog showed and is accepted, while "9",
    // just as far outside, is refused.
    project.Setting.Duration = 8;
    struct Case {
        const char* text;
        bool accepted;
    };
    // "-0" and "$0" are valid integers, both zero, so they get past the number check and must be
    // stopped by the range.
    const Case cases[] = {
        { "0", false }, { "-5", false }, { "-0", false }, { "9", false }, { "5", false }, { "$0", false },
        { "10", true }, { "999", true }, { "8", true }, // what the dialog showed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An accepted row leaves a file behind. It would supply the next row's duration and break
        // the check that nothing was written.
        std::filesystem::remove(Ini());
        RecordingMessageBox boxes;
        // Message boxes are recorded instead of shown while this is in scope. The recorder is
        // declared first so that it outlives the redirection.
        ScopedMessageBoxService scoped(boxes);
        const TUserSettingsStore store(Ini(), true);
        TUserSettings u;
        store.ReadUserSettings(project, u);
        TfmSettingWindow d;
        d.PutValues(u);
        d.SetText("txtDuration", c.text);
        d.Button1Click();
        EXPECT_EQ(SaveSettingWindow(d, store), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(boxes.Shown().empty());
            EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Duration", 0), StrToInt(c.text));
        } else {
            // Exactly one message, so a refused value is not reported twice.
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text,
                "'" + std::string(c.text) + "' is not a duration from 10 to 999 seconds");
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
            EXPECT_FALSE(std::filesystem::exists(Ini()));
        }
    }
}

TEST_F(SettingsDialog, OkWithNothingChangedWritesNothingNew)
{
    // The demo project's duration, below the up-down's range.
    project.Setting.Duration = 8;
    const TUserSettingsStore store(Ini(), true);
    TUserSettings before;
    store.ReadUserSettings(project, before);

    // A fresh installation: "OK" writes the values shown, the project's.
    ASSERT_TRUE(EditAndClick(store, project, "Button1"));
    TUserSettings after;
    store.ReadUserSettings(project, after);
    // The first "OK" turns the project's values into the user's own without altering any of them.
    EXPECT_EQ(after, before);
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Duration", 0), 8);

    // A file of the user's, with values no list offers: the same bytes again.
    before.ImageMode = 7;
    before.ImageSize = 5;
    before.DirectXQuality = -1;
    before.SpeedIndex = 17;
    // Outside the range but positive, so it is shown and written back as 3.
    before.Duration = 3;
    before.CustomMusic = true;
    before.ShuffleMusic = false;
    before.MusicList = { "/music/one.mp3", "/music/two.ogg" };
    store.WriteUserSettings(before);
    // This is not one of the dialog's values. It is written before the text is taken, so the byte
    // comparison would reveal a save that dropped it.
    store.WriteSelectedIndex(4);
    const std::string text = ReadAll(Ini());
    ASSERT_TRUE(EditAndClick(store, project, "Button1"));
    // Comparing the raw text also catches changed key order or line ends, which reading the values
    // back would hide.
    EXPECT_EQ(ReadAll(Ini()), text);
    store.ReadUserSettings(project, after);
    EXPECT_EQ(after, before);
}

TEST_F(SettingsDialog, ADurationThatIsNotANumberWritesNothing)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "abc", "'abc' is not a valid integer value" },
        { "", "'' is not a valid integer value" },
        { "1 2", "'1 2' is not a valid integer value" },
    };
    for (const auto& c : cases) {
        RecordingMessageBox boxes;
        ScopedMessageBoxService scoped(boxes);
        const TUserSettingsStore store(Ini(), true);
        TfmSettingWindow d;
        // No values are loaded first, as the text being tested replaces the duration anyway.
        d.SetText("txtDuration", c.text);
        d.Button1Click();
        // False tells the caller that nothing was stored, even though "OK" was pressed.
        EXPECT_FALSE(SaveSettingWindow(d, store));
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_FALSE(std::filesystem::exists(Ini()));
    }
    // Leading blanks are accepted and "$" starts a hexadecimal number, 1F being 31. A trailing
    // blank makes the text invalid.
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_THROW(StrToInt("42 "), EConvertError);
}

TEST_F(SettingsDialog, EditUserSettingsOkWritesCancelDoesNot)
{
    const TUserSettingsStore store(Ini(), true);
    EXPECT_FALSE(EditAndClick(store, project, "Button2"));
    // Cancelling must not even create the file.
    EXPECT_FALSE(std::filesystem::exists(Ini()));

    // The text is set by property name, so the test need not know the edit's widget class.
    EXPECT_TRUE(EditAndClick(store, project, "Button1",
        [](QWidget& w) { w.findChild<QWidget*>("txtDuration")->setProperty("text", "77"); }));
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Duration", 0), 77);
    // The file holds the slider position 3, not the project's 45. The fallback -5 cannot be
    // mistaken for a written value.
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Speed", -5), 3);
    // The project is not changed by the dialog.
    EXPECT_EQ(project.Setting.Duration, 25);
}

TEST_F(SettingsDialog, NotInUseOkIsDisabledAndNothingIsWritten)
{
    const TUserSettingsStore store(Ini(), false);
    // Starts as true so that the test fails if the step never runs.
    bool okEnabled = true;
    EXPECT_FALSE(EditAndClick(store, project, "Button1", [&](QWidget& w) {
        okEnabled = w.findChild<QPushButton*>("Button1")->isEnabled();
        // A disabled button does nothing; close the way the user can.
        w.findChild<QPushButton*>("Button2")->click();
    }));
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(SettingsDialog, ABadDurationThroughTheWholeDialogWritesNothing)
{
    RecordingMessageBox boxes;
    ScopedMessageBoxService scoped(boxes);
    const TUserSettingsStore store(Ini(), true);
    // The result is false although "OK" was clicked: it tells whether settings were saved, not
    // which button was used.
    EXPECT_FALSE(EditAndClick(store, project, "Button1",
        [](QWidget& w) { w.findChild<QWidget*>("txtDuration")->setProperty("text", "abc"); }));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "'abc' is not a valid integer value");
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}

TEST_F(SettingsDialog, TheSpeedThumbIsFifteenHighAndAPageIsTwoPositions)
{
    TfmSettingWindow d;
    // The window is shown so that the bar has its real size before it is measured and drawn.
    d.Show();
    QWidget* bar = Control("tbSpeed");
    ASSERT_NE(bar, nullptr);
    d.SetPosition("tbSpeed", 10);
    const Rect t = d.SpeedThumb();
    EXPECT_EQ(t.bottom - t.top, 15);
    EXPECT_EQ(t.right - t.left, 8);
    // The thumb is centred in height. With the designed bar height of 20, integer division puts
    // its top at 2 and its bottom at 17.
    EXPECT_EQ(t.top, (bar->height() - 15) / 2);

    // Drawn at its full length: down the thumb's left edge, its rows and no others.
    const QImage shot = bar->grab().toImage();
    const int x = t.left;
    // The top row lies above the thumb, so this pixel gives the background to compare with.
    const QRgb background = shot.pixel(x, 0);
    for (int y = 0; y < shot.height(); ++y)
        EXPECT_EQ(shot.pixel(x, y) != background, y >= t.top && y < t.bottom) << y;

    struct Case {
        const char* what;
        std::function<void()> act;
        int position;
    };
    auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        // The event is delivered straight to the bar, without needing focus, and is handled before
        // the call returns, so the position can be read at once.
        QApplication::sendEvent(bar, &press);
    };
    auto click = [&](int atX) {
        const QPointF at(atX, bar->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
            Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        QApplication::sendEvent(bar, &release);
    };
    // An arrow key moves by 1 and a page by 2, so from 10 they reach 11 or 9, and 12 or 8. A click
    // 20 beyond the thumb's edge counts as a page, not as a jump to that spot.
    const Case cases[] = {
        { "Page Up", [&] { key(Qt::Key_PageUp); }, 12 },
        { "Page Down", [&] { key(Qt::Key_PageDown); }, 8 },
        { "Right", [&] { key(Qt::Key_Right); }, 11 },
        { "Left", [&] { key(Qt::Key_Left); }, 9 },
        { "a click right of the thumb", [&] { click(t.right + 20); }, 12 },
        { "a click left of the thumb", [&] { click(t.left - 20); }, 8 },
    };
    for (const Case& c : cases) {
        // Each case starts from 10 again, the position at which the thumb was measured; the click
        // points would be off otherwise.
        d.SetPosition("tbSpeed", 10);
        c.act();
        EXPECT_EQ(d.Position("tbSpeed"), c.position) << c.what;
    }
    d.Close();
}
// Every text is shown whole in the faces used here: the drop-down lists'
// items (the one shown when it is chosen) and the check boxes' captions.
TEST_F(SettingsDialog, EveryTextFitsItsControl)
{
    TfmSettingWindow d;
    d.Show();
    for (const char* name : { "cbImageQuality", "cbImageSize", "cbShowImageMode" }) {
        auto* list = qobject_cast<QComboBox*>(Control(name));
        ASSERT_NE(list, nullptr) << name;
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = false;
        // The style is asked for the text area alone; the list's full width would include the
        // drop-down arrow.
        const QRect field
            = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_LE(list->fontMetrics().horizontalAdvance(list->itemText(i)), field.width())
                << name << ": " << list->itemText(i).toStdString();
    }
    // Pins the wording, so the fit cannot be reached by shortening the text.
    EXPECT_EQ(d.Items("cbShowImageMode")[2], "User's favorite (checked images) - Random");
    for (const char* name :
        { "cbMusic", "cbSound", "cbDirectX", "cbTransition", "cbCustomMusic", "cbShuffleMusic" }) {
        QWidget* box = Control(name);
        ASSERT_NE(box, nullptr) << name;
        // The size hint is the width the box needs for its mark and whole caption.
        EXPECT_LE(box->sizeHint().width(), box->width()) << name;
    }
    // Grown check boxes still overlap nothing beside them.
    EXPECT_LE(d.Bounds("cbDirectX").right, d.Bounds("cbTransition").left);
    EXPECT_LE(d.Bounds("cbMusic").right, d.Bounds("cbSound").left);
    EXPECT_LE(d.Bounds("cbCustomMusic").right, d.Bounds("cbShuffleMusic").left);
    d.Close();
}
