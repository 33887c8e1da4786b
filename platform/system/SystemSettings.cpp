/*
 * Hands out one process-wide settings object: the installed override, which is not owned and must
 * outlive its use, or else a Linux default built on first use.
 */
#include "platform/system/SystemSettings.h"

#include <cstdlib>

namespace qlc {
namespace {
SystemSettings* g_override = nullptr;
}

std::string LinuxSystemSettings::ProgramFilesDir() const
{
    const char* env = std::getenv("QLC_PROGRAM_FILES");
    // A variable set to nothing counts as unset.
    return (env && *env) ? std::string(env) : std::string("/usr/local/share");
}

SystemSettings& CurrentSystemSettings()
{
    static LinuxSystemSettings linux;
    return g_override ? *g_override : linux;
}

void SetCurrentSystemSettings(SystemSettings* settings)
{
    g_override = settings;
}

} // namespace qlc
