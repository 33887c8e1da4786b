#include "config_ui/forms/UIDescription.h"

#include "platform/core/files/Files.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"

namespace qlc {
namespace {

int32_t ParseCount(const std::vector<std::string>& lines, size_t index, const char* what)
{
    if (index >= lines.size())
        throw UIDescriptionError(std::string("UI description ends before the ") + what);
    const auto value = IniFile::ParseInteger(lines[index]);
    if (!value || *value < 0)
        throw UIDescriptionError(std::string("UI description: the ") + what + " on line "
            + std::to_string(index + 1) + " is not a count: \"" + lines[index] + "\"");
    return *value;
}

std::string JoinLines(const std::vector<std::string>& lines, size_t from, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += "\r\n";
        text += lines[from + i];
    }
    return text;
}

} // namespace

void TActionList::Load(const std::string& text)
{
    Items.clear();
    if (text.empty())
        return;
    const auto lines = SplitLines(text);
    const auto k = lines.empty() ? std::nullopt : IniFile::ParseInteger(lines[0]);
    if (!k || *k < 0)
        throw UIDescriptionError("action table: the action count is not a number");
    for (int32_t i = 0; i < *k; ++i) {
        const size_t at = 1 + 5 * static_cast<size_t>(i);
        if (at + 5 > lines.size())
            throw UIDescriptionError("action table ends inside action " + std::to_string(i + 1));
        auto action = std::make_unique<TAction>();
        const auto kind = IniFile::ParseInteger(lines[at + 1]);
        if (!kind)
            throw UIDescriptionError(
                "action table: the kind of action " + std::to_string(i + 1) + " is not a number");
        action->Kind = static_cast<uint8_t>(*kind);
        action->Param1 = lines[at + 2];
        action->Param2 = lines[at + 3];
        action->Param3 = lines[at + 4];
        Items.emplace_back(lines[at], std::move(action));
    }
}

const TAction* TActionList::Find(const std::string& controlName) const
{
    for (const auto& [name, action] : Items)
        if (SameText(name, controlName))
            return action.get();
    return nullptr;
}

void TQLForm::SetText(const std::string& text)
{
    Lines = SplitLines(text);
    Name.clear();
    if (!Lines.empty() && Lines[0].size() > 7) {
        const std::string& first = Lines[0];
        const auto colon = first.find(':', 7);
        Name = first.substr(7, colon == std::string::npos ? std::string::npos : colon - 7);
    }
}

std::string TQLForm::Text() const
{
    return JoinLines(Lines, 0, Lines.size());
}

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// Follows a window text line by line far enough to tell the window's own
// property lines from those of its controls: object headers and their
// "end" lines, and collection values ("Items = <" ... "end>"), whose items
// end with "end" too. Values spread over lines (strings, lists, binary
// data) never begin a line with a keyword.
class ObjectDepth {
public:
    // Whether the line is one of the root object's own lines.
    bool AtRoot() const { return m_depth == 1 && m_collections == 0; }
    // Takes a trimmed line (after AtRoot was asked about it).
    void Take(std::string_view line)
    {
        const bool opens = line.ends_with("<") && line.find('=') != std::string_view::npos;
        const bool closes = line.ends_with(">") && !line.ends_with("<>");
        if (m_collections > 0) {
            m_collections += (opens ? 1 : 0) - (closes ? 1 : 0);
            return;
        }
        if (opens) {
            ++m_collections;
        } else if (StartsWithNoCase(line, "object ") || StartsWithNoCase(line, "inherited ")
            || StartsWithNoCase(line, "inline ")) {
            ++m_depth;
        } else if (SameText(line, "end")) {
            --m_depth;
        }
    }

private:
    int m_depth = 1; // the first line, the root's header, is taken already
    int m_collections = 0;
};

} // namespace

std::string PrepareWindowText(const TQLForm& form)
{
    std::string text = "object " + form.Name + ": TfmQLConfigWindow";
    bool visibleDropped = false;
    ObjectDepth depth;
    for (size_t i = 1; i < form.Lines.size(); ++i) {
        const std::string line = Trim(form.Lines[i]);
        const bool windowsOwn = depth.AtRoot();
        depth.Take(line);
        // Events are wired by the program; "Only = 1" is a property, "OnClick" an event.
        if (line.starts_with("On") && !(line.size() > 2 && line[2] >= 'a' && line[2] <= 'z'))
            continue;
        // The window's frame follows its own Booleans. Edits, memos and
        // grids keep their BorderStyle.
        if (StartsWithNoCase(line, "BORDERICONS") || StartsWithNoCase(line, "FORMSTYLE")
            || (windowsOwn && StartsWithNoCase(line, "BORDERSTYLE")))
            continue;
        // The window's own Visible = True would show it before it is shown modally.
        if (!visibleDropped && StartsWithNoCase(line, "VISIBLE")) {
            visibleDropped = true;
            continue;
        }
        text += "\r\n";
        text += form.Lines[i];
    }
    return text;
}

void TQLForms::LoadFromFile(const std::string& path)
{
    Clear();
    std::string text;
    try {
        text = ReadWholeFile(path, SIZE_MAX);
    } catch (const FileError&) {
        throw UIDescriptionError("cannot read the UI description " + path);
    }
    LoadFromText(text);
}

void TQLForms::LoadFromText(const std::string& text)
{
    Clear();
    // A final line end adds no line; a trailing empty line would otherwise
    // count as a line of the last block.
    const auto lines = SplitLines(text);
    size_t cursor = 0;
    const int32_t windows = ParseCount(lines, cursor, "window count");
    for (int32_t w = 0; w < windows; ++w) {
        const size_t l = static_cast<size_t>(ParseCount(lines, ++cursor, "window text length"));
        if (l > lines.size() - cursor - 1)
            throw UIDescriptionError("UI description ends inside a window text");
        const std::string windowText = JoinLines(lines, cursor + 1, l);
        cursor += l;
        const size_t a = static_cast<size_t>(ParseCount(lines, ++cursor, "action table length"));
        if (a > lines.size() - cursor - 1)
            throw UIDescriptionError("UI description ends inside an action table");
        std::string actionText;
        for (size_t i = 0; i < a; ++i) {
            if (i)
                actionText += "\r\n";
            const std::string& line = lines[cursor + 1 + i];
            actionText += line.empty() ? std::string(" ") : line;
        }
        cursor += a;
        Add(windowText, actionText);
        const size_t r = static_cast<size_t>(ParseCount(lines, ++cursor, "reserved line count"));
        if (r > lines.size() - cursor - 1)
            throw UIDescriptionError("UI description ends inside a reserved block");
        cursor += r;
    }
}

TQLForm& TQLForms::Add(const std::string& windowText, const std::string& actionText)
{
    auto form = std::make_unique<TQLForm>();
    form->Actions.Load(actionText);
    form->SetText(windowText);
    TQLForm& ref = *form;
    Forms.emplace_back(ref.Name, std::move(form));
    return ref;
}

TQLForm* TQLForms::TryFind(const std::string& name) const
{
    for (const auto& [n, form] : Forms)
        if (SameText(n, name))
            return form.get();
    return nullptr;
}

TQLForm& TQLForms::Find(const std::string& name) const
{
    if (TQLForm* f = TryFind(name))
        return *f;
    throw UIDescriptionError("Window \"" + name + "\" not found in the UI description");
}

} // namespace qlc
