#include "config_ui/settings/UserSettings.h"

#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "package/SpeedTable.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"

#include <string_view>
#include <unordered_set>
#include <utility>

namespace qlc {

namespace {

constexpr const char* kSetting = "Setting";
constexpr const char* kMusicList = "MusicList";
constexpr const char* kFiles = "Files";

bool InSpeedTable(int32_t index)
{
    return index >= 0 && index <= MaxSpeedIndex;
}

// A path kept as a key reads back as the same path: no line break or '='
// inside, no comment or section start, no blanks the reader would trim.
bool StorableAsKey(std::string_view path)
{
    if (path.empty() || path.find_first_of("\r\n=") != std::string_view::npos)
        return false;
    if (path.front() == ';' || path.front() == '[')
        return false;
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    return !blank(path.front()) && !blank(path.back());
}

// The picture index a "Files" key names: the index in decimal without
// leading zeros exactly; -1 for anything else.
int PictureIndexOfKey(std::string_view key)
{
    if (key.empty() || key.size() > 9 || (key.size() > 1 && key.front() == '0'))
        return -1;
    int index = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return -1;
        index = index * 10 + (c - '0');
    }
    return index;
}

// Applies change to the file's current text in memory, then replaces the
// file with the result in one step.
template <typename Change> void RewriteFile(const std::string& path, Change&& change)
{
    RewriteUserSettingsFile(path, change);
}

// Erases every section of that name: a file that holds one twice (edited by
// hand) would otherwise show the second's entries where the first was.
void EraseEverySection(IniFile& ini, const char* section)
{
    while (ini.SectionExists(section))
        ini.EraseSection(section);
}

} // namespace

bool UserSettingsFileInUse(const std::string& programPath, const std::string& firstArgument)
{
    return UpperCase(ExtractFileExt(programPath)) == ".SCR" || UpperCase(firstArgument) == "/C";
}

TUserSettings ConfigurationUserSettingsDefaults(const TQLCSetting& setting)
{
    TUserSettings d;
    d.ImageSize = !setting.Stretch ? 0 : setting.Proportional ? 2 : 1;
    d.ImageMode = setting.ShowImageMode;
    // A project speed that is none of the table's values takes the nearest
    // entry (the lower index when two are equally near).
    d.SpeedIndex = SpeedIndexOfPercent(setting.Speed);
    d.Sound = setting.Sound;
    d.Music = setting.Music;
    d.Transition = setting.Transition;
    d.Duration = setting.Duration;
    d.DirectX = setting.DirectX;
    d.DirectXQuality = setting.DirectXQuality;
    d.CustomMusic = false;
    d.ShuffleMusic = true;
    d.MusicList.clear();
    return d;
}

TUserSettingsStore::TUserSettingsStore(std::string fileName, bool inUse)
    : m_fileName(std::move(fileName))
    , m_inUse(inUse)
{
}

bool TUserSettingsStore::ReadUserSettings(const TQLCProject& project, TUserSettings& out) const
{
    const TUserSettings defaults = ConfigurationUserSettingsDefaults(project.Setting);
    out = defaults;
    if (!m_inUse)
        return false;
    out = TUserSettingsFile(m_fileName).Read(defaults);
    // A stored speed outside the table has no value: the project's stays.
    if (!InSpeedTable(out.SpeedIndex))
        out.SpeedIndex = defaults.SpeedIndex;
    return true;
}

void TUserSettingsStore::WriteUserSettings(const TUserSettings& u) const
{
    if (!m_inUse)
        return;
    RewriteFile(m_fileName, [&](IniFile& ini) {
        ini.WriteInteger(kSetting, "ImageSize", u.ImageSize);
        ini.WriteInteger(kSetting, "ImageMode", u.ImageMode);
        ini.WriteInteger(kSetting, "Speed", u.SpeedIndex);
        ini.WriteBool(kSetting, "Sound", u.Sound);
        ini.WriteBool(kSetting, "Music", u.Music);
        ini.WriteBool(kSetting, "Transition", u.Transition);
        ini.WriteInteger(kSetting, "Duration", u.Duration);
        ini.WriteBool(kSetting, "DirectX", u.DirectX);
        ini.WriteInteger(kSetting, "DirectXQuality", u.DirectXQuality);
        ini.WriteBool(kSetting, "CustomMusic", u.CustomMusic);
        ini.WriteBool(kSetting, "ShuffleMusic", u.ShuffleMusic);
        EraseEverySection(ini, kMusicList);
        // File names here tell case apart: two paths differing only in case
        // are two files and keep two lines; a path listed twice keeps one.
        std::vector<std::string> keys;
        std::unordered_set<std::string_view> listed;
        for (const auto& path : u.MusicList)
            if (StorableAsKey(path) && listed.insert(path).second)
                keys.push_back(path);
        ini.AppendKeys(kMusicList, keys);
    });
}

void TUserSettingsStore::ReadSelectedIndex(int32_t& index) const
{
    if (!m_inUse)
        return;
    index = TUserSettingsFile(m_fileName).ReadSelectedIndex();
}

void TUserSettingsStore::WriteSelectedIndex(int32_t index) const
{
    if (!m_inUse)
        return;
    RewriteFile(m_fileName, [&](IniFile& ini) { ini.WriteInteger(kSetting, "Index", index); });
}

void TUserSettingsStore::SaveUncheckedPictures(const TQLThumbnail2& grid) const
{
    if (!m_inUse)
        return;
    RewriteFile(m_fileName, [&](IniFile& ini) {
        EraseEverySection(ini, kFiles);
        for (int i = 0; i < grid.ItemCount(); ++i)
            if (!grid.Checked(i))
                ini.WriteString(kFiles, std::to_string(i), "");
    });
}

void TUserSettingsStore::RestoreCheckedPictures(TQLThumbnail2& grid) const
{
    if (!m_inUse)
        return;
    const std::vector<std::string> keys = TUserSettingsFile(m_fileName).UncheckedPictureKeys();
    const int count = grid.ItemCount();
    for (int i = 0; i < count; ++i)
        grid.SetChecked(i, true);
    for (const auto& key : keys)
        if (const int i = PictureIndexOfKey(key); i >= 0 && i < count)
            grid.SetChecked(i, false);
}

TUserSettingsStore UserSettingsStoreFor(const std::string& programPath, const std::string& firstArgument)
{
    return TUserSettingsStore(
        UserSettingsFileName(programPath), UserSettingsFileInUse(programPath, firstArgument));
}

void ApplyUserSettings(const TUserSettings& u, TQLCProject& project)
{
    TQLCSetting& s = project.Setting;
    s.ShowImageMode = u.ImageMode;
    s.Duration = u.Duration;
    s.Sound = u.Sound;
    s.Music = u.Music;
    s.Transition = u.Transition;
    if (InSpeedTable(u.SpeedIndex))
        s.Speed = SpeedTable[static_cast<size_t>(u.SpeedIndex)];
    s.Stretch = u.ImageSize > 0;
    s.Proportional = u.ImageSize == 2;
}

} // namespace qlc
