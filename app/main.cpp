#include "app/QLCSaver.h"
#include "app/Signals.h"
#include "platform/core/files/ToolkitRuntimeFolder.h"

int main(int argc, char** argv)
{
    const int rc = qlc::QLCSaverMain(argc, argv);
    // The toolkit has ended with the mode or tool that started it.
    qlc::RemoveToolkitRuntimeFolder();
    // A run that a signal asked to end has ended in order by now (its windows
    // closed, its package folder removed); the process ends by that signal.
    if (const int signo = qlc::TerminationSignal())
        qlc::EndBySignal(signo);
    return rc;
}
