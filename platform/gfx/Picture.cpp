/*
 * Turns JPEG, BMP, PNG and GIF data into bitmaps of 0x00RRGGBB words and bitmaps back into those
 * formats. Loading picks the format from the file extension, reads the whole file and hands the
 * bytes to libjpeg, Qt or giflib. The decoders compare the claimed dimensions with size limits,
 * with the amount of data present and with a memory budget before they allocate the pixels.
 * Failures of the libraries are turned into PictureError with the name of the picture. Saving
 * encodes completely in memory first and then writes the file in one atomic step.
 */
#include "platform/gfx/Picture.h"

#include "platform/core/ByteOrder.h"

#include "platform/gfx/GifMemory.h"
#include "platform/gfx/PictureOnBlack.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <gif_lib.h>
#include <jpeglib.h>

#include "platform/core/Files.h"
#include "platform/core/Text.h"

namespace qlc {

// The base class is built first, from the strings while they are still whole; only afterwards are
// they moved into the members.
PictureError::PictureError(std::string fileName, std::string reason)
    : std::runtime_error(fileName + ": " + reason)
    , m_fileName(std::move(fileName))
    , m_reason(std::move(reason))
{
}

// The extension alone decides, in either case of letters; the content is not looked at. A name
// with any other extension gives Unknown, which the loading functions turn into an error.
PictureFormat PictureFormatFromExtension(std::string_view path)
{
    const std::string ext = UpperCase(ExtractFileExt(path));
    if (ext == ".JPG" || ext == ".JPEG" || ext == ".JPE" || ext == ".JFIF")
        return PictureFormat::Jpeg;
    if (ext == ".BMP" || ext == ".DIB")
        return PictureFormat::Bmp;
    if (ext == ".GIF")
        return PictureFormat::Gif;
    if (ext == ".PNG")
        return PictureFormat::Png;
    return PictureFormat::Unknown;
}

// Narrower than PictureFormatFromExtension: names ending in .JPEG, .DIB or .PNG have a known
// format but return false here.
bool IsPlainPictureFile(std::string_view path)
{
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == ".JPG" || ext == ".BMP" || ext == ".GIF";
}

// Accepts sides from 1 up to and including MaxPictureDimension. Code after this check may multiply
// the sides as unsigned 64-bit numbers without meeting a negative value.
void CheckPictureSize(int width, int height, std::string_view name)
{
    if (width <= 0 || height <= 0)
        throw PictureError(std::string(name),
            "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    if (width > MaxPictureDimension || height > MaxPictureDimension)
        throw PictureError(std::string(name),
            "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height)
                + "; at most " + std::to_string(MaxPictureDimension) + " x "
                + std::to_string(MaxPictureDimension) + ")");
}

// Holds a claimed size against the bytes that are there. The allowed pixel count grows with
// dataBytes, and SmallPictureAllowance is added so that small pictures, whose few bytes say little
// about their size, still pass. The size check comes first because the casts below need positive
// sides.
void CheckPlausiblePixels(int width, int height, uint64_t dataBytes, std::string_view name)
{
    CheckPictureSize(width, height, name);
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (pixels > MaxDecodePixels)
        throw PictureError(std::string(name), "the picture needs more memory than allowed (" + size + ")");
    if (pixels > dataBytes * MaxPixelsPerDataByte + SmallPictureAllowance)
        throw PictureError(std::string(name),
            "the data is too short for a " + size + " picture (" + std::to_string(dataBytes) + " bytes)");
}

namespace {

// Keeps only 0x00RRGGBB of each pixel of a row.
void ClearFourthByte(Pixel* row, int width)
{
    // Decoders leave a filler in the fourth byte (Qt's RGB32 stores 0xFF there), and a word with
    // that filler would not compare equal to a plain 0x00RRGGBB colour.
    for (int x = 0; x < width; ++x)
        row[x] &= 0x00FFFFFFu;
}

// ------------------------------------------------------------------ JPEG

// Decoding errors leave libjpeg through longjmp back into the function that
// set the jump point; that function keeps only trivially destructible
// objects alive between the jump point and any libjpeg call.
struct JpegErrorManager {
    // pub has to stay the first member: libjpeg only keeps a pointer to it, and the callbacks cast
    // that pointer back to the whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect error_exit to return, so this leaves by a jump. The message is formatted
// into the manager first, because the code at the jump point reads it from there.
void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void JpegQuietMessage(j_common_ptr, int)
{
    // Warnings about corrupt data are not printed; the decoder goes on as
    // far as the data allows.
}

// Progressive data with an absurd number of scans costs time out of all
// proportion to the picture; refuse it like other damaged data.
constexpr int MaxJpegScans = 500;

struct JpegProgress {
    jpeg_progress_mgr pub;
    j_decompress_ptr cinfo;
};

// libjpeg calls this repeatedly while it works through the data, so the scan count is seen as it
// grows. Past the limit it writes its own message and takes the same jump as a decoding error, so
// the caller needs no separate case for it.
void JpegProgressMonitor(j_common_ptr cinfo)
{
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->is_decompressor && d->progressive_mode && d->input_scan_number > MaxJpegScans) {
        auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
        std::snprintf(err->message, sizeof err->message,
            "too many scans in progressive JPEG data (more than %d)", MaxJpegScans);
        std::longjmp(err->jump, 1);
    }
}

// RunJpeg reports by code instead of throwing, since building an exception with its strings would
// put destructors into the frame that longjmp returns to. DecodeJpegImpl turns the codes into
// PictureError.
enum class JpegOutcome { Ok, JpegError, SizeError, TooShort, OverBudget, OutOfMemory };

// The data is borrowed and must stay alive for the whole RunJpeg call. Minimum sizes of 0 ask for
// the full size.
struct JpegRequest {
    const uint8_t* data = nullptr;
    size_t size = 0;
    bool headerOnly = false;
    int minWidth = 0; // > 0: scaled decoding
    int minHeight = 0;
    // The scale follows the minimum size only when the full size would go
    // beyond the decode budget.
    bool scaleOnlyOverBudget = false;
};

// size is valid as soon as the header has been read, so the refusals that follow can name it;
// outputSize is set only once a scale has been chosen. The message is a fixed array, so filling it
// after a jump allocates nothing.
struct JpegResult {
    PictureSize size; // full size from the header
    PictureSize outputSize;
    char message[JMSG_LENGTH_MAX] = {};
};

// Finds the strongest reduction whose result still covers both minimums. For 1000 x 800 with a
// minimum of 200 x 200, 1/8 gives 125 x 100 and fails, 1/4 gives 250 x 200 and is taken. A picture
// smaller than the minimum stays at full size.
int ChooseScaleDenominator(PictureSize full, int minWidth, int minHeight)
{
    if (minWidth <= 0 && minHeight <= 0)
        return 1;
    for (int denom : { 8, 4, 2 }) {
        const int w = (full.width + denom - 1) / denom;
        const int h = (full.height + denom - 1) / denom;
        if (w >= minWidth && h >= minHeight)
            return denom;
    }
    return 1;
}

// Sides are rounded up as libjpeg does when scaling: 1001 pixels at 1/8 become 126, not 125.
uint64_t ScaledPixels(PictureSize full, int denom)
{
    return static_cast<uint64_t>((full.width + denom - 1) / denom)
        * static_cast<uint64_t>((full.height + denom - 1) / denom);
}

// The scale for a decode: as ChooseScaleDenominator, then reduced further
// until the result and the coefficient buffers (coefBytes, for multi-scan
// data) fit the decode budget; 0 when not even 1/8 fits.
int BudgetScaleDenominator(PictureSize full, const JpegRequest& req, uint64_t coefBytes)
{
    // An output pixel costs 4 bytes. The coefficient share does not shrink with the scale, so for
    // data with very large coefficient buffers no denominator fits.
    auto fits = [&](int denom) { return ScaledPixels(full, denom) * 4 + coefBytes <= MaxDecodeBytes; };
    int denom = 1;
    // With scaleOnlyOverBudget a picture that fits at full size keeps it, and the minimum size
    // plays no part.
    if (!req.scaleOnlyOverBudget || !fits(1))
        denom = ChooseScaleDenominator(full, req.minWidth, req.minHeight);
    // The budget outranks the minimum size: this loop may go on to a result smaller than the
    // caller asked for.
    while (denom < 8 && !fits(denom))
        denom *= 2;
    return fits(denom) ? denom : 0;
}

// Works on channels in the inverted sense, where 255 means no ink, and multiplies each by the
// black channel; adding 127 rounds to the nearest value. Plain ink values c = 0, k = 51 become 255
// and 204, which gives red (255 * 204 + 127) / 255 = 204.
void CmykRowToPixels(const uint8_t* cmyk, Pixel* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // Inverted (Adobe) CMYK: channel values are already 255 - ink.
        const uint32_t r = (c * k + 127) / 255;
        const uint32_t g = (m * k + 127) / 255;
        const uint32_t b = (y * k + 127) / 255;
        out[x] = (r << 16) | (g << 8) | b;
        cmyk += 4;
    }
}

// The one function that holds the jump point. `out` and `cmykRow` are
// owned by the caller, so nothing with a destructor lives in this frame.
JpegOutcome RunJpeg(const JpegRequest& req, JpegResult& result, Bitmap& out, std::vector<uint8_t>& cmykRow)
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegProgress progress;
    // An error inside jpeg_create_decompress already lands in the jump branch below, which
    // destroys cinfo. With the structure cleared, libjpeg finds a null memory manager there and
    // has nothing to release.
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegQuietMessage;
    err.message[0] = 0;
    JpegOutcome outcome = JpegOutcome::Ok;
    // setjmp returns 0 on the way in; a longjmp from the error or progress callback makes it
    // return again with 1. The callbacks must be installed and this point set before the first
    // libjpeg call that can fail, or the jump would have no valid target.
    if (setjmp(err.jump)) {
        std::memcpy(result.message, err.message, sizeof result.message);
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::JpegError;
    }
    jpeg_create_decompress(&cinfo);
    progress.pub.progress_monitor = JpegProgressMonitor;
    progress.cinfo = &cinfo;
    cinfo.progress = &progress.pub;
    jpeg_mem_src(&cinfo, req.data, static_cast<unsigned long>(req.size));
    jpeg_read_header(&cinfo, TRUE);
    result.size = PictureSize { static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height) };
    // A header request ends before the size and budget tests, so ReadJpegSize also reports
    // dimensions that a decode would refuse.
    if (req.headerOnly) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::Ok;
    }
    if (result.size.width <= 0 || result.size.height <= 0 || result.size.width > MaxPictureDimension
        || result.size.height > MaxPictureDimension) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::SizeError;
    }
    // Every 8x8 block of every component costs at least one bit of coded
    // data, so data too short for the frame's blocks cannot hold the picture
    // it claims; refuse it before the pixels are allocated.
    uint64_t blocks = 0;
    for (int c = 0; c < cinfo.num_components; ++c)
        blocks += static_cast<uint64_t>(cinfo.comp_info[c].width_in_blocks)
            * static_cast<uint64_t>(cinfo.comp_info[c].height_in_blocks);
    // A 1600 x 1600 picture with colour at half resolution both ways has 200 * 200 + 2 * 100 * 100
    // = 60000 blocks, so fewer than 7500 bytes are refused.
    if (req.size < blocks / 8) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::TooShort;
    }
    // Multi-scan data keeps every block's 64 coefficients of 2 bytes for the
    // whole picture, whatever the output scale; the rest is small.
    const uint64_t coefBytes = cinfo.progressive_mode || cinfo.buffered_image ? blocks * 128 : 0;
    // Progressive data of those 60000 blocks would count 60000 * 128 = 7680000 bytes of
    // coefficients on top of the output pixels.
    const int denom = BudgetScaleDenominator(result.size, req, coefBytes);
    if (denom == 0) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::OverBudget;
    }
    // Gives libjpeg what the output bitmap leaves of the budget. The subtraction cannot go below
    // zero, because the denominator was accepted only with these pixels inside MaxDecodeBytes.
    cinfo.mem->max_memory_to_use = static_cast<long>(MaxDecodeBytes - ScaledPixels(result.size, denom) * 4);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but not on to RGB, so both kinds are taken as CMYK and
    // converted by CmykRowToPixels. Everything else is written directly into the bitmap rows:
    // bytes in the order B, G, R, X form the word 0xXXRRGGBB on a little-endian machine.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    // Computes the output size from the scale set above without starting the decoder, so the
    // bitmap can be allocated first. Scale and colour space must be set between reading the header
    // and jpeg_start_decompress.
    jpeg_calc_output_dimensions(&cinfo);
    result.outputSize
        = PictureSize { static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height) };
    // An allocation failure is caught here because an exception passing through this function
    // would skip jpeg_destroy_decompress and leak libjpeg's memory. The containers belong to the
    // caller, so a later jump does not bypass their destructors.
    try {
        out.ResizeForOverwrite(result.outputSize.width, result.outputSize.height);
        if (cmyk)
            cmykRow.resize(static_cast<size_t>(result.outputSize.width) * 4 * 16);
    } catch (...) {
        outcome = JpegOutcome::OutOfMemory;
    }
    if (outcome != JpegOutcome::Ok) {
        jpeg_destroy_decompress(&cinfo);
        return outcome;
    }
    jpeg_start_decompress(&cinfo);
    const int width = static_cast<int>(cinfo.output_width);
    JSAMPROW rows[16];
    // Offers libjpeg up to 16 rows at a time. It may deliver fewer, so only the first `got` rows
    // are converted, and the next round starts from output_scanline, which libjpeg has advanced by
    // that number.
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y0 = static_cast<int>(cinfo.output_scanline);
        const int n = std::min(16, static_cast<int>(cinfo.output_height) - y0);
        // CMYK rows go into the 16-row side buffer, other rows straight to their place in the
        // bitmap.
        for (int i = 0; i < n; ++i)
            rows[i] = cmyk ? cmykRow.data() + static_cast<size_t>(i) * static_cast<size_t>(width) * 4
                           : reinterpret_cast<JSAMPROW>(out.Row(y0 + i));
        const int got = static_cast<int>(jpeg_read_scanlines(&cinfo, rows, static_cast<JDIMENSION>(n)));
        for (int i = 0; i < got; ++i) {
            if (cmyk)
                CmykRowToPixels(rows[i], out.Row(y0 + i), width, cinfo.saw_Adobe_marker);
            else
                ClearFourthByte(out.Row(y0 + i), width);
        }
        if (got == 0) {
            // Suspension cannot happen with a memory source; should it, the
            // rows not decoded are black rather than left unset.
            out.FillRect(Rect { 0, y0, width, static_cast<int>(cinfo.output_height) }, 0);
            break;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return JpegOutcome::Ok;
}

// Owns the bitmap and the row buffer that RunJpeg fills, and is where its outcome codes become
// exceptions. The size pointer may be null and is written only on success.
Bitmap DecodeJpegImpl(ByteSpan data, std::string_view name, bool headerOnly, int minWidth, int minHeight,
    PictureSize* size, bool scaleOnlyOverBudget = false)
{
    if (data.empty())
        throw PictureError(std::string(name), "the JPEG data is empty");
    JpegRequest req;
    req.data = data.data();
    req.size = data.size();
    req.headerOnly = headerOnly;
    req.minWidth = minWidth;
    req.minHeight = minHeight;
    req.scaleOnlyOverBudget = scaleOnlyOverBudget;
    JpegResult result;
    Bitmap out;
    std::vector<uint8_t> cmykRow;
    switch (RunJpeg(req, result, out, cmykRow)) {
    case JpegOutcome::Ok:
        break;
    case JpegOutcome::JpegError:
        throw PictureError(std::string(name), std::string("cannot decode the JPEG data: ") + result.message);
    case JpegOutcome::SizeError:
        // RunJpeg tested the same bounds, so this call is the one that throws, with the text that
        // says which bound was broken.
        CheckPictureSize(result.size.width, result.size.height, name);
        throw PictureError(std::string(name), "invalid JPEG size");
    case JpegOutcome::TooShort:
        throw PictureError(std::string(name),
            "the JPEG data is too short for a " + std::to_string(result.size.width) + " x "
                + std::to_string(result.size.height) + " picture");
    case JpegOutcome::OverBudget:
        throw PictureError(std::string(name),
            "the picture needs more memory than allowed (" + std::to_string(result.size.width) + " x "
                + std::to_string(result.size.height) + ")");
    case JpegOutcome::OutOfMemory:
        throw PictureError(std::string(name), "not enough memory for the picture");
    }
    if (size)
        *size = result.size;
    return out;
}

// ------------------------------------------------------------------ Qt formats

// Qt's reader allocates its image, which is then copied into the bitmap: the
// two together stay within the decode budget.
constexpr int QtAllocationLimitMb = static_cast<int>(MaxDecodeBytes / 2 >> 20);

// The limit is a static setting of QImageReader, so it holds for every reader in the process and
// needs setting only once. call_once keeps that true when several threads decode their first
// picture together.
void EnsureQtAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(QtAllocationLimitMb); });
}

// Neither this nor ReadU32LE checks its range; callers must have compared the data size with the
// offset first.
uint16_t ReadU16LE(ByteSpan d, size_t at)
{
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

// Each byte is widened to uint32_t before the shift, since shifting an int by 24 could reach its
// sign bit.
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
    // The 30 bytes required here reach to the end of the bit count at offset 28. The compression
    // field ends at byte 34, which is why the longer header below asks for fileHeader + 20.
    if (data.size() < fileHeader + 16 || data[0] != 'B' || data[1] != 'M')
        return;
    const uint32_t offBits = ReadU32LE(data, 10);
    const uint32_t infoSize = ReadU32LE(data, fileHeader);
    int64_t width = 0, height = 0;
    uint32_t bits = 0, compression = 0;
    // The 12-byte header stores unsigned 16-bit sides. The longer ones store signed 32-bit sides,
    // where a negative height means that the top row comes first.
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
    // Done in 64 bits, so even the most negative 32-bit height has a positive counterpart.
    height = height < 0 ? -height : height;
    if (width <= 0 || height <= 0 || width > MaxPictureDimension || height > MaxPictureDimension) {
        // Clamping brings the 64-bit sides into int range while keeping each bad value bad: 0 or
        // less stays at 0 or -1, and anything too large becomes the limit plus 1. So
        // CheckPictureSize throws for every size that gets here.
        CheckPictureSize(static_cast<int>(std::clamp<int64_t>(width, -1, MaxPictureDimension + 1)),
            static_cast<int>(std::clamp<int64_t>(height, -1, MaxPictureDimension + 1)), name);
        return;
    }
    // A pixel offset at or past the end counts as no pixel data instead of wrapping round in the
    // subtraction.
    const uint64_t available = offBits < data.size() ? data.size() - offBits : 0;
    constexpr uint32_t Rle8 = 1, Rle4 = 2;
    // Run-length rows have no fixed length, so only the ratio of pixels to bytes can be tested.
    if (compression == Rle8 || compression == Rle4) {
        CheckPlausiblePixels(static_cast<int>(width), static_cast<int>(height), available, name);
        return;
    }
    if (bits == 0 || bits > 32)
        return;
    // Rows are padded to 4 bytes; the last row's padding may be missing.
    const uint64_t rowBytes = (static_cast<uint64_t>(width) * bits + 7) / 8;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
    // For 3 x 2 pixels at 24 bits a row has 9 bytes and is padded to a stride of 12, so 12 * 1 + 9
    // = 21 bytes must be present.
    const uint64_t need = stride * static_cast<uint64_t>(height - 1) + rowBytes;
    if (need > available)
        throw PictureError(std::string(name),
            "the file is too short for a " + std::to_string(width) + " x " + std::to_string(height)
                + " picture (" + std::to_string(need) + " bytes of pixels, " + std::to_string(available)
                + " present)");
}

// Bytes a pixel of Qt's image format costs, counting the conversion to 32
// bits that formats other than RGB32 go through.
uint64_t QtBytesPerPixel(QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Depths below 8 bits are counted as a whole byte. An 8-bit indexed image thus counts 1 byte
    // of its own and 4 for its 32-bit copy, 5 in all; the caller adds the bitmap's 4.
    const uint64_t own = static_cast<uint64_t>(std::max(depth, 8) / 8);
    return format == QImage::Format_RGB32 ? own : own + 4;
}

Bitmap BitmapFromImage(const QImage& source)
{
    const QImage img
        = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    // A conversion that could not get its memory leaves a null image. It is reported as bad_alloc
    // so that DecodeWithQt handles it together with a failed allocation of the bitmap.
    if (img.isNull())
        throw std::bad_alloc();
    Bitmap out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        // constScanLine reads the row without detaching, so a shared source image is not copied
        // just to be read.
        std::memcpy(out.Row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * sizeof(Pixel));
        ClearFourthByte(out.Row(y), img.width());
    }
    return out;
}

// Everything up to the budget test uses only the header, so a picture that claims too much is
// refused before reader.read allocates its image. The format string selects Qt's reader, while
// kind appears only in messages.
Bitmap DecodeWithQt(ByteSpan data, const char* format, const char* kind, std::string_view name)
{
    if (data.empty())
        throw PictureError(std::string(name), std::string("the ") + kind + " data is empty");
    EnsureQtAllocationLimit();
    // fromRawData does not copy: the byte array points into the caller's data, which must outlive
    // the buffer and the reader. All three end with this function.
    QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Pixels are delivered as stored; an orientation noted in the metadata is not applied.
    reader.setAutoTransform(false);
    // Only the named format's reader: data of another format would pass the
    // bounds below with that reader's idea of its size.
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead())
        throw PictureError(std::string(name), std::string("not a valid ") + kind + " picture");
    const QSize size = reader.size();
    if (!size.isValid())
        throw PictureError(std::string(name),
            std::string("cannot read the ") + kind + " header: " + reader.errorString().toStdString());
    CheckPictureSize(size.width(), size.height(), name);
    // A BMP's stored rows must all be there; and any picture, also one whose
    // header CheckBmpData cannot make out, answers to the data's size.
    if (std::string_view(format) == "bmp")
        CheckBmpData(data, name);
    CheckPlausiblePixels(size.width(), size.height(), data.size(), name);
    // Qt's image, any conversion of it, and the bitmap, within the budget.
    const uint64_t pixels = static_cast<uint64_t>(size.width()) * static_cast<uint64_t>(size.height());
    // The sum per pixel is Qt's image, its converted copy if one is needed, and 4 bytes for the
    // bitmap. An 8-bit indexed picture therefore counts 9 bytes a pixel.
    if (pixels * (QtBytesPerPixel(reader.imageFormat()) + 4) > MaxDecodeBytes)
        throw PictureError(std::string(name),
            "the picture needs more memory than allowed (" + std::to_string(size.width()) + " x "
                + std::to_string(size.height()) + ")");
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(std::string(name),
            std::string("cannot decode the ") + kind + " data: " + reader.errorString().toStdString());
    // The earlier checks used the size announced by the header; this one uses the size of the
    // image that was really produced.
    CheckPictureSize(image.width(), image.height(), name);
    try {
        return BitmapFromImage(image);
    } catch (const std::bad_alloc&) {
        throw PictureError(std::string(name), "not enough memory for the picture");
    }
}

// The returned image borrows the bitmap's memory and copies nothing, so the bitmap must stay alive
// and unchanged while the view is in use. A stride of Width * 4 relies on rows that follow each
// other without gaps.
QImage ImageView(const Bitmap& bitmap)
{
    // Format_RGB32 ignores the fourth byte, exactly as the bitmap does.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
        static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
}

// An empty bitmap is refused up front, so ImageView is not given one without pixels.
std::vector<uint8_t> EncodeWithQt(const Bitmap& bitmap, const char* format)
{
    if (bitmap.Empty())
        throw PictureError("(bitmap)", std::string("cannot write an empty bitmap as ") + format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(ImageView(bitmap)))
        throw PictureError(
            "(bitmap)", std::string("cannot encode ") + format + ": " + writer.errorString().toStdString());
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ------------------------------------------------------------------ GIF

} // namespace

PictureSize ReadJpegSize(ByteSpan data, std::string_view name)
{
    PictureSize size;
    DecodeJpegImpl(data, name, true, 0, 0, &size);
    return size;
}

Bitmap DecodeJpeg(ByteSpan data, std::string_view name)
{
    return DecodeJpegImpl(data, name, false, 0, 0, nullptr);
}

// Keeps the full size whenever it fits the decode budget; only beyond it does the target choose
// the scale. The budget may then reduce further, so the result can be smaller than the target.
Bitmap DecodeJpegForTarget(ByteSpan data, std::string_view name, int targetWidth, int targetHeight)
{
    return DecodeJpegImpl(
        data, name, false, std::max(targetWidth, 1), std::max(targetHeight, 1), nullptr, true);
}

// Reduces as far as the minimum allows, whatever the budget. Minimums are raised to 1 because 0
// would mean full size to ChooseScaleDenominator: a request for 0 x 0 gets the strongest reduction
// instead.
Bitmap DecodeJpegScaled(ByteSpan data, std::string_view name, int minWidth, int minHeight)
{
    return DecodeJpegImpl(data, name, false, std::max(minWidth, 1), std::max(minHeight, 1), nullptr);
}

// Predicts the result of DecodeJpegScaled from the full size alone, 250 x 200 for 1000 x 800 with
// a minimum of 200 x 200. It does not know the decode budget, so a picture that is reduced further
// to fit comes out smaller than predicted.
PictureSize JpegScaledSize(PictureSize full, int minWidth, int minHeight)
{
    const int denom = ChooseScaleDenominator(full, std::max(minWidth, 1), std::max(minHeight, 1));
    return PictureSize { (full.width + denom - 1) / denom, (full.height + denom - 1) / denom };
}

Bitmap DecodeBmp(ByteSpan data, std::string_view name)
{
    return DecodeWithQt(data, "bmp", "BMP", name);
}

Bitmap DecodePng(ByteSpan data, std::string_view name)
{
    return DecodeWithQt(data, "png", "PNG", name);
}

namespace {

// The first frame of a GIF over its logical screen, which starts filled with
// the background colour (onBackground) or with zero words.
Bitmap DecodeGifFirstFrame(ByteSpan data, std::string_view name, bool onBackground)
{
    if (data.empty())
        throw PictureError(std::string(name), "the GIF data is empty");
    // Declared before the decoder so that it is destroyed after it; the decoder reads through this
    // source until it is closed.
    GifMemorySource src(data);
    int error = 0;
    GifDecoder gif = src.Open(&error);
    if (!gif)
        throw PictureError(std::string(name), "not a valid GIF picture: " + GifErrorText(error));
    int screenW = gif->SWidth;
    int screenH = gif->SHeight;

    // -1 equals none of the indices 0 to 255, so without a transparent index every pixel is drawn.
    int transparent = -1;
    // Walks the records in file order. Extensions before the first image are read for their
    // transparency, the image itself ends the function, and a terminator that comes first means
    // there is no picture.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            throw PictureError(std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
        if (type == TERMINATE_RECORD_TYPE)
            throw PictureError(std::string(name), "the GIF data holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                throw PictureError(
                    std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
            // ext[0] is the length of the block, bit 0 of ext[1] says whether a transparent index
            // applies, and ext[4] is that index. If several such blocks come before the image, the
            // last one counts.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            // The remaining sub-blocks must be read to their end, where giflib sets ext to null;
            // otherwise the next record would be looked for in the middle of this extension.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    throw PictureError(
                        std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            throw PictureError(std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
        const GifImageDesc& desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > MaxPictureDimension
            || desc.Height > MaxPictureDimension)
            throw PictureError(std::string(name),
                "invalid GIF frame size (" + std::to_string(desc.Width) + " x " + std::to_string(desc.Height)
                    + ")");
        // A file without a usable logical screen gets one that just reaches the frame's far
        // corner: a 20 x 10 frame at (5, 5) gives 25 x 15.
        if (screenW <= 0 || screenH <= 0) {
            screenW = desc.Left + desc.Width;
            screenH = desc.Top + desc.Height;
        }
        CheckPictureSize(screenW, screenH, name);
        CheckPlausiblePixels(desc.Width, desc.Height, data.size(), name);
        // A screen the frame does not cover holds only background beside
        // it: it is taken as far as the data could plausibly describe. (A
        // frame placed at or past the screen's far corner covers none of it.)
        if (desc.Left > 0 || desc.Top > 0 || screenW > desc.Left + desc.Width
            || screenH > desc.Top + desc.Height)
            CheckPlausiblePixels(screenW, screenH, data.size(), name);
        // A frame's own colour table replaces the global one completely. Without either table the
        // palette stays black.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // The palette as pixel words; indices beyond the palette are black.
        std::array<Pixel, 256> palette {};
        if (map && map->Colors)
            for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
                palette[static_cast<size_t>(i)]
                    = RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        Pixel background = 0;
        // The background index refers to the global table only. When that table is missing or too
        // short for the index, the screen starts as zero words, the same as without onBackground.
        if (onBackground && gif->SColorMap && gif->SColorMap->Colors && gif->SBackGroundColor >= 0
            && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
            background = RGB(c.Red, c.Green, c.Blue);
        }
        Bitmap out;
        try {
            out.Resize(screenW, screenH, background);
        } catch (const std::bad_alloc&) {
            throw PictureError(std::string(name), "not enough memory for the picture");
        }
        // Holds a full row of the frame, including columns that fall outside the screen, because
        // giflib delivers whole rows.
        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        // Visible columns of the frame on the screen.
        const int x0 = std::max(0, desc.Left);
        const int x1 = std::min(screenW, desc.Left + desc.Width);
        // Rows outside the screen are dropped here and not skipped while reading: the compressed
        // stream runs through all rows, so each must be decoded to reach the next one.
        auto putLine = [&](int frameRow) {
            const int y = desc.Top + frameRow;
            if (y < 0 || y >= screenH || x0 >= x1)
                return;
            Pixel* row = out.Row(y);
            // Starts at the frame column that falls on x0. Transparent pixels are passed over and
            // leave the starting colour in place.
            const GifPixelType* src = line.data() + (x0 - desc.Left);
            for (int x = x0; x < x1; ++x, ++src)
                if (*src != transparent)
                    row[x] = palette[*src];
        };
        auto readLine = [&] {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
                throw PictureError(
                    std::string(name), "cannot decode the GIF image: " + GifErrorText(gif->Error));
        };
        if (desc.Interlace) {
            // Interlaced rows arrive in four passes, and r is the row each one belongs to. A frame
            // of 10 rows comes in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            static constexpr int start[] = { 0, 4, 2, 1 };
            static constexpr int step[] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int r = start[pass]; r < desc.Height; r += step[pass]) {
                    readLine();
                    putLine(r);
                }
        } else {
            for (int r = 0; r < desc.Height; ++r) {
                readLine();
                putLine(r);
            }
        }
        // Records after the first image are not read, so damage behind it goes unnoticed.
        return out;
    }
}

} // namespace

Bitmap DecodeGif(ByteSpan data, std::string_view name)
{
    return DecodeGifFirstFrame(data, name, true);
}

// Differs from DecodeGif only where the frame draws nothing, in transparent pixels and parts of
// the screen beside it: these are zero words here, and the file's background colour there.
Bitmap DecodeGifOnBlack(ByteSpan data, std::string_view name)
{
    return DecodeGifFirstFrame(data, name, false);
}

// Trusts the format it is given and does not inspect the data to find another; data of a different
// kind fails in the chosen decoder.
Bitmap DecodePicture(ByteSpan data, PictureFormat format, std::string_view name)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return DecodeJpeg(data, name);
    case PictureFormat::Bmp:
        return DecodeBmp(data, name);
    case PictureFormat::Gif:
        return DecodeGif(data, name);
    case PictureFormat::Png:
        return DecodePng(data, name);
    case PictureFormat::Unknown:
        break;
    }
    throw PictureError(std::string(name), "unknown picture format");
}

// Sets no size limit of its own. A FileError becomes a PictureError that names the failed action
// and the system's reason, so callers of the loading functions have one exception type to handle
// for these cases.
std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    try {
        return ReadWholeFileBytes(path, SIZE_MAX);
    } catch (const FileError& e) {
        throw PictureError(path, "cannot " + e.Action() + " the file: " + std::strerror(e.ErrorNumber()));
    } catch (const std::bad_alloc&) {
        throw PictureError(path, "not enough memory to read the file");
    }
}

Bitmap LoadPicture(const std::string& path)
{
    return LoadPicture(path, PictureFormatFromExtension(path));
}

Bitmap LoadPicture(const std::string& path, PictureFormat format)
{
    // Tested before the file is read, so an unsupported name costs no file access.
    if (format == PictureFormat::Unknown)
        throw PictureError(path, "unknown picture format (extension \"" + ExtractFileExt(path) + "\")");
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return DecodePicture(data, format, path);
}

namespace {

// LoadPicture, with a JPEG decoded by decodeJpeg(data, path).
template <typename DecodeJpegFile>
Bitmap LoadPictureWithJpeg(const std::string& path, DecodeJpegFile decodeJpeg)
{
    const PictureFormat format = PictureFormatFromExtension(path);
    if (format != PictureFormat::Jpeg)
        return LoadPicture(path, format);
    // The span handed to decodeJpeg points into this vector, which lives until the call returns;
    // the callback must not keep the span.
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return decodeJpeg(ByteSpan(data), path);
}

} // namespace

// Only GIF files take their own path here; the other formats load as in LoadPicture.
Bitmap LoadPictureOnBlack(const std::string& path)
{
    const PictureFormat format = PictureFormatFromExtension(path);
    if (format != PictureFormat::Gif)
        return LoadPicture(path, format);
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return DecodeGifOnBlack(data, path);
}

Bitmap LoadPictureForTarget(const std::string& path, int targetWidth, int targetHeight)
{
    return LoadPictureWithJpeg(path, [&](ByteSpan data, const std::string& name) {
        return DecodeJpegForTarget(data, name, targetWidth, targetHeight);
    });
}

// Uses the size only for JPEG files. Other formats come back at full size, so the caller must
// still be ready to shrink the result itself.
Bitmap LoadPictureThumbnail(const std::string& path, int minWidth, int minHeight)
{
    return LoadPictureWithJpeg(path, [&](ByteSpan data, const std::string& name) {
        return DecodeJpegScaled(data, name, minWidth, minHeight);
    });
}

// ------------------------------------------------------------------ writers

namespace {

// Kept by the caller, outside the function that holds the jump point, so its contents are still
// defined after a longjmp. The buffer starts null, which tells jpeg_mem_dest to allocate one with
// malloc.
struct JpegEncodeState {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

bool RunJpegEncode(const Bitmap& bitmap, int quality, JpegEncodeState& state)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegQuietMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        std::memcpy(state.message, err.message, sizeof state.message);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &state.buffer, &state.size);
    cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
    cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on the input colour space, so that must be set before this call. The
    // quality must come after it, as the defaults install quantisation tables of their own.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's interface takes non-const rows but only reads them when compressing, so the
        // bitmap is not changed.
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(bitmap.Row(static_cast<int>(cinfo.next_scanline))));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Callers pass bytes that are already encoded, so a failed encoding never reaches the file, and an
// existing one keeps its content.
void SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path)
{
    try {
        WriteFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        throw PictureError(path, std::string("cannot write the file: ") + e.what());
    }
}

// 6 x 7 x 6 colour cube: red and blue in 6 levels, green in 7.
constexpr int GifRedLevels = 6, GifGreenLevels = 7, GifBlueLevels = 6;

} // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality)
{
    if (bitmap.Empty())
        throw PictureError("(bitmap)", "cannot write an empty bitmap as JPEG");
    JpegEncodeState state;
    const bool ok = RunJpegEncode(bitmap, quality, state);
    // The buffer came from malloc and must go back through free. Taking ownership before the copy
    // below means that it is also released when the vector cannot be allocated.
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(state.buffer, &std::free);
    if (!ok)
        throw PictureError("(bitmap)", std::string("cannot encode JPEG: ") + state.message);
    return std::vector<uint8_t>(state.buffer, state.buffer + state.size);
}

std::vector<uint8_t> EncodePng(const Bitmap& bitmap)
{
    return EncodeWithQt(bitmap, "png");
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    return EncodeWithQt(bitmap, "bmp");
}

// Writes the 32-bit layout by hand: a 14-byte file header, a 40-byte info header and rows of 4
// bytes a pixel, which need no padding.
std::vector<uint8_t> EncodeBmp32(const Bitmap& bitmap)
{
    constexpr size_t HeaderBytes = 14 + 40;
    const uint64_t pixelBytes
        = static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height()) * 4;
    // Keeps the file size within a signed 32-bit number, since the size fields below are written
    // from int32_t.
    if (bitmap.Empty() || pixelBytes + HeaderBytes > 0x7FFFFFFFu)
        throw PictureError("(bitmap)", "cannot write this bitmap as BMP");
    // Starting from zeros settles all bytes not written below: reserved fields, the compression
    // field, the palette counts and the fourth byte of each pixel.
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

std::vector<uint8_t> EncodeGif(const Bitmap& bitmap)
{
    // GIF stores the sides as 16-bit numbers, so 65535 is the largest that can be written.
    if (bitmap.Empty() || bitmap.Width() > 65535 || bitmap.Height() > 65535)
        throw PictureError("(bitmap)", "cannot write this bitmap as GIF");
    std::vector<uint8_t> bytes;
    // giflib hands back the &bytes given to EGifOpen as UserData and takes a return value other
    // than n as a failed write.
    auto write = [](GifFileType* gif, const GifByteType* buf, int n) -> int {
        auto* outBytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
        outBytes->insert(outBytes->end(), buf, buf + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    if (!gif)
        throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(error));
    // Closes the encoder on every way out by exception. The successful way clears the pointer
    // first, so the encoder is not closed twice.
    struct Closer {
        GifFileType* gif;
        ~Closer()
        {
            if (gif) {
                int err = 0;
                EGifCloseFile(gif, &err);
            }
        }
    } closer { gif };
    struct MapFree {
        void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
    };
    // giflib makes its own copy of the map when the screen descriptor is written, so this one
    // stays owned here. It wants a power of two as the size, hence 256 entries.
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    if (!map)
        throw PictureError("(bitmap)", "cannot encode GIF: out of memory");
    int i = 0;
    // The cube uses 6 * 7 * 6 = 252 entries, with blue changing fastest; the pixel loop below must
    // compute its index in this same order. Red and blue go in steps of 51, green through 0, 42,
    // 85, 127, 170, 212, 255.
    for (int r = 0; r < GifRedLevels; ++r)
        for (int g = 0; g < GifGreenLevels; ++g)
            for (int b = 0; b < GifBlueLevels; ++b, ++i) {
                map->Colors[i].Red = static_cast<GifByteType>(r * 255 / (GifRedLevels - 1));
                map->Colors[i].Green = static_cast<GifByteType>(g * 255 / (GifGreenLevels - 1));
                map->Colors[i].Blue = static_cast<GifByteType>(b * 255 / (GifBlueLevels - 1));
            }
    // The 4 entries left over are black, and no pixel refers to them.
    for (; i < 256; ++i)
        map->Colors[i] = GifColorType { 0, 0, 0 };
    const int w = bitmap.Width(), h = bitmap.Height();
    auto fail = [&] { throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(gif->Error)); };
    if (EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) == GIF_ERROR)
        fail();
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR)
        fail();
    // Each threshold from 0 to 15 occurs once in a 4 x 4 tile, so neighbouring pixels of one
    // colour round differently and average out close to it.
    static constexpr int bayer[4][4]
        = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    // Value 100 in 6 levels lies at 1.96 steps: threshold 0 gives (8000 + 0) / 4080 = 1, and
    // thresholds from 1 up give 2, so 15 of 16 pixels take the upper level. Values 0 and 255 stay
    // at the lowest and highest level for every threshold.
    auto quantize = [](int value, int levels, int threshold) {
        // value 0..255 to a level with ordered dithering; threshold 0..15.
        const int scaled = value * (levels - 1) * 16 + threshold * 255;
        return std::min(levels - 1, scaled / (255 * 16));
    };
    for (int y = 0; y < h; ++y) {
        const Pixel* row = bitmap.Row(y);
        for (int x = 0; x < w; ++x) {
            const int t = bayer[y & 3][x & 3];
            const int r = quantize(RedOf(row[x]), GifRedLevels, t);
            const int g = quantize(GreenOf(row[x]), GifGreenLevels, t);
            const int b = quantize(BlueOf(row[x]), GifBlueLevels, t);
            // The largest index is (5 * 7 + 6) * 6 + 5 = 251, the last entry of the cube.
            line[static_cast<size_t>(x)]
                = static_cast<GifPixelType>((r * GifGreenLevels + g) * GifBlueLevels + b);
        }
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR)
            fail();
    }
    // The guard gives up the encoder so that this close can report its error. Closing also writes
    // the trailer, so bytes is a complete file only after it.
    closer.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(error));
    return bytes;
}

void SavePng(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodePng(bitmap), path);
}

void SaveBmp(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp(bitmap), path);
}

void SaveBmp32(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp32(bitmap), path);
}

void SaveJpeg(const Bitmap& bitmap, const std::string& path, int quality)
{
    SaveBytes(EncodeJpeg(bitmap, quality), path);
}

// Stores the dithered colours of the fixed cube, so loading the file again does not in general
// return the original pixels.
void SaveGif(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeGif(bitmap), path);
}

} // namespace qlc
