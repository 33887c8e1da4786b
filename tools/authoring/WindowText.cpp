/*
 * Turns method calls into the text of a form and packs finished texts into a description. A window
 * grows line by line in m_lines, with m_depth holding the indent, so calls of Object and End must
 * be paired. WindowBlock then adds line counts and the actions, and DescriptionFile joins the
 * blocks. The counts take the place of separators, so no stored line may contain a line break.
 */
#include "tools/authoring/WindowText.h"

#include <algorithm>

namespace qlc::authoring {

std::string Quoted(const std::string& text)
{
    std::string out;
    bool open = false;
    for (const char ch : text) {
        // Without the cast a byte above 127 could be negative, and \xAB would come out as #-85
        // instead of #171.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32 && c < 127) {
            // Quotes wrap each run of printable characters: A, a line break and B become
            // 'A'#13#10'B'.
            if (!open)
                out += '\'';
            open = true;
            out += ch == '\'' ? std::string("''") : std::string(1, ch);
        } else {
            if (open)
                out += '\'';
            open = false;
            out += '#' + std::to_string(c);
        }
    }
    if (open)
        out += '\'';
    return out.empty() ? "''" : out;
}

std::vector<uint8_t> PictureData(const std::string& graphicClass, const std::vector<uint8_t>& file)
{
    // The length of the name has to fit in one byte, so 255 is the limit. TBitmap with a file of
    // 300 bytes gives 7, the name, 44 1 0 0 and then the file.
    std::vector<uint8_t> data(1 + graphicClass.size() + 4 + file.size());
    auto at = data.begin();
    *at++ = static_cast<uint8_t>(graphicClass.size());
    at = std::copy(graphicClass.begin(), graphicClass.end(), at);
    const auto n = static_cast<uint32_t>(file.size());
    for (int shift = 0; shift < 32; shift += 8)
        *at++ = static_cast<uint8_t>(n >> shift);
    std::copy(file.begin(), file.end(), at);
    return data;
}

void WindowText::Object(const std::string& name, const std::string& cls)
{
    Line("object " + name + ": " + cls);
    ++m_depth;
}

void WindowText::End()
{
    // Lowered first so that "end" lines up with its "object" line.
    --m_depth;
    Line("end");
}

void WindowText::Set(const std::string& property, const std::string& value)
{
    Line(property + " = " + value);
}

void WindowText::Set(const std::string& property, int value)
{
    Set(property, std::to_string(value));
}

void WindowText::SetBool(const std::string& property, bool value)
{
    Set(property, value ? "True" : "False");
}

void WindowText::SetText(const std::string& property, const std::string& text)
{
    Set(property, Quoted(text));
}

void WindowText::SetLongText(const std::string& property, const std::vector<std::string>& pieces)
{
    Line(property + " = ");
    ++m_depth;
    for (size_t i = 0; i < pieces.size(); ++i)
        Line(Quoted(pieces[i]) + (i + 1 < pieces.size() ? " +" : ""));
    --m_depth;
}

void WindowText::SetData(const std::string& property, const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    Line(property + " = {");
    ++m_depth;
    for (size_t at = 0; at < bytes.size(); at += 32) {
        std::string hex;
        for (size_t i = at; i < std::min(bytes.size(), at + 32); ++i) {
            hex += digits[bytes[i] >> 4];
            hex += digits[bytes[i] & 15];
        }
        // The brace joins the last line: 70 bytes give lines of 32, 32 and 6 bytes, and 64 bytes
        // give two lines with no empty third.
        Line(hex + (at + 32 >= bytes.size() ? "}" : ""));
    }
    if (bytes.empty())
        Line("}");
    --m_depth;
}

void WindowText::Geometry(int left, int top, int width, int height)
{
    Set("Left", left);
    Set("Top", top);
    Set("Width", width);
    Set("Height", height);
}

void WindowText::Font(const std::string& color, int height, const std::string& style)
{
    Set("Font.Charset", "ANSI_CHARSET");
    Set("Font.Color", color);
    Set("Font.Height", height);
    SetText("Font.Name", "Arial");
    Set("Font.Style", style);
}

void WindowText::Line(const std::string& text)
{
    m_lines.push_back(std::string(2 * static_cast<size_t>(m_depth), ' ') + text);
}

std::string WindowBlock(const WindowText& window, const std::vector<WindowAction>& actions)
{
    std::string out = std::to_string(window.Lines().size()) + "\r\n";
    for (const std::string& line : window.Lines())
        out += line + "\r\n";
    // Counts the lines that follow: one for the number of actions and five for each action, so 12
    // actions give 61. An empty parameter is written as a space, which keeps its line in place.
    out += std::to_string(1 + 5 * actions.size()) + "\r\n";
    out += std::to_string(actions.size()) + "\r\n";
    for (const WindowAction& a : actions) {
        out += a.control + "\r\n" + std::to_string(a.kind) + "\r\n";
        out += (a.param1.empty() ? std::string(" ") : a.param1) + "\r\n \r\n \r\n";
    }
    return out + "1\r\nDummy\r\n";
}

std::string DescriptionFile(const std::vector<std::string>& windowBlocks)
{
    std::string out = std::to_string(windowBlocks.size()) + "\r\n";
    for (const std::string& block : windowBlocks)
        out += block;
    return out;
}

} // namespace qlc::authoring
