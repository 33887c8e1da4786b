/*
 * Wallpaper setting is checked at three levels: the commands and script text built for each
 * desktop, the programs really started, and the bytes of the BMP written. For the second level
 * StubDesktop puts shell scripts in front of PATH that log their arguments, so SetWallpaper runs
 * its real course without touching the user's desktop. A case sets XDG_CURRENT_DESKTOP, the answer
 * and the failures first, then calls SetWallpaper, then reads the log. The environment and the log
 * folder are shared state, so the log has to be emptied between cases.
 */
#include "platform/system/Wallpaper.h"

#include "platform/core/numbers/ByteOrder.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/system/SystemSettings.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace qlc;

TEST(Wallpaper, PathsReachTheSettersAsOneArgumentAndEscapedInScripts)
{
    const std::string path = "/home/me/My \"odd\" 'pic'\\; rm -rf ~.bmp";
    const auto gnome = WallpaperCommands(DesktopKind::Gnome, path);
    // An ASSERT, because the lines below index both commands. Argument 2 is the settings key and
    // argument 3 its value.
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
    // The URI encoding leaves apostrophes as they are, so the two around "pic" would end the
    // quoted value early unless a backslash stands before each. The loop skips the outer pair,
    // which are the real delimiters.
    for (size_t i = 1; i + 1 < uri.size(); ++i) {
        if (uri[i] == '\'') {
            EXPECT_EQ(uri[i - 1], '\\') << uri;
        }
    }

    const auto kde = WallpaperCommands(DesktopKind::Kde, path);
    ASSERT_EQ(kde.size(), 1u);
    EXPECT_EQ(kde[0].program, "dbus-send");
    // The whole script travels as one "string:" argument. The URI must appear in it exactly as
    // ScriptStringLiteral writes it, so that no character of the path can end the literal.
    const std::string& script = kde[0].args.back();
    EXPECT_EQ(script.rfind("string:", 0), 0u);
    EXPECT_NE(
        script.find(ScriptStringLiteral("file:///home/me/My%20%22odd%22%20'pic'%5C;%20rm%20-rf%20~.bmp")),
        std::string::npos)
        << script;

    // One command comes from the one last-image property listed here, and it takes the plain path,
    // not a URI.
    DesktopPlacement xfcePlacement;
    xfcePlacement.xfceProperties = { { "/backdrop/screen0/monitor0/workspace0/last-image", "/old.png" } };
    const auto xfce = WallpaperCommands(DesktopKind::Xfce, path, xfcePlacement);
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
    // The C++ literal is split because "\x01b" would be read as the single character 0x1B. In the
    // expected script text \x takes exactly two digits, so the b stays a letter of its own.
    EXPECT_EQ(ScriptStringLiteral(std::string("a\x01") + "b"), "\"a\\x01b\"");
}

namespace {

std::string ReadAll(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A folder of stand-in desktop programs put first on PATH. Each writes its
// name and arguments (NUL-separated) to the next numbered file of a log
// folder; a query prints the answer the case gives.
class StubDesktop {
public:
    StubDesktop()
    {
        // mkdtemp writes the final name over the X's in place, so it needs the string's own
        // buffer.
        std::string templ = (std::filesystem::temp_directory_path() / "qlcwall-XXXXXX").string();
        if (!mkdtemp(templ.data()))
            throw std::runtime_error("mkdtemp failed");
        m_dir = templ;
        std::filesystem::create_directory(m_dir + "/bin");
        std::filesystem::create_directory(m_dir + "/log");
        for (const char* name : { "gsettings", "dbus-send", "xfconf-query", "feh" }) {
            const std::string script = m_dir + "/bin/" + name;
            // The log file's number is the count of files already there, so runs are numbered from
            // 0 and must not overlap. Logging comes before the failure check, so a failing program
            // is recorded too. grep -xF compares whole lines, so "gsettings picture-uri" does not
            // also match picture-uri-dark. Only "gsettings get" with three arguments and the
            // xfconf-query listing fit the case patterns and print the answer. The temporary
            // stream closes at the end of this statement, before the script can be run.
            std::ofstream(script) << "#!/bin/sh\n"
                                     "log=\""
                                  << m_dir
                                  << "/log\"\n"
                                     "n=$(ls \"$log\" | wc -l)\n"
                                     "printf '%s\\0' \"$(basename \"$0\")\" \"$@\" > \"$log/$n\"\n"
                                     "me=$(basename \"$0\")\n"
                                     "if [ -f \"$log/../fail\" ] && { grep -qxF \"$me\" \"$log/../fail\" "
                                     "|| grep -qxF \"$me $3\" \"$log/../fail\"; }; then exit 1; fi\n"
                                     "case \"$1 $4\" in\n"
                                     "  'get '|'-c -v') cat \""
                                  << m_dir
                                  << "/answer\" ;;\n"
                                     "esac\n";
            std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        }
        // The old PATH is kept behind the stub folder because the scripts themselves need ls, wc,
        // grep and cat.
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        m_oldDesktop = std::getenv("XDG_CURRENT_DESKTOP") ? std::getenv("XDG_CURRENT_DESKTOP") : "";
        if (const char* session = std::getenv("DESKTOP_SESSION"))
            m_oldSession = session;
        ::unsetenv("DESKTOP_SESSION");
        ::setenv("PATH", (m_dir + "/bin:" + m_oldPath).c_str(), 1);
    }
    ~StubDesktop()
    {
        ::setenv("PATH", m_oldPath.c_str(), 1);
        ::setenv("XDG_CURRENT_DESKTOP", m_oldDesktop.c_str(), 1);
        if (!m_oldSession.empty())
            ::setenv("DESKTOP_SESSION", m_oldSession.c_str(), 1);
        // The error_code form does not report a failed removal by throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void Answer(const std::string& text) const { std::ofstream(m_dir + "/answer") << text; }
    // Programs that fail from now on, one a line: a name ("feh") or a name
    // and its third argument ("gsettings picture-uri-dark").
    void Fail(const std::string& lines) const { std::ofstream(m_dir + "/fail") << lines; }
    void ClearLog() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_dir + "/log"))
            std::filesystem::remove(entry.path());
    }
    // Every program run, in order: its name, then its arguments.
    std::vector<std::vector<std::string>> Runs() const
    {
        // Reading stops at the first missing number. Each argument ends in a NUL, so empty
        // arguments and ones with line breaks survive: "feh\0--no-fehbg\0" gives two entries.
        std::vector<std::vector<std::string>> runs;
        for (int n = 0; std::filesystem::exists(m_dir + "/log/" + std::to_string(n)); ++n) {
            const std::string text = ReadAll(m_dir + "/log/" + std::to_string(n));
            std::vector<std::string> args;
            size_t start = 0;
            for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
                args.push_back(text.substr(start, end - start));
            runs.push_back(args);
        }
        return runs;
    }
    std::string File(const std::string& name) const { return m_dir + "/" + name; }

private:
    std::string m_dir;
    std::string m_oldPath;
    std::string m_oldDesktop;
    std::string m_oldSession;
};

void EnsureCoreApp()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they have to outlive it; the object
    // itself is left alive until the process ends.
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = { name, nullptr };
    new QCoreApplication(argc, argv);
}

using ProgramRun = std::vector<std::string>;

} // namespace

// The wallpaper is a 32-bit BMP, and a desktop set to tile its wallpaper is
// switched to centred, while any other placement is left alone. The stand-in
// programs record exactly what each desktop is asked.
TEST(Wallpaper, TheDesktopShowsA32BitBmpNotTiled)
{
    EnsureCoreApp();
    StubDesktop stub;
    const std::string picture = stub.File("My 'wall' \"paper\"; $(true).bmp");
    // The URI's quoting is checked above; here it only has to arrive whole.
    const std::string uri = WallpaperCommands(DesktopKind::Gnome, picture)[0].args[3];
    const std::string xfceListing = "/backdrop/screen0/monitor0/workspace0/image-style   2\n"
                                    "/backdrop/screen0/monitor0/workspace0/last-image    /old.png\n"
                                    "/backdrop/screen0/monitor1/workspace0/image-style   5\n"
                                    "/backdrop/screen0/monitor1/workspace0/last-image    /old.png\n";
    const std::string m0 = "/backdrop/screen0/monitor0/workspace0/",
                      m1 = "/backdrop/screen0/monitor1/workspace0/";
    struct Case {
        const char* desktop;
        std::string answer;
        std::vector<ProgramRun> runs;
    };
    // The runs are compared in order, the placement query first. "'wallpaper'" leads to a fourth
    // gsettings call and "'zoom'" does not; on XFCE monitor0 goes from style 2 to 1, while
    // monitor1 keeps its 5 and gets only the picture.
    const Case cases[] = {
        { "GNOME", "'wallpaper'\n",
            { { "gsettings", "get", "org.gnome.desktop.background", "picture-options" },
                { "gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri },
                { "gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri },
                { "gsettings", "set", "org.gnome.desktop.background", "picture-options", "'centered'" } } },
        { "GNOME", "'zoom'\n",
            { { "gsettings", "get", "org.gnome.desktop.background", "picture-options" },
                { "gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri },
                { "gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri } } },
        { "XFCE", xfceListing,
            { { "xfconf-query", "-c", "xfce4-desktop", "-l", "-v" },
                { "xfconf-query", "-c", "xfce4-desktop", "-p", m0 + "image-style", "-s", "1" },
                { "xfconf-query", "-c", "xfce4-desktop", "-p", m0 + "last-image", "-s", picture },
                { "xfconf-query", "-c", "xfce4-desktop", "-p", m1 + "last-image", "-s", picture } } },
        { "i3", "", { { "feh", "--no-fehbg", "--bg-center", picture } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " " + c.answer);
        for (const auto& entry : std::filesystem::directory_iterator(stub.File("log")))
            std::filesystem::remove(entry.path());
        ::setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        stub.Answer(c.answer);
        ASSERT_EQ(SetWallpaper(Bitmap(3, 2, 0x123456), picture).outcome, WallpaperResult::Outcome::Shown);
        EXPECT_EQ(stub.Runs(), c.runs);

        // 32 bits per pixel, uncompressed, the pixels as given.
        const std::string bmp = ReadAll(picture);
        // 14 bytes of file header, 40 of picture header and 3 * 2 pixels of 4 bytes: 78 in all.
        ASSERT_EQ(bmp.size(), 54u + 3 * 2 * 4);
        const auto* b = reinterpret_cast<const uint8_t*>(bmp.data());
        EXPECT_EQ(b[28], 32);
        EXPECT_EQ(ReadInt32LE(b + 30), 0);
        const Bitmap back = DecodeBmp(ByteSpan(b, bmp.size()), "wall.bmp");
        EXPECT_EQ(back, Bitmap(3, 2, 0x123456));
    }

    // Plasma: the script switches the tiling fill modes to centred.
    const auto kde = WallpaperCommands(DesktopKind::Kde, picture);
    ASSERT_EQ(kde.size(), 1u);
    // The stub cannot run the script, so the switch is checked in its text.
    const std::string& script = kde[0].args.back();
    EXPECT_NE(script.find("if (mode >= 3 && mode <= 5)\n        d.writeConfig(\"FillMode\", 6);"),
        std::string::npos)
        << script;
}

// Whether the desktop took the picture: one command of its own that worked
// is enough; none, or none that could run, is told apart from a file that
// could not be written.
TEST(Wallpaper, TheOutcomeSaysWhetherTheDesktopTookIt)
{
    EnsureCoreApp();
    StubDesktop stub;
    const std::string picture = stub.File("wall.bmp");
    using Outcome = WallpaperResult::Outcome;
    struct Case {
        const char* desktop;
        const char* answer; // to the placement query
        const char* fail; // programs that fail
        bool noPrograms; // none of the desktop programs on PATH
        Outcome outcome;
        std::vector<std::string> asked;
    };
    const std::string xfce = "/backdrop/screen0/monitor0/workspace0/last-image    /old.png\n";
    // With only picture-uri-dark failing, the plain picture-uri call still counts as success; with
    // both failing, nothing does. A program is named once in asked however often it ran. XFCE with
    // an empty listing asks nobody, whereas a listing program that cannot be started is named.
    const Case cases[] = {
        { "i3", "", "", false, Outcome::Shown, { "feh" } },
        { "i3", "", "feh\n", false, Outcome::NotShown, { "feh" } },
        { "i3", "", "", true, Outcome::NotShown, { "feh" } },
        { "GNOME", "'zoom'\n", "gsettings picture-uri-dark\n", false, Outcome::Shown, { "gsettings" } },
        { "GNOME", "'zoom'\n", "gsettings picture-uri-dark\ngsettings picture-uri\n", false,
            Outcome::NotShown, { "gsettings" } },
        { "GNOME", "", "", true, Outcome::NotShown, { "gsettings" } },
        { "XFCE", xfce.c_str(), "", false, Outcome::Shown, { "xfconf-query" } },
        { "XFCE", "", "", false, Outcome::NotShown, {} }, // no backdrop listed
        { "XFCE", "", "", true, Outcome::NotShown, { "xfconf-query" } },
        { "KDE", "", "dbus-send\n", false, Outcome::NotShown, { "dbus-send" } },
    };
    const std::string path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.desktop) + " fail: " + c.fail + (c.noPrograms ? " none there" : ""));
        stub.ClearLog();
        // Removed so that the existence check below cannot be met by the file of an earlier case.
        std::filesystem::remove(picture);
        ::setenv("XDG_CURRENT_DESKTOP", c.desktop, 1);
        stub.Answer(c.answer);
        stub.Fail(c.fail);
        // The log folder was just emptied, so no program can be found there.
        if (c.noPrograms)
            ::setenv("PATH", stub.File("log").c_str(), 1);
        const WallpaperResult result = SetWallpaper(Bitmap(3, 2, 0x123456), picture);
        ::setenv("PATH", path.c_str(), 1);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.asked, c.asked);
        EXPECT_TRUE(std::filesystem::exists(picture)); // written whatever the desktop did
    }
    stub.ClearLog();
    const WallpaperResult unwritable
        = SetWallpaper(Bitmap(3, 2, 0x123456), stub.File("no such folder/wall.bmp"));
    EXPECT_EQ(unwritable.outcome, Outcome::NotWritten);
    // The stubs log even when told to fail, so an empty log proves that none was started.
    EXPECT_TRUE(stub.Runs().empty()); // and no desktop was asked
}

TEST(Wallpaper, Bmp32KeepsEveryPixelBottomRowFirst)
{
    // The three channels stay within a byte, at most 200, 180 and 120, and vary with x and y, so
    // swapped rows, columns or channels would show.
    Bitmap picture(5, 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            picture.At(x, y) = static_cast<Pixel>((x * 50) << 16 | (y * 90) << 8 | (x + y) * 20);
    const std::vector<uint8_t> bytes = EncodeBmp32(picture);
    ASSERT_EQ(bytes.size(), 54u + 5 * 3 * 4);
    EXPECT_EQ(ReadInt32LE(bytes.data() + 2), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(ReadInt32LE(bytes.data() + 18), 5);
    EXPECT_EQ(ReadInt32LE(bytes.data() + 22), 3);
    // The first stored pixel is the bottom-left one, blue first.
    EXPECT_EQ(bytes[54], static_cast<uint8_t>(picture.At(0, 2)));
    // Pixel (0, 2) has green 2 * 90 = 180 and blue 2 * 20 = 40, so the data starts 40, 180, 0 and
    // then the unused fourth byte, 0.
    EXPECT_EQ(bytes[55], static_cast<uint8_t>(picture.At(0, 2) >> 8));
    EXPECT_EQ(bytes[57], 0);
    EXPECT_EQ(DecodeBmp(ByteSpan(bytes.data(), bytes.size()), "p.bmp"), picture);
}
