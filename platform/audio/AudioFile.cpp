/*
 * Turns a path into a checked file that the sound library can read as a stream. Open opens the
 * path once, works out the type from the first bytes or the extension, and then applies the type
 * and size rules for the intended use to that same descriptor. Music keeps the descriptor for
 * streaming, while the other uses are read whole into memory. TakeStream then wraps whichever of
 * the two the object holds, and ownership differs: a music stream takes the descriptor away, a
 * memory stream only borrows the bytes.
 */
#include "platform/audio/AudioFile.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/text/Text.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qlc {

namespace {

// Enough for every signature below (the Opus head sits at 28).
constexpr size_t kHeadBytes = 36;

bool StartsWith(std::span<const uint8_t> head, size_t at, std::string_view magic)
{
    // The length test comes first, so a head too short for the signature gives false and memcmp
    // stays within the buffer.
    return head.size() >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
}

// Extensions of the tracker module formats the library's module players read.
constexpr std::array kModuleExtensions { ".mod", ".xm", ".s3m", ".it", ".mtm", ".669", ".med", ".okt", ".stm",
    ".ult", ".umx", ".far", ".amf", ".dsm" };

uint64_t SizeLimit(AudioFile::Use use, AudioFileType type)
{
    // Sound effects and waves share one limit whatever their type, since both are loaded whole;
    // the type matters for music only.
    if (use != AudioFile::Use::Music)
        return kMaxSoundEffectFileBytes;
    if (type == AudioFileType::Midi)
        return kMaxMidiFileBytes;
    if (type == AudioFileType::Module)
        return kMaxModuleFileBytes;
    return kMaxMusicFileBytes;
}

bool Accepts(AudioFile::Use use, AudioFileType type)
{
    switch (use) {
    case AudioFile::Use::Music:
        return type != AudioFileType::Voc;
    case AudioFile::Use::SoundEffect:
        // Decoded whole into memory: the kinds the effect loader knows by
        // their bytes, not the ones that would make it guess.
        return type != AudioFileType::Midi && type != AudioFileType::Module;
    case AudioFile::Use::Wave:
        return type == AudioFileType::Wave;
    }
    // Reached only by a value outside the enumerators, which is refused.
    return false;
}

} // namespace

std::string_view AudioFileTypeName(AudioFileType type)
{
    switch (type) {
    case AudioFileType::Wave:
        return "WAV";
    case AudioFileType::Aiff:
        return "AIFF";
    case AudioFileType::Voc:
        return "VOC";
    case AudioFileType::Ogg:
        return "Ogg Vorbis";
    case AudioFileType::Opus:
        return "Opus";
    case AudioFileType::Flac:
        return "FLAC";
    case AudioFileType::Mp3:
        return "MP3";
    case AudioFileType::Midi:
        return "MIDI";
    case AudioFileType::Module:
        return "tracker module";
    }
    return "sound";
}

std::optional<AudioFileType> DetectAudioFileType(std::span<const uint8_t> head, std::string_view fileName)
{
    // Bytes are tried before the name, so a RIFF WAVE file called "x.mp3" is still Wave. RIFF and
    // FORM are containers, so the form name at offset 8 must match too; otherwise the later tests
    // decide.
    if (StartsWith(head, 0, "RIFF") && StartsWith(head, 8, "WAVE"))
        return AudioFileType::Wave;
    if (StartsWith(head, 0, "FORM") && (StartsWith(head, 8, "AIFF") || StartsWith(head, 8, "AIFC")))
        return AudioFileType::Aiff;
    if (StartsWith(head, 0, "Creative Voice File\x1A"))
        return AudioFileType::Voc;
    // An Ogg stream without the Opus head at 28, or cut off before it ends, is taken as Ogg
    // Vorbis.
    if (StartsWith(head, 0, "OggS"))
        return StartsWith(head, 28, "OpusHead") ? AudioFileType::Opus : AudioFileType::Ogg;
    if (StartsWith(head, 0, "fLaC"))
        return AudioFileType::Flac;
    if (StartsWith(head, 0, "MThd"))
        return AudioFileType::Midi;
    // An ID3v2 tag, or an MPEG audio frame header (sync bits, layer I to III).
    if (StartsWith(head, 0, "ID3") || (head.size() >= 2 && head[0] == 0xFF && (head[1] & 0xE6) == 0xE2))
        return AudioFileType::Mp3;
    // Lower-cased because the list holds lower-case extensions: "SONG.XM" is found as ".xm".
    const std::string ext = LowerCase(ExtractFileExt(fileName));
    if (ext == ".mp3")
        return AudioFileType::Mp3;
    if (std::find(kModuleExtensions.begin(), kModuleExtensions.end(), ext) != kModuleExtensions.end())
        return AudioFileType::Module;
    return std::nullopt;
}

AudioFile AudioFile::Open(const std::string& path, Use use)
{
    AudioFile file;
    file.m_path = path;
    RegularFile opened;
    try {
        // The tightest of the limits is checked once the type is known.
        opened = OpenRegularFile(path, kMaxMusicFileBytes, Links::Follow);
    } catch (const FileError& e) {
        throw AudioError(e.what());
    }
    // pread leaves the file offset at 0, so the full read further down still begins with the first
    // byte. A call interrupted by a signal is repeated.
    std::array<uint8_t, kHeadBytes> head {};
    ssize_t got;
    do
        got = ::pread(opened.fd.Get(), head.data(), head.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        throw AudioError(FileError("read", path, errno).what());
    // Only the bytes actually read are passed on, so the zero padding of a short file is not
    // examined. An empty file can be typed by its extension alone.
    const std::optional<AudioFileType> type
        = DetectAudioFileType(std::span<const uint8_t>(head.data(), static_cast<size_t>(got)), path);
    // The missing type is tested first, which keeps *type valid in the second test; the message
    // names the type only when one was found but does not suit the use.
    if (!type || !Accepts(use, *type))
        throw AudioError(path + " is of no type the sound library can play"
            + (type ? " here (" + std::string(AudioFileTypeName(*type)) + ")" : std::string()));
    file.m_type = *type;
    const uint64_t limit = SizeLimit(use, *type);
    if (static_cast<uint64_t>(opened.size) > limit)
        throw AudioError(path + " is larger than " + SizeText(limit) + ", the most for "
            + (use == Use::Music ? "a " + std::string(AudioFileTypeName(*type)) + " music file"
                                 : "a sound effect"));
    // The size was checked above, so music can leave with just its descriptor; m_inMemory stays
    // false and sends TakeStream down the descriptor path.
    if (use == Use::Music) {
        file.m_fd = std::move(opened.fd);
        return file;
    }
    file.m_inMemory = true;
    file.m_bytes.resize(static_cast<size_t>(opened.size));
    // Reaching the end of the file early sets no errno, so it is cleared to keep an older error
    // out of the message.
    errno = 0;
    if (ReadFully(opened.fd.Get(), file.m_bytes.data(), file.m_bytes.size()) != file.m_bytes.size())
        throw AudioError(FileError("read", path, errno).what()); // cut short while it was read
    return file;
}

SDL_RWops* AudioFile::TakeStream()
{
    // The cast to int cannot overflow, as in-memory files are held to 16 MiB. This branch can be
    // taken repeatedly, each stream reading the same bytes.
    if (m_inMemory)
        return SDL_RWFromConstMem(m_bytes.data(), static_cast<int>(m_bytes.size()));
    if (!m_fd.Valid()) {
        SDL_SetError("the file was handed over already");
        return nullptr;
    }
    // The stream reads from the start whatever was read before.
    if (::lseek(m_fd.Get(), 0, SEEK_SET) != 0) {
        // The text goes through "%s" so that a percent sign in it is not read as a format. The
        // descriptor is still held here, so the call may be repeated.
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    std::FILE* stream = ::fdopen(m_fd.Get(), "rb");
    if (stream == nullptr) {
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    // Must follow a successful fdopen and come before the stream can be closed; otherwise both
    // m_fd and the FILE would close the same descriptor.
    m_fd.Release(); // the stream owns it now
    // SDL_TRUE makes closing the SDL stream close the FILE as well. If no SDL stream is made,
    // nobody else owns the FILE, so it is closed here, and a later call reports the file as handed
    // over.
    SDL_RWops* ops = SDL_RWFromFP(stream, SDL_TRUE);
    if (ops == nullptr)
        std::fclose(stream);
    return ops;
}

} // namespace qlc
