// Damaged and malicious files through the real program: each case builds the
// small hostile file it needs and checks that the program ends in time,
// bounded, with a message, and leaves nothing behind.
#include "app/TestProcess.h"
#include "package/PackageWriter.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/GifPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// The value of a "Name:  123 kB" line of /proc/PID/status; -1 when gone.
long StatusValue(pid_t pid, const std::string& name)
{
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("\n" + name + ":");
    if (at == std::string::npos)
        return -1;
    return std::strtol(status.c_str() + at + name.size() + 2, nullptr, 10);
}

// Whether the process has a handler for signo ("SigCgt" of its status).
bool CatchesSignal(pid_t pid, int signo)
{
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("\nSigCgt:");
    if (at == std::string::npos)
        return false;
    const unsigned long long mask = std::strtoull(status.c_str() + at + 8, nullptr, 16);
    return (mask >> (signo - 1)) & 1;
}

// A two-frame GIF sprite, 8 x 8.
void WriteSpriteGif(const std::string& path)
{
    GifWriteSpec spec;
    spec.width = 8;
    spec.height = 8;
    spec.globalColours = { 0x000000, 0xFF0000, 0x00FF00 };
    for (uint8_t colour : { uint8_t(1), uint8_t(2) }) {
        GifWriteFrame f;
        f.bounds = Rect { 0, 0, 8, 8 };
        f.indices.assign(64, colour);
        f.transparentIndex = 0;
        spec.frames.push_back(f);
    }
    SaveAnimatedGif(spec, path);
}

// A project folder with one container of `sprites` animated sprites, packed
// as a bare package; returns its path.
std::string SpriteBombPackage(const TestFolder& folder, int sprites)
{
    const std::string project = folder.Path() + "/bomb/";
    fs::create_directories(project);
    Bitmap picture(64, 48, 0x336699);
    ContainerContents c = MakeContainer("Bomb", picture, Bitmap(), 16);
    for (int i = 0; i < sprites; ++i)
        c.SpriteDescription += "[Obj" + std::to_string(i)
            + "]\r\nObjType=GIF\r\nFilename=C:\\s\\bomb.gif\r\nMotion=1\r\nAnimSpeed=10\r\n"
              "DisplaySec=0\r\nMotionSpeed=10\r\nPosLeftType=4\r\nPosTopType=4\r\n";
    SaveContainer(c, project + "bomb.QLP");
    WriteSpriteGif(project + "bomb.gif");
    WriteFile(project + "project.ini",
        "[General]\nProductName=Bomb\n[Default]\nDuration=30\n[FileList]\nbomb.QLP=1\n[Files]\nbomb.gif=\n");
    const std::string package = folder.Path() + "/bomb.pkg";
    WriteSaverFile(package, ReadProjectFolder(project), {});
    return package;
}

} // namespace

// 1000 sprites: at most MaxSprites are started, the recording writes frames
// with bounded threads and memory, and SIGTERM ends it within a second,
// removing the package folder.
TEST(HostileFiles, SpriteBombEndsOnSignalWithBoundedThreadsAndMemory)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string package = SpriteBombPackage(folder, 1000);
    const std::string out = folder.Path() + "/rec";
    auto env = folder.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    Process p({ saver, "--package", package, "--record", out, "--seconds", "3600", "--size", "320x240",
                  "--verbose" },
        env, folder.Path());
    long threads = 0, memoryKb = 0;
    const auto start = std::chrono::steady_clock::now();
    while (!fs::exists(out + "/frame-00002.png")
        && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        threads = std::max(threads, StatusValue(p.Pid(), "Threads"));
        memoryKb = std::max(memoryKb, StatusValue(p.Pid(), "VmHWM"));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(out + "/frame-00002.png")) << "no frames recorded";
    threads = std::max(threads, StatusValue(p.Pid(), "Threads"));
    memoryKb = std::max(memoryKb, StatusValue(p.Pid(), "VmHWM"));
    const auto signalled = std::chrono::steady_clock::now();
    p.Signal(SIGTERM);
    const ProcessResult r = p.Wait(10000);
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled)
              .count();
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_LT(ms, 1000) << "SIGTERM took " << ms << " ms";
    EXPECT_TRUE(folder.TmpEmpty());
    // Two threads a sprite at most (worker and GIF painter), and a few of the program's own.
    EXPECT_LE(threads, 2 * 64 + 16);
    EXPECT_LT(memoryKb, 256 * 1024);
    EXPECT_NE(r.err.find("only the first 64 are shown"), std::string::npos) << r.err;
}

// --dump-container of a long sprite description takes time and memory in
// proportion to its length.
TEST(HostileFiles, DumpContainerIsLinearInTheSpriteDescription)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    SpriteBombPackage(folder, 3000);
    const std::string container = folder.Path() + "/bomb/bomb.QLP";
    Process p({ saver, "--dump-container", container }, folder.Env(), folder.Path());
    long memoryKb = 0;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const long m = StatusValue(p.Pid(), "VmHWM");
        if (m < 0 || std::chrono::steady_clock::now() - start > std::chrono::seconds(20))
            break;
        memoryKb = std::max(memoryKb, m);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const ProcessResult r = p.Wait(20000);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("[Obj2999]"), std::string::npos);
    EXPECT_LT(memoryKb, 128 * 1024);
}

// A run that cannot make progress at all (its package is a pipe nobody
// writes to) still ends within a second of SIGTERM.
TEST(HostileFiles, SignalEndsARunThatCannotMakeProgress)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string fifo = folder.Path() + "/stuck.scr";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const char* mode : { "--dump", "/S" }) {
        Process p({ saver, "--package", fifo, mode }, folder.Env(), folder.Path());
        // Once the program has its handler, give it time to get stuck.
        for (int i = 0; i < 500 && !CatchesSignal(p.Pid(), SIGTERM); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto signalled = std::chrono::steady_clock::now();
        p.Signal(SIGTERM);
        const ProcessResult r = p.Wait(10000);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - signalled)
                            .count();
        // The watchdog ends it by the signal too.
        EXPECT_EQ(r.signal, SIGTERM) << mode << ": exit " << r.exitCode << ": " << r.err;
        EXPECT_LT(ms, 1000) << mode;
        EXPECT_TRUE(folder.TmpEmpty()) << mode;
    }
}

namespace {

// A bare package of three small files (the middle one 4000 bytes) and a UI
// description; names and product name as given.
std::string SmallPackage(const TestFolder& folder, const std::string& productName, const std::string& picture)
{
    const std::string project = folder.Path() + "/small/";
    fs::create_directories(project);
    WriteFile(project + picture, "picture one");
    WriteFile(project + "two.bmp", std::string(4000, 'x'));
    WriteFile(project + "three.jpg", "picture three");
    WriteFile(project + "QLGUI.qui", "1\r\n2\r\nobject MainWindow: TfmForm\r\nend\r\n0\r\n1\r\nDummy\r\n");
    WriteFile(project + "project.ini",
        "[General]\nProductName=" + productName + "\n[FileList]\n" + picture
            + "=1\ntwo.bmp=1\nthree.jpg=1\n[UI]\nUIFile=QLGUI.qui\n");
    const std::string package = folder.Path() + "/small.pkg";
    WriteSaverFile(package, ReadProjectFolder(project), {});
    return package;
}

} // namespace

// A package cut inside its records is reported as such by --dump and
// --extract, which fail; a whole one is not.
TEST(HostileFiles, CutPackageIsReportedByDumpAndExtract)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string package = SmallPackage(folder, "Small", "one.jpg");
    const std::string whole = ReadFile(package);
    const ProcessResult ok = folder.Run({ saver, "--package", package, "--dump" });
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.err.find("ends early"), std::string::npos) << ok.err;

    // Cut inside the 4000-byte file: it, the file behind it and the UI
    // description are short.
    const size_t at = whole.find(std::string(100, 'x'));
    ASSERT_NE(at, std::string::npos);
    const std::string cut = folder.Path() + "/cut.pkg";
    WriteFile(cut, whole.substr(0, at + 1000));
    const ProcessResult d = folder.Run({ saver, "--package", cut, "--dump" });
    EXPECT_EQ(d.exitCode, 1);
    EXPECT_NE(d.err.find("qlcsaver: package ends early: 3 of 4 files are short\n"), std::string::npos)
        << d.err;
    EXPECT_NE(d.out.find("PackedFiles.2.Size=1000\n"), std::string::npos) << d.out;
    const ProcessResult x = folder.Run({ saver, "--package", cut, "--extract", folder.Path() + "/out" });
    EXPECT_EQ(x.exitCode, 1);
    EXPECT_NE(x.err.find("package ends early: 3 of 4 files are short"), std::string::npos) << x.err;
    EXPECT_TRUE(folder.TmpEmpty());
}

// Control characters from the package (product name, file names) and from
// the command line never reach the terminal raw.
TEST(HostileFiles, EscapeSequencesComeOutEscaped)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string evil = "\x1B]0;owned\x07\x1B[2J";
    const std::string package = SmallPackage(folder, "Bad" + evil + "Name", "one" + evil + ".jpg");
    const ProcessResult d = folder.Run({ saver, "--package", package, "--dump" });
    EXPECT_EQ(d.exitCode, 0) << d.err;
    EXPECT_NE(d.out.find("General.ProductName=Bad\\x1B]0;owned\\x07\\x1B[2JName\n"), std::string::npos)
        << d.out;
    EXPECT_NE(d.out.find("FileList.1=one\\x1B]0;owned\\x07\\x1B[2J.jpg\n"), std::string::npos) << d.out;
    EXPECT_EQ(d.out.find('\x1B'), std::string::npos);
    EXPECT_EQ(d.out.find('\x07'), std::string::npos);

    const ProcessResult e = folder.Run({ saver, "--package", folder.Path() + "/x" + evil, "--dump" });
    EXPECT_EQ(e.exitCode, 1);
    EXPECT_NE(e.err.find("/x\\x1B]0;owned\\x07\\x1B[2J: No such file or directory"), std::string::npos)
        << e.err;
    EXPECT_EQ(e.err.find('\x1B'), std::string::npos);
    EXPECT_TRUE(folder.TmpEmpty());
}

// Command-line mistakes get one message with the reason.
TEST(HostileFiles, CommandLineMistakesAreRefusedWithAReason)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string package = SmallPackage(folder, "Small", "one.jpg");
    const std::string file = folder.Path() + "/plain.txt";
    WriteFile(file, "x");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err; // the whole of standard error
    };
    const std::vector<Case> cases = {
        { { "--extract", file }, 1, "qlcsaver: cannot extract into " + file + ": Not a directory\n" },
        { { "--window", "0x0" }, 2,
            "qlcsaver: --window: not a size WxH with sides from 1 to 16384: 0x0\nTry 'qlcsaver --help'.\n" },
        { { "--window", "abc" }, 2,
            "qlcsaver: --window: not a size WxH with sides from 1 to 16384: abc\nTry 'qlcsaver --help'.\n" },
        { { "--window", "16385x100", "/S" }, 2,
            "qlcsaver: --window: not a size WxH with sides from 1 to 16384: 16385x100\nTry 'qlcsaver "
            "--help'.\n" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = { saver, "--package", package };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = folder.Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[1];
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(folder.TmpEmpty()) << c.args[1];
    }
}
