#include "app/Signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qlc {
namespace {

std::atomic<int> g_signal { 0 };
int g_pipe[2] = { -1, -1 };

extern "C" void OnTerminationSignal(int signo)
{
    const int saved = errno;
    int expected = 0;
    g_signal.compare_exchange_strong(expected, signo);
    if (g_pipe[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
    }
    errno = saved;
}

} // namespace

void InstallTerminationSignals()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
    struct sigaction sa { };
    sa.sa_handler = OnTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        ::sigaction(s, &sa, nullptr);
}

int TerminationSignal()
{
    return g_signal.load();
}

void RequestTermination(int signo)
{
    OnTerminationSignal(signo);
}

void ConnectTerminationToQt(std::function<void()> onSignal)
{
    if (g_pipe[0] < 0 || !QCoreApplication::instance())
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onSignal = std::move(onSignal)] {
        char buf[16];
        while (::read(g_pipe[0], buf, sizeof buf) > 0) { }
        if (onSignal)
            onSignal();
    });
}

} // namespace qlc
