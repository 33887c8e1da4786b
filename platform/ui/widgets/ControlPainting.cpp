/*
 * Converts pixels, colours and fonts between the program's own types and Qt's. Both directions of
 * image conversion copy row by row, setting the top byte of each pixel on the way to Qt and
 * clearing it on the way back. Font creation first maps the name to a list of families, then turns
 * the requested height into a pixel size. The functions keep no state between calls.
 */
#include "platform/ui/widgets/ControlPainting.h"

#include "platform/core/text/Text.h"

#include <QFontMetrics>

namespace qlc {

void CopyRowOpaque(Pixel* dst, const Pixel* src, int count)
{
    for (int x = 0; x < count; ++x)
        dst[x] = src[x] | kToolkitOpaque;
}

QImage ToQImage(const Bitmap& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y)
        CopyRowOpaque(reinterpret_cast<Pixel*>(image.scanLine(y)), bitmap.Row(y), bitmap.Width());
    return image;
}

Bitmap FromQImage(const QImage& image)
{
    if (image.isNull())
        return Bitmap();
    // The cast below reads each row as 32-bit pixels, so an image of another depth must be
    // converted first.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Bitmap out;
    out.ResizeForOverwrite(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* src = reinterpret_cast<const Pixel*>(rgb.constScanLine(y));
        Pixel* dst = out.Row(y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = src[x] & 0x00FFFFFFu;
    }
    return out;
}

QImage ToQImageTransparent(const Bitmap& bitmap)
{
    if (bitmap.Empty())
        return QImage();
    // The key is compared without its top byte, so stray bits there cannot stop a match. The empty
    // check above must come first, since a height of 0 would ask for row -1.
    const Pixel key = bitmap.At(0, bitmap.Height() - 1) & 0x00FFFFFFu;
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const Pixel* src = bitmap.Row(y);
        auto* dst = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            const Pixel p = src[x] & 0x00FFFFFFu;
            // Premultiplied format needs colour 0 wherever alpha is 0; at full alpha the colour
            // stays as it is.
            dst[x] = p == key ? 0u : (p | 0xFF000000u);
        }
    }
    return image;
}

QColor ToQColor(Pixel rgb)
{
    return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

QStringList FontFamiliesFor(const std::string& name)
{
    const std::string key = LowerCase(Trim(name));
    static const char* const kSans[] = { "ms sans serif", "microsoft sans serif", "tahoma", "arial",
        "ms shell dlg", "ms shell dlg 2", "segoe ui", "helvetica", "system", "" };
    for (const char* s : kSans)
        if (key == s)
            return { "Liberation Sans", "DejaVu Sans" };
    // Verdana's wide letters: DejaVu Sans comes much closer than Liberation Sans.
    if (key == "verdana")
        return { "DejaVu Sans", "Liberation Sans" };
    if (key == "times new roman" || key == "ms serif" || key == "times")
        return { "Liberation Serif", "DejaVu Serif" };
    if (key == "courier new" || key == "courier" || key == "lucida console" || key == "fixedsys")
        return { "Liberation Mono", "DejaVu Sans Mono" };
    // The name goes on as given; the trimmed, lower-case key serves only for the comparisons.
    return { QString::fromStdString(name), "Liberation Sans", "DejaVu Sans" };
}

QFont MakeFont(const std::string& name, int height, FontStyle style)
{
    QFont font;
    font.setFamilies(FontFamiliesFor(name));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Captions were laid out letter by letter at their advance widths, with
    // no kerning pairs; kerning would make them narrower than designed.
    font.setKerning(false);
    if (height < 0) {
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height: the character height is the cell less the leading
        // the face puts above its characters.
        font.setPixelSize(height);
        // Measured at the full height first, then scaled down in proportion: for height 16 and a
        // measured cell of 19, 256 / 19 gives 13 pixels. The division rounds down, and the minimum
        // of 1 keeps the size valid for Qt.
        const QFontMetrics m(font);
        const int cell = m.ascent() + m.descent();
        if (cell > height)
            font.setPixelSize(std::max(1, height * height / cell));
    } else {
        font.setPixelSize(11);
    }
    return font;
}

} // namespace qlc
