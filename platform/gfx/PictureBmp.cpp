// BMP pictures: decoded through Qt's reader once the data is known to hold
// the rows its header promises, and encoded at 24 and 32 bits.
#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodec.h"

#include "platform/core/ByteOrder.h"

#include <algorithm>

namespace qlc {

namespace {

uint16_t ReadU16LE(ByteSpan d, size_t at)
{
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

uint32_t ReadU32LE(ByteSpan d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8
        | static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

// The pixel data a BMP header promises must come from the file: stored
// rows must all be there; run-length data is held to the compressed ratio.
// Headers this reader cannot make out are left to Qt's reader.
void CheckBmpData(ByteSpan data, std::string_view name)
{
    constexpr size_t fileHeader = 14;
    if (data.size() < fileHeader + 16 || data[0] != 'B' || data[1] != 'M')
        return;
    const uint32_t offBits = ReadU32LE(data, 10);
    const uint32_t infoSize = ReadU32LE(data, fileHeader);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    if (infoSize == 12) {
        width = ReadU16LE(data, fileHeader + 4);
        height = ReadU16LE(data, fileHeader + 6);
        bits = ReadU16LE(data, fileHeader + 10);
    } else if (infoSize >= 40 && data.size() >= fileHeader + 20) {
        width = static_cast<int32_t>(ReadU32LE(data, fileHeader + 4));
        height = static_cast<int32_t>(ReadU32LE(data, fileHeader + 8));
        bits = ReadU16LE(data, fileHeader + 14);
        compression = ReadU32LE(data, fileHeader + 16);
    } else {
        return;
    }
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > MaxPictureDimension || height > MaxPictureDimension) {
        CheckPictureSize(static_cast<int>(std::clamp<int64_t>(width, -1, MaxPictureDimension + 1)),
            static_cast<int>(std::clamp<int64_t>(height, -1, MaxPictureDimension + 1)), name);
        return;
    }
    const uint64_t available = offBits < data.size() ? data.size() - offBits : 0;
    constexpr uint32_t Rle8 = 1, Rle4 = 2;
    if (compression == Rle8 || compression == Rle4) {
        CheckPlausiblePixels(static_cast<int>(width), static_cast<int>(height), available, name);
        return;
    }
    if (bits == 0 || bits > 32)
        return;
    // Rows are padded to 4 bytes; the last row's padding may be missing.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 7) / 8;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    const uint64_t need = stride * static_cast<uint64_t>(height - 1) + rowBytes;
    if (need > available)
        throw PictureError(std::string(name),
            "the file is too short for a " + std::to_string(width) + " x " + std::to_string(height)
                + " picture (" + std::to_string(need) + " bytes of pixels, " + std::to_string(available)
                + " present)");
}

} // namespace

Bitmap DecodeBmp(ByteSpan data, std::string_view name)
{
    return DecodeWithQt(data, "bmp", "BMP", name, CheckBmpData);
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    return EncodeWithQt(bitmap, "bmp");
}

std::vector<uint8_t> EncodeBmp32(const Bitmap& bitmap)
{
    constexpr size_t HeaderBytes = 14 + 40;
    const uint64_t pixelBytes
        = static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height()) * 4;
    if (bitmap.Empty() || pixelBytes + HeaderBytes > 0x7FFFFFFFu)
        throw PictureError("(bitmap)", "cannot write this bitmap as BMP");
    std::vector<uint8_t> bytes(HeaderBytes + static_cast<size_t>(pixelBytes), 0);
    uint8_t* h = bytes.data();
    h[0] = 'B';
    h[1] = 'M';
    WriteInt32LE(h + 2, static_cast<int32_t>(bytes.size()));
    WriteInt32LE(h + 10, static_cast<int32_t>(HeaderBytes));
    WriteInt32LE(h + 14, 40);
    WriteInt32LE(h + 18, bitmap.Width());
    WriteInt32LE(h + 22, bitmap.Height()); // positive: bottom row first
    h[26] = 1; // planes
    h[28] = 32; // bits per pixel; compression 0 (none)
    WriteInt32LE(h + 34, static_cast<int32_t>(pixelBytes));
    WriteInt32LE(h + 38, 2835); // 72 dots per inch
    WriteInt32LE(h + 42, 2835);
    uint8_t* out = h + HeaderBytes;
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const Pixel* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x]);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x] >> 16);
        }
    }
    return bytes;
}

void SaveBmp(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp(bitmap), path);
}

void SaveBmp32(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp32(bitmap), path);
}

} // namespace qlc
