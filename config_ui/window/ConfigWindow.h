#pragma once
// The configuration window: a described window built, filled in, shown
// modally and released. While it is open it keeps one current picture
// (CurrentIndex), which its previews show and its commands act on; when it
// closes, the current picture and the grids' check marks go to the user
// settings file.
//
// Everything here runs on the GUI thread. A "Show window" command opens
// another window the same way on top of the first, which waits until the
// second has closed; each window has its own CurrentIndex.
#include "config_ui/window/actions/Placeholders.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlc {

class TComponent;
class TfmQLCOnfigWindow;
class TQLCProject;
class TQLForms;
class TQLThumbnail2;
class TUserSettingsStore;

// A "Show window" refused because kMaxNestedWindows windows are open on
// top of each other already.
class NestedWindowsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The first command-line argument as given ("/C", "/c:1234", "" for none).
// The application title rule and the user settings file's in-use rule look
// at it; set once by the program entry before the first window.
void SetConfigurationArgument(std::string firstArgument);

// Process-wide state set by every ShowDescribedWindow (not owned here);
// nullptr before the first.
TQLForms* CurrentForms();
TQLCProject* CurrentProject();

// The user settings file of this program (beside the program file), in use
// by the rule of the program file's extension and the first argument.
TUserSettingsStore CurrentUserSettings();

// Steps up to the show: finds the window (name trimmed), prepares and reads
// it, fills in placeholders, sets CurrentForms and CurrentProject, reads the
// user settings into the project. Throws UIDescriptionError or
// WindowReadError (nothing shown then).
std::unique_ptr<TfmQLCOnfigWindow> CreateDescribedWindow(
    TQLForms& forms, TQLCProject& project, const std::string& name);

// Builds, shows modally and releases the named window; returns when it has
// closed, true when its close saved the user settings (see FormClose). owner: the window it is opened from,
// if any. The application title becomes the project's ProductName first when the program file ends in ".SCR"
// (any case) or the first argument is exactly "/C". Throws as CreateDescribedWindow, and NestedWindowsError
// when kMaxNestedWindows windows are open already; the caller shows the message.
bool ShowDescribedWindow(
    TQLForms& forms, TQLCProject& project, const std::string& name, TfmQLCOnfigWindow* owner = nullptr);

// The windows ShowDescribedWindow has open, the first window first and the
// one on top last.
const std::vector<TfmQLCOnfigWindow*>& OpenDescribedWindows();

// The show handler: current picture from the user settings file, every
// component prepared (click handlers, grids fed, previews shown, visibility
// by Tag bit 0; an error in one component does not stop the rest), then the
// previews and the current picture once more.
void FormShow(TfmQLCOnfigWindow& window);
// The close handler: the current picture and each grid's check marks
// written to the user settings file. The window closes whatever fails; a
// write that fails is told in an error box (and on standard error), once
// per close, and the result is false.
bool FormClose(TfmQLCOnfigWindow& window);

// Makes a picture the current one, kept within the picture list; every
// preview shows it. The grids' current cells do not move.
void SelectPicture(TfmQLCOnfigWindow& window, int32_t index);
// The thumbnail grids' OnSelectItem handler.
void SelectFromGrid(TfmQLCOnfigWindow& window, TQLThumbnail2* sender, int index);

} // namespace qlc
