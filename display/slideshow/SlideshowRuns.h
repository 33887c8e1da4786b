#pragma once
// The runs that show the slideshow window: the screensaver mode, the
// single-picture run and the modal show they share.
#include "package/settings/ProjectSettings.h"
#include "platform/ui/screens/ScreenWindow.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace qlc {

// How the slideshow window is placed: full screen unless a run asks for an
// ordinary window (--window) or a screensaver host's window.
struct SlideshowPlacement {
    ScreenPlacement placement = ScreenPlacement::FullScreen;
    int width = 1024; // Windowed
    int height = 768;
    uint64_t hostWindow = 0; // Hosted
    // Music and sound effects play (a host runs an instance on every
    // monitor, and one of them alone is heard).
    bool audible = true;
};

// Why a slideshow could not run at all.
class SlideshowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The screensaver mode. Shows "This screensaver does not contain any image."
// for a project without pictures. Throws SlideshowUnavailable when there is
// no display to show it on (the caller reports it and exits).
void RunScreenSaver(TQLCProject& project, const SlideshowPlacement& placement = {});
// Shows one picture full screen as a slideshow of one.
void RunSingleImage(TQLCProject& project, const std::string& path, const SlideshowPlacement& placement = {});
// Fills single (a new project) for that slideshow of one: the picture at path alone, the
// given project's Stretch, Proportional, DirectX, DirectXQuality and Speed,
// sound on, music off, and then the user settings file at
// userSettingsFile (how long, how large, how fast, sound, music,
// transitions). The file's choice of pictures (image mode 2's unchecked
// pictures, mode 3's "Index") speaks of the whole list and never leaves the
// one picture out.
void MakeSingleImageProject(const TQLCProject& project, const std::string& path,
    const std::string& userSettingsFile, TQLCProject& single);
// Shows the slideshow window modally for the prepared project (steps 2 to 4
// of the screensaver run). Also used by tests.
void ShowSlideshowModal(TQLCProject& project, const SlideshowPlacement& placement = {});

} // namespace qlc
