// The form text of a described window: parsed only (the grammar), and parsed
// and built into a live window of the 19 classes on the headless platform.
#include <string_view>

#include "config_ui/forms/FormText.h"
#include "config_ui/window/WindowReader.h"
#include "fuzz/Harnesses.h"
#include "fuzz/windows/WidgetApplication.h"

namespace qlc::fuzz {
namespace {

std::string_view Text(Input data)
{
    return { reinterpret_cast<const char*>(data.data()), data.size() };
}

} // namespace

void RunFormParse(Input data)
{
    IgnoringInputErrors([&] { (void)form::ParseFormText(Text(data)); });
}

void RunFormBuild(Input data)
{
    EnsureWidgetApplication();
    IgnoringInputErrors([&] { (void)ReadWindow(Text(data)); });
    // Widgets deleted later must go now, or every run leaves them behind.
    DeletePostedWidgets();
}

} // namespace qlc::fuzz
