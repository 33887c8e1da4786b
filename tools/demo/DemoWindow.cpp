// The demo's configuration window description: one window "MainWindow"
// with a title label and two click areas (start the slideshow, close).
#include "tools/demo/Demo.h"

namespace qlc::demo {

void AddDemoWindow(DemoProject& project)
{
    const char* windowText[] = {
        "object MainWindow: TfmForm",
        "  Left = 0",
        "  Top = 0",
        "  Caption = 'Demo Landscapes'",
        "  ClientHeight = 300",
        "  ClientWidth = 400",
        "  Color = clNavy",
        "  Visible = True",
        "  object Label1: TLabel",
        "    Left = 16",
        "    Top = 16",
        "    Width = 368",
        "    Height = 32",
        "    AutoSize = False",
        "    Caption = 'Demo Landscapes'",
        "    Font.Color = clWhite",
        "    Font.Height = -24",
        "    Transparent = True",
        "  end",
        "  object Label2: TLabel",
        "    Left = 16",
        "    Top = 240",
        "    Width = 160",
        "    Height = 40",
        "    Caption = 'Preview'",
        "    Cursor = crHandPoint",
        "    Font.Color = clWhite",
        "    Transparent = True",
        "  end",
        "  object Label3: TLabel",
        "    Left = 224",
        "    Top = 240",
        "    Width = 160",
        "    Height = 40",
        "    Caption = 'Close'",
        "    Cursor = crHandPoint",
        "    Font.Color = clWhite",
        "    Transparent = True",
        "  end",
        "end",
    };
    // Two actions: kind 4 on Label2, kind 6 (close the window) on Label3.
    const char* actions[] = { "2", "Label2", "4", " ", " ", " ", "Label3", "6", " ", " ", " " };

    std::string text = "1\r\n";
    text += std::to_string(std::size(windowText)) + "\r\n";
    for (const char* l : windowText)
        text += std::string(l) + "\r\n";
    text += std::to_string(std::size(actions)) + "\r\n";
    for (const char* l : actions)
        text += std::string(l) + "\r\n";
    text += "1\r\nDummy\r\n";
    project.uiFile = "QLGUI.qui";
    WriteDemoFile(project, project.uiFile, text);
}

} // namespace qlc::demo
