#include "app/hosts/Registration.h"

#include "app/PackageStart.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/system/FileUrl.h"
#include "platform/system/ShellWords.h"
#include "platform/system/XScreenSaverPreferences.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qlc {
namespace {

namespace fs = std::filesystem;

// Real preferences files are a few dozen kilobytes.
constexpr size_t kMaxPreferencesBytes = 4u << 20;
constexpr const char* kEngineName = "qlcsaver";
// Marks the saver programs this command writes (and so may remove).
constexpr const char* kSaverProgramMark = "written by qlcsaver --register";

// Where the host keeps its own defaults, the programs list among them.
constexpr const char* kHostDefaults[] = {
    "/etc/X11/app-defaults/XScreenSaver",
    "/usr/share/X11/app-defaults/XScreenSaver",
    "/usr/lib/X11/app-defaults/XScreenSaver",
};

class RegistrationError : public std::runtime_error {
public:
    RegistrationError(const std::string& message, int exitCode)
        : std::runtime_error(message)
        , m_exitCode(exitCode)
    {
    }
    int ExitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    throw RegistrationError("qlcsaver: cannot find the home folder (HOME is not set)", 1);
}

bool HasControlCharacter(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

// The file as the entry names it: absolute, without "." and ".." (links are
// kept, so the user settings file stays the one beside the path given).
std::string EntryPath(const std::string& file)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    if (ec || file.empty())
        throw RegistrationError("qlcsaver: cannot register " + file + ": not a file name", 2);
    const std::string path = absolute.lexically_normal().string();
    if (HasControlCharacter(path))
        throw RegistrationError("qlcsaver: cannot register " + file
                + ": its path holds a line break or another control character",
            2);
    return path;
}

// The engine the entries run: this program, unless it is a screensaver file
// itself (a package appended to an engine, possibly one for another
// system), then the qlcsaver on the PATH.
std::string InstalledEngine()
{
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !FindPackage(self.string()).found)
        return self.string();
    if (const char* path = std::getenv("PATH")) {
        for (const std::string& dir : Split(path, ':')) {
            if (dir.empty() || dir[0] != '/')
                continue;
            const std::string candidate = IncludeTrailingPathDelimiter(dir) + kEngineName;
            if (IsRegularFile(candidate) && ::access(candidate.c_str(), X_OK) == 0
                && !FindPackage(candidate).found)
                return fs::path(candidate).lexically_normal().string();
        }
    }
    throw RegistrationError("qlcsaver: no installed qlcsaver found to run the screensaver with "
                            "(install it with scripts/install, then run qlcsaver --register FILE)",
        2);
}

// The product name as a programs label: no control characters, no double
// quotes; the file's name when the package names no product.
std::string EntryLabel(const std::string& productName, const std::string& path)
{
    std::string label;
    for (const char c : Cp1252ToUtf8(productName)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            continue;
        label += c == '"' ? '\'' : c;
    }
    label = Trim(label);
    if (label.empty())
        label = fs::path(path).stem().string();
    return label;
}

// The product name from the package's project record alone (the pictures
// stay packed), read in a private folder removed at once.
std::string PackagedProductName(const std::string& path)
{
    SetProgramFilePath(path);
    TQLCProject project;
    struct RemoveFolder {
        ~RemoveFolder() { RemovePackageFolder(); }
    } removeFolder;
    const std::string record = PackageFolder() + kProjectRecordName;
    ExtractRecords(path, { record });
    project.LoadFromProjectRecord(record);
    return project.Setting.ProductName;
}

// ---- the xscreensaver programs list ----

struct Preferences {
    std::string path; // ~/.xscreensaver
    std::string target; // the file behind it (a link is followed, as the host does)
    bool exists = false;
    std::string original; // the text as it was read
    std::optional<XScreenSaverPreferences> prefs;
};

Preferences ReadPreferences()
{
    Preferences p;
    p.path = IncludeTrailingPathDelimiter(HomeFolder()) + ".xscreensaver";
    p.target = p.path;
    struct stat st { };
    if (::lstat(p.path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            throw RegistrationError("qlcsaver: cannot read " + p.path + ": " + std::strerror(errno), 1);
        return p;
    }
    p.exists = true;
    std::error_code ec;
    const fs::path real = fs::canonical(p.path, ec);
    if (!ec)
        p.target = real.string();
    if (!IsRegularFile(p.target))
        throw RegistrationError("qlcsaver: " + p.path + " is not a regular file; it is left as it is", 1);
    std::string text;
    try {
        text = ReadWholeFile(p.target, kMaxPreferencesBytes);
    } catch (const FileError& e) {
        throw RegistrationError(std::string("qlcsaver: ") + e.what() + "; nothing was changed", 1);
    }
    if (text.find('\0') != std::string::npos)
        throw RegistrationError("qlcsaver: " + p.path + " holds binary data; it is left as it is", 1);
    p.original = text;
    p.prefs.emplace(std::move(text));
    if (p.prefs->HasSeveralProgramLists())
        throw RegistrationError("qlcsaver: " + p.path
                + " sets \"programs\" more than once; it is left as it is (edit it by hand)",
            1);
    return p;
}

// The host's own list, as a new preferences file starts from it.
std::vector<XsProgramEntry> HostDefaultPrograms()
{
    for (const char* file : kHostDefaults) {
        if (!IsRegularFile(file))
            continue;
        try {
            const XScreenSaverPreferences defaults(ReadWholeFile(file, kMaxPreferencesBytes), true);
            if (defaults.HasProgramList())
                return defaults.Programs();
        } catch (const FileError&) {
        }
    }
    VerboseOnce(
        "xscreensaver's own list of programs was not found; the new list holds this screensaver alone");
    return {};
}

// The entries that run the file, first to last.
std::vector<size_t> FindEntries(const XScreenSaverPreferences& prefs, const std::string& path)
{
    std::vector<size_t> found;
    for (size_t i = 0; i < prefs.Programs().size(); ++i)
        if (CommandRunsFile(prefs.Programs()[i].command, path))
            found.push_back(i);
    return found;
}

// Takes off the entries at indexes (ascending). "selected" counts entries,
// so it moves with those after a removed one; where the selected one itself
// goes, the selection passes to heir when given (an earlier entry, which
// stays).
void RemoveEntries(
    XScreenSaverPreferences& prefs, const std::vector<size_t>& indexes, std::optional<size_t> heir = {})
{
    const std::optional<std::string> selectedText = prefs.Value("selected");
    std::optional<long> selected;
    if (selectedText) {
        char* end = nullptr;
        const long v = std::strtol(selectedText->c_str(), &end, 10);
        if (end && *end == '\0' && !selectedText->empty())
            selected = v;
    }
    long newSelected = selected.value_or(-1);
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) {
        prefs.RemoveProgram(*it);
        if (!selected)
            continue;
        if (static_cast<long>(*it) < newSelected)
            --newSelected;
        else if (static_cast<long>(*it) == newSelected && heir)
            newSelected = static_cast<long>(*heir);
    }
    if (selected && newSelected != *selected)
        prefs.SetValue("selected", std::to_string(newSelected));
}

void WritePreferences(const Preferences& p, const std::string& text)
{
    try {
        if (p.exists)
            WriteFileAtomically(p.path + ".bak", p.original);
        WriteFileAtomically(p.target, text);
    } catch (const FileError& e) {
        throw RegistrationError(std::string("qlcsaver: ") + e.what(), 1);
    }
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// ---- the xsecurelock saver program ----

std::string SaverFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string base = data && data[0] == '/'
        ? std::string(data)
        : IncludeTrailingPathDelimiter(HomeFolder()) + ".local/share";
    return IncludeTrailingPathDelimiter(base) + "qlcsaver/";
}

// saver_<file name>_<hash of the path>: one program per registered file.
std::string SaverProgramPath(const std::string& path)
{
    uint32_t hash = 2166136261u;
    for (const char c : path)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::string name;
    for (const char c : fs::path(path).stem().string()) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
        if (name.size() >= 40)
            break;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return SaverFolder() + "saver_" + name + (name.empty() || name.back() == '_' ? "" : "_") + hex;
}

void WriteSaverProgram(
    const std::string& program, const std::string& engine, const std::string& path, const std::string& label)
{
    const std::string text = "#!/bin/sh\n"
                             "# xsecurelock saver for \""
        + label + "\", " + kSaverProgramMark
        + ".\n"
          "# Lock with it: XSECURELOCK_SAVER="
        + QuoteShellWord(program)
        + " xsecurelock\n"
          "exec "
        + QuoteShellWord(engine) + " --package " + QuoteShellWord(path) + " \"$@\"\n";
    std::error_code ec;
    fs::create_directories(SaverFolder(), ec);
    try {
        WriteFileAtomically(program, text);
    } catch (const FileError& e) {
        throw RegistrationError(std::string("qlcsaver: ") + e.what(), 1);
    }
    if (::chmod(program.c_str(), 0755) != 0)
        throw RegistrationError(
            "qlcsaver: cannot make " + program + " executable: " + std::strerror(errno), 1);
}

// Removes the saver program when it is one this command wrote.
bool RemoveSaverProgram(const std::string& program)
{
    struct stat st { };
    if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    try {
        if (ReadFileStart(program, 4096).find(kSaverProgramMark) == std::string::npos)
            return false;
    } catch (const FileError&) {
        return false;
    }
    return ::unlink(program.c_str()) == 0;
}

// ---- the two commands ----

int Register(const std::string& file)
{
    const std::string path = EntryPath(file);
    if (const int why = ReasonCannotOpen(path); why != 0)
        throw RegistrationError("qlcsaver: cannot open " + file + ": " + std::strerror(why), 1);
    // The path the engine makes of it with --package (and so the user
    // settings file it reads beside it).
    if (GetLongFileName(path) != path)
        throw RegistrationError(
            "qlcsaver: cannot register " + file + ": the engine cannot open a file whose path holds * or ?",
            2);
    if (!FindPackage(path).found)
        throw RegistrationError(
            "qlcsaver: no screensaver package in " + file + "; nothing was registered", 2);
    const std::string engine = InstalledEngine();
    // The host's settings tool takes the program for the first word up to a blank.
    if (QuoteShellWord(engine) != engine)
        throw RegistrationError("qlcsaver: the engine's path " + engine
                + " holds characters xscreensaver cannot run it by; install it in a folder of plain names",
            2);
    const std::string label = EntryLabel(PackagedProductName(path), path);

    XsProgramEntry entry;
    entry.label = label;
    entry.command = RegisteredCommand(engine, path);

    Preferences p = ReadPreferences();
    std::string how;
    if (!p.prefs) {
        p.prefs.emplace(XScreenSaverPreferences::NewFile(
            { "XScreenSaver Preferences File",
                "The programs list as xscreensaver ships it, with screensavers added",
                "by qlcsaver --register. xscreensaver-settings may rewrite this file." },
            HostDefaultPrograms()));
        how = " (a new file, starting from xscreensaver's own list)";
    } else if (!p.prefs->HasProgramList()) {
        // Without a list of its own the file uses the host's: that list
        // comes first, so that no other screensaver goes.
        for (const XsProgramEntry& e : HostDefaultPrograms())
            p.prefs->AppendProgram(e);
        how = " (starting from xscreensaver's own list)";
    }
    // An entry for the file is kept where it stands (updated when it
    // differs, mended when the settings tool broke its path); more than one
    // are made one.
    const std::vector<size_t> existing = FindEntries(*p.prefs, path);
    const XsProgramEntry wanted = ParseProgramEntry(FormatProgramEntry(entry));
    if (existing.size() == 1 && p.prefs->Programs()[existing[0]] == wanted && p.exists && how.empty()) {
        PrintOutput("qlcsaver: %s is in the xscreensaver list in %s already\n", Quoted(label).c_str(),
            p.path.c_str());
    } else {
        if (existing.empty()) {
            p.prefs->AppendProgram(entry);
        } else {
            RemoveEntries(*p.prefs, std::vector<size_t>(existing.begin() + 1, existing.end()), existing[0]);
            if (p.prefs->Programs()[existing[0]] != wanted)
                p.prefs->ReplaceProgram(existing[0], entry);
        }
        WritePreferences(p, p.prefs->Text());
        const std::string merged = existing.size() > 1
            ? " (" + std::to_string(existing.size()) + " entries for the file made one)"
            : std::string();
        PrintOutput("qlcsaver: %s %s the xscreensaver list in %s%s%s%s\n", Quoted(label).c_str(),
            existing.empty() ? "added to" : "updated in", p.path.c_str(), how.c_str(), merged.c_str(),
            p.exists ? ("; the previous file is kept as " + p.path + ".bak").c_str() : "");
    }

    const std::string program = SaverProgramPath(path);
    WriteSaverProgram(program, engine, path, label);
    PrintOutput("qlcsaver: xsecurelock runs it through %s; lock with it by setting\n", program.c_str());
    PrintOutput("XSECURELOCK_SAVER=%s\n", QuoteShellWord(program).c_str());
    return 0;
}

int Unregister(const std::string& file)
{
    const std::string path = EntryPath(file);
    Preferences p = ReadPreferences();
    size_t removed = 0;
    if (p.prefs) {
        const std::vector<size_t> found = FindEntries(*p.prefs, path);
        removed = found.size();
        if (removed > 0) {
            RemoveEntries(*p.prefs, found);
            WritePreferences(p, p.prefs->Text());
            PrintOutput(
                "qlcsaver: %s taken off the xscreensaver list in %s; the previous file is kept as %s.bak\n",
                file.c_str(), p.path.c_str(), p.path.c_str());
        }
    }
    if (removed == 0)
        PrintOutput("qlcsaver: %s is not in the xscreensaver list\n", file.c_str());
    const std::string program = SaverProgramPath(path);
    if (RemoveSaverProgram(program))
        PrintOutput("qlcsaver: the xsecurelock saver %s is removed\n", program.c_str());
    return 0;
}

} // namespace

std::string RegisteredCommand(const std::string& engine, const std::string& path)
{
    // The settings tool breaks long lines at blanks, also inside quotes, and
    // drops backslashes when it writes the file: a path that needs quoting
    // goes in as a file URL, which holds neither blanks nor quotes.
    const std::string word = QuoteShellWord(path) == path ? path : FileUrlFromPath(path);
    return engine + " --package " + word + " --root";
}

namespace {

// Whether word is path (which holds no tab) with runs of its spaces turned
// into runs of blanks holding a tab: what becomes of a quoted path where the
// settings tool breaks a long line at a blank, and the next line's
// indentation joins the path.
bool WrappedFrom(const std::string& word, const std::string& path)
{
    // Both as runs of blanks and of other characters, compared run by run.
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t i = 0, j = 0;
    bool wrapped = false;
    while (i < word.size() && j < path.size()) {
        const bool isBlank = blank(word[i]);
        if (isBlank != blank(path[j]))
            return false;
        size_t wordEnd = i, pathEnd = j;
        while (wordEnd < word.size() && blank(word[wordEnd]) == isBlank)
            ++wordEnd;
        while (pathEnd < path.size() && blank(path[pathEnd]) == isBlank)
            ++pathEnd;
        const std::string_view wordRun(word.data() + i, wordEnd - i), pathRun(path.data() + j, pathEnd - j);
        if (wordRun != pathRun) {
            // Only a run of spaces may have become one with tabs.
            if (!isBlank || pathRun.find('\t') != std::string_view::npos
                || wordRun.find('\t') == std::string_view::npos)
                return false;
            wrapped = true;
        }
        i = wordEnd;
        j = pathEnd;
    }
    return wrapped && i == word.size() && j == path.size();
}

} // namespace

bool CommandRunsFile(const std::string& command, const std::string& path)
{
    const auto words = SplitShellWords(command);
    if (!words || words->empty() || fs::path((*words)[0]).filename() != kEngineName)
        return false;
    auto names = [&](const std::string& word) {
        if (word == path || WrappedFrom(word, path))
            return true;
        try {
            return IsFileUrl(word) && PathFromFileUrl(word) == path;
        } catch (const FileUrlError&) {
            return false;
        }
    };
    for (size_t i = 1; i + 1 < words->size(); ++i)
        if ((*words)[i] == "--package" && names((*words)[i + 1]))
            return true;
    return false;
}

int RunRegistration(const std::string& file, RegistrationAction action)
{
    try {
        return action == RegistrationAction::Register ? Register(file) : Unregister(file);
    } catch (const RegistrationError& e) {
        PrintError("%s\n", e.what());
        return e.ExitCode();
    } catch (const XsEditError& e) {
        PrintError("qlcsaver: cannot edit the xscreensaver list without changing other lines (%s); "
                   "nothing was changed\n",
            e.what());
        return 1;
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 1;
    }
}

} // namespace qlc
