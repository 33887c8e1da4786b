// Damaged and malicious files through the real program: each case builds the
// small hostile file it needs and checks that the program ends in time,
// bounded, with a message, and leaves nothing behind.
#include "app/TestProcess.h"
#include "package/ContainerWriter.h"
#include "package/PackageWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GifPlayer.h"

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
    EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.err;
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
        EXPECT_EQ(r.exitCode, 128 + SIGTERM) << mode << ": " << r.err;
        EXPECT_LT(ms, 1000) << mode;
        EXPECT_TRUE(folder.TmpEmpty()) << mode;
    }
}
