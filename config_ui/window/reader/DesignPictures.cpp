#include "config_ui/window/reader/DesignPictures.h"

#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/PicturePreview.h"
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/NamedConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Scale.h"
#include "platform/ui/ControlPainting.h"
#include "platform/ui/ToolkitWidget.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace qlc::windowreader {

Bitmap DecodePictureData(const form::Property& p)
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
        const uint32_t count = data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t(data[3]) << 24);
        if (count > data.size() - 4)
            Fail(v.Line, "picture data too short for " + p.Path);
        data = data.subspan(4, count);
        if (count == 0)
            return Bitmap();
    }
    const std::string source = "line " + std::to_string(v.Line) + " " + p.Path;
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
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        column[static_cast<size_t>(x)]
            = static_cast<int>((int64_t(x) * 2 + 1) * picture.Width() / (int64_t(w) * 2));
    for (int y = 0; y < h; ++y) {
        const Pixel* src
            = picture.Row(static_cast<int>((int64_t(y) * 2 + 1) * picture.Height() / (int64_t(h) * 2)));
        Pixel* dst = out.Row(y);
        for (int x = 0; x < w; ++x)
            dst[x] = src[column[static_cast<size_t>(x)]];
    }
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
