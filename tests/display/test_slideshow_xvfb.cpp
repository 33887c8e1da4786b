// The slideshow in a real window on a virtual X server: what appears on the
// screen, the transition, the input rules, SIGTERM, drawing into a host's
// window, and the real program leaving no package folder behind.
//
// Each slideshow runs in a child process (this test program started again
// for the SlideshowXvfbChild test) so that it has its own X connection and
// can be ended by input or a signal.
#include "display/slideshow/SlideshowWindow.h"
#include "platform/ui/Application.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;
constexpr int kScreenW = 320;
constexpr int kScreenH = 240;

// ---- the X calls the tests need, loaded at run time ----

struct X11 {
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XGetImage) GetImage = nullptr;
    decltype(&XCreateSimpleWindow) CreateSimpleWindow = nullptr;
    decltype(&XMapWindow) MapWindow = nullptr;
    decltype(&XDestroyWindow) DestroyWindow = nullptr;
    decltype(&XSync) Sync = nullptr;
    decltype(&XKeysymToKeycode) KeysymToKeycode = nullptr;
    int (*FakeKey)(Display*, unsigned, Bool, unsigned long) = nullptr;
    int (*FakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
    int (*FakeButton)(Display*, unsigned, Bool, unsigned long) = nullptr;
    bool ok = false;

    X11()
    {
        void* x = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* t = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!x || !t)
            return;
        auto get = [](void* lib, const char* name, auto& fn) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        ok = get(x, "XOpenDisplay", OpenDisplay) && get(x, "XCloseDisplay", CloseDisplay)
            && get(x, "XGetImage", GetImage) && get(x, "XCreateSimpleWindow", CreateSimpleWindow)
            && get(x, "XMapWindow", MapWindow) && get(x, "XDestroyWindow", DestroyWindow)
            && get(x, "XSync", Sync) && get(x, "XKeysymToKeycode", KeysymToKeycode)
            && get(t, "XTestFakeKeyEvent", FakeKey) && get(t, "XTestFakeMotionEvent", FakeMotion)
            && get(t, "XTestFakeButtonEvent", FakeButton);
    }
};

const X11& Xlib()
{
    static const X11 x;
    return x;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const auto& e : extraEnv) {
        const std::string key = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&](const std::string& v) { return v.rfind(key, 0) == 0; });
        env.push_back(e);
    }
    std::vector<char*> a, en;
    for (const auto& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (const auto& s : env)
        en.push_back(const_cast<char*>(s.c_str()));
    en.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, a[0], &actions, nullptr, a.data(), en.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the child; its exit code, or -1 when it is still running after ms.
int WaitExit(pid_t pid, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

class VirtualScreen {
public:
    VirtualScreen()
    {
        for (int n = 71; n < 140 && m_pid <= 0; ++n) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")
                || std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
                continue;
            const std::string name = ":" + std::to_string(n);
            const pid_t pid = Spawn({ "/usr/bin/Xvfb", name, "-screen", "0",
                                        std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24",
                                        "-br", "-nolisten", "tcp" },
                {});
            if (pid <= 0)
                continue;
            for (int i = 0; i < 100 && !m_display; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (WaitExit(pid, 0) != -1)
                    break; // another server took the number
                m_display = Xlib().OpenDisplay(name.c_str());
            }
            // Ours only when the lock names our process: a test starting a
            // server on the same number at the same moment may have won it.
            long owner = -1;
            std::ifstream("/tmp/.X" + std::to_string(n) + "-lock") >> owner;
            if (m_display && owner != pid) {
                Xlib().CloseDisplay(m_display);
                m_display = nullptr;
            }
            if (m_display) {
                m_pid = pid;
                m_name = name;
            } else {
                kill(pid, SIGTERM);
                WaitExit(pid, 2000);
            }
        }
    }
    ~VirtualScreen()
    {
        if (m_display)
            Xlib().CloseDisplay(m_display);
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            WaitExit(m_pid, 3000);
        }
    }
    bool Ok() const { return m_display != nullptr; }
    const std::string& Name() const { return m_name; }
    Display* Dpy() const { return m_display; }
    Window Root() const { return DefaultRootWindow(m_display); }

    Pixel PixelAt(int x, int y) const
    {
        XImage* image = Xlib().GetImage(m_display, Root(), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0xFFFFFFFF;
        const Pixel p = static_cast<Pixel>(XGetPixel(image, 0, 0)) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    bool WaitForPixel(int x, int y, Pixel want, int ms) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            if (PixelAt(x, y) == want)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    void MoveMouse(int x, int y) const
    {
        Xlib().FakeMotion(m_display, 0, x, y, 0);
        Xlib().Sync(m_display, False);
    }
    void Key(KeySym sym) const
    {
        const unsigned code = Xlib().KeysymToKeycode(m_display, sym);
        Xlib().FakeKey(m_display, code, True, 0);
        Xlib().FakeKey(m_display, code, False, 0);
        Xlib().Sync(m_display, False);
    }

private:
    Display* m_display = nullptr;
    pid_t m_pid = -1;
    std::string m_name;
};

class SlideshowXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Xlib().ok)
            GTEST_SKIP() << "libX11 or libXtst is not available";
        if (!std::filesystem::exists("/usr/bin/Xvfb"))
            GTEST_SKIP() << "Xvfb is not installed";
        screen = std::make_unique<VirtualScreen>();
        ASSERT_TRUE(screen->Ok()) << "no virtual X server could be started";
        red = WriteBmp(dir, "red.bmp", 64, 48, kRed);
        blue = WriteBmp(dir, "blue.bmp", 64, 48, kBlue);
    }
    void TearDown() override
    {
        if (child > 0) {
            kill(child, SIGKILL);
            WaitExit(child, 3000);
        }
    }

    // Starts the slideshow of red and blue (stretched, list order).
    void StartChild(const std::string& extra = "", const std::string& env = "QLC_SOFTWARE_GL=0")
    {
        const std::string config = dir.File("child.cfg");
        std::ofstream(config) << "files " << red << "\nfiles " << blue << "\n" << extra;
        child = Spawn({ "/proc/self/exe", "--gtest_filter=SlideshowXvfbChild.Run" },
            { "QLC_XVFB_CHILD=" + config, "DISPLAY=" + screen->Name(), "QT_QPA_PLATFORM=xcb",
                "SDL_AUDIODRIVER=dummy" });
        ASSERT_GT(child, 0);
    }

    TempFolder dir { "xvfb" };
    std::unique_ptr<VirtualScreen> screen;
    std::string red, blue;
    pid_t child = -1;
};

} // namespace

// The slideshow side, run in the child process.
TEST(SlideshowXvfbChild, Run)
{
    const char* config = std::getenv("QLC_XVFB_CHILD");
    if (!config)
        GTEST_SKIP() << "runs only as the child of the window tests";
    static std::atomic<bool> terminated { false };
    std::signal(SIGTERM, [](int) { terminated = true; });
    EnsureGuiApp();
    std::vector<std::string> files;
    SlideshowPlacement placement;
    bool directX = false;
    std::ifstream in(config);
    std::string key, value;
    while (in >> key >> value) {
        if (key == "files")
            files.push_back(value);
        else if (key == "host") {
            placement.placement = ScreenPlacement::Hosted;
            placement.hostWindow = std::stoull(value);
        } else if (key == "directx")
            directX = value == "1";
    }
    TQLCProject project;
    MakeProject(project, files);
    project.Setting.Stretch = true;
    project.Setting.TransitionTime = 1500;
    project.Setting.DirectX = directX;
    project.Setting.DirectXQuality = 2;
    TApplication::Instance().SetTerminationCheck([] { return terminated.load(); });
    ShowSlideshowModal(project, placement);
    std::_Exit(0);
}

TEST_F(SlideshowXvfb, FirstPictureThenATransitionThenMouseRules)
{
    StartChild();
    ASSERT_TRUE(screen->WaitForPixel(kScreenW / 2, kScreenH / 2, kRed, 10000));
    EXPECT_EQ(screen->PixelAt(2, 2), kRed); // stretched over the whole screen

    // The change after two seconds plays a fade: mixed colours on the way.
    bool mixed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    Pixel p = 0;
    while (std::chrono::steady_clock::now() < end
        && (p = screen->PixelAt(kScreenW / 2, kScreenH / 2)) != kBlue) {
        if (RedOf(p) > 40 && BlueOf(p) > 40)
            mixed = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(p, kBlue);
    EXPECT_TRUE(mixed);

    // Small moves never close it; a jump of three does. The steps are one
    // pixel and spaced out: while the slideshow is busy with a picture change
    // the X server merges queued motion, and two merged steps of 1 and 2
    // pixels would rightly count as a jump of three. (Two-pixel steps are
    // covered by the input tests without a window.)
    int x = 100;
    screen->MoveMouse(x, 100);
    for (int i = 0; i < 12; ++i) {
        x += 1;
        screen->MoveMouse(x, 100);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    EXPECT_EQ(WaitExit(child, 500), -1);
    screen->MoveMouse(x + 3, 100);
    EXPECT_EQ(WaitExit(child, 5000), 0);
    child = -1;
}

TEST_F(SlideshowXvfb, F1DoesNotCloseALetterDoes)
{
    StartChild();
    ASSERT_TRUE(screen->WaitForPixel(kScreenW / 2, kScreenH / 2, kRed, 10000));
    screen->Key(XK_F1);
    screen->Key(XK_F1);
    screen->Key(XK_Shift_L);
    EXPECT_EQ(WaitExit(child, 800), -1);
    screen->Key(XK_a);
    EXPECT_EQ(WaitExit(child, 5000), 0);
    child = -1;
}

TEST_F(SlideshowXvfb, SigtermClosesInOrder)
{
    StartChild();
    ASSERT_TRUE(screen->WaitForPixel(kScreenW / 2, kScreenH / 2, kRed, 10000));
    kill(child, SIGTERM);
    EXPECT_EQ(WaitExit(child, 5000), 0);
    child = -1;
}

TEST_F(SlideshowXvfb, PresenterShowsThePicture)
{
    // Through OpenGL where the server offers it (software rendering allowed
    // here), else drawn by the window.
    StartChild("directx 1\n", "QLC_SOFTWARE_GL=1");
    ASSERT_TRUE(screen->WaitForPixel(kScreenW / 2, kScreenH / 2, kRed, 10000));
    kill(child, SIGTERM);
    EXPECT_EQ(WaitExit(child, 5000), 0);
    child = -1;
}

TEST_F(SlideshowXvfb, DrawsIntoAHostWindow)
{
    Display* d = screen->Dpy();
    const Window host = Xlib().CreateSimpleWindow(d, screen->Root(), 40, 30, 160, 120, 0, 0, 0);
    Xlib().MapWindow(d, host);
    Xlib().Sync(d, False);
    StartChild("host " + std::to_string(host) + "\n");
    ASSERT_TRUE(screen->WaitForPixel(40 + 80, 30 + 60, kRed, 10000));
    EXPECT_EQ(screen->PixelAt(41, 31), kRed);
    EXPECT_EQ(screen->PixelAt(40 + 159, 30 + 119), kRed);
    // Nothing outside the host's window.
    EXPECT_EQ(screen->PixelAt(20, 20), 0u);
    EXPECT_EQ(screen->PixelAt(250, 200), 0u);
    // Input belongs to the host: a click does not end the slideshow.
    screen->MoveMouse(100, 80);
    screen->MoveMouse(150, 100);
    EXPECT_EQ(WaitExit(child, 600), -1);
    kill(child, SIGTERM);
    EXPECT_EQ(WaitExit(child, 5000), 0);
    child = -1;
    Xlib().DestroyWindow(d, host);
}

TEST_F(SlideshowXvfb, TheProgramLeavesNoPackageFolderAfterSigterm)
{
    // From the environment ctest gives, else from this build's folder.
    const char* exeEnv = std::getenv("QLCSAVER_EXE");
    const char* packEnv = std::getenv("QLCPACK_EXE");
    const std::string exe = exeEnv && *exeEnv ? exeEnv : std::string(QLC_BINARY_DIR) + "/qlcsaver";
    const std::string pack = packEnv && *packEnv ? packEnv : std::string(QLC_BINARY_DIR) + "/tools/qlcpack";
    if (!std::filesystem::exists(exe) || !std::filesystem::exists(pack))
        GTEST_SKIP() << "qlcsaver and qlcpack are not built";
    const std::string project = dir.File("project");
    std::filesystem::create_directories(project);
    std::filesystem::copy_file(red, project + "/red.bmp");
    std::filesystem::copy_file(blue, project + "/blue.bmp");
    std::ofstream(project + "/project.ini") << "[General]\nProductName=Xvfb\n[Default]\nDuration=2\nMusic=0\n"
                                               "Sound=0\nDirectX=0\nStretch=1\nShowImageMode=1\n[FileList]\n"
                                               "red.bmp=1\nblue.bmp=1\n";
    const std::string package = dir.File("saver.pkg");
    const pid_t packer = Spawn({ pack, project, package }, {});
    ASSERT_EQ(WaitExit(packer, 20000), 0);
    const std::string tmp = dir.File("tmp");
    std::filesystem::create_directories(tmp);
    child = Spawn({ exe, "--package", package, "/S" },
        { "TMPDIR=" + tmp, "DISPLAY=" + screen->Name(), "QT_QPA_PLATFORM=xcb", "SDL_AUDIODRIVER=dummy" });
    ASSERT_GT(child, 0);
    ASSERT_TRUE(screen->WaitForPixel(kScreenW / 2, kScreenH / 2, kRed, 15000));
    bool running = false; // the package folder exists while it runs
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        running = running || entry.path().filename().string().rfind("saver", 0) == 0;
    EXPECT_TRUE(running);
    kill(child, SIGTERM);
    const int rc = WaitExit(child, 8000);
    child = -1;
    EXPECT_NE(rc, -1);
    // The package folder is named after the program file ("saver" + a number).
    for (const auto& entry : std::filesystem::directory_iterator(tmp))
        if (entry.path().filename().string().rfind("saver", 0) == 0)
            ADD_FAILURE() << "left behind: " << entry.path();
}
