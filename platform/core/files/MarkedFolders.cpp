#include "platform/core/files/MarkedFolders.h"

#include "platform/core/files/Files.h"
#include "platform/core/text/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qlc {
namespace {

// A mark is a few short lines; anything longer is no mark of ours.
constexpr size_t kMaxMarkBytes = 512;

// Who made a folder: enough to tell that process from any other, now or later.
struct RunIdentity {
    long pid = 0;
    std::string start; // the process's start time, in clock ticks after boot
    std::string boot; // the kernel's id of the boot
    std::string pidNamespace; // the pid namespace the pid counts in
};

std::string ReadSmallFile(const std::string& path)
{
    try {
        return ReadFileStart(path, 4096);
    } catch (const FileError&) {
        return {};
    }
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

struct ProcessState {
    char state = 0;
    std::string start;
};

// Fields 3 (state) and 22 (start time) of /proc/PID/stat; the command name
// before them is in parentheses and may hold anything, so fields are
// counted after its last ')'.
std::optional<ProcessState> ReadProcessState(const std::string& pid, int& error)
{
    const UniqueFd fd = OpenForReading("/proc/" + pid + "/stat");
    if (!fd.Valid()) {
        error = errno;
        return std::nullopt;
    }
    char buf[1024];
    const size_t n = ReadFully(fd.Get(), buf, sizeof buf - 1);
    const std::string text(buf, n);
    const size_t paren = text.rfind(')');
    if (paren == std::string::npos) {
        error = EINVAL;
        return std::nullopt;
    }
    std::istringstream fields(text.substr(paren + 1));
    std::vector<std::string> f;
    for (std::string field; fields >> field && f.size() < 20;)
        f.push_back(field);
    if (f.size() < 20 || f[0].size() != 1) {
        error = EINVAL;
        return std::nullopt;
    }
    return ProcessState { f[0][0], f[19] };
}

std::optional<RunIdentity> ThisRun()
{
    int error = 0;
    const auto self = ReadProcessState("self", error);
    RunIdentity id;
    id.pid = static_cast<long>(::getpid());
    id.boot = Trimmed(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
    char ns[128];
    const ssize_t len = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (!self || id.boot.empty() || len <= 0)
        return std::nullopt;
    id.start = self->start;
    id.pidNamespace.assign(ns, static_cast<size_t>(len));
    return id;
}

std::string MarkText(const char* header, const RunIdentity& id)
{
    return std::string(header) + "\npid=" + std::to_string(id.pid) + "\nstart=" + id.start
        + "\nboot=" + id.boot + "\npidns=" + id.pidNamespace + "\n";
}

std::optional<RunIdentity> ParseMark(const std::string& text, const char* header)
{
    if (text.empty() || text.back() != '\n')
        return std::nullopt; // cut short: its writer was killed in the middle
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != header)
        return std::nullopt;
    RunIdentity id;
    int seen = 0;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return std::nullopt;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (value.empty())
            return std::nullopt;
        if (key == "pid") {
            char* end = nullptr;
            id.pid = std::strtol(value.c_str(), &end, 10);
            if (*end || id.pid <= 0)
                return std::nullopt;
        } else if (key == "start") {
            id.start = value;
        } else if (key == "boot") {
            id.boot = value;
        } else if (key == "pidns") {
            id.pidNamespace = value;
        } else {
            continue;
        }
        ++seen;
    }
    if (seen != 4)
        return std::nullopt;
    return id;
}

// Whether the process that wrote the mark has certainly ended.
bool ProcessGone(const RunIdentity& mark, const RunIdentity& now)
{
    if (mark.boot != now.boot)
        return true;
    if (mark.pidNamespace != now.pidNamespace)
        return false; // its pid means another process here: cannot tell
    int error = 0;
    const auto state = ReadProcessState(std::to_string(mark.pid), error);
    if (!state)
        return error == ENOENT;
    // A zombie has ended; only its parent has not looked yet.
    return state->start != mark.start || state->state == 'Z' || state->state == 'X';
}

bool PrivateFolderOfOurs(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The mark inside the opened folder, when it is a regular file of ours.
std::optional<RunIdentity> ReadMark(int folderFd, const char* header)
{
    const UniqueFd fd(::openat(folderFd, kRunMarkName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.Valid())
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size <= 0
        || static_cast<size_t>(st.st_size) > kMaxMarkBytes)
        return std::nullopt;
    char buf[kMaxMarkBytes];
    const size_t n = ReadFully(fd.Get(), buf, sizeof buf);
    return ParseMark(std::string(buf, n), header);
}

// The names in the opened folder but "." and ".."; nullopt when it cannot
// be listed.
std::optional<std::vector<std::string>> EntryNames(int folderFd)
{
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(dir);
    return names;
}

// Writes text as the mark of the opened folder. An unnamed file is written
// and then linked in under the mark's name; where the file system has no
// unnamed files, a sibling is written and renamed over it.
bool WriteMark(int folderFd, const std::string& text)
{
    UniqueFd fd(::openat(folderFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (fd.Valid()) {
        if (!WriteFully(fd.Get(), text.data(), text.size()))
            return false;
        const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
        const bool linked = ::linkat(AT_FDCWD, self.c_str(), folderFd, kRunMarkName, AT_SYMLINK_FOLLOW) == 0;
        return fd.Close() && linked;
    }
    const std::string sibling = std::string(kRunMarkName) + ".new";
    fd.Reset(::openat(folderFd, sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd.Valid())
        return false;
    const bool written = WriteFully(fd.Get(), text.data(), text.size());
    if (!fd.Close() || !written || ::renameat(folderFd, sibling.c_str(), folderFd, kRunMarkName) != 0) {
        ::unlinkat(folderFd, sibling.c_str(), 0);
        return false;
    }
    return true;
}

} // namespace

std::string TemporaryDirectory()
{
    const char* env = std::getenv("TMPDIR");
    return WithoutTrailingSlashes(env && *env ? env : "/tmp");
}

void EmptyMarkedFolder(int folderFd)
{
    const std::optional<std::vector<std::string>> names = EntryNames(folderFd);
    if (!names)
        return;
    for (const std::string& n : *names)
        if (n != kRunMarkName)
            ::unlinkat(folderFd, n.c_str(), 0);
    ::unlinkat(folderFd, kRunMarkName, 0);
}

bool MarkFolderOfThisRun(const std::string& folder, const MarkedFolderKind& kind)
{
    const std::optional<RunIdentity> id = ThisRun();
    if (!id)
        return false;
    const UniqueFd folderFd(
        ::open(WithoutTrailingSlashes(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return folderFd.Valid() && WriteMark(folderFd.Get(), MarkText(kind.markHeader, *id));
}

int RemoveFoldersOfEndedRuns(const std::string& dir, const MarkedFolderKind& kind)
{
    const std::optional<RunIdentity> now = ThisRun();
    if (!now)
        return 0; // without /proc no process can be judged: keep everything
    const UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd.Valid())
        return 0;
    int removed = 0;
    for (const std::string& name : EntryNames(dirFd.Get()).value_or(std::vector<std::string> {})) {
        if (!kind.nameFits(name))
            continue;
        struct stat before { };
        if (::fstatat(dirFd.Get(), name.c_str(), &before, AT_SYMLINK_NOFOLLOW) != 0
            || !PrivateFolderOfOurs(before))
            continue;
        const UniqueFd folderFd(
            ::openat(dirFd.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        struct stat st { };
        if (!folderFd.Valid() || ::fstat(folderFd.Get(), &st) != 0 || st.st_dev != before.st_dev
            || st.st_ino != before.st_ino || !PrivateFolderOfOurs(st))
            continue;
        const std::optional<RunIdentity> mark = ReadMark(folderFd.Get(), kind.markHeader);
        if (!mark || !ProcessGone(*mark, *now))
            continue;
        EmptyMarkedFolder(folderFd.Get());
        if (::unlinkat(dirFd.Get(), name.c_str(), AT_REMOVEDIR) == 0) {
            ++removed;
            if (Verbose())
                PrintError("qlcsaver: removed %s/%s, left behind by process %ld\n", dir.c_str(), name.c_str(),
                    mark->pid);
        }
    }
    return removed;
}

} // namespace qlc
