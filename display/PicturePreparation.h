#pragma once
// Slideshow order and picture preparation helpers, and the small graphics
// routines the configuration side shares: the playlist, the next index by
// display order, picture kinds, the presenter's frame sizes, the proportional
// fit, the colour mix, bilinear and Lanczos resampling, the screen's colour
// depth and the wallpaper setter. (PrepareImage itself is a step of the
// slideshow window, TQLfmScrSvr, and is defined beside these helpers.)
#include "platform/gfx/Bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlc {

class TQLCProject;

// The entries of the project's Files whose Included value is "TRUE", in
// file-list order.
std::vector<std::string> BuildPlaylist(const TQLCProject& project);

// Modes 0 and 2 show pictures in random order; every other mode in list order.
bool IsRandomOrder(int32_t showImageMode);

// The next position by the display order. Random order: 0 with fewer than two
// entries, else Random(count) drawn again until it differs from index. List
// order: index + 1, wrapping to 0 (from -1 the first is 0).
int32_t NextIndex(int32_t index, int32_t count, int32_t showImageMode);

// ".JPG", ".BMP" and ".GIF" (any case) are plain picture files; every other
// extension is an image container.
bool IsPlainPicturePath(const std::string& path);

// The presenter's frame size for a quality: 0 is 1024 x 768, 1 is 800 x 600,
// 2 is 640 x 480; false for any other value.
bool QualityFrameSize(int32_t quality, int& width, int& height);
// A plain picture in presenter mode with a quality outside the table uses 800 x 600.
void PlainPictureFrameSize(int32_t quality, int& width, int& height);

// Stretching with the proportional rule: a w x h picture on a screen of
// screenW x screenH. When h * screenW div screenH < w the picture is
// relatively wider: the height becomes screenW / (w / h); otherwise the width
// becomes (w / h) * screenH; halves round to even.
void ProportionalSize(int w, int h, int screenW, int screenH, int& outW, int& outH);

// Centring offsets: (screen - image) div 2 on each axis (negative when the
// picture is larger than the screen).
inline int CentreOffset(int screen, int image)
{
    return (screen - image) / 2;
}

// A colour as the configuration side names it: 0x00BBGGRR, or 0xFF000000 plus
// a system colour index.
using TColor = int32_t;
// The RGB value of a colour (system colours resolved), 0x00BBGGRR.
TColor ColorToRGB(TColor c);
// For each channel a of c1 and b of c2:
// 255 - ((255 - a) * p + (255 - b) * 100) div 100, limited to 0..255.
TColor Mix(TColor c1, TColor c2, int32_t p);

// Bilinear resampling (SmoothResize) is shared with the animation engine
// (animation/AnimationEngine.h).

// Lanczos resampling (3 lobes) of the whole source into the destination's
// current size.
void StretchLanczos(const Bitmap& source, Bitmap& destination);

// Bits per pixel of the screen the slideshow runs on; 16 when it cannot be
// found out.
int ScreenBitsPerPixel();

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

// The commands that make the BMP at path the wallpaper of that desktop. For
// XFCE, properties are the image properties that xfconf lists for the
// desktop (the caller runs the listing first). The path reaches each program
// as one argument; inside the script text of the KDE call it is escaped as a
// string literal.
std::vector<WallpaperCommand> WallpaperCommands(
    DesktopKind desktop, const std::string& path, const std::vector<std::string>& xfceProperties = {});

// The JavaScript string literal of a text (quotes, backslashes and control
// characters escaped), for the KDE shell's script.
std::string ScriptStringLiteral(const std::string& text);

// Saves a copy of the bitmap as a BMP file at path, sets "TileWallpaper" to
// "0" through the system settings and asks the desktop to show the file as
// its wallpaper. Returns false when the file could not be written; a desktop
// that refuses leaves the file written.
bool SetWallpaper(const Bitmap& bitmap, const std::string& path);

} // namespace qlc
