#include "package/settings/ProjectSettings.h"

#include "package/PackageReader.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"
#include "platform/system/SystemSettings.h"

#include <cstdio>

namespace qlc {

std::string AllTransitionEffects()
{
    std::string s;
    for (int id = 1; id <= 169; ++id) {
        if (id > 1)
            s += ',';
        s += std::to_string(id);
    }
    return s;
}

TQLCSetting::TQLCSetting()
    : TransitionEffects(AllTransitionEffects())
{
}

void TQLCSetting::LoadFromFile(const std::string& path)
{
    Load(IniFile(path));
}

void TQLCSetting::Load(const IniFile& ini)
{
    ProductName = ini.ReadString("General", "ProductName", ProductName);
    Publisher = ini.ReadString("General", "Publisher", Publisher);
    Website = ini.ReadString("General", "Website", Website);

    Stretch = ini.ReadBool("Default", "Stretch", Stretch);
    Proportional = ini.ReadBool("Default", "Proportional", Proportional);
    Sound = ini.ReadBool("Default", "Sound", Sound);
    Random = ini.ReadBool("Default", "Random", Random);
    Duration = ini.ReadInteger("Default", "Duration", Duration);
    Transition = ini.ReadBool("Default", "Transition", Transition);
    TransitionTime = ini.ReadInteger("Default", "TransitionTime", TransitionTime);
    TransitionEffects = ini.ReadString("Default", "TransitionEffects", TransitionEffects);
    Zoom = ini.ReadBool("Default", "Zoom", Zoom);
    LivingZoom = ini.ReadBool("Default", "LivingZoom", LivingZoom);
    ZoomDuration = ini.ReadInteger("Default", "ZoomDuration", ZoomDuration);
    AutoWallpaper = ini.ReadBool("Default", "AutoWallpaper", AutoWallpaper);
    Speed = ini.ReadInteger("Default", "Speed", Speed);
    Music = ini.ReadBool("Default", "Music", Music);
    Animation = ini.ReadBool("Default", "Animation", Animation);
    ShowImageMode = ini.ReadInteger("Default", "ShowImageMode", ShowImageMode);
    DirectX = ini.ReadBool("Default", "DirectX", DirectX);
    DirectXQuality = ini.ReadInteger("Default", "DirectXQuality", DirectXQuality);

    MusicFile = ini.ReadString("Advance", "MusicFile", MusicFile);
    MusicMode = ini.ReadInteger("Advance", "MusicMode", MusicMode);
    PreviewFile = ini.ReadString("Advance", "PreviewFile", PreviewFile);

    BuildMethod = ini.ReadInteger("Build", "BuildMethod", BuildMethod);
    BuildFileName = ini.ReadString("Build", "BuildFileName", BuildFileName);
    // The authoring tool always reads this one with the default true.
    BuildSmallThumbs = ini.ReadBool("Build", "BuildSmallThumbs", true);
    BuildIcon = ini.ReadString("Build", "BuildIcon", BuildIcon);
    BuildInstall = ini.ReadString("Build", "BuildInstall", BuildInstall);
    CustomIcon = ini.ReadBool("Build", "CustomIcon", CustomIcon);
}

std::vector<TQLCSetting::Entry> TQLCSetting::Entries() const
{
    auto b = [](bool v) { return std::string(v ? "1" : "0"); };
    auto i = [](int32_t v) { return std::to_string(v); };
    return {
        { "General", "ProductName", ProductName },
        { "General", "Publisher", Publisher },
        { "General", "Website", Website },
        { "Default", "Stretch", b(Stretch) },
        { "Default", "Proportional", b(Proportional) },
        { "Default", "Sound", b(Sound) },
        { "Default", "Random", b(Random) },
        { "Default", "Duration", i(Duration) },
        { "Default", "Transition", b(Transition) },
        { "Default", "TransitionTime", i(TransitionTime) },
        { "Default", "TransitionEffects", TransitionEffects },
        { "Default", "Zoom", b(Zoom) },
        { "Default", "LivingZoom", b(LivingZoom) },
        { "Default", "ZoomDuration", i(ZoomDuration) },
        { "Default", "AutoWallpaper", b(AutoWallpaper) },
        { "Default", "Speed", i(Speed) },
        { "Default", "Music", b(Music) },
        { "Default", "Animation", b(Animation) },
        { "Default", "ShowImageMode", i(ShowImageMode) },
        { "Default", "DirectX", b(DirectX) },
        { "Default", "DirectXQuality", i(DirectXQuality) },
        { "Advance", "MusicFile", MusicFile },
        { "Advance", "MusicMode", i(MusicMode) },
        { "Advance", "PreviewFile", PreviewFile },
        { "Build", "BuildMethod", i(BuildMethod) },
        { "Build", "BuildFileName", BuildFileName },
        { "Build", "BuildSmallThumbs", b(BuildSmallThumbs) },
        { "Build", "BuildIcon", BuildIcon },
        { "Build", "BuildInstall", BuildInstall },
        { "Build", "CustomIcon", b(CustomIcon) },
    };
}

void TQLCFileList::LoadFromFile(const std::string& path)
{
    Load(IniFile(path));
}

void TQLCFileList::Load(const IniFile& ini)
{
    Files.clear();
    Included.clear();
    for (const auto& key : ini.ReadSection("FileList")) {
        Files.push_back(key);
        Included.push_back(ini.ReadBool("FileList", key, false) ? "TRUE" : "FALSE");
    }
}

void TUISetting::LoadFromFile(const std::string& path)
{
    Load(IniFile(path));
}

void TUISetting::Load(const IniFile& ini)
{
    UIFile = ini.ReadString("UI", "UIFile", "");
}

void TQLCProject::LoadFromProjectRecord(const std::string& path)
{
    // The short-lived record files lie beside the project record, inside
    // the private package folder: "QL" + the record's name up to and
    // including its last dot + "~1.tmp" ... "~3.tmp".
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot + 1);
    const std::string base = ExtractFilePath(path) + "QL" + stem;
    const std::vector<std::string> temps = { base + "~1.tmp", base + "~2.tmp", base + "~3.tmp" };

    const PackageLocation loc = FindPackage(path);
    if (!loc.found || !IsProjectRecordCount(loc.count))
        return;
    for (const auto& t : temps)
        std::remove(t.c_str());
    ExtractRecords(path, temps);
    FileList.LoadFromFile(temps[0]);
    Setting.LoadFromFile(temps[1]);
    UISetting.LoadFromFile(temps[2]);
    for (const auto& t : temps)
        std::remove(t.c_str());
}

void TQLCProject::LoadFromProjectTexts(
    std::string_view fileList, std::string_view settings, std::string_view uiSettings)
{
    FileList.Load(IniFile::FromText(fileList));
    Setting.Load(IniFile::FromText(settings));
    UISetting.Load(IniFile::FromText(uiSettings));
}

std::string CommonFolder()
{
    std::string dir = CurrentSystemSettings().ProgramFilesDir();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir + "Tessaro/Common/";
}

} // namespace qlc
