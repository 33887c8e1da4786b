#include "tools/authoring/PictureCheck.h"

#include "package/Container.h"
#include "platform/core/Text.h"
#include "platform/gfx/Picture.h"

#include <cstring>
#include <new>

namespace qlc::authoring {
namespace {

// What the first bytes of a file say it holds, for a hint when the
// extension promises something else; empty when they say nothing known.
std::string KindOfData(const std::vector<uint8_t>& data)
{
    auto startsWith = [&](const char* magic, size_t n) {
        return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return "JPEG";
    if (startsWith("\x89PNG\r\n\x1A\n", 8))
        return "PNG";
    if (startsWith("GIF8", 4))
        return "GIF";
    if (startsWith("BM", 2))
        return "BMP";
    if (startsWith("QL060697", 8))
        return "image container";
    return {};
}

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
        const std::string held = KindOfData(data);
        if (!held.empty() && held != FormatName(format))
            reason += " (the file holds " + held + " data: give it the extension of its kind)";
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
