// --render-window, --dump-window and the window part of --dump, run on a
// screensaver whose UI description holds a good and a broken window.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/WindowDescriptionText.h"
#include "package/PackageReader.h"
#include "platform/gfx/pictures/Picture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// Builds a screensaver with two windows: MainWindow, which has a shape, a hidden label and one
// action, and Broken, which uses a class the program does not have. The tests share this
// description, and many of their expected numbers are taken straight from it.
class WindowTools : public SaverFixture {
protected:
    void SetUp() override
    {
        // Ends SetUp when the helper fails fatally, which would otherwise only end the helper.
        ASSERT_NO_FATAL_FAILURE(StartProject());
        const std::string project = Project();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(0, 128, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(project + "one.jpg"), "JPEG", 95));
        // The shape has no outline, so its fill reaches its very edge and the corner pixels can be
        // tested. The label is hidden and leaves no trace in the render. In its caption #27 is the
        // escape character, which together with [31m would turn a terminal's text red.
        const std::vector<std::string> good = {
            "object MainWindow: TfmForm",
            "  Caption = 'Hello'",
            "  ClientWidth = 120",
            "  ClientHeight = 80",
            "  Color = clWhite",
            "  Visible = True",
            "  OnShow = FormShow",
            "  object Shape1: TShape",
            "    Left = 10",
            "    Top = 20",
            "    Width = 30",
            "    Height = 20",
            "    Brush.Color = clRed",
            "    Pen.Style = psClear",
            "    Tag = 1", // shown: the render shows what /C shows
            "    OnMouseDown = Shape1MouseDown",
            "  end",
            "  object Label1: TLabel",
            "    Left = 50",
            "    Top = 5",
            "    Width = 60",
            "    Height = 13",
            "    AutoSize = False",
            "    Caption = 'Esc'#27'[31m'",
            "    Visible = False",
            "  end",
            "end",
        };
        const std::vector<std::string> broken = {
            "object Broken: TfmForm",
            "  Caption = 'x'",
            "  object A: TFoo",
            "  end",
            "end",
        };
        // A count of one, then the action's five lines: the control, the action number and three
        // parameters.
        const std::vector<std::string> actions = { "1", "Shape1", "0", "http://example.com/", "", "" };
        // After its actions the first window has a second counted list with one entry, Dummy. The
        // broken window has two empty lists, so reading it past the counts is not what fails.
        WriteFile(project + "QLGUI.qui",
            "2\r\n" + Lines(good) + Lines(actions) + "1\r\nDummy\r\n" + Lines(broken) + "0\r\n0\r\n");
        WriteFile(project + "project.ini",
            "[General]\nProductName=Test Saver\n[FileList]\none.jpg=1\n[UI]\nUIFile=QLGUI.qui\n");
        WriteSaver("Test Saver.scr");
    }
};

} // namespace

TEST_F(WindowTools, DumpWindowListsControlsWithActionsAndEscapes)
{
    // Written in lower case on purpose: the window is called MainWindow, and names have to match
    // whatever their case.
    const ProcessResult r = m_folder.Run({ m_exe, "--package", m_saver, "--dump-window", "mainwindow" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
        "TShape \"Shape1\" at 10,20 size 30x20 visible enabled tag 1 action 0 (Open URL) "
        "\"http://example.com/\" \" \" \" \"\n"
        "TLabel \"Label1\" at 50,5 size 60x13 hidden enabled tag 0 text \"Esc\\x1B[31m\"\n");
    // The escape character must come out as the four characters \x1B, so that a caption cannot
    // send commands to the terminal.
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(WindowTools, RenderWindowWritesTheClientArea)
{
    const std::string png = m_folder.Path() + "/main.png";
    const ProcessResult r
        = m_folder.Run({ m_exe, "--package", m_saver, "--render-window", "MainWindow", "--out", png });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage shot(QString::fromStdString(png));
    // Exactly ClientWidth by ClientHeight, without a frame or title bar.
    ASSERT_EQ(shot.size(), QSize(120, 80));
    EXPECT_EQ(shot.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    // The shape covers 10 to 39 across and 20 to 39 down. The two red samples are its first and
    // last pixel, and the two white ones after them lie just beyond its right and bottom edges.
    EXPECT_EQ(shot.pixel(10, 20) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(shot.pixel(39, 39) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(shot.pixel(40, 20) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(10, 40) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(WindowTools, FaultsExitWithTheLine)
{
    const ProcessResult broken = m_folder.Run({ m_exe, "--package", m_saver, "--dump-window", "Broken" });
    EXPECT_EQ(broken.exitCode, 1);
    // Lines are counted from the window's own object line and not from the top of the file, where
    // MainWindow comes first. The whole message is quoted, so the quotes around the name appear
    // escaped.
    EXPECT_EQ(broken.err, "qlcsaver: \"window \\\"Broken\\\", line 3: class TFoo is not available\"\n");
    EXPECT_EQ(broken.out, "");

    const ProcessResult missing = m_folder.Run({ m_exe, "--package", m_saver, "--dump-window", "Nowhere" });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Nowhere"), std::string::npos) << missing.err;

    const ProcessResult noOut
        = m_folder.Run({ m_exe, "--package", m_saver, "--render-window", "MainWindow" });
    // A missing option is a mistake in the command line and gives 2, while a window that is broken
    // or not found gives 1.
    EXPECT_EQ(noOut.exitCode, 2);
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(WindowTools, DumpListsEveryWindowsControlsAndActions)
{
    // Here the screensaver file itself is run, without --package.
    const ProcessResult r = m_folder.Run({ m_saver, "--dump" });
    // A broken window does not fail the whole dump: it gets an Error line in place of its
    // controls, and its actions are still counted. Windows are numbered from 1.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* line : { "Windows.Count=2\n", "Windows.1.Caption=\"Hello\"\n", "Windows.1.Controls=2\n",
             "Windows.1.Control=TShape \"Shape1\"\nWindows.1.Control=TLabel \"Label1\"\n",
             "Windows.1.Actions=1\n", "Windows.1.Action=\"Shape1\" 0 (Open URL) \"http://example.com/\"",
             "Windows.2.Error=\"line 3: class TFoo is not available\"\n", "Windows.2.Actions=0\n" })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}
