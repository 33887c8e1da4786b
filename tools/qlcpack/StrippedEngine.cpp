/*
 * Runs objcopy on an engine file to get a copy without debug information, and searches PATH for
 * that tool. The constructor reports no failure by exception: it leaves m_copy empty and puts the
 * reason in m_why, and m_copy is set only once the result is known to exist. The destructor
 * removes whatever was created.
 */
#include "tools/qlcpack/StrippedEngine.h"

#include "platform/core/text/Text.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace qlc {

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    for (const std::string& dir : Split(path && *path ? path : "/usr/bin:/bin", ':')) {
        if (dir.empty() || dir[0] != '/')
            continue;
        const std::string candidate = dir + "/" + name;
        struct stat st { };
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

StrippedEngine::StrippedEngine(const std::string& engine)
    : m_engine(engine)
{
    const std::string objcopy = FindOnPath("objcopy");
    if (objcopy.empty()) {
        m_why = "objcopy not found on PATH";
        return;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/qlcpack-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        m_why = std::string("cannot create a temporary folder: ") + std::strerror(errno);
        return;
    }
    m_folder = pattern;
    const std::string copy = m_folder + "/engine";
    std::vector<std::string> args = { objcopy, "--strip-debug", engine, copy };
    // These pointers refer to the strings in args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, objcopy.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        m_why = "cannot run " + objcopy;
        return;
    }
    int status = 0;
    // A signal can interrupt the wait; without the retry, status would be read before objcopy has
    // finished.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    struct stat st { };
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::stat(copy.c_str(), &st) != 0) {
        m_why = objcopy + " --strip-debug failed";
        ::unlink(copy.c_str());
        return;
    }
    m_copy = copy;
}

StrippedEngine::~StrippedEngine()
{
    if (!m_copy.empty())
        ::unlink(m_copy.c_str());
    // rmdir removes only an empty folder, so the copy has to go first.
    if (!m_folder.empty())
        ::rmdir(m_folder.c_str());
}

} // namespace qlc
