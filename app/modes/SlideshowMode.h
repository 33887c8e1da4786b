#pragma once
// The screensaver mode (/S) of the program entry: where the slideshow is
// shown (full screen, --window, a screensaver host's window) and how it ends.
#include <string>

namespace qlc {

class TQLCProject;
struct CommandLine;

// What /S says when there is no display and no host window.
inline constexpr const char* kNoDisplayForSlideshow
    = "qlcsaver: no display to show the slideshow on (DISPLAY is not set); "
      "use --record DIR to record it as pictures instead";

// "WxH" with both sides from 1 to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

// Runs the slideshow for the loaded project; returns the exit code.
int RunSlideshowMode(TQLCProject& project, const CommandLine& commandLine);

} // namespace qlc
