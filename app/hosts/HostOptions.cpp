/*
 * Looks an argument up by its dashless name in a constant table; the entry handed out is static,
 * so its pointer stays valid after the call.
 */
#include "app/hosts/HostOptions.h"

#include <string_view>

namespace qlc {
namespace {

// The common options of the hosts' display modes, as their manual pages
// list them.
constexpr HostOption kHostOptions[] = {
    { "root", HostOptionKind::Root, false },
    { "window-id", HostOptionKind::WindowId, true },
    { "window", HostOptionKind::Window, true },
    { "display", HostOptionKind::Display, true },
    { "visual", HostOptionKind::Ignored, true },
    { "install", HostOptionKind::Ignored, false },
    { "noinstall", HostOptionKind::Ignored, false },
    { "mono", HostOptionKind::Ignored, false },
    { "fps", HostOptionKind::Ignored, false },
    { "no-fps", HostOptionKind::Ignored, false },
    { "foreground", HostOptionKind::Ignored, true },
    { "background", HostOptionKind::Ignored, true },
    { "delay", HostOptionKind::Ignored, true },
};

} // namespace

const HostOption* FindHostOption(const std::string& argument)
{
    std::string_view name = argument;
    // Two dashes are tested first: "--root" also starts with "-", and taking off just one would
    // leave "-root", which equals no name in the table.
    if (name.starts_with("--"))
        name.remove_prefix(2);
    else if (name.starts_with("-"))
        name.remove_prefix(1);
    else
        return nullptr;
    // The whole name must match, case included: "--window=3" leaves "window=3", which is not
    // "window".
    for (const HostOption& option : kHostOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

} // namespace qlc
