/*
 * Wraps text to a pixel width and draws it centred line by line, with Qt painting directly into
 * the bitmap's memory. Measuring and drawing share one font conversion and one wrapping routine,
 * so WrapText returns the lines that DrawWrappedText lays out for the same width. Both first check
 * for a GUI application, which Qt's font classes need.
 */
#include "platform/gfx/drawing/TextDrawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>

namespace qlc {

namespace {

QFont ToQFont(const TextFont& font)
{
    QFont f;
    if (!font.Family.empty())
        f.setFamily(QString::fromStdString(font.Family));
    // Qt accepts only pixel sizes above zero, hence the fallback.
    f.setPixelSize(font.PixelSize > 0 ? font.PixelSize : 11);
    f.setBold(font.Bold);
    f.setItalic(font.Italic);
    f.setUnderline(font.Underline);
    f.setStrikeOut(font.StrikeOut);
    return f;
}

QStringList WrapLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString normalised = text;
    // The pair must go first, or each CR LF would become two line breaks.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QChar('\r'), QChar('\n'));
    for (const QString& paragraph : normalised.split(QChar('\n'))) {
        QString line;
        bool empty = true;
        // Skipping empty parts collapses runs of spaces and drops those at either end of a
        // paragraph.
        for (const QString& word : paragraph.split(QChar(' '), Qt::SkipEmptyParts)) {
            if (empty) {
                line = word;
                empty = false;
                continue;
            }
            const QString candidate = line + QChar(' ') + word;
            if (metrics.horizontalAdvance(candidate) <= width) {
                line = candidate;
            } else {
                // A word wider than width is not split; it gets a line of its own and may
                // overhang.
                lines.push_back(line);
                line = word;
            }
        }
        // An empty paragraph adds an empty line here, so blank lines keep their height.
        lines.push_back(line);
    }
    return lines;
}

} // namespace

bool CanDrawText()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

std::vector<std::string> WrapText(std::string_view utf8, const TextFont& font, int width)
{
    std::vector<std::string> result;
    if (!CanDrawText())
        return result;
    const QFontMetrics metrics(ToQFont(font));
    for (const QString& line :
        WrapLines(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), metrics, width))
        result.push_back(line.toStdString());
    return result;
}

bool DrawWrappedText(Bitmap& target, Rect rect, std::string_view utf8, const TextFont& font, Pixel colour,
    std::optional<Pixel> background, Rect clip)
{
    if (!CanDrawText())
        return false;
    // Wrapping and centring use rect while painting is limited to area, so a smaller clip hides
    // part of the text without moving it.
    const Rect area = Intersect(Intersect(rect, clip), target.Bounds());
    if (area.IsEmpty() || utf8.empty())
        return true;
    const QFont qfont = ToQFont(font);
    const QFontMetrics metrics(qfont);
    const QStringList lines = WrapLines(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), metrics, rect.Width());
    {
        // The image borrows the bitmap's pixels without copying them; the enclosing block ends the
        // painter before the rows are touched again below.
        QImage image(reinterpret_cast<uchar*>(target.Bits()), target.Width(), target.Height(),
            static_cast<qsizetype>(target.Width()) * 4, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setClipRect(area.left, area.top, area.Width(), area.Height());
        painter.setFont(qfont);
        painter.setPen(QColor::fromRgb(static_cast<QRgb>(colour | 0xFF000000u)));
        const int lineHeight = metrics.height();
        int y = rect.top;
        for (const QString& line : lines) {
            if (y >= area.bottom)
                break;
            const int lineWidth = metrics.horizontalAdvance(line);
            // A 120-pixel line in a 100-pixel rect starts at rect.left - 10, overhanging equally
            // on both sides.
            const int x = rect.left + (rect.Width() - lineWidth) / 2;
            if (background)
                painter.fillRect(x, y, lineWidth, lineHeight, QColor::fromRgb(*background | 0xFF000000u));
            // drawText takes the baseline, so the ascent is added to the line's top.
            painter.drawText(x, y + metrics.ascent(), line);
            y += lineHeight;
        }
    }
    // Painting in this format can leave 0xFF in the top byte; clearing it restores 0x00RRGGBB
    // words.
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* row = target.Row(y);
        for (int x = area.left; x < area.right; ++x)
            row[x] &= 0x00FFFFFFu;
    }
    return true;
}

} // namespace qlc
