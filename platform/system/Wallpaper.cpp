#include "platform/system/Wallpaper.h"

#include "platform/core/Text.h"
#include "platform/system/SystemSettings.h"

#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QUrl>

#include <cstdlib>

namespace qlc {

DesktopKind CurrentDesktop()
{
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
        process.waitForFinished(1000);
        return false;
    }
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
    QImage image(reinterpret_cast<const uchar*>(copy.Bits()), copy.Width(), copy.Height(), copy.Width() * 4,
        QImage::Format_RGB32);
    QImageWriter writer(QString::fromStdString(path), "bmp");
    if (!writer.write(image))
        return false;

    CurrentSystemSettings().SetTileWallpaper("0");

    const DesktopKind desktop = CurrentDesktop();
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
    for (const auto& command : WallpaperCommands(desktop, path, xfceProperties))
        RunProgram(command);
    return true;
}

} // namespace qlc
