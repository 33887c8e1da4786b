// The shared entry points of the picture files: formats by extension, the
// decode budget's checks, decoding by format, loading files and writing
// them. Each format's own decoder and encoder is in its own file.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/PictureOnBlack.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include <cstring>
#include <new>

#include "platform/core/files/Files.h"
#include "platform/core/text/Text.h"

namespace qlc {

// The base class is constructed first, so the message is built from both strings before they are
// moved into the members.
PictureError::PictureError(std::string fileName, std::string reason)
    : std::runtime_error(fileName + ": " + reason)
    , m_fileName(std::move(fileName))
    , m_reason(std::move(reason))
{
}

// Goes by the name alone, in any letter case, and does not open the file; a GIF named x.png counts
// as Png here.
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

// A narrower list than PictureFormatFromExtension: .jfif and .dib have a format there but return
// false here.
bool IsPlainPictureFile(std::string_view path)
{
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == ".JPG" || ext == ".JPEG" || ext == ".JPE" || ext == ".PNG" || ext == ".BMP"
        || ext == ".GIF";
}

// Goes by the leading bytes alone, whatever the file is called. Empty or very short data matches
// nothing and gives Unknown.
PictureFormat PictureFormatFromData(ByteSpan data)
{
    auto startsWith = [&](std::string_view magic) {
        // The length is compared first, so memcmp never reads past the end of short data.
        return data.size() >= magic.size() && std::memcmp(data.data(), magic.data(), magic.size()) == 0;
    };
    if (startsWith("\xFF\xD8\xFF"))
        return PictureFormat::Jpeg;
    if (startsWith("\x89PNG\r\n\x1A\n"))
        return PictureFormat::Png;
    if (startsWith("GIF87a") || startsWith("GIF89a"))
        return PictureFormat::Gif;
    if (startsWith("BM"))
        return PictureFormat::Bmp;
    return PictureFormat::Unknown;
}

void CheckPictureSize(int width, int height, std::string_view name)
{
    // Callers may convert both sides to unsigned once this check has passed.
    if (width <= 0 || height <= 0)
        throw PictureError(std::string(name),
            "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")");
    if (width > MaxPictureDimension || height > MaxPictureDimension)
        throw PictureError(std::string(name),
            "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height)
                + "; at most " + std::to_string(MaxPictureDimension) + " x "
                + std::to_string(MaxPictureDimension) + ")");
}

void CheckPlausiblePixels(int width, int height, uint64_t dataBytes, std::string_view name)
{
    // Comes first so that both sides are positive when they are cast and multiplied below.
    CheckPictureSize(width, height, name);
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > MaxDecodePixels)
        RefuseOverBudget(name, width, height);
    // The allowed size grows with the data, so a tiny file cannot claim a huge picture. The fixed
    // allowance keeps small pictures acceptable even when their data is only a few bytes.
    if (pixels > dataBytes * MaxPixelsPerDataByte + SmallPictureAllowance)
        throw PictureError(std::string(name),
            "the data is too short for a " + std::to_string(width) + " x " + std::to_string(height)
                + " picture (" + std::to_string(dataBytes) + " bytes)");
}

// Throws in every case, so the checks that follow a call to it are not reached.
void RefuseOverBudget(std::string_view name, int width, int height)
{
    throw PictureError(std::string(name),
        "the picture needs more memory than allowed (" + std::to_string(width) + " x "
            + std::to_string(height) + ")");
}

// Passes the data to the decoder of the given format without checking that the two agree.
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
        // Leaves the switch for the throw below, which also catches a value outside the
        // enumeration.
        break;
    }
    throw PictureError(std::string(name), "unknown picture format");
}

std::vector<uint8_t> ReadPictureFile(const std::string& path)
{
    try {
        // No size limit is set here, so running out of memory is an expected outcome and is turned
        // into a PictureError below.
        return ReadWholeFileBytes(path, SIZE_MAX);
    } catch (const FileError& e) {
        // The failed action becomes part of the text: for "open" it reads "cannot open the file: "
        // and the system's reason.
        throw PictureError(path, "cannot " + e.Action() + " the file: " + std::strerror(e.ErrorNumber()));
    } catch (const std::bad_alloc&) {
        throw PictureError(path, "not enough memory to read the file");
    }
}

Bitmap LoadPicture(const std::string& path)
{
    // The extension decides the format; the content is not examined by PictureFormatFromData.
    return LoadPicture(path, PictureFormatFromExtension(path));
}

Bitmap LoadPicture(const std::string& path, PictureFormat format)
{
    // Refused before reading, so a file with an unknown extension is never loaded into memory.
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
    // Formats other than JPEG go to LoadPicture with the format already found, and decodeJpeg is
    // not called for them.
    const PictureFormat format = PictureFormatFromExtension(path);
    if (format != PictureFormat::Jpeg)
        return LoadPicture(path, format);
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return decodeJpeg(ByteSpan(data), path);
}

} // namespace

// Differs from LoadPicture only for GIF files, which go to DecodeGifOnBlack.
Bitmap LoadPictureOnBlack(const std::string& path)
{
    const PictureFormat format = PictureFormatFromExtension(path);
    if (format != PictureFormat::Gif)
        return LoadPicture(path, format);
    const std::vector<uint8_t> data = ReadPictureFile(path);
    return DecodeGifOnBlack(data, path);
}

// The target size matters only for JPEG files; for the others it is ignored and the result is that
// of LoadPicture.
Bitmap LoadPictureForTarget(const std::string& path, int targetWidth, int targetHeight)
{
    return LoadPictureWithJpeg(path, [&](ByteSpan data, const std::string& name) {
        return DecodeJpegForTarget(data, name, targetWidth, targetHeight);
    });
}

// Like LoadPictureForTarget, but a JPEG goes to DecodeJpegScaled with the minimum size. Callers
// must expect other formats at whatever size LoadPicture returns.
Bitmap LoadPictureThumbnail(const std::string& path, int minWidth, int minHeight)
{
    return LoadPictureWithJpeg(path, [&](ByteSpan data, const std::string& name) {
        return DecodeJpegScaled(data, name, minWidth, minHeight);
    });
}

void SaveBytes(const std::vector<uint8_t>& bytes, const std::string& path)
{
    try {
        WriteFileAtomically(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception& e) {
        throw PictureError(path, std::string("cannot write the file: ") + e.what());
    }
}

} // namespace qlc
