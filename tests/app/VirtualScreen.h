#pragma once
// A virtual X server for tests with real windows, started on the first free
// display number from a preferred one; the server is ours only when its lock
// file names our process (two tests starting servers at once never share).
// It does not reset when its last client leaves, so short connections made
// by a test never make a program's connection fail.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qlc::test {

class VirtualScreen {
public:
    explicit VirtualScreen(int firstDisplay = 72, const std::string& size = "1024x768x24")
    {
        for (int n = firstDisplay; n < firstDisplay + 70 && m_display.empty(); ++n) {
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(lock) || std::filesystem::exists(sock))
                continue;
            const std::string name = ":" + std::to_string(n);
            m_pid = ::fork();
            if (m_pid == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                ::dup2(null, 1);
                ::dup2(null, 2);
                ::execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", size.c_str(), "-nolisten",
                    "tcp", "-noreset", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            for (int i = 0; i < 500 && !std::filesystem::exists(sock); ++i) {
                int status = 0;
                if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1; // another server took the number
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            // Ours only when the lock names our process.
            long owner = -1;
            std::ifstream(lock) >> owner;
            if (m_pid > 0 && std::filesystem::exists(sock) && owner == m_pid)
                m_display = name;
            else
                Stop();
        }
    }
    ~VirtualScreen() { Stop(); }
    bool Ok() const { return !m_display.empty(); }
    const std::string& Name() const { return m_display; }

private:
    void Stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
    }
    std::string m_display;
    pid_t m_pid = -1;
};

} // namespace qlc::test
