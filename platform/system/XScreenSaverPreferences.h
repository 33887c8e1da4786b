#pragma once
// xscreensaver's preferences file (~/.xscreensaver) and its list of
// programs, read as xscreensaver reads it: a physical line that ends in a
// backslash goes on on the next one; backslash escapes follow ("\n" is a
// line break inside a value, "\\" a backslash); then each line is a
// comment (#, ! or ;), empty, or "key: value". The value of "programs"
// holds one entry per line: an optional "-" (disabled), an optional visual
// ("GL:"), an optional "label" in double quotes, and the command, which the
// host runs through /bin/sh when it holds quotes.
//
// Edits work on whole entries. A new entry goes at the end, so that the
// indexes of the others (which "selected:" counts) stay; an entry is
// replaced or taken out; every other byte of the file stays as it was. Each
// edit is read back and compared with what it must give; one that would
// change anything else is refused, and the text stays as it was.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace qlc {

struct XsProgramEntry {
    bool enabled = true;
    std::string visual; // "" for the default visual
    std::string label; // "" when the entry names none
    std::string command; // as the host keeps it: runs of blanks made one until the first quote
    friend bool operator==(const XsProgramEntry&, const XsProgramEntry&) = default;
};

// One line of a programs list as the host reads it.
XsProgramEntry ParseProgramEntry(const std::string& line);
// The line for an entry, as it stands in the list (without the file's
// backslash escaping). The label must not hold a double quote or a line
// break, the command no line break.
std::string FormatProgramEntry(const XsProgramEntry& entry);

// An edit that cannot be made without changing other lines.
class XsEditError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class XScreenSaverPreferences {
public:
    // The text of a preferences file. appDefaults reads the host's own
    // defaults file instead, whose keys are written "*programs".
    explicit XScreenSaverPreferences(std::string text, bool appDefaults = false);

    const std::string& Text() const { return m_text; }
    bool HasProgramList() const { return m_programsLine.has_value(); }
    // The file sets the programs more than once (the last one counts for
    // the host); such a file is not edited.
    bool HasSeveralProgramLists() const { return m_programListCount > 1; }
    const std::vector<XsProgramEntry>& Programs() const { return m_programs; }
    // The value of a key, nullopt when the file does not set it.
    std::optional<std::string> Value(const std::string& key) const;

    // The edits; each throws XsEditError and leaves the text as it was when
    // it cannot be made cleanly. A file without a programs list gets one,
    // at its end, holding the entry.
    void AppendProgram(const XsProgramEntry& entry);
    void ReplaceProgram(size_t index, const XsProgramEntry& entry);
    void RemoveProgram(size_t index);
    // Sets the value of a key written on one line of its own.
    void SetValue(const std::string& key, const std::string& value);

    // A new preferences file: the comment lines (each "# " + line) and a
    // programs list of the entries.
    static std::string NewFile(
        const std::vector<std::string>& comment, const std::vector<XsProgramEntry>& programs);

private:
    struct Physical {
        size_t begin = 0; // the line's text, without its line end
        size_t end = 0;
        bool lineEnd = false; // a '\n' follows
    };
    // One line as the host reads it, with where each of its characters
    // came from: [rawBegin, rawEnd) of the text (two bytes for an escape).
    struct Line {
        size_t firstPhysical = 0;
        size_t lastPhysical = 0;
        std::string chars;
        std::vector<size_t> rawBegin, rawEnd;
        bool comment = false; // a comment or an empty line
        std::string key, value;
        size_t valueBegin = 0, valueEnd = 0; // in chars
    };
    // Where one program entry stands: its own text, and the escaped line
    // break after it (none for the last).
    struct Entry {
        size_t rawBegin = 0, rawEnd = 0;
        std::optional<size_t> breakBegin, breakEnd;
    };
    void Parse();
    size_t PhysicalOf(size_t rawOffset) const;
    // Replaces the text by edited and checks that it reads as expected: the
    // same lines with expectedPrograms as the list (and, when given, key
    // changed to value).
    void Commit(std::string edited, const std::vector<XsProgramEntry>& expectedPrograms,
        const std::string& changedKey = {}, const std::string& changedValue = {});

    std::string m_text;
    bool m_appDefaults;
    std::vector<Physical> m_physical;
    std::vector<Line> m_lines;
    std::optional<size_t> m_programsLine; // index into m_lines
    int m_programListCount = 0;
    std::vector<XsProgramEntry> m_programs;
    std::vector<Entry> m_entries; // where each program stands in the text
};

} // namespace qlc
