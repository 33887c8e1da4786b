#pragma once
// The configuration side of the user settings file (package/settings/UserSettingsFile
// owns the format and the one reader): whether the file is in use, the
// configuration window's defaults, and the writes of the settings dialog, of
// the selected picture and of the thumbnail grids' check marks.
//
// Every write builds the new file text in memory and replaces the file at
// once (a sibling temporary file renamed over it), so the file is never left
// half-written. A write that cannot be saved throws IniWriteError and leaves
// the file as it was.
#include "package/settings/UserSettingsFile.h"

#include <cstdint>
#include <string>

namespace qlc {

class TQLCProject;
class TQLCSetting;
class TQLThumbnail2;

// Whether the configuration side reads and writes the file: the program file
// (or the package file standing for it) ends in ".scr" in any case, or the
// first argument, upper-cased, is exactly "/C" ("/c:1234" is not).
bool UserSettingsFileInUse(const std::string& programPath, const std::string& firstArgument);

// The configuration side's values for missing keys: everything from the
// project (ImageSize from Stretch and Proportional, SpeedIndex the table
// index nearest the project's Speed, the lower one on a tie), no custom
// music, shuffled, an empty music list.
TUserSettings ConfigurationUserSettingsDefaults(const TQLCSetting& setting);

class TUserSettingsStore {
public:
    TUserSettingsStore(std::string fileName, bool inUse);

    bool InUse() const { return m_inUse; }
    const std::string& FileName() const { return m_fileName; }

    // Fills out from the project and the fixed defaults, then, when the file
    // is in use and exists, from the file. A stored "Speed" outside 0..20 is
    // ignored (the project's index stays). Returns InUse().
    bool ReadUserSettings(const TQLCProject& project, TUserSettings& out) const;
    // Section "Setting" (every key but "Index") and a new section
    // "MusicList" in list order. Paths that cannot be kept as a key of their
    // own (a line break or '=' in them, a leading ';' or '[', blanks at
    // either end) are left out; a path listed twice is written once, while
    // paths differing only in case are different files and each keeps its
    // line. Nothing when not in use.
    void WriteUserSettings(const TUserSettings& settings) const;

    // Key "Index" (0 when missing); index stays as it was when not in use.
    void ReadSelectedIndex(int32_t& index) const;
    void WriteSelectedIndex(int32_t index) const;

    // Section "Files": one key per unchecked picture of the grid (0-based
    // index in decimal). Restore checks every picture of the grid, then
    // unchecks the ones listed; keys matching no picture are ignored. Both
    // do nothing when not in use.
    void SaveUncheckedPictures(const TQLThumbnail2& grid) const;
    void RestoreCheckedPictures(TQLThumbnail2& grid) const;

private:
    std::string m_fileName;
    bool m_inUse;
};

// The store of this program: the file beside programPath (see
// UserSettingsFileName), in use by the rule above.
TUserSettingsStore UserSettingsStoreFor(const std::string& programPath, const std::string& firstArgument);

// Copies ImageMode, Duration, Sound, Music and Transition into the project,
// the table speed at SpeedIndex (an index outside the table leaves Speed
// alone), and Stretch = ImageSize > 0, Proportional = ImageSize == 2.
// DirectX, DirectXQuality and the music settings are not copied.
void ApplyUserSettings(const TUserSettings& settings, TQLCProject& project);

} // namespace qlc
