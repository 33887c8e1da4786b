// The configuration mode (/C, or no mode argument): the described window
// "MainWindow" with its commands, until the user closes it.
#include "app/QLCSaver.h"
#include "app/Signals.h"
#include "config_ui/window/ConfigWindow.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/windows/MessageBox.h"
#include "platform/ui/windows/WidgetMessageBox.h"

#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <string>

namespace qlc {

int RunConfigurationMode(ModeContext& context)
{
    // Without a real display (the off-screen platform) nobody could use it.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        std::fprintf(stderr, "qlcsaver: the configuration window needs a display\n");
        return 2;
    }
    SetConfigurationArgument(context.commandLine.firstArgument);
    TApplication::Instance().SetTitle(" ");
    WidgetMessageBox boxes;
    const ScopedMessageBoxService useBoxes(boxes);
    bool saved = true;
    try {
        saved = ShowDescribedWindow(context.forms, context.project, "MainWindow");
    } catch (const std::exception& e) {
        // A window that cannot be built: nothing was shown.
        const std::string text = ErrorText(e, "show the configuration window");
        PrintError("qlcsaver: %s\n", text.c_str());
        ShowErrorBox(text);
        return 1;
    }
    if (TerminationSignal())
        return 128 + TerminationSignal();
    // The settings not saved at the close: told in a box already.
    return saved ? 0 : 1;
}

} // namespace qlc
