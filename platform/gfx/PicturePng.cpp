// PNG pictures: decoded and encoded through Qt's reader and writer.
#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureCodec.h"

namespace qlc {

Bitmap DecodePng(ByteSpan data, std::string_view name)
{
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
