#include "package/PackageReader.h"

#include "package/ProjectSettings.h"
#include "package/StalePackageFolders.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/Ticks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace qlc {
namespace {

constexpr size_t kPieceSize = 1001;
constexpr size_t kMarkerLength = 13;
// The longest file-name list read; anything behind it is ignored.
constexpr size_t kMaxNameListBytes = 64u << 20;

// The marker text as the program carries it. The pointer is passed through
// an empty asm statement so that the compiler cannot fold the shifted bytes
// into the program image.
const char* MarkerText()
{
    const char* text = "{QLRESROURCE}";
    asm volatile("" : "+r"(text));
    return text;
}

bool ReadInt32(int fd, int32_t& value)
{
    uint8_t b[4];
    if (ReadFully(fd, b, 4) != 4)
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
        | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
}

struct FolderState {
    std::mutex lock;
    std::string path; // with trailing '/'; empty until created
    bool numberTaken = false;
    int32_t number = 0;
};

FolderState& Folder()
{
    static FolderState state;
    return state;
}

std::string& ProgramPathStorage()
{
    static std::string path;
    return path;
}

bool IsReservedName(const std::string& name)
{
    // The package's own records and the project record's short-lived files
    // live in the package folder too; a packaged file must not replace them.
    for (const char* r :
        { kProjectRecordName, kFileNamesRecordName, kFilesRecordName, kUIRecordName, kPackageFolderMarkName })
        if (name == r)
            return true;
    return name.starts_with("QLQLC.~") && name.ends_with(".tmp");
}

// The number of records the package in path really holds: its count, or
// fewer where the file ends before them; counting stops after limit + 1.
size_t CountRecords(const std::string& path, size_t limit)
{
    const PackageLocation loc = FindPackage(path);
    if (!loc.found || loc.count <= 0)
        return 0;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    if (!f || ::fseeko(f.get(), loc.offset + 4, SEEK_SET) != 0)
        return 0;
    struct stat st { };
    if (::fstat(::fileno(f.get()), &st) != 0)
        return 0;
    size_t records = 0;
    int64_t pos = loc.offset + 4;
    uint8_t b[4];
    while (
        records < static_cast<size_t>(loc.count) && records <= limit && std::fread(b, 1, 4, f.get()) == 4) {
        const int32_t length
            = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
                | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        if (length < 0)
            break;
        pos += 4;
        ++records; // a record cut short by the end of the file is still extracted
        if (pos + length >= st.st_size)
            break;
        pos += length;
        if (length > 0 && ::fseeko(f.get(), pos, SEEK_SET) != 0)
            break;
    }
    return records;
}

// The first maxLines lines of the file (lines end with CR LF, LF or CR),
// read piece by piece so that nothing behind them is held.
std::vector<std::string> ReadLines(const std::string& path, size_t maxLines)
{
    std::vector<std::string> lines;
    if (maxLines == 0)
        return lines;
    const UniqueFd fd = OpenForReading(path);
    if (!fd.Valid())
        return lines;
    std::string line;
    bool afterCr = false;
    size_t total = 0;
    char buf[kPieceSize];
    while (lines.size() < maxLines && total < kMaxNameListBytes) {
        const size_t n = ReadFully(fd.Get(), buf, sizeof buf);
        if (n == 0)
            break;
        total += n;
        for (size_t i = 0; i < n && lines.size() < maxLines; ++i) {
            const char c = buf[i];
            if (afterCr && c == '\n') {
                afterCr = false;
                continue;
            }
            afterCr = c == '\r';
            if (c == '\n' || c == '\r')
                lines.push_back(std::move(line)), line.clear();
            else
                line += c;
        }
    }
    if (!line.empty() && lines.size() < maxLines)
        lines.push_back(std::move(line));
    return lines;
}

// Removes a file before a record takes its name: any entry when replacing
// is asked for (a link goes, its target stays), otherwise only a regular
// file (the earlier record's, created by us with O_EXCL).
void RemoveOwnFile(const std::string& name, bool anyEntry)
{
    struct stat st { };
    if (anyEntry || (::lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)))
        ::unlink(name.c_str());
}

} // namespace

const std::array<uint8_t, 13>& PackageMarker()
{
    static const std::array<uint8_t, 13> marker = [] {
        std::array<uint8_t, 13> m {};
        const char* text = MarkerText();
        for (size_t i = 0; i < kMarkerLength; ++i)
            m[i] = static_cast<uint8_t>(text[i] + 1);
        return m;
    }();
    return marker;
}

const std::string& ProgramFilePath()
{
    return ProgramPathStorage();
}

void SetProgramFilePath(std::string path)
{
    ProgramPathStorage() = std::move(path);
}

PackageLocation FindPackage(const std::string& path)
{
    PackageLocation loc;
    UniqueFd fd = OpenForReading(path);
    if (!fd.Valid())
        return loc;
    const char* text = MarkerText();
    uint8_t buf[kPieceSize];
    int64_t count = 0;
    size_t m = 1;
    for (;;) {
        const size_t n = ReadFully(fd.Get(), buf, sizeof buf);
        if (n == 0)
            return loc;
        for (size_t i = 0; i < n; ++i) {
            ++count;
            // The byte that breaks a partial match is not tested again as a
            // possible first marker character.
            if (static_cast<uint8_t>(buf[i] - 1) == static_cast<uint8_t>(text[m - 1])) {
                if (m == kMarkerLength) {
                    loc.found = true;
                    loc.offset = count;
                    int32_t value = 0;
                    if (::lseek(fd.Get(), count, SEEK_SET) == count && ReadInt32(fd.Get(), value))
                        loc.count = value;
                    return loc;
                }
                ++m;
            } else {
                m = 1;
            }
        }
    }
}

int ExtractRecords(const std::string& path, const std::vector<std::string>& names, ExtractOptions options)
{
    const PackageLocation loc = FindPackage(path);
    if (!loc.found || loc.count <= 0)
        return 0;
    UniqueFd in = OpenForReading(path);
    if (!in.Valid())
        return 0;
    struct stat st { };
    if (::fstat(in.Get(), &st) != 0)
        return 0;
    const int64_t fileSize = st.st_size;
    int32_t n = 0;
    if (::lseek(in.Get(), loc.offset, SEEK_SET) != loc.offset || !ReadInt32(in.Get(), n) || n <= 0)
        return 0;

    int written = 0;
    // Files this call created: a later record of the same name replaces its
    // earlier one, while a file that was there before is never touched.
    std::set<std::string> created;
    const size_t records = std::min<size_t>(static_cast<size_t>(n), names.size());
    char buf[kPieceSize];
    for (size_t i = 0; i < records; ++i) {
        int32_t length = 0;
        if (!ReadInt32(in.Get(), length) || length < 0)
            break; // no further record can be located
        const int64_t pos = ::lseek(in.Get(), 0, SEEK_CUR);
        const int64_t available = pos < 0 ? 0 : std::max<int64_t>(0, fileSize - pos);
        const std::string& name = names[i];

        UniqueFd out;
        if (!name.empty()) {
            if (options.overwrite || created.count(name) != 0)
                RemoveOwnFile(name, options.overwrite);
            out = CreateNewFile(name, options.fileMode);
            if (out.Valid())
                created.insert(name);
        }
        if (!out.Valid()) {
            // Skip the record's bytes.
            if (length > available)
                break;
            ::lseek(in.Get(), length, SEEK_CUR);
            continue;
        }
        int64_t left = length;
        bool truncated = false;
        while (left > 0) {
            const size_t want = static_cast<size_t>(std::min<int64_t>(left, kPieceSize));
            const size_t got = ReadFully(in.Get(), buf, want);
            if (got == 0) {
                truncated = true;
                break;
            }
            if (!WriteFully(out.Get(), buf, got))
                throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
            left -= static_cast<int64_t>(got);
        }
        ++written;
        if (truncated)
            break; // the package ends inside this record
    }
    return written;
}

namespace {

// One record's place: its content starts at offset; `whole` when the file
// holds all of its length bytes.
struct RecordPlace {
    int64_t offset = 0;
    int64_t length = 0;
    bool whole = false;
};

// The records of the package whose count is at countOffset, within the
// first end bytes of fd; records the file ends before are absent from the
// result. declared is set to the record count stored (0 when unreadable).
std::vector<RecordPlace> WalkRecords(int fd, int64_t countOffset, int64_t end, int32_t& declared)
{
    std::vector<RecordPlace> places;
    declared = 0;
    int32_t n = 0;
    if (countOffset + 4 > end || ::lseek(fd, countOffset, SEEK_SET) != countOffset || !ReadInt32(fd, n)
        || n <= 0)
        return places;
    declared = n;
    int64_t pos = countOffset + 4;
    for (int32_t i = 0; i < n && pos + 4 <= end; ++i) {
        uint8_t b[4];
        if (::pread(fd, b, 4, pos) != 4)
            break;
        const auto length
            = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
                | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
        if (length < 0)
            break;
        pos += 4;
        places.push_back(RecordPlace { pos, length, pos + length <= end });
        pos += length;
    }
    return places;
}

} // namespace

PackageCompleteness CheckPackageCompleteness(const std::string& path)
{
    PackageCompleteness c;
    const PackageLocation loc = FindPackage(path);
    const UniqueFd fd = OpenForReading(path);
    struct stat st { };
    if (!loc.found || !fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return c;
    int32_t topCount = 0;
    const std::vector<RecordPlace> top = WalkRecords(fd.Get(), loc.offset, st.st_size, topCount);
    // Record 3 is the file bundle, a package of its own; record 4 the UI description.
    int32_t bundleCount = 0;
    std::vector<RecordPlace> bundle;
    if (top.size() >= 3) {
        const RecordPlace& b = top[2];
        const int64_t end = std::min<int64_t>(b.offset + b.length, st.st_size);
        uint8_t marker[kMarkerLength];
        if (b.offset + static_cast<int64_t>(kMarkerLength) <= end
            && ::lseek(fd.Get(), b.offset, SEEK_SET) == b.offset
            && ReadFully(fd.Get(), marker, kMarkerLength) == kMarkerLength
            && std::equal(marker, marker + kMarkerLength, PackageMarker().begin()))
            bundle = WalkRecords(fd.Get(), b.offset + static_cast<int64_t>(kMarkerLength), end, bundleCount);
    }
    c.files = bundleCount + 1;
    c.shortFiles = bundleCount
        - static_cast<int>(
            std::count_if(bundle.begin(), bundle.end(), [](const RecordPlace& r) { return r.whole; }));
    if (top.size() < 4 || !top[3].whole)
        ++c.shortFiles;
    (void)topCount;
    return c;
}

std::string PackageEndsEarlyText(const PackageCompleteness& c)
{
    return "package ends early: " + std::to_string(c.shortFiles) + " of " + std::to_string(c.files)
        + (c.files == 1 ? " file is short" : " files are short");
}

std::string PackagedFileName(const std::string& line)
{
    // The file is opened by its C string: what follows a NUL is not part of it.
    std::string name = ExtractFileName(line.substr(0, line.find('\0')));
    if (name == "." || name == "..")
        return {};
    return name;
}

std::string PackageFolder()
{
    FolderState& state = Folder();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.path.empty() && IsPrivateFolder(state.path))
        return state.path;
    state.path.clear();

    if (!state.numberTaken) {
        state.number = static_cast<int32_t>(GetTickCount()) % 10000;
        state.numberTaken = true;
    }
    std::string name = ExtractFileName(ProgramFilePath());
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    const std::string base = PackageTempDirectory() + "/" + name;
    for (int attempt = 0; attempt < 20000; ++attempt) {
        const std::string candidate = base + std::to_string(state.number);
        bool created = false;
        try {
            created = CreatePrivateFolder(candidate);
        } catch (const FileError& e) {
            throw PackageFolderError(
                "cannot create the package folder " + candidate + ": " + std::strerror(e.ErrorNumber()));
        }
        if (created) {
            MarkPackageFolder(candidate); // lets a later start remove it should this run be killed
            state.path = candidate + "/";
            return state.path;
        }
        // Never use a folder that already exists: take the next number.
        state.number = state.number >= 9999 ? -9999 : state.number + 1;
    }
    throw PackageFolderError("cannot create a package folder in " + PackageTempDirectory());
}

std::vector<std::string> ReadPackagedNames(const std::string& folder)
{
    const size_t records = CountRecords(folder + kFilesRecordName, kMaxPackagedFiles);
    if (records > kMaxPackagedFiles)
        VerboseOnce("the package holds more than " + std::to_string(kMaxPackagedFiles)
            + " files; only the first " + std::to_string(kMaxPackagedFiles) + " are unpacked");
    std::vector<std::string> names
        = ReadLines(folder + kFileNamesRecordName, std::min(records, kMaxPackagedFiles));
    for (std::string& name : names)
        name = PackagedFileName(Cp1252ToUtf8(name));
    return names;
}

bool HasPackageFolder()
{
    FolderState& state = Folder();
    std::lock_guard<std::mutex> guard(state.lock);
    return !state.path.empty();
}

void ResetPackageFolderForTesting(int32_t number)
{
    FolderState& state = Folder();
    std::lock_guard<std::mutex> guard(state.lock);
    state.path.clear();
    state.number = number;
    state.numberTaken = true;
}

void LoadSaverPackage(TQLCProject& project, const std::string& programPath)
{
    if (!FindPackage(programPath).found)
        throw NoPackageError(programPath);
    const std::string folder = PackageFolder();
    const std::string projectRecord = folder + kProjectRecordName;
    const std::string nameList = folder + kFileNamesRecordName;
    const std::string bundle = folder + kFilesRecordName;
    const std::string ui = folder + kUIRecordName;
    ExtractRecords(programPath, { projectRecord, nameList, bundle, ui });

    std::vector<std::string> targets = ReadPackagedNames(folder);
    for (std::string& name : targets)
        name = name.empty() || IsReservedName(name) ? std::string() : folder + name;
    ExtractRecords(bundle, targets);

    project.LoadFromProjectRecord(projectRecord);

    for (auto& file : project.FileList.Files)
        file = folder + PackagedFileName(Cp1252ToUtf8(file));
    std::string& preview = project.Setting.PreviewFile;
    if (!preview.empty()) {
        const std::string name = PackagedFileName(Cp1252ToUtf8(preview));
        preview = name.empty() ? std::string() : folder + name;
    }
    project.UISetting.UIFile = ui;
}

void RemovePackageFiles(TQLCProject& project)
{
    (void)project;
    RemovePackageFolder();
}

void RemovePackageFolder()
{
    FolderState& state = Folder();
    std::string folder;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        folder = state.path;
    }
    if (folder.empty() || !IsPrivateFolder(folder))
        return;
    // The path is forgotten only once the folder is gone, so that a second
    // caller (the watchdog, while the first is still at it) removes it too.
    struct Forget {
        FolderState& state;
        const std::string& folder;
        ~Forget()
        {
            std::lock_guard<std::mutex> guard(state.lock);
            if (state.path == folder)
                state.path.clear();
        }
    } forget { state, folder };
    for (const auto& name : ReadPackagedNames(folder)) {
        if (!name.empty())
            ::unlink((folder + name).c_str());
    }
    for (const char* r : { kProjectRecordName, kFilesRecordName, kFileNamesRecordName, kUIRecordName })
        ::unlink((folder + r).c_str());
    // The folder is private to this run: whatever else is in it (a file cut
    // short by a signal, a short-lived record file) goes too.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..")
                ::unlink((folder + n).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

std::string GetLongFileName(const std::string& path)
{
    if (path.empty() || path.find("\\\\") != std::string::npos
        || path.find_first_of("*?") != std::string::npos)
        return {};
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return {};
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    if (ec)
        return {};
    return abs.lexically_normal().string();
}

} // namespace qlc
