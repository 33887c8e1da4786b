/*
 * Turns a project folder into a saver package, or into a copy of an engine program with the
 * package at its end. ReadProjectFolder gathers pictures, sounds and INI texts through a
 * SaverFileSet, which refuses names the package cannot list. SaverRecords arranges the result as a
 * tree of PackageRecord, and WriteRecords and WriteRecord walk that tree, calling each other for
 * nested packages. Lengths go out ahead of contents, so PackageRecord::Size and the writers must
 * agree byte for byte. WriteSaverFile builds the file under a temporary name and renames it once
 * it is complete.
 */
#include "package/PackageWriter.h"

#include "package/PackageReader.h"
#include "package/StalePackageFolders.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qlc {
namespace {

// Size of the stack buffer that file contents pass through, so memory use does not grow with the
// file: 2500 bytes go out as 1001, 1001 and 498.
constexpr size_t kPieceSize = 1001;

// Lowest byte first, whatever the byte order of the machine: 258 becomes 02 01 00 00. The shifts
// work on the unsigned value, so negative numbers are no special case.
void AppendInt32(std::string& out, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
    out += static_cast<char>((u >> 16) & 0xFF);
    out += static_cast<char>((u >> 24) & 0xFF);
}

// A sink for the package bytes: either a string or a file descriptor.
class Sink {
public:
    explicit Sink(std::string* s)
        : m_str(s)
    {
    }
    explicit Sink(int fd)
        : m_fd(fd)
    {
    }
    void Put(const char* p, size_t n)
    {
        if (m_str) {
            m_str->append(p, n);
            return;
        }
        if (!WriteFully(m_fd, p, n))
            throw PackageWriteError(std::string("cannot write the package: ") + std::strerror(errno));
    }
    void Put(const std::string& s) { Put(s.data(), s.size()); }

private:
    std::string* m_str = nullptr;
    int m_fd = -1;
};

void WriteRecords(Sink& sink, const std::vector<PackageRecord>& records);

// Writes the 4-byte length, then exactly that many content bytes, since the length is what tells
// where the next record starts.
void WriteRecord(Sink& sink, const PackageRecord& r)
{
    const int64_t size = r.Size();
    std::string len;
    AppendInt32(len, static_cast<int32_t>(size));
    sink.Put(len);
    switch (r.kind) {
    case PackageRecord::Kind::Bytes:
        sink.Put(r.bytes);
        break;
    case PackageRecord::Kind::Nested:
        WriteRecords(sink, r.nested);
        break;
    case PackageRecord::Kind::File: {
        const UniqueFd in = OpenForReading(r.path);
        if (!in.Valid())
            throw PackageWriteError("cannot read " + r.path);
        char buf[kPieceSize];
        int64_t copied = 0;
        // The length is already written, so copying stops at size even if the file has grown
        // since. If it has shrunk, the loop ends early and the check after it throws.
        while (copied < size) {
            const size_t got
                = ReadFully(in.Get(), buf, static_cast<size_t>(std::min<int64_t>(kPieceSize, size - copied)));
            if (got == 0)
                break;
            sink.Put(buf, got);
            copied += static_cast<int64_t>(got);
        }
        if (copied != size)
            throw PackageWriteError(r.path + " changed while it was packed");
        break;
    }
    }
}

// Marker, 4-byte count, then the records in order. PackageRecord::Size counts the first two as 13
// + 4 bytes, so a change here needs one there.
void WriteRecords(Sink& sink, const std::vector<PackageRecord>& records)
{
    const auto& marker = PackageMarker();
    sink.Put(reinterpret_cast<const char*>(marker.data()), marker.size());
    std::string count;
    AppendInt32(count, static_cast<int32_t>(records.size()));
    sink.Put(count);
    for (const auto& r : records)
        WriteRecord(sink, r);
}

} // namespace

PackageRecord PackageRecord::FromBytes(std::string data)
{
    PackageRecord r;
    r.kind = Kind::Bytes;
    r.bytes = std::move(data);
    return r;
}

PackageRecord PackageRecord::FromFile(std::string filePath)
{
    PackageRecord r;
    r.kind = Kind::File;
    r.path = std::move(filePath);
    return r;
}

PackageRecord PackageRecord::FromRecords(std::vector<PackageRecord> records)
{
    PackageRecord r;
    r.kind = Kind::Nested;
    r.nested = std::move(records);
    return r;
}

int64_t PackageRecord::Size() const
{
    int64_t size = 0;
    switch (kind) {
    case Kind::Bytes:
        size = static_cast<int64_t>(bytes.size());
        break;
    case Kind::File: {
        const std::optional<int64_t> fileSize = RegularFileSize(path);
        if (!fileSize)
            throw PackageWriteError("missing file: " + path);
        size = *fileSize;
        break;
    }
    case Kind::Nested:
        // 13 bytes of marker and 4 of count, then 4 bytes of length ahead of each content. Two
        // byte records of 3 and 5 bytes give 17 + 7 + 9 = 33.
        size = 13 + 4;
        for (const auto& r : nested)
            size += 4 + r.Size();
        break;
    }
    // The length field is a signed 32-bit number. The sum is kept in 64 bits, so it can pass the
    // limit and be caught here instead of wrapping.
    if (size > INT32_MAX)
        throw PackageWriteError("too large for a package record (more than 2 GiB)");
    return size;
}

std::string PackageBytes(const std::vector<PackageRecord>& records)
{
    std::string out;
    Sink sink(&out);
    WriteRecords(sink, records);
    return out;
}

void WritePackage(int fd, const std::vector<PackageRecord>& records)
{
    Sink sink(fd);
    WriteRecords(sink, records);
}

// The order is fixed: the three INI texts as a nested package, the name list, the files as a
// nested package, the UI description. Name n belongs to file n, as one loop fills both.
std::vector<PackageRecord> SaverRecords(const SaverContent& content)
{
    std::string names;
    std::vector<PackageRecord> files;
    for (size_t i = 0; i < content.files.size(); ++i) {
        if (i)
            names += "\r\n";
        names += content.files[i].name;
        files.push_back(PackageRecord::FromFile(content.files[i].source));
    }
    std::vector<PackageRecord> project;
    project.push_back(PackageRecord::FromBytes(content.fileListIni));
    project.push_back(PackageRecord::FromBytes(content.settingsIni));
    project.push_back(PackageRecord::FromBytes(content.uiSettingsIni));

    std::vector<PackageRecord> top;
    top.push_back(PackageRecord::FromRecords(std::move(project)));
    top.push_back(PackageRecord::FromBytes(names));
    top.push_back(PackageRecord::FromRecords(std::move(files)));
    // A file path takes precedence over generated text. With neither, the record holds a 0 and a
    // line break, which keeps the record count at four.
    if (!content.uiDescription.empty())
        top.push_back(PackageRecord::FromFile(content.uiDescription));
    else
        top.push_back(PackageRecord::FromBytes(
            content.uiDescriptionText.empty() ? "0\r\n" : content.uiDescriptionText));
    return top;
}

const char* ProjectFolderHelp()
{
    return "A project folder holds project.ini and the files it names (paths relative to the folder):\n"
           "  [General]   ProductName=, Publisher=, Website=\n"
           "  [Default]   Stretch=1, Proportional=0, Sound=1, Random=1, Duration=30, Transition=1,\n"
           "              TransitionTime=2000, TransitionEffects=1,2,...,169, Speed=100, Music=1,\n"
           "              ShowImageMode=0, ... (display settings; missing keys keep these defaults;\n"
           "              Proportional=1 keeps photos in shape, Random=0 stays on the first\n"
           "              picture, ShowImageMode 0 random, 1 list order, 2 ticked, 3 selected)\n"
           "  [Advance]   MusicFile=a.mp3;b.ogg  MusicMode=0  PreviewFile=preview.jpg\n"
           "  [Build]     authoring settings, packed as they are\n"
           "  [FileList]  one line per picture: PATH=1 (shown) or PATH=0 (left out by default)\n"
           "  [Files]     one line per other packaged file (sounds, sprites, ...): PATH=\n"
           "  [UI]        UIFile=QLGUI.qui (the configuration window description; without one\n"
           "              the screensaver gets the built-in window)\n"
           "The preview picture and music files without a folder part are packed automatically.\n"
           "Every packaged file is stored under its file name alone, so file names must differ\n"
           "(ignoring case) and must be representable in Windows-1252.\n";
}

std::string ListingProblem(const std::string& name, bool music)
{
    if (name.empty())
        return "it is empty";
    if (name.find_first_of("\r\n") != std::string::npos)
        return "it holds a line break";
    if (Trim(name) != name)
        return "it begins or ends with a blank or a control character";
    // List lines have the form name=1, so an equals sign in the name would blur where it ends:
    // a=b.jpg=1 could be read as key a.
    if (name.find('=') != std::string::npos)
        return "it holds \"=\"";
    if (name[0] == '[' || name[0] == ';')
        return std::string("it begins with \"") + name[0] + "\"";
    if (music && name.find(';') != std::string::npos)
        return "a music file's name cannot hold \";\"";
    return {};
}

// The tests come before the first change to the set, so a refused file leaves it as it was.
std::string SaverFileSet::Add(const std::string& source, const std::string& listed, const char* what)
{
    const std::string name = PackagedFileName(listed);
    if (name.empty())
        throw PackageWriteError(std::string("bad file name in ") + what + ": \"" + listed + "\"");
    if (!IsRegularFile(source))
        throw PackageWriteError(std::string("missing file (") + what + "): " + source);
    // The name must survive the trip to Windows-1252 and back. A character without a code there
    // does not return unchanged, and the file is refused.
    const std::string bytes = Utf8ToCp1252(name);
    if (Cp1252ToUtf8(bytes) != name)
        throw PackageWriteError("file name cannot be stored in Windows-1252: " + name);
    const std::string problem = ListingProblem(name, std::string_view(what) == "MusicFile");
    if (!problem.empty())
        throw PackageWriteError(
            "file name cannot be listed in the package: \"" + name + "\" (" + problem + ")");
    for (const char* reserved :
        { kProjectRecordName, kFileNamesRecordName, kFilesRecordName, kUIRecordName, kPackageFolderMarkName })
        if (SameText(name, reserved))
            throw PackageWriteError("file name reserved by the package: " + name);
    // try_emplace leaves an existing entry alone, so at->second is still the path that took the
    // name first. day/Sun.jpg and night/sun.JPG both give the key sun.jpg and collide.
    const auto [at, added] = m_listedByLowerName.try_emplace(LowerCase(name), listed);
    if (!added)
        throw PackageWriteError(
            "names collide: \"" + at->second + "\" and \"" + listed + "\" would both be packed as " + name);
    m_files.push_back({ bytes, source });
    return bytes;
}

bool SaverFileSet::Contains(const std::string& listed) const
{
    return m_listedByLowerName.contains(LowerCase(PackagedFileName(listed)));
}

// Order matters: pictures and [Files] entries are added first, so that a preview or music file
// they already brought in can be skipped instead of colliding in Add.
SaverContent ReadProjectFolder(const std::string& folderArg, const PictureFilter& filter)
{
    const std::string folder = IncludeTrailingPathDelimiter(folderArg);
    const std::string iniPath = folder + "project.ini";
    if (!IsRegularFile(iniPath))
        throw PackageWriteError("no project.ini in " + folderArg);
    std::string iniText;
    try {
        iniText = ReadWholeFile(iniPath, SIZE_MAX);
    } catch (const FileError& e) {
        throw PackageWriteError(e.what());
    }
    const IniFile ini = IniFile::FromText(iniText);

    SaverFileSet files;
    std::string fileList = "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\n";
    for (const auto& key : ini.ReadSection("FileList")) {
        // The filter is asked about existing files only; a missing one goes on to Add, which
        // throws with its path. A picture turned down here enters neither the file set nor the
        // list.
        if (filter && IsRegularFile(folder + key) && !filter(folder + key, key))
            continue;
        const std::string bytes = files.Add(folder + key, key, "FileList");
        fileList += bytes + "=" + (ini.ReadBool("FileList", key, true) ? "1" : "0") + "\r\n";
    }
    for (const auto& key : ini.ReadSection("Files"))
        files.Add(folder + key, key, "Files");

    const std::string preview = ini.ReadString("Advance", "PreviewFile", "");
    if (!preview.empty() && !files.Contains(preview))
        files.Add(folder + preview, preview, "PreviewFile");
    for (const auto& music : Split(ini.ReadString("Advance", "MusicFile", ""), ';')) {
        const std::string m = Trim(music);
        // Music with a folder part is neither packed nor reported. Other entries are packed unless
        // the set already has a file of that name.
        if (!m.empty() && ExtractFilePath(m).empty() && !files.Contains(m))
            files.Add(folder + m, m, "MusicFile");
    }

    SaverContent content;
    std::string ui = ini.ReadString("UI", "UIFile", "");
    if (ui.empty() && IsRegularFile(folder + kUIRecordName))
        ui = kUIRecordName;
    if (!ui.empty()) {
        if (!IsRegularFile(folder + ui))
            throw PackageWriteError("missing file (UIFile): " + folder + ui);
        content.uiDescription = folder + ui;
    }

    content.files = files.TakeFiles();
    // fileList already holds the Windows-1252 names returned by Add and must not be converted
    // again.
    content.fileListIni = fileList;
    content.settingsIni = Utf8ToCp1252(iniText);
    content.uiSettingsIni = "[UI]\r\nUIFile=" + Utf8ToCp1252(ui) + "\r\n";
    return content;
}

// force lifts the ban on an existing output and nothing else; the engine tests run regardless.
// WriteSaverFile repeats these checks itself, so calling this first is optional.
void CheckSaverOutput(const std::string& output, const WriteSaverOptions& options)
{
    if (!options.force && EntryExists(output))
        throw PackageWriteError(output + " exists (use --force to replace it)");
    if (!options.engine.empty()) {
        if (!IsRegularFile(options.engine))
            throw PackageWriteError("missing engine: " + options.engine);
        if (FindPackage(options.engine).found)
            throw PackageWriteError(options.engine + " already holds a screensaver package");
    }
}

void WriteSaverFile(const std::string& output, const SaverContent& content, const WriteSaverOptions& options)
{
    CheckSaverOutput(output, options);
    const std::vector<PackageRecord> records = SaverRecords(content);
    for (const auto& r : records)
        r.Size(); // reports missing files before anything is written

    // The temporary file sits in the output's folder because rename cannot cross file systems.
    // out/a.scr gives out/.a.scr.XXXXXX, whose last six letters mkstemp replaces.
    std::string tmpl = ExtractFilePath(output) + "." + ExtractFileName(output) + ".XXXXXX";
    if (ExtractFilePath(output).empty())
        tmpl = "./" + tmpl;
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    UniqueFd fd(::mkstemp(buf.data()));
    if (!fd.Valid())
        throw PackageWriteError("cannot create " + output + ": " + std::strerror(errno));
    const std::string tmp(buf.data());
    try {
        if (!options.engine.empty()) {
            const UniqueFd engine = OpenForReading(options.engine);
            if (!engine.Valid() || !CopyAll(engine.Get(), fd.Get()))
                throw PackageWriteError("cannot copy " + options.engine + ": " + std::strerror(errno));
        }
        WritePackage(fd.Get(), records);
        // mkstemp makes the file accessible to its owner alone, hence the chmod: 0755 for a
        // runnable engine, 0644 for a bare package. The fsync puts the data on disk before the
        // rename makes it visible.
        if (::fchmod(fd.Get(), options.engine.empty() ? 0644 : 0755) != 0 || ::fsync(fd.Get()) != 0)
            throw PackageWriteError("cannot write " + output + ": " + std::strerror(errno));
        if (!fd.Close())
            throw PackageWriteError("cannot write " + output + ": " + std::strerror(errno));
    } catch (...) {
        // On a failure in any step above, the partial file is closed and removed, and the error
        // travels on.
        fd.Reset();
        ::unlink(tmp.c_str());
        throw;
    }
    if (::rename(tmp.c_str(), output.c_str()) != 0) {
        // unlink may overwrite errno, so the reason for the failed rename is saved first.
        const int err = errno;
        ::unlink(tmp.c_str());
        throw PackageWriteError("cannot write " + output + ": " + std::strerror(err));
    }
}

} // namespace qlc
