// The settings dialog on the off-screen platform: its controls as designed,
// values in and out, the handlers, and what reaches the user settings file
// through "OK", "Cancel" and a duration that is not a number.
#include "config_ui/settings/SettingsDialog.h"
#include "package/ProjectSettings.h"
#include "platform/core/IniFile.h"
#include "platform/ui/MessageBox.h"
#include "test_picture_files.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace qlc;
using namespace qlc::picturetest;

namespace {

// Values are followed from the project or the ini file into the dialog's controls and back out to
// the file. Many tests drive a TfmSettingWindow directly: PutValues loads a TUserSettings, the
// controls and handlers change it, Button1Click accepts, and SaveSettingWindow does the writing
// that a second read then checks. The last three tests go through EditUserSettings instead, with
// EditAndClick pressing the buttons from a timer. The fixture supplies a project with known
// settings and a folder for the ini file. Several checks depend on that file not existing until
// something is saved.
class SettingsDialog : public ::testing::Test {
protected:
    // The application must exist before a test creates a widget. The values are chosen to be
    // recognisable later: with no ini file, Stretch without Proportional shows as image size entry
    // 1, and Speed 45 shows as slider position 3.
    void SetUp() override
    {
        EnsureQtApplication();
        project.Setting.Stretch = true;
        project.Setting.Proportional = false;
        project.Setting.ShowImageMode = 1;
        project.Setting.Speed = 45;
        project.Setting.Sound = false;
        project.Setting.Music = true;
        project.Setting.Transition = false;
        project.Setting.Duration = 25;
        project.Setting.DirectX = true;
        project.Setting.DirectXQuality = 2;
    }
    // Only forms the path and creates nothing, so tests can use the file's existence to tell
    // whether a save took place.
    std::string Ini() const { return dir.File("Ocean.ini"); }

    TempFolder dir { "settingsdialog" };
    TQLCProject project;
};

// Runs EditUserSettings with a step that clicks a button of the dialog once
// it is shown (the way a user would, through the widget).
bool EditAndClick(const TUserSettingsStore& store, const TQLCProject& project, const char* button,
    std::function<void(QWidget&)> before = {})
{
    // The timer has to run before EditUserSettings is called, because that call returns only after
    // the dialog is closed. The click therefore comes from inside the dialog's own event loop.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Looks again every 10 ms until the dialog is visible. The visibility test matters because
        // topLevelWidgets also lists hidden windows.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "fmSettingWindow" && w->isVisible()) {
                // Stopped before the step and the click, so neither can happen twice if one of
                // them runs an event loop. It also means that nothing presses a button later: if
                // the click has no effect, the step must have closed the dialog itself.
                timer.stop();
                if (before)
                    before(*w);
                // The name must belong to a QPushButton of the dialog, as the result of findChild
                // is used without a null check.
                w->findChild<QPushButton*>(button)->click();
            }
    });
    timer.start();
    return EditUserSettings(store, project, nullptr);
}

} // namespace

TEST_F(SettingsDialog, ControlsAsDesigned)
{
    TfmSettingWindow d;
    EXPECT_EQ(d.Caption("fmSettingWindow"), "Settings");
    EXPECT_EQ(d.ClientWidth(), 364);
    EXPECT_EQ(d.ClientHeight(), 297);

    // An empty caption is compared like any other, while a null one skips the comparison, as for
    // txtDuration. Bounds that are all zero, as for the two tab sheets, skip the position check.
    struct Case {
        const char* name;
        const char* parent;
        Rect bounds; // right and bottom 0: a label sized by its text
        const char* caption;
    };
    // Rectangles are left, top, right, bottom. Button1 runs from 198 to 273 and from 264 to 289,
    // so it is 75 wide and 25 high. GroupBox1 starts at 334, below the client height of 297.
    const Case cases[] = {
        { "Button1", "fmSettingWindow", { 198, 264, 273, 289 }, "OK" },
        { "Button2", "fmSettingWindow", { 278, 264, 353, 289 }, "Cancel" },
        { "PageControl1", "fmSettingWindow", { 8, 8, 353, 257 }, "" },
        { "TabSheet1", "PageControl1", {}, "Display Mode" },
        { "TabSheet2", "PageControl1", {}, "Background Music" },
        { "cbMusic", "TabSheet1", { 29, 14, 122, 31 }, "Enable Music" },
        { "cbSound", "TabSheet1", { 142, 14, 337, 31 }, "Enable Sound Effects" },
        { "cbDirectX", "TabSheet1", { 29, 40, 200, 57 }, "Use DirectX (Faster Animation)" },
        { "lblImgQuality", "TabSheet1", { 29, 69, 0, 0 }, "Direct X Quality" },
        { "cbImageQuality", "TabSheet1", { 141, 67, 295, 88 }, "" },
        { "Label5", "TabSheet1", { 29, 101, 0, 0 }, "Image Size" },
        { "cbImageSize", "TabSheet1", { 141, 97, 295, 118 }, "" },
        { "Label6", "TabSheet1", { 30, 132, 0, 0 }, "Show Image" },
        { "cbShowImageMode", "TabSheet1", { 141, 127, 295, 148 }, "" },
        { "lblDuration", "TabSheet1", { 30, 160, 0, 0 }, "Image Duration" },
        { "txtDuration", "TabSheet1", { 140, 157, 167, 178 }, nullptr },
        { "UpDown1", "TabSheet1", { 167, 157, 183, 178 }, "" },
        { "lblSec", "TabSheet1", { 196, 160, 0, 0 }, "seconds" },
        { "Label8", "TabSheet1", { 30, 190, 0, 0 }, "Animation Speed" },
        { "tbSpeed", "TabSheet1", { 136, 189, 298, 209 }, "" },
        { "cbCustomMusic", "TabSheet2", { 7, 7, 121, 24 }, "Use Custom Music" },
        { "cbShuffleMusic", "TabSheet2", { 137, 7, 234, 24 }, "Shuffle Playlist" },
        { "lstMusic", "TabSheet2", { 7, 32, 331, 189 }, "" },
        { "Button3", "TabSheet2", { 8, 195, 46, 216 }, "Add" },
        { "Button4", "TabSheet2", { 50, 195, 99, 216 }, "Remove" },
        { "GroupBox1", "fmSettingWindow", { 13, 334, 310, 448 }, "Play Mode" },
        { "Label3", "GroupBox1", { 237, 81, 0, 0 }, "Reset" },
        // Brought into view beside the DirectX box (designed below the client area).
        { "cbTransition", "TabSheet1", { 210, 40, 330, 57 }, "Enable Transition" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(d.HasControl(c.name));
        EXPECT_EQ(d.ParentName(c.name), c.parent);
        if (c.caption) {
            EXPECT_EQ(d.Caption(c.name), c.caption);
        }
        const Rect b = d.Bounds(c.name);
        // Three cases: Label5 with { 29, 101, 0, 0 } has only its corner compared, since its size
        // follows from the font; a rectangle with a right edge must match fully; an all-zero one
        // matches neither branch.
        if (c.bounds.right == 0 && c.bounds.left != 0) {
            EXPECT_EQ(b.left, c.bounds.left);
            EXPECT_EQ(b.top, c.bounds.top);
        } else if (c.bounds.right != 0) {
            EXPECT_EQ(b, c.bounds);
        }
    }

    // The space at the end of "Normal " is part of the expected text.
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
    EXPECT_STREQ(TfmSettingWindow::MusicFileFilter, "Music Files (*.mp3 *.wma *.mid *.wav *.ogg *.flac)");
}

// The dialog is really shown here, because IsShowing is asked about controls on the open page.
TEST_F(SettingsDialog, EnableTransitionIsInViewAndOverlapsNothing)
{
    TfmSettingWindow d;
    d.Show();
    EXPECT_TRUE(d.IsShowing("cbTransition"));
    EXPECT_FALSE(d.IsShowing("GroupBox1")); // below the client area, as designed
    EXPECT_FALSE(d.IsShowing("Label3"));
    // These are the other controls that the table in ControlsAsDesigned places on TabSheet1. They
    // share a parent with cbTransition, so their bounds can be intersected directly. The nearest
    // neighbour in its row, cbDirectX, ends at 200 and cbTransition begins at 210.
    const char* page1[] = { "cbMusic", "cbSound", "cbDirectX", "lblImgQuality", "cbImageQuality", "Label5",
        "cbImageSize", "Label6", "cbShowImageMode", "lblDuration", "txtDuration", "UpDown1", "lblSec",
        "Label8", "tbSpeed" };
    const Rect t = d.Bounds("cbTransition");
    for (const char* name : page1) {
        EXPECT_TRUE(d.IsShowing(name)) << name;
        EXPECT_TRUE(Intersect(t, d.Bounds(name)).IsEmpty()) << name;
    }
    d.Close();
}

TEST_F(SettingsDialog, FreshInstallationShowsTheProjectsValues)
{
    // No ini file exists yet, so what is read comes from the project, and for the custom and
    // shuffle music options, which the fixture does not set, from defaults.
    const TUserSettingsStore store(Ini(), true);
    TUserSettings u;
    ASSERT_TRUE(store.ReadUserSettings(project, u));
    TfmSettingWindow d;
    d.PutValues(u);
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

    // Each value set from here on differs from what the fresh project gives, such as size 1 to 2,
    // speed 3 to 15 and duration 25 to 120. A control whose value was not saved would come back
    // with the old one and fail below.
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
    // Removing row 0 leaves two.ogg, and the added three.flac goes after it, which gives the order
    // expected at the end.
    d.SelectMusicRow(0);
    d.Button4Click(); // "Remove"
    // Takes the place of the file dialog, so "Add" gets a fixed path without waiting for a user.
    d.ChooseMusicFile = [] { return std::string("/music/three.flac"); };
    d.Button3Click(); // "Add"
    d.Button1Click(); // "OK"
    EXPECT_EQ(d.ModalResult(), TModalResult::Ok);
    // Button1Click sets the modal result; the file is written by this separate call.
    ASSERT_TRUE(SaveSettingWindow(d, store));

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
    // The first path holds FC, an 8-bit u umlaut that is not valid UTF-8 by itself, the second a
    // valid three-byte character, the third the bytes FF FE, which UTF-8 does not allow. The
    // escape \xFC ends before the r because r is not a hex digit; a letter from a to f there would
    // become part of it.
    u.MusicList = { "/music/Lieder f\xFCr dich.mp3", "/music/\xE2\x99\xAB utf-8.ogg", "/music/\xFF\xFE.wav" };
    TfmSettingWindow d;
    d.PutValues(u);
    d.FormShow();
    EXPECT_EQ(d.MusicRows(), u.MusicList);
    // The table is reached through the application's window list, which includes this dialog
    // although it has not been shown. Its cells hold the readable text, while MusicRows returns
    // the original bytes.
    QTableWidget* rows = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "fmSettingWindow" && !rows)
            rows = w->findChild<QTableWidget*>("lstMusic");
    ASSERT_NE(rows, nullptr);
    // The single byte FC must appear as the same letter that UTF-8 writes as C3 BC. For the third
    // path only the stored bytes are checked, not the text shown.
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
    // An empty path means that no file was chosen and must add no row, so the third click leaves
    // the count at two.
    d.ChooseMusicFile = [] { return std::string(); }; // the file dialog cancelled
    d.Button3Click();
    EXPECT_EQ(d.MusicRows().size(), 2u);
    d.Button1Click();
    ASSERT_TRUE(SaveSettingWindow(d, store));
    TUserSettings back;
    store.ReadUserSettings(project, back);
    EXPECT_EQ(back.MusicList, (std::vector<std::string> { "/music/song.mp3" }));
}

TEST_F(SettingsDialog, RemoveWithoutASelectionRemovesNothing)
{
    TfmSettingWindow d;
    // The list is set directly, without PutValues, and FormShow is called before the rows are
    // used. Row -1 stands for no selection.
    d.MusicList = { "/a.mp3", "/b.mp3" };
    d.FormShow();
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
    // Moves the slider to 18 first, so that the reset to 10 is a visible change and also differs
    // from the loaded value 3.
    d.SetPosition("tbSpeed", 18);
    d.Label3Click();
    TUserSettings after = d.CollectValues();
    EXPECT_EQ(after.SpeedIndex, 10);
    // With the speed put back, comparing the whole structure shows whether the reset touched
    // another setting.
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
    // Positions are held between 10 and 999: 5 shows as 10, and 1000 shows as 999. The text box
    // must follow the position.
    for (const Case c : { Case { 30, "30" }, Case { 5, "10" }, Case { 1000, "999" }, Case { 999, "999" } }) {
        d.SetPosition("UpDown1", c.position);
        EXPECT_EQ(d.Caption("txtDuration"), c.shown) << c.position;
    }
}

TEST_F(SettingsDialog, AStoredValueOutsideAListShowsNoSelectionAndWritesMinusOne)
{
    const TUserSettingsStore store(Ini(), true);
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the store reads it. The mode list has entries 0 to 3, which puts 7 past its end.
    std::ofstream(Ini()) << "[Setting]\r\nImageMode=7\r\nImageSize=-1\r\n";
    TUserSettings u;
    store.ReadUserSettings(project, u);
    TfmSettingWindow d;
    d.PutValues(u);
    EXPECT_EQ(d.ItemIndex("cbShowImageMode"), -1);
    EXPECT_EQ(d.ItemIndex("cbImageSize"), -1);
    d.Button1Click();
    ASSERT_TRUE(SaveSettingWindow(d, store));
    // The default of 0 differs from the expected -1, so a missing key would not pass. The 7 that
    // was stored is replaced by -1.
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "ImageMode", 0), -1);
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
        // A new recorder for each case keeps the count at one. It is declared before the scoped
        // service that refers to it, so it is destroyed after that service.
        RecordingMessageBox boxes;
        ScopedMessageBoxService scoped(boxes);
        const TUserSettingsStore store(Ini(), true);
        TfmSettingWindow d;
        d.SetText("txtDuration", c.text);
        d.Button1Click();
        EXPECT_FALSE(SaveSettingWindow(d, store));
        // Counted after both the click and the save, so the two together may report the error only
        // once.
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.text;
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_FALSE(std::filesystem::exists(Ini()));
    }
    // A leading blank is accepted and a dollar sign marks hexadecimal, so $1F is 31, but a
    // trailing blank throws.
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("$1F"), 31);
    EXPECT_THROW(StrToInt("42 "), EConvertError);
}

TEST_F(SettingsDialog, EditUserSettingsOkWritesCancelDoesNot)
{
    const TUserSettingsStore store(Ini(), true);
    // Cancel has to run first: once the second pass has written the file, its absence could no
    // longer be checked.
    EXPECT_FALSE(EditAndClick(store, project, "Button2"));
    EXPECT_FALSE(std::filesystem::exists(Ini()));

    // The text is set through Qt's property system, so the test needs no knowledge of the edit
    // control's class.
    EXPECT_TRUE(EditAndClick(store, project, "Button1",
        [](QWidget& w) { w.findChild<QWidget*>("txtDuration")->setProperty("text", "77"); }));
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Duration", 0), 77);
    // The file holds the slider position 3, not the project's 45. The default of -5 makes a
    // missing key fail.
    EXPECT_EQ(IniFile(Ini()).ReadInteger("Setting", "Speed", -5), 3);
    // The project is not changed by the dialog.
    EXPECT_EQ(project.Setting.Duration, 25);
}

TEST_F(SettingsDialog, NotInUseOkIsDisabledAndNothingIsWritten)
{
    const TUserSettingsStore store(Ini(), false);
    // Starts as true so that the check below passes only if the step has run and seen the button
    // disabled.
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
    // The message goes to the recorder, so no box waits for an answer. The dialog still closes,
    // and the call reports that nothing was saved.
    EXPECT_FALSE(EditAndClick(store, project, "Button1",
        [](QWidget& w) { w.findChild<QWidget*>("txtDuration")->setProperty("text", "abc"); }));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "'abc' is not a valid integer value");
    EXPECT_FALSE(std::filesystem::exists(Ini()));
}
