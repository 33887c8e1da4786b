#include "config_ui/window/reader/DesignPictures.h"

#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/NamedConstants.h"
#include "config_ui/window/reader/WindowHandle.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/ByteOrder.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/Scale.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/widgets/ToolkitWidget.h"

#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace qlc::windowreader {

namespace {

// The name a control goes by in messages.
std::string ControlName(const ControlState& s)
{
    if (s.component && !s.component->Name().empty())
        return s.component->Name();
    return s.component ? "an unnamed " + s.component->ClassName() : "the window";
}

uint64_t PixelsOf(int width, int height)
{
    return width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 0;
}

// The pixels a picture of width x height keeps in the window: its own, or
// those of its copy at the design scale when that is larger.
uint64_t KeptPixels(const Reader& r, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (r.scale.Identity())
        return PixelsOf(width, height);
    return std::max(
        PixelsOf(width, height), PixelsOf(std::max(1, r.scale(width)), std::max(1, r.scale(height))));
}

// Counts pixels the window keeps into its budget, or refuses the window
// (naming what would not fit) when they, and the working pixels needed on
// the way (a decoder's own copy), would take it past the budget.
void Charge(Reader& r, int line, uint64_t pixels, uint64_t working, const std::string& what)
{
    if (!r.budget.Fits(pixels + working))
        Fail(line, what + " would take the window's pictures past " + SizeText(r.budget.LimitBytes()));
    r.budget.Charge(pixels);
}

std::string PixelsText(int width, int height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

// "(8192 x 3600 pixels)", with the size it is kept at when the design scale changes it.
std::string PictureSizeText(const Reader& r, int width, int height)
{
    std::string text = "(" + PixelsText(width, height) + " pixels";
    if (!r.scale.Identity() && width > 0 && height > 0)
        text += ", " + PixelsText(std::max(1, r.scale(width)), std::max(1, r.scale(height)))
            + " at the window's design scale";
    return text + ")";
}

// The size a picture's header gives, read without decoding its pixels;
// 0 x 0 when the header does not tell (the decode then says why, and the
// picture is counted at the size it comes out).
PictureSize DeclaredSize(const std::string& cls, ByteSpan data, std::string_view source)
{
    if (SameText(cls, "TJPEGImage"))
        return ReadJpegSize(data, source); // its full size, also where the decoder would reduce it
    if (SameText(cls, "TGIFImage")) {
        // The still picture is the logical screen, where the header sets one.
        if (data.size() >= 10 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F')
            return PictureSize { ReadUInt16LE(data.data() + 6), ReadUInt16LE(data.data() + 8) };
        return PictureSize {};
    }
    const char* format = SameText(cls, "TBitmap") ? "bmp" : SameText(cls, "TIcon") ? "ico" : nullptr;
    if (!format)
        return PictureSize {};
    QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    return size.isValid() ? PictureSize { size.width(), size.height() } : PictureSize {};
}

Bitmap DecodeGraphic(
    const std::string& cls, ByteSpan data, const std::string& source, const form::Property& p)
{
    const form::Value& v = p.GetValue();
    try {
        if (SameText(cls, "TJPEGImage"))
            return DecodeJpeg(data, source);
        if (SameText(cls, "TBitmap"))
            return DecodeBmp(data, source);
        if (SameText(cls, "TGIFImage"))
            return DecodeGif(data, source);
        if (SameText(cls, "TIcon")) {
            const QImage icon = QImage::fromData(data.data(), static_cast<int>(data.size()), "ICO");
            if (icon.isNull())
                Fail(v.Line, "the icon of " + p.Path + " does not decode");
            // Transparent parts of an icon show the button face behind them.
            QImage face(icon.size(), QImage::Format_RGB32);
            face.fill(ToQColor(ColorToRGB(clBtnFace)));
            QPainter(&face).drawImage(0, 0, icon);
            return FromQImage(face);
        }
    } catch (const PictureError& e) {
        Fail(v.Line, "the picture of " + p.Path + " does not decode: " + e.Reason());
    }
    VerboseOnce("line " + std::to_string(v.Line) + ": picture class " + Cp1252ToUtf8(cls) + " of " + p.Path
        + " is not supported; the picture is left empty");
    return Bitmap();
}

} // namespace

Bitmap DecodePictureData(Reader& r, const ControlState& s, const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Binary)
        Fail(v.Line, "binary data expected for " + p.Path);
    const std::vector<uint8_t>& b = v.Bytes;
    if (b.empty())
        return Bitmap();
    const size_t n = b[0];
    if (1 + n > b.size())
        Fail(v.Line, "picture data too short for " + p.Path);
    const std::string cls(b.begin() + 1, b.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    size_t at = 1 + n;
    ByteSpan data(b.data() + at, b.size() - at);
    const bool counted = SameText(cls, "TJPEGImage") || SameText(cls, "TBitmap");
    if (counted) {
        if (data.size() < 4)
            Fail(v.Line, "picture data too short for " + p.Path);
        const uint32_t count = ReadUInt32LE(data.data());
        if (count > data.size() - 4)
            Fail(v.Line, "picture data too short for " + p.Path);
        data = data.subspan(4, count);
        if (count == 0)
            return Bitmap();
    }
    const std::string source = "line " + std::to_string(v.Line) + " " + p.Path;
    PictureSize declared;
    try {
        declared = DeclaredSize(cls, data, source);
    } catch (const PictureError& e) {
        Fail(v.Line, "the picture of " + p.Path + " does not decode: " + e.Reason());
    }
    // Before it is decoded, by its header: kept, and decoded on the way.
    const std::string what = ControlName(s) + "'s " + p.Path + " ";
    const uint64_t reserved = KeptPixels(r, declared.width, declared.height);
    Charge(r, v.Line, reserved, PixelsOf(declared.width, declared.height),
        what + PictureSizeText(r, declared.width, declared.height));
    Bitmap picture = DecodeGraphic(cls, data, source, p);
    // Counted again at the size it came out.
    r.budget.Release(reserved);
    Charge(r, v.Line, KeptPixels(r, picture.Width(), picture.Height()), 0,
        what + PictureSizeText(r, picture.Width(), picture.Height()));
    return picture;
}

void CountShownPictures(Reader& r)
{
    const QWidget* root = ToQWidget(r.root);
    if (root)
        Charge(r, 0, PixelsOf(root->width(), root->height()), 0,
            "the client area (" + PixelsText(root->width(), root->height()) + " pixels)");
    for (const auto& s : r.handle.States())
        if (const QWidget* w = (s->cls & kPreview) ? ToQWidget(s->widget) : nullptr)
            Charge(r, 0, PixelsOf(w->width(), w->height()), 0,
                ControlName(*s) + "'s picture (" + PixelsText(w->width(), w->height()) + " pixels)");
}

void CountThumbnails(Reader& r, const ControlState& s, TComponent& c, int line)
{
    const TQLThumbnail2* grid = c.Thumbnail();
    if (!grid || r.gridPictures == 0)
        return;
    const uint64_t each = PixelsOf(grid->PictureWidth(), grid->PictureHeight());
    const uint64_t pixels = each > UINT64_MAX / r.gridPictures ? UINT64_MAX : each * r.gridPictures;
    Charge(r, line, pixels, 0,
        ControlName(s) + "'s thumbnails (" + std::to_string(r.gridPictures) + " of "
            + PixelsText(grid->PictureWidth(), grid->PictureHeight()) + " pixels)");
}

void ApplyBitBtnGlyph(ControlState& s)
{
    auto* b = qobject_cast<QPushButton*>(ToQWidget(s.widget));
    if (!b || s.picture.Empty())
        return;
    const int parts = std::max(1, s.numGlyphs);
    const int w = s.picture.Width() / parts;
    const Bitmap up = s.picture.Crop(Rect { 0, 0, w, s.picture.Height() });
    const QImage image = ToQImageTransparent(up);
    b->setIcon(QIcon(QPixmap::fromImage(image)));
    b->setIconSize(image.size());
}

namespace {

// A picture at the window's design scale. A picture drawn with a
// transparent colour takes the nearest source pixel, so that the colour
// stays exact; any other is averaged over the area each pixel covers.
Bitmap ScaleDesignPicture(const Reader& r, const Bitmap& picture, bool keyed)
{
    if (r.scale.Identity() || picture.Empty())
        return picture;
    const int w = std::max(1, r.scale(picture.Width())), h = std::max(1, r.scale(picture.Height()));
    if (!keyed)
        return ScaleBitmapArea(picture, w, h);
    Bitmap out;
    out.ResizeForOverwrite(w, h);
    StretchNearest(picture, out);
    return out;
}

} // namespace

void ScalePictures(const Reader& r, ControlState& s, TComponent& c)
{
    if (r.scale.Identity())
        return;
    if (s.cls & kImages) {
        s.picture = ScaleDesignPicture(r, s.picture, s.transparent);
        if (c.Preview())
            c.Preview()->SetPicture(s.picture);
    } else if (s.cls & kBitBtn) {
        s.picture = ScaleDesignPicture(r, s.picture, true);
        ApplyBitBtnGlyph(s);
    } else if (TMyButton* b = c.MyButton()) {
        const bool keyed = b->Transparent();
        if (!b->ButtonUp().Empty())
            b->SetButtonUp(ScaleDesignPicture(r, b->ButtonUp(), keyed));
        if (!b->ButtonDown().Empty())
            b->SetButtonDown(ScaleDesignPicture(r, b->ButtonDown(), keyed));
        if (!b->ButtonOver().Empty())
            b->SetButtonOver(ScaleDesignPicture(r, b->ButtonOver(), keyed));
        if (!b->ButtonDisable().Empty())
            b->SetButtonDisable(ScaleDesignPicture(r, b->ButtonDisable(), keyed));
    }
}

} // namespace qlc::windowreader
