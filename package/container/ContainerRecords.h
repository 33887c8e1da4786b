#pragma once
// Parameter records shared by the image container (package/) and the
// animation: the wave record of a water region, the weather record and the
// sound-effect record. Header only, so the container reader can use it
// without linking animation code.
//
// Each record's data are exactly the bytes the container stores, in the same
// order and at the same offsets (little-endian integers); ReadRecord and
// WriteRecord convert between the two without relying on the host layout.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/core/numbers/ByteOrder.h"

namespace qlc {

// ---------------------------------------------------------------- water

inline constexpr int WaveRecordCount = 4; // regions per container, and the most a file may carry
inline constexpr int MaxWaterRegions = WaveRecordCount;

// Pixel words (0x00RRGGBB) of the region mask: region r is RegionMaskColors[r];
// every other word, black included, belongs to no region.
inline constexpr std::array<uint32_t, 4> RegionMaskColors = { 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00 };
// The pixel word of each run-length colour index 0..4 of the stored mask.
inline constexpr std::array<uint32_t, 5> MaskIndexColors
    = { 0x000000, 0x0000FF, 0xFF00FF, 0xFF0000, 0xFFFF00 };

// One water region's wave settings; a 32-byte record in the container.
// Byte flags count as set when not 0; the unused bytes are kept so that a
// record reads and writes back unchanged.
class TWaveParam {
public:
    static constexpr size_t RecordSize = 32;

    int32_t Amplitude = 0; // 0: largest displacement in pixels
    int32_t WaveCount = 0; // 4: wave cycles over the picture height at Period 360
    int32_t Speed = 0; // 8: phase change in degrees per 50 ms at 100 %
    int32_t Direction = 0; // 12: 0 the phase decreases, otherwise it increases
    uint8_t Horizontal = 0; // 16: displace sideways
    uint8_t Vertical = 0; // 17: displace up and down
    uint8_t Perspective = 0; // 18: amplitude grows, frequency falls towards the bottom
    uint8_t Unused19 = 0; // 19
    int32_t Period = 0; // 20: degrees
    int32_t JitterRange = 0; // 24: per-column row offsets 0..JitterRange-1
    uint8_t Unused28 = 0; // 28
    uint8_t Reflect = 0; // 29: the region mirrors the scene above it
    uint8_t Unused30 = 0; // 30
    uint8_t Unused31 = 0; // 31

    void ReadRecord(const uint8_t* p)
    {
        Amplitude = ReadInt32LE(p + 0);
        WaveCount = ReadInt32LE(p + 4);
        Speed = ReadInt32LE(p + 8);
        Direction = ReadInt32LE(p + 12);
        Horizontal = p[16];
        Vertical = p[17];
        Perspective = p[18];
        Unused19 = p[19];
        Period = ReadInt32LE(p + 20);
        JitterRange = ReadInt32LE(p + 24);
        Unused28 = p[28];
        Reflect = p[29];
        Unused30 = p[30];
        Unused31 = p[31];
    }
    void WriteRecord(uint8_t* p) const
    {
        WriteInt32LE(p + 0, Amplitude);
        WriteInt32LE(p + 4, WaveCount);
        WriteInt32LE(p + 8, Speed);
        WriteInt32LE(p + 12, Direction);
        p[16] = Horizontal;
        p[17] = Vertical;
        p[18] = Perspective;
        p[19] = Unused19;
        WriteInt32LE(p + 20, Period);
        WriteInt32LE(p + 24, JitterRange);
        p[28] = Unused28;
        p[29] = Reflect;
        p[30] = Unused30;
        p[31] = Unused31;
    }
    friend bool operator==(const TWaveParam&, const TWaveParam&) = default;
};

// ---------------------------------------------------------------- weather

inline constexpr int32_t WeatherNone = 0;
inline constexpr int32_t WeatherSnow = 1;
inline constexpr int32_t WeatherRain = 2;
inline constexpr int32_t MaxWeatherParticles = 1000;
// A stored Opacity of 0 loads as these.
inline constexpr int32_t DefaultSnowOpacity = 9;
inline constexpr int32_t DefaultRainOpacity = 6;

// A container's weather settings; a 24-byte record in the container.
class TWeatherParam {
public:
    static constexpr size_t RecordSize = 24;

    int32_t Kind = 0; // 0: none, 1 snow, 2 rain; other values draw nothing
    int32_t Count = 0; // flakes or drops (the effects use at most 1000)
    int32_t SpeedIndex = 0; // 0..20 into SpeedTable (package/SpeedTable.h)
    int32_t Angle = 0; // rain: drops travel towards 180 - Angle degrees
    int32_t Length = 0; // rain: streak length factor in tenths
    int32_t Opacity = 0; // 0..10 tenths of full opacity

    void ReadRecord(const uint8_t* p)
    {
        Kind = ReadInt32LE(p + 0);
        Count = ReadInt32LE(p + 4);
        SpeedIndex = ReadInt32LE(p + 8);
        Angle = ReadInt32LE(p + 12);
        Length = ReadInt32LE(p + 16);
        Opacity = ReadInt32LE(p + 20);
    }
    void WriteRecord(uint8_t* p) const
    {
        WriteInt32LE(p + 0, Kind);
        WriteInt32LE(p + 4, Count);
        WriteInt32LE(p + 8, SpeedIndex);
        WriteInt32LE(p + 12, Angle);
        WriteInt32LE(p + 16, Length);
        WriteInt32LE(p + 20, Opacity);
    }
    friend bool operator==(const TWeatherParam&, const TWeatherParam&) = default;
};

// ---------------------------------------------------------------- sounds

inline constexpr int SoundRecordCount = 8;
inline constexpr size_t MaxSoundNameLength = 255;

inline constexpr int32_t SoundModeLoop = 0; // loops while the picture is shown
inline constexpr int32_t SoundModeRandomPause = 1; // once after each random pause
inline constexpr int32_t SoundModeFixedPause = 2; // once after each fixed pause

// One sound effect of a container; a 268-byte record. A name length of 0
// marks an empty record; the records in use are those before the first
// empty one. The name bytes beyond NameLength are kept as stored.
class TSoundRecord {
public:
    static constexpr size_t RecordSize = 268;

    uint8_t NameLength = 0; // 0: bytes of Name in use
    std::array<char, MaxSoundNameLength> Name {}; // 1: file name or path (8-bit text)
    int32_t Mode = 0; // 256: SoundModeLoop / RandomPause / FixedPause
    int32_t MinSeconds = 0; // 260: fixed pause, or one end of the random range
    int32_t MaxSeconds = 0; // 264: the other end of the random range

    bool IsEmpty() const { return NameLength == 0; }
    std::string FileName() const { return std::string(Name.data(), NameLength); }
    // Stores name (truncated to 255 bytes) and clears the bytes after it.
    void SetFileName(std::string_view name)
    {
        const size_t n = std::min(name.size(), MaxSoundNameLength);
        Name.fill(0);
        std::memcpy(Name.data(), name.data(), n);
        NameLength = static_cast<uint8_t>(n);
    }

    void ReadRecord(const uint8_t* p)
    {
        NameLength = p[0];
        std::memcpy(Name.data(), p + 1, MaxSoundNameLength);
        Mode = ReadInt32LE(p + 256);
        MinSeconds = ReadInt32LE(p + 260);
        MaxSeconds = ReadInt32LE(p + 264);
    }
    void WriteRecord(uint8_t* p) const
    {
        p[0] = NameLength;
        std::memcpy(p + 1, Name.data(), MaxSoundNameLength);
        WriteInt32LE(p + 256, Mode);
        WriteInt32LE(p + 260, MinSeconds);
        WriteInt32LE(p + 264, MaxSeconds);
    }
    friend bool operator==(const TSoundRecord&, const TSoundRecord&) = default;
};

using TSoundRecords = std::array<TSoundRecord, SoundRecordCount>;

// The number of records before the first empty one (0..8).
inline int SoundRecordsInUse(const TSoundRecords& sounds)
{
    int n = 0;
    while (n < SoundRecordCount && !sounds[static_cast<size_t>(n)].IsEmpty())
        ++n;
    return n;
}

} // namespace qlc
