/*
 * Runs the file layer against real entries in temporary folders: descriptor ownership, capped
 * reads, the kinds of entry a path may name, atomic replacement, private folders, exclusive
 * creation and copying. Small helpers plant entries and read back modes and folder counts, so a
 * test can compare what is on disk with what a call reported. Reading, opening and atomic writing
 * report failure by throwing FileError, which carries an action, a path and an errno value.
 * Exclusive creation gives an invalid descriptor with errno set, and copying gives a false result.
 * Each test has a TempDir of its own, so the tests need no order among themselves.
 */
#include "platform/core/files/Files.h"
#include "platform/test_file_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace qlc;
using test::ReadAll;
using test::TempDir;
namespace fs = std::filesystem;

namespace {

// Asks for the descriptor's flags, which fails on a number that is not open. The system hands out
// the lowest free number again, so check a closed descriptor before anything else is opened.
bool IsOpen(int fd)
{
    return ::fcntl(fd, F_GETFD) != -1;
}

// Binary mode keeps the bytes as given, and an existing file is emptied first. The stream closes
// on return, so the caller can read the file back at once.
void Plant(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A file "file" holding "abc", a folder "folder", a FIFO "fifo" and a link
// "link" to the file.
void PlantEveryKind(const TempDir& dir)
{
    Plant(dir / "file", "abc");
    fs::create_directory(dir / "folder");
    // ASSERT_EQ leaves the function it stands in with a plain return, so this helper must return
    // void.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink(dir / "file", dir / "link");
}

// Looks at the entry itself, so a link shows its own mode and not its target's. The mask 07777
// drops the file type but keeps the set-user-ID bit, which some tests check: 04755 comes back as
// 04755.
unsigned Mode(const std::string& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Counts the direct entries only. "." and ".." are not among them, so a folder holding one file
// gives 1 and a leftover temporary file would give 2.
size_t EntryCount(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// Writes far more than the file size limit allows over path, which holds
// "old content"; 0 when that failed and left path and its folder as they were.
int WriteUnderSizeLimit(const std::string& path, const fs::path& folder)
{
    // The signal's default action would end the process at the limit. Ignored, it lets the write
    // fail with EFBIG instead, so the error path can run.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 4096 bytes, far below the 100000 bytes written next, so the
    // write starts and cannot finish.
    const rlimit limit { 4096, 4096 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
        WriteFileAtomically(path, std::string(100000, 'x'));
    } catch (const FileError& e) {
        // The single entry counted is path itself, so a leftover temporary file also gives 2. The
        // exit code thus tells a wrong failure (2) from a write that did not fail at all (1).
        return e.ErrorNumber() == EFBIG && ReadAll(path) == "old content" && EntryCount(folder) == 1 ? 0 : 2;
    }
    return 1;
}

} // namespace

// Follows one descriptor number through a, b, c and d. At each step one holder owns it, and it
// closes when the last one goes.
TEST(UniqueFd, OwnsExactlyOneDescriptorThroughMoves)
{
    TempDir dir;
    Plant(dir / "f", "x");
    UniqueFd a = OpenForReading(dir / "f");
    const int fd = a.Get();
    ASSERT_TRUE(a.Valid());

    UniqueFd b(std::move(a));
    EXPECT_FALSE(a.Valid());
    EXPECT_EQ(b.Get(), fd);
    EXPECT_TRUE(IsOpen(fd));

    // Assigning over a holder closes what it held.
    UniqueFd c = OpenForReading(dir / "f");
    // The number is noted before the assignment, since c no longer knows it afterwards.
    const int other = c.Get();
    c = std::move(b);
    EXPECT_EQ(c.Get(), fd);
    EXPECT_FALSE(IsOpen(other));
    EXPECT_TRUE(IsOpen(fd));

    {
        // Leaving this scope destroys d and closes the descriptor. c was emptied by the move, so
        // its own destructor has nothing to close.
        UniqueFd d(std::move(c));
    }
    EXPECT_FALSE(IsOpen(fd));
}

TEST(UniqueFd, ReleaseKeepsAndCloseEndsTheDescriptor)
{
    TempDir dir;
    Plant(dir / "f", "x");
    int kept = -1;
    {
        UniqueFd a = OpenForReading(dir / "f");
        // Release hands the number to the caller and empties the holder, so the end of this scope
        // closes nothing.
        kept = a.Release();
        EXPECT_FALSE(a.Valid());
    }
    EXPECT_TRUE(IsOpen(kept));
    // Taking the raw number makes b its owner. Without this the released descriptor would stay
    // open for the rest of the run.
    UniqueFd b(kept);
    EXPECT_TRUE(b.Close());
    EXPECT_FALSE(b.Valid());
    EXPECT_FALSE(IsOpen(kept));
    EXPECT_TRUE(b.Close()); // nothing left to close
}

TEST(ReadWholeFile, ReadsEverythingUpToTheCap)
{
    TempDir dir;
    // 204807 bytes, an odd length that does not end on a round block, so reading must cope with a
    // short last piece.
    std::string big(200 * 1024 + 7, '\0');
    // The values wrap around within a byte: 7, 138, 13 and so on. Zero bytes occur among them, so
    // a read that stopped at a terminator would come back short.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 + 7);
    Plant(dir / "big", big);
    Plant(dir / "empty", "");

    // The cap is inclusive: a file of just that many bytes passes, and so does an empty file under
    // a cap of 0 below.
    EXPECT_EQ(ReadWholeFile(dir / "big", big.size()), big);
    const std::vector<uint8_t> bytes = ReadWholeFileBytes(dir / "big", SIZE_MAX);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
    EXPECT_EQ(ReadWholeFile(dir / "empty", 0), "");
    // Here the limit cuts the result short and is not an error, unlike the cap of ReadWholeFile. A
    // limit beyond the end gives the whole file.
    EXPECT_EQ(ReadFileStart(dir / "big", 5), big.substr(0, 5));
    EXPECT_EQ(ReadFileStart(dir / "big", SIZE_MAX), big);
    // A file whose size the system does not tell is read to its end too.
    EXPECT_NE(ReadWholeFile("/proc/self/status", SIZE_MAX).find("Pid:"), std::string::npos);
}

TEST(ReadWholeFile, FailuresNameTheFileAndTheReason)
{
    TempDir dir;
    Plant(dir / "ten", "0123456789");
    fs::create_directory(dir / "folder");
    // The action tells which step failed. A folder can be opened for reading and fails only when
    // read, hence "read" with EISDIR. Ten bytes under a cap of 9 give EFBIG, not nine bytes.
    const struct {
        std::string path;
        size_t cap;
        const char* action;
        int errorNumber;
    } cases[] = {
        { dir / "missing", SIZE_MAX, "open", ENOENT },
        { dir / "folder", SIZE_MAX, "read", EISDIR },
        { dir / "ten", 9, "read", EFBIG },
        { dir / "ten", 0, "read", EFBIG },
        // The size is found only by reading here.
        { "/proc/self/status", 10, "read", EFBIG },
    };
    for (const auto& c : cases) {
        try {
            ReadWholeFile(c.path, c.cap);
            // Reached only when nothing was thrown, so a call that wrongly succeeds is reported
            // too.
            ADD_FAILURE() << c.path << " read";
        } catch (const FileError& e) {
            EXPECT_EQ(e.ErrorNumber(), c.errorNumber) << c.path;
            EXPECT_EQ(e.Action(), c.action) << c.path;
            EXPECT_EQ(e.Path(), c.path);
            // The message is put together from the same parts, for example "cannot read <path>: "
            // followed by the system's text for EISDIR.
            EXPECT_EQ(std::string(e.what()),
                std::string("cannot ") + c.action + " " + c.path + ": " + std::strerror(c.errorNumber));
        }
    }
}

TEST(Files, OnlyRegularFilesCountAsFiles)
{
    TempDir dir;
    PlantEveryKind(dir);
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    fs::create_symlink(dir / "folder", dir / "folderlink");
    // The two questions treat links differently. Whether a path is a regular file is asked of the
    // link's target, whether an entry exists is asked of the name itself. So "dangling" exists but
    // is no regular file, while "link" is both.
    const struct {
        std::string path;
        bool regular;
        bool exists;
    } cases[] = {
        { dir / "file", true, true },
        { dir / "link", true, true },
        { dir / "folder", false, true },
        { dir / "folderlink", false, true },
        { dir / "fifo", false, true },
        { dir / "dangling", false, true },
        { dir / "missing", false, false },
        { "", false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRegularFile(c.path), c.regular) << c.path;
        // The regular rows lead to the three bytes "abc". For "link" the size is that of the
        // target, not the length of the path stored in the link.
        EXPECT_EQ(RegularFileSize(c.path), c.regular ? std::optional<int64_t>(3) : std::nullopt) << c.path;
        EXPECT_EQ(EntryExists(c.path), c.exists) << c.path;
    }
    UniqueFd folder(::open((dir / "folder").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    EXPECT_EQ(RegularFileSize(folder.Get()), std::nullopt);
    // The temporary holder lives to the end of the full expression, so the descriptor is still
    // open while its size is asked for.
    EXPECT_EQ(RegularFileSize(OpenForReading(dir / "file").Get()), 3);
}

// What a path from outside may name: only a regular file within the cap is
// opened for reading, and the open never blocks (the FIFO has no writer).
TEST(OpenRegularFile, RefusesEverythingButARegularFileWithinTheCap)
{
    TempDir dir;
    PlantEveryKind(dir);
    fs::create_symlink("/dev/zero", dir / "zero-link");
    {
        // Creates an empty file. The scope closes the stream before the file is stretched below.
        std::ofstream sparse(dir / "sparse", std::ios::binary);
    }
    fs::resize_file(dir / "sparse", 2ull << 30); // 2 GiB, taking no disk
    // 16 MiB, which the messages below spell out. The sparse file is 128 times that size.
    const uint64_t cap = 16ull << 20;
    // With Links::Refuse the link itself is the reason, whatever it leads to: "zero-link" gives
    // ELOOP there, but EINVAL for its character device once links are followed. Each refusal has
    // its own errno value and a message naming the kind of entry.
    const struct {
        std::string path;
        Links links;
        int errorNumber; // 0: opened
        std::string message;
    } cases[] = {
        { dir / "file", Links::Refuse, 0, "" },
        { dir / "link", Links::Follow, 0, "" },
        { dir / "link", Links::Refuse, ELOOP,
            "cannot read " + (dir / "link") + ": it is a symbolic link, which is not followed" },
        { dir / "zero-link", Links::Refuse, ELOOP,
            "cannot read " + (dir / "zero-link") + ": it is a symbolic link, which is not followed" },
        { dir / "zero-link", Links::Follow, EINVAL,
            "cannot read " + (dir / "zero-link") + ": it is a character device, not a regular file" },
        { "/dev/urandom", Links::Follow, EINVAL,
            "cannot read /dev/urandom: it is a character device, not a regular file" },
        { dir / "fifo", Links::Follow, EINVAL,
            "cannot read " + (dir / "fifo") + ": it is a FIFO, not a regular file" },
        { dir / "folder", Links::Follow, EISDIR,
            "cannot read " + (dir / "folder") + ": it is a folder, not a regular file" },
        { dir / "sparse", Links::Follow, EFBIG,
            "cannot read " + (dir / "sparse") + ": it is larger than 16 MiB" },
        { dir / "missing", Links::Follow, ENOENT,
            "cannot open " + (dir / "missing") + ": " + std::strerror(ENOENT) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            const RegularFile f = OpenRegularFile(c.path, cap, c.links);
            // A row that should have been refused but opened fails here, since its error number is
            // not 0.
            EXPECT_EQ(c.errorNumber, 0);
            EXPECT_EQ(f.size, 3);
            char bytes[4] = {};
            // Four bytes are asked for and three exist, so the end of the file shows as a short
            // count. The fourth byte of the array stays zero and ends the string compared next.
            EXPECT_EQ(ReadFully(f.fd.Get(), bytes, 4), 3u);
            EXPECT_STREQ(bytes, "abc");
            EXPECT_EQ(ReadRegularFile(c.path, cap, c.links), "abc");
        } catch (const FileError& e) {
            // Also catches a row that should have opened: its expected number is 0, which the
            // thrown error does not carry.
            EXPECT_EQ(e.ErrorNumber(), c.errorNumber);
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Path(), c.path);
        }
    }
    // The cap holds for the bytes read, not only the size told.
    try {
        ReadRegularFile(dir / "file", 2, Links::Follow);
        ADD_FAILURE() << "read past the cap";
    } catch (const FileError& e) {
        EXPECT_EQ(e.ErrorNumber(), EFBIG);
        EXPECT_EQ(std::string(e.what()), "cannot read " + (dir / "file") + ": it is larger than 2 bytes");
    }
    // 1 << 30 is a whole GiB and is written in that unit, while 1000 is no multiple of 1024 and
    // stays in bytes.
    EXPECT_EQ(SizeText(1ull << 30), "1 GiB");
    EXPECT_EQ(SizeText(1000), "1000 bytes");
}

// A link in the place of the file is replaced by a file of its own: the
// link's target lends neither its content nor its mode, and stays as it was.
TEST(WriteFileAtomically, ReplacesALinkWithoutTouchingItsTarget)
{
    TempDir dir;
    // The mask can be read only by setting it, so it is set to 0 and put back at once, before any
    // file is created.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    Plant(dir / "secret", "private key");
    ::chmod((dir / "secret").c_str(), 0600);
    Plant(dir / "setuid", "program");
    // The mode is set after the content is written, since writing to a file may clear its
    // set-user-ID bit.
    ASSERT_EQ(::chmod((dir / "setuid").c_str(), 04755), 0);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_symlink(dir / "secret", dir / "to-secret");
    fs::create_symlink(dir / "setuid", dir / "to-setuid");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    // One name for each thing that might be in the way: a link to a 0600 file, a link to a
    // set-user-ID file, a link to nothing, and a FIFO. Opening the FIFO for writing could block,
    // as it has no reader.
    for (const char* name : { "to-secret", "to-setuid", "dangling", "fifo" }) {
        SCOPED_TRACE(name);
        WriteFileAtomically(dir / name, "[Setting]\r\n", 0644);
        struct stat st { };
        // lstat, so a link left in place would show as a link and fail the next check instead of
        // passing for its target.
        ASSERT_EQ(::lstat((dir / name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mode given goes through the process's mask: 0644 stays 0644 under a mask of 022 and
        // becomes 0600 under 077.
        EXPECT_EQ(Mode(dir / name), 0644u & ~mask);
        EXPECT_EQ(ReadAll(dir / name), "[Setting]\r\n");
    }
    EXPECT_EQ(ReadAll(dir / "secret"), "private key");
    EXPECT_EQ(Mode(dir / "secret"), 0600u);
    EXPECT_EQ(ReadAll(dir / "setuid"), "program");
    EXPECT_EQ(Mode(dir / "setuid"), 04755u);
    EXPECT_FALSE(EntryExists(dir / "nowhere"));

    // A regular file keeps its own permission bits, but no set-user-ID.
    WriteFileAtomically(dir / "setuid", "new");
    EXPECT_EQ(Mode(dir / "setuid"), 0755u);
}

TEST(WriteFileAtomically, CreatesAndReplacesKeepingThePermissions)
{
    TempDir dir;
    const std::string path = dir / "out";
    WriteFileAtomically(path, "first");
    EXPECT_EQ(ReadAll(path), "first");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // Without a mode argument a new file gets 0666 less the mask, for example 0644 under 022.
    EXPECT_EQ(Mode(path), 0666u & ~mask);

    ::chmod(path.c_str(), 0640);
    // The length is given because the text holds a zero byte: taken as a plain C string it would
    // end after "se".
    WriteFileAtomically(path, std::string("se\0cond", 7));
    EXPECT_EQ(ReadAll(path), std::string("se\0cond", 7));
    EXPECT_EQ(Mode(path), 0640u);
    EXPECT_EQ(EntryCount(dir.path), 1u); // no temporary file left
}

TEST(WriteFileAtomically, AFailureLeavesWhatWasThere)
{
    TempDir dir;
    // A folder in the way of the rename: it stays as it is.
    fs::create_directory(dir / "taken");
    Plant(dir / "taken/inside", "keep");
    try {
        WriteFileAtomically(dir / "taken", "new");
        ADD_FAILURE() << "wrote over a folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.Action(), "write");
        EXPECT_EQ(e.Path(), dir / "taken");
    }
    EXPECT_EQ(ReadAll(dir / "taken/inside"), "keep");
    // "taken" is the one entry left, so the failed write also removed its temporary file.
    EXPECT_EQ(EntryCount(dir.path), 1u);

    // No folder to write in.
    try {
        WriteFileAtomically(dir / "none/out", "new");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const FileError& e) {
        // The missing parent is reported and not created, as the check after this block confirms.
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
    EXPECT_FALSE(EntryExists(dir / "none"));
}

TEST(WriteFileAtomically, AWriteCutShortLeavesTheOldContent)
{
    // The file size limit makes the write itself fail half-way, as a full
    // disk would. The limit is set in a child process only.
    TempDir dir;
    const std::string path = dir / "out";
    Plant(path, "old content");
    // In this style the test binary is started again for the child and runs this test up to the
    // EXPECT_EXIT. The size limit and the ignored signal therefore never reach the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child with the helper's result as its exit code and runs no destructors. The
    // child's own checks of content and entry count are inside WriteUnderSizeLimit, so 0 stands
    // for those having held.
    EXPECT_EXIT(std::_Exit(WriteUnderSizeLimit(path, dir.path)), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadAll(path), "old content");
}

TEST(PrivateFolder, IsCreatedOnlyWhereNothingIs)
{
    TempDir dir;
    const std::string folder = dir / "own";
    ASSERT_TRUE(CreatePrivateFolder(folder));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_TRUE(IsPrivateFolder(folder));
    EXPECT_TRUE(IsPrivateFolder(folder + "/"));
    EXPECT_FALSE(CreatePrivateFolder(folder)); // never reused

    // Whatever was planted under the name is neither followed nor taken over.
    fs::create_directory(dir / "victim");
    ::chmod((dir / "victim").c_str(), 0755);
    fs::create_symlink(dir / "victim", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    Plant(dir / "file", "x");
    for (const char* name : { "link", "dangling", "file" }) {
        EXPECT_FALSE(CreatePrivateFolder(dir / name)) << name;
        EXPECT_FALSE(IsPrivateFolder(dir / name)) << name;
        // A trailing slash makes the system resolve a link to the folder behind it, so the answer
        // must not depend on how the path is written.
        EXPECT_FALSE(IsPrivateFolder(dir / name + "/")) << name;
    }
    EXPECT_FALSE(EntryExists(dir / "nowhere"));
    EXPECT_EQ(Mode(dir / "victim"), 0755u);
    ::chmod((dir / "victim").c_str(), 0700);
    // The victim now has mode 0700, so its permissions no longer give a reason to refuse. The link
    // alone must do so, even behind a trailing slash.
    EXPECT_FALSE(IsPrivateFolder(dir / "link/")) << "a link to a private folder is not one";
}

// A name already taken is an ordinary false, as in the test above. A parent folder that does not
// exist is thrown as a FileError.
TEST(PrivateFolder, OtherFailuresAreErrors)
{
    TempDir dir;
    try {
        CreatePrivateFolder(dir / "none/own");
        ADD_FAILURE() << "created a folder in a missing folder";
    } catch (const FileError& e) {
        EXPECT_EQ(e.ErrorNumber(), ENOENT);
    }
}

TEST(CreateNewFile, NeverWritesThroughWhatIsThere)
{
    TempDir dir;
    UniqueFd fd = CreateNewFile(dir / "new", 0600);
    ASSERT_TRUE(fd.Valid());
    EXPECT_TRUE(WriteFully(fd.Get(), "abc", 3));
    EXPECT_TRUE(fd.Close());
    EXPECT_EQ(ReadAll(dir / "new"), "abc");
    EXPECT_EQ(Mode(dir / "new"), 0600u);

    Plant(dir / "victim", "keep");
    fs::create_symlink(dir / "victim", dir / "link");
    fs::create_symlink(dir / "absent", dir / "dangling");
    for (const char* name : { "new", "link", "dangling" }) {
        // Cleared first, so that EEXIST below can come only from this call and not from the row
        // before.
        errno = 0;
        EXPECT_FALSE(CreateNewFile(dir / name, 0600).Valid()) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(ReadAll(dir / "victim"), "keep");
    EXPECT_FALSE(EntryExists(dir / "absent"));
}

TEST(Files, CopyAllCopiesFromThePositionToTheEnd)
{
    TempDir dir;
    std::string data(150 * 1024, 'a');
    // The first and last bytes differ from the rest, so a copy that starts one byte early or stops
    // one byte short is noticed.
    data[0] = 'b';
    data.back() = 'z';
    Plant(dir / "src", data);
    UniqueFd in = OpenForReading(dir / "src");
    // Moves past the 'b'. CopyAll goes on from the descriptor's position, so 153599 of the 153600
    // bytes are expected.
    ASSERT_EQ(::lseek(in.Get(), 1, SEEK_SET), 1);
    UniqueFd out = CreateNewFile(dir / "dst", 0600);
    ASSERT_TRUE(CopyAll(in.Get(), out.Get()));
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(ReadAll(dir / "dst"), data.substr(1));
}

TEST(Files, CopyRangeCopiesItsBytesWhereverTheFileEnds)
{
    TempDir dir;
    std::string data(100 * 1024 + 17, '\0');
    // i * 7 alone repeats after 256 bytes, which would make pieces of 4096 bytes look alike. i /
    // 251 moves the pattern on by 16 or 17 from one piece to the next, so swapped or repeated
    // pieces show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    Plant(dir / "src", data);
    UniqueFd in = OpenForReading(dir / "src");
    // The buffer's size sets the size of a piece: the 102417 bytes take 25 full pieces and one of
    // 17 bytes.
    std::vector<char> buffer(4096);
    struct Case {
        int64_t offset, length, copied;
    };
    const int64_t size = static_cast<int64_t>(data.size());
    // Running out of source is not a failure: ok stays true and copied tells how much there was.
    // Ten bytes before the end, a request for 100 gives 10, and at or past the end it gives 0.
    const Case cases[] = {
        { 0, size, size }, // many pieces
        { 5, 4096, 4096 }, // one piece exactly
        { 4095, 2, 2 }, // across a piece of the source
        { size - 10, 100, 10 }, // the file ends first
        { size, 5, 0 },
        { size + 100, 5, 0 },
        { 3, 0, 0 },
    };
    for (const Case& c : cases) {
        ::unlink((dir / "dst").c_str());
        // CreateNewFile refuses a name that exists, which is why the previous row's file is
        // removed first.
        UniqueFd out = CreateNewFile(dir / "dst", 0600);
        ASSERT_TRUE(out.Valid());
        ASSERT_EQ(::write(out.Get(), "head", 4), 4); // copied behind what is there
        const CopiedRange r = CopyRange(in.Get(), c.offset, c.length, out.Get(), buffer);
        EXPECT_TRUE(r.ok) << c.offset;
        EXPECT_EQ(r.copied, c.copied) << c.offset;
        EXPECT_TRUE(out.Close());
        // substr throws when its start lies past the end, so an offset of size + 100 is brought
        // back to size, where it gives an empty string.
        EXPECT_EQ(ReadAll(dir / "dst"),
            "head"
                + data.substr(static_cast<size_t>(std::min(c.offset, size)), static_cast<size_t>(c.copied)))
            << c.offset;
    }
    // The source's own position is left alone.
    EXPECT_EQ(::lseek(in.Get(), 0, SEEK_CUR), 0);
    // A write that fails says so.
    UniqueFd readOnly = OpenForReading(dir / "src");
    // The output is open for reading only, so the first write fails and no byte counts as copied.
    const CopiedRange failed = CopyRange(in.Get(), 0, 100, readOnly.Get(), buffer);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.copied, 0);
}
