/*
 * Composes window descriptions and action tables as plain text and loads them, with a matching
 * project, into one object that a test can own. WindowHead opens an object, LabelText and literal
 * blocks add finished children, and the window functions append the closing "end". ConfigFixture
 * passes each window's text with its action table to TQLForms, then writes the pictures, lists
 * them in the project and sets the program path last. That path is set through a free function and
 * so lives outside the fixture; two fixtures alive at once would overwrite each other's.
 */
#pragma once
// A small configuration window description and project for the window and
// command tests: "MainWindow" with one click area per command (and some
// without), a thumbnail grid, a preview, panels, a page control, a memo and
// an edit; "AboutWindow" that closes itself. The pictures are one-colour
// BMP files in a temporary folder, beside "Ocean Dreams.scr", which stands
// for the program file (so the user settings file "Ocean Dreams.ini" is in
// use).
#include "config_ui/forms/UIDescription.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/gfx/pictures/Picture.h"

#include "test_picture_files.h"

#include <string>
#include <utility>
#include <vector>

namespace qlc::configtest {

using picturetest::TempFolder;

// The constructor fills picture i with entry i, so a test can tell from one pixel which picture it
// is looking at. Keep the entries distinct.
inline constexpr Pixel kColours[] = { RGB(200, 30, 30), RGB(30, 160, 40), RGB(30, 30, 200), RGB(220, 180, 20),
    RGB(120, 40, 160), RGB(20, 170, 170) };
// Must not exceed the number of entries in kColours, which the constructor indexes with it.
inline constexpr int kPictureCount = 6;

// A label that fills its place (no auto size), with its Tag.
inline std::string LabelText(
    const std::string& name, int left, int top, int width, const std::string& caption, int tag = 7)
{
    // The caption is pasted between single quotes unchanged, so it must not contain a quote
    // itself. The object is closed here, and its indentation suits a direct child of the window.
    return "  object " + name + ": TLabel\r\n    Left = " + std::to_string(left)
        + "\r\n    Top = " + std::to_string(top) + "\r\n    Width = " + std::to_string(width)
        + "\r\n    Height = 18\r\n    AutoSize = False\r\n    Caption = '" + caption
        + "'\r\n    Tag = " + std::to_string(tag) + "\r\n  end\r\n";
}

// Leaves the object open: the caller adds the children and then "end", as AboutWindowText does.
inline std::string WindowHead(const std::string& name, const std::string& caption, int width, int height)
{
    return "object " + name + ": TfmForm\r\n  Left = 10\r\n  Top = 10\r\n  Caption = '" + caption
        + "'\r\n  ClientHeight = " + std::to_string(height) + "\r\n  ClientWidth = " + std::to_string(width)
        + "\r\n  Color = clBtnFace\r\n  Sizeable = False\r\n  NoFrame = False\r\n  ShowButtons = True\r\n"
          "  MaximizeButton = False\r\n  MinimizeButton = False\r\n  MaximizeOnShow = False\r\n  Tag = 7\r\n";
}

// (control, kind, Param1) rows as an action table text.
inline std::string ActionTable(const std::vector<std::pair<std::string, std::pair<int, std::string>>>& rows)
{
    // The count comes first, then five lines a row: control, kind, Param1 and two lines holding a
    // space. { "lblBack", { 6, "" } } becomes "1", "lblBack", "6" and three lines of one space,
    // because an empty Param1 is written as a space too.
    std::string out = std::to_string(rows.size()) + "\r\n";
    for (const auto& [control, action] : rows)
        out += control + "\r\n" + std::to_string(action.first) + "\r\n"
            + (action.second.empty() ? " " : action.second) + "\r\n \r\n \r\n";
    return out;
}

// Click areas of MainWindow, left column then right column.
struct Area {
    // Serves as both object name and caption.
    const char* name;
    int left, top;
};
// Rows are 22 apart for labels 18 high, and columns 122 apart for labels 110 wide, so no two areas
// overlap and a click hits one label. lblNothing has no row in MainWindowActions.
inline constexpr Area kAreas[] = { { "lblNext", 8, 30 }, { "lblPrevious", 8, 52 }, { "lblAbout", 8, 74 },
    { "lblSettings", 8, 96 }, { "lblClose", 8, 118 }, { "lblFileUrl", 130, 30 }, { "lblWebUrl", 130, 52 },
    { "lblMissing", 130, 74 }, { "lblKind10", 130, 96 }, { "lblTwice", 130, 118 }, { "lblNothing", 252, 30 },
    { "lblShow", 252, 52 }, { "lblWallpaper", 252, 74 } };

inline std::string MainWindowText()
{
    std::string t = WindowHead("MainWindow", "<ScreensaverName>", 520, 330);
    t += LabelText("lblTitle", 8, 4, 400, "<ScreensaverName> by <CompanyName> at <Website>");
    for (const Area& a : kAreas)
        t += LabelText(a.name, a.left, a.top, 110, a.name);
    // These two fill the next free rows of the third column, at 96 and 118. They differ from the
    // other labels in their Tag, 0 and 1 where LabelText defaults to 7.
    t += LabelText("lblHidden", 252, 96, 110, "hidden", 0);
    t += LabelText("lblOdd", 252, 118, 110, "odd tag", 1);
    // Panel1 holds Panel2, which holds lblDeep, so the block needs three "end" lines. The label's
    // place is relative to Panel2, two levels below the window.
    t += "  object Panel1: TPanel\r\n    Left = 380\r\n    Top = 30\r\n    Width = 130\r\n    Height = 60\r\n"
         "    Caption = '<Website>'\r\n    Tag = 7\r\n"
         "    object Panel2: TPanel\r\n      Left = 4\r\n      Top = 4\r\n      Width = 120\r\n      Height "
         "= 50\r\n"
         "      Tag = 7\r\n"
         "      object lblDeep: TLabel\r\n        Left = 2\r\n        Top = 2\r\n        Caption = "
         "'<Website>'\r\n"
         "        Tag = 7\r\n      end\r\n    end\r\n  end\r\n";
    // ActivePage names TabSheet1 before that object appears in the text, so the reference can be
    // resolved only after the children are read.
    t += "  object PageControl1: TPageControl\r\n    Left = 380\r\n    Top = 96\r\n    Width = 130\r\n"
         "    Height = 44\r\n    ActivePage = TabSheet1\r\n    Tag = 7\r\n"
         "    object TabSheet1: TTabSheet\r\n      Caption = 'Page'\r\n"
         "      object lblTab: TLabel\r\n        Left = 2\r\n        Top = 2\r\n        Caption = "
         "'<Website>'\r\n"
         "        Tag = 7\r\n      end\r\n    end\r\n  end\r\n";
    // At the grid's default cell of 100 x 80 a width of 350 gives three columns; the six pictures
    // then take two rows, 160 high, and fit in 176 without scrolling.
    t += "  object Grid: TQLThumbnail2\r\n    Left = 8\r\n    Top = 146\r\n    Width = 350\r\n    Height = "
         "176\r\n"
         "    ShowCheckBox = True\r\n    ShowTitle = False\r\n    Tag = 7\r\n  end\r\n";
    t += "  object Preview: TQLPreview\r\n    Left = 380\r\n    Top = 146\r\n    Width = 120\r\n    Height = "
         "90\r\n"
         "    Tag = 7\r\n  end\r\n";
    t += "  object Memo: TMyMemo\r\n    Left = 380\r\n    Top = 244\r\n    Width = 130\r\n    Height = 40\r\n"
         "    Text = '<CompanyName>'\r\n    Tag = 7\r\n  end\r\n";
    t += "  object Edit1: TEdit\r\n    Left = 380\r\n    Top = 292\r\n    Width = 130\r\n    Height = 21\r\n"
         "    ReadOnly = True\r\n    Tag = 7\r\n  end\r\n";
    return t + "end\r\n";
}

inline std::string MainWindowActions(const std::string& fileUrl = "file:///etc/passwd")
{
    // lblTwice has two rows whose names differ only in letter case and whose kinds differ, 2 and
    // 6, so the result shows which row is taken. "Nowhere" is a window the fixture does not add,
    // and Preview is a row for a control that is not a label.
    return ActionTable({
        { "lblNext", { 2, "" } },
        { "lblPrevious", { 3, "" } },
        { "lblAbout", { 1, "AboutWindow" } },
        { "lblSettings", { 5, "" } },
        { "lblClose", { 6, "" } },
        { "lblFileUrl", { 0, fileUrl } },
        { "lblWebUrl", { 0, "<Website>" } },
        { "lblMissing", { 1, "Nowhere" } },
        { "lblKind10", { 10, "AboutWindow" } },
        { "lblTwice", { 2, "" } },
        { "LBLTWICE", { 6, "" } },
        { "lblShow", { 4, "" } },
        { "lblWallpaper", { 9, "" } },
        { "Preview", { 4, "" } },
    });
}

inline std::string AboutWindowText()
{
    return WindowHead("AboutWindow", "About <ScreensaverName>", 240, 90)
        + LabelText("lblBack", 60, 40, 120, "Back") + "end\r\n";
}

// The description, the project with its pictures, and the program file.
class ConfigFixture {
public:
    ConfigFixture()
    {
        // The action tables name controls by their object names, so renaming a label means
        // changing its row as well.
        forms.Add(MainWindowText(), MainWindowActions());
        forms.Add(AboutWindowText(), ActionTable({ { "lblBack", { 6, "" } } }));
        project.Setting.ProductName = "Ocean Dreams";
        project.Setting.Publisher = "Blue Water";
        project.Setting.Website = "https://www.example.com/ocean/";
        for (int i = 0; i < kPictureCount; ++i) {
            const std::string path = folder.File("picture" + std::to_string(i) + ".bmp");
            // 64 x 48 has the same 4:3 shape as the grid's default 80 x 60 picture.
            SaveBmp(Bitmap(64, 48, kColours[i]), path);
            // Files and Included are parallel lists: each picture adds one entry to both, at the
            // same index.
            project.FileList.Files.push_back(path);
            project.FileList.Included.push_back("TRUE");
        }
        SetProgramFilePath(ProgramFile());
    }
    // A destructor's body runs before the members are destroyed, so the path is replaced while
    // folder still exists.
    ~ConfigFixture() { SetProgramFilePath(""); }

    // Both functions just build a path; the fixture writes neither file.
    std::string ProgramFile() const { return folder.File("Ocean Dreams.scr"); }
    std::string IniFile() const { return folder.File("Ocean Dreams.ini"); }

    // Declared first, so it is built before the other members and destroyed after them.
    TempFolder folder { "configwindow" };
    TQLForms forms;
    TQLCProject project;
};

} // namespace qlc::configtest
