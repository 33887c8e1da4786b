// Pictures through Qt's image reader and writer.
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace qlc {

namespace {

// Qt's reader allocates its image, which is then copied into the bitmap: the
// two together stay within the decode budget.
constexpr int QtAllocationLimitMb = static_cast<int>(MaxDecodeBytes / 2 >> 20);

void EnsureQtAllocationLimit()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(QtAllocationLimitMb); });
}

// Bytes a pixel of Qt's image format costs, counting the conversion to 32
// bits that formats other than RGB32 go through.
uint64_t QtBytesPerPixel(QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const uint64_t own = static_cast<uint64_t>(std::max(depth, 8) / 8);
    return format == QImage::Format_RGB32 ? own : own + 4;
}

Bitmap BitmapFromImage(const QImage& source)
{
    const QImage img
        = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (img.isNull())
        throw std::bad_alloc();
    Bitmap out(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y) {
        std::memcpy(out.Row(y), img.constScanLine(y), static_cast<size_t>(img.width()) * sizeof(Pixel));
        ClearFourthByte(out.Row(y), img.width());
    }
    return out;
}

} // namespace

Bitmap DecodeWithQt(ByteSpan data, const char* format, const char* kind, std::string_view name)
{
    if (data.empty())
        throw PictureError(std::string(name), std::string("the ") + kind + " data is empty");
    EnsureQtAllocationLimit();
    QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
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
    CheckPlausiblePixels(size.width(), size.height(), data.size(), name);
    // Qt's image, any conversion of it, and the bitmap, within the budget.
    const uint64_t pixels = static_cast<uint64_t>(size.width()) * static_cast<uint64_t>(size.height());
    if (pixels * (QtBytesPerPixel(reader.imageFormat()) + 4) > MaxDecodeBytes)
        RefuseOverBudget(name, size.width(), size.height());
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw PictureError(std::string(name),
            std::string("cannot decode the ") + kind + " data: " + reader.errorString().toStdString());
    CheckPictureSize(image.width(), image.height(), name);
    try {
        return BitmapFromImage(image);
    } catch (const std::bad_alloc&) {
        throw PictureError(std::string(name), "not enough memory for the picture");
    }
}

namespace {

QImage ImageView(const Bitmap& bitmap)
{
    // Format_RGB32 ignores the fourth byte, exactly as the bitmap does.
    return QImage(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
        static_cast<qsizetype>(bitmap.Width()) * 4, QImage::Format_RGB32);
}

} // namespace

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

} // namespace qlc
