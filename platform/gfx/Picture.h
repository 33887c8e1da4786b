#pragma once
// Picture files: decoding JPEG (libjpeg-turbo, with scaled decoding for
// thumbnails), BMP (Qt's reader) and GIF (giflib; a still picture is the
// first frame composed over its logical screen) into 32-bit bitmaps whose
// pixels are 0x00RRGGBB, and writing PNG, BMP, JPEG and GIF.
//
// Every failure raises PictureError naming the file (or the data's source)
// and the reason. Pictures larger than MaxPictureDimension in either
// direction are refused before any pixel memory is allocated.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace qlc {

inline constexpr int MaxPictureDimension = 16384;

class PictureError : public std::runtime_error {
public:
    PictureError(std::string fileName, std::string reason);
    const std::string& FileName() const { return m_fileName; }
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_fileName;
    std::string m_reason;
};

enum class PictureFormat { Unknown, Jpeg, Bmp, Gif, Png };

// By the file name's extension, in any letter case: .jpg .jpeg .jpe .jfif,
// .bmp .dib, .gif, .png; anything else is Unknown.
PictureFormat PictureFormatFromExtension(std::string_view path);
// The three kinds of plain picture file a slideshow carries: .JPG, .BMP, .GIF.
bool IsPlainPictureFile(std::string_view path);

// Throws PictureError unless 1 <= width, height <= MaxPictureDimension.
void CheckPictureSize(int width, int height, std::string_view name);

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

using ByteSpan = std::span<const uint8_t>;

// JPEG. `name` names the data in errors (a file name, or a container field).
PictureSize ReadJpegSize(ByteSpan data, std::string_view name);
Bitmap DecodeJpeg(ByteSpan data, std::string_view name);
// Decodes at the smallest of the scales 1/8, 1/4, 1/2 and 1 whose result is
// still at least minWidth x minHeight (the full size when none is smaller).
Bitmap DecodeJpegScaled(ByteSpan data, std::string_view name, int minWidth, int minHeight);
// The size DecodeJpegScaled gives for a picture of size full.
PictureSize JpegScaledSize(PictureSize full, int minWidth, int minHeight);

Bitmap DecodeBmp(ByteSpan data, std::string_view name);
// The first frame composed over the logical screen (background colour where
// the frame does not reach or is transparent; black without a global palette).
Bitmap DecodeGif(ByteSpan data, std::string_view name);
Bitmap DecodePng(ByteSpan data, std::string_view name);
Bitmap DecodePicture(ByteSpan data, PictureFormat format, std::string_view name);

// Reads the whole file; PictureError when it cannot be read.
std::vector<uint8_t> ReadPictureFile(const std::string& path);
// Loads a picture file, its kind chosen by the extension.
Bitmap LoadPicture(const std::string& path);
Bitmap LoadPicture(const std::string& path, PictureFormat format);
// As LoadPicture, but a JPEG is decoded scaled down (DecodeJpegScaled).
Bitmap LoadPictureThumbnail(const std::string& path, int minWidth, int minHeight);

// Encoders (the fourth byte of each pixel is ignored).
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality = 90);
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap);
// 8-bit GIF with a fixed palette of 6 x 7 x 6 levels and ordered dithering.
std::vector<uint8_t> EncodeGif(const Bitmap& bitmap);

// Writers: the file is replaced atomically; PictureError on failure.
void SavePng(const Bitmap& bitmap, const std::string& path);
void SaveBmp(const Bitmap& bitmap, const std::string& path);
void SaveJpeg(const Bitmap& bitmap, const std::string& path, int quality = 90);
void SaveGif(const Bitmap& bitmap, const std::string& path);

} // namespace qlc
