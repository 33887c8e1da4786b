// The form text of a described window: parsed only (the grammar), and parsed
// and built into a live window of the 19 classes on the headless platform.
#include <QApplication>

#include <string_view>

#include "config_ui/forms/FormText.h"
#include "config_ui/window/WindowReader.h"
#include "fuzz/Harnesses.h"

namespace qlc::fuzz {
namespace {

std::string_view Text(Input data)
{
    return { reinterpret_cast<const char*>(data.data()), data.size() };
}

void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "qlcsaver-fuzz";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
}

} // namespace

void RunFormParse(Input data)
{
    IgnoringInputErrors([&] { (void)form::ParseFormText(Text(data)); });
}

void RunFormBuild(Input data)
{
    EnsureApplication();
    IgnoringInputErrors([&] { (void)ReadWindow(Text(data)); });
    // Widgets deleted later must go now, or every run leaves them behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qlc::fuzz
