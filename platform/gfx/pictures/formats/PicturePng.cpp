// PNG pictures: decoded through libpng directly, held to the format and
// to the decode budget before the library allocates anything; encoded
// through Qt's writer.
//
// The chunk structure is walked first: a chunk that claims more bytes than
// the data holds is refused there, so no length field can size a buffer.
// The size comes from IHDR and is checked against the budget before libpng
// is even created; libpng then works under the same limits (picture sides,
// chunk allocations bounded by the data's size, few cached chunks), and the
// ancillary chunks this program has no use for are skipped unread. Only
// the image data is decoded: nothing after it is read.
//
// Pixels come out as the toolkit's reader gives them (the tests hold the
// two to each other): samples of 16 bits rounded to 8, no gamma or colour
// profile applied, and transparency (an alpha channel, or tRNS) dropped,
// each pixel keeping its own colour.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include "platform/core/numbers/ByteOrder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace qlc {
namespace {

constexpr uint8_t kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };

// Walks the chunk headers from the signature to IEND (or to the data's end
// after at least one IDAT) and returns the size IHDR gives. Throws
// PictureError for data that is no PNG or whose chunks run past its end.
PictureSize WalkChunks(ByteSpan data, std::string_view name)
{
    if (data.size() < sizeof kSignature || std::memcmp(data.data(), kSignature, sizeof kSignature) != 0)
        throw PictureError(std::string(name), "not a valid PNG picture (no PNG signature)");
    PictureSize size;
    bool idat = false;
    size_t at = sizeof kSignature;
    for (bool first = true;; first = false) {
        if (at == data.size() && idat)
            break;
        if (data.size() - at < 12)
            throw PictureError(std::string(name), "the PNG data is cut short");
        const uint32_t length = ReadUInt32BE(data.data() + at);
        const uint8_t* type = data.data() + at + 4;
        if (length > data.size() - at - 12)
            throw PictureError(std::string(name), "the PNG data is cut short");
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                throw PictureError(std::string(name), "not a valid PNG picture (IHDR does not come first)");
            const uint32_t w = ReadUInt32BE(type + 4), h = ReadUInt32BE(type + 8);
            size.width = static_cast<int>(std::min<uint32_t>(w, MaxPictureDimension + 1u));
            size.height = static_cast<int>(std::min<uint32_t>(h, MaxPictureDimension + 1u));
        }
        idat = idat || std::memcmp(type, "IDAT", 4) == 0;
        at += 12 + static_cast<size_t>(length);
        if (std::memcmp(type, "IEND", 4) == 0)
            break;
    }
    if (!idat)
        throw PictureError(std::string(name), "the PNG data holds no image data");
    return size;
}

struct PngReadState {
    const uint8_t* data;
    size_t size;
    size_t at;
    std::jmp_buf jump;
    char message[200];
};

PngReadState* State(png_structp png)
{
    return static_cast<PngReadState*>(png_get_error_ptr(png));
}

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    PngReadState* s = State(png);
    std::snprintf(s->message, sizeof s->message, "%s", message);
    std::longjmp(s->jump, 1);
}

void PngWarning(png_structp, png_const_charp)
{
    // Damage libpng can work around (a bad checksum in an ancillary chunk,
    // an odd colour profile) is not reported; the picture is shown.
}

void PngRead(png_structp png, png_bytep out, size_t n)
{
    auto* s = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (n > s->size - s->at)
        png_error(png, "the PNG data is cut short");
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

// Ancillary chunks read for nothing: texts, colour profiles, time, ...
// (names of four letters, each ended by a NUL).
constexpr png_byte kSkippedChunks[]
    = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0tIME\0hIST\0pCAL\0sCAL\0oFFs\0pHYs\0sBIT\0cHRM\0gAMA\0sRGB";

// 16-bit samples to 8 as the toolkit rounds them.
inline uint32_t Div257(uint32_t v)
{
    return (v + 128 - ((v + 128) >> 8)) >> 8;
}

// One row of libpng's output (8 or 16 bits a sample, 3 or 4 samples a
// pixel, big-endian) as 0x00RRGGBB pixels.
void RowToPixels(const uint8_t* in, Pixel* out, int width, int channels, int depth)
{
    if (depth == 8) {
        for (int x = 0; x < width; ++x, in += channels)
            out[x] = static_cast<Pixel>(in[0]) << 16 | static_cast<Pixel>(in[1]) << 8 | in[2];
        return;
    }
    for (int x = 0; x < width; ++x, in += 2 * channels) {
        const uint32_t r = Div257(static_cast<uint32_t>(in[0]) << 8 | in[1]);
        const uint32_t g = Div257(static_cast<uint32_t>(in[2]) << 8 | in[3]);
        const uint32_t b = Div257(static_cast<uint32_t>(in[4]) << 8 | in[5]);
        out[x] = r << 16 | g << 8 | b;
    }
}

enum class PngOutcome { Ok, Error, OverBudget, OutOfMemory };

// Everything between the jump point and the libpng calls is trivially
// destructible or owned outside (out, rows), as the jump skips destructors.
PngOutcome RunPng(ByteSpan data, PngReadState& s, Bitmap& out, std::vector<uint8_t>& rows)
{
    s.data = data.data();
    s.size = data.size();
    s.at = 0;
    s.message[0] = 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, PngError, PngWarning);
    if (!png)
        return PngOutcome::OutOfMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngOutcome::OutOfMemory;
    }
    if (setjmp(s.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngOutcome::Error;
    }
    png_set_read_fn(png, &s, PngRead);
    png_set_user_limits(png, MaxPictureDimension, MaxPictureDimension);
    png_set_chunk_malloc_max(png, data.size());
    png_set_chunk_cache_max(png, 64);
    png_set_keep_unknown_chunks(
        png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, static_cast<int>(sizeof kSkippedChunks / 5));
    png_read_info(png, info);

    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info) == 16 ? 16 : 8;
    const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_set_expand(png); // palettes, small greys and tRNS to 8-bit samples
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);

    // The bitmap, and libpng's rows: one for plain data, the whole picture
    // for interlaced data, whose passes each cover all of it.
    const uint64_t rowCount = interlaced ? static_cast<uint64_t>(height) : 1;
    const uint64_t bytes
        = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 + rowCount * rowBytes;
    if (bytes > MaxDecodeBytes) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngOutcome::OverBudget;
    }
    try {
        out.ResizeForOverwrite(width, height);
        rows.resize(static_cast<size_t>(rowCount) * rowBytes);
    } catch (...) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngOutcome::OutOfMemory;
    }
    if (interlaced) {
        for (int pass = 0; pass < passes; ++pass)
            for (int y = 0; y < height; ++y)
                png_read_row(png, rows.data() + static_cast<size_t>(y) * rowBytes, nullptr);
        for (int y = 0; y < height; ++y)
            RowToPixels(rows.data() + static_cast<size_t>(y) * rowBytes, out.Row(y), width, channels, depth);
    } else {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, rows.data(), nullptr);
            RowToPixels(rows.data(), out.Row(y), width, channels, depth);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return PngOutcome::Ok;
}

} // namespace

Bitmap DecodePng(ByteSpan data, std::string_view name)
{
    if (data.empty())
        throw PictureError(std::string(name), "the PNG data is empty");
    const PictureSize size = WalkChunks(data, name);
    CheckPlausiblePixels(size.width, size.height, data.size(), name);
    PngReadState state;
    Bitmap out;
    std::vector<uint8_t> rows;
    switch (RunPng(data, state, out, rows)) {
    case PngOutcome::Ok:
        return out;
    case PngOutcome::Error:
        if (std::strcmp(state.message, "the PNG data is cut short") == 0)
            throw PictureError(std::string(name), state.message);
        throw PictureError(std::string(name), std::string("cannot decode the PNG data: ") + state.message);
    case PngOutcome::OverBudget:
        RefuseOverBudget(name, size.width, size.height);
    case PngOutcome::OutOfMemory:
        break;
    }
    throw PictureError(std::string(name), "not enough memory for the picture");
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
