/*
 * Loads one image container into a TProject. Load resets the contents, lets a TFileLoader decode
 * the bytes into its own fields and then takes the result over, so an error while decoding leaves
 * the project empty. LoadFromFile and LoadFromMemory differ just in the reading step they pass in.
 * LoadThumbnail stops after the header and reports errors in a message box, where Load keeps the
 * text for LoadFailure.
 */
#include "package/container/Container.h"

#include "package/container/ContainerReader.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"
#include "platform/ui/windows/MessageBox.h"

namespace qlc {

namespace {

constexpr char NoSoundText[] = "<NO SOUND>";

TBuildTarget ReadBuildTarget(const IniFile& ini, std::string_view section)
{
    TBuildTarget t;
    t.Filename = ini.ReadString(section, "Filename", "");
    t.MusicFile = ini.ReadString(section, "MusicFile", "");
    t.Music = ini.ReadInteger(section, "Music", 0);
    t.Sound = ini.ReadInteger(section, "Sound", 1);
    return t;
}

} // namespace

void TExtraInfo::Parse(const std::string& text)
{
    // The lines were joined by commas when the text was stored.
    std::string lines;
    // [BuildScr],Filename=a.scr,Music=1 becomes three lines, which IniFile can then parse.
    for (const std::string& line : Split(text, ','))
        lines += line + "\n";
    const IniFile ini = IniFile::FromText(lines);
    BuildScr = ReadBuildTarget(ini, "BuildScr");
    BuildExe = ReadBuildTarget(ini, "BuildExe");
}

TProject::TProject() = default;

TProject::~TProject() = default;

// SpeedPercent is not touched, so a speed set earlier outlives a load.
void TProject::ResetContents()
{
    FileName.clear();
    Title.clear();
    Picture = Bitmap();
    Thumbnail = Bitmap();
    Mask = Bitmap();
    Waves = {};
    Weather = {};
    Sounds = {};
    DesignWidth = 0;
    DesignHeight = 0;
    SpriteDescription.clear();
    ExtraInfo.Clear();
}

bool TProject::LoadFromFile(const std::string& path)
{
    return Load([&](TFileLoader& loader) { loader.LoadFromFile(path); }, path);
}

bool TProject::LoadFromMemory(std::span<const uint8_t> data, const std::string& name)
{
    return Load([&](TFileLoader& loader) { loader.LoadFromMemory(data, name); }, name);
}

bool TProject::Load(const std::function<void(TFileLoader&)>& read, const std::string& path)
{
    ResetContents();
    m_loadFailure.clear();
    try {
        TFileLoader loader;
        read(loader);

        // Must come before the swap, which leaves loader.Picture with the project's empty bitmap
        // and so without the size the mask is compared against.
        DecodeMask(loader.MaskEntries, Mask, loader.Picture.Width(), loader.Picture.Height());
        Picture.Swap(loader.Picture);
        Thumbnail.Swap(loader.Thumbnail);
        Waves = loader.Waves;
        Weather = loader.Weather;
        Sounds = loader.Sounds;
        FileName = path;
        Title = loader.Title;
        DesignWidth = Picture.Width();
        DesignHeight = Picture.Height();

        // An opacity of 0 counts as not set: snow and rain get their defaults, other kinds keep 0.
        if (Weather.Opacity == 0) {
            if (Weather.Kind == WeatherSnow)
                Weather.Opacity = DefaultSnowOpacity;
            else if (Weather.Kind == WeatherRain)
                Weather.Opacity = DefaultRainOpacity;
        }

        // The single sound joins the sound records as a looping one in the first free place: with
        // three in use it becomes Sounds[3], with all eight in use it is dropped. This has to
        // follow the copy of loader.Sounds, which would overwrite it.
        if (!loader.SingleSound.empty() && UpperCase(loader.SingleSound) != NoSoundText) {
            const int free = SoundCount();
            if (free < SoundRecordCount) {
                TSoundRecord& record = Sounds[static_cast<size_t>(free)];
                record.SetFileName(loader.SingleSound);
                record.Mode = SoundModeLoop;
            }
        }

        SpriteDescription = loader.SpriteDescription;
        ExtraInfo.Parse(loader.BuildInformation);
        return true;
    } catch (const std::exception& e) {
        m_loadFailure = e.what();
        return false;
    } catch (...) {
        m_loadFailure = "unknown error";
        return false;
    }
}

bool TProject::LoadThumbnail(const std::string& path)
{
    return LoadThumbnail(path, CurrentMessageBox());
}

bool TProject::LoadThumbnail(const std::string& path, MessageBoxService& box)
{
    ResetContents();
    std::string message;
    try {
        TFileLoader loader;
        loader.LoadHeader(path);
        Thumbnail.Swap(loader.Thumbnail);
        FileName = path;
        Title = loader.Title;
        return true;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "Unknown error";
    }
    // Shown after the try block, when the loader is already destroyed.
    box.Show(MessageBoxRequest {
        {}, "File: " + path + "\r\n" + message, MessageBoxIcon::Error, MessageBoxButtons::Ok });
    return false;
}

} // namespace qlc
