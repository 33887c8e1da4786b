/*
 * Creates one Qt application per process on demand and flushes deferred deletions between runs.
 */
#include "fuzz/windows/WidgetApplication.h"

#include <QApplication>

#include <cstdlib>

namespace qlc::fuzz {

void EnsureWidgetApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "qlcsaver-fuzz";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
}

void DeletePostedWidgets()
{
    // The null receiver means every object; other posted events stay queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qlc::fuzz
