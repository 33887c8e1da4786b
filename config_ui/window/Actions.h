#pragma once
// The commands behind a described window's clickable controls. Each window's
// action table pairs control names with a command kind and three
// parameters; RunAction is the click handler the window gives its labels,
// shapes, panels, bevels, images, previews, bitmap and picture buttons.
//
// Kinds: 0 "Open URL", 1 "Show window", 2 "Next picture", 3 "Previous
// picture", 4 "Preview selected file", 5 "Open setting", 6 "Close window",
// 9 "Set as a Wallpaper"; any other kind does nothing.
#include <cstdint>
#include <string>

namespace qlc {

class TComponent;
class TfmQLCOnfigWindow;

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

// Runs the action of sender (a control of window): the first action of the
// control's name in the window's action table, its three parameters with
// placeholders filled in. A control without an action does nothing. Errors
// (a window name the description lacks, a picture that cannot be loaded)
// are shown in a message box; the window stays open.
void RunAction(TfmQLCOnfigWindow& window, TComponent& sender);

// The wallpaper file of this program: the program file's path with ".bmp"
// appended to the whole name.
std::string WallpaperFileName();

} // namespace qlc
