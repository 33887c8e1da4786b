#include "platform/system/DesktopOpener.h"

#include "platform/core/files/ToolkitRuntimeFolder.h"

#include <QDesktopServices>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace qlc {

bool RunOpener(const std::string& program, const std::string& argument)
{
    // Everything the children use is made before the first fork: between
    // fork and exec a child of a threaded program may only make plain system
    // calls.
    std::string programCopy = program, argumentCopy = argument;
    char* argv[] = { programCopy.data(), argumentCopy.data(), nullptr };
    std::vector<std::string> environment = EnvironmentForChildren();
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const char* devNull = "/dev/null";

    // A middle process starts the opener and reports how it ended, or that
    // it is still running; then it ends, so the opener belongs to nobody
    // here and no one has to wait for it later.
    const pid_t middle = ::fork();
    if (middle < 0)
        return false;
    if (middle == 0) {
        const pid_t opener = ::fork();
        if (opener < 0)
            ::_exit(126);
        if (opener == 0) {
            ::setsid(); // its own session: the browser outlives this program
            if (const int in = ::open(devNull, O_RDWR); in >= 0) {
                ::dup2(in, STDIN_FILENO);
                ::dup2(in, STDOUT_FILENO);
                ::dup2(in, STDERR_FILENO);
            }
            ::execve(argv[0], argv, envp.data());
            ::_exit(127);
        }
        for (int waited = 0;; waited += 10) {
            int status = 0;
            if (::waitpid(opener, &status, WNOHANG) == opener)
                ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 125);
            if (waited >= kOpenerAnswerMs)
                ::_exit(0);
            const timespec step { 0, 10 * 1000 * 1000 };
            ::nanosleep(&step, nullptr);
        }
    }
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenWithDesktop(const std::string& url)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty())
        return RunOpener(xdgOpen.toStdString(), url);
    return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
}

} // namespace qlc
