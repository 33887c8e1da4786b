/*
 * Reads the primary screen's colour depth from the toolkit; a depth of zero or less counts as
 * unknown too.
 */
#include "platform/ui/screens/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace qlc {

int ScreenBitsPerPixel()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return 16;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->depth() <= 0)
        return 16;
    return screen->depth();
}

} // namespace qlc
