#pragma once
// The toolkit looks up the user's runtime folder (XDG_RUNTIME_DIR) as its
// application starts. Where the variable is not set, or names no folder of
// this user's with mode 0700, it warns on standard error and makes
// $TMPDIR/runtime-$USER (or the folder named, when missing), which then
// stays behind. A run gives the toolkit a private runtime folder of its
// own instead: made in $TMPDIR, marked as this run's (MarkedFolders), and
// removed when the run ends, by the watchdog after a signal, or by a later
// start when the run was killed. The user's runtime folder, whatever state
// it is in, is never touched.
//
// Programs the run starts (the desktop's opener, the wallpaper commands)
// get the two variables as the user set them: the run's folder goes with
// the run, while they may outlive it, and they look for the user's
// services (a session bus, a sound server) where the user keeps them.
#include <optional>
#include <string>
#include <vector>

namespace qlc {

// Call before the toolkit's application is created. Leaves XDG_RUNTIME_DIR
// as it is when it names a folder the toolkit takes; else removes the
// runtime folders of killed runs and makes one for this run, which
// XDG_RUNTIME_DIR then names. A Wayland display named inside the user's
// runtime folder (WAYLAND_DISPLAY without a '/') is then named by its full
// path, so that it is still found. Does something once per process;
// nothing when the folder cannot be made (the toolkit then does as it
// would).
void PrepareToolkitRuntimeFolder();

// Removes the folder PrepareToolkitRuntimeFolder made, if any (its files,
// never following a link; only the folder it made, not one put in its
// place). May run on the watchdog's thread while the rest of the run goes
// on.
void RemoveToolkitRuntimeFolder();

// The folder this run made ("" when none).
std::string ToolkitRuntimeFolder();

// A variable a program the run starts gets otherwise than this process
// has it: its value before PrepareToolkitRuntimeFolder, nullopt where it
// was unset.
struct ChildVariable {
    std::string name;
    std::optional<std::string> value;
};
// XDG_RUNTIME_DIR and WAYLAND_DISPLAY once a folder was made; else none.
std::vector<ChildVariable> VariablesForChildren();

// The environment for a program the run starts, as NAME=value entries:
// this process's, with VariablesForChildren in place.
std::vector<std::string> EnvironmentForChildren();

// Removes the runtime folders of killed runs in dir; returns how many.
int RemoveStaleToolkitRuntimeFolders(const std::string& dir);

} // namespace qlc
