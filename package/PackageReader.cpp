#include "package/PackageReader.h"

#include "package/MarkerSearch.h"
#include "package/StalePackageFolders.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace qlc {
namespace {

constexpr size_t kMarkerLength = 13;
// The longest file-name list read; anything behind it is ignored.
constexpr size_t kMaxNameListBytes = 64u << 20;
// The pieces the file-name list is read in.
constexpr size_t kLinePiece = 64 * 1024;
// The top-level records: project record, file-name list, file bundle, UI description.
constexpr size_t kTopRecords = 4;

// The marker text as the program carries it. The pointer is passed through
// an empty asm statement so that the compiler cannot fold the shifted bytes
// into the program image.
const char* MarkerText()
{
    const char* text = "{QLRESROURCE}";
    asm volatile("" : "+r"(text));
    return text;
}

// The 32-bit little-endian value at pos, when the bytes up to end hold it.
std::optional<int32_t> Int32At(int fd, int64_t pos, int64_t end)
{
    if (pos < 0 || pos > end - 4)
        return std::nullopt;
    uint8_t b[4];
    ssize_t n;
    do
        n = ::pread(fd, b, 4, pos);
    while (n < 0 && errno == EINTR);
    if (n != 4)
        return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8
        | static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// A package within the bytes [begin, end) of an open file: a whole file,
// or one record of the program file (the file bundle as "QLFiles.res"
// holds it), read in place.
struct ByteRange {
    int fd = -1;
    int64_t begin = 0;
    int64_t end = 0;
};

// The whole of an open file; empty when it is none or cannot be asked.
ByteRange WholeFile(const UniqueFd& fd)
{
    struct stat st { };
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return {};
    return ByteRange { fd.Get(), 0, st.st_size };
}

// The marker search within a range: the position behind the marker
// (counted from the file's start) and the count stored there (0 when the
// range ends before it).
PackageLocation FindPackageIn(const ByteRange& bytes)
{
    PackageLocation loc;
    const std::optional<int64_t> behind = FindMarker(bytes.fd, bytes.begin, bytes.end);
    if (!behind)
        return loc;
    loc.found = true;
    loc.offset = *behind;
    loc.count = Int32At(bytes.fd, *behind, bytes.end).value_or(0);
    return loc;
}

// One record as extraction meets it: its content starts at offset, and the
// bytes hold `held` of its `length` bytes.
struct RecordSpan {
    size_t index = 0;
    int64_t offset = 0;
    int64_t length = 0;
    int64_t held = 0;
};

// The records of the package in bytes (its marker at loc) as extraction
// meets them, at most limit: visit(span) for each, which returns false when
// it could not take all the bytes held. The walk ends at a length that
// cannot be read or is negative, and behind the first record that is not
// held whole (a cut record is still visited: it is extracted as far as it
// goes).
template <class Visit>
void WalkExtraction(const ByteRange& bytes, const PackageLocation& loc, size_t limit, Visit&& visit)
{
    if (!loc.found || loc.count <= 0)
        return;
    const size_t records = std::min<size_t>(static_cast<size_t>(loc.count), limit);
    int64_t pos = loc.offset + 4;
    for (size_t i = 0; i < records; ++i) {
        const std::optional<int32_t> length = Int32At(bytes.fd, pos, bytes.end);
        if (!length || *length < 0)
            break; // no further record can be located
        pos += 4;
        const int64_t held = std::min<int64_t>(*length, std::max<int64_t>(0, bytes.end - pos));
        if (!visit(RecordSpan { i, pos, *length, held }) || held < *length)
            break; // the package ends inside this record
        pos += *length;
    }
}

struct FolderState {
    std::mutex lock;
    std::string path; // with trailing '/'; empty until created
    std::string base; // chosen ahead by ChoosePackageFolderPlace; empty when not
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

// Whether a packaged file is unpacked under its packaged name: not under
// an empty name, one of the folder's own, or one no file can have.
bool IsUnpackedName(const std::string& name)
{
    return !name.empty() && name.size() <= NAME_MAX && !IsReservedName(name);
}

// The first maxLines lines of the bytes (lines end with CR LF, LF or CR),
// read piece by piece so that nothing behind them is held.
std::vector<std::string> ReadLines(const ByteRange& bytes, size_t maxLines)
{
    std::vector<std::string> lines;
    if (maxLines == 0)
        return lines;
    std::string line;
    bool afterCr = false;
    const int64_t end = std::min<int64_t>(bytes.end, bytes.begin + static_cast<int64_t>(kMaxNameListBytes));
    const auto buf = std::make_unique_for_overwrite<char[]>(kLinePiece);
    for (int64_t pos = bytes.begin; pos < end && lines.size() < maxLines;) {
        const ssize_t n = ::pread(bytes.fd, buf.get(),
            static_cast<size_t>(std::min<int64_t>(end - pos, static_cast<int64_t>(kLinePiece))), pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pos += n;
        for (ssize_t i = 0; i < n && lines.size() < maxLines; ++i) {
            const char c = buf[static_cast<size_t>(i)];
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
    const UniqueFd fd = OpenForReading(path);
    return FindPackageIn(WholeFile(fd));
}

namespace {

// The buffer records are copied through, taken once for a whole load.
class CopyBuffer {
public:
    std::span<char> Get()
    {
        if (!m_bytes)
            m_bytes = std::make_unique_for_overwrite<char[]>(kCopyBufferSize);
        return { m_bytes.get(), kCopyBufferSize };
    }

private:
    std::unique_ptr<char[]> m_bytes;
};

// Where a record that was extracted lies in its package's file.
struct ExtractedRecord {
    size_t index = 0;
    int64_t offset = 0;
    int64_t copied = 0; // bytes written: its length, or fewer where the file ends
};

// ExtractRecords of the package in bytes, its marker at loc; each record
// written is noted in extracted.
int ExtractRecordsFrom(const ByteRange& bytes, const PackageLocation& loc,
    const std::vector<std::string>& names, ExtractOptions options, CopyBuffer& buffer,
    std::vector<ExtractedRecord>* extracted = nullptr)
{
    int written = 0;
    // Files this call created: a later record of the same name replaces its
    // earlier one, while a file that was there before is never touched.
    std::set<std::string> created;
    WalkExtraction(bytes, loc, names.size(), [&](const RecordSpan& record) {
        const std::string& name = names[record.index];
        UniqueFd out;
        if (!name.empty()) {
            if (options.overwrite || created.count(name) != 0)
                RemoveOwnFile(name, options.overwrite);
            out = CreateNewFile(name, options.fileMode);
            if (out.Valid())
                created.insert(name);
        }
        if (!out.Valid())
            return true; // the record is skipped
        const CopiedRange copy = CopyRange(bytes.fd, record.offset, record.held, out.Get(), buffer.Get());
        if (!copy.ok)
            throw std::runtime_error("cannot write " + name + ": " + std::strerror(errno));
        ++written;
        if (extracted)
            extracted->push_back(ExtractedRecord { record.index, record.offset, copy.copied });
        return copy.copied == record.held;
    });
    return written;
}

// The bytes of a record that was extracted, as its file holds them; empty
// when it was not.
ByteRange ExtractedBytes(int fd, const std::vector<ExtractedRecord>& extracted, size_t index)
{
    for (const ExtractedRecord& r : extracted)
        if (r.index == index)
            return ByteRange { fd, r.offset, r.offset + r.copied };
    return {};
}

// The packaged names (see ReadPackagedNames) of a file-name list and a file
// bundle, its marker at bundleLoc.
std::vector<std::string> PackagedNames(
    const ByteRange& nameList, const ByteRange& bundle, const PackageLocation& bundleLoc)
{
    // Counting stops after kMaxPackagedFiles + 1: enough to tell that there are more.
    size_t records = 0;
    WalkExtraction(bundle, bundleLoc, kMaxPackagedFiles + 1, [&](const RecordSpan&) {
        ++records;
        return true;
    });
    if (records > kMaxPackagedFiles)
        VerboseOnce("the package holds more than " + std::to_string(kMaxPackagedFiles)
            + " files; only the first " + std::to_string(kMaxPackagedFiles) + " are unpacked");
    std::vector<std::string> names = ReadLines(nameList, std::min(records, kMaxPackagedFiles));
    for (std::string& name : names)
        name = PackagedFileName(Cp1252ToUtf8(name));
    return names;
}

} // namespace

int ExtractRecords(const std::string& path, const std::vector<std::string>& names, ExtractOptions options)
{
    const UniqueFd in = OpenForReading(path);
    const ByteRange bytes = WholeFile(in);
    CopyBuffer buffer;
    return ExtractRecordsFrom(bytes, FindPackageIn(bytes), names, options, buffer);
}

namespace {

// CheckPackageCompleteness of an open file, its marker at loc.
PackageCompleteness CompletenessOf(const ByteRange& file, const PackageLocation& loc)
{
    PackageCompleteness c;
    if (!loc.found)
        return c;
    std::vector<RecordSpan> top;
    WalkExtraction(file, loc, kTopRecords, [&](const RecordSpan& r) {
        top.push_back(r);
        return true;
    });
    // Record 3 is the file bundle, a package of its own, counted only when it
    // starts with the marker; record 4 the UI description. Only as many
    // bundle records are walked as are unpacked.
    PackageLocation bundleLoc;
    ByteRange bundle;
    if (top.size() >= 3) {
        const RecordSpan& b = top[2];
        bundle = ByteRange { file.fd, b.offset, b.offset + b.held };
        if (FindMarker(file.fd, b.offset, std::min<int64_t>(bundle.end, b.offset + kMarkerLength)))
            bundleLoc = FindPackageIn(bundle);
    }
    int64_t wholeFiles = 0;
    WalkExtraction(bundle, bundleLoc, kMaxPackagedFiles, [&](const RecordSpan& r) {
        wholeFiles += r.held == r.length ? 1 : 0;
        return true;
    });
    const int64_t files = std::clamp<int64_t>(bundleLoc.count, 0, static_cast<int64_t>(kMaxPackagedFiles));
    c.files = files + 1;
    c.shortFiles = files - wholeFiles;
    if (top.size() < 4 || top[3].held < top[3].length)
        ++c.shortFiles;
    return c;
}

} // namespace

PackageCompleteness CheckPackageCompleteness(const std::string& path)
{
    const UniqueFd fd = OpenForReading(path);
    const ByteRange file = WholeFile(fd);
    return CompletenessOf(file, FindPackageIn(file));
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

namespace {

// The package folder's path without its number.
std::string PackageFolderBase()
{
    std::string name = ExtractFileName(ProgramFilePath());
    if (const auto dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    return PackageTempDirectory() + "/" + name;
}

} // namespace

void ChoosePackageFolderPlace()
{
    FolderState& state = Folder();
    std::lock_guard<std::mutex> guard(state.lock);
    state.base = PackageFolderBase();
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
    const std::string base = state.base.empty() ? PackageFolderBase() : std::move(state.base);
    state.base.clear();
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
    throw PackageFolderError("cannot create a package folder in " + base.substr(0, base.rfind('/')));
}

std::vector<std::string> ReadPackagedNames(const std::string& folder)
{
    const UniqueFd nameList = OpenForReading(folder + kFileNamesRecordName);
    const UniqueFd bundleFile = OpenForReading(folder + kFilesRecordName);
    const ByteRange bundle = WholeFile(bundleFile);
    return PackagedNames(WholeFile(nameList), bundle, FindPackageIn(bundle));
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
    state.base.clear();
    state.number = number;
    state.numberTaken = true;
}

namespace {

// Names the project's packaged files (its pictures, its preview picture and
// the UI description) by their places in folder, or by their packaged names
// alone for an empty folder.
void PointProjectInto(TQLCProject& project, const std::string& folder)
{
    for (auto& file : project.FileList.Files)
        file = folder + PackagedFileName(Cp1252ToUtf8(file));
    std::string& preview = project.Setting.PreviewFile;
    if (!preview.empty()) {
        const std::string name = PackagedFileName(Cp1252ToUtf8(preview));
        preview = name.empty() ? std::string() : folder + name;
    }
    project.UISetting.UIFile = folder + kUIRecordName;
}

// Some bytes of fd as a range; empty for none.
ByteRange RangeOf(int fd, const std::optional<FileBytes>& bytes)
{
    return bytes ? ByteRange { fd, bytes->offset, bytes->offset + bytes->size } : ByteRange {};
}

} // namespace

void LoadSaverPackage(TQLCProject& project, const std::string& programPath)
{
    const UniqueFd program = OpenForReading(programPath);
    const ByteRange programBytes = WholeFile(program);
    const PackageLocation loc = FindPackageIn(programBytes);
    if (!loc.found)
        throw NoPackageError(programPath);
    const std::string folder = PackageFolder();
    const std::string projectRecord = folder + kProjectRecordName;
    const std::string ui = folder + kUIRecordName;
    CopyBuffer buffer;
    std::vector<ExtractedRecord> top;
    ExtractRecordsFrom(programBytes, loc,
        { projectRecord, folder + kFileNamesRecordName, folder + kFilesRecordName, ui }, {}, buffer, &top);

    // The file bundle is split where it lies in the program file: the bytes
    // "QLFiles.res" got, so every file is what extracting from it gives.
    const ByteRange nameList = ExtractedBytes(program.Get(), top, 1);
    const ByteRange bundle = ExtractedBytes(program.Get(), top, 2);
    const PackageLocation bundleLoc = FindPackageIn(bundle);
    std::vector<std::string> targets = PackagedNames(nameList, bundle, bundleLoc);
    for (std::string& name : targets)
        name = IsUnpackedName(name) ? folder + name : std::string();
    ExtractRecordsFrom(bundle, bundleLoc, targets, {}, buffer);

    project.LoadFromProjectRecord(projectRecord);
    PointProjectInto(project, folder);
}

PackageContents::PackageContents(const std::string& programPath)
    : m_file(OpenForReading(programPath))
{
    const ByteRange programBytes = WholeFile(m_file);
    const PackageLocation loc = FindPackageIn(programBytes);
    if (!loc.found)
        throw NoPackageError(programPath);
    // The four records as LoadSaverPackage writes them into its fresh folder.
    WalkExtraction(programBytes, loc, kTopRecords, [&](const RecordSpan& record) {
        m_top.push_back(FileBytes { record.offset, record.held });
        return true;
    });
    const ByteRange bundle = RangeOf(m_file.Get(), TopRecord(2));
    const PackageLocation bundleLoc = FindPackageIn(bundle);
    const std::vector<std::string> names
        = PackagedNames(RangeOf(m_file.Get(), TopRecord(1)), bundle, bundleLoc);
    // Each name gets the bytes of the last record written under it.
    std::unordered_map<std::string, FileBytes> written;
    WalkExtraction(bundle, bundleLoc, names.size(), [&](const RecordSpan& record) {
        if (IsUnpackedName(names[record.index]))
            written[names[record.index]] = FileBytes { record.offset, record.held };
        return true;
    });
    m_files.reserve(names.size());
    for (const std::string& name : names) {
        const auto it = written.find(name);
        m_files.push_back(
            PackedFile { name, it == written.end() ? std::nullopt : std::optional(it->second) });
    }
    m_ui = TopRecord(3);
    m_completeness = CompletenessOf(programBytes, loc);
}

std::optional<FileBytes> PackageContents::TopRecord(size_t i) const
{
    return i < m_top.size() ? std::optional(m_top[i]) : std::nullopt;
}

void PackageContents::LoadProject(TQLCProject& project) const
{
    // The three INI texts, read where the project record's nested package
    // holds them, as LoadFromProjectRecord extracts them.
    const ByteRange bytes = RangeOf(m_file.Get(), TopRecord(0));
    const PackageLocation loc = FindPackageIn(bytes);
    if (loc.found && IsProjectRecordCount(loc.count)) {
        std::array<std::string, 3> texts;
        WalkExtraction(bytes, loc, texts.size(), [&](const RecordSpan& r) {
            texts[r.index] = Read(FileBytes { r.offset, r.held });
            return static_cast<int64_t>(texts[r.index].size()) == r.held;
        });
        project.LoadFromProjectTexts(texts[0], texts[1], texts[2]);
    }
    PointProjectInto(project, "");
}

std::string PackageContents::Read(const FileBytes& bytes) const
{
    std::string text(static_cast<size_t>(std::max<int64_t>(0, bytes.size)), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::pread(
            m_file.Get(), text.data() + got, text.size() - got, bytes.offset + static_cast<int64_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return text;
}

bool PackageContents::CopyTo(const FileBytes& bytes, int fd) const
{
    CopyBuffer buffer;
    const CopiedRange copy = CopyRange(m_file.Get(), bytes.offset, bytes.size, fd, buffer.Get());
    if (copy.ok && copy.copied < bytes.size)
        errno = EIO;
    return copy.ok && copy.copied == bytes.size;
}

int PackageContents::ExtractProjectRecords(
    const std::vector<std::string>& names, ExtractOptions options) const
{
    const ByteRange bytes = RangeOf(m_file.Get(), TopRecord(0));
    CopyBuffer buffer;
    return ExtractRecordsFrom(bytes, FindPackageIn(bytes), names, options, buffer);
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
