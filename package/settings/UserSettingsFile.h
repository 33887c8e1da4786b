#pragma once
// The user settings file: a small INI file beside the screensaver that keeps
// the user's choices over the packaged project settings (section "Setting"),
// the user's own music (section "MusicList"), the picture selected last
// ("Index") and the pictures unchecked in a thumbnail grid (section "Files").
//
// One reader serves both sides. The screensaver and the configuration window
// differ only in the values they assume for keys the file lacks, so the
// caller passes its side's defaults in.
#include "platform/core/text/IniFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qlc {

class TQLCProject;
class TQLCSetting;

// The values that move between the file, the settings dialog and the project.
struct TUserSettings {
    int32_t ImageSize = -1; // 0 original size, 1 stretched, 2 stretched proportionally
    int32_t ImageMode = 0; // the project's ShowImageMode
    int32_t SpeedIndex = -1; // key "Speed": an index into the speed table
    bool Sound = false;
    bool Music = false;
    bool Transition = false;
    int32_t Duration = 0;
    bool DirectX = true;
    int32_t DirectXQuality = 1;
    bool CustomMusic = false;
    bool ShuffleMusic = true;
    std::vector<std::string> MusicList; // full paths, in play order

    friend bool operator==(const TUserSettings&, const TUserSettings&) = default;
};

// The screensaver side's values for missing keys: ImageSize and SpeedIndex
// -1 (the project's Stretch, Proportional and Speed stay); ImageMode, Sound,
// Music, Transition and Duration from the project; DirectX on at quality 1
// whatever the project says; no custom music, shuffled; an empty list.
TUserSettings ScreenSaverUserSettingsDefaults(const TQLCSetting& setting);

// The user settings file of a program file: its path up to the last "." of
// the file name, plus ".ini" (a name without a dot gets ".ini" appended; a
// dot in a folder name never counts).
std::string UserSettingsFileName(const std::string& programPath);
// The user settings file of this program (the long form of its own path).
std::string UserSettingsFileName();

// The largest user settings file read (a real one holds a few hundred lines).
inline constexpr uint64_t kMaxUserSettingsFileBytes = 16ull << 20;
inline constexpr size_t kMaxUserSettingsFileLines = 65536;
// The permission bits of a user settings file written anew (under the umask).
inline constexpr unsigned kUserSettingsFileMode = 0644;

// The text of the user settings file at path, read as a regular file of at
// most kMaxUserSettingsFileBytes in at most kMaxUserSettingsFileLines lines
// (each line costs memory and time on every change). A link in its place is not followed (the
// file is the screensaver's own; what a link beside a downloaded screensaver
// points to is nobody's settings), and a FIFO, a device, a folder or a
// larger file is not read either (and never blocks the read). nullopt when
// there is no file, or when there is something else, which is then told on
// standard error once per run: "the settings file P is not used: cannot
// read P: it is a symbolic link, which is not followed".
std::optional<std::string> ReadUserSettingsText(const std::string& path);

// Changes the user settings file at path in one step: its text as
// ReadUserSettingsText gives it (empty when there is none or it is not
// used), changed in memory, then written as a new regular file that replaces
// whatever had the name. A link there is replaced, its target neither read
// nor changed; a regular file keeps its permission bits, a new one gets
// kUserSettingsFileMode under the umask. Throws IniWriteError when the file
// cannot be written.
void RewriteUserSettingsFile(const std::string& path, const std::function<void(IniFile&)>& change);

class TUserSettingsFile {
public:
    // Reads the file at path (ReadUserSettingsText); a missing file, or
    // anything there that is not used, reads as empty.
    explicit TUserSettingsFile(std::string path);

    const std::string& FileName() const { return m_path; }
    bool Exists() const { return m_exists; }

    // Section "Setting" and the keys of section "MusicList" in file order;
    // every key the file lacks takes its value from defaults. Without the
    // file the defaults stand as they are.
    TUserSettings Read(const TUserSettings& defaults) const;
    // Key "Index" of section "Setting", 0 when missing.
    int32_t ReadSelectedIndex() const;
    // The keys of section "Files": the unchecked pictures' indices in decimal.
    std::vector<std::string> UncheckedPictureKeys() const;

private:
    std::string m_path;
    bool m_exists = false;
    IniFile m_ini;
};

// The screensaver's start: applies the user settings file at path to the
// project (nothing when it does not exist). The Setting values replace the
// project's (ImageSize and Speed only when present and, for Speed, inside the
// table); custom music becomes the project's music list, played shuffled or
// in order; in image mode 3 only the picture at "Index" is included (an index
// beyond the pictures counts as 0); in image mode 2 the pictures listed in
// "Files" are left out.
void ApplyUserSettingsFile(TQLCProject& project, const std::string& path);

} // namespace qlc
