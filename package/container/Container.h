#pragma once
// TProject: one loaded image container (".QLP"): the picture, its thumbnail,
// the region mask, four wave records, the weather record, eight sound
// records, the sprite description and the parsed build information. The
// sprites themselves are built from the description by whoever animates the
// container.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "package/container/ContainerRecords.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

class MessageBoxService;
class TFileLoader;

// One target of the build information: section [BuildScr] or [BuildExe].
struct TBuildTarget {
    std::string Filename;
    std::string MusicFile;
    int32_t Music = 0;
    int32_t Sound = 1;
    friend bool operator==(const TBuildTarget&, const TBuildTarget&) = default;
};

// The container's build information (a small INI text whose lines are joined
// by commas). Kept for inspection; the engine does not use it.
class TExtraInfo {
public:
    TBuildTarget BuildScr;
    TBuildTarget BuildExe;

    void Clear() { *this = TExtraInfo {}; }
    // Parses the comma-joined INI text; missing keys keep their defaults.
    void Parse(const std::string& text);
    friend bool operator==(const TExtraInfo&, const TExtraInfo&) = default;
};

class TProject {
public:
    TProject();
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    // Full load. True when the whole container was read; false on any error
    // (no message). Fields filled before the error keep their values.
    bool LoadFromFile(const std::string& path);
    // Why the last LoadFromFile returned false (empty after a load that worked).
    const std::string& LoadFailure() const { return m_loadFailure; }
    // The same over a container already in memory; name becomes FileName.
    bool LoadFromMemory(std::span<const uint8_t> data, const std::string& name);
    // Header only (magic, title, second text, thumbnail): fills FileName,
    // Title and Thumbnail. On an error shows "File: " + path + CR LF + the
    // error's message in an error box and returns false.
    bool LoadThumbnail(const std::string& path);
    bool LoadThumbnail(const std::string& path, MessageBoxService& box);

    void SetSpeedPercent(int32_t value) { SpeedPercent = value; }
    // Entries of Sounds before the first empty one (0..8).
    int SoundCount() const { return SoundRecordsInUse(Sounds); }

    std::string FileName;
    Bitmap Picture;
    Bitmap Thumbnail;
    Bitmap Mask;
    std::array<TWaveParam, WaveRecordCount> Waves {};
    TWeatherParam Weather {};
    std::string Title; // 8-bit text as stored
    int32_t DesignWidth = 0;
    int32_t DesignHeight = 0;
    int32_t SpeedPercent = 100;
    TSoundRecords Sounds {};
    std::string SpriteDescription; // the sprite settings text as stored
    TExtraInfo ExtraInfo;

private:
    // Frees everything a load fills and creates new, empty objects.
    void ResetContents();

    std::string m_loadFailure;
    // The full load once read(loader) has decoded the container.
    bool Load(const std::function<void(TFileLoader&)>& read, const std::string& fileName);
};

} // namespace qlc
