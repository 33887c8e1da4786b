#pragma once
// The project: what the author decided for one screensaver. Created with
// defaults at start, filled from the project record of the saver package,
// then read by the slideshow and the configuration window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlc {

class IniFile;

// The display settings, one field per key of the settings record.
class TQLCSetting {
public:
    TQLCSetting();

    // [General]
    std::string ProductName = "My Screensaver";
    std::string Publisher;
    std::string Website;
    // [Default]
    bool Stretch = true;
    bool Proportional = false;
    bool Sound = true;
    bool Random = true;
    int32_t Duration = 30;
    bool Transition = true;
    int32_t TransitionTime = 2000;
    std::string TransitionEffects; // "1,2,...,169" by default
    bool Zoom = false;
    bool LivingZoom = false;
    int32_t ZoomDuration = 5;
    bool AutoWallpaper = false;
    int32_t Speed = 100;
    bool Music = true;
    bool Animation = true;
    int32_t ShowImageMode = 0;
    bool DirectX = false;
    int32_t DirectXQuality = 0;
    // [Advance]
    std::string MusicFile;
    int32_t MusicMode = 0;
    std::string PreviewFile;
    // [Build]
    int32_t BuildMethod = 2;
    std::string BuildFileName;
    bool BuildSmallThumbs = true;
    std::string BuildIcon;
    std::string BuildInstall;
    bool CustomIcon = false;

    // Reads every key in table order, each with the field's current value as
    // its default; a missing or unreadable file changes nothing.
    void LoadFromFile(const std::string& path);
    void Load(const IniFile& ini);

    struct Entry {
        std::string section;
        std::string key;
        std::string value; // Booleans as "1"/"0"
    };
    // Every setting with its value, in reading order.
    std::vector<Entry> Entries() const;
};

// The packaged images and whether each is included ("TRUE"/"FALSE").
class TQLCFileList {
public:
    std::vector<std::string> Files;
    std::vector<std::string> Included;

    // Clears both lists, then appends each key of [FileList] in file order.
    void LoadFromFile(const std::string& path);
    void Load(const IniFile& ini);
};

// Where the UI description lies.
class TUISetting {
public:
    std::string UIFile;

    void LoadFromFile(const std::string& path);
    void Load(const IniFile& ini);
};

class TQLCProject {
public:
    TQLCProject() = default;
    TQLCProject(const TQLCProject&) = delete;
    TQLCProject& operator=(const TQLCProject&) = delete;

    // Created in this order, released in reverse.
    TQLCFileList FileList;
    TQLCSetting Setting;
    TUISetting UISetting;

    // Reads the three INI records of the extracted project record at path
    // (file list, settings, UI settings). The records are extracted to
    // short-lived files beside path and deleted after reading; a record count
    // other than 3 or 4 leaves the project as it is.
    void LoadFromProjectRecord(const std::string& path);
    // Reads the three INI texts of a project record as LoadFromProjectRecord
    // reads its files (an empty text for a record the package lacks).
    void LoadFromProjectTexts(
        std::string_view fileList, std::string_view settings, std::string_view uiSettings);
};

// Whether a project record of that record count holds the three INI texts
// (3, or 4 with a fourth record that is not read).
inline bool IsProjectRecordCount(int32_t count)
{
    return count == 3 || count == 4;
}

// Every transition id from 1 to 169, comma-separated.
std::string AllTransitionEffects();

// The folder shared by the maker's screensavers for common media: the
// program-files folder + "Tessaro/Common/" (separators of this platform).
std::string CommonFolder();

} // namespace qlc
