/*
 * Carries out the command tied to a clicked control. RunAction finds the window's form by name,
 * then the action by the sender's name, fills the placeholders in its first parameter and branches
 * on the kind. Opening an address and setting the wallpaper have helpers here; the other commands
 * go through ActionWindow or to the slideshow and settings code. Names are converted from UTF-8 to
 * code page 1252 for the lookups, and parameters back to UTF-8 where they are shown or opened.
 * Failures end in message boxes rather than reaching the caller as standard exceptions.
 */
#include "config_ui/window/actions/Actions.h"

#include "config_ui/forms/UIDescription.h"
#include "config_ui/settings/SettingsDialog.h"
#include "config_ui/settings/UserSettings.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/actions/Placeholders.h"
#include "config_ui/window/actions/WebAddress.h"
#include "display/slideshow/SlideshowRuns.h"
#include "package/PackageReader.h"
#include "package/container/Container.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/system/Wallpaper.h"
#include "platform/ui/windows/MessageBox.h"

#include <exception>

namespace qlc {

namespace {

// The picture at the window's current index; nullptr when there is none.
const std::string* CurrentPicture(const ActionWindow& window, const TQLCProject& project)
{
    const std::vector<std::string>& files = project.FileList.Files;
    const int32_t index = window.CurrentIndex();
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. An empty list fails the second test for every index.
    if (index < 0 || static_cast<size_t>(index) >= files.size())
        return nullptr;
    return &files[static_cast<size_t>(index)];
}

void OpenUrl(const std::string& param1)
{
    const std::string address = Cp1252ToUtf8(param1);
    // WebAddressToOpen decides whether the address is accepted and in which form. The length limit
    // applies to that form, and it is the one opened, while the messages quote the address as the
    // action gave it.
    if (const std::optional<std::string> accepted = WebAddressToOpen(address)) {
        if (accepted->size() > kMaxOpenedAddressBytes)
            ShowMessageBox(LongAddressMessage(address, accepted->size()), MessageBoxIcon::Warning);
        else if (!OpenWebAddress(*accepted))
            ShowMessageBox(UnopenedAddressMessage(address), MessageBoxIcon::Warning);
    } else
        ShowMessageBox(RefusedAddressMessage(address), MessageBoxIcon::Warning);
}

// What a command does, for the message when memory runs out while it runs.
std::string WhatTheCommandDoes(int kind, const std::string& param1)
{
    // Supplies the activity that ErrorText works into its message; kinds without a phrase of their
    // own share the general one.
    switch (kind) {
    case kOpenUrl:
        return "open the address";
    case kShowWindow:
        return "show the window \"" + Cp1252ToUtf8(Trim(param1)) + "\"";
    case kPreviewSelectedFile:
        return "show the picture";
    case kOpenSetting:
        return "open the settings";
    case kSetWallpaper:
        return "set the wallpaper";
    default:
        return "carry out the command";
    }
}

void SetAsWallpaper(const ActionWindow& window, const TQLCProject& project)
{
    // Any answer but Yes, closing the box included, ends the command before a file is read.
    if (ShowMessageBox(kWallpaperQuestion, MessageBoxIcon::Question, MessageBoxButtons::YesNo)
        != MessageBoxResult::Yes)
        return;
    // Without pictures there is nothing to take.
    const std::string* path = CurrentPicture(window, project);
    if (!path)
        return;
    Bitmap picture;
    // The extension is compared in upper case, so ".qlp" counts too. Such a file is a container
    // whose embedded picture is used, and one that loads but holds no picture is reported like one
    // that cannot be read.
    if (UpperCase(ExtractFileExt(*path)) == ".QLP") {
        TProject container;
        if (!container.LoadFromFile(*path) || container.Picture.Empty()) {
            ShowErrorBox("File: " + *path + "\r\nThe picture container could not be read.");
            return;
        }
        picture.Swap(container.Picture);
    } else {
        picture = LoadPicture(*path); // PictureError names the file and the fault
    }
    const std::string target = WallpaperFileName();
    const WallpaperResult result = SetWallpaper(picture, target);
    // The two failures differ: in the first no usable file was written, in the second the picture
    // is saved and only the desktop did not take it. Success shows no message.
    if (result.outcome == WallpaperResult::Outcome::NotWritten)
        ShowErrorBox("The wallpaper could not be written to " + target + ".");
    else if (result.outcome == WallpaperResult::Outcome::NotShown)
        ShowMessageBox(WallpaperNotShownMessage(target, result.asked), MessageBoxIcon::Warning);
}

} // namespace

std::string WallpaperNotShownMessage(const std::string& file, const std::vector<std::string>& asked)
{
    std::string text
        = "The picture was saved as " + file + ", but the desktop did not take it as its wallpaper";
    if (asked.empty())
        return text + " (it named no backdrop to set).";
    text += " (tried: ";
    // The separator precedes each name but the first: "a" and "b" give "(tried: a, b).".
    for (size_t i = 0; i < asked.size(); ++i)
        text += (i ? ", " : "") + asked[i];
    return text + ").";
}

std::string WallpaperFileName()
{
    return ProgramFilePath() + ".bmp";
}

void RunAction(ActionWindow& window, TComponent& sender)
{
    TQLForms* forms = window.Forms();
    TQLCProject* project = window.Project();
    // Before the first window there is no description or project, and a click then does nothing.
    // The same holds for an unnamed sender and for a name without an action.
    if (!forms || !project)
        return;
    const TQLForm* form = forms->TryFind(Utf8ToCp1252(window.Window().Name));
    if (!form || sender.Name().empty())
        return;
    const TAction* action = form->Actions.Find(Utf8ToCp1252(sender.Name()));
    if (!action)
        return;
    // Param2 and Param3 are kept in the table; no command uses them.
    const std::string param1 = FillPlaceholderText(action->Param1, *project);

    try {
        switch (action->Kind) {
        case kOpenUrl:
            OpenUrl(param1);
            break;
        case kShowWindow:
            window.ShowWindow(param1);
            break;
        case kNextPicture:
            // May step past either end of the list; SelectPicture keeps the index within it.
            window.SelectPicture(window.CurrentIndex() + 1);
            break;
        case kPreviousPicture:
            window.SelectPicture(window.CurrentIndex() - 1);
            break;
        case kPreviewSelectedFile:
            if (const std::string* path = CurrentPicture(window, *project))
                RunSingleImage(*project, *path);
            break;
        case kOpenSetting:
            EditUserSettings(window.UserSettings(), *project, &window.Window());
            break;
        case kCloseWindow:
            window.Window().Close();
            break;
        case kSetWallpaper:
            SetAsWallpaper(window, *project);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        // Errors from any command arrive here, such as a picture that fails to load or a window
        // that cannot be read, so the click handler returns normally and the window stays open.
        ShowErrorBox(ErrorText(e, WhatTheCommandDoes(action->Kind, param1)));
    }
}

} // namespace qlc
