/*
 * Chooses the settings object the program uses: the one set from outside, else a Linux object
 * built on first use.
 */
#include "platform/system/SystemSettings.h"

#include <cstdlib>

// The installed data folder (GNUInstallDirs' DATADIR), set by the build.
#ifndef QLC_DATADIR
#define QLC_DATADIR "/usr/local/share"
#endif

namespace qlc {
namespace {
SystemSettings* g_override = nullptr;
}

std::string LinuxSystemSettings::ProgramFilesDir() const
{
    const char* env = std::getenv("QLC_PROGRAM_FILES");
    // An empty variable counts as unset.
    return (env && *env) ? std::string(env) : std::string(QLC_DATADIR);
}

SystemSettings& CurrentSystemSettings()
{
    static LinuxSystemSettings linux;
    return g_override ? *g_override : linux;
}

void SetCurrentSystemSettings(SystemSettings* settings)
{
    // Just the pointer is kept, so the object must live until it is replaced.
    g_override = settings;
}

} // namespace qlc
