#pragma once
// Small pictures for the packer's tests, written by the engine's own
// encoders: one colour each, so that a test can find the picture again in
// a rendered window or a recorded frame.
#include "app/TestProcess.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qlc::test {

// A width x height picture of one colour (0x00RRGGBB), encoded by the kind
// its extension names (JPEG, PNG, GIF or BMP).
inline void WritePicture(const std::string& path, int width, int height, Pixel color)
{
    const Bitmap picture(width, height, color);
    std::vector<uint8_t> bytes;
    switch (PictureFormatFromExtension(path)) {
    case PictureFormat::Jpeg:
        bytes = EncodeJpeg(picture, 95);
        break;
    case PictureFormat::Png:
        bytes = EncodePng(picture);
        break;
    case PictureFormat::Gif:
        bytes = EncodeGif(picture);
        break;
    default:
        bytes = EncodeBmp32(picture);
        break;
    }
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

} // namespace qlc::test
