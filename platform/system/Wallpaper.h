#pragma once
// The desktop wallpaper setter: saves a picture as a BMP file and asks the
// running desktop (GNOME, KDE, XFCE, or any other through feh) to show it.
// Every desktop command runs as a program of its own, without a shell.
#include "platform/gfx/Bitmap.h"

#include <string>
#include <utility>
#include <vector>

namespace qlc {

// One program run of the wallpaper setter, without a shell.
struct WallpaperCommand {
    std::string program;
    std::vector<std::string> args;
    friend bool operator==(const WallpaperCommand&, const WallpaperCommand&) = default;
};

// The desktops the wallpaper setter knows.
enum class DesktopKind { Gnome, Kde, Xfce, Other };
// From XDG_CURRENT_DESKTOP (and DESKTOP_SESSION).
DesktopKind CurrentDesktop();

// How the desktop places its wallpaper now, as read before it is changed.
struct DesktopPlacement {
    // GNOME: the output of reading org.gnome.desktop.background picture-options.
    std::string gnomePictureOptions;
    // XFCE: each property of the desktop's channel with its value.
    std::vector<std::pair<std::string, std::string>> xfceProperties;
};

// The commands that make the BMP at path the wallpaper of that desktop and,
// where the desktop tiles its wallpaper, show it centred instead (other
// placements are left as they are). The path reaches each program as one
// argument; inside the script text of the KDE call it is escaped as a
// string literal.
std::vector<WallpaperCommand> WallpaperCommands(
    DesktopKind desktop, const std::string& path, const DesktopPlacement& placement = {});

// The XFCE listing of properties with their values (xfconf-query -l -v).
std::vector<std::pair<std::string, std::string>> ParseXfceListing(const std::string& listing);

// The JavaScript string literal of a text (quotes, backslashes and control
// characters escaped), for the KDE shell's script.
std::string ScriptStringLiteral(const std::string& text);

// What became of a wallpaper request.
struct WallpaperResult {
    enum class Outcome {
        Shown, // the file is written and a desktop program took it
        NotShown, // the file is written, but no desktop program could be run or took it
        NotWritten, // the file could not be written; nothing else was tried
    };
    Outcome outcome = Outcome::NotWritten;
    // The desktop programs asked to show it, once each, in order ("gsettings").
    std::vector<std::string> asked;
};

// Saves a copy of the bitmap as a BMP file of 32 bits per pixel at path,
// sets "TileWallpaper" to "0" through the system settings, reads how the
// desktop places its wallpaper and asks it to show the file, not tiled.
// Shown when at least one of the desktop's commands ran and succeeded (a
// desktop without the newer dark-style key still shows the picture).
WallpaperResult SetWallpaper(const Bitmap& bitmap, const std::string& path);

} // namespace qlc
