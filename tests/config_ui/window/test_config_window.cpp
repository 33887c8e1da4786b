// The configuration window off screen: placeholders and their reach, the
// show handler (current picture, visibility by Tag, grids and previews fed,
// one component's fault not stopping the rest), picture selection, the
// close handler and the commands that need no modal window of their own.
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/settings/UserSettings.h"
#include "config_ui/window/ConfigWindow.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowLimits.h"
#include "config_ui/window/actions/Actions.h"
#include "config_ui/window/actions/WebAddress.h"
#include "platform/core/text/IniFile.h"
#include "platform/ui/windows/MessageBox.h"

#include "config_ui/config_window_fixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>

using namespace qlc;
using namespace qlc::configtest;

namespace {

class ConfigWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets need an application object, so it has to exist before a test creates its
        // first window.
        picturetest::EnsureQtApplication();
        SetConfigurationArgument("/C");
    }
    // The argument is set through a free function and outlives the fixture object, so it is
    // emptied here lest a value such as "/c:1234" reach tests of other fixtures.
    void TearDown() override { SetConfigurationArgument(""); }

    // Builds the window and runs its show handler directly, so the call returns at once and the
    // test keeps control. Stored settings and project changes must be in place before this call,
    // since showing reads them. The blanks around the name are deliberate input: the window must
    // still be found, and EditReadOnly looks for it as "MainWindow".
    std::unique_ptr<TfmQLCOnfigWindow> Shown()
    {
        auto window = CreateDescribedWindow(f.forms, f.project, " MainWindow ");
        FormShow(*window);
        return window;
    }
    // The result of FindComponent is dereferenced unchecked, so the name must be that of a
    // component in the window.
    TComponent& C(const TfmQLCOnfigWindow& w, const char* name) { return *w.FindComponent(name); }
    void Click(const TfmQLCOnfigWindow& w, const char* name) { C(w, name).Click(); }
    // Whether the window's edit "Edit1" is read-only.
    static bool EditReadOnly()
    {
        // The edit is looked up through Qt's own list of top-level widgets, so the answer comes
        // from the real widget and not from the component that describes it. The first
        // "MainWindow" with an "Edit1" counts, so a test should have one such window alive.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "MainWindow")
                if (auto* edit = t->findChild<QLineEdit*>("Edit1"))
                    return edit->isReadOnly();
        ADD_FAILURE() << "no Edit1";
        // Callers expect false, so this return value fails their check as well.
        return true;
    }
    // Gives the file name without its folder, so expectations do not depend on where the fixture
    // put its pictures; a preview without a picture gives an empty string.
    static std::string Shows(const TfmQLCOnfigWindow& w)
    {
        return std::filesystem::path(w.FindComponent("Preview")->Preview()->FileName).filename().string();
    }

    // The order of these members matters: useBoxes holds on to boxes, so it is declared after it
    // and destroyed before it.
    ConfigFixture f;
    RecordingMessageBox boxes;
    ScopedMessageBoxService useBoxes { boxes };
};

// A file that does not exist reads as an empty string, which RecordingOpener::Wait relies on to
// report that nothing ran.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST_F(ConfigWindowTest, PlaceholdersReachCaptionsOnTheWindowAndInPanelsOnly)
{
    // The name brings a quote and a second placeholder into the caption. The product name has to
    // be filled in before the company name, or the "<CompanyName>" it carries would stay in the
    // text.
    f.project.Setting.ProductName = "Ocean's <CompanyName>";
    const auto w = Shown();
    // Quotes doubled; "<CompanyName>" inside the name is replaced in its turn.
    EXPECT_EQ(w->Caption(), "Ocean''s Blue Water");
    EXPECT_EQ(
        C(*w, "lblTitle").Caption(), "Ocean''s Blue Water by Blue Water at https://www.example.com/ocean/");
    EXPECT_EQ(C(*w, "Memo").Caption(), "Blue Water");
    EXPECT_EQ(C(*w, "lblDeep").Caption(), "https://www.example.com/ocean/");
    // The panel's own caption and a label on a tab sheet keep theirs.
    EXPECT_EQ(C(*w, "Panel1").Caption(), "<Website>");
    EXPECT_EQ(C(*w, "lblTab").Caption(), "<Website>");
}

TEST_F(ConfigWindowTest, ARightJustifiedAutoSizedLabelKeepsItsRightEdgeWhenItsPlaceholderIsFilled)
{
    // The design puts the right edge at Left 100 + Width 150 = 250. The name filled in below is
    // wider than 150 pixels, so the label has to grow, and being right-justified it must do so to
    // the left.
    f.forms.Add(WindowHead("RightWindow", "x", 300, 100)
            + "  object lblName: TLabel\r\n    Left = 100\r\n    Top = 10\r\n    Width = 150\r\n"
              "    Height = 13\r\n    Alignment = taRightJustify\r\n    Caption = '<ScreensaverName>'\r\n"
              "    Tag = 7\r\n  end\r\nend\r\n",
        ActionTable({}));
    f.project.Setting.ProductName = "Ocean Dreams of the Seven Seas and Far Beyond";
    // FormShow is not called here: captions are filled and labels measured while the window is
    // created.
    const auto w = CreateDescribedWindow(f.forms, f.project, "RightWindow");
    const Rect r = C(*w, "lblName").Bounds();
    EXPECT_EQ(C(*w, "lblName").Caption(), "Ocean Dreams of the Seven Seas and Far Beyond");
    EXPECT_EQ(r.right, 250);
    EXPECT_LT(r.left, 100); // grown to the left, past where the design had it
}

TEST_F(ConfigWindowTest, PlaceholderTextCountsCaseAndEveryOccurrence)
{
    // Two placeholders side by side are both replaced, while the lower-case one stays as plain
    // text.
    EXPECT_EQ(FillPlaceholderText("<Website><Website> <website>", f.project),
        "https://www.example.com/ocean/https://www.example.com/ocean/ <website>");
    // Action parameters are used as they stand: quotes stay single.
    f.project.Setting.Publisher = "O'Neil";
    EXPECT_EQ(FillPlaceholderText("<CompanyName>", f.project), "O'Neil");
}

TEST_F(ConfigWindowTest, ShowFeedsGridAndPreviewAndAppliesTagBitZero)
{
    const auto w = Shown();
    EXPECT_EQ(w->CurrentIndex, 0);
    TQLThumbnail2* grid = C(*w, "Grid").Thumbnail();
    EXPECT_EQ(grid->ItemCount(), kPictureCount);
    // With nothing stored, the current picture is the first one, and the preview must have been
    // given the same one.
    EXPECT_EQ(Shows(*w), "picture0.bmp");
    EXPECT_EQ(C(*w, "Preview").Preview()->Picture().Width(), 120);
    EXPECT_FALSE(C(*w, "lblHidden").Visible());
    EXPECT_TRUE(C(*w, "lblOdd").Visible());
    EXPECT_TRUE(C(*w, "lblNext").Visible());
    // No file yet: every picture checked.
    for (int i = 0; i < kPictureCount; ++i)
        EXPECT_TRUE(grid->Checked(i)) << i;
    // Edits are made editable.
    EXPECT_FALSE(EditReadOnly());
}

TEST_F(ConfigWindowTest, StoredIndexAtTheEndIsKeptThenLoweredBeyondItReset)
{
    // There are six pictures, 0 to 5. A stored 6, equal to the count, is accepted and then lowered
    // to the last picture, 5; a stored 7 is beyond the count and falls back to 0, as does a
    // negative value.
    struct Case {
        int stored, expected;
    };
    for (const Case c : { Case { 3, 3 }, Case { 6, 5 }, Case { 7, 0 }, Case { -4, 0 } }) {
        // Written before the window is made, because the index is read during the show handler;
        // each turn uses a fresh window.
        TUserSettingsStore(f.IniFile(), true).WriteSelectedIndex(c.stored);
        const auto w = Shown();
        EXPECT_EQ(w->CurrentIndex, c.expected) << c.stored;
        EXPECT_EQ(Shows(*w), "picture" + std::to_string(c.expected) + ".bmp") << c.stored;
    }
}

TEST_F(ConfigWindowTest, NotInUseTheStoredIndexAndMarksAreNeitherReadNorWritten)
{
    TUserSettingsStore(f.IniFile(), true).WriteSelectedIndex(3);
    // Taken after the index is written, so the comparison at the end covers the whole file and
    // notices any write at all.
    const std::string before = ReadAll(f.IniFile());
    SetProgramFilePath(f.folder.File("Ocean Dreams.bin"));
    SetConfigurationArgument("/c:1234");
    const auto w = Shown();
    EXPECT_EQ(w->CurrentIndex, 0);
    // Compare the case with settings in use but no file yet, where each picture starts checked:
    // here the marks are not read, and the picture stays unchecked.
    EXPECT_FALSE(C(*w, "Grid").Thumbnail()->Checked(0));
    // Moves the current picture away from 0, so that a save on closing would have a new index to
    // put over the stored 3.
    Click(*w, "lblNext");
    FormClose(*w);
    EXPECT_EQ(ReadAll(f.IniFile()), before);
}

TEST_F(ConfigWindowTest, NoPicturesLeavesPreviewsAndGridsEmpty)
{
    f.project.FileList.Files.clear();
    const auto w = Shown();
    // An index of 0 does not mean that there is a picture; with an empty list it stays 0 through
    // the clicks below as well.
    EXPECT_EQ(w->CurrentIndex, 0);
    EXPECT_EQ(C(*w, "Grid").Thumbnail()->ItemCount(), 0);
    EXPECT_TRUE(C(*w, "Preview").Preview()->FileName.empty());
    Click(*w, "lblNext");
    Click(*w, "lblShow"); // nothing to show
    EXPECT_EQ(w->CurrentIndex, 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, AFaultyPictureStopsOnlyItsOwnComponent)
{
    // Overwrites the first picture on disk while the list still names it, so the fault appears
    // when the preview loads it.
    std::ofstream(f.project.FileList.Files[0]) << "not a picture";
    // The stored index points at a sound picture, so the preview must recover from the first one
    // and end on picture 2.
    TUserSettingsStore(f.IniFile(), true).WriteSelectedIndex(2);
    const auto w = Shown();
    // The preview could not show the first picture; the edit after it was
    // still prepared, and the current picture shows.
    EXPECT_FALSE(EditReadOnly());
    EXPECT_EQ(w->CurrentIndex, 2);
    EXPECT_EQ(Shows(*w), "picture2.bmp");
}

TEST_F(ConfigWindowTest, NextAndPreviousStayInTheListAndLeaveTheGridCell)
{
    const auto w = Shown();
    TQLThumbnail2* grid = C(*w, "Grid").Thumbnail();
    // Selecting in the grid also changes the window's current picture; the next lines show that
    // the link does not work in the other direction.
    grid->SelectIndex(4);
    EXPECT_EQ(w->CurrentIndex, 4);
    const GridCell cell = grid->Current();
    Click(*w, "lblNext");
    EXPECT_EQ(w->CurrentIndex, 5);
    EXPECT_EQ(Shows(*w), "picture5.bmp");
    // Picture 5 is the last, so a further step neither wraps round nor goes past the end.
    Click(*w, "lblNext");
    EXPECT_EQ(w->CurrentIndex, 5);
    EXPECT_EQ(grid->Current(), cell);
    // From picture 5 five clicks reach 0, and the other three must leave it there.
    for (int i = 0; i < 8; ++i)
        Click(*w, "lblPrevious");
    EXPECT_EQ(w->CurrentIndex, 0);
    EXPECT_EQ(Shows(*w), "picture0.bmp");
    EXPECT_EQ(grid->Current(), cell);
}

TEST_F(ConfigWindowTest, ControlsWithoutCommandsDoNothingAndTheFirstOfTwoWins)
{
    const auto w = Shown();
    // Starts from the middle of the list, where a stray step either way would show; at 0 a step
    // back would go unnoticed.
    SelectPicture(*w, 2);
    for (const char* name : { "lblNothing", "lblTitle", "lblKind10", "Memo", "Panel1" })
        Click(*w, name);
    EXPECT_EQ(w->CurrentIndex, 2);
    EXPECT_TRUE(boxes.Shown().empty());
    // "lblTwice" is listed as "Next picture", then (another case) as "Close window".
    Click(*w, "lblTwice");
    // From 2 to 3: exactly one step was made, so the second entry for the same control was passed
    // over.
    EXPECT_EQ(w->CurrentIndex, 3);
}

TEST_F(ConfigWindowTest, AMissingWindowIsReportedAndTheWindowStays)
{
    const auto w = Shown();
    Click(*w, "lblMissing");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find("Nowhere"), std::string::npos);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
    // The window under test was created directly and not through ShowDescribedWindow, so it is not
    // on this list itself; 0 means that the failed command left nothing behind.
    EXPECT_EQ(OpenDescribedWindows().size(), 0u);
}

TEST_F(ConfigWindowTest, CloseSavesIndexAndUncheckedPicturesAndShowRestoresThem)
{
    {
        // The first window lives in a scope of its own, so what the second one shows can come from
        // nowhere but the settings file.
        const auto w = Shown();
        TQLThumbnail2* grid = C(*w, "Grid").Thumbnail();
        grid->SetChecked(1, false);
        grid->SetChecked(4, false);
        SelectPicture(*w, 3);
        FormClose(*w);
    }
    const qlc::IniFile ini(f.IniFile());
    EXPECT_EQ(ini.ReadInteger("Setting", "Index", -1), 3);
    // The file lists the unchecked pictures, with the picture's index as key. A picture without an
    // entry, such as 0, counts as checked.
    EXPECT_TRUE(ini.ValueExists("Files", "1"));
    EXPECT_TRUE(ini.ValueExists("Files", "4"));
    EXPECT_FALSE(ini.ValueExists("Files", "0"));

    const auto again = Shown();
    EXPECT_EQ(again->CurrentIndex, 3);
    TQLThumbnail2* grid = C(*again, "Grid").Thumbnail();
    for (int i = 0; i < kPictureCount; ++i)
        EXPECT_EQ(grid->Checked(i), i != 1 && i != 4) << i;
}

TEST_F(ConfigWindowTest, ACloseThatCannotSaveSaysSoOnceAndStillCloses)
{
    const auto w = Shown();
    // Made after the window is shown, so reading the settings is not disturbed and only the save
    // meets the folder.
    std::filesystem::create_directory(f.IniFile()); // a folder where the file should be
    // Starts as true, so the false checked below must have come from FormClose.
    bool saved = true;
    EXPECT_NO_THROW(saved = FormClose(*w));
    EXPECT_FALSE(saved);
    // The index and the check marks both failed: one box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Error);
    const std::string text = boxes.Shown()[0].text;
    // rfind with position 0 matches at the start alone, so this tests that the text begins with
    // the sentence.
    EXPECT_EQ(text.rfind("The settings could not be saved:\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("Ocean Dreams.ini"), std::string::npos) << text;
    std::filesystem::remove(f.IniFile());
    boxes.Clear();
    // The handler can be run again on the same window; once the folder is gone, the save succeeds
    // and no box appears.
    EXPECT_TRUE(FormClose(*w));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, AWindowThatOpensItselfStopsAtTheNestingLimit)
{
    // Each click on its label opens the same window on top of it.
    f.forms.Add(
        WindowHead("Again", "Again", 200, 60) + LabelText("lblAgain", 10, 10, 100, "again") + "end\r\n",
        ActionTable({ { "lblAgain", { 1, "Again" } } }));
    // Measured at the start of each step, before its click, so a window opened by one click is
    // counted in the next step.
    size_t deepest = 0;
    int clicks = 0;
    // One step at a time from the event loop of whichever window is on top:
    // 20 clicks on the top window's label, then every window closed.
    std::function<void()> step = [&] {
        const auto& open = OpenDescribedWindows();
        // The last window is closed: no further step is queued, and the chain ends.
        if (open.empty())
            return;
        deepest = std::max(deepest, open.size());
        // Queued before the click, because a click that opens a window does not return until that
        // window is closed. The new window's event loop then finds this timer waiting and carries
        // on; queued after the click, the steps would stall inside the first nested window.
        QTimer::singleShot(0, step);
        if (clicks < 20) {
            ++clicks;
            open.back()->FindComponent("lblAgain")->Click();
        } else {
            // Closes the top window alone. Its loop ends, the click that opened it returns, and a
            // later step closes the window beneath.
            open.back()->Close();
        }
    };
    // Queued first, since ShowDescribedWindow runs its own event loop and returns when the window
    // is closed.
    QTimer::singleShot(0, step);
    ShowDescribedWindow(f.forms, f.project, "Again");
    EXPECT_EQ(clicks, 20);
    EXPECT_EQ(deepest, kMaxNestedWindows);
    EXPECT_TRUE(OpenDescribedWindows().empty());
    // The clicks beyond the limit: 20 clicks from the first window, 15 opened.
    const auto shown = boxes.Shown();
    // With a limit of 16 and one window open from the start, 15 clicks open a window, and the
    // remaining 20 - 15 = 5 give a message each.
    ASSERT_EQ(shown.size(), 20u - (kMaxNestedWindows - 1));
    for (const MessageBoxRequest& box : shown)
        EXPECT_EQ(box.text,
            "The window \"Again\" is not opened: 16 windows are open on top of each other already.");
}

TEST_F(ConfigWindowTest, ShowingAWindowAppliesTheUserSettingsToTheProject)
{
    TUserSettings values;
    TUserSettingsStore store(f.IniFile(), true);
    // Fills values from the project and the store first, so the write below differs from them in
    // the two changed fields alone.
    store.ReadUserSettings(f.project, values);
    values.ImageMode = 3;
    values.Duration = 77;
    store.WriteUserSettings(values);
    const auto w = Shown();
    // Showing writes into the project that the test passed in, so later readers of f.project see
    // the user's values in place of its own.
    EXPECT_EQ(f.project.Setting.ShowImageMode, 3);
    EXPECT_EQ(f.project.Setting.Duration, 77);
}

TEST_F(ConfigWindowTest, WallpaperAsksFirstAndWritesBesideTheProgramFile)
{
    const auto w = Shown();
    SelectPicture(*w, 2);
    // The ending is added to the full program file name and does not replace an ending already
    // there.
    const std::string bmp = f.ProgramFile() + ".bmp";
    EXPECT_EQ(WallpaperFileName(), bmp);
    ::setenv("XDG_CURRENT_DESKTOP", "", 1);
    ::setenv("DESKTOP_SESSION", "", 1);
    // Copied into a string, because the setenv that follows may invalidate the pointer from
    // getenv; an unset PATH is kept as empty text.
    const std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
    ::setenv("PATH", f.folder.Path().c_str(), 1); // no desktop program to call

    // The recorded boxes add up through this test: one question for No, a question and a warning
    // for Yes, then a question and an error for the broken picture, which makes 1, 3 and 5.
    boxes.SetAnswer(MessageBoxResult::No);
    Click(*w, "lblWallpaper");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
        "You are about to set the selected picture as wallpaper.\r\nDo you want to proceed?");
    EXPECT_EQ(boxes.Shown()[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_FALSE(std::filesystem::exists(bmp));

    boxes.SetAnswer(MessageBoxResult::Yes);
    Click(*w, "lblWallpaper");
    ASSERT_TRUE(std::filesystem::exists(bmp));
    const Bitmap written = LoadPicture(bmp);
    EXPECT_EQ(written.Width(), 64);
    EXPECT_EQ(written.Height(), 48);
    // The colour belongs to picture 2, so the selected picture was written and not the first one.
    EXPECT_EQ(written.At(10, 10), kColours[2]);
    // No desktop program to take it: said so, not passed over in silence.
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[2].text,
        "The picture was saved as " + bmp
            + ", but the desktop did not take it as its wallpaper (tried: feh).");
    EXPECT_EQ(boxes.Shown()[2].icon, MessageBoxIcon::Warning);

    // A picture that cannot be loaded: its message, the wallpaper file unchanged.
    std::filesystem::remove(bmp);
    // The picture is broken while the window is open, so the command must load it from disk again
    // when clicked.
    std::ofstream(f.project.FileList.Files[2]) << "broken";
    Click(*w, "lblWallpaper");
    ASSERT_EQ(boxes.Shown().size(), 5u);
    EXPECT_EQ(boxes.Shown()[4].icon, MessageBoxIcon::Error);
    EXPECT_NE(boxes.Shown()[4].text.find("picture2.bmp"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(bmp));
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(ConfigWindowTest, AContainerThatCannotBeReadIsNamedAndNoWallpaperIsWritten)
{
    const std::string broken = f.folder.File("broken.qlp");
    std::ofstream(broken) << "QL060697 but nothing after the magic";
    // Replaces one entry of the list, so the other pictures still load and the window can be
    // shown.
    f.project.FileList.Files[3] = broken;
    const auto w = Shown();
    SelectPicture(*w, 3);
    // Drops any box raised while the broken file was being shown and selected, so the count below
    // belongs to the click.
    boxes.Clear();
    boxes.SetAnswer(MessageBoxResult::Yes);
    Click(*w, "lblWallpaper");
    // The question, then the one message.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown().back().text, "File: " + broken + "\r\nThe picture container could not be read.");
    EXPECT_EQ(boxes.Shown().back().icon, MessageBoxIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(f.ProgramFile() + ".bmp"));
}

TEST_F(ConfigWindowTest, WallpaperWithoutPicturesOnlyAsks)
{
    f.project.FileList.Files.clear();
    const auto w = Shown();
    // Yes takes the command past its question, to the point where it finds no picture; it then
    // ends without a message.
    boxes.SetAnswer(MessageBoxResult::Yes);
    Click(*w, "lblWallpaper");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(f.ProgramFile() + ".bmp"));
}

TEST(WebAddress, OnlyWebAndMailAddressesAreOpened)
{
    picturetest::EnsureQtApplication();
    struct Case {
        const char* address;
        const char* opened; // nullptr: refused
    };
    const Case cases[] = {
        { "https://www.example.com/ocean/", "https://www.example.com/ocean/" },
        { "HTTP://example.com", "http://example.com" },
        { "  https://example.com/a b", nullptr },
        { "https://example.com/?q=1&r=2", "https://example.com/?q=1&r=2" },
        { "www.example.com/x", "http://www.example.com/x" },
        { "WWW.Example.com", "http://www.example.com" }, // hosts are compared without case
        { "mailto:someone@example.com", "mailto:someone@example.com" },
        // Of a mail address's headers only those that fill in the message stay.
        { "mailto:a@b.c?attach=/etc/passwd", "mailto:a@b.c" },
        { "mailto:a@b.c?%61ttach=/etc/passwd&Subject=Hi%20there&CC=c@d.e&BCC=e@f.g&to=x@y.z&from=me",
            "mailto:a@b.c?Subject=Hi%20there&CC=c@d.e&BCC=e@f.g" },
        { "mailto:a@b.c,d@e.f?body=one%26two&attachment=x#part", "mailto:a@b.c,d@e.f?body=one%26two" },
        { " https://example.com ", "https://example.com" },
        { "mailto:", nullptr },
        { "https://", nullptr },
        { "file:///etc/passwd", nullptr },
        { "/etc/passwd", nullptr },
        { "C:\\Windows\\notepad.exe", nullptr },
        { "javascript:alert(1)", nullptr },
        { "ftp://example.com/", nullptr },
        { "smb://server/share", nullptr },
        { "example.com", nullptr },
        { "", nullptr },
        { " ", nullptr },
        { "https://example.com/\nfile:///etc", nullptr },
        { "-e https://example.com", nullptr },
    };
    for (const Case& c : cases) {
        const auto opened = WebAddressToOpen(c.address);
        if (c.opened) {
            // Must stop the test on failure, since the next line reads the value.
            ASSERT_TRUE(opened.has_value()) << c.address;
            EXPECT_EQ(*opened, c.opened) << c.address;
        } else {
            EXPECT_FALSE(opened.has_value()) << c.address << " -> " << opened.value_or("");
        }
    }
}

namespace {

// A replacement opener that records its arguments, and waits for it.
class RecordingOpener {
public:
    explicit RecordingOpener(const TempFolder& folder)
        : m_script(folder.File("opener.sh"))
        , m_record(folder.File("opened.txt"))
    {
        // The script writes the argument count and then each argument, with "|" after each, so one
        // address gives "1|address|". It writes to a ".part" file and renames it, so a reader that
        // sees the record sees it complete. The temporary stream closes at the end of the
        // statement, before the script can be run.
        std::ofstream(m_script) << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << m_record << ".part'\nmv '"
                                << m_record << ".part' '" << m_record << "'\n";
        ::chmod(m_script.c_str(), 0700);
        ::setenv("QLC_URL_OPENER", m_script.c_str(), 1);
    }
    ~RecordingOpener() { ::unsetenv("QLC_URL_OPENER"); }
    const std::string& Script() const { return m_script; }
    // What the opener got ("count|arg|"), or empty when it did not run in time.
    std::string Wait(int ms = 5000) const
    {
        // The opener is a separate process, so its record is polled for every 10 ms. A test that
        // expects no record waits out the full time, which is why such tests pass 300 and not the
        // default.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!std::filesystem::exists(m_record) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return ReadAll(m_record);
    }

private:
    std::string m_script, m_record;
};

} // namespace

TEST_F(ConfigWindowTest, OpenUrlHandsWebAddressesOnAndRefusesTheRest)
{
    RecordingOpener opener(f.folder);
    const auto w = Shown();
    // The refused address comes first, while no record exists yet, so an empty result shows that
    // the opener was not started.
    Click(*w, "lblFileUrl");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
        "This address is not opened:\r\nfile:///etc/passwd\r\nOnly web addresses (http, https) and e-mail "
        "addresses (mailto) are opened.");
    EXPECT_EQ(opener.Wait(300), "");

    Click(*w, "lblWebUrl");
    EXPECT_EQ(opener.Wait(), "1|https://www.example.com/ocean/|");
    // Still the one box from the refused address: a successful opening says nothing.
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(ConfigWindowTest, WebSiteAddressesReachTheOpenerAsWritten)
{
    RecordingOpener opener(f.folder);
    const auto w = Shown();
    struct Case {
        const char* website;
        const char* opened;
    };
    const Case cases[] = {
        // A quote in the web site stays one quote.
        { "http://example.com/it's", "1|http://example.com/it's|" },
        // A mail address keeps only the headers that fill in the message.
        { "mailto:a@b.c?attach=/etc/passwd", "1|mailto:a@b.c|" },
        { "mailto:a@b.c?subject=Hi&attach=/etc/passwd&body=x", "1|mailto:a@b.c?subject=Hi&body=x|" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.website);
        // Without this, Wait would find the record of the previous turn and return it at once.
        std::filesystem::remove(f.folder.File("opened.txt"));
        // Changed while the window is open: the placeholder in a command's parameter is filled
        // when the control is clicked, unlike captions, which are filled when the window is
        // created.
        f.project.Setting.Website = c.website;
        Click(*w, "lblWebUrl");
        EXPECT_EQ(opener.Wait(), c.opened);
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigWindowTest, AnAddressTooLongToHandOnIsToldNotTried)
{
    RecordingOpener opener(f.folder);
    const auto w = Shown();
    // The fixed part has 20 characters, so the address has 20 + 200000 = 200020. The message shows
    // the first 200 of them, the fixed part and 180 letters, and then the full length.
    f.project.Setting.Website = "https://example.com/" + std::string(200000, 'a');
    Click(*w, "lblWebUrl");
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text;
    EXPECT_EQ(text,
        "This address is not opened:\r\nhttps://example.com/" + std::string(180, 'a')
            + "... (200020 characters)\r\nIt is 200020 characters long; at most 131071 can be handed to a "
              "web browser or an e-mail program.");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(opener.Wait(300), "");
}

TEST_F(ConfigWindowTest, AnOpenerThatOthersCouldChangeIsNotUsed)
{
    RecordingOpener opener(f.folder);
    ::chmod(opener.Script().c_str(), 0722);
    // Mode 0722 lets the group and others write to the script, and that alone makes it refused;
    // there is no fallback to another opener.
    EXPECT_FALSE(OpenWebAddress("https://www.example.com/"));
    ::setenv("QLC_URL_OPENER", "opener.sh", 1); // not an absolute path
    EXPECT_FALSE(OpenWebAddress("https://www.example.com/"));
    ::chmod(opener.Script().c_str(), 0700);
    ::setenv("QLC_URL_OPENER", opener.Script().c_str(), 1);
    EXPECT_FALSE(OpenWebAddress("file:///etc/passwd")); // never anything unchecked
    // One wait covers the three refusals above, since a start by any of them would have left a
    // record.
    EXPECT_EQ(opener.Wait(300), "");
    // The same script with mode 0700 and its absolute path is used, so the refusals came from the
    // mode, the relative path and the address.
    EXPECT_TRUE(OpenWebAddress("https://www.example.com/"));
    EXPECT_EQ(opener.Wait(), "1|https://www.example.com/|");
}

namespace {

// Environment variables set for a scope and put back after it.
class ScopedEnvironment {
public:
    ~ScopedEnvironment()
    {
        // Undone from the last change to the first, because a variable can be set twice. If
        // BROWSER was "x", was unset by BareDesktop and then set by a case, the saved values are
        // "x" and none; going backwards ends on "x", going forwards would leave it unset.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
    }
    void Set(const std::string& name, const std::optional<std::string>& value)
    {
        const char* old = ::getenv(name.c_str());
        // The old value is copied before the change, as getenv's pointer may not survive it. A
        // variable that was not set is saved as nullopt, so it is removed again and not left
        // behind as empty.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A desktop of nothing but xdg-open: no desktop environment, no session
// bus, empty settings and data folders, so only BROWSER can open a web page.
void BareDesktop(ScopedEnvironment& env, const TempFolder& folder)
{
    std::filesystem::create_directories(folder.File("home"));
    for (const char* name : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
             "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY", "BROWSER" })
        env.Set(name, std::nullopt);
    // Points at a socket that is not created here. Merely unsetting the variable could let a
    // client fall back to the user's default bus.
    env.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.File("no-bus"));
    env.Set("HOME", folder.File("home"));
    // Set and not removed: without a value, the XDG rules fall back to default folders, where the
    // computer's own browser settings could be found.
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS" })
        env.Set(name, folder.File("home"));
}

std::string Script(const TempFolder& folder, const std::string& name, const std::string& body)
{
    const std::string path = folder.File(name);
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before its path is returned.
    std::ofstream(path) << "#!/bin/sh\n" << body;
    ::chmod(path.c_str(), 0700);
    return path;
}

} // namespace

// "Visit web site" where nothing opens web pages: said so, with the address.
TEST_F(ConfigWindowTest, AnAddressNobodyOpensIsReported)
{
    const std::string opened = f.folder.File("opened.txt");
    const std::string browser = Script(f.folder, "browser.sh", "printf '%s' \"$1\" > '" + opened + "'\n");
    const std::string noBrowser = Script(f.folder, "no-browser.sh", "exit 1\n");
    const std::string failingOpener = Script(f.folder, "failing-opener.sh", "exit 3\n");
    std::filesystem::create_directories(f.folder.File("empty"));
    const std::string message = "This address could not be opened:\r\nhttps://www.example.com/ocean/\r\n"
                                "No web browser is set up on this computer to open it.";
    // Where xdg-open is not installed, the two cases that need it are skipped; the other two still
    // run.
    const bool haveXdgOpen = std::filesystem::exists("/usr/bin/xdg-open");
    struct Case {
        const char* what;
        // A function and not a list of values, because it has to be applied on top of BareDesktop
        // in each turn.
        std::function<void(ScopedEnvironment&)> set;
        bool reported;
    };
    const Case cases[] = {
        { "xdg-open, and the browser it is given fails",
            [&](ScopedEnvironment& env) { env.Set("BROWSER", noBrowser); }, true },
        { "xdg-open, and a browser that opens it",
            [&](ScopedEnvironment& env) { env.Set("BROWSER", browser); }, false },
        { "no xdg-open at all", [&](ScopedEnvironment& env) { env.Set("PATH", f.folder.File("empty")); },
            true },
        { "a replacement opener that fails",
            [&](ScopedEnvironment& env) { env.Set("QLC_URL_OPENER", failingOpener); }, true },
    };
    const auto w = Shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!haveXdgOpen && std::string(c.what).starts_with("xdg-open"))
            continue;
        // Removes what the working browser wrote, so a record can come from the current case
        // alone.
        std::filesystem::remove(opened);
        boxes.Clear();
        // Created inside the loop, so its destructor restores the environment before the next case
        // begins.
        ScopedEnvironment env;
        BareDesktop(env, f.folder);
        // Has to follow BareDesktop, which unsets BROWSER and would wipe out the case's own
        // setting.
        c.set(env);
        Click(*w, "lblWebUrl");
        if (c.reported) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, message);
            EXPECT_EQ(boxes.Shown()[0].icon, MessageBoxIcon::Warning);
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
            // Read without polling, so this relies on the click not returning until the browser
            // script has written its file.
            EXPECT_EQ(ReadAll(opened), "https://www.example.com/ocean/");
        }
    }
    // The blank in front is kept in the text shown, yet the address is still recognised as mail,
    // so the last line speaks of an e-mail program and not of a web browser.
    EXPECT_EQ(UnopenedAddressMessage(" mailto:someone@example.com"),
        "This address could not be opened:\r\n mailto:someone@example.com\r\nNo e-mail program is set up on "
        "this computer to open it.");
}
