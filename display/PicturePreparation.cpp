/*
 * Turns a picture path into what the slideshow draws next, and holds the playlist, size, colour
 * and wallpaper helpers around that. PrepareImageAt picks a route by extension. PreparePlain
 * decodes and resamples into temporaries and then replaces m_plainPicture; PrepareContainer loads
 * into m_spare, fits it, binds the engine to it and swaps it with m_container. Both finish by
 * recording the displayed size and path and marking the frame dirty, so a picture that fails to
 * load leaves those records as they were. SetWallpaper saves a BMP and then runs the commands that
 * WallpaperCommands builds for the desktop found.
 */
#include "display/PicturePreparation.h"

#include "package/ProjectSettings.h"
#include "platform/core/Arith.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/system/SystemSettings.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace qlc {

// ---- order ----

std::vector<std::string> BuildPlaylist(const TQLCProject& project)
{
    std::vector<std::string> list;
    const auto& files = project.FileList.Files;
    const auto& included = project.FileList.Included;
    // Included is matched to Files by position and may be shorter; files beyond its end are left
    // out, as is any value other than the exact text "TRUE".
    for (size_t i = 0; i < files.size(); ++i)
        if (i < included.size() && included[i] == "TRUE")
            list.push_back(files[i]);
    return list;
}

bool IsRandomOrder(int32_t showImageMode)
{
    return showImageMode == 0 || showImageMode == 2;
}

int32_t NextIndex(int32_t index, int32_t count, int32_t showImageMode)
{
    if (IsRandomOrder(showImageMode)) {
        // This test has to precede the loop: with a single entry there is no position other than
        // the current one to draw, so the loop could not end.
        if (count < 2)
            return 0;
        int32_t next;
        do
            next = Random(count);
        while (next == index);
        return next;
    }
    const int32_t next = index + 1;
    return next >= count ? 0 : next;
}

bool IsPlainPicturePath(const std::string& path)
{
    // The extension is compared with its dot and in upper case, so "a.jpg" is plain, while
    // "a.jpeg" and "a.png" take the container route.
    const std::string ext = UpperCase(ExtractFileExt(path));
    return ext == ".JPG" || ext == ".BMP" || ext == ".GIF";
}

bool QualityFrameSize(int32_t quality, int& width, int& height)
{
    switch (quality) {
    case 0:
        width = 1024;
        height = 768;
        return true;
    case 1:
        width = 800;
        height = 600;
        return true;
    case 2:
        width = 640;
        height = 480;
        return true;
    default:
        // Width and height are left untouched here, so a caller must test the result before using
        // them.
        return false;
    }
}

void PlainPictureFrameSize(int32_t quality, int& width, int& height)
{
    if (!QualityFrameSize(quality, width, height)) {
        width = 800;
        height = 600;
    }
}

void ProportionalSize(int w, int h, int screenW, int screenH, int& outW, int& outH)
{
    outW = screenW;
    outH = screenH;
    // With a zero or negative size there is no ratio to keep; the full screen size set above
    // stands, and the divisions below are never reached.
    if (w <= 0 || h <= 0 || screenW <= 0 || screenH <= 0)
        return;
    const double r = static_cast<double>(w) / h;
    // The 64-bit product cannot overflow for int sizes. For 1600 x 800 on 1920 x 1200, 800 * 1920
    // / 1200 is 1280, below 1600, so the width fills the screen and the height is 1920 / 2 = 960.
    // For 1600 x 1200 on 1920 x 1080 it is 2133, so the height fills the screen and the width is
    // 1440.
    if (static_cast<int64_t>(h) * screenW / screenH < w)
        outH = Round(screenW / r);
    else
        outW = Round(r * screenH);
}

// ---- colours ----

namespace {

// The classic desktop scheme's system colours, (red, green, blue) by index.
constexpr std::array<std::array<uint8_t, 3>, 31> kSystemColors = { {
    { 212, 208, 200 }, // scroll bar
    { 58, 110, 165 }, // background
    { 10, 36, 106 }, // active caption
    { 128, 128, 128 }, // inactive caption
    { 212, 208, 200 }, // menu
    { 255, 255, 255 }, // window
    { 0, 0, 0 }, // window frame
    { 0, 0, 0 }, // menu text
    { 0, 0, 0 }, // window text
    { 255, 255, 255 }, // caption text
    { 212, 208, 200 }, // active border
    { 212, 208, 200 }, // inactive border
    { 128, 128, 128 }, // application workspace
    { 10, 36, 106 }, // highlight
    { 255, 255, 255 }, // highlight text
    { 212, 208, 200 }, // button face
    { 128, 128, 128 }, // button shadow
    { 128, 128, 128 }, // grey text
    { 0, 0, 0 }, // button text
    { 212, 208, 200 }, // inactive caption text
    { 255, 255, 255 }, // button highlight
    { 64, 64, 64 }, // 3-D dark shadow
    { 212, 208, 200 }, // 3-D light
    { 0, 0, 0 }, // info text
    { 255, 255, 225 }, // info background
    { 181, 181, 181 }, // (unused slot)
    { 0, 0, 128 }, // hot light
    { 166, 202, 240 }, // gradient active caption
    { 192, 192, 192 }, // gradient inactive caption
    { 49, 106, 197 }, // menu highlight
    { 236, 233, 216 }, // menu bar
} };

} // namespace

TColor ColorToRGB(TColor c)
{
    const uint32_t u = static_cast<uint32_t>(c);
    // A top byte of 0xFF marks a system colour, and only the lowest byte is its index. 0xFF000001
    // picks (58, 110, 165), which packs with red lowest to 0x00A56E3A. An index past the table
    // gives black.
    if ((u & 0xFF000000u) == 0xFF000000u) {
        const uint32_t index = u & 0xFFu;
        if (index < kSystemColors.size()) {
            const auto& rgb = kSystemColors[index];
            return static_cast<TColor>(rgb[0] | (rgb[1] << 8) | (rgb[2] << 16));
        }
        return 0;
    }
    // Any other top byte is dropped, so the result always fits 0x00BBGGRR.
    return static_cast<TColor>(u & 0x00FFFFFFu);
}

TColor Mix(TColor c1, TColor c2, int32_t p)
{
    const uint32_t a = static_cast<uint32_t>(ColorToRGB(c1));
    const uint32_t b = static_cast<uint32_t>(ColorToRGB(c2));
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t ca = (a >> shift) & 0xFF;
        const int64_t cb = (b >> shift) & 0xFF;
        // Works on each channel's distance from white: that of c2 counts in full and p percent of
        // that of c1 is added. With a = 155, b = 200 and p = 50, (100 * 50 + 55 * 100) / 100 is
        // 105, giving 150. Two dark colours can sum past 255, hence the clamp; int64_t holds the
        // product for any p.
        int64_t v = 255 - ((255 - ca) * p + (255 - cb) * 100) / 100;
        v = std::clamp<int64_t>(v, 0, 255);
        result |= static_cast<uint32_t>(v) << shift;
    }
    return static_cast<TColor>(result);
}

// ---- resampling ----

void StretchLanczos(const Bitmap& source, Bitmap& destination)
{
    // The destination's size is the request, so the caller sets it beforehand; an empty
    // destination is left alone.
    const int dw = destination.Width();
    const int dh = destination.Height();
    if (dw <= 0 || dh <= 0)
        return;
    if (source.Empty()) {
        destination.Fill(0);
        return;
    }
    // At equal size the pixels are copied exactly, without passing through the filter.
    if (source.Width() == dw && source.Height() == dh) {
        std::memcpy(destination.Bits(), source.Bits(), source.PixelCount() * sizeof(Pixel));
        return;
    }
    // The whole source rectangle onto the whole destination rectangle, both
    // with the Lanczos stretch filter.
    TBitmap32 from;
    // The filter is a property of TBitmap32, so the source is copied into one and the drawing goes
    // to another, whose size equals the destination's. That makes the final memcpy fit.
    from.Assign(source);
    from.SetStretchFilter(StretchFilter::Lanczos);
    TBitmap32 to(dw, dh);
    to.SetStretchFilter(StretchFilter::Lanczos);
    to.Draw(to.BoundsRect(), from.BoundsRect(), from);
    std::memcpy(destination.Bits(), to.Bits(), to.PixelCount() * sizeof(Pixel));
}

int ScreenBitsPerPixel()
{
    // The cast gives null both without an application object and with a console-only
    // QCoreApplication; screens may be queried only under a QGuiApplication, so both cases answer
    // 16.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 16;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() <= 0)
        return 16;
    return screen->depth();
}

// ---- wallpaper ----

DesktopKind CurrentDesktop()
{
    // Both variables are searched as one upper-case text. The colon after each value keeps a name
    // from being formed across the two, and the first family found wins: "ubuntu:GNOME" ends up as
    // Gnome.
    std::string names;
    for (const char* var : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION" })
        if (const char* v = std::getenv(var))
            names += UpperCase(v) + ":";
    if (names.find("KDE") != std::string::npos || names.find("PLASMA") != std::string::npos)
        return DesktopKind::Kde;
    if (names.find("XFCE") != std::string::npos)
        return DesktopKind::Xfce;
    if (names.find("GNOME") != std::string::npos || names.find("UNITY") != std::string::npos
        || names.find("BUDGIE") != std::string::npos)
        return DesktopKind::Gnome;
    return DesktopKind::Other;
}

std::string ScriptStringLiteral(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Unsigned, because with a signed char the bytes above 0x7F would be negative, pass the
        // control test below and index hex out of range. As it is, UTF-8 bytes are copied
        // unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Other control bytes become two hex digits: 0x1B has the high half 1 and the low half
            // 11, written as \x1b.
            if (c < 0x20 || c == 0x7F) {
                static const char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

namespace {

// A text-form string value for gsettings: single quotes, with quotes and
// backslashes escaped, so that no part of the path is read as syntax.
std::string VariantStringLiteral(const std::string& text)
{
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

std::string FileUri(const std::string& path)
{
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

} // namespace

std::vector<WallpaperCommand> WallpaperCommands(
    DesktopKind desktop, const std::string& path, const std::vector<std::string>& xfceProperties)
{
    // Only builds the commands; SetWallpaper runs them. Every argument is a separate entry, so no
    // shell quoting is needed, only the quoting of the format the receiving program parses.
    std::vector<WallpaperCommand> commands;
    switch (desktop) {
    case DesktopKind::Gnome: {
        const std::string uri = VariantStringLiteral(FileUri(path));
        commands.push_back({ "gsettings", { "set", "org.gnome.desktop.background", "picture-uri", uri } });
        commands.push_back(
            { "gsettings", { "set", "org.gnome.desktop.background", "picture-uri-dark", uri } });
        break;
    }
    case DesktopKind::Kde: {
        // The path is encoded twice, first as a URI and then as a script string literal, because
        // it lands inside quotes in code that the desktop shell evaluates.
        const std::string script
            = "var all = desktops();\n"
              "for (var i = 0; i < all.length; i++) {\n"
              "    var d = all[i];\n"
              "    d.wallpaperPlugin = \"org.kde.image\";\n"
              "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
              "    d.writeConfig(\"Image\", "
            + ScriptStringLiteral(FileUri(path)) + ");\n}\n";
        commands.push_back({ "dbus-send",
            { "--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                "org.kde.PlasmaShell.evaluateScript", "string:" + script } });
        break;
    }
    case DesktopKind::Xfce:
        // One command for each property found on this desktop; an empty list yields no command at
        // all.
        for (const auto& property : xfceProperties)
            commands.push_back({ "xfconf-query", { "-c", "xfce4-desktop", "-p", property, "-s", path } });
        break;
    case DesktopKind::Other:
        commands.push_back({ "feh", { "--no-fehbg", "--bg-center", path } });
        break;
    }
    return commands;
}

namespace {

// Runs a program without a shell; its output when it ended with exit code 0.
bool RunProgram(const WallpaperCommand& command, std::string* output = nullptr)
{
    QProcess process;
    QStringList args;
    for (const auto& a : command.args)
        args << QString::fromStdString(a);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QString::fromStdString(command.program), args, QIODevice::ReadOnly);
    if (!process.waitForStarted(5000))
        return false;
    if (!process.waitForFinished(10000)) {
        process.kill();
        // A short wait after the kill lets the process end before the QProcess object is
        // destroyed.
        process.waitForFinished(1000);
        return false;
    }
    // Filled before the exit code is looked at, so the text counts only when the function returns
    // true.
    if (output)
        *output = process.readAllStandardOutput().toStdString();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

bool SetWallpaper(const Bitmap& bitmap, const std::string& path)
{
    if (bitmap.Empty())
        return false;
    // A copy of the bitmap, saved as BMP.
    Bitmap copy = bitmap;
    // QImage wraps these pixels without copying them, so copy has to live until the write is done.
    // A row is Width * 4 bytes with no padding.
    QImage image(reinterpret_cast<const uchar*>(copy.Bits()), copy.Width(), copy.Height(), copy.Width() * 4,
        QImage::Format_RGB32);
    QImageWriter writer(QString::fromStdString(path), "bmp");
    if (!writer.write(image))
        return false;

    CurrentSystemSettings().SetTileWallpaper("0");

    const DesktopKind desktop = CurrentDesktop();
    // Xfce keeps the picture under properties whose names depend on the setup, so they are listed
    // first and those with a matching ending are set.
    std::vector<std::string> xfceProperties;
    if (desktop == DesktopKind::Xfce) {
        std::string listing;
        if (RunProgram({ "xfconf-query", { "-c", "xfce4-desktop", "-l" } }, &listing))
            for (const auto& line : SplitLines(listing)) {
                const std::string p = Trim(line);
                if (p.ends_with("/last-image") || p.ends_with("/image-path"))
                    xfceProperties.push_back(p);
            }
    }
    // Runs after the file is written, since the desktop reads it from path. The commands' results
    // are not collected: true means that the BMP was saved.
    for (const auto& command : WallpaperCommands(desktop, path, xfceProperties))
        RunProgram(command);
    return true;
}

} // namespace qlc

// ---- picture preparation (a step of the slideshow window) ----

#include "animation/ImageSprite.h"
#include "animation/SoundSchedule.h"
#include "display/SlideshowWindow.h"
#include "package/PackageReader.h"
#include "platform/gfx/Picture.h"

#include <filesystem>

namespace qlc {

namespace {

bool PathExists(const std::string& path)
{
    // The error_code overload reports a failed lookup as false instead of throwing; a directory is
    // false too.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

class ContainerLoadError : public std::runtime_error {
public:
    explicit ContainerLoadError(const std::string& path)
        : std::runtime_error("the container " + path + " could not be loaded")
    {
    }
};

} // namespace

void TQLfmScrSvr::PrepareImage()
{
    PrepareImageAt(m_nextPath);
}

void TQLfmScrSvr::PrepareImageAt(const std::string& path)
{
    if (IsPlainPicturePath(path))
        PreparePlain(path);
    else
        PrepareContainer(path);
}

void TQLfmScrSvr::PreparePlain(const std::string& path)
{
    // Decoded into a temporary first: a picture that fails leaves the current
    // one. A photograph too large to decode whole comes at a reduced scale
    // still covering the screen.
    const Bitmap picture = LoadPictureForTarget(path, m_target.ScreenWidth(), m_target.ScreenHeight());
    // The size as decoded, which for a reduced photograph is smaller than the size in the file.
    const int w = picture.Width();
    const int h = picture.Height();
    const int screenW = m_target.ScreenWidth();
    const int screenH = m_target.ScreenHeight();
    int imageW = w;
    int imageH = h;
    TBitmap32 prepared;
    if (m_useDirectX) {
        // The presenter stretches the frame over the screen.
        imageW = screenW;
        imageH = screenH;
        int fw = 0, fh = 0;
        PlainPictureFrameSize(m_project.Setting.DirectXQuality, fw, fh);
        prepared.SetSize(fw, fh);
        StretchLanczos(picture, prepared);
    } else if (m_stretch) {
        imageW = screenW;
        imageH = screenH;
        if (m_proportional)
            ProportionalSize(w, h, screenW, screenH, imageW, imageH);
        prepared.SetSize(imageW, imageH);
        StretchLanczos(picture, prepared);
    } else {
        prepared.Assign(picture);
    }
    // The members change only from here on, after the loading and resampling that can throw.
    m_plainPicture = std::move(prepared);
    m_isPlain = true;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    if (m_sounds)
        m_sounds->StopSounds();
    m_shownPath = path;
    m_frameDirty = true;
}

void TQLfmScrSvr::PrepareContainer(const std::string& path)
{
    // A path that names no file changes nothing.
    if (!PathExists(path))
        return;
    // Loaded into the spare container: one that fails to load is skipped and
    // the current picture goes on.
    TProject& next = *m_spare;
    if (!next.LoadFromFile(path)) {
        // Sprites read before the failure are discarded, so the spare container does not keep them
        // until the next load.
        next.Sprites.Clear();
        throw ContainerLoadError(path);
    }
    next.SetSpeedPercent(m_speed);
    int imageW = next.Picture.Width();
    int imageH = next.Picture.Height();
    const int screenW = m_target.ScreenWidth();
    const int screenH = m_target.ScreenHeight();
    if (m_useDirectX) {
        imageW = screenW;
        imageH = screenH;
        int fw = 0, fh = 0;
        // A quality outside the table leaves the container at its own size; the displayed size is
        // the screen's either way.
        if (QualityFrameSize(m_project.Setting.DirectXQuality, fw, fh))
            FitProjectToSize(m_proportional, next, fw, fh);
    } else if (m_stretch) {
        FitProjectToSize(m_proportional, next, screenW, screenH);
        // Read again because the fit has changed the picture's size, and a proportional fit need
        // not equal the screen.
        imageW = next.Picture.Width();
        imageH = next.Picture.Height();
    }

    // Sprite pictures that are not where the container says are looked for
    // among the package's files.
    if (HasPackageFolder()) {
        for (auto& item : next.Sprites.Items) {
            // Sprites of other types give null here and are passed over. A missing picture keeps
            // its file name and gets the package folder in front.
            auto* sprite = dynamic_cast<TAnimImgObject*>(item.get());
            if (sprite && !PathExists(sprite->FilePath()))
                sprite->Filename = PackageFolder() + ExtractFileName(sprite->Filename);
        }
    }

    // Bind the engine.
    m_engineBound = false;
    // m_engineBound is false from before this call until the swap is done, so an exception in
    // between leaves the engine marked as unbound.
    m_engine->SetProject(next);
    m_engine->SetWeather(false);
    m_engine->Start();
    m_engine->SetWeather(next.Weather.Kind > 0);
    // The engine already reads the new container; after the swap m_container refers to it and
    // m_spare to the previous one, which is reused for the next load.
    std::swap(m_container, m_spare);
    m_engineBound = true;
    // The previous container's sprites stop.
    m_spare->Sprites.Clear();

    m_isPlain = false;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    if (m_sound && m_sounds) {
        m_sounds->StopSounds();
        // Taken from m_container, so this has to follow the swap; before it, the previous
        // picture's sounds would be loaded.
        m_sounds->LoadSounds(m_container->Sounds);
        m_sounds->SoundTick();
    }
    m_shownPath = path;
    m_frameDirty = true;
}

} // namespace qlc
