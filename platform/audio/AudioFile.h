#pragma once
// Sound and music files on their way to the sound library. A path comes from
// outside (a package, a container's sound record, the user's music list), so
// it is opened once here and checked on the open file: a regular file (links
// are followed; a FIFO, a device, a socket or a folder is refused without a
// read, and the open never blocks), within the size limit of its type, and
// of a type the library can be told. The library is then given the open file
// as a stream, together with its type, so it neither opens the path again
// nor guesses what the bytes are.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files/Files.h"

struct SDL_RWops;

namespace qlc {

enum class AudioFileType {
    Wave, // RIFF WAVE
    Aiff, // FORM AIFF / AIFC
    Voc, // Creative voice file (sound effects only)
    Ogg, // Ogg Vorbis
    Opus, // Ogg Opus
    Flac,
    Mp3,
    Midi, // standard MIDI file
    Module, // tracker modules (MOD, XM, S3M, IT, ...), known by their name only
};

// "WAV", "MP3", "tracker module", ...
std::string_view AudioFileTypeName(AudioFileType type);

// The type of a file from its first bytes (at least 36 of them when the file
// is that long), and, for the types whose bytes do not tell (MP3 without a
// frame at the start, tracker modules), from the file name's extension;
// nullopt when neither names a type.
std::optional<AudioFileType> DetectAudioFileType(std::span<const uint8_t> head, std::string_view fileName);

// The largest file handed over, by use and type: a music track is streamed
// from its file (1 GiB); MIDI files and tracker modules are read whole by
// the library, so they are held to less (16 MiB and 64 MiB); a sound effect
// is read into memory here (16 MiB).
inline constexpr uint64_t kMaxMusicFileBytes = 1ull << 30;
inline constexpr uint64_t kMaxMidiFileBytes = 16ull << 20;
inline constexpr uint64_t kMaxModuleFileBytes = 64ull << 20;
inline constexpr uint64_t kMaxSoundEffectFileBytes = 16ull << 20;

// One checked file, ready for the library. Move-only; owns its descriptor
// (music) or its bytes (sound effects) until the stream takes them.
class AudioFile {
public:
    enum class Use {
        Music, // streamed from the open descriptor
        SoundEffect, // read into memory; the types the effect loader takes
        Wave, // read into memory; RIFF WAVE only (the simple sound player)
    };

    // Opens and checks path for that use. Throws AudioError naming the file
    // and the reason ("cannot read P: it is a FIFO, not a regular file",
    // "P is larger than 64 MiB, the most for a tracker module music file",
    // "P is of no type the sound library can play"); the callers tell it
    // under --verbose with the file they skip.
    static AudioFile Open(const std::string& path, Use use);

    AudioFileType Type() const { return m_type; }
    const std::string& Path() const { return m_path; }

    // A stream over the file for the library, which takes ownership (a
    // library call with "free source" set, or SDL_RWclose). For music the
    // stream owns the descriptor from then on; for a file read into memory
    // the stream reads this object's bytes, so this object must outlive it.
    // nullptr (with the library's error set) when none can be made; asked a
    // second time for music, nullptr.
    SDL_RWops* TakeStream();

private:
    AudioFile() = default;

    std::string m_path;
    AudioFileType m_type = AudioFileType::Wave;
    UniqueFd m_fd;
    std::vector<uint8_t> m_bytes;
    bool m_inMemory = false;
};

} // namespace qlc
