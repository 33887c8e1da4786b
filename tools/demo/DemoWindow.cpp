// The demo's configuration window description "QLGUI.qui": the standard
// windows (a designed "MainWindow" and a small "AboutWindow"), with the web
// site and the publisher the demo names.
#include "tools/authoring/StandardWindows.h"
#include "tools/demo/Demo.h"

namespace qlc::demo {

void AddDemoWindow(DemoProject& project)
{
    project.uiFile = "QLGUI.qui";
    WriteDemoFile(project, project.uiFile, authoring::StandardWindowDescription({}));
}

} // namespace qlc::demo
