/*
 * Decides whether a picture file decodes and turns a failure into text, so an empty result means
 * success. The extension picks the route: plain pictures go to the picture decoders, anything else
 * is loaded as a container. The decoded pixels are dropped; it only matters whether decoding got
 * through.
 */
#include "tools/authoring/PictureCheck.h"

#include "package/container/Container.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"

#include <new>

namespace qlc::authoring {
namespace {

const char* FormatName(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Jpeg:
        return "JPEG";
    case PictureFormat::Png:
        return "PNG";
    case PictureFormat::Gif:
        return "GIF";
    case PictureFormat::Bmp:
        return "BMP";
    case PictureFormat::Unknown:
        break;
    }
    return "";
}

std::string WhyPlainPictureFails(const std::string& path)
{
    const PictureFormat format = PictureFormatFromExtension(path);
    // Declared outside the try so that the handler below can still inspect the bytes after a
    // failed decode.
    std::vector<uint8_t> data;
    try {
        data = ReadPictureFile(path);
        if (format == PictureFormat::Jpeg)
            DecodeJpegScaled(data, path, 1, 1);
        else
            DecodePicture(data, format, path);
        return {};
    } catch (const PictureError& e) {
        std::string reason = e.Reason();
        // A wrong extension gets a hint: when PNG bytes in a .jpg file fail to decode, held is
        // Png, format is Jpeg, and the reason names the PNG data.
        const PictureFormat held = PictureFormatFromData(data);
        if (held != PictureFormat::Unknown && held != format)
            reason += std::string(" (the file holds ") + FormatName(held)
                + " data: give it the extension of its kind)";
        return reason;
    } catch (const std::bad_alloc&) {
        return "not enough memory to decode the picture";
    }
}

} // namespace

std::string WhyPictureCannotBeShown(const std::string& path)
{
    if (IsPlainPictureFile(path))
        return WhyPlainPictureFails(path);
    TProject container;
    if (container.LoadFromFile(path))
        return {};
    return "not a readable image container: " + container.LoadFailure();
}

} // namespace qlc::authoring
