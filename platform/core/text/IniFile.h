#pragma once
// INI files read and written the way the platform's profile functions do:
// - section and key names match without regard to case;
// - blanks around names and values are trimmed, and one pair of matching
//   outer quotes ('...' or "...") is stripped from a value;
// - lines starting with ';' are comments; a line without '=' is no key;
// - the first of duplicate sections or keys wins; "key=" is an empty value;
// - integers read as the runtime converts them: leading blanks and '+' or '-'
//   accepted, '$' and "0x" hexadecimal accepted, anything else or a value
//   outside 32 bits gives the default; Booleans are written "1"/"0" and read
//   as "not 0".
// Writing a key updates its line in place (a new key goes after the last
// entry of its section, a new section at the end, with CR LF line ends) and
// keeps every other line byte for byte. Every change is saved at once by
// replacing the file atomically. Texts are kept as bytes.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qlc {

class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IniFile {
public:
    // Reads the file if it exists; a missing or unreadable file reads as empty.
    explicit IniFile(std::string path);
    // An in-memory INI text that is never saved.
    static IniFile FromText(std::string_view text);

    const std::string& FileName() const { return m_path; }

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Keys of the section in file order (first of duplicates only).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // The same, but keys that differ only in case count as different keys
    // (the first line of each exact spelling): for sections whose keys are
    // file paths, which this platform's file names tell apart by case.
    std::vector<std::string> ReadSectionExactKeys(std::string_view section) const;
    std::vector<std::string> ReadSections() const;

    // Writers save the file at once; they throw IniWriteError when it cannot be saved.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // Adds one "key=" line per key, in order, after the last entry of the
    // section (a new section at the end when there is none; nothing for no
    // keys), without looking for keys already there in any case.
    void AppendKeys(std::string_view section, const std::vector<std::string>& keys);
    void DeleteKey(std::string_view section, std::string_view key);
    void EraseSection(std::string_view section);

    // The whole text as it would be saved.
    std::string Text() const;
    // The text of the first section of that name alone: its header and its
    // lines, as they would be saved; empty when there is no such section.
    // Reading it as an INI text gives the same values for that section.
    std::string SectionText(std::string_view section) const;

    // The runtime's integer conversion; nullopt where it would fail.
    static std::optional<int32_t> ParseInteger(std::string_view text);

private:
    IniFile() = default;
    struct Line {
        std::string text; // without its line end
        std::string eol; // "\r\n", "\n", "\r" or "" for a last line without one
    };
    struct KeyRef {
        size_t line;
        std::string value;
    };
    // The first section of each name, in file order, with the first line of
    // each of its key names: lookups and section listings take one pass.
    // Key lines count from the section's header, so a line inserted above a
    // section moves only its header and end.
    struct SectionIndex {
        std::string name;
        size_t header; // line of the header
        size_t end; // end (exclusive) of the section's lines
        std::vector<size_t> keyOffsets; // first line of each key name after the header, in file order
        std::unordered_map<std::string, size_t> keyOffset; // upper-cased key -> line after the header
        size_t lastEntry = 0; // the last line that is not blank, after the header (0: none)
    };
    void Parse(std::string_view text);
    // Built when the text is read and after a change it cannot follow.
    void BuildIndex();
    // The index after a change it can follow: a section of one key added at
    // the end, or a key line inserted into the section whose header is at
    // header (every line from line on moves down by one).
    void IndexNewSection(std::string name, size_t header, std::string upperKey);
    void IndexInsertedKey(size_t header, size_t line, std::string upperKey);
    // Index of the header line of the first matching section.
    std::optional<size_t> FindSection(std::string_view section) const;
    const SectionIndex* FindSectionIndex(std::string_view section) const;
    // The indexed section whose header is at that line (m_sections is in file order).
    const SectionIndex* SectionAtHeader(size_t header) const;
    // The line after the last entry (any non-blank line) of the indexed
    // section whose header is at index header: where a new key goes.
    size_t AfterLastEntry(size_t header) const;
    // End (exclusive) of the section whose header is at index header.
    size_t SectionEnd(size_t header) const;
    std::optional<KeyRef> FindKey(size_t header, std::string_view key) const;
    void Save();

    std::string m_path;
    bool m_inMemory = false;
    std::vector<Line> m_lines;
    std::vector<SectionIndex> m_sections;
    std::unordered_map<std::string, size_t> m_sectionByName; // upper-cased name -> m_sections index
};

} // namespace qlc
