// JPEG pictures through libjpeg-turbo: decoded at full or reduced scale
// within the decode budget, and encoded.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <jpeglib.h>

namespace qlc {

namespace {

// Decoding errors leave libjpeg through longjmp back into the function that
// set the jump point; that function keeps only trivially destructible
// objects alive between the jump point and any libjpeg call.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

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

enum class JpegOutcome { Ok, JpegError, SizeError, TooShort, OverBudget, OutOfMemory };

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

struct JpegResult {
    PictureSize size; // full size from the header
    PictureSize outputSize;
    char message[JMSG_LENGTH_MAX] = {};
};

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
    auto fits = [&](int denom) { return ScaledPixels(full, denom) * 4 + coefBytes <= MaxDecodeBytes; };
    int denom = 1;
    if (!req.scaleOnlyOverBudget || !fits(1))
        denom = ChooseScaleDenominator(full, req.minWidth, req.minHeight);
    while (denom < 8 && !fits(denom))
        denom *= 2;
    return fits(denom) ? denom : 0;
}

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
    std::memset(&cinfo, 0, sizeof cinfo);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegQuietMessage;
    err.message[0] = 0;
    JpegOutcome outcome = JpegOutcome::Ok;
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
    if (req.size < blocks / 8) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::TooShort;
    }
    // Multi-scan data keeps every block's 64 coefficients of 2 bytes for the
    // whole picture, whatever the output scale; the rest is small.
    const uint64_t coefBytes = cinfo.progressive_mode || cinfo.buffered_image ? blocks * 128 : 0;
    const int denom = BudgetScaleDenominator(result.size, req, coefBytes);
    if (denom == 0) {
        jpeg_destroy_decompress(&cinfo);
        return JpegOutcome::OverBudget;
    }
    cinfo.mem->max_memory_to_use = static_cast<long>(MaxDecodeBytes - ScaledPixels(result.size, denom) * 4);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    jpeg_calc_output_dimensions(&cinfo);
    result.outputSize
        = PictureSize { static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height) };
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
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y0 = static_cast<int>(cinfo.output_scanline);
        const int n = std::min(16, static_cast<int>(cinfo.output_height) - y0);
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
        CheckPictureSize(result.size.width, result.size.height, name);
        throw PictureError(std::string(name), "invalid JPEG size");
    case JpegOutcome::TooShort:
        throw PictureError(std::string(name),
            "the JPEG data is too short for a " + std::to_string(result.size.width) + " x "
                + std::to_string(result.size.height) + " picture");
    case JpegOutcome::OverBudget:
        RefuseOverBudget(name, result.size.width, result.size.height);
    case JpegOutcome::OutOfMemory:
        throw PictureError(std::string(name), "not enough memory for the picture");
    }
    if (size)
        *size = result.size;
    return out;
}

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

Bitmap DecodeJpegForTarget(ByteSpan data, std::string_view name, int targetWidth, int targetHeight)
{
    return DecodeJpegImpl(
        data, name, false, std::max(targetWidth, 1), std::max(targetHeight, 1), nullptr, true);
}

Bitmap DecodeJpegScaled(ByteSpan data, std::string_view name, int minWidth, int minHeight)
{
    return DecodeJpegImpl(data, name, false, std::max(minWidth, 1), std::max(minHeight, 1), nullptr);
}

PictureSize JpegScaledSize(PictureSize full, int minWidth, int minHeight)
{
    const int denom = ChooseScaleDenominator(full, std::max(minWidth, 1), std::max(minHeight, 1));
    return PictureSize { (full.width + denom - 1) / denom, (full.height + denom - 1) / denom };
}

namespace {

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
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(
            reinterpret_cast<const JSAMPLE*>(bitmap.Row(static_cast<int>(cinfo.next_scanline))));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality)
{
    if (bitmap.Empty())
        throw PictureError("(bitmap)", "cannot write an empty bitmap as JPEG");
    JpegEncodeState state;
    const bool ok = RunJpegEncode(bitmap, quality, state);
    std::unique_ptr<unsigned char, decltype(&std::free)> owned(state.buffer, &std::free);
    if (!ok)
        throw PictureError("(bitmap)", std::string("cannot encode JPEG: ") + state.message);
    return std::vector<uint8_t>(state.buffer, state.buffer + state.size);
}

void SaveJpeg(const Bitmap& bitmap, const std::string& path, int quality)
{
    SaveBytes(EncodeJpeg(bitmap, quality), path);
}

} // namespace qlc
