#pragma once
// A weston compositor for tests with Wayland windows: headless, or nested
// in another weston, whose outputs are then windows of that one (the way to
// have several outputs, of different sizes). Each listens on a socket of
// its own in a private runtime folder (mode 0700, which a nested compositor
// shares with its parent), never blanks unless asked to, and is ended by its
// process id. Ok() is false where weston cannot start: the tests then skip.
#include "app/TestProcess.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qlc::test {

struct WestonOptions {
    int width = 640; // headless: the size of its one output
    int height = 480;
    // Draws the outputs, so that screenshots show them; off, weston's own
    // default: nothing is drawn (buffers come back only when an output is
    // repainted, as with a GPU renderer).
    bool drawn = true;
    bool screenshots = true; // lets weston-screenshooter take pictures
    int idleSeconds = 0; // the outputs go to sleep after this long without input; 0 never
    std::vector<std::pair<int, int>> nestedOutputs; // nested: the sizes of its outputs
};

class Weston {
public:
    // Headless, in a runtime folder of its own.
    explicit Weston(WestonOptions options = {})
        : m_options(std::move(options))
    {
        char folder[] = "/tmp/qlc-weston-XXXXXX";
        if (!::mkdtemp(folder))
            return;
        m_runtime = folder;
        m_ownsRuntime = true;
        std::filesystem::permissions(m_runtime, std::filesystem::perms::owner_all);
        Start({ "--backend=headless-backend.so", "--no-config", "--width=" + std::to_string(m_options.width),
            "--height=" + std::to_string(m_options.height) });
    }

    // Nested in parent, its outputs windows there.
    Weston(const Weston& parent, WestonOptions options)
        : m_options(std::move(options))
        , m_runtime(parent.m_runtime)
    {
        if (!parent.Ok() || m_options.nestedOutputs.empty())
            return;
        // The wayland backend takes the [output] sections whose names start with "WL".
        std::string config;
        for (size_t i = 0; i < m_options.nestedOutputs.size(); ++i)
            config += "[output]\nname=WL" + std::to_string(i + 1)
                + "\nmode=" + std::to_string(m_options.nestedOutputs[i].first) + "x"
                + std::to_string(m_options.nestedOutputs[i].second) + "\n\n";
        const std::string configFile = m_runtime + "/nested-" + std::to_string(++Count()) + ".ini";
        WriteFile(configFile, config);
        m_options.drawn = true; // the parent shows what it draws
        Start({ "--backend=wayland-backend.so", "--display=" + parent.m_socket, "-c", configFile,
            "--output-count=" + std::to_string(m_options.nestedOutputs.size()) });
    }

    ~Weston()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            if (!Reap(5000)) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
            }
        }
        if (m_ownsRuntime) {
            std::error_code ec;
            std::filesystem::remove_all(m_runtime, ec);
        }
    }
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    bool Ok() const { return m_ready; }
    const std::string& Socket() const { return m_socket; }
    const std::string& RuntimeFolder() const { return m_runtime; }
    // What weston said, for a test's failure message.
    std::string Log() const { return ReadFile(m_log); }

    // The environment of a program that is to run on this compositor.
    std::map<std::string, std::string> Env() const
    {
        return { { "XDG_RUNTIME_DIR", m_runtime }, { "WAYLAND_DISPLAY", m_socket },
            { "QT_QPA_PLATFORM", "wayland" }, { "DISPLAY", "" } };
    }

    // A picture of every output (weston-screenshooter's PNG file) in folder;
    // "" when none came within 10 seconds (an output asleep shows nothing).
    std::string Screenshot(const std::string& folder) const
    {
        if (!m_ready || !m_options.screenshots)
            return "";
        const std::string prefix = "wayland-screenshot-";
        auto remove = [&] {
            for (const auto& e : std::filesystem::directory_iterator(folder))
                if (e.path().filename().string().rfind(prefix, 0) == 0)
                    std::filesystem::remove(e.path());
        };
        remove();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::chdir(folder.c_str()) != 0)
                ::_exit(126);
            ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            ::setenv("WAYLAND_DISPLAY", m_socket.c_str(), 1);
            QuietOutput();
            ::execl("/usr/bin/weston-screenshooter", "weston-screenshooter", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string taken = folder + "/shot-" + std::to_string(++Count()) + ".png";
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind(prefix, 0) == 0) {
                std::filesystem::rename(e.path(), taken);
                return taken;
            }
        return "";
    }

private:
    static int& Count()
    {
        static int count = 0;
        return count;
    }

    static void QuietOutput()
    {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
    }

    void Start(std::vector<std::string> args)
    {
        if (m_runtime.empty() || !std::filesystem::exists("/usr/bin/weston"))
            return;
        const std::string name = "qlc-" + std::to_string(::getpid()) + "-" + std::to_string(++Count());
        m_socket = name;
        m_log = m_runtime + "/" + name + ".log";
        args.insert(args.begin(), "/usr/bin/weston");
        args.push_back("--socket=" + name);
        args.push_back("--log=" + m_log);
        args.push_back("--idle-time=" + std::to_string(m_options.idleSeconds));
        if (m_options.drawn)
            args.push_back("--use-pixman");
        if (m_options.screenshots)
            args.push_back("--debug");
        m_pid = ::fork();
        if (m_pid == 0) {
            ::setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
            ::unsetenv("WAYLAND_DISPLAY");
            ::unsetenv("WAYLAND_SOCKET");
            ::unsetenv("DISPLAY");
            QuietOutput();
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        // Ready once every output is enabled and the shell is being started.
        const size_t outputs = m_options.nestedOutputs.empty() ? 1 : m_options.nestedOutputs.size();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            if (Reap(0)) {
                m_pid = -1;
                return;
            }
            const std::string log = ReadFile(m_log);
            size_t enabled = 0;
            for (size_t at = log.find("' enabled with head"); at != std::string::npos;
                 at = log.find("' enabled with head", at + 1))
                ++enabled;
            if (enabled >= outputs && log.find("weston-desktop-shell") != std::string::npos
                && std::filesystem::exists(m_runtime + "/" + name)) {
                m_ready = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Where the outputs are drawn, what lies behind a window is the
        // desktop: wait for the shell to have drawn it (a window that lets
        // it through then shows).
        while (m_ready && m_options.screenshots && std::chrono::steady_clock::now() < end) {
            const QImage shot(QString::fromStdString(Screenshot(m_runtime)));
            if (!shot.isNull() && shot.pixel(shot.width() / 2, shot.height() / 2) != qRgb(0, 0, 0))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_ready = m_ready && !m_options.screenshots;
    }

    // Whether weston has ended, waiting at most timeoutMs.
    bool Reap(int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid)
                return true;
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    WestonOptions m_options;
    std::string m_runtime;
    bool m_ownsRuntime = false;
    std::string m_socket;
    std::string m_log;
    pid_t m_pid = -1;
    bool m_ready = false;
};

} // namespace qlc::test
