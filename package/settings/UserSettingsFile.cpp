/*
 * Reads the INI file holding a user's choices and lays them over the loaded project.
 * ReadUserSettingsText is the single way in: both the TUserSettingsFile constructor and
 * RewriteUserSettingsFile go through it, so reading and changing obey the same limits.
 * ApplyUserSettingsFile takes its defaults from the project, reads the file against them, writes
 * the result back and then adjusts the picture inclusion list. The project must be loaded first,
 * because its settings serve as the defaults and its picture list decides which indices are valid.
 */
#include "package/settings/UserSettingsFile.h"
#include "package/SpeedTable.h"
#include "platform/core/files/Files.h"

#include "package/PackageReader.h"
#include "package/container/ContainerRecords.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace qlc {

namespace {

constexpr const char* kSetting = "Setting";

// Lines as the INI reader splits them: at CR LF, CR or LF.
size_t LineCount(std::string_view text)
{
    size_t lines = 0;
    // A CR directly before an LF is passed over, so the pair counts once, at the LF.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            ++lines;
    // A last line without an ending still counts: "a\r\nb" gives 1 at the LF plus 1 for "b", while
    // "a\n" gives 1 and an empty text 0.
    return lines + (!text.empty() && text.back() != '\n' && text.back() != '\r' ? 1 : 0);
}

} // namespace

std::optional<std::string> ReadUserSettingsText(const std::string& path)
{
    try {
        std::string text = ReadRegularFile(path, kMaxUserSettingsFileBytes, Links::Refuse);
        // Thrown inside the try on purpose: the handler below then logs it and returns nullopt, as
        // for a failed read.
        if (LineCount(text) > kMaxUserSettingsFileLines)
            throw FileError("read", path, EFBIG,
                "it has more than " + std::to_string(kMaxUserSettingsFileLines) + " lines");
        return text;
    } catch (const FileError& e) {
        // Having no settings file is an ordinary state, so ENOENT gives nullopt without a message.
        if (e.ErrorNumber() != ENOENT)
            ErrorOnce("the settings file " + path + " is not used: " + e.what());
        return std::nullopt;
    }
}

void RewriteUserSettingsFile(const std::string& path, const std::function<void(IniFile&)>& change)
{
    IniFile text = IniFile::FromText(ReadUserSettingsText(path).value_or(std::string()));
    // Runs outside the try, so an exception from the callback reaches the caller unchanged and
    // before anything is written.
    change(text);
    try {
        WriteFileAtomically(path, text.Text(), kUserSettingsFileMode);
    } catch (const FileError& e) {
        throw IniWriteError(e.what());
    }
}

TUserSettings ScreenSaverUserSettingsDefaults(const TQLCSetting& setting)
{
    TUserSettings d;
    // -1 stands for "not stored". The project keeps size as two flags and speed as a table value,
    // so neither has an index to copy here.
    d.ImageSize = -1;
    d.ImageMode = setting.ShowImageMode;
    d.SpeedIndex = -1;
    d.Sound = setting.Sound;
    d.Music = setting.Music;
    d.Transition = setting.Transition;
    d.Duration = setting.Duration;
    d.DirectX = true;
    d.DirectXQuality = 1;
    d.CustomMusic = false;
    d.ShuffleMusic = true;
    return d;
}

std::string UserSettingsFileName(const std::string& programPath)
{
    return ChangeFileExt(programPath, ".ini");
}

std::string UserSettingsFileName()
{
    return UserSettingsFileName(GetLongFileName(ProgramFilePath()));
}

TUserSettingsFile::TUserSettingsFile(std::string path)
    : m_path(std::move(path))
    , m_ini(IniFile::FromText(""))
{
    // Uses m_path because path has been moved from. An empty file still counts as existing.
    if (std::optional<std::string> text = ReadUserSettingsText(m_path)) {
        m_exists = true;
        m_ini = IniFile::FromText(*text);
    }
}

TUserSettings TUserSettingsFile::Read(const TUserSettings& defaults) const
{
    if (!m_exists)
        return defaults;
    // MusicList comes from the file alone here; the list in defaults is returned only when there
    // is no file.
    TUserSettings u;
    u.ImageSize = m_ini.ReadInteger(kSetting, "ImageSize", defaults.ImageSize);
    u.ImageMode = m_ini.ReadInteger(kSetting, "ImageMode", defaults.ImageMode);
    u.SpeedIndex = m_ini.ReadInteger(kSetting, "Speed", defaults.SpeedIndex);
    u.Sound = m_ini.ReadBool(kSetting, "Sound", defaults.Sound);
    u.Music = m_ini.ReadBool(kSetting, "Music", defaults.Music);
    u.Transition = m_ini.ReadBool(kSetting, "Transition", defaults.Transition);
    u.Duration = m_ini.ReadInteger(kSetting, "Duration", defaults.Duration);
    u.DirectX = m_ini.ReadBool(kSetting, "DirectX", defaults.DirectX);
    u.DirectXQuality = m_ini.ReadInteger(kSetting, "DirectXQuality", defaults.DirectXQuality);
    u.CustomMusic = m_ini.ReadBool(kSetting, "CustomMusic", defaults.CustomMusic);
    u.ShuffleMusic = m_ini.ReadBool(kSetting, "ShuffleMusic", defaults.ShuffleMusic);
    // Music paths are file names, which differ by case here.
    u.MusicList = m_ini.ReadSectionExactKeys("MusicList");
    return u;
}

int32_t TUserSettingsFile::ReadSelectedIndex() const
{
    return m_ini.ReadInteger(kSetting, "Index", 0);
}

std::vector<std::string> TUserSettingsFile::UncheckedPictureKeys() const
{
    return m_ini.ReadSection("Files");
}

void ApplyUserSettingsFile(TQLCProject& project, const std::string& path)
{
    const TUserSettingsFile file(path);
    if (!file.Exists())
        return;
    TQLCSetting& s = project.Setting;
    // Taken before any field of s changes, so a key the file lacks writes the project's own value
    // back, apart from the fixed DirectX defaults.
    const TUserSettings u = file.Read(ScreenSaverUserSettingsDefaults(s));

    if (u.CustomMusic) {
        // The paths are joined as "a.mp3;b.mp3". Custom music with an empty list clears the
        // project's MusicFile.
        std::string list;
        for (const auto& key : u.MusicList) {
            if (!list.empty())
                list += ';';
            list += key;
        }
        s.MusicFile = list;
        s.MusicMode = u.ShuffleMusic ? 0 : 1;
    }

    s.ShowImageMode = u.ImageMode;
    s.Duration = u.Duration;
    s.Sound = u.Sound;
    s.Music = u.Music;
    s.Transition = u.Transition;
    s.DirectX = u.DirectX;
    s.DirectXQuality = u.DirectXQuality;
    // A stored speed outside the table leaves the project's speed alone.
    if (u.SpeedIndex >= 0 && u.SpeedIndex < static_cast<int32_t>(SpeedTable.size()))
        s.Speed = SpeedTable[static_cast<size_t>(u.SpeedIndex)];
    // 0 gives neither flag, 1 gives Stretch alone, 2 gives Stretch and Proportional.
    if (u.ImageSize != -1) {
        s.Stretch = u.ImageSize > 0;
        s.Proportional = u.ImageSize == 2;
    }

    auto& files = project.FileList.Files;
    auto& included = project.FileList.Included;
    // Gives both lists the same length, so the loops below can index either one; pictures without
    // an entry start as included.
    included.resize(files.size(), "TRUE");
    // Tests the mode just taken from the user's file, not the packaged one.
    if (s.ShowImageMode == 3) {
        int32_t index = file.ReadSelectedIndex();
        if (index < 0 || index >= static_cast<int32_t>(files.size()))
            index = 0;
        for (size_t i = 0; i < included.size(); ++i)
            included[i] = static_cast<int32_t>(i) == index ? "TRUE" : "FALSE";
    } else if (s.ShowImageMode == 2) {
        // Keys are compared as text with the decimal index, so "3" excludes the fourth picture,
        // while "03" or an index past the end matches nothing.
        for (const auto& key : file.UncheckedPictureKeys())
            for (size_t i = 0; i < files.size(); ++i)
                if (key == std::to_string(i))
                    included[i] = "FALSE";
    }
}

} // namespace qlc
