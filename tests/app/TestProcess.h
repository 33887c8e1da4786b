#pragma once
// Helpers for tests that run the built programs: a private temporary folder
// per test, child processes with their own environment, and an Xvfb server.
#include "app/VirtualScreen.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qlc::test {

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

inline std::string Exe(const char* var)
{
    const char* v = std::getenv(var);
    return v ? v : "";
}

// Waits until done() is true, at most ms milliseconds; whether it became so.
inline bool WaitUntil(int ms, const std::function<bool()>& done)
{
    for (int i = 0; i < ms / 20; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

struct ProcessResult {
    int exitCode = -1; // -1 when ended by a signal
    int signal = 0;
    std::string out;
    std::string err;
};

// A child process with stdout and stderr captured in files.
class Process {
public:
    Process(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
        const std::string& captureDir)
        : m_outPath(captureDir + "/stdout.txt")
        , m_errPath(captureDir + "/stderr.txt")
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            for (const auto& [k, v] : env) {
                if (v.empty())
                    ::unsetenv(k.c_str());
                else
                    ::setenv(k.c_str(), v.c_str(), 1);
            }
            if (!std::freopen(m_outPath.c_str(), "w", stdout)
                || !std::freopen(m_errPath.c_str(), "w", stderr))
                ::_exit(126);
            std::vector<char*> argv;
            for (const auto& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Process()
    {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    void Signal(int s) { ::kill(m_pid, s); }
    // Waits at most timeoutMs; kills the child when it takes longer.
    ProcessResult Wait(int timeoutMs = 60000)
    {
        ProcessResult r;
        int status = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const pid_t p = ::waitpid(m_pid, &status, WNOHANG);
            if (p == m_pid)
                break;
            if (std::chrono::steady_clock::now() > end) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_done = true;
        if (WIFEXITED(status))
            r.exitCode = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            r.signal = WTERMSIG(status);
        r.out = ReadFile(m_outPath);
        r.err = ReadFile(m_errPath);
        return r;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
    std::string m_outPath, m_errPath;
};

// A private folder removed at the end; holds the child's $TMPDIR ("tmp")
// and Qt's runtime folder ("runtime"), so that what a run leaves in its
// temporary folder can be checked.
class TestFolder {
public:
    TestFolder()
    {
        char tmpl[] = "/tmp/qlc-app-test-XXXXXX";
        if (::mkdtemp(tmpl))
            m_path = tmpl;
        std::filesystem::create_directory(Tmp());
        std::filesystem::create_directory(m_path + "/runtime");
        std::filesystem::permissions(m_path + "/runtime", std::filesystem::perms::owner_all);
    }
    ~TestFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string Tmp() const { return m_path + "/tmp"; }
    bool TmpEmpty() const { return std::filesystem::is_empty(Tmp()); }
    std::map<std::string, std::string> Env() const
    {
        return { { "TMPDIR", Tmp() }, { "XDG_RUNTIME_DIR", m_path + "/runtime" },
            { "QT_QPA_PLATFORM", "offscreen" }, { "XSCREENSAVER_WINDOW", "" } };
    }
    ProcessResult Run(const std::vector<std::string>& args, std::map<std::string, std::string> extraEnv = {},
        int timeoutMs = 60000) const
    {
        auto env = Env();
        for (const auto& [k, v] : extraEnv)
            env[k] = v;
        Process p(args, env, m_path);
        return p.Wait(timeoutMs);
    }

private:
    std::string m_path;
};

// An Xvfb server on a free display, for tests with real X11 windows.
// A 640 x 480 server for the program tests, from display :90 on.
class Xvfb : public VirtualScreen {
public:
    Xvfb()
        : VirtualScreen(90, "640x480x24")
    {
    }
    const std::string& Display() const { return Name(); }
};

} // namespace qlc::test
