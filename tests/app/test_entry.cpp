// The program entry: the mode table, options, and whole runs of the built
// program on screensaver files, checking that nothing is left behind.
#include "app/QLCSaver.h"
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/XClient.h"
#include "package/PackageReader.h"
#include "package/container/ContainerWriter.h"
#include "platform/system/FileUrl.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

// The lookup is on the whole upper-cased prefix, not on its first letter. "/c:1234" is cut to "/C"
// and "/ABC" to "/A", so both match, while "S" matches alone but "SS" and "SX" stay two characters
// long and match nothing. An empty argument means configuration.
TEST(ModeTable, FirstTwoCharactersUpperCased)
{
    const std::pair<const char*, RunMode> cases[] = {
        { "", RunMode::Configuration },
        { "/c:1234", RunMode::Configuration },
        { "/C", RunMode::Configuration },
        { "-c", RunMode::Configuration },
        { "c", RunMode::Configuration },
        { "/s", RunMode::ScreenSaver },
        { "S", RunMode::ScreenSaver },
        { "-S", RunMode::ScreenSaver },
        { "/p", RunMode::Preview },
        { "P", RunMode::Preview },
        { "/ABC", RunMode::PasswordChange },
        { "a", RunMode::PasswordChange },
        { "SS", RunMode::None },
        { "SX", RunMode::None },
        { "/X", RunMode::None },
        { "Z", RunMode::None },
        { "//S", RunMode::None },
    };
    // The argument is streamed into the message because all rows share one EXPECT line; without it
    // a failure would not tell which spelling broke.
    for (const auto& [arg, mode] : cases)
        EXPECT_EQ(ModeFromArgument(arg), mode) << arg;
}

// The second parameter of ParseCommandLine stands for the host's window variable, with nullptr for
// unset, so no test here has to change its own environment. Each call replaces cl as a whole, so
// nothing carries over from one block to the next.
TEST(CommandLine, OptionsAndHosts)
{
    // A mode can follow other options and is stored upper-cased, here "/p" as "/P". The word
    // behind it is kept as plain text in handleText; parsing does not turn it into a number.
    CommandLine cl = ParseCommandLine({ "--package", "x.scr", "--dump", "/p", "1234" }, nullptr);
    EXPECT_EQ(cl.packageFile, "x.scr");
    EXPECT_TRUE(cl.dump);
    EXPECT_EQ(cl.mode, "/P");
    EXPECT_EQ(cl.handleText, "1234");

    cl = ParseCommandLine({ "-root" }, nullptr);
    EXPECT_EQ(cl.mode, "/S");
    EXPECT_EQ(cl.host.kind, ScreenSaverHost::Kind::Root);

    cl = ParseCommandLine({ "-window-id", "0x2a00007" }, nullptr);
    EXPECT_EQ(cl.mode, "/S");
    EXPECT_EQ(cl.host.kind, ScreenSaverHost::Kind::Window);
    EXPECT_EQ(cl.host.windowId, 0x2a00007u);

    // With no arguments at all the host's variable alone selects the slideshow. Without the
    // variable an empty command line leads to the configuration mode, as the "(none)" run further
    // down shows.
    cl = ParseCommandLine({}, "0x400001");
    EXPECT_EQ(cl.mode, "/S");
    EXPECT_EQ(cl.host.windowId, 0x400001u);
    // An explicit mode wins over the host's variable.
    cl = ParseCommandLine({ "/c" }, "0x400001");
    EXPECT_EQ(cl.mode, "/C");
    EXPECT_EQ(cl.host.kind, ScreenSaverHost::Kind::None);

    // --window alone asks for the slideshow; a size or a mode may follow.
    cl = ParseCommandLine({ "--window" }, nullptr);
    EXPECT_EQ(cl.mode, "/S");
    EXPECT_TRUE(cl.window);
    cl = ParseCommandLine({ "--window", "640x480" }, nullptr);
    EXPECT_EQ(cl.mode, "/S");
    EXPECT_EQ(cl.windowWidth, 640);
    EXPECT_EQ(cl.windowHeight, 480);
    // The word after --window is optional and may be a mode: "c" is not taken as a malformed size,
    // and the width keeps its default of 1024. The mode keeps its spelling apart from case, so it
    // is "C" and not "/C".
    cl = ParseCommandLine({ "--window", "c" }, nullptr);
    EXPECT_EQ(cl.mode, "C");
    EXPECT_EQ(cl.windowWidth, 1024);
    // Each side has to lie in 1 to 16384 and is checked by itself, hence one row with only the
    // width too large and one with only the height. "12" fails for want of a second side.
    for (const char* bad : { "0x0", "abc", "16385x10", "10x16385", "x", "12" })
        EXPECT_THROW(ParseCommandLine({ "--window", bad }, nullptr), std::invalid_argument) << bad;

    EXPECT_THROW(ParseCommandLine({ "--bogus" }, nullptr), std::invalid_argument);
    EXPECT_THROW(ParseCommandLine({ "--package" }, nullptr), std::invalid_argument);
    EXPECT_THROW(ParseCommandLine({ "-window-id", "zz" }, nullptr), std::invalid_argument);
    // A malformed variable is refused even though the command line itself is empty; it is not
    // treated as if it were unset.
    EXPECT_THROW(ParseCommandLine({}, "nonsense"), std::invalid_argument);
}

// The options screensaver hosts pass, in both spellings: xscreensaver 6
// writes "--root", its settings tool previews with "-root --window-id 0x...",
// xsecurelock's saver_multiplex passes "-root" with XSCREENSAVER_WINDOW.
TEST(CommandLine, HostOptionsInBothSpellings)
{
    using Kind = ScreenSaverHost::Kind;
    // One row gives both inputs, the arguments and the host's variable, and then the three results
    // that depend on them. For Kind::Root the expected windowId is 0.
    struct Case {
        std::vector<std::string> args;
        const char* hostWindow; // XSCREENSAVER_WINDOW
        Kind kind;
        uint64_t windowId;
        // An option that takes a value is recorded together with it as one string, joined by a
        // space: "-visual", "0x21" becomes "-visual 0x21". The order is that of the command line.
        std::vector<std::string> ignored;
    };
    // Ids may be decimal or hexadecimal, in either letter case, and the variable may have white
    // space around it: " 4194312\n" and "0x400008" name the same window, since 0x400000 is 4194304
    // and 8 more makes 4194312.
    const std::vector<Case> cases = {
        { { "-root" }, nullptr, Kind::Root, 0, {} },
        { { "--root" }, nullptr, Kind::Root, 0, {} },
        // -root is the host's virtual root where the host names one.
        { { "--root" }, "0x400008", Kind::Window, 0x400008, {} },
        { { "-root" }, " 4194312\n", Kind::Window, 4194312, {} },
        // An explicit window id wins over both, wherever it stands.
        { { "-root", "--window-id", "0x400EE5" }, "0x400008", Kind::Window, 0x400EE5, {} },
        { { "--window-id", "0x400ee5", "-root" }, "0x400008", Kind::Window, 0x400EE5, {} },
        { { "-window-id", "4194312" }, nullptr, Kind::Window, 4194312, {} },
        { { "--window-id", "4194312", "/s" }, nullptr, Kind::Window, 4194312, {} },
        // The hosts' other common options mean nothing here.
        { { "--root", "-visual", "0x21", "-install", "--noinstall", "--mono", "-fps", "--no-fps", "--delay",
              "20000", "-foreground", "white", "--background", "black" },
            "0x400008", Kind::Window, 0x400008,
            { "-visual 0x21", "-install", "--noinstall", "--mono", "-fps", "--no-fps", "--delay 20000",
                "-foreground white", "--background black" } },
    };
    for (const auto& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args, c.hostWindow);
        const std::string what = c.args[0] + " ...";
        EXPECT_EQ(cl.host.kind, c.kind) << what;
        EXPECT_EQ(cl.host.windowId, c.windowId) << what;
        // The mode is compared through ModeFromArgument and not as text, because some rows imply
        // the slideshow by a host option and one also writes "/s".
        EXPECT_EQ(ModeFromArgument(cl.mode), RunMode::ScreenSaver) << what;
        EXPECT_EQ(cl.ignoredHostOptions, c.ignored) << what;
    }
    // The id as it was given, for messages.
    EXPECT_EQ(ParseCommandLine({ "-window-id", "0x12345" }, nullptr).host.windowIdText, "0x12345");

    // -window is the program's own --window, also with the host's variable set.
    for (const char* option : { "-window", "--window" }) {
        // The variable holds a valid id here, yet the host kind must be None: asking for a window
        // of its own keeps the program out of the host's window.
        const CommandLine cl = ParseCommandLine({ option, "320x200" }, "0x400008");
        EXPECT_TRUE(cl.window) << option;
        EXPECT_EQ(cl.windowWidth, 320) << option;
        EXPECT_EQ(cl.host.kind, Kind::None) << option;
    }
    // The value ":7" has to be consumed by --display, so that "-root" behind it is still read as
    // an option.
    EXPECT_EQ(ParseCommandLine({ "--display", ":7", "-root" }, nullptr).display, ":7");

    // Bad values, and double-dash options nobody knows, are usage errors.
    for (const std::vector<std::string>& bad :
        { std::vector<std::string> { "--window-id" }, { "--window-id", "0xZZ" }, { "-window-id", "-3" },
            { "--visual" }, { "--roots" }, { "--root-window" }, { "--register", "a", "--unregister", "b" } })
        EXPECT_THROW(ParseCommandLine(bad, nullptr), std::invalid_argument) << bad[0];
    EXPECT_THROW(ParseCommandLine({ "--root" }, "nonsense"), std::invalid_argument);
    // A single-dash word that is no option stays a mode argument (that runs nothing).
    EXPECT_EQ(ModeFromArgument(ParseCommandLine({ "-rooted" }, nullptr).mode), RunMode::None);
}

// A saver file is the program with the package appended, and the package is found by its marker.
// If the program held the same bytes itself, a search of the file could match inside the code and
// not at the package.
TEST(Executable, HoldsNoMarkerBytes)
{
    for (const char* var : { "QLCSAVER_EXE", "QLCPACK_EXE" }) {
        const std::string exe = Exe(var);
        ASSERT_FALSE(exe.empty()) << var;
        const std::string image = ReadFile(exe);
        // This guards the checks below: an empty or failed read would contain no marker either,
        // and the test would pass without having looked at the program.
        ASSERT_GT(image.size(), 10000u);
        const auto& m = PackageMarker();
        EXPECT_EQ(std::search(image.begin(), image.end(), m.begin(), m.end()), image.end()) << var;
        EXPECT_FALSE(FindPackage(exe).found) << var;
    }
}

namespace {

// A saver built from a small project: two pictures and a preview picture
// (left half red, right half blue).
class SaverRun : public SaverFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper returns only from that helper. The wrapper makes SetUp
        // stop as well, so that no files are written for a project that was not started.
        ASSERT_NO_FATAL_FAILURE(StartProject());
        const std::string project = Project();
        ASSERT_TRUE(WriteHalves(project + "preview.jpg", 64, 32));
        // The picture files hold plain text, not image data. That is enough for tests that compare
        // bytes and sizes; each text is 11 bytes long, which the dump test relies on.
        WriteFile(project + "one.jpg", "picture one");
        WriteFile(project + "two.bmp", "picture two");
        WriteFile(
            project + "QLGUI.qui", "1\r\n2\r\nobject MainWindow: TfmForm\r\nend\r\n0\r\n1\r\nDummy\r\n");
        // The tests below depend on these values and gaps. Speed is left out so that the dump has
        // to show its default, and two.bmp=0 lists a file that is packed but not included.
        // QLGUI.qui is not named here either, yet it is expected in the dump and in the extracted
        // folder.
        WriteFile(project + "project.ini",
            "[General]\nProductName=Test Saver\n[Default]\nDuration=5\n[Advance]\nPreviewFile=preview.jpg\n"
            "[FileList]\none.jpg=1\ntwo.bmp=0\n");
        // This comes last because it packs the project folder as it stands; a file written later
        // would be missing from the saver.
        WriteSaver("Test Saver.scr");
    }
};

} // namespace

TEST_F(SaverRun, EveryModeLeavesNothingBehind)
{
    // The value must differ from -1, which ProcessResult uses as the exit code of a run ended by a
    // signal, and from the real exit codes in the table.
    constexpr int kAny = -2;
    struct Case {
        std::vector<std::string> args;
        int exitCode; // kAny: the mode's own outcome, not checked here
        const char* err; // part of standard error; "" for none expected, nullptr for not checked
    };
    // The rows also fix the order of checks for /P. A missing or non-decimal handle such as "2A0"
    // is reported as a handle problem although DISPLAY is unset too; only with the valid "1234"
    // does the run get as far as the display message.
    const std::vector<Case> cases = {
        // The slideshow's own results are its tests' business; here only
        // that the run ends and leaves nothing behind.
        { { "/S" }, kAny, nullptr },
        { { "s" }, kAny, nullptr },
        { { "-root" }, kAny, nullptr },
        // Off screen nobody could use the configuration window.
        { { "/c:1234" }, 2, "the configuration window needs a display" },
        { {}, 2, "the configuration window needs a display" },
        { { "-c" }, 2, "the configuration window needs a display" },
        { { "c" }, 2, "the configuration window needs a display" },
        { { "SS" }, 0, "" },
        { { "/X" }, 0, "" },
        { { "Z" }, 0, "" },
        { { "/ABC", "1234" }, 0, "" },
        { { "/A" }, 2, "needs a window handle" },
        { { "/p", "2A0" }, 2, "needs a window handle" },
        { { "/P", "abc" }, 2, "(not \"abc\")" },
        { { "/P" }, 2, "needs a window handle" },
        { { "/P", "1234" }, 2, "/P draws into an X11 window, and DISPLAY is not set" },
        { { "--bogus" }, 2, "unknown option --bogus" },
    };
    for (const auto& c : cases) {
        // The saver file itself is started, with no --package, so each run has to find the package
        // in its own program file.
        std::vector<std::string> args = { m_saver };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = m_folder.Run(args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        if (c.exitCode == kAny)
            EXPECT_NE(r.exitCode, -1) << what << ": ended by signal " << r.signal;
        else
            EXPECT_EQ(r.exitCode, c.exitCode) << what << ": " << r.err;
        // A null err skips the check and has to be tested first, as the next branch dereferences
        // the pointer. That branch tells a non-empty text, to be found somewhere in the output,
        // from "", which demands that standard error is empty.
        if (!c.err)
            ;
        else if (*c.err)
            EXPECT_NE(r.err.find(c.err), std::string::npos) << what << ": " << r.err;
        else
            EXPECT_EQ(r.err, "") << what;
        // The check stands inside the loop because the runs share one folder; after the loop, a
        // leftover could not be traced to the mode that made it.
        EXPECT_TRUE(m_folder.TmpEmpty()) << what;
    }
}

// A display that does not answer is reported with exit 2, never a toolkit abort.
TEST_F(SaverRun, UnreachableDisplayIsReported)
{
    struct Case {
        std::map<std::string, std::string> env; // "" unsets
        std::vector<std::string> args;
        const char* err;
    };
    // The rows cover both ways a platform is chosen. With QT_QPA_PLATFORM unset the program goes
    // by DISPLAY or WAYLAND_DISPLAY, and with "xcb" or "wayland" it is told. The message must name
    // the display that was tried in either case.
    const std::vector<Case> cases = {
        { { { "DISPLAY", ":55" }, { "QT_QPA_PLATFORM", "" }, { "WAYLAND_DISPLAY", "" } }, { "/S" },
            "cannot connect to display :55" },
        { { { "DISPLAY", ":55" }, { "QT_QPA_PLATFORM", "" }, { "WAYLAND_DISPLAY", "" } }, { "/P", "1234" },
            "cannot connect to display :55" },
        { { { "DISPLAY", ":55" }, { "QT_QPA_PLATFORM", "xcb" }, { "WAYLAND_DISPLAY", "" } }, { "/S" },
            "cannot connect to display :55" },
        { { { "DISPLAY", "" }, { "QT_QPA_PLATFORM", "" }, { "WAYLAND_DISPLAY", "nobody-here" } }, { "/S" },
            "cannot connect to the Wayland compositor nobody-here" },
        { { { "DISPLAY", "" }, { "QT_QPA_PLATFORM", "wayland" }, { "WAYLAND_DISPLAY", "nobody-here" } },
            { "/C" }, "cannot connect to the Wayland compositor nobody-here" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = { m_saver };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = m_folder.Run(args, c.env);
        EXPECT_EQ(r.exitCode, 2) << c.err << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // "Reinstalling" is part of the text Qt prints when it cannot start a platform plugin.
        // Finding it would mean that the toolkit was started before the display had been tested.
        EXPECT_EQ(r.err.find("Reinstalling"), std::string::npos) << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.err;
    }
}

TEST_F(SaverRun, NoPackageIsReported)
{
    // The bare program is run, which carries no package. Exit code 2 stands for a run that was
    // given no package, unlike the 1 expected below for a named file that cannot be read.
    const ProcessResult r = m_folder.Run({ m_exe, "/S" });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err,
        "qlcsaver: no screensaver package in " + fs::absolute(m_exe).lexically_normal().string()
            + " (use --package FILE)\n");
    EXPECT_TRUE(m_folder.TmpEmpty());

    const ProcessResult d = m_folder.Run({ m_exe, "--dump" });
    EXPECT_EQ(d.exitCode, 2);
    EXPECT_TRUE(m_folder.TmpEmpty());

    // A package file that cannot be read: the reason, and exit 1.
    const std::string none = m_folder.Path() + "/none.scr";
    const ProcessResult missing = m_folder.Run({ m_exe, "--package", none, "--dump" });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "qlcsaver: cannot open " + none + ": No such file or directory\n");
    // The tools that read a package say the same.
    for (const std::vector<std::string>& tool : { std::vector<std::string> { "--dump-window", "MainWindow" },
             std::vector<std::string> { "--record", m_folder.Path() + "/rec", "--seconds", "1" } }) {
        std::vector<std::string> args = { m_exe, "--package", none };
        args.insert(args.end(), tool.begin(), tool.end());
        const ProcessResult r = m_folder.Run(args);
        EXPECT_EQ(r.exitCode, 1) << tool[0];
        EXPECT_EQ(r.err, "qlcsaver: cannot open " + none + ": No such file or directory\n") << tool[0];
    }
    // Linux lets a directory be opened for reading and reports the error at the read, so a
    // successful open alone does not prove that there is a package file.
    const ProcessResult folder = m_folder.Run({ m_exe, "--package", m_folder.Path(), "/S" });
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.err.find(": Is a directory"), std::string::npos) << folder.err;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(SaverRun, APackageNamedByAFileUrl)
{
    // The file URL stands for the path it names: the program file, and so
    // the package folder's name and the user settings file beside it.
    const std::string encoded = "/Test%20Saver.scr";
    // The three forms are a URL made by the program's own function, one with the host "localhost",
    // and one with no host part. The "%20" has to be decoded to the space in "Test Saver.scr" for
    // the path to match m_saver.
    for (const std::string& url : { FileUrlFromPath(m_saver), "file://localhost" + m_folder.Path() + encoded,
             "file:" + m_folder.Path() + encoded }) {
        const ProcessResult r = m_folder.Run({ m_exe, "--package", url, "--dump" });
        EXPECT_EQ(r.exitCode, 0) << url << ": " << r.err;
        // Searching backwards from position 0 can match only at 0, so this tests that the output
        // starts with the line. ProgramFile must show the decoded path, not the URL.
        EXPECT_EQ(r.out.rfind("ProgramFile=" + m_saver + "\n", 0), 0u) << url << ": " << r.out;
        const ProcessResult tool = m_folder.Run({ m_exe, "--package", url, "--dump-window", "MainWindow" });
        EXPECT_EQ(tool.exitCode, 0) << url << ": " << tool.err;
    }
    // One that names no local file is a usage error, for the tools too.
    const std::string remote = "file://server" + m_saver;
    for (const std::vector<std::string>& args :
        { std::vector<std::string> { "--dump" }, std::vector<std::string> { "--dump-window", "MainWindow" },
            std::vector<std::string> { "--record", m_folder.Path() + "/rec", "--seconds", "1" } }) {
        std::vector<std::string> all = { m_exe, "--package", remote };
        all.insert(all.end(), args.begin(), args.end());
        const ProcessResult r = m_folder.Run(all);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(
            r.err.rfind(
                "qlcsaver: --package: " + remote + ": not a local file URL (it names the host server;", 0),
            0u)
            << args[0] << ": " << r.err;
    }
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(SaverRun, DumpShowsThePackedProject)
{
    const ProcessResult r = m_folder.Run({ m_saver, "--dump" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Duration=5 comes from the project, while Speed=100 is a default. The three packed files are
    // the two listed ones and the preview picture; the UI description is shown apart from them.
    for (const char* line : { "General.ProductName=Test Saver\n", "Default.Duration=5\n",
             "Default.Speed=100\n", "Advance.PreviewFile=preview.jpg\n", "FileList.Count=2\n",
             "FileList.1=one.jpg\n", "FileList.1.Included=TRUE\n", "FileList.2=two.bmp\n",
             "FileList.2.Included=FALSE\n", "PackedFiles.Count=3\n", "PackedFiles.2.Size=11\n",
             "UI.UIFile=QLGUI.qui\n", "Windows.Count=1\n", "Windows.1=MainWindow\n" })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_TRUE(m_folder.TmpEmpty());
}

TEST_F(SaverRun, ExtractWritesExactlyWhatWasPacked)
{
    const std::string out = m_folder.Path() + "/out";
    ProcessResult r = m_folder.Run({ m_exe, "--package", m_saver, "--extract", out });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before comparing. The
    // sort goes by byte value, which puts the capitals of "UISettings.ini" before "one.jpg".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
        (std::vector<std::string> { "FileList.ini", "QLGUI.qui", "Settings.ini", "UISettings.ini", "one.jpg",
            "preview.jpg", "two.bmp" }));
    const std::string project = m_folder.Path() + "/project/";
    for (const char* f : { "one.jpg", "two.bmp", "preview.jpg", "QLGUI.qui" })
        EXPECT_EQ(ReadFile(out + "/" + f), ReadFile(project + f)) << f;
    // The project's settings file comes back under another name but byte for byte the same, line
    // ends and order included.
    EXPECT_EQ(ReadFile(out + "/Settings.ini"), ReadFile(project + "project.ini"));
    EXPECT_TRUE(m_folder.TmpEmpty());

    // Existing files stay unless --force is given.
    WriteFile(out + "/one.jpg", "mine");
    // The folder still holds the complete first extraction, with one.jpg changed by hand. The
    // changed text shows whether the second run wrote over it, which identical contents could not.
    r = m_folder.Run({ m_exe, "--package", m_saver, "--extract", out });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("exists"), std::string::npos);
    EXPECT_EQ(ReadFile(out + "/one.jpg"), "mine");
    r = m_folder.Run({ m_exe, "--package", m_saver, "--extract", out, "--force" });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(out + "/one.jpg"), "picture one");
    EXPECT_TRUE(m_folder.TmpEmpty());
}

// The tools that only read a package or a container start no toolkit: with
// a platform that does not exist and a display that does not answer they
// still run, and without XDG_RUNTIME_DIR nothing lands in $TMPDIR.
TEST_F(SaverRun, ReadOnlyToolsStartNoToolkit)
{
    const std::string container = m_folder.Path() + "/one.qlp";
    SaveContainer(MakeContainer("One", Bitmap(16, 12, RGB(0, 90, 200)), Bitmap(16, 12, 0), 8), container);
    // An empty value unsets the variable. The platform name is one Qt cannot load, so a tool that
    // started the toolkit would abort and fail the exit code check.
    const std::map<std::string, std::string> env = { { "XDG_RUNTIME_DIR", "" },
        { "QT_QPA_PLATFORM", "no-such-platform" }, { "DISPLAY", ":55" }, { "WAYLAND_DISPLAY", "" } };
    const std::vector<std::vector<std::string>> runs = {
        { m_saver, "--dump" },
        { m_exe, "--package", m_saver, "--extract", m_folder.Path() + "/out" },
        { m_exe, "--dump-container", container, "--out", m_folder.Path() + "/pictures" },
    };
    for (const auto& args : runs) {
        const ProcessResult r = m_folder.Run(args, env);
        EXPECT_EQ(r.exitCode, 0) << args[1] << ": " << r.err;
        EXPECT_EQ(r.err, "") << args[1];
        EXPECT_TRUE(m_folder.TmpEmpty()) << args[1];
    }
}

TEST_F(SaverRun, MalformedPackagesLeaveNothingBehind)
{
    const std::string image = ReadFile(m_saver);
    // The saver starts with an unchanged copy of the program, so the program's size is the offset
    // at which the package begins. All positions below count from there.
    const size_t engine = ReadFile(m_exe).size();
    const std::string bad = m_folder.Path() + "/bad.scr";
    // Cut inside the package at several places, and a hostile record length.
    std::vector<std::string> variants;
    // Each cut is the number of package bytes that are kept: three near the start, one half way,
    // and one that loses only the last 3 bytes. The program part in front stays whole.
    for (size_t cut :
        { size_t(13), size_t(20), size_t(100), (image.size() - engine) / 2, image.size() - engine - 3 })
        variants.push_back(image.substr(0, engine + cut));
    std::string hostile = image;
    // The four bytes are overwritten in place, so the file keeps its size. Read as a little-endian
    // number they give 0x7FFFFFF0, which is positive as a signed 32-bit value but only 15 below
    // the maximum, so adding 16 to it would overflow.
    hostile.replace(engine + 17, 4, std::string("\xF0\xFF\xFF\x7F", 4));
    variants.push_back(hostile);
    for (size_t i = 0; i < variants.size(); ++i) {
        WriteFile(bad, variants[i]);
        for (const char* mode : { "/S", "/P", "--dump" }) {
            std::vector<std::string> args = { m_exe, "--package", bad, mode };
            // /P is refused without a window handle, so it gets one here. The conversion to
            // std::string is needed because comparing two char pointers would compare addresses
            // and not text.
            if (std::string(mode) == "/P")
                args.push_back("99");
            const ProcessResult r = m_folder.Run(args);
            // Only a death by signal counts as a failure. The exit code is left open, since the
            // variants are damaged in different places and the modes need not treat them alike.
            EXPECT_NE(r.exitCode, -1) << "variant " << i << " " << mode << " ended by signal " << r.signal;
            EXPECT_TRUE(m_folder.TmpEmpty()) << "variant " << i << " " << mode;
        }
    }
}
