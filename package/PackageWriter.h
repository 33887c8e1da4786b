#pragma once
// Writing saver packages: the marker, the record count and the records,
// with file contents streamed in pieces. Used by qlcpack, the demo and the
// tests.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace qlc {

class PackageWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One record: bytes held in memory, the contents of a file, or a nested package.
struct PackageRecord {
    enum class Kind { Bytes, File, Nested };
    Kind kind = Kind::Bytes;
    std::string bytes; // Bytes
    std::string path; // File
    std::vector<PackageRecord> nested; // Nested

    static PackageRecord FromBytes(std::string data);
    static PackageRecord FromFile(std::string filePath);
    static PackageRecord FromRecords(std::vector<PackageRecord> records);

    // The record's content length; throws PackageWriteError for a missing
    // file or a content longer than a record can hold.
    int64_t Size() const;
};

// The marker, the count and the records, all in memory (small packages, tests).
std::string PackageBytes(const std::vector<PackageRecord>& records);
// Appends a package to an open file descriptor.
void WritePackage(int fd, const std::vector<PackageRecord>& records);

// What a saver package holds.
struct SaverContent {
    std::string fileListIni; // [FileListHeader], [FileList]
    std::string settingsIni; // [General], [Default], [Advance], [Build], ...
    std::string uiSettingsIni; // [UI] UIFile=
    struct File {
        std::string name; // the name as listed in the package (Windows-1252 bytes)
        std::string source; // the file to pack
    };
    std::vector<File> files;
    std::string uiDescription; // the path of the UI description file
    // The description itself when no file is named (a generated one); with
    // neither, the package holds an empty description.
    std::string uiDescriptionText;
};

// The files of a package as they are put together. Every file is packed
// under its file name alone and listed in the package's INI texts and its
// name list, so each name is checked as it comes.
class SaverFileSet {
public:
    // Adds the file source under the file-name part of listed (a path
    // relative to the project, as the user wrote or sees it); what says where
    // it was named, for messages. Returns the name as packaged (Windows-1252
    // bytes). Throws PackageWriteError naming the file: a missing file, a bad
    // or reserved name, one that Windows-1252 cannot write or the package's
    // lists cannot hold (see ListingProblem), and two names that are the
    // same when case is ignored (naming both).
    std::string Add(const std::string& source, const std::string& listed, const char* what);
    // Whether a file of that name (any case) has been added.
    bool Contains(const std::string& listed) const;
    const std::vector<SaverContent::File>& Files() const { return m_files; }
    std::vector<SaverContent::File> TakeFiles() { return std::move(m_files); }

private:
    std::vector<SaverContent::File> m_files;
    std::unordered_map<std::string, std::string> m_listedByLowerName;
};

// Why a packaged name cannot stand in the package's lists (an INI key of
// [FileList] or [Files], a line of the name list, and, for music, an entry of
// the ";"-separated MusicFile), or empty when it can: line breaks, blanks or
// control characters at either end, "=", a leading "[" or ";", and ";" in
// music.
std::string ListingProblem(const std::string& name, bool music);

// Decides for each picture of a project (the file to pack, and the name it
// is listed under) whether it is packed: true packs it, false leaves it out
// of the package; throwing PackageWriteError refuses the project.
using PictureFilter = std::function<bool(const std::string& source, const std::string& listed)>;

// The four top-level records.
std::vector<PackageRecord> SaverRecords(const SaverContent& content);

// Reads a project folder (project.ini with [General], [Default], [Advance],
// [Build], [FileList], [Files] and [UI]). Throws PackageWriteError with a
// message a user can act on: missing files, colliding names, ... Each
// picture of [FileList] goes through the filter, when one is given. A
// folder that names no UI description gives content with neither
// uiDescription nor uiDescriptionText.
SaverContent ReadProjectFolder(const std::string& folder, const PictureFilter& filter = {});

struct WriteSaverOptions {
    std::string engine; // when set: a copy of this program with the package appended
    bool force = false; // replace an existing output file
};

// What WriteSaverFile refuses before it reads anything: an output that
// exists (without force), an engine that is missing or already holds a
// package. Throws PackageWriteError, so that a tool can say so before it
// reads and checks every picture.
void CheckSaverOutput(const std::string& output, const WriteSaverOptions& options);

// Writes the package (or the engine with the package appended, executable)
// to output, replacing it atomically.
void WriteSaverFile(const std::string& output, const SaverContent& content, const WriteSaverOptions& options);

// The help text describing the project folder format.
const char* ProjectFolderHelp();

} // namespace qlc
