/*
 * Gives the process a private XDG_RUNTIME_DIR when the one it was started with would not be
 * accepted, and hands the original settings on to child programs. Preparation saves the two
 * variables, clears out folders of ended runs, makes and marks a new folder and then changes the
 * environment. Everything it learns goes into one mutex-guarded state, which removal and the child
 * environment read later. Before preparation, or when no folder was made, that state is empty and
 * those functions have nothing to remove or restore.
 */
#include "platform/core/files/ToolkitRuntimeFolder.h"

#include "platform/core/files/Files.h"
#include "platform/core/files/MarkedFolders.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace qlc {
namespace {

constexpr const char* kNamePrefix = "qlcsaver-runtime-";
constexpr const char* kNameTemplate = "qlcsaver-runtime-XXXXXX";

bool IsToolkitRuntimeFolderName(const std::string& name)
{
    // rfind from position 0 tests the prefix only. With the six characters mkdtemp fills in, a
    // fitting name such as "qlcsaver-runtime-a1B2c3" is exactly 23 long.
    return name.size() == std::strlen(kNameTemplate) && name.rfind(kNamePrefix, 0) == 0;
}

constexpr MarkedFolderKind kRuntimeFolders { "qlcsaver runtime folder", IsToolkitRuntimeFolderName };

// name is cleared on removal while parent stays set, so an empty name means no folder to remove
// and an empty parent means none was ever made.
struct RuntimeState {
    std::mutex lock;
    bool prepared = false;
    // The folder made, and what it is: only that folder is ever removed.
    std::string parent, name;
    dev_t dev = 0;
    ino_t ino = 0;
    // The variables as they were; nullopt where unset.
    std::optional<std::string> runtimeDir, waylandDisplay;
};

RuntimeState& State()
{
    static RuntimeState state;
    return state;
}

std::optional<std::string> Variable(const char* name)
{
    // Copied at once, since a later setenv may invalidate the pointer from getenv. Set but empty
    // stays distinct from unset.
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// What the toolkit takes as a runtime folder: a folder (not a link to one)
// of this user's that no one else may enter, mode 0700 exactly.
bool ToolkitTakes(const std::optional<std::string>& dir)
{
    const std::string name = WithoutTrailingSlashes(dir.value_or(""));
    struct stat st { };
    return !name.empty() && ::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
        && (st.st_mode & 0777) == 0700;
}

} // namespace

void PrepareToolkitRuntimeFolder()
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.prepared)
        return;
    // Set before the work, so a failed attempt is not repeated and a second call cannot save the
    // changed variables as the user's.
    state.prepared = true;
    state.runtimeDir = Variable("XDG_RUNTIME_DIR");
    state.waylandDisplay = Variable("WAYLAND_DISPLAY");
    if (ToolkitTakes(state.runtimeDir))
        return;

    const std::string parent = TemporaryDirectory();
    RemoveStaleToolkitRuntimeFolders(parent);
    // mkdtemp overwrites the X's in place, so path then holds the real name.
    std::string path = parent + "/" + kNameTemplate;
    if (!::mkdtemp(path.data()))
        return;
    // mkdtemp makes a new folder, never through a link; its mode is made
    // exactly 0700 whatever the umask took away.
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    if (!fd.Valid() || ::fchmod(fd.Get(), 0700) != 0 || ::fstat(fd.Get(), &st) != 0) {
        ::rmdir(path.c_str());
        return;
    }
    // A failed mark does not stop the run: the folder is still used and removed at the end, but a
    // later start would not recognise it as stale.
    MarkFolderOfThisRun(path, kRuntimeFolders);
    state.parent = parent;
    state.name = path.substr(parent.size() + 1);
    state.dev = st.st_dev;
    state.ino = st.st_ino;

    // The display stays the one the user named (or the Wayland client's
    // default, where the platform is Wayland and names none).
    std::string display = state.waylandDisplay.value_or("");
    if (display.empty() && Variable("QT_QPA_PLATFORM").value_or("").starts_with("wayland"))
        display = "wayland-0";
    // With "/run/user/1000" and "wayland-0" this gives "/run/user/1000/wayland-0"; a display that
    // is already an absolute path is left alone.
    if (state.runtimeDir && !state.runtimeDir->empty() && !display.empty() && display.front() != '/')
        ::setenv("WAYLAND_DISPLAY", (*state.runtimeDir + "/" + display).c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
}

void RemoveToolkitRuntimeFolder()
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.name.empty())
        return;
    const UniqueFd parentFd(::open(state.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.Valid())
        return;
    const UniqueFd folderFd(
        ::openat(parentFd.Get(), state.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st { };
    // Device and inode together identify the folder made, so another one put under the same name
    // is left alone.
    if (folderFd.Valid() && ::fstat(folderFd.Get(), &st) == 0 && st.st_dev == state.dev
        && st.st_ino == state.ino) {
        EmptyMarkedFolder(folderFd.Get());
        ::unlinkat(parentFd.Get(), state.name.c_str(), AT_REMOVEDIR);
    }
    // Cleared even if the folder could not be removed, which makes later calls do nothing.
    state.name.clear();
}

std::string ToolkitRuntimeFolder()
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.name.empty() ? std::string() : state.parent + "/" + state.name;
}

std::vector<ChildVariable> VariablesForChildren()
{
    RuntimeState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Tests parent, not name, so children still get the user's values after the folder is removed.
    if (state.parent.empty())
        return {};
    return { { "XDG_RUNTIME_DIR", state.runtimeDir }, { "WAYLAND_DISPLAY", state.waylandDisplay } };
}

std::vector<std::string> EnvironmentForChildren()
{
    const std::vector<ChildVariable> restored = VariablesForChildren();
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry = *e;
        // Requiring '=' right after the name keeps a longer one such as XDG_RUNTIME_DIRS from
        // matching; the size test keeps that index in range.
        const bool replaced = std::any_of(restored.begin(), restored.end(), [&](const ChildVariable& v) {
            return entry.size() > v.name.size() && entry.starts_with(v.name) && entry[v.name.size()] == '=';
        });
        if (!replaced)
            entries.emplace_back(entry);
    }
    // A variable the user had unset gets no entry at all, rather than an empty one.
    for (const ChildVariable& v : restored)
        if (v.value)
            entries.push_back(v.name + "=" + *v.value);
    return entries;
}

int RemoveStaleToolkitRuntimeFolders(const std::string& dir)
{
    return RemoveFoldersOfEndedRuns(dir, kRuntimeFolders);
}

} // namespace qlc
