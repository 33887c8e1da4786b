#pragma once
// The demo screensaver generator. main() creates the project folder and
// hands a DemoProject to each generator part in turn; each part writes its
// files into the folder and lists them here. main() then writes project.ini,
// which qlcpack turns into a screensaver.
#include <string>
#include <vector>

namespace qlc::demo {

struct DemoSetting {
    std::string section;
    std::string key;
    std::string value;
};

struct DemoProject {
    std::string folder; // the project folder, with trailing '/'
    bool small = false; // smaller pictures and fewer files (for quick tests)
    struct Picture {
        std::string file; // relative to folder
        bool included = true;
    };
    std::vector<Picture> pictures; // [FileList], in slideshow order
    std::vector<std::string> files; // [Files]: other packaged files (sounds, sprites, ...)
    std::vector<std::string> music; // [Advance] MusicFile entries (files in the folder)
    std::string previewFile; // [Advance] PreviewFile
    std::string uiFile; // [UI] UIFile
    std::vector<DemoSetting> settings; // further settings; a later entry for the same key wins
};

// Plain pictures drawn by code (DemoPictures.cpp); also sets the preview picture.
void AddDemoPictures(DemoProject& project);
// Image containers (DemoContainers.cpp).
void AddDemoContainers(DemoProject& project);
// Sprite pictures, and sprites placed on the containers written before (DemoSprites.cpp).
void AddDemoSprites(DemoProject& project);
// Sounds and music (DemoSounds.cpp).
void AddDemoSounds(DemoProject& project);
// The configuration window description (DemoWindow.cpp).
void AddDemoWindow(DemoProject& project);

// Writes project.ini for the project.
void WriteDemoProjectIni(const DemoProject& project);

// Writes bytes to folder + name; throws std::runtime_error on failure.
void WriteDemoFile(const DemoProject& project, const std::string& name, const std::string& bytes);

} // namespace qlc::demo
