// qlcsaver --dump-container FILE [--out DIR]: prints every field of an image
// container and, with --out, writes picture.png, thumbnail.png and mask.png.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "package/SpeedTable.h"
#include "package/container/Container.h"
#include "package/container/ContainerReader.h"
#include "package/container/ContainerRecords.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

namespace {

// The default case also names numbers that are not among the known kinds, since the value comes
// from a file.
const char* WeatherName(int32_t kind)
{
    switch (kind) {
    case WeatherNone:
        return "none";
    case WeatherSnow:
        return "snow";
    case WeatherRain:
        return "rain";
    default:
        return "unknown, no weather";
    }
}

const char* SoundModeName(int32_t mode)
{
    switch (mode) {
    case SoundModeLoop:
        return "loop";
    case SoundModeRandomPause:
        return "random pause";
    case SoundModeFixedPause:
        return "fixed pause";
    default:
        return "unknown";
    }
}

// A stored 8-bit text, quoted, with control characters escaped.
std::string Quoted(const std::string& bytes)
{
    // The conversion to UTF-8 comes first, so the escaping works on the text as it will be
    // printed.
    return QuotedForTerminal(Cp1252ToUtf8(bytes));
}

// Prints a longer text line by line behind a margin, where Quoted would put it on a single line.
void PrintBlock(const std::string& bytes)
{
    for (const std::string& line : SplitLines(Cp1252ToUtf8(bytes)))
        PrintOutput("  | %s\n", line.c_str());
}

// Returns the exit code for a wrong command line, so callers can end with "return Usage()". Code 1
// is kept for containers that do not load and pictures that cannot be written.
int Usage()
{
    PrintError("Usage: qlcsaver --dump-container FILE [--out DIR]\n");
    return 2;
}

} // namespace

// Reads the container twice: loader holds the fields as stored, project the values after the load
// rules. The listing draws on both, so take care which of the two a line uses when changing it.
// Errors in reading end the tool before anything is listed.
int RunDumpContainerTool(const std::vector<std::string>& args)
{
    std::string file, outDir;
    // args is the complete argument list, so the tool's own option has to be recognised here as
    // well. If an option is repeated, the last value wins.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--dump-container") {
            if (i + 1 >= args.size())
                return Usage();
            file = args[++i];
        } else if (args[i] == "--out") {
            if (i + 1 >= args.size())
                return Usage();
            outDir = args[++i];
        } else {
            PrintError("qlcsaver: unexpected argument %s\n", args[i].c_str());
            return Usage();
        }
    }
    if (file.empty())
        return Usage();

    TFileLoader loader;
    Bitmap mask;
    try {
        loader.LoadFromFile(file);
        // The mask is decoded to the size of the picture, so the file must be loaded first.
        DecodeMask(loader.MaskEntries, mask, loader.Picture.Width(), loader.Picture.Height());
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s: %s\n", file.c_str(), e.what());
        return 1;
    }
    // The project applies the load rules (weather fix-up, single sound).
    TProject project;
    // A failure is told by the return value here, not only by an exception as in the block above.
    if (!project.LoadFromFile(file)) {
        PrintError("qlcsaver: %s: the container does not load\n", file.c_str());
        return 1;
    }

    PrintOutput("File: %s\n", file.c_str());
    PrintOutput("Title: %s\n", Quoted(loader.Title).c_str());
    PrintOutput("Second text: %s\n", Quoted(loader.SecondText).c_str());
    PrintOutput("Thumbnail: %d x %d (%zu bytes of JPEG)\n", loader.Thumbnail.Width(),
        loader.Thumbnail.Height(), loader.ThumbnailBytes);
    PrintOutput("Picture: %d x %d (%zu bytes of JPEG)\n", loader.Picture.Width(), loader.Picture.Height(),
        loader.PictureBytes);
    // HasTail is tested first, so HasSoundRecords only tells apart the containers that have no
    // tail.
    PrintOutput("Layout: %s\n",
        loader.HasTail               ? "newer (sound records, sprite description, build information)"
            : loader.HasSoundRecords ? "newer, cut after the sound records"
                                     : "older (ends after the weather record)");

    // The count comes from the file, but the loop below prints a fixed number of WaveRecordCount
    // records from the project, whatever the count says.
    PrintOutput("Wave records stored: %d\n", loader.WaveCount);
    for (int i = 0; i < WaveRecordCount; ++i) {
        const TWaveParam& w = project.Waves[static_cast<size_t>(i)];
        PrintOutput("Wave %d: Amplitude=%d WaveCount=%d Speed=%d Direction=%d Horizontal=%d Vertical=%d "
                    "Perspective=%d Period=%d JitterRange=%d Reflect=%d\n",
            i, w.Amplitude, w.WaveCount, w.Speed, w.Direction, w.Horizontal, w.Vertical, w.Perspective,
            w.Period, w.JitterRange, w.Reflect);
    }

    PrintOutput("Mask: %d x %d (%zu entries)\n", mask.Width(), mask.Height(), loader.MaskEntries.size());
    if (!mask.Empty()) {
        // One counter per region colour and one more at the end for pixels that match none. With
        // four colours there would be five counters, and index 4 would be the extra one.
        std::vector<uint64_t> counts(RegionMaskColors.size() + 1, 0);
        const Pixel* bits = mask.Bits();
        for (size_t i = 0, n = mask.PixelCount(); i < n; ++i) {
            // k starts at the extra counter and moves only on an exact colour match, so each pixel
            // is counted exactly once and the counters add up to PixelCount.
            size_t k = RegionMaskColors.size();
            for (size_t r = 0; r < RegionMaskColors.size(); ++r)
                if (bits[i] == RegionMaskColors[r])
                    k = r;
            ++counts[k];
        }
        for (size_t r = 0; r < RegionMaskColors.size(); ++r)
            PrintOutput("  Region %zu (0x%06X): %llu pixels\n", r, RegionMaskColors[r],
                static_cast<unsigned long long>(counts[r]));
        PrintOutput("  No region: %llu pixels\n", static_cast<unsigned long long>(counts.back()));
    }

    const TWeatherParam& wp = project.Weather;
    PrintOutput("Weather: Kind=%d (%s) Count=%d SpeedIndex=%d (%d %%) Angle=%d Length=%d Opacity=%d", wp.Kind,
        WeatherName(wp.Kind), wp.Count, wp.SpeedIndex, SpeedPercentOfIndex(wp.SpeedIndex), wp.Angle,
        wp.Length, wp.Opacity);
    // The stored opacity is added only where the load rules changed it; otherwise both values
    // agree and one is enough.
    if (wp.Opacity != loader.Weather.Opacity)
        PrintOutput(" (stored %d)", loader.Weather.Opacity);
    PrintOutput("\n");

    // This name is shown as stored, while the list below shows the sounds that remain after the
    // load rules.
    PrintOutput("Single sound: %s\n", Quoted(loader.SingleSound).c_str());
    PrintOutput("Sounds in use: %d\n", project.SoundCount());
    for (int i = 0; i < project.SoundCount(); ++i) {
        const TSoundRecord& s = project.Sounds[static_cast<size_t>(i)];
        PrintOutput("  Sound %d: %s Mode=%d (%s) MinSeconds=%d MaxSeconds=%d\n", i,
            Quoted(s.FileName()).c_str(), s.Mode, SoundModeName(s.Mode), s.MinSeconds, s.MaxSeconds);
    }

    // The size counts the stored bytes. The printed block can be longer, because a character such
    // as é takes one byte in CP1252 and two in UTF-8.
    PrintOutput("Sprite description: %zu bytes\n", loader.SpriteDescription.size());
    PrintBlock(loader.SpriteDescription);
    PrintOutput("Build information: %s\n", Quoted(loader.BuildInformation).c_str());
    // The pairs hold references into project.ExtraInfo, so the targets are not copied and project
    // has to outlive the loop.
    for (const auto& [name, t] :
        { std::pair<const char*, const TBuildTarget&> { "BuildScr", project.ExtraInfo.BuildScr },
            std::pair<const char*, const TBuildTarget&> { "BuildExe", project.ExtraInfo.BuildExe } })
        PrintOutput("  [%s] Filename=%s MusicFile=%s Music=%d Sound=%d\n", name, Quoted(t.Filename).c_str(),
            Quoted(t.MusicFile).c_str(), t.Music, t.Sound);

    // The pictures come after the complete listing, so a folder that cannot be created costs only
    // the files. create_directories also makes missing parents and does not mind a folder that
    // exists.
    if (!outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        if (ec) {
            PrintError("qlcsaver: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
            return 1;
        }
        const std::string dir = IncludeTrailingPathDelimiter(outDir);
        try {
            // An error in saving is thrown and ends the tool with 1; pictures saved before it stay
            // in the folder.
            SavePng(loader.Picture, dir + "picture.png");
            SavePng(loader.Thumbnail, dir + "thumbnail.png");
            if (!mask.Empty())
                SavePng(mask, dir + "mask.png");
        } catch (const std::exception& e) {
            PrintError("qlcsaver: %s\n", e.what());
            return 1;
        }
        // The message repeats the test on the mask from above, so it names mask.png only when that
        // file was written.
        PrintOutput(
            "Wrote picture.png, thumbnail.png%s to %s\n", mask.Empty() ? "" : ", mask.png", outDir.c_str());
    }
    return 0;
}

} // namespace qlc
