#pragma once
// What the per-format picture files share: pixel rows cleaned to
// 0x00RRGGBB, pictures through Qt's image reader and writer within the
// decode budget, and files written atomically.
#include "platform/gfx/pictures/Picture.h"

#include <string>
#include <string_view>
#include <vector>

namespace qlc {

// Keeps only 0x00RRGGBB of each pixel of a row.
inline void ClearFourthByte(Pixel* row, int width)
{
    for (int x = 0; x < width; ++x)
        row[x] &= 0x00FFFFFFu;
}

// Decodes data with Qt's reader of format ("bmp", "png") within the decode
// budget; kind names the format in errors ("BMP"). The program decodes every
// format with its own readers; the tests and benches hold those to this one.
Bitmap DecodeWithQt(ByteSpan data, const char* format, const char* kind, std::string_view name);
std::vector<uint8_t> EncodeWithQt(const Bitmap& bitmap, const char* format);

// Refuses a width x height picture that the decode budget cannot hold:
// "the picture needs more memory than allowed (W x H)".
[[noreturn]] void RefuseOverBudget(std::string_view name, int width, int height);

// Writes the file atomically; PictureError on failure.
void SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path);

} // namespace qlc
