#pragma once
// Small file helpers over the system calls: an owned descriptor, whole-file
// reads with a size cap, atomic replacement of a file, and the exclusive
// creation of private folders and files that never follows a link.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qlc {

// A failed file operation: the path, what was attempted and the system's
// error number. The text reads "cannot <action> <path>: <reason>".
class FileError : public std::runtime_error {
public:
    FileError(const std::string& action, const std::string& path, int errorNumber);
    // The same with a reason of its own in place of the system's text for
    // errorNumber ("it is a FIFO, not a regular file").
    FileError(const std::string& action, const std::string& path, int errorNumber, const std::string& reason);
    // What failed: "open", "read", "write", ...
    const std::string& Action() const { return m_action; }
    const std::string& Path() const { return m_path; }
    // The errno value behind the failure (EFBIG when a size cap was exceeded).
    int ErrorNumber() const { return m_errno; }

private:
    std::string m_action;
    std::string m_path;
    int m_errno;
};

// An open file descriptor with one owner; closed when the owner goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept
        : m_fd(fd)
    {
    }
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept
        : m_fd(other.Release())
    {
    }
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return m_fd; }
    bool Valid() const noexcept { return m_fd >= 0; }
    // Gives the descriptor up without closing it.
    int Release() noexcept;
    // Closes the descriptor held (if any) and takes fd.
    void Reset(int fd = -1) noexcept;
    // Closes now and reports whether close succeeded (errno tells why not):
    // a write error on some file systems only shows here.
    bool Close() noexcept;

private:
    int m_fd = -1;
};

// Opens path read-only; an invalid descriptor (errno set) when it cannot.
UniqueFd OpenForReading(const std::string& path);

// Whether a link in the last place of a path is followed.
enum class Links { Follow, Refuse };

// A regular file open for reading, and its size when it was opened.
struct RegularFile {
    UniqueFd fd;
    int64_t size = 0;
};

// Opens path for reading only when it is a regular file of at most maxBytes.
// The open never blocks and never makes a terminal the controlling one, and
// the kind is taken from the open descriptor, so what is checked is what is
// read: a FIFO, a device, a socket or a folder is refused before a byte is
// read; with Links::Refuse so is a link (it is not followed). Throws
// FileError: "cannot open P: No such file or directory" (ENOENT) and the
// system's other open failures; "cannot read P: it is a FIFO, not a regular
// file" (EINVAL; EISDIR for a folder), "cannot read P: it is a symbolic link,
// which is not followed" (ELOOP), "cannot read P: it is larger than 16 MiB"
// (EFBIG).
RegularFile OpenRegularFile(const std::string& path, uint64_t maxBytes, Links links);
// The whole content of such a file (also refused when it grows past maxBytes
// while it is read).
std::string ReadRegularFile(const std::string& path, uint64_t maxBytes, Links links);
// A byte count as a person reads it: "16 MiB", "1 GiB", "1000 bytes".
std::string SizeText(uint64_t bytes);
// Creates path for writing with the given permission bits; fails (invalid
// descriptor, errno set) when anything, even a dangling link, has that name.
UniqueFd CreateNewFile(const std::string& path, unsigned mode);

// Reads up to n bytes, retrying after interruptions; returns the bytes read
// (fewer only at the end of the file or on an error).
size_t ReadFully(int fd, void* buffer, size_t n);
// Writes all n bytes, retrying after interruptions; false (errno set) on failure.
bool WriteFully(int fd, const void* data, size_t n);

// Copies everything from one descriptor's position to its end onto the
// other; false (errno set) on a read or write error.
bool CopyAll(int from, int to);

// Copies length bytes from offset of one descriptor onto the other at its
// position, through buffer piece by piece (a buffer kept for many copies
// saves touching fresh memory each time), stopping early at the end of the
// first (its position is not used or moved). copied is what arrived; ok is
// false (errno set) when writing failed. A read error counts as the end.
struct CopiedRange {
    int64_t copied = 0;
    bool ok = true;
};
CopiedRange CopyRange(int from, int64_t offset, int64_t length, int to, std::span<char> buffer);
// The buffer size CopyRange works best with: large enough that the calls
// cost little, small enough to stay in the processor's cache.
inline constexpr size_t kCopyBufferSize = 256 * 1024;

// The whole content of a file (read until its end, so it works for pipes and
// files whose size is not known in advance). Throws FileError when the file
// cannot be opened or read, or holds more than maxBytes (EFBIG).
std::string ReadWholeFile(const std::string& path, size_t maxBytes);
std::vector<uint8_t> ReadWholeFileBytes(const std::string& path, size_t maxBytes);
// The first maxBytes bytes of a file (all of it when shorter); the rest is
// not read. Throws FileError when the file cannot be opened or read.
std::string ReadFileStart(const std::string& path, size_t maxBytes);

// Writes data to path atomically: a sibling temporary file, flushed, then
// renamed over path. A regular file replaced keeps its permission bits (but
// never set-user-ID, set-group-ID or sticky); anything else in its place (a
// link, whose target is neither read nor changed, a FIFO, nothing) gives a
// new file with newFileMode under the umask. Throws FileError on failure,
// leaving the old file as it was and no temporary file behind.
void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode = 0666);

// path without the '/'s it ends with ("/" stays): a trailing '/' would make
// lstat and O_NOFOLLOW follow a link in the last place.
std::string WithoutTrailingSlashes(std::string path);

// Whether path names a regular file (a link is followed).
bool IsRegularFile(const std::string& path);
// The size of the regular file at path (a link is followed) or open as fd;
// nullopt for anything else or when there is none.
std::optional<int64_t> RegularFileSize(const std::string& path);
std::optional<int64_t> RegularFileSize(int fd);
// Whether anything has the name path: a file, a folder, a link (even one
// pointing nowhere).
bool EntryExists(const std::string& path);

// Creates the folder path with mode 0700. Returns false when anything (a
// folder, a file, a link) already has that name: an existing entry is never
// taken over. Throws FileError on any other failure.
bool CreatePrivateFolder(const std::string& path);
// Whether path is a real folder (not a link) owned by this user that no one
// else can enter, as CreatePrivateFolder makes them.
bool IsPrivateFolder(const std::string& path);

} // namespace qlc
