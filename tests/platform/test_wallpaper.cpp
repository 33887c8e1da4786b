/*
 * Checks the program names and arguments that WallpaperCommands returns for four desktop kinds,
 * given one path full of quotes, spaces and a backslash. GNOME and KDE must carry it as a
 * percent-encoded file URI, Xfce and feh as the plain path. The second test pins down
 * ScriptStringLiteral, which the first uses to build the text it expects in the KDE script.
 */
#include "platform/system/Wallpaper.h"

#include <gtest/gtest.h>

using namespace qlc;

TEST(Wallpaper, PathsReachTheSettersAsOneArgumentAndEscapedInScripts)
{
    const std::string path = "/home/me/My \"odd\" 'pic'\\; rm -rf ~.bmp";
    const auto gnome = WallpaperCommands(DesktopKind::Gnome, path);
    ASSERT_EQ(gnome.size(), 2u);
    EXPECT_EQ(gnome[0].program, "gsettings");
    EXPECT_EQ(gnome[0].args[2], "picture-uri");
    EXPECT_EQ(gnome[1].args[2], "picture-uri-dark");
    // A quoted text value with the URI percent-encoded; quotes inside escaped.
    const std::string& uri = gnome[0].args[3];
    EXPECT_EQ(uri.front(), '\'');
    EXPECT_EQ(uri.back(), '\'');
    EXPECT_EQ(uri.find(' '), std::string::npos);
    EXPECT_NE(uri.find("file:///home/me/My%20%22odd%22%20"), std::string::npos) << uri;
    // Skips the first and last characters, the enclosing quotes, which have no backslash before
    // them.
    for (size_t i = 1; i + 1 < uri.size(); ++i) {
        if (uri[i] == '\'') {
            EXPECT_EQ(uri[i - 1], '\\') << uri;
        }
    }

    const auto kde = WallpaperCommands(DesktopKind::Kde, path);
    ASSERT_EQ(kde.size(), 1u);
    EXPECT_EQ(kde[0].program, "dbus-send");
    const std::string& script = kde[0].args.back();
    EXPECT_EQ(script.rfind("string:", 0), 0u);
    // The literal brings its own double quotes, so the URI must fill it from end to end.
    EXPECT_NE(
        script.find(ScriptStringLiteral("file:///home/me/My%20%22odd%22%20'pic'%5C;%20rm%20-rf%20~.bmp")),
        std::string::npos)
        << script;

    const auto xfce
        = WallpaperCommands(DesktopKind::Xfce, path, { "/backdrop/screen0/monitor0/workspace0/last-image" });
    ASSERT_EQ(xfce.size(), 1u);
    EXPECT_EQ(xfce[0].args.back(), path);

    const auto other = WallpaperCommands(DesktopKind::Other, path);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].program, "feh");
    EXPECT_EQ(other[0].args.back(), path);
}

TEST(Wallpaper, ScriptLiteralsEscapeEverythingThatCouldEndThem)
{
    EXPECT_EQ(ScriptStringLiteral("plain"), "\"plain\"");
    EXPECT_EQ(ScriptStringLiteral("a\"b"), "\"a\\\"b\"");
    EXPECT_EQ(ScriptStringLiteral("a\\b"), "\"a\\\\b\"");
    EXPECT_EQ(ScriptStringLiteral("a\nb\rc"), "\"a\\nb\\rc\"");
    // Split in two because a hex escape takes in each hex digit that follows: "\x01b" would be one
    // character.
    EXPECT_EQ(ScriptStringLiteral(std::string("a\x01") + "b"), "\"a\\x01b\"");
}
