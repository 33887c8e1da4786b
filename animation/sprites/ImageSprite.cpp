#include "animation/sprites/ImageSprite.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "package/settings/ProjectSettings.h"
#include "platform/core/cpu/FastPaths.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/WrappingArith.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {
namespace {

// The path of name as it exists on disk: the bytes as stored, or their
// UTF-8 form (stored names are 8-bit Windows text); empty when neither.
std::string ExistingPath(const std::string& name)
{
    if (IsRegularFile(name))
        return name;
    const std::string utf8 = Cp1252ToUtf8(name);
    if (utf8 != name && IsRegularFile(utf8))
        return utf8;
    return {};
}

// Default colours of the platform's system colour indices (0x00RRGGBB).
constexpr Pixel SystemColors[] = {
    0xC8C8C8, // scroll bar
    0x000000, // desktop
    0x99B4D1, // active caption
    0xBFCDDB, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xF4F7FC, // inactive border
    0xABABAB, // application workspace
    0x3399FF, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // grey text
    0x000000, // button text
    0x434E54, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // tooltip text
    0xFFFFE1, // tooltip background
    0x000000, // (unused)
    0x0066CC, // hot light
    0xB9D1EA, // gradient active caption
    0xD7E4F2, // gradient inactive caption
    0x3399FF, // menu highlight
    0xF0F0F0, // menu bar
};

inline Color32 BlendTrunc(Color32 f, Color32 b, uint32_t m)
{
    const uint32_t im = 255 - m;
    const uint32_t r = (((f >> 16) & 0xFF) * m + ((b >> 16) & 0xFF) * im) / 255;
    const uint32_t g = (((f >> 8) & 0xFF) * m + ((b >> 8) & 0xFF) * im) / 255;
    const uint32_t bl = ((f & 0xFF) * m + (b & 0xFF) * im) / 255;
    return (m << 24) | (r << 16) | (g << 8) | bl;
}

} // namespace

void CombineStill(Color32 f, Color32& b, uint8_t m, bool transparent, Color32 key)
{
    if (transparent && f == key)
        return;
    b = BlendTrunc(f, b, m);
}

Color32 SettingsColorToColor32(int32_t color)
{
    uint32_t bgr = static_cast<uint32_t>(color);
    if (color < 0) {
        const uint32_t index = bgr & 0xFF;
        const Pixel rgb = index < std::size(SystemColors) ? SystemColors[index] : 0;
        return 0xFF000000u | rgb;
    }
    const uint32_t r = bgr & 0xFF;
    const uint32_t g = (bgr >> 8) & 0xFF;
    const uint32_t b = (bgr >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// ---------------------------------------------------------------- picture sprites

TAnimImgObject::TAnimImgObject() = default;

TAnimImgObject::~TAnimImgObject()
{
    EndWorker();
}

uint8_t TAnimImgObject::OpacityAlpha() const
{
    const int64_t a = Round64(static_cast<double>(Opacity) * 2550 / 100);
    return static_cast<uint8_t>(std::clamp<int64_t>(a, 0, 255));
}

std::string TAnimImgObject::FilePath() const
{
    return ExistingPath(Filename);
}

bool TAnimImgObject::FindFile()
{
    if (!ExistingPath(Filename).empty())
        return true;
    const std::string stored = Filename;
    Filename = CommonFolder() + "images/" + ExtractFileName(Filename);
    if (!ExistingPath(Filename).empty())
        return true;
    VerboseOnce("cannot find the sprite picture " + stored);
    return false;
}

void TAnimImgObject::SetCombine(TBitmap32& bitmap, bool mirror)
{
    bitmap.SetDrawMode(DrawMode::Custom);
    if (mirror)
        bitmap.SetOnCombine([this](Color32 f, Color32& b, uint8_t m) {
            if (f == FillKey || SkipsPixel(f))
                return;
            b = BlendTrunc(f, b, m);
        });
    else
        bitmap.SetOnCombine([this](Color32 f, Color32& b, uint8_t m) {
            if (SkipsPixel(f))
                return;
            b = BlendTrunc(f, b, m);
        });
}

void TAnimImgObject::SetOpacity()
{
    const uint8_t alpha = OpacityAlpha();
    Frame.SetMasterAlpha(alpha);
    MirrorFrame.SetMasterAlpha(alpha);
}

void TAnimImgObject::BuildMirrorFrame()
{
    const int w = Frame.Width();
    const int h = Frame.Height();
    if (MirrorFrame.Width() != w || MirrorFrame.Height() != h)
        MirrorFrame.SetSize(w, h, FillKey);
    for (int y = 0; y < h; ++y) {
        const Color32* src = Frame.Row(y);
        Color32* dst = MirrorFrame.Row(y) + (w - 1);
        for (int x = 0; x < w; ++x, --dst) {
            const Color32 f = src[x];
            *dst = SkipsPixel(f) ? FillKey : (f | 0xFF000000u);
        }
    }
}

void reference::BuildMirrorFrame(TAnimImgObject& sprite)
{
    // Fill, copy Frame at full opacity through its own combine rule (so the
    // picture is blended only once, when MirrorFrame is drawn), flip.
    sprite.MirrorFrame.SetSize(sprite.Frame.Width(), sprite.Frame.Height(), TAnimImgObject::FillKey);
    const CombineCallback& combine = sprite.Frame.OnCombine();
    for (int y = 0; y < sprite.Frame.Height(); ++y)
        for (int x = 0; x < sprite.Frame.Width(); ++x)
            combine(sprite.Frame.At(x, y), sprite.MirrorFrame.At(x, y), 255);
    sprite.MirrorFrame.FlipHorz();
}

// ---------------------------------------------------------------- still pictures

TImgObject::TImgObject()
{
    TransparentType = 1;
    SetCombine(Frame, false);
    SetCombine(MirrorFrame, true);
}

TImgObject::~TImgObject()
{
    EndWorker();
}

void TImgObject::LoadPictureFile()
{
    Bitmap picture = LoadPicture(FilePath());
    TBitmap32 frame;
    frame.Assign(picture);
    // Loaded pictures are fully opaque.
    for (size_t i = 0, n = frame.PixelCount(); i < n; ++i)
        frame.Bits()[i] |= 0xFF000000u;
    SetCombine(frame, false);
    const int w = frame.Width();
    const int h = frame.Height();
    Frame = std::move(frame);
    if (TransparentType == 2)
        TransparentKey = SettingsColorToColor32(TransparentColor);
    else
        TransparentKey = h > 0 && w > 0 ? Frame.At(0, h - 1) : 0;
    TBitmap32 mirror(w, h, FillKey);
    SetCombine(mirror, true);
    MirrorFrame = std::move(mirror);
    FrameWidth = w;
    FrameHeight = h;
}

void TImgObject::Reset()
{
    if (!FindFile())
        return;
    try {
        LoadPictureFile();
    } catch (const std::exception& e) {
        // An unreadable picture is treated as a missing one.
        VerboseOnce("cannot load the sprite picture " + FilePath() + ": " + e.what());
        return;
    }
    SetOpacity();
    Frame.SetStretchFilter(StretchFilter::Draft);
    MirrorFrame.SetStretchFilter(StretchFilter::Draft);
    TAnimObject::Reset();
}

void TImgObject::LoadFromText(std::string_view text)
{
    Settings = IniFile::FromText(text);
    const std::string s = Section();
    Filename = Settings.ReadString(s, "Filename", "");
    Transparent = Settings.ReadBool(s, "Transparent", true);
    TransparentType = static_cast<uint8_t>(Settings.ReadInteger(s, "TransparentType", 1) & 0xFF);
    TransparentColor = Settings.ReadInteger(s, "TransparentColor", 0);
    LoadCommon(text);
}

std::string TImgObject::SaveToText()
{
    WriteCommon();
    const std::string s = Section();
    Settings.WriteString(s, "ObjType", "IMG");
    Settings.WriteString(s, "Filename", Filename);
    Settings.WriteBool(s, "Transparent", Transparent);
    Settings.WriteInteger(s, "TransparentType", TransparentType);
    Settings.WriteInteger(s, "TransparentColor", TransparentColor);
    return Settings.Text();
}

void RepairSpritePaths(TAnimObjects& sprites, const std::string& folder)
{
    for (auto& item : sprites.Items) {
        auto* sprite = dynamic_cast<TAnimImgObject*>(item.get());
        if (sprite && sprite->FilePath().empty())
            sprite->Filename = (folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder))
                + ExtractFileName(sprite->Filename);
    }
}

// ---------------------------------------------------------------- drawing

Rect SpriteRect(const TAnimObject& sprite)
{
    const int32_t left = sprite.GetLeft();
    const int32_t top = sprite.GetTop();
    constexpr int32_t far = TAnimObject::FarOff;
    const int32_t right
        = RoundWithin(left + sprite.FrameWidth * sprite.ScaleX * sprite.WidthSize / 100, -far, far);
    const int32_t bottom
        = RoundWithin(top + sprite.FrameHeight * sprite.ScaleY * sprite.HeightSize / 100, -far, far);
    return Rect { left, top, right, bottom };
}

namespace {

// Combines n source words into n destination words by a sprite's rule. With
// a column map, destination word i takes source word map[i] (a stretched
// row combined straight from its source row).
template <bool SkipFill, bool Mapped>
void CombineSpriteRow(
    Color32* dst, const Color32* src, const int* map, int n, bool keyed, Color32 key, uint32_t m)
{
    // Branch-free selects: the key words of a shaped sprite come and go
    // along every row.
    if (m == 255) {
        for (int i = 0; i < n; ++i) {
            const Color32 f = src[Mapped ? map[i] : i];
            const bool skip = (keyed && f == key) || (SkipFill && f == TAnimImgObject::FillKey);
            dst[i] = skip ? dst[i] : (f | 0xFF000000u);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        const Color32 f = src[Mapped ? map[i] : i];
        const bool skip = (keyed && f == key) || (SkipFill && f == TAnimImgObject::FillKey);
        const Color32 blended = BlendTrunc(f, dst[i], m);
        dst[i] = skip ? dst[i] : blended;
    }
}

template <bool Mapped>
void CombineSpriteRow(
    Color32* dst, const Color32* src, const int* map, int n, bool mirror, bool keyed, Color32 key, uint32_t m)
{
    if (mirror)
        CombineSpriteRow<true, Mapped>(dst, src, map, n, keyed, key, m);
    else
        CombineSpriteRow<false, Mapped>(dst, src, map, n, keyed, key, m);
}

// Works out whether a sprite's rule leaves out its key (both rules leave
// out at most the one word TransparentKey).
bool KeyIsSkipped(const TAnimImgObject& s)
{
    return s.SkipsPixel(s.TransparentKey);
}

// The source span [lo, hi) that grid cell c of a d-cell grid covers in s
// source cells when boxes are averaged (at least one cell).
inline void DraftSpan(int c, int s, int d, int& lo, int& hi)
{
    lo = static_cast<int>(static_cast<int64_t>(c) * s / d);
    hi = std::min(std::max(lo + 1, static_cast<int>(static_cast<int64_t>(c + 1) * s / d)), s);
}

// The source cell whose centre is nearest to grid cell c.
inline int NearestCell(int c, int s, int d)
{
    return static_cast<int>(((2 * static_cast<int64_t>(c) + 1) * s) / (2 * static_cast<int64_t>(d)));
}

// The source span [lo, hi) grid cell c takes its word from under a nearest
// (one cell) or a draft (DraftSpan) filter.
inline void FilterSpan(StretchFilter filter, int c, int s, int d, int& lo, int& hi)
{
    if (filter == StretchFilter::Nearest) {
        lo = NearestCell(c, s, d);
        hi = lo + 1;
    } else {
        DraftSpan(c, s, d, lo, hi);
    }
}

// Resamples the sprite picture (sw x sh) onto the cells [cx0, cx1) x
// [cy0, cy1) of a dw x dh grid, into the scratch rows (one row per grid
// row), the way the bitmap's nearest and draft filters do. False for other
// filters.
bool ResampleSprite(const TBitmap32& src, int sw, int sh, int dw, int dh, int cx0, int cx1, int cy0, int cy1,
    SpriteScratch& scratch)
{
    const StretchFilter filter = src.GetStretchFilter();
    if (filter != StretchFilter::Nearest && filter != StretchFilter::Draft)
        return false;
    const int n = cx1 - cx0;
    TBitmap32& out = scratch.Rows;
    out.SetSize(n, cy1 - cy0);
    scratch.ColumnLo.resize(static_cast<size_t>(n));
    scratch.ColumnHi.resize(static_cast<size_t>(n));
    bool singleColumns = true;
    for (int i = 0; i < n; ++i) {
        int lo, hi;
        FilterSpan(filter, cx0 + i, sw, dw, lo, hi);
        scratch.ColumnLo[static_cast<size_t>(i)] = lo;
        scratch.ColumnHi[static_cast<size_t>(i)] = hi;
        singleColumns = singleColumns && hi == lo + 1;
    }
    const int* xlo = scratch.ColumnLo.data();
    const int* xhi = scratch.ColumnHi.data();
    for (int y = cy0; y < cy1; ++y) {
        Color32* dst = out.Row(y - cy0);
        int ylo, yhi;
        FilterSpan(filter, y, sh, dh, ylo, yhi);
        if (singleColumns && yhi == ylo + 1) {
            const Color32* s = src.Row(ylo);
            for (int i = 0; i < n; ++i)
                dst[i] = s[xlo[i]];
            continue;
        }
        const uint32_t rows = static_cast<uint32_t>(yhi - ylo);
        for (int i = 0; i < n; ++i) {
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (int sy = ylo; sy < yhi; ++sy) {
                const Color32* s = src.Row(sy);
                for (int sx = xlo[i]; sx < xhi[i]; ++sx) {
                    const Color32 c = s[sx];
                    a += c >> 24;
                    r += (c >> 16) & 0xFF;
                    g += (c >> 8) & 0xFF;
                    b += c & 0xFF;
                }
            }
            const uint32_t count = rows * static_cast<uint32_t>(xhi[i] - xlo[i]);
            const uint32_t half = count / 2;
            dst[i] = (((a + half) / count) << 24) | (((r + half) / count) << 16) | (((g + half) / count) << 8)
                | ((b + half) / count);
        }
    }
    return true;
}

// A stretch in which every destination word takes exactly one source word
// (nearest, or a draft stretch that does not shrink), combined straight from
// the source rows through a column map, without the scratch rows. False when
// some word averages several.
bool DrawStretchedRows(const TBitmap32& src, int sw, int sh, const Rect& d, const Rect& v, TBitmap32& target,
    SpriteScratch& scratch, bool mirror, bool keyed, Color32 key, uint32_t m)
{
    if (!FastPathsEnabled())
        return false;
    const StretchFilter filter = src.GetStretchFilter();
    if (filter != StretchFilter::Nearest && filter != StretchFilter::Draft)
        return false;
    const int dw = d.Width(), dh = d.Height();
    const int cx0 = v.left - d.left, n = v.Width();
    scratch.ColumnLo.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int lo, hi;
        FilterSpan(filter, cx0 + i, sw, dw, lo, hi);
        if (hi != lo + 1)
            return false;
        scratch.ColumnLo[static_cast<size_t>(i)] = lo;
    }
    for (int y = v.top; y < v.bottom; ++y) {
        int lo, hi;
        FilterSpan(filter, y - d.top, sh, dh, lo, hi);
        if (hi != lo + 1)
            return false; // checked before any row is drawn
    }
    for (int y = v.top; y < v.bottom; ++y) {
        const int row = filter == StretchFilter::Nearest
            ? NearestCell(y - d.top, sh, dh)
            : static_cast<int>(static_cast<int64_t>(y - d.top) * sh / dh);
        CombineSpriteRow<true>(
            target.Row(y) + v.left, src.Row(row), scratch.ColumnLo.data(), n, mirror, keyed, key, m);
    }
    return true;
}

} // namespace

void DrawSprite(TAnimObject& base, TBitmap32& target, SpriteScratch& scratch)
{
    if (!base.Visible)
        return;
    auto* sprite = dynamic_cast<TAnimImgObject*>(&base);
    if (!sprite)
        return;
    if (sprite->FrameWidth <= 0 || sprite->FrameHeight <= 0)
        return;
    TBitmap32* source = &sprite->Frame;
    if (sprite->Mirrored) {
        sprite->BuildMirrorFrame();
        source = &sprite->MirrorFrame;
    }
    const Rect srcRect { 0, 0, sprite->FrameWidth, sprite->FrameHeight };
    if (source->Width() < srcRect.right || source->Height() < srcRect.bottom)
        return;
    const Rect d = SpriteRect(*sprite);
    if (d.IsEmpty() || target.Empty())
        return;
    const Rect v { std::max(d.left, 0), std::max(d.top, 0), std::min(d.right, target.Width()),
        std::min(d.bottom, target.Height()) };
    if (v.IsEmpty())
        return;

    const bool keyed = KeyIsSkipped(*sprite);
    const Color32 key = sprite->TransparentKey;
    const uint32_t m = source->MasterAlpha();
    const bool mirror = source == &sprite->MirrorFrame;
    const int n = v.Width();

    // Rows of the source as they land on the visible part of d: straight from
    // the source when no stretching is needed, else resampled by the
    // bitmap's own filter into the scratch rows first.
    const Color32* rows = nullptr;
    size_t stride = 0;
    if ((d.Width() != srcRect.Width() || d.Height() != srcRect.Height())
        && DrawStretchedRows(
            *source, srcRect.Width(), srcRect.Height(), d, v, target, scratch, mirror, keyed, key, m))
        return;
    if (d.Width() == srcRect.Width() && d.Height() == srcRect.Height()) {
        rows = source->Row(v.top - d.top) + (v.left - d.left);
        stride = static_cast<size_t>(source->Width());
    } else {
        if (!ResampleSprite(*source, srcRect.Width(), srcRect.Height(), d.Width(), d.Height(),
                v.left - d.left, v.right - d.left, v.top - d.top, v.bottom - d.top, scratch)) {
            scratch.Rows.SetSize(n, v.Height());
            const DrawMode mode = source->GetDrawMode();
            source->SetDrawMode(DrawMode::Opaque);
            scratch.Rows.Draw(Rect { d.left - v.left, d.top - v.top, d.right - v.left, d.bottom - v.top },
                srcRect, *source);
            source->SetDrawMode(mode);
        }
        rows = scratch.Rows.Bits();
        stride = static_cast<size_t>(n);
    }
    for (int y = v.top; y < v.bottom; ++y) {
        const Color32* src = rows + static_cast<size_t>(y - v.top) * stride;
        Color32* dst = target.Row(y) + v.left;
        CombineSpriteRow<false>(dst, src, nullptr, n, mirror, keyed, key, m);
    }
}

void reference::DrawSprite(TAnimObject& base, TBitmap32& target)
{
    if (!base.Visible)
        return;
    auto* sprite = dynamic_cast<TAnimImgObject*>(&base);
    if (!sprite)
        return;
    TBitmap32* source = &sprite->Frame;
    if (sprite->Mirrored) {
        reference::BuildMirrorFrame(*sprite);
        source = &sprite->MirrorFrame;
    }
    const Rect d = SpriteRect(*sprite);
    target.Draw(d, Rect { 0, 0, sprite->FrameWidth, sprite->FrameHeight }, *source);
}

void DrawSprites(TAnimObjects& sprites, TBitmap32& target, SpriteScratch& scratch)
{
    for (const auto& sprite : sprites.Items) {
        if (!sprite)
            continue;
        std::lock_guard lk(sprite->Lock);
        DrawSprite(*sprite, target, scratch);
    }
}

} // namespace qlc
