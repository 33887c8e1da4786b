#pragma once
// The commands behind a described window's clickable controls. Each window's
// action table pairs control names with a command kind and three
// parameters; RunAction is the click handler the window gives its labels,
// shapes, panels, bevels, images, previews, bitmap and picture buttons.
// The commands reach the window they run in through ActionWindow alone,
// which the configuration window implements (ConfigWindow).
//
// Kinds: 0 "Open URL", 1 "Show window", 2 "Next picture", 3 "Previous
// picture", 4 "Preview selected file", 5 "Open setting", 6 "Close window",
// 9 "Set as a Wallpaper"; any other kind does nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace qlc {

class TComponent;
class TfmQLCOnfigWindow;
class TQLCProject;
class TQLForms;
class TUserSettingsStore;

// The command kinds RunAction carries out.
enum ActionKind : int {
    kOpenUrl = 0,
    kShowWindow = 1,
    kNextPicture = 2,
    kPreviousPicture = 3,
    kPreviewSelectedFile = 4,
    kOpenSetting = 5,
    kCloseWindow = 6,
    kSetWallpaper = 9,
};

// The confirmation asked before the wallpaper is set.
inline constexpr const char* kWallpaperQuestion
    = "You are about to set the selected picture as wallpaper.\r\nDo you want to proceed?";

// The configuration window a command runs in, as the commands see it. The
// window owns its current picture: the commands read it and move it here.
class ActionWindow {
public:
    virtual ~ActionWindow() = default;
    // The described window itself: its name, its components, closing it.
    virtual TfmQLCOnfigWindow& Window() = 0;
    // The description and the project the window was built from; nullptr
    // before the first window.
    virtual TQLForms* Forms() const = 0;
    virtual TQLCProject* Project() const = 0;
    // The current picture's index in the project's picture list.
    virtual int32_t CurrentIndex() const = 0;
    // Makes a picture the current one, kept within the picture list.
    virtual void SelectPicture(int32_t index) = 0;
    // Shows the named window of the description modally on top of this one;
    // returns when it has closed. Throws when it cannot be read.
    virtual void ShowWindow(const std::string& name) = 0;
    // The user settings file the settings dialog edits.
    virtual TUserSettingsStore UserSettings() const = 0;
};

// Runs the action of sender (a control of window): the first action of the
// control's name in the window's action table, its three parameters with
// placeholders filled in. A control without an action does nothing. Errors
// (a window name the description lacks, a picture that cannot be loaded)
// are shown in a message box; the window stays open.
void RunAction(ActionWindow& window, TComponent& sender);

// The wallpaper file of this program: the program file's path with ".bmp"
// appended to the whole name.
std::string WallpaperFileName();

// What "Set as a Wallpaper" says when the picture was written to file but
// no desktop program took it; asked: the programs it tried.
std::string WallpaperNotShownMessage(const std::string& file, const std::vector<std::string>& asked);

} // namespace qlc
