#pragma once
// Picture files: decoding JPEG (libjpeg-turbo, with scaled decoding for
// thumbnails), PNG (libpng, its chunks walked before the library sees
// them), BMP (our own reader) and GIF (giflib; a still picture is the first
// frame composed over its logical screen) into 32-bit bitmaps whose pixels
// are 0x00RRGGBB, and writing PNG, BMP, JPEG and GIF.
//
// Every failure raises PictureError naming the file (or the data's source)
// and the reason. Pictures larger than MaxPictureDimension in either
// direction are refused before any pixel memory is allocated.
//
// Each format has a file of its own (PictureJpeg.cpp, PictureBmp.cpp,
// PictureGif.cpp, PicturePng.cpp); the decode budget below, decoding by
// format and the loaders are shared (Picture.cpp).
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
// The plain picture files a slideshow carries, by the extension in any letter
// case: .jpg, .jpeg and .jpe (JPEG), .png, .bmp and .gif. Every other
// extension names an image container, as stored packages expect.
bool IsPlainPictureFile(std::string_view path);

using ByteSpan = std::span<const uint8_t>;

// The format the data's first bytes announce (the signature of JPEG, PNG,
// GIF or BMP data); Unknown for anything else.
PictureFormat PictureFormatFromData(ByteSpan data);

// Throws PictureError unless 1 <= width, height <= MaxPictureDimension.
void CheckPictureSize(int width, int height, std::string_view name);

// No single decode allocates more than this for the pixels it produces and
// the buffers it needs on the way.
inline constexpr uint64_t MaxDecodeBytes = 256ull << 20;
// The most pixels a decode may produce: 32-bit pixels within MaxDecodeBytes.
inline constexpr uint64_t MaxDecodePixels = MaxDecodeBytes / 4;

// How many pixels compressed data may claim per byte of its file, beside a
// fixed allowance for small files. Flat pictures, which compress best, show
// what real encoders reach (4000 x 4000 pixels of one colour):
//   PNG, 24-bit RGB, zlib level 9:       53,329 bytes,   300 pixels a byte
//   PNG, 8-bit palette:                  15,638 bytes, 1,023 pixels a byte
//   PNG, 1-bit grey:                      2,022 bytes, 7,912 pixels a byte
//   GIF, 8-bit, giflib:                  13,722 bytes, 1,166 pixels a byte
//   GIF, 1-bit, giflib:                  11,065 bytes, 1,446 pixels a byte
//   RLE BMP: a run of at most 255 pixels in 2 bytes (127 a byte); a delta
//   escape skips at most 255 x 255 pixels in 4 bytes (16,256 a byte).
// The demo generator's pictures stay far below: its 1600 x 900 JPEGs take
// 19 to 21 pixels a byte, its 1600 x 900 GIF 17, its small GIF sprite 3.
// Twice the best of these keeps every real file well inside the bound.
inline constexpr uint64_t MaxPixelsPerDataByte = 16384;
inline constexpr uint64_t SmallPictureAllowance = 1u << 20; // pixels

// Throws PictureError when width x height pixels need more than
// MaxDecodePixels, or more than dataBytes of compressed data can plausibly
// describe (MaxPixelsPerDataByte per byte plus SmallPictureAllowance).
void CheckPlausiblePixels(int width, int height, uint64_t dataBytes, std::string_view name);

struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// JPEG. `name` names the data in errors (a file name, or a container field).
PictureSize ReadJpegSize(ByteSpan data, std::string_view name);
Bitmap DecodeJpeg(ByteSpan data, std::string_view name);
// A picture whose full size would need more than MaxDecodePixels is decoded
// at libjpeg's reduced scale instead of being refused: the largest of 1/2,
// 1/4 and 1/8 that fits. With a target size (DecodeJpegForTarget) the
// scale is the smallest result not below the target that fits.
Bitmap DecodeJpegForTarget(ByteSpan data, std::string_view name, int targetWidth, int targetHeight);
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
// As LoadPicture, for showing at targetWidth x targetHeight: a JPEG too
// large for the decode budget comes at the reduced scale nearest above the
// target (DecodeJpegForTarget); everything else as LoadPicture.
Bitmap LoadPictureForTarget(const std::string& path, int targetWidth, int targetHeight);
// As LoadPicture, but a JPEG is decoded scaled down (DecodeJpegScaled).
Bitmap LoadPictureThumbnail(const std::string& path, int minWidth, int minHeight);

// Encoders (the fourth byte of each pixel is ignored).
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality = 90);
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap);
// Uncompressed BMP of 32 bits per pixel (blue, green, red, 0), bottom-up.
std::vector<uint8_t> EncodeBmp32(const Bitmap& bitmap);
// 8-bit GIF with a fixed palette of 6 x 7 x 6 levels and ordered dithering.
std::vector<uint8_t> EncodeGif(const Bitmap& bitmap);

// Writers: the file is replaced atomically; PictureError on failure.
void SavePng(const Bitmap& bitmap, const std::string& path);
void SaveBmp(const Bitmap& bitmap, const std::string& path);
void SaveBmp32(const Bitmap& bitmap, const std::string& path);
void SaveJpeg(const Bitmap& bitmap, const std::string& path, int quality = 90);
void SaveGif(const Bitmap& bitmap, const std::string& path);

} // namespace qlc
