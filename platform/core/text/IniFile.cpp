/*
 * Holds an INI text as raw lines, each with its own line end, beside an index of line numbers. A
 * lookup goes from section name to header line to key line and parses the value from that line on
 * demand. A change edits the lines first, then brings the index into step, either by a small
 * adjustment or by a full rebuild, and saves last. Lookups rely on the index matching m_lines, so
 * nothing may be looked up between an edit and the index update, and pointers into the index must
 * not be kept across one.
 */
#include "platform/core/text/IniFile.h"

#include "platform/core/files/Files.h"
#include "platform/core/text/Text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_set>

namespace qlc {
namespace {

// A section header: '[' after leading blanks; the name runs to ']' or the end of line.
std::optional<std::string> SectionName(std::string_view line)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return std::nullopt;
    // When found, close is at least 1 because t[0] is '[', so close - 1 cannot wrap. "[ Main ] x"
    // gives "Main", "[Main" gives "Main" and "[]" gives an empty name.
    const size_t close = t.find(']');
    return Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
}

// Blank by the same measure as Trim: bytes up to the space, control characters included. The cast
// keeps bytes from 0x80 up from counting as negative.
bool IsBlank(std::string_view line)
{
    for (const char c : line)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

struct KeyValue {
    std::string key;
    std::string value;
};

// Splits at the first '=', so a value may contain more of them: a = "b=c" gives key a and value
// b=c. A line such as "=x" counts as a key with an empty name.
std::optional<KeyValue> ParseKeyLine(std::string_view line)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return std::nullopt;
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    KeyValue kv { Trim(std::string_view(t).substr(0, eq)), Trim(std::string_view(t).substr(eq + 1)) };
    // The size check keeps a single quote character from serving as both ends. Blanks inside the
    // quotes survive, since trimming came first.
    if (kv.value.size() >= 2 && (kv.value.front() == '"' || kv.value.front() == '\'')
        && kv.value.back() == kv.value.front())
        kv.value = kv.value.substr(1, kv.value.size() - 2);
    return kv;
}

} // namespace

// Only a FileError is swallowed; the object then has no lines and no sections, and a later write
// starts the text from nothing.
IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
    std::string text;
    try {
        text = ReadWholeFile(m_path, SIZE_MAX);
    } catch (const FileError&) {
        return;
    }
    Parse(text);
}

IniFile IniFile::FromText(std::string_view text)
{
    IniFile ini;
    // Turns Save into a no-op, so the writers work on this object too without touching a file.
    ini.m_inMemory = true;
    ini.Parse(text);
    return ini;
}

void IniFile::Parse(std::string_view text)
{
    // Splits at CR LF, LF or CR and remembers which one each line had, so that Text() can give
    // back the same bytes. For "a\r\nb" the first line is "a" with a two-byte end, start moves to
    // 3, and "b" is stored with an empty end. A text that ends with a line end gets no extra empty
    // line.
    m_lines.clear();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        size_t eolLen = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        m_lines.push_back(
            { std::string(text.substr(start, i - start)), std::string(text.substr(i, eolLen)) });
        i += eolLen - 1;
        start = i + 1;
    }
    if (start < text.size())
        m_lines.push_back({ std::string(text.substr(start)), "" });
    BuildIndex();
}

void IniFile::BuildIndex()
{
    // One pass over the lines, starting from nothing. While current is null, lines belong to no
    // indexed section: those before the first header, and those under a header whose name was
    // already seen.
    m_sections.clear();
    m_sectionByName.clear();
    SectionIndex* current = nullptr; // the section being read, when it is the first of its name
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (auto name = SectionName(m_lines[i].text)) {
            // Any header closes the section before it, even a repeated name that is not indexed
            // itself.
            if (current)
                current->end = i;
            current = nullptr;
            // Names match without regard to case, as SameText compares them.
            if (m_sectionByName.emplace(UpperCase(*name), m_sections.size()).second) {
                // The end is provisional until the next header is met. The push may move the
                // vector's elements, so current is taken again right after it.
                m_sections.push_back(SectionIndex { std::move(*name), i, m_lines.size(), {}, {} });
                current = &m_sections.back();
            }
            continue;
        }
        if (!current)
            continue;
        if (!IsBlank(m_lines[i].text))
            current->lastEntry = i - current->header;
        // emplace fails for a name already present, which keeps the first line of a repeated key
        // in both the map and the ordered list.
        if (auto kv = ParseKeyLine(m_lines[i].text))
            if (current->keyOffset.emplace(UpperCase(kv->key), i - current->header).second)
                current->keyOffsets.push_back(i - current->header);
    }
    if (current)
        current->end = m_lines.size();
}

// The pointer leads into m_sections and is good only until the index next changes.
const IniFile::SectionIndex* IniFile::FindSectionIndex(std::string_view section) const
{
    const auto it = m_sectionByName.find(UpperCase(Trim(section)));
    return it == m_sectionByName.end() ? nullptr : &m_sections[it->second];
}

std::optional<size_t> IniFile::FindSection(std::string_view section) const
{
    const SectionIndex* s = FindSectionIndex(section);
    return s ? std::optional<size_t>(s->header) : std::nullopt;
}

const IniFile::SectionIndex* IniFile::SectionAtHeader(size_t header) const
{
    // Headers ascend in m_sections because sections are indexed in line order, which is what makes
    // a binary search possible.
    const auto it = std::lower_bound(m_sections.begin(), m_sections.end(), header,
        [](const SectionIndex& s, size_t line) { return s.header < line; });
    return it != m_sections.end() && it->header == header ? &*it : nullptr;
}

size_t IniFile::AfterLastEntry(size_t header) const
{
    return header + SectionAtHeader(header)->lastEntry + 1;
}

size_t IniFile::SectionEnd(size_t header) const
{
    if (const SectionIndex* s = SectionAtHeader(header))
        return s->end;
    size_t i = header + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i].text))
        ++i;
    return i;
}

// The index holds only line positions, so the value is parsed afresh here. That is why overwriting
// a value in place leaves the index valid. The parse cannot come back empty, since only lines that
// parse as keys are indexed.
std::optional<IniFile::KeyRef> IniFile::FindKey(size_t header, std::string_view key) const
{
    const SectionIndex* s = SectionAtHeader(header);
    if (!s)
        return std::nullopt;
    const auto k = s->keyOffset.find(UpperCase(Trim(key)));
    if (k == s->keyOffset.end())
        return std::nullopt;
    const size_t line = s->header + k->second;
    return KeyRef { line, ParseKeyLine(m_lines[line].text)->value };
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    auto ref = FindKey(*header, key);
    if (!ref)
        return std::nullopt;
    return ref->value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    auto v = Find(section, key);
    return v ? *v : std::string(def);
}

// The whole text must be used up: a sign or a prefix without digits, or a trailing blank, gives
// nullopt. Only spaces are skipped in front, not tabs.
std::optional<int32_t> IniFile::ParseInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= text.size())
        return std::nullopt;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
        // Checking after every digit keeps value below 2^32 before the next multiplication, so the
        // 64-bit sum cannot overflow however long the text is.
        if (value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    if (hex) {
        // Hexadecimal covers the full 32-bit pattern: $FFFFFFFF is -1.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(value));
        // Negating as unsigned wraps instead of overflowing: "-$80000000" stays -2147483648.
        return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    }
    if (negative) {
        // The negative side reaches one further than the positive: "-2147483648" is accepted and
        // "2147483648" is not. Negating in 64 bits makes that lowest value possible.
        if (value > 2147483648ull)
            return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(value));
    }
    if (value > 2147483647ull)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// A missing key and a value that is no integer both give def.
int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    auto v = Find(section, key);
    if (!v)
        return def;
    return ParseInteger(*v).value_or(def);
}

// Words are not understood: "true" is no integer and gives def, while "2" or "-1" reads as true.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::SectionExists(std::string_view section) const
{
    return FindSection(section).has_value();
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return Find(section, key).has_value();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    std::vector<std::string> keys;
    const SectionIndex* s = FindSectionIndex(section);
    if (!s)
        return keys;
    keys.reserve(s->keyOffsets.size());
    // Parses each indexed line again to return the key as spelled in the text, not its upper-cased
    // form.
    for (const size_t offset : s->keyOffsets)
        keys.push_back(ParseKeyLine(m_lines[s->header + offset].text)->key);
    return keys;
}

std::vector<std::string> IniFile::ReadSectionExactKeys(std::string_view section) const
{
    std::vector<std::string> keys;
    const SectionIndex* s = FindSectionIndex(section);
    if (!s)
        return keys;
    std::unordered_set<std::string> seen;
    // Walks the lines themselves, because the index has already merged keys that differ only in
    // case. Later sections of the same name are left out, as in the other lookups.
    for (size_t line = s->header + 1; line < s->end; ++line)
        if (auto kv = ParseKeyLine(m_lines[line].text))
            if (seen.insert(kv->key).second)
                keys.push_back(std::move(kv->key));
    return keys;
}

std::vector<std::string> IniFile::ReadSections() const
{
    std::vector<std::string> names;
    names.reserve(m_sections.size());
    for (const auto& s : m_sections)
        names.push_back(s.name);
    return names;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string k = Trim(key);
    // The value goes in as given, with no quotes added; trimming and unquoting happen on reading.
    std::string text = k + "=" + std::string(value);
    // Whether the new line reads back as this key: then the index can follow
    // the change instead of being built anew (a text with a line end or
    // a key that reads as a section header or comment cannot).
    const std::optional<KeyValue> reads = ParseKeyLine(text);
    // A key containing '=' also fails this test: "a=b" with value 1 gives the line "a=b=1", which
    // reads back as key "a".
    const bool readsAsKey
        = reads && UpperCase(reads->key) == UpperCase(k) && text.find_first_of("\r\n") == std::string::npos;
    auto header = FindSection(section);
    if (!header) {
        // A last line without a line end needs one first, or the new header would be joined to it
        // in the saved text.
        if (!m_lines.empty() && m_lines.back().eol.empty())
            m_lines.back().eol = "\r\n";
        std::string name = Trim(section);
        const size_t at = m_lines.size();
        m_lines.push_back({ "[" + name + "]", "\r\n" });
        m_lines.push_back({ std::move(text), "\r\n" });
        // A new section at the end: the sections before end where it starts, as they did.
        if (readsAsKey && SectionName(m_lines[at].text) == name
            && name.find_first_of("\r\n") == std::string::npos)
            IndexNewSection(std::move(name), at, UpperCase(k));
        else
            BuildIndex();
        Save();
        return;
    }
    if (auto ref = FindKey(*header, k)) {
        // Only the text is replaced, so the line keeps its own line end. Later duplicates of the
        // key stay untouched.
        m_lines[ref->line].text = std::move(text);
        // The same key on the same line: the index holds.
        if (!readsAsKey)
            BuildIndex();
        Save();
        return;
    }
    // Blank lines that close the section stay below the new key, still separating it from the next
    // section.
    const size_t insertAt = AfterLastEntry(*header);
    if (insertAt > 0 && m_lines[insertAt - 1].eol.empty())
        m_lines[insertAt - 1].eol = "\r\n";
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(insertAt), Line { std::move(text), "\r\n" });
    if (readsAsKey)
        IndexInsertedKey(*header, insertAt, UpperCase(k));
    else
        BuildIndex();
    Save();
}

void IniFile::IndexNewSection(std::string name, size_t header, std::string upperKey)
{
    m_sectionByName.emplace(UpperCase(name), m_sections.size());
    SectionIndex s { std::move(name), header, header + 2, { 1 }, {}, 1 };
    s.keyOffset.emplace(std::move(upperKey), 1);
    m_sections.push_back(std::move(s));
}

void IniFile::IndexInsertedKey(size_t header, size_t line, std::string upperKey)
{
    // Searches again rather than calling SectionAtHeader, which gives only const access.
    const auto written = std::lower_bound(m_sections.begin(), m_sections.end(), header,
        [](const SectionIndex& s, size_t at) { return s.header < at; });
    // The new line lies inside the section or at its end, after every key
    // of it (it goes after the last entry); the sections after it move down.
    written->end += 1;
    written->lastEntry = line - header;
    written->keyOffsets.push_back(line - header);
    written->keyOffset.emplace(std::move(upperKey), line - header);
    for (auto s = written + 1; s != m_sections.end(); ++s) {
        s->header += 1;
        s->end += 1;
    }
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

// Collects the lines and inserts them together, so the index is rebuilt and the file saved once
// for the whole list rather than once per key.
void IniFile::AppendKeys(std::string_view section, const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    std::vector<Line> lines;
    lines.reserve(keys.size() + 1);
    size_t insertAt = m_lines.size();
    if (const auto header = FindSection(section)) {
        insertAt = AfterLastEntry(*header);
    } else {
        lines.push_back({ "[" + Trim(section) + "]", "\r\n" });
    }
    if (insertAt > 0 && m_lines[insertAt - 1].eol.empty())
        m_lines[insertAt - 1].eol = "\r\n";
    for (const auto& key : keys)
        lines.push_back({ Trim(key) + "=", "\r\n" });
    m_lines.insert(m_lines.begin() + static_cast<ptrdiff_t>(insertAt), std::make_move_iterator(lines.begin()),
        std::make_move_iterator(lines.end()));
    // A full rebuild, because the added keys may repeat each other or keys already present, and
    // the first of each must win.
    BuildIndex();
    Save();
}

// Removes the first line of the key only. With "a=1" and "a=2" in a section, deleting "a" makes
// the rebuild index the second line, and reads then give 2.
void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    auto header = FindSection(section);
    if (!header)
        return;
    auto ref = FindKey(*header, key);
    if (!ref)
        return;
    m_lines.erase(m_lines.begin() + static_cast<ptrdiff_t>(ref->line));
    BuildIndex();
    Save();
}

void IniFile::EraseSection(std::string_view section)
{
    auto header = FindSection(section);
    if (!header)
        return;
    // The range runs to the next header, so comments and blank lines in between go too. A later
    // section of the same name becomes the indexed one after the rebuild.
    const size_t end = SectionEnd(*header);
    m_lines.erase(
        m_lines.begin() + static_cast<ptrdiff_t>(*header), m_lines.begin() + static_cast<ptrdiff_t>(end));
    BuildIndex();
    Save();
}

std::string IniFile::Text() const
{
    std::string out;
    for (const auto& line : m_lines) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

std::string IniFile::SectionText(std::string_view section) const
{
    std::string out;
    const SectionIndex* s = FindSectionIndex(section);
    if (!s)
        return out;
    for (size_t i = s->header; i < s->end; ++i) {
        out += m_lines[i].text;
        // Supplies a line end where the file's last line has none, so the returned text always
        // ends in one.
        out += m_lines[i].eol.empty() ? std::string_view("\r\n") : std::string_view(m_lines[i].eol);
    }
    return out;
}

// Runs after the lines and index have changed. When the write throws, the object keeps the new
// content although the file was not saved.
void IniFile::Save()
{
    if (m_inMemory)
        return;
    try {
        WriteFileAtomically(m_path, Text());
    } catch (const FileError& e) {
        throw IniWriteError(e.what());
    }
}

} // namespace qlc
