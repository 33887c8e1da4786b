/*
 * Swaps Qt's message handler for an empty one, once even when several threads call.
 */
#include "fuzz/QuietMessages.h"

#include <QtGlobal>

#include <mutex>

namespace qlc::fuzz {

void QuietToolkitMessages()
{
    static std::once_flag once;
    std::call_once(
        once, [] { qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); });
}

} // namespace qlc::fuzz
