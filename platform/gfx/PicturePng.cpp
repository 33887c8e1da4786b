// PNG pictures: decoded and encoded through Qt's reader and writer.
#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace qlc {

namespace {

// The reader takes the memory a chunk's length field asks for before it
// reads the chunk, so a few bytes declaring a text chunk of 2 GiB cost
// 2 GiB. Every chunk up to the end one must lie within the data; what
// follows is left to the reader. Data that is no PNG is left to it too.
void CheckChunkLengths(ByteSpan data, std::string_view name)
{
    static constexpr uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0)
        return;
    size_t at = sizeof kSignature;
    while (data.size() - at >= 8) {
        const uint8_t* p = data.data() + at;
        const uint64_t length
            = (uint64_t { p[0] } << 24) | (uint64_t { p[1] } << 16) | (uint64_t { p[2] } << 8) | p[3];
        const uint64_t left = data.size() - at - 8;
        if (length > left)
            throw PictureError(std::string(name),
                "the PNG chunk at byte " + std::to_string(at) + " claims " + std::to_string(length)
                    + " bytes, but only " + std::to_string(left) + " follow");
        if (std::memcmp(p + 4, "IEND", 4) == 0)
            return;
        at += 8 + static_cast<size_t>(length) + std::min<uint64_t>(4, left - length);
    }
}

} // namespace

Bitmap DecodePng(ByteSpan data, std::string_view name)
{
    CheckChunkLengths(data, name);
    return DecodeWithQt(data, "png", "PNG", name, nullptr);
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap)
{
    return EncodeWithQt(bitmap, "png");
}

void SavePng(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodePng(bitmap), path);
}

} // namespace qlc
