/*
 * Draws one still picture into a window known only by its id, over the X connection that Qt
 * already holds. DrawPreview polls IsViewable until the window can be seen, asks for its size and
 * depth, decodes and scales the picture, and sends it as strips of raw pixels. BitsPerPixel
 * decides beforehand whether those raw pixels suit the server. Each way of stopping has its own
 * PreviewResult, which PreviewResultText turns into words.
 */
#include "app/modes/Preview.h"

#include "app/Signals.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/gfx/pictures/Picture.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace qlc {
namespace {

// XCB allocates replies and errors with malloc, so they must be released with free and not with
// delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// nullopt: no such window.
std::optional<bool> IsViewable(xcb_connection_t* c, xcb_window_t w)
{
    xcb_generic_error_t* err = nullptr;
    // The reply call waits for the server. For a bad window id the reply is null and err is set;
    // err belongs to this function, and freeing it while null is harmless.
    XcbReply<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), &err));
    std::free(err);
    if (!reply)
        return std::nullopt;
    // Viewable means that the window and its ancestors are all mapped, so a mapped window inside a
    // hidden parent still counts as not ready.
    return reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The bits per pixel the server uses for images of this depth.
int BitsPerPixel(xcb_connection_t* c, uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    // The pixels are sent as 32-bit words with the low byte first. The 0 returned for other
    // servers never equals the 32 that DrawPreview demands, so it ends in Failed.
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return 0;
    xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup);
    for (; it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return 0;
}

} // namespace

const char* PreviewResultText(PreviewResult r)
{
    switch (r) {
    case PreviewResult::Drawn:
        return "drawn";
    case PreviewResult::NoPicture:
        return "the screensaver has no usable preview picture";
    case PreviewResult::NoWindow:
        return "the preview window does not exist";
    case PreviewResult::NeverVisible:
        return "the preview window did not become visible within 10 seconds";
    case PreviewResult::Interrupted:
        return "interrupted";
    case PreviewResult::NoX11:
        return "the preview needs an X11 display";
    case PreviewResult::Failed:
        return "the preview window cannot show the picture";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

PreviewResult DrawPreview(const std::string& pictureFile, uint64_t windowId, uint32_t timeoutMs)
{
    if (pictureFile.empty())
        return PreviewResult::NoPicture;
    // A missing application, one without a GUI and a platform other than xcb each leave a null
    // pointer here, and all end in NoX11.
    auto* guiApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = guiApp ? guiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return PreviewResult::NoX11;
    xcb_connection_t* c = x11->connection();
    const auto window = static_cast<xcb_window_t>(windowId);

    // Wait for the host window to be shown.
    const uint32_t start = GetTickCount();
    // Visibility is tested before the signal and the timeout, so a window that is already shown is
    // drawn even with a timeoutMs of 0.
    for (;;) {
        const auto viewable = IsViewable(c, window);
        if (!viewable)
            return PreviewResult::NoWindow;
        if (*viewable)
            break;
        if (TerminationSignal())
            return PreviewResult::Interrupted;
        // With 32-bit ticks the unsigned difference survives a wrap of the counter: from
        // 0xFFFFFFF0 to 0x10 it gives 32 ms.
        if (GetTickCount() - start >= timeoutMs)
            return PreviewResult::NeverVisible;
        QCoreApplication::processEvents();
        Sleep(10);
    }

    xcb_generic_error_t* err = nullptr;
    // The size is asked for after the wait, and the window may have gone since the last poll,
    // hence a second NoWindow.
    XcbReply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &err));
    std::free(err);
    if (!geo)
        return PreviewResult::NoWindow;
    const int width = geo->width;
    const int height = geo->height;
    if (width <= 0 || height <= 0)
        return PreviewResult::Drawn;
    // The strips below carry four bytes per pixel, so a depth stored in any other size, such as
    // 16, is refused before the file is read.
    if ((geo->depth != 24 && geo->depth != 32) || BitsPerPixel(c, geo->depth) != 32)
        return PreviewResult::Failed;

    // The engine's own decoders, held to the decode budget; a file whose
    // extension names no picture kind is taken by what its data says.
    Bitmap decoded;
    try {
        std::vector<uint8_t> data = ReadPictureFile(pictureFile);
        PictureFormat format = PictureFormatFromExtension(pictureFile);
        if (format == PictureFormat::Unknown)
            format = PictureFormatFromData(data);
        decoded = format == PictureFormat::Jpeg ? DecodeJpegForTarget(data, pictureFile, width, height)
                                                : DecodePicture(data, format, pictureFile);
    } catch (const PictureError& e) {
        VerboseOnce(std::string("cannot show the preview picture: ") + e.what());
        return PreviewResult::NoPicture;
    }
    // This QImage borrows the pixels of decoded without copying them. When no scaling is needed
    // the scaled image may share them too, so decoded must live until the last strip is sent.
    const QImage picture(reinterpret_cast<const uchar*>(decoded.Bits()), decoded.Width(), decoded.Height(),
        static_cast<qsizetype>(decoded.Width()) * 4, QImage::Format_RGB32);
    // Stretched to the whole window, without aspect correction.
    const QImage image = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);

    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);
    // The request limit counts units of four bytes, and 64 bytes are kept back for the request's
    // header. A limit of 65535 units leaves 262076 bytes; at a width of 1000 a row takes 4000, so
    // a strip holds 65 rows. The minimum of one row keeps the loop below moving.
    const size_t maxBytes = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4 - 64;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int rowsPerStrip = std::max<int>(1, static_cast<int>(maxBytes / rowBytes));
    bool ok = true;
    for (int y = 0; y < height && ok; y += rowsPerStrip) {
        // The last strip takes what is left: 200 rows in strips of 65 go out as 65, 65, 65 and 5.
        const int rows = std::min(rowsPerStrip, height - y);
        std::string strip;
        strip.reserve(rowBytes * static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            strip.append(reinterpret_cast<const char*>(image.constScanLine(y + r)), rowBytes);
        const xcb_void_cookie_t ck = xcb_put_image_checked(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
            static_cast<uint16_t>(width), static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0,
            geo->depth, static_cast<uint32_t>(strip.size()), reinterpret_cast<const uint8_t*>(strip.data()));
        // The check waits for the server's verdict on this strip, so a window that vanishes midway
        // is noticed here and ends the loop.
        if (xcb_generic_error_t* e = xcb_request_check(c, ck)) {
            std::free(e);
            ok = false;
        }
    }
    xcb_free_gc(c, gc);
    xcb_flush(c);
    return ok ? PreviewResult::Drawn : PreviewResult::Failed;
}

} // namespace qlc
