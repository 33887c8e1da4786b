/*
 * Decodes an image container front to back, from a file or from memory. TMyStream supplies the
 * bytes from either source and throws when it runs short; TFileLoader reads the header, then
 * waves, mask entries, picture, single sound, weather and an optional tail. Nothing seeks, so a
 * field must be consumed in full for the next to be found. Stored lengths are checked against the
 * bytes left before memory is set aside for them. DecodeMask turns the mask entries into a bitmap
 * as a separate step.
 */
#include "package/container/ContainerReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/files/Files.h"
#include "platform/core/numbers/ByteOrder.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {

// ------------------------------------------------------------------ TMyStream

TMyStream::TMyStream(const std::string& path)
    : m_path(path)
    , m_file(std::fopen(path.c_str(), "rb"))
{
    if (!m_file)
        throw FileReadError("Cannot open file \"" + path + "\": " + std::strerror(errno));
    // The length checks depend on a fixed size, which a pipe or a directory does not offer.
    const std::optional<int64_t> size = RegularFileSize(fileno(m_file.get()));
    if (!size)
        throw FileReadError("Cannot open file \"" + path + "\": not a regular file");
    m_size = static_cast<uint64_t>(*size);
}

// Keeps a view of the caller's bytes, which must outlive the stream. m_file stays empty, and Read
// takes that as the sign to copy from memory.
TMyStream::TMyStream(std::span<const uint8_t> data, std::string name)
    : m_path(std::move(name))
    , m_memory(data)
    , m_size(data.size())
{
}

void TMyStream::Read(void* buffer, size_t n)
{
    // ReadToMemory(0) arrives here with the pointer of an empty vector, which may be null.
    if (n == 0)
        return;
    if (!m_file) {
        const size_t got = static_cast<size_t>(std::min<uint64_t>(n, Remaining()));
        if (got > 0) // an empty span may have no data at all
            std::memcpy(buffer, m_memory.data() + m_position, got);
        m_position += got;
        if (got != n)
            throw FileReadError("Read error: unexpected end of file");
        return;
    }
    const size_t got = std::fread(buffer, 1, n, m_file.get());
    m_position += got;
    // fread returns a short count both on an error and at the end of the file; ferror tells them
    // apart.
    if (got != n)
        throw FileReadError(std::ferror(m_file.get()) ? std::string("Read error: ") + std::strerror(errno)
                                                      : std::string("Read error: unexpected end of file"));
}

int32_t TMyStream::ReadInt()
{
    uint8_t b[4];
    Read(b, sizeof b);
    return ReadInt32LE(b);
}

std::string TMyStream::ReadMagic()
{
    std::string magic(ContainerMagicSize, '\0');
    Read(magic.data(), magic.size());
    return magic;
}

std::vector<uint8_t> TMyStream::ReadToMemory(size_t n)
{
    // Never more than the file still holds: a length beyond that is a read
    // error without any allocation.
    if (n > Remaining())
        throw FileReadError("Read error: unexpected end of file");
    std::vector<uint8_t> data(n);
    Read(data.data(), n);
    return data;
}

// ------------------------------------------------------------------ TFileLoader

std::string TFileLoader::ReadText(TMyStream& stream)
{
    const int32_t n = stream.ReadInt();
    // A length of 500 with 20 bytes left is refused before the string is allocated. The sign is
    // tested first, as the cast would turn -1 into a huge number.
    if (n < 0 || static_cast<uint64_t>(n) > stream.Remaining())
        throw IncorrectProjectFile();
    std::string text(static_cast<size_t>(n), '\0');
    stream.Read(text.data(), text.size());
    return text;
}

std::vector<uint8_t> TFileLoader::ReadBlob(TMyStream& stream)
{
    const int32_t n = stream.ReadInt();
    if (n < 0 || static_cast<uint64_t>(n) > stream.Remaining())
        throw IncorrectProjectFile();
    return stream.ReadToMemory(static_cast<size_t>(n));
}

void TFileLoader::ReadHeader(TMyStream& stream)
{
    if (stream.ReadMagic() != std::string_view(ContainerMagic, ContainerMagicSize))
        throw IncorrectProjectFile();
    Title = ReadText(stream);
    SecondText = ReadText(stream);
    const std::vector<uint8_t> thumbnail = ReadBlob(stream);
    ThumbnailBytes = thumbnail.size();
    Thumbnail = DecodeJpegScaled(thumbnail, "thumbnail", ThumbnailDecodeSide, ThumbnailDecodeSide);
}

void TFileLoader::LoadHeader(const std::string& path)
{
    TMyStream stream(path);
    ReadHeader(stream);
}

void TFileLoader::LoadHeaderFromMemory(std::span<const uint8_t> data, const std::string& name)
{
    TMyStream stream(data, name);
    ReadHeader(stream);
}

void TFileLoader::LoadFromFile(const std::string& path)
{
    TMyStream stream(path);
    Load(stream);
}

void TFileLoader::LoadFromMemory(std::span<const uint8_t> data, const std::string& name)
{
    TMyStream stream(data, name);
    Load(stream);
}

void TFileLoader::Load(TMyStream& stream)
{
    ReadHeader(stream);

    WaveCount = stream.ReadInt();
    // The loop below stores into Waves by index, so the count must not exceed its WaveRecordCount
    // places.
    if (WaveCount < 0 || WaveCount > WaveRecordCount)
        throw IncorrectProjectFile();
    for (int i = 0; i < WaveCount; ++i) {
        uint8_t record[TWaveParam::RecordSize];
        stream.Read(record, sizeof record);
        Waves[static_cast<size_t>(i)].ReadRecord(record);
    }

    const int32_t maskCount = stream.ReadInt();
    // Multiplied in 64 bits: a count of 2000000000 means 8000000000 bytes, which 32 bits cannot
    // hold.
    if (maskCount < 0 || static_cast<uint64_t>(maskCount) * 4 > stream.Remaining())
        throw IncorrectProjectFile();
    {
        const std::vector<uint8_t> raw = stream.ReadToMemory(static_cast<size_t>(maskCount) * 4);
        MaskEntries.resize(static_cast<size_t>(maskCount));
        for (size_t i = 0; i < MaskEntries.size(); ++i)
            MaskEntries[i] = ReadInt32LE(raw.data() + i * 4);
    }

    {
        const std::vector<uint8_t> picture = ReadBlob(stream);
        PictureBytes = picture.size();
        Picture = DecodeJpeg(picture, "picture");
    }
    SingleSound = ReadText(stream);
    {
        uint8_t record[TWeatherParam::RecordSize];
        stream.Read(record, sizeof record);
        Weather.ReadRecord(record);
    }

    // The optional tail of newer files. A shorter or damaged tail ends the
    // decoding here; whatever was not read stays empty.
    if (stream.AtEnd())
        return;
    // The flags tell how far the tail got: a file that ends after the sound records has
    // HasSoundRecords set but not HasTail, and the load still succeeds.
    try {
        // Read as one block, so a short one leaves Sounds as it was.
        std::vector<uint8_t> records(TSoundRecord::RecordSize * SoundRecordCount);
        stream.Read(records.data(), records.size());
        for (int i = 0; i < SoundRecordCount; ++i)
            Sounds[static_cast<size_t>(i)].ReadRecord(
                records.data() + static_cast<size_t>(i) * TSoundRecord::RecordSize);
        HasSoundRecords = true;
        std::string sprites = ReadText(stream);
        SpriteDescription = std::move(sprites);
        std::string build = ReadText(stream);
        BuildInformation = std::move(build);
        HasTail = true;
    } catch (const FileReadError&) {
    } catch (const IncorrectProjectFile&) {
    }
}

// ------------------------------------------------------------------ mask

void DecodeMask(const std::vector<int32_t>& entries, Bitmap& mask, int pictureWidth, int pictureHeight)
{
    mask = Bitmap();
    // The first two entries are width and height; with fewer there is no mask.
    if (entries.size() < 2)
        return;
    const int32_t width = entries[0];
    const int32_t height = entries[1];
    if (width < 0 || height < 0 || width > MaxPictureDimension || height > MaxPictureDimension)
        throw IncorrectProjectFile();
    // A mask made for another picture size is ignored and leaves the bitmap empty; it is not an
    // error.
    if (width != pictureWidth || height != pictureHeight)
        return;
    // Pixels that no run reaches keep this first colour.
    mask.Resize(width, height, MaskIndexColors[0]);
    // Rows follow each other without a gap, so a run that wraps to the next
    // row simply continues in memory.
    Pixel* bits = mask.Bits();
    const uint64_t total = mask.PixelCount();
    uint64_t pos = 0;
    for (size_t i = 2; i < entries.size() && pos < total; ++i) {
        const int32_t value = entries[i];
        // An entry packs a run length and a colour index: 253 is 25 pixels of index 3, which in a
        // picture 10 wide fills two rows and half of a third. Entries below 10, negative ones
        // included, have no length and are skipped.
        const int32_t count = value / 10;
        if (count <= 0)
            continue;
        const int32_t index = value % 10;
        const Pixel word = index < static_cast<int32_t>(MaskIndexColors.size())
            ? MaskIndexColors[static_cast<size_t>(index)]
            : MaskIndexColors[0];
        // Cut to the pixels left, so a run of 25 with 10 to go writes 10 and stays inside the
        // bitmap.
        const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(count), total - pos);
        std::fill(bits + pos, bits + pos + n, word);
        pos += n;
    }
}

} // namespace qlc
