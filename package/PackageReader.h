#pragma once
// The saver package: found by its marker in the program file (or in the
// file given with --package), extracted record by record into a private
// per-run package folder, and removed again when the mode ends.
//
// Layout (integers 32-bit signed little-endian): the 13 marker bytes, the
// record count N, then N records, each a length L and L bytes. The marker
// bytes are the marker text with each character code plus one; they are
// computed at run time so that they never occur in the program image.
#include "platform/core/files/Files.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlc {

class TQLCProject;

// The shifted marker bytes.
const std::array<uint8_t, 13>& PackageMarker();

// Names of the top-level records inside the package folder.
inline constexpr const char* kProjectRecordName = "QLC.res";
inline constexpr const char* kFileNamesRecordName = "QLFilenames.res";
inline constexpr const char* kFilesRecordName = "QLFiles.res";
inline constexpr const char* kUIRecordName = "QLGUI.qui";

// The file that stands for the program file everywhere (package folder
// name, user settings file, wallpaper file, ...): argument 0 in its long
// form, or the file given with --package.
const std::string& ProgramFilePath();
void SetProgramFilePath(std::string path);

// Thrown by LoadSaverPackage when the file holds no package marker.
class NoPackageError : public std::runtime_error {
public:
    explicit NoPackageError(const std::string& file)
        : std::runtime_error("no screensaver package in " + file)
        , m_file(file)
    {
    }
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
};

// Thrown when the private package folder cannot be created.
class PackageFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PackageLocation {
    bool found = false;
    int64_t offset = 0; // file position just behind the marker
    int32_t count = 0; // the record count stored there
};

// Scans the file from its first byte for the first marker, as
// reference::FindPackage (package/MarkerSearch.h) does, in large reads.
PackageLocation FindPackage(const std::string& path);

struct ExtractOptions {
    // Replace existing files (the old file is unlinked first; a link is never
    // followed). Without it an existing name is left alone and its record skipped.
    bool overwrite = false;
    // Permission bits of the files created.
    unsigned fileMode = 0600;
};

// Extracts record i of the package in path to names[i], at most as many
// records as names. An empty name skips its record. Files are created
// exclusively with mode 0600 and never through a symbolic link; records are
// copied in large pieces. A negative count, a negative
// length or a record past the end of the file ends the extraction. When two
// names are the same, the later record replaces the file of the earlier one.
// Returns the number of files written.
int ExtractRecords(
    const std::string& path, const std::vector<std::string>& names, ExtractOptions options = {});

// The package folder with trailing '/': $TMPDIR (else /tmp) + the program
// file name cut before its first dot + a number. Created with mode 0700 on
// first request; an existing folder of that name is never used (another
// number is taken). Throws PackageFolderError when none can be created.
std::string PackageFolder();
// Settles where the next package folder goes ($TMPDIR and the program
// file's name) without creating it, so that a load on another thread reads
// no environment while this one may change it.
void ChoosePackageFolderPlace();
// Whether a package folder exists for this run.
bool HasPackageFolder();
// For tests: forgets the current folder and takes number as the next number.
void ResetPackageFolderForTesting(int32_t number);

// The safe file-name part of a packaged name, taken from the name as the
// file system will see it (up to its first NUL byte): the part after the
// last '\' or '/'; empty for "", "." and "..".
std::string PackagedFileName(const std::string& line);

// The most files a package unpacks. Real screensavers carry at most a few
// hundred pictures and their sounds (a thousand pictures would make a file of
// half a gigabyte); creating and removing tens of thousands of files costs
// seconds, so records beyond this many are not unpacked (said under
// --verbose) and their pictures are missing like any absent file.
inline constexpr size_t kMaxPackagedFiles = 1024;

// The packaged names (PackagedFileName of each line, empty where a line
// names no usable file) of the file-name list in the package folder, one per
// record of the file bundle there, at most kMaxPackagedFiles: lines beyond
// the bundle's records name nothing and are not read.
std::vector<std::string> ReadPackagedNames(const std::string& folder);

// How much of a package its file really holds. files counts the packaged
// files that are unpacked (the records of the file bundle, at most
// kMaxPackagedFiles) and the UI description; shortFiles those of them that
// the file ends before or inside.
struct PackageCompleteness {
    int64_t files = 0;
    int64_t shortFiles = 0;
    bool Whole() const { return shortFiles == 0; }
};
// Walks the record lengths of the package in path (and of the unpacked
// part of its file bundle) without extracting anything.
PackageCompleteness CheckPackageCompleteness(const std::string& path);
// "package ends early: N of M files are short" ("1 file is short" for one).
std::string PackageEndsEarlyText(const PackageCompleteness& c);

// Where some bytes lie in an open file.
struct FileBytes {
    int64_t offset = 0;
    int64_t size = 0;
};

// A packaged file as unpacking leaves it in the package folder.
struct PackedFile {
    // Its packaged name (see ReadPackagedNames): empty where its line names
    // no usable file.
    std::string name;
    // The bytes unpacking writes under that name (those of the last record
    // of that name, as far as the file holds them); nullopt when nothing is
    // unpacked under it: an empty name, one of the package folder's own
    // names, or one longer than a file name can be.
    std::optional<FileBytes> bytes;
};

// A saver package read where it lies, without writing anything: what
// LoadSaverPackage would unpack, found in the program file, for the tools
// that only read a package (--dump, --extract). Record lengths, cut records
// and odd counts are taken exactly as the load takes them.
class PackageContents {
public:
    // Throws NoPackageError when the file holds no package marker.
    explicit PackageContents(const std::string& programPath);

    // Fills the project as LoadSaverPackage does, except that the file list,
    // the preview picture and the UI description are named by their
    // packaged names alone: there is no package folder.
    void LoadProject(TQLCProject& project) const;
    // One entry per record of the file bundle that is unpacked (at most
    // kMaxPackagedFiles), in order.
    const std::vector<PackedFile>& Files() const { return m_files; }
    // The UI description's bytes in the file; nullopt when the package ends
    // before it.
    const std::optional<FileBytes>& UIDescription() const { return m_ui; }
    // What CheckPackageCompleteness says of the file.
    const PackageCompleteness& Completeness() const { return m_completeness; }

    // The bytes themselves (fewer when the file has shrunk since).
    std::string Read(const FileBytes& bytes) const;
    // Writes them to fd at its position; false (errno set) when writing
    // failed or the file no longer holds them.
    bool CopyTo(const FileBytes& bytes, int fd) const;
    // ExtractRecords of the project record as it would be unpacked
    // ("QLC.res"): its first records to names.
    int ExtractProjectRecords(const std::vector<std::string>& names, ExtractOptions options) const;

private:
    // Record i of the top level as unpacking writes it; nullopt when the
    // package ends before it.
    std::optional<FileBytes> TopRecord(size_t i) const;

    UniqueFd m_file;
    std::vector<FileBytes> m_top;
    std::vector<PackedFile> m_files;
    std::optional<FileBytes> m_ui;
    PackageCompleteness m_completeness;
};

// Extracts the package of programPath into the package folder and fills the
// project. Throws NoPackageError (before anything is created) when the file
// holds no marker.
void LoadSaverPackage(TQLCProject& project, const std::string& programPath);

// Deletes what LoadSaverPackage extracted and the package folder.
void RemovePackageFiles(TQLCProject& project);
// The same without a project: deletes this run's package folder and
// everything in it. Safe to call from any thread, also while another
// thread still works in the folder (the emergency end after a signal).
void RemovePackageFolder();

// The absolute path of an existing file; empty when the path contains "\\",
// '*' or '?', or no file exists there.
std::string GetLongFileName(const std::string& path);

} // namespace qlc
