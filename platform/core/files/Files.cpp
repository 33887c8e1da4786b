#include "platform/core/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qlc {
namespace {

constexpr size_t kReadPiece = 64 * 1024;

enum class Overflow { Fail, Stop };

// Reads an open file into a string or byte vector: at most maxBytes bytes;
// with more, either fails with EFBIG or stops there.
template <class Bytes> Bytes ReadOpenFile(int fd, const std::string& path, size_t maxBytes, Overflow overflow)
{
    Bytes out;
    // A regular file tells its size: too large fails at once, else it is read into one buffer.
    if (const std::optional<int64_t> size = RegularFileSize(fd); size && *size > 0) {
        const auto bytes = static_cast<uint64_t>(*size);
        if (bytes > maxBytes && overflow == Overflow::Fail)
            throw FileError("read", path, EFBIG);
        // One byte more lets the read that finds the end go without growing the buffer.
        out.reserve(static_cast<size_t>(std::min<uint64_t>(bytes, maxBytes)) + 1);
    }
    for (;;) {
        const size_t used = out.size();
        const size_t spare = out.capacity() - used;
        // One byte past the cap tells a file of exactly maxBytes from a longer one.
        const size_t room = maxBytes - used;
        size_t want = spare > 0 ? spare : kReadPiece;
        if (room < want)
            want = room + (overflow == Overflow::Fail ? 1 : 0);
        if (want == 0)
            return out;
        out.resize(used + want);
        ssize_t n;
        do
            n = ::read(fd, reinterpret_cast<char*>(out.data()) + used, want);
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            const int err = errno;
            throw FileError("read", path, err);
        }
        out.resize(used + static_cast<size_t>(n));
        if (n == 0)
            return out;
        if (out.size() > maxBytes)
            throw FileError("read", path, EFBIG);
    }
}

template <class Bytes> Bytes ReadFile(const std::string& path, size_t maxBytes, Overflow overflow)
{
    UniqueFd fd = OpenForReading(path);
    if (!fd.Valid())
        throw FileError("open", path, errno);
    return ReadOpenFile<Bytes>(fd.Get(), path, maxBytes, overflow);
}

// What a file that is not a regular one is, for messages.
std::string KindOfEntry(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a symbolic link";
    return "an entry of an unknown kind";
}

// A name for the temporary file beside path that nobody has taken yet is
// found by trying: path + "." + six random letters.
std::string TemporaryNameBeside(const std::string& path)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator { std::random_device {}() };
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string name = path + ".";
    for (int i = 0; i < 6; ++i)
        name += kLetters[pick(generator)];
    return name;
}

} // namespace

FileError::FileError(const std::string& action, const std::string& path, int errorNumber)
    : std::runtime_error(
        "cannot " + action + " " + path + ": " + std::strerror(errorNumber ? errorNumber : EIO))
    , m_action(action)
    , m_path(path)
    , m_errno(errorNumber ? errorNumber : EIO)
{
}

FileError::FileError(
    const std::string& action, const std::string& path, int errorNumber, const std::string& reason)
    : std::runtime_error("cannot " + action + " " + path + ": " + reason)
    , m_action(action)
    , m_path(path)
    , m_errno(errorNumber ? errorNumber : EIO)
{
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept
{
    if (this != &other)
        Reset(other.Release());
    return *this;
}

int UniqueFd::Release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void UniqueFd::Reset(int fd) noexcept
{
    if (m_fd >= 0 && m_fd != fd) {
        const int saved = errno;
        ::close(m_fd);
        errno = saved;
    }
    m_fd = fd;
}

bool UniqueFd::Close() noexcept
{
    if (m_fd < 0)
        return true;
    // The descriptor is gone after close whatever it returns: never close twice.
    return ::close(Release()) == 0;
}

UniqueFd OpenForReading(const std::string& path)
{
    return UniqueFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

RegularFile OpenRegularFile(const std::string& path, uint64_t maxBytes, Links links)
{
    // O_NONBLOCK: opening a FIFO without a writer (or a device that waits
    // for a carrier) returns at once, so the check below can refuse it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    UniqueFd fd(::open(path.c_str(), flags));
    if (!fd.Valid()) {
        const int err = errno;
        struct stat st { };
        if (err == ELOOP && links == Links::Refuse && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            throw FileError("read", path, ELOOP, "it is a symbolic link, which is not followed");
        throw FileError("open", path, err);
    }
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0)
        throw FileError("read", path, errno);
    if (!S_ISREG(st.st_mode))
        throw FileError("read", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL,
            "it is " + KindOfEntry(st.st_mode) + ", not a regular file");
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        throw FileError("read", path, EFBIG, "it is larger than " + SizeText(maxBytes));
    // Reads from here on wait as they do for any regular file.
    if (const int now = ::fcntl(fd.Get(), F_GETFL); now >= 0)
        ::fcntl(fd.Get(), F_SETFL, now & ~O_NONBLOCK);
    return RegularFile { std::move(fd), static_cast<int64_t>(st.st_size) };
}

std::string ReadRegularFile(const std::string& path, uint64_t maxBytes, Links links)
{
    const RegularFile file = OpenRegularFile(path, maxBytes, links);
    try {
        return ReadOpenFile<std::string>(
            file.fd.Get(), path, static_cast<size_t>(std::min<uint64_t>(maxBytes, SIZE_MAX)), Overflow::Fail);
    } catch (const FileError& e) {
        if (e.ErrorNumber() == EFBIG)
            throw FileError("read", path, EFBIG, "it is larger than " + SizeText(maxBytes));
        throw;
    }
}

std::string SizeText(uint64_t bytes)
{
    static constexpr struct {
        uint64_t unit;
        const char* name;
    } kUnits[]
        = { { 1ull << 40, "TiB" }, { 1ull << 30, "GiB" }, { 1ull << 20, "MiB" }, { 1ull << 10, "KiB" } };
    for (const auto& u : kUnits)
        if (bytes >= u.unit && bytes % u.unit == 0)
            return std::to_string(bytes / u.unit) + " " + u.name;
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

UniqueFd CreateNewFile(const std::string& path, unsigned mode)
{
    return UniqueFd(::open(
        path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
}

size_t ReadFully(int fd, void* buffer, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(fd, static_cast<char*>(buffer) + done, n - done);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        done += static_cast<size_t>(r);
    }
    return done;
}

bool WriteFully(int fd, const void* data, size_t n)
{
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            if (w == 0)
                errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool CopyAll(int from, int to)
{
    std::vector<char> piece(kReadPiece);
    for (;;) {
        const ssize_t n = ::read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        if (!WriteFully(to, piece.data(), static_cast<size_t>(n)))
            return false;
    }
}

CopiedRange CopyRange(int from, int64_t offset, int64_t length, int to, std::span<char> buffer)
{
    CopiedRange result;
    if (buffer.empty()) {
        errno = EINVAL;
        result.ok = length <= 0;
        return result;
    }
    // Through a buffer, not copy_file_range or sendfile: on a file system
    // without shared extents (ext4) those took the demo screensaver's whole
    // load from 3.5 to 6 ms.
    while (result.copied < length) {
        const size_t want = static_cast<size_t>(
            std::min<int64_t>(length - result.copied, static_cast<int64_t>(buffer.size())));
        const ssize_t n = ::pread(from, buffer.data(), want, offset + result.copied);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (!WriteFully(to, buffer.data(), static_cast<size_t>(n))) {
            result.ok = false;
            break;
        }
        result.copied += n;
    }
    return result;
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes)
{
    return ReadFile<std::string>(path, maxBytes, Overflow::Fail);
}

std::vector<uint8_t> ReadWholeFileBytes(const std::string& path, size_t maxBytes)
{
    return ReadFile<std::vector<uint8_t>>(path, maxBytes, Overflow::Fail);
}

std::string ReadFileStart(const std::string& path, size_t maxBytes)
{
    return ReadFile<std::string>(path, maxBytes, Overflow::Stop);
}

void WriteFileAtomically(const std::string& path, std::string_view data, unsigned newFileMode)
{
    // The entry in place now, not what a link there points to: a link is
    // replaced, and its target lends neither content nor mode.
    struct stat old { };
    const bool replacesRegularFile = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    std::string tmp;
    UniqueFd fd;
    for (int attempt = 0; attempt < 100 && !fd.Valid(); ++attempt) {
        tmp = TemporaryNameBeside(path);
        // Created with the final mode, so the system applies the umask; a
        // replaced file's own bits are given back below (the temporary file
        // is never more open than the file it becomes).
        fd = CreateNewFile(tmp, (replacesRegularFile ? old.st_mode : newFileMode) & 0777);
        if (!fd.Valid() && errno != EEXIST)
            break;
    }
    if (!fd.Valid())
        throw FileError("write", path, errno);
    int err = 0;
    if (!WriteFully(fd.Get(), data.data(), data.size()) || ::fsync(fd.Get()) != 0)
        err = errno;
    if (err == 0 && replacesRegularFile && ::fchmod(fd.Get(), old.st_mode & 0777) != 0)
        err = errno;
    if (!fd.Close() && err == 0)
        err = errno;
    if (err == 0 && ::rename(tmp.c_str(), path.c_str()) != 0)
        err = errno;
    if (err != 0) {
        ::unlink(tmp.c_str());
        throw FileError("write", path, err);
    }
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool IsRegularFile(const std::string& path)
{
    return RegularFileSize(path).has_value();
}

std::optional<int64_t> RegularFileSize(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

std::optional<int64_t> RegularFileSize(int fd)
{
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return static_cast<int64_t>(st.st_size);
}

bool EntryExists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}

bool CreatePrivateFolder(const std::string& path)
{
    // mkdir never follows a link in the last place, and fails with EEXIST
    // whatever has the name already.
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    throw FileError("create the folder", path, errno);
}

bool IsPrivateFolder(const std::string& path)
{
    struct stat st { };
    return ::lstat(WithoutTrailingSlashes(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

} // namespace qlc
