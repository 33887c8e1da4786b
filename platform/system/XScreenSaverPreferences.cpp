/*
 * Reads the settings text of a screensaver host into a model and edits that text in place, leaving
 * the bytes outside an edit as they were. Parse splits the text into physical lines, joins and
 * unescapes them into logical lines, and keeps for each decoded character the raw offsets it came
 * from; the programs list is then cut into entries with such offsets. An edit changes a copy of
 * the text and hands it to Commit, which parses the copy, compares it with what was meant, and
 * either replaces the object or throws and leaves it untouched.
 */
#include "platform/system/XScreenSaverPreferences.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <tuple>
#include <utility>

namespace qlc {
namespace {

// What the host strips around keys and values.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where text stands once the blanks around it are stripped: [begin, end).
std::pair<size_t, size_t> BlankTrimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return { begin, end };
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool OnlySpacesAndTabs(const std::string& text, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i)
        if (text[i] != ' ' && text[i] != '\t')
            return false;
    return true;
}

// Blanks as the file spells them: spaces, tabs, and the escaped line breaks,
// returns and tabs that the host trims around an entry (it ends its last
// entry with an escaped line break).
bool OnlyWrittenBlanks(const std::string& text, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (text[i] == ' ' || text[i] == '\t')
            continue;
        // The pair must lie wholly inside the range; another escape, or a backslash at its end, is
        // content and not a blank.
        if (text[i] == '\\' && i + 1 < end
            && (text[i + 1] == 'n' || text[i + 1] == 'r' || text[i + 1] == 't')) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// The host's form of a command: every run of blanks one space, up to the
// first quote or backslash (from there on the blanks may matter to the
// shell); no trailing blanks.
std::string FormatCommand(const std::string& command)
{
    std::string out;
    size_t i = 0;
    // The command foo   -x  'a  b'  becomes foo -x 'a  b': the gaps before the quote shrink, the
    // one inside stays, and trailing blanks go even after a quote.
    while (i < command.size()) {
        const char c = command[i];
        if (c == '\'' || c == '"' || c == '`' || c == '\\') {
            out.append(command, i, std::string::npos);
            break;
        }
        if (c == ' ' || c == '\t') {
            while (i < command.size() && (command[i] == ' ' || command[i] == '\t'))
                ++i;
            out += ' ';
            continue;
        }
        out += c;
        ++i;
    }
    while (!out.empty() && IsSpace(out.back()))
        out.pop_back();
    return out;
}

bool KeyIs(const std::string& key, const std::string& name, bool appDefaults)
{
    std::string k = key;
    if (appDefaults) {
        // The prefix must match in letter case, the rest need not: *Programs is the key programs.
        // At most one prefix is taken off.
        for (const char* prefix : { "XScreenSaver.", "XScreenSaver*", "*" }) {
            const std::string p = prefix;
            if (k.compare(0, p.size(), p) == 0) {
                k = k.substr(p.size());
                break;
            }
        }
    }
    return ::strcasecmp(k.c_str(), name.c_str()) == 0;
}

// A list line as it is written into the file: backslashes escaped.
std::string EscapedForFile(const std::string& line)
{
    // A real line break would split the entry in the file. Backslashes are doubled because Parse
    // reads a\\b back as a\b.
    if (line.find('\n') != std::string::npos)
        throw XsEditError("a programs entry cannot hold a line break");
    std::string out;
    for (const char c : line) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

// Reads the parts in their fixed order, with flag, visual and label optional: - GL: "Foo"  foo
// -root gives enabled false, visual GL, label Foo and command foo -root.
XsProgramEntry ParseProgramEntry(const std::string& line)
{
    XsProgramEntry e;
    const size_t n = line.size();
    size_t i = 0;
    auto skip = [&] {
        while (i < n && IsSpace(line[i]))
            ++i;
    };
    skip();
    if (i < n && line[i] == '-') {
        e.enabled = false;
        ++i;
        skip();
    }
    const size_t start = i;
    while (i < n && line[i] != ':' && line[i] != '"' && !IsSpace(line[i]))
        ++i;
    // A word is a visual only when a colon directly follows it; otherwise i goes back to start and
    // the word opens the command, as in foo -root.
    if (i < n && line[i] == ':') {
        e.visual = line.substr(start, i - start);
        ++i;
        skip();
    } else {
        i = start;
    }
    if (i < n && line[i] == '"') {
        const size_t label = ++i;
        // Without a closing quote the label takes the rest of the line and the command is empty.
        while (i < n && line[i] != '"')
            ++i;
        e.label = line.substr(label, i - label);
        if (i < n)
            ++i;
        skip();
    }
    e.command = FormatCommand(line.substr(i));
    return e;
}

namespace {

// The entry without its flag and indentation: visual, label, command.
std::string EntryBody(const XsProgramEntry& entry)
{
    // ParseProgramEntry ends a label at the next double quote and knows no escape for it, so such
    // a label could not be read back.
    if (entry.label.find('"') != std::string::npos)
        throw XsEditError("a programs label cannot hold a double quote");
    std::string out;
    if (!entry.visual.empty())
        out += entry.visual + ": ";
    if (!entry.label.empty())
        out += "\"" + entry.label + "\"  ";
    return out + entry.command;
}

} // namespace

std::string FormatProgramEntry(const XsProgramEntry& entry)
{
    return (entry.enabled ? "\t\t" : "-\t\t") + EntryBody(entry);
}

XScreenSaverPreferences::XScreenSaverPreferences(std::string text, bool appDefaults)
    : m_text(std::move(text))
    , m_appDefaults(appDefaults)
{
    Parse();
}

void XScreenSaverPreferences::Parse()
{
    // Parsing rebuilds these members from m_text, with offsets into it, so the text must not
    // change without a new Parse.
    m_physical.clear();
    m_lines.clear();
    m_programsLine.reset();
    m_programListCount = 0;
    m_programs.clear();
    m_entries.clear();

    // end leaves out the line feed: "a\nb" gives [0, 1) with a line end and [2, 3) without. A
    // final line feed opens no further line.
    for (size_t pos = 0; pos < m_text.size();) {
        const size_t nl = m_text.find('\n', pos);
        if (nl == std::string::npos) {
            m_physical.push_back({ pos, m_text.size(), false });
            break;
        }
        m_physical.push_back({ pos, nl, true });
        pos = nl + 1;
    }

    for (size_t p = 0; p < m_physical.size();) {
        Line line;
        line.firstPhysical = p;
        // Joined: a line ending in a backslash goes on on the next (the host
        // checks the backslash before the line end once the line holds at
        // least two characters with it).
        std::vector<std::pair<char, size_t>> joined;
        for (;;) {
            const Physical& ph = m_physical[p];
            const size_t length = ph.end - ph.begin;
            // A lone backslash at the start gives 0 + 1 + 1 = 2 and does not join; a letter and a
            // backslash give 3 and do.
            const bool goesOn
                = ph.lineEnd && joined.size() + length + 1 > 2 && length > 0 && m_text[ph.end - 1] == '\\';
            for (size_t i = ph.begin; i < ph.end - (goesOn ? 1 : 0); ++i)
                joined.emplace_back(m_text[i], i);
            line.lastPhysical = p;
            ++p;
            if (!goesOn || p >= m_physical.size())
                break;
        }
        // The escapes.
        for (size_t k = 0; k < joined.size(); ++k) {
            const auto [c, raw] = joined[k];
            if (c != '\\') {
                line.chars += c;
                line.rawBegin.push_back(raw);
                line.rawEnd.push_back(raw + 1);
                continue;
            }
            if (k + 1 >= joined.size())
                break; // a last lone backslash ends the line
            const char d = joined[k + 1].first;
            // chars, rawBegin and rawEnd grow together, one element for each decoded character. An
            // escape at raw offsets 10 and 11 gives one character with the range [10, 12), so a
            // replacement takes out both bytes.
            line.chars += d == 'n' ? '\n' : d == 'r' ? '\r' : d == 't' ? '\t' : d;
            line.rawBegin.push_back(raw);
            line.rawEnd.push_back(joined[k + 1].second + 1);
            ++k;
        }
        const auto [a, b] = BlankTrimmed(line.chars);
        const size_t colon = line.chars.find(':', a);
        if (a == b || line.chars[a] == '#' || line.chars[a] == '!' || line.chars[a] == ';'
            || colon == std::string::npos || colon >= b) {
            line.comment = true; // also a line without a colon: the host passes it over
        } else {
            line.key = line.chars.substr(a, colon - a);
            size_t vb = colon + 1, ve = b;
            while (vb < ve && IsBlank(line.chars[vb]))
                ++vb;
            line.valueBegin = vb;
            line.valueEnd = ve;
            line.value = line.chars.substr(vb, ve - vb);
        }
        if (!line.comment && KeyIs(line.key, "programs", m_appDefaults)) {
            // The line is pushed below, so size() is already its index. A later list replaces an
            // earlier one here; the count lets Commit refuse a text with several.
            m_programsLine = m_lines.size();
            ++m_programListCount;
        }
        m_lines.push_back(std::move(line));
    }

    if (!m_programsLine)
        return;
    // One entry per line of the value; blanks and empty lines between them
    // are passed over.
    const Line& line = m_lines[*m_programsLine];
    const std::string& chars = line.chars;
    size_t i = line.valueBegin;
    const size_t end = line.valueEnd;
    while (i < end) {
        while (i < end && (chars[i] == ' ' || chars[i] == '\t' || chars[i] == '\n'))
            ++i;
        if (i >= end)
            break;
        size_t stop = i;
        while (stop < end && chars[stop] != '\n')
            ++stop;
        // The raw range ends before trailing blanks, so replacing the entry leaves them and the
        // escaped break after it alone. The end of that break is kept for RemoveProgram.
        size_t last = stop;
        while (last > i && IsSpace(chars[last - 1]))
            --last;
        Entry where;
        where.rawBegin = line.rawBegin[i];
        where.rawEnd = last > i ? line.rawEnd[last - 1] : line.rawBegin[i];
        if (stop < end) {
            where.breakBegin = line.rawBegin[stop];
            where.breakEnd = line.rawEnd[stop];
        }
        // m_programs and m_entries stay parallel: one index names the parsed entry and its place.
        m_programs.push_back(ParseProgramEntry(chars.substr(i, stop - i)));
        m_entries.push_back(where);
        i = stop + 1;
    }
}

size_t XScreenSaverPreferences::PhysicalOf(size_t rawOffset) const
{
    const auto it = std::upper_bound(m_physical.begin(), m_physical.end(), rawOffset,
        [](size_t offset, const Physical& ph) { return offset < ph.begin; });
    return it == m_physical.begin() ? 0 : static_cast<size_t>(it - m_physical.begin()) - 1;
}

std::optional<std::string> XScreenSaverPreferences::Value(const std::string& key) const
{
    std::optional<std::string> value;
    // Runs through to the end, as a later setting overrides an earlier one; SetValue picks the
    // same line.
    for (const Line& line : m_lines)
        if (!line.comment && KeyIs(line.key, key, m_appDefaults))
            value = line.value;
    return value;
}

void XScreenSaverPreferences::Commit(std::string edited, const std::vector<XsProgramEntry>& expectedPrograms,
    const std::string& changedKey, const std::string& changedValue)
{
    // Every line as the host reads it, the programs list apart.
    using Model = std::vector<std::tuple<bool, std::string, std::string>>;
    auto model = [](const XScreenSaverPreferences& prefs) {
        Model m;
        for (size_t i = 0; i < prefs.m_lines.size(); ++i) {
            const Line& line = prefs.m_lines[i];
            if (line.comment) {
                const auto [a, b] = BlankTrimmed(line.chars);
                if (a < b) // empty lines may come and go with the list's own lines
                    m.emplace_back(true, line.chars.substr(a, b - a), "");
            } else {
                // The programs value is left blank because Commit compares the parsed entries
                // instead; its raw text is meant to change.
                m.emplace_back(false, line.key, prefs.m_programsLine == i ? std::string() : line.value);
            }
        }
        return m;
    };
    Model expected = model(*this);
    if (!changedKey.empty()) {
        // Searched from the end because the last setting of a key counts and is the one SetValue
        // edits.
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            if (!std::get<0>(*it) && KeyIs(std::get<1>(*it), changedKey, m_appDefaults)) {
                std::get<2>(*it) = changedValue;
                break;
            }
    }
    // AppendProgram then adds the list as a new last line, so the model gains one key.
    if (!m_programsLine)
        expected.emplace_back(false, "programs", "");
    XScreenSaverPreferences after(std::move(edited), m_appDefaults);
    // Throws before *this is assigned, so a refused edit leaves the object as it was. The
    // comparison also catches harm to neighbours, such as a line that would newly join the next.
    if (after.m_programListCount != 1 || after.m_programs != expectedPrograms || model(after) != expected)
        throw XsEditError("the edited programs list would not read back as intended");
    *this = std::move(after);
}

void XScreenSaverPreferences::AppendProgram(const XsProgramEntry& entry)
{
    if (HasSeveralProgramLists())
        throw XsEditError("the file sets the programs more than once");
    const std::string formatted = FormatProgramEntry(entry);
    const std::string line = EscapedForFile(formatted);
    std::vector<XsProgramEntry> expected = m_programs;
    // Compared as it reads back, not as passed in, because parsing folds runs of blanks in the
    // command.
    expected.push_back(ParseProgramEntry(formatted));
    std::string edited = m_text;
    if (!m_programsLine) {
        if (!edited.empty() && edited.back() != '\n')
            edited += '\n';
        edited += "programs:\t\t\t\t\t\t\t\t      \\\n" + line + "\n";
    } else {
        const Line& list = m_lines[*m_programsLine];
        const Physical& last = m_physical[list.lastPhysical];
        std::string insert;
        if (m_entries.empty()) {
            insert = " \\\n" + line;
        } else {
            // The last entry may already end in an escaped line break.
            const bool ended = list.chars.find('\n', list.valueEnd) != std::string::npos;
            // Inserted before the old line end, which then closes the new entry. Entries need both
            // an escaped \n to part them and a backslash to join the physical lines; the first is
            // left out when already there.
            insert = (ended ? "\\\n" : " \\n\\\n") + line;
        }
        edited.insert(last.end, insert);
        if (!last.lineEnd)
            edited += '\n';
    }
    Commit(std::move(edited), expected);
}

void XScreenSaverPreferences::ReplaceProgram(size_t index, const XsProgramEntry& entry)
{
    if (HasSeveralProgramLists() || index >= m_entries.size())
        throw XsEditError("no such programs entry");
    // Written where the entry stood, without the indentation of a new line.
    const std::string own = (entry.enabled ? "" : "- ") + EntryBody(entry);
    std::vector<XsProgramEntry> expected = m_programs;
    expected[index] = ParseProgramEntry(own);
    std::string edited = m_text;
    const Entry& where = m_entries[index];
    // The range begins at the flag, if there is one, and may span joined lines; these become one
    // line.
    edited.replace(where.rawBegin, where.rawEnd - where.rawBegin, EscapedForFile(own));
    Commit(std::move(edited), expected);
}

void XScreenSaverPreferences::RemoveProgram(size_t index)
{
    if (HasSeveralProgramLists() || index >= m_entries.size())
        throw XsEditError("no such programs entry");
    const Line& list = m_lines[*m_programsLine];
    const Entry& where = m_entries[index];
    const size_t endRaw = where.breakEnd ? *where.breakEnd : where.rawEnd;
    const size_t first = PhysicalOf(where.rawBegin);
    const size_t last = PhysicalOf(endRaw > 0 ? endRaw - 1 : 0);
    const bool endsList = last == list.lastPhysical;
    // Only an entry on lines of its own is taken out: nothing but blanks
    // before it, and after it nothing but blanks (an escaped line break
    // among them) and the backslash that joins the next line.
    size_t tailEnd = m_physical[last].end;
    if (!endsList && tailEnd > endRaw && m_text[tailEnd - 1] == '\\')
        --tailEnd;
    // An entry on the "programs:" line itself is refused, since that line holds the key.
    if (first <= list.firstPhysical || !OnlySpacesAndTabs(m_text, m_physical[first].begin, where.rawBegin)
        || endRaw > tailEnd || !OnlyWrittenBlanks(m_text, endRaw, tailEnd))
        throw XsEditError("the programs entry does not stand on lines of its own");
    std::vector<XsProgramEntry> expected = m_programs;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(index));

    std::string edited = m_text;
    // Takes the line end along: an empty line left behind would end the joined list before the
    // entries after it.
    const size_t cutEnd = m_physical[last].lineEnd ? m_physical[last].end + 1 : m_physical[last].end;
    edited.erase(m_physical[first].begin, cutEnd - m_physical[first].begin);
    if (endsList) {
        // The line before now ends the list: its joining backslash goes, and
        // the escaped line break that led to the entry taken out.
        const Physical& before = m_physical[first - 1];
        // Offsets up to before.end still hold in edited, because the erased lines lay after them.
        auto blanksBefore = [&](size_t at) {
            while (at > before.begin && (edited[at - 1] == ' ' || edited[at - 1] == '\t'))
                --at;
            return at;
        };
        size_t cut = before.end;
        if (cut > before.begin && edited[cut - 1] == '\\')
            --cut;
        cut = blanksBefore(cut);
        // An odd run of backslashes before an n is an escaped line break; an even run is escaped
        // backslashes and a plain letter. So foo \n is cut back to foo, while foo\\n keeps its n.
        size_t backslashes = 0;
        while (cut >= before.begin + 2 + backslashes && edited[cut - 2 - backslashes] == '\\')
            ++backslashes;
        if (cut >= before.begin + 2 && edited[cut - 1] == 'n' && backslashes % 2 == 1)
            cut = blanksBefore(cut - 2);
        edited.erase(cut, before.end - cut);
    }
    Commit(std::move(edited), expected);
}

void XScreenSaverPreferences::SetValue(const std::string& key, const std::string& value)
{
    std::optional<size_t> found;
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].comment && KeyIs(m_lines[i].key, key, m_appDefaults))
            found = i;
    // An empty value has no raw range to replace, and one spread over several lines is refused.
    // Commit in turn refuses a text without exactly one programs list.
    if (!found || m_lines[*found].firstPhysical != m_lines[*found].lastPhysical
        || m_lines[*found].valueBegin >= m_lines[*found].valueEnd)
        throw XsEditError("the file does not set " + key + " on a line of its own");
    const Line& line = m_lines[*found];
    std::string edited = m_text;
    const size_t begin = line.rawBegin[line.valueBegin];
    edited.replace(begin, line.rawEnd[line.valueEnd - 1] - begin, EscapedForFile(value));
    Commit(std::move(edited), m_programs, key, value);
}

std::string XScreenSaverPreferences::NewFile(
    const std::vector<std::string>& comment, const std::vector<XsProgramEntry>& programs)
{
    std::string text;
    for (const std::string& line : comment)
        text += "# " + line + "\n";
    text += "\nprograms:\t\t\t\t\t\t\t\t      \\\n";
    std::vector<XsProgramEntry> expected;
    for (size_t i = 0; i < programs.size(); ++i) {
        const std::string formatted = FormatProgramEntry(programs[i]);
        expected.push_back(ParseProgramEntry(formatted));
        // Between entries stand an escaped break and a joining backslash; after the last a plain
        // line end, which closes the list.
        text += EscapedForFile(formatted) + (i + 1 < programs.size() ? "\t\\n\\\n" : "\n");
    }
    // The header ends in a joining backslash, so an empty list gets an empty line for it to join.
    if (programs.empty())
        text += "\n";
    const XScreenSaverPreferences check(text);
    if (check.Programs() != expected)
        throw XsEditError("the new programs list would not read back as intended");
    return text;
}

} // namespace qlc
