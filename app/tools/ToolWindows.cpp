// qlcsaver [--package FILE] --render-window NAME --out FILE.png
// qlcsaver [--package FILE] --dump-window NAME
// Builds a described window of a screensaver's UI description off screen:
// --render-window writes its client area as a PNG picture, exactly as the
// configuration window first shows it (with the user settings file beside
// a ".scr" file), --dump-window
// prints one line per control (class, name, geometry in window pixels,
// visible, enabled, caption or text, and the action bound to it).
#include "app/tools/ToolWindows.h"

#include "app/PackageStart.h"
#include "app/tools/ToolArguments.h"
#include "app/tools/ToolCommands.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/ConfigWindow.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowOutline.h"
#include "config_ui/window/WindowReader.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/Application.h"
#include "platform/ui/screens/DisplayConnection.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace qlc {

namespace {

struct WindowToolOptions {
    std::string package;
    std::string render; // window name for --render-window
    std::string dump; // window name for --dump-window
    std::string out;
};

WindowToolOptions ParseWindowToolOptions(const std::vector<std::string>& args)
{
    WindowToolOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--package")
            o.package = PackageFileArgument(NextValue(args, i));
        else if (a == "--render-window")
            o.render = NextValue(args, i);
        else if (a == "--dump-window")
            o.dump = NextValue(args, i);
        else if (a == "--out")
            o.out = NextValue(args, i);
        else if (a == "--verbose")
            SetVerbose(true);
        else
            throw std::invalid_argument("unexpected argument " + a);
    }
    if (!o.render.empty() && o.out.empty())
        throw std::invalid_argument("--render-window needs --out FILE.png");
    return o;
}

// A Qt application for building windows: off screen when there is no
// display that answers (the toolkit would end the process).
std::unique_ptr<QApplication> EnsureWidgetApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    const DisplayChoice display = ChooseDisplay();
    if (!display.usable)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    else if (!display.platform.empty())
        ::setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
    static int qtArgc = 1;
    static char qtName[] = "qlcsaver";
    static char* qtArgv[] = { qtName, nullptr };
    PrepareToolkitRuntimeFolder();
    return std::make_unique<QApplication>(qtArgc, qtArgv);
}

const char* ActionKindName(int kind)
{
    switch (kind) {
    case 0:
        return "Open URL";
    case 1:
        return "Show window";
    case 2:
        return "Next picture";
    case 3:
        return "Previous picture";
    case 4:
        return "Preview selected file";
    case 5:
        return "Open setting";
    case 6:
        return "Close window";
    case 9:
        return "Set as a Wallpaper";
    default:
        return "no command";
    }
}

// One line per component of the window, in creation order.
std::string DescribeWindowControls(const TfmQLCOnfigWindow& window, const TActionList& actions)
{
    std::string out;
    for (const auto& c : window.Components()) {
        std::string line = c->ClassName() + " " + QuotedForTerminal(c->Name());
        if (c->IsControl()) {
            const Rect r = c->WindowBounds();
            line += " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " size "
                + std::to_string(r.Width()) + "x" + std::to_string(r.Height());
            line += c->Visible() ? " visible" : " hidden";
        }
        line += c->Enabled() ? " enabled" : " disabled";
        line += " tag " + std::to_string(c->Tag);
        if (c->HasCaption())
            line += " text " + QuotedForTerminal(c->Caption());
        if (c->Timer())
            line += " interval " + std::to_string(c->Timer()->Interval);
        if (const TAction* a = c->Name().empty() ? nullptr : actions.Find(c->Name()))
            line += " action " + std::to_string(a->Kind) + " (" + ActionKindName(a->Kind) + ") "
                + QuotedForTerminal(Cp1252ToUtf8(a->Param1)) + " "
                + QuotedForTerminal(Cp1252ToUtf8(a->Param2)) + " "
                + QuotedForTerminal(Cp1252ToUtf8(a->Param3));
        out += line + "\n";
    }
    return out;
}

} // namespace

// Every window of the description as its text gives it, and its actions,
// for --dump. Nothing is built: --dump reads a package without starting the
// toolkit. --dump-window lists a window's controls as they are built.
std::string DescribeWindows(const TQLForms& forms)
{
    std::string out;
    for (size_t i = 0; i < forms.Forms.size(); ++i) {
        const TQLForm& form = *forms.Forms[i].second;
        const std::string key = "Windows." + std::to_string(i + 1);
        try {
            const WindowOutline outline = OutlineWindow(PrepareWindowText(form));
            out += key + ".Caption=" + QuotedForTerminal(outline.caption) + "\n";
            out += key + ".Controls=" + std::to_string(outline.controls.size()) + "\n";
            for (const WindowOutlineControl& c : outline.controls)
                out += key + ".Control=" + c.className + " " + QuotedForTerminal(c.name) + "\n";
        } catch (const std::exception& e) {
            out += key + ".Error=" + QuotedForTerminal(e.what()) + "\n";
        }
        out += key + ".Actions=" + std::to_string(form.Actions.Items.size()) + "\n";
        for (const auto& [name, a] : form.Actions.Items)
            out += key + ".Action=" + QuotedForTerminal(Cp1252ToUtf8(name)) + " " + std::to_string(a->Kind)
                + " (" + ActionKindName(a->Kind) + ") " + QuotedForTerminal(Cp1252ToUtf8(a->Param1)) + " "
                + QuotedForTerminal(Cp1252ToUtf8(a->Param2)) + " "
                + QuotedForTerminal(Cp1252ToUtf8(a->Param3)) + "\n";
    }
    return out;
}

int RunWindowTool(const std::vector<std::string>& args)
{
    WindowToolOptions options;
    try {
        options = ParseWindowToolOptions(args);
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 2;
    }
    const std::optional<std::string> programFile = ToolProgramFile(options.package);
    if (!programFile)
        return 1;
    const std::string& longName = *programFile;
    auto app = EnsureWidgetApplication();

    TQLCProject project;
    if (const auto failed = StartFromPackage(project, longName, !options.package.empty()))
        return *failed;

    int rc = 0;
    TQLForms forms; // outlives the window, which the process-wide state points at
    try {
        forms.LoadFromFile(project.UISetting.UIFile);
        if (!options.render.empty()) {
            // As the configuration window shows it: placeholders filled in,
            // grids and previews fed, visibility by Tag applied.
            const auto window = CreateDescribedWindow(forms, project, options.render);
            FormShow(*window);
            for (const auto& c : window->Components())
                if (const TQLThumbnail2* grid = c->Thumbnail())
                    grid->WaitForThumbnails();
            TApplication::Instance().ProcessMessages();
            SavePng(window->RenderToImage(), options.out);
            PrintOutput("qlcsaver: wrote %s (%d x %d)\n", options.out.c_str(), window->ClientWidth(),
                window->ClientHeight());
        } else {
            // The built tree, as the description gives it.
            const TQLForm& form = forms.Find(Trim(options.dump));
            const auto window = ReadDescribedWindow(form);
            const std::string text = DescribeWindowControls(*window, form.Actions);
            std::fwrite(text.data(), 1, text.size(), stdout);
        }
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n",
            QuotedForTerminal(ErrorText(e, options.render.empty() ? "list the window" : "render the window"))
                .c_str());
        rc = 1;
    }
    RemovePackageFiles(project);
    return rc;
}

} // namespace qlc
