#pragma once
// Sequential reading of image containers: TMyStream (exact reads over one
// file) and TFileLoader (decodes one container into its own fields).
//
// Container layout (integers 32-bit little-endian; a text or blob is a
// 32-bit length n and n bytes):
//   magic "QL060697" (8 bytes), title (text), second text (text),
//   thumbnail (blob, JPEG), wave count W (0..4) and W 32-byte wave records,
//   mask entry count M and M int32 entries, picture (blob, JPEG),
//   single sound (text), weather record (24 bytes);
//   newer files go on with 8 sound records of 268 bytes, the sprite
//   description (text) and the build information (text). Anything after
//   that is ignored.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/container/ContainerRecords.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

inline constexpr char ContainerMagic[] = "QL060697";
inline constexpr size_t ContainerMagicSize = 8;
inline constexpr char IncorrectProjectFileMessage[] = "Incorrect Project File!";
// The thumbnail is a small picture (the writer makes it 160 pixels wide). One
// larger than twice this in both directions is decoded at libjpeg's reduced
// scale (the smallest of 1/2, 1/4 and 1/8 still at least this size), so a
// container costs the time and memory of its picture and mask, not of a
// second picture of the full decode budget.
inline constexpr int ThumbnailDecodeSide = 1024;

// A read that cannot deliver the bytes asked for (or a file that cannot be opened).
class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The container is not one, or holds an impossible length, count or size.
class IncorrectProjectFile : public std::runtime_error {
public:
    IncorrectProjectFile()
        : std::runtime_error(IncorrectProjectFileMessage)
    {
    }
};

// Reads one file front to back. Every read is exact: a read that cannot
// deliver all requested bytes throws FileReadError.
class TMyStream {
public:
    // Opens path for reading in binary mode; FileReadError when it cannot.
    explicit TMyStream(const std::string& path);
    // Reads bytes already in memory (kept by the caller while the stream
    // lives); name stands for the file in messages.
    TMyStream(std::span<const uint8_t> data, std::string name);

    void Read(void* buffer, size_t n);
    int32_t ReadInt();
    // The 8 magic bytes as a string.
    std::string ReadMagic();
    // n bytes in one piece (the "memory stream", positioned at its start).
    std::vector<uint8_t> ReadToMemory(size_t n);

    uint64_t Size() const { return m_size; }
    uint64_t Position() const { return m_position; }
    uint64_t Remaining() const { return m_size - m_position; }
    bool AtEnd() const { return m_position >= m_size; }
    const std::string& FileName() const { return m_path; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::string m_path;
    std::unique_ptr<std::FILE, Closer> m_file; // null when reading from memory
    std::span<const uint8_t> m_memory;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
};

// Decodes one container into its fields. Use a new loader for every load.
class TFileLoader {
public:
    // The whole container. Errors in the fields up to the weather record
    // propagate (FileReadError, IncorrectProjectFile, PictureError); the
    // optional tail (sound records, sprite description, build information)
    // ends the decoding quietly when it is missing or damaged.
    void LoadFromFile(const std::string& path);
    // The same over a container already in memory (name stands for the file).
    void LoadFromMemory(std::span<const uint8_t> data, const std::string& name);
    // Magic, title, second text and thumbnail only.
    void LoadHeader(const std::string& path);
    void LoadHeaderFromMemory(std::span<const uint8_t> data, const std::string& name);

    std::string Title;
    std::string SecondText;
    Bitmap Thumbnail;
    int32_t WaveCount = 0; // W as stored
    std::array<TWaveParam, WaveRecordCount> Waves {};
    std::vector<int32_t> MaskEntries;
    Bitmap Picture;
    std::string SingleSound;
    TWeatherParam Weather {};
    TSoundRecords Sounds {};
    std::string SpriteDescription;
    std::string BuildInformation;

    // What the file held, for inspection.
    size_t ThumbnailBytes = 0;
    size_t PictureBytes = 0;
    bool HasSoundRecords = false; // the sound records were read
    bool HasTail = false; // the sprite description and build information were read

private:
    void Load(TMyStream& stream);
    void ReadHeader(TMyStream& stream);
    std::string ReadText(TMyStream& stream);
    std::vector<uint8_t> ReadBlob(TMyStream& stream);
};

// Decodes run-length mask entries (width, height, then count*10+index runs)
// into mask. Fewer than 2 entries leave it empty, and so does a mask whose
// size is not the picture's (pictureWidth x pictureHeight): it has no region
// outside itself and is not allocated. A width or height beyond
// the picture limit, or negative, throws IncorrectProjectFile; runs that go
// past the last pixel stop there; a run with a count of 0 or less writes
// nothing, and the colour indices 5..9 (which the format does not have)
// write 0x000000, no region.
void DecodeMask(const std::vector<int32_t>& entries, Bitmap& mask, int pictureWidth, int pictureHeight);

} // namespace qlc
