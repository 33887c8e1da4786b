/*
 * Saves a bitmap as a file and has the running desktop show it. SetWallpaper drives the steps:
 * write the file, detect the desktop from the environment, read its present placement, let
 * WallpaperCommands turn that into a list of programs with arguments, and run them in order.
 * WallpaperCommands starts nothing itself, so its result can be compared without a desktop. The
 * placement must be read before the commands run, since they are what changes it.
 */
#include "platform/system/Wallpaper.h"

#include "platform/core/files/ToolkitRuntimeFolder.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/system/SystemSettings.h"

#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <cstdlib>

namespace qlc {

DesktopKind CurrentDesktop()
{
    std::string names;
    for (const char* var : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION" })
        if (const char* v = std::getenv(var))
            names += UpperCase(v) + ":";
    // Both variables are searched as one text, so either can decide: "ubuntu:GNOME" and "ubuntu"
    // become "UBUNTU:GNOME:UBUNTU:" and give Gnome. With several known names, the earlier test
    // wins.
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
            // Unsigned values keep bytes from 0x80 up, the parts of UTF-8 characters, out of this
            // branch; they are copied as they are. The control byte 0x1B becomes \x1b.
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
        // For it's this writes 'it\'s', so the quote does not end the value.
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '\'';
    return out;
}

std::string FileUri(const std::string& path)
{
    // Percent-encodes what a URL cannot hold, so a blank in the path becomes %20.
    return QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded).toStdString();
}

} // namespace

std::vector<std::pair<std::string, std::string>> ParseXfceListing(const std::string& listing)
{
    std::vector<std::pair<std::string, std::string>> properties;
    for (const auto& line : SplitLines(listing)) {
        const std::string text = Trim(line);
        // Lines that do not begin with a slash, such as headings, name no property.
        if (text.empty() || text[0] != '/')
            continue;
        // Just the first gap splits, so a value with blanks in it stays whole: "/a/last-image
        // /my pic.png" gives "/a/last-image" and "/my pic.png".
        const size_t gap = text.find_first_of(" \t");
        if (gap == std::string::npos)
            properties.emplace_back(text, std::string());
        else
            properties.emplace_back(text.substr(0, gap), Trim(text.substr(gap)));
    }
    return properties;
}

namespace {

// GNOME's and XFCE's names for a tiled wallpaper, and what replaces them.
constexpr char GnomeTiled[] = "'wallpaper'";
// The single quotes belong to the value: gsettings prints and reads strings in this form.
constexpr char GnomeCentred[] = "'centered'";
constexpr char XfceTiled[] = "2";
constexpr char XfceCentred[] = "1";

} // namespace

std::vector<WallpaperCommand> WallpaperCommands(
    DesktopKind desktop, const std::string& path, const DesktopPlacement& placement)
{
    std::vector<WallpaperCommand> commands;
    switch (desktop) {
    case DesktopKind::Gnome: {
        const std::string uri = VariantStringLiteral(FileUri(path));
        commands.push_back({ "gsettings", { "set", "org.gnome.desktop.background", "picture-uri", uri } });
        commands.push_back(
            { "gsettings", { "set", "org.gnome.desktop.background", "picture-uri-dark", uri } });
        // Trim takes off the line end that gsettings prints after the value; with it the
        // comparison would fail.
        if (Trim(placement.gnomePictureOptions) == GnomeTiled)
            commands.push_back(
                { "gsettings", { "set", "org.gnome.desktop.background", "picture-options", GnomeCentred } });
        break;
    }
    case DesktopKind::Kde: {
        // Fill modes 3, 4 and 5 tile (both ways, vertically, horizontally);
        // 6 centres the picture at its own size.
        const std::string script
            = "var all = desktops();\n"
              "for (var i = 0; i < all.length; i++) {\n"
              "    var d = all[i];\n"
              "    d.wallpaperPlugin = \"org.kde.image\";\n"
              "    d.currentConfigGroup = [\"Wallpaper\", \"org.kde.image\", \"General\"];\n"
              "    var mode = Number(d.readConfig(\"FillMode\"));\n"
              "    if (mode >= 3 && mode <= 5)\n"
              "        d.writeConfig(\"FillMode\", 6);\n"
              "    d.writeConfig(\"Image\", "
            + ScriptStringLiteral(FileUri(path)) + ");\n}\n";
        // The whole script travels as one D-Bus string argument; the "string:" in front tells
        // dbus-send its type.
        commands.push_back({ "dbus-send",
            { "--session", "--type=method_call", "--dest=org.kde.plasmashell", "/PlasmaShell",
                "org.kde.PlasmaShell.evaluateScript", "string:" + script } });
        break;
    }
    case DesktopKind::Xfce:
        // Monitors and workspaces can have properties of their own, hence the tests on name
        // endings. An empty listing yields no command. Unlike in the GNOME and KDE calls, the path
        // goes in plain, not as a URL.
        for (const auto& [property, value] : placement.xfceProperties) {
            if (property.ends_with("/last-image") || property.ends_with("/image-path"))
                commands.push_back({ "xfconf-query", { "-c", "xfce4-desktop", "-p", property, "-s", path } });
            else if (property.ends_with("/image-style") && value == XfceTiled)
                commands.push_back(
                    { "xfconf-query", { "-c", "xfce4-desktop", "-p", property, "-s", XfceCentred } });
        }
        break;
    case DesktopKind::Other:
        // --no-fehbg keeps feh from writing its ~/.fehbg script.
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
    // Starts from this process's environment, then sets or removes the variables that children
    // must see differently.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const ChildVariable& v : VariablesForChildren()) {
        const QString name = QString::fromStdString(v.name);
        if (v.value)
            environment.insert(name, QString::fromLocal8Bit(v.value->c_str()));
        else
            environment.remove(name);
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QString::fromStdString(command.program), args, QIODevice::ReadOnly);
    if (!process.waitForStarted(5000))
        return false;
    // A program still running after ten seconds is killed and counts as failed; the short wait
    // lets it be collected before process is destroyed.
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

WallpaperResult SetWallpaper(const Bitmap& bitmap, const std::string& path)
{
    WallpaperResult result;
    // The result still stands at NotWritten here and in the catch below.
    if (bitmap.Empty())
        return result;
    try {
        SaveBmp32(bitmap, path);
    } catch (const std::exception&) {
        return result;
    }
    // From here on the file exists, so the worst outcome is NotShown.
    result.outcome = WallpaperResult::Outcome::NotShown;

    CurrentSystemSettings().SetTileWallpaper("0");

    const DesktopKind desktop = CurrentDesktop();
    DesktopPlacement placement;
    if (desktop == DesktopKind::Gnome)
        RunProgram({ "gsettings", { "get", "org.gnome.desktop.background", "picture-options" } },
            &placement.gnomePictureOptions);
    if (desktop == DesktopKind::Xfce) {
        std::string listing;
        // Without a listing there are no commands below, so the program is noted as asked here;
        // otherwise the result would name none.
        if (RunProgram({ "xfconf-query", { "-c", "xfce4-desktop", "-l", "-v" } }, &listing))
            placement.xfceProperties = ParseXfceListing(listing);
        else
            result.asked.push_back("xfconf-query");
    }
    for (const auto& command : WallpaperCommands(desktop, path, placement)) {
        // GNOME takes two or three gsettings runs, yet the name is noted once.
        if (std::find(result.asked.begin(), result.asked.end(), command.program) == result.asked.end())
            result.asked.push_back(command.program);
        // One success is enough; a later failure does not take Shown back.
        if (RunProgram(command))
            result.outcome = WallpaperResult::Outcome::Shown;
    }
    return result;
}

} // namespace qlc
