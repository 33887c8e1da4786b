/*
 * Drives Qt's event queue for modal windows through one shared object. A modal loop alternates
 * between draining events and either calling the idle handler or sleeping until an event comes. It
 * ends on the caller's predicate or on a termination flag, and returns at once without a Qt
 * application.
 */
#include "platform/ui/Application.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace qlc {

TApplication& TApplication::Instance()
{
    static TApplication app;
    return app;
}

void TApplication::ProcessMessages()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::RunModalLoop(const std::function<bool()>& finished)
{
    if (!QCoreApplication::instance())
        return;
    while (!finished() && !TerminateRequested()) {
        // Everything that is pending now.
        ProcessMessages();
        // Checked again because the events just run may have closed the window; otherwise the wait
        // below could block with nothing left to arrive.
        if (finished() || TerminateRequested())
            break;
        if (m_onIdle) {
            // A copy: the handler may remove itself.
            IdleHandler idle = m_onIdle;
            idle();
        } else {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
}

void TApplication::RequestTerminate()
{
    // Set before the wake-up, so that a loop sleeping in WaitForMoreEvents finds the flag when it
    // wakes.
    m_terminate.store(true);
    if (QCoreApplication::instance())
        if (auto* dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()))
            dispatcher->wakeUp();
}

bool HasGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void ProcessPendingEvents()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

} // namespace qlc
