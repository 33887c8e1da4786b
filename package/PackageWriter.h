#pragma once
// Writing saver packages: the marker, the record count and the records,
// with file contents streamed in pieces. Used by qlcpack, the demo and the
// tests.
#include <cstdint>
#include <stdexcept>
#include <string>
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
    std::string uiDescription; // the path of the UI description; empty for an empty one
};

// The four top-level records.
std::vector<PackageRecord> SaverRecords(const SaverContent& content);

// Reads a project folder (project.ini with [General], [Default], [Advance],
// [Build], [FileList], [Files] and [UI]). Throws PackageWriteError with a
// message a user can act on: missing files, colliding names, ...
SaverContent ReadProjectFolder(const std::string& folder);

struct WriteSaverOptions {
    std::string engine; // when set: a copy of this program with the package appended
    bool force = false; // replace an existing output file
};

// Writes the package (or the engine with the package appended, executable)
// to output, replacing it atomically.
void WriteSaverFile(const std::string& output, const SaverContent& content, const WriteSaverOptions& options);

// The help text describing the project folder format.
const char* ProjectFolderHelp();

} // namespace qlc
