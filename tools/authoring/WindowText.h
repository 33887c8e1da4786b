#pragma once
// Writing UI descriptions: window texts in the notation a form designer
// saves (nested objects, properties, quoted strings, pictures as hex data
// blocks), each window's action table, and the description file that holds
// them, ready for the engine's description reader.
#include <cstdint>
#include <string>
#include <vector>

namespace qlc::authoring {

// A string property value as a designer writes it: printable characters in
// quotes (a quote doubled), every other character as #code.
std::string Quoted(const std::string& text);

// Picture data as a designer stores it: the graphic class name with its
// length byte, then the file bytes behind a 32-bit little-endian count.
std::vector<uint8_t> PictureData(const std::string& graphicClass, const std::vector<uint8_t>& file);

// Builds a window text line by line, indenting nested objects.
class WindowText {
public:
    void Object(const std::string& name, const std::string& cls);
    void End();
    void Set(const std::string& property, const std::string& value);
    void Set(const std::string& property, int value);
    void SetBool(const std::string& property, bool value);
    void SetText(const std::string& property, const std::string& text);
    // A long text split into pieces joined by '+', one piece a line.
    void SetLongText(const std::string& property, const std::vector<std::string>& pieces);
    // Binary data: 64 hex digits a line, the closing brace after the last.
    void SetData(const std::string& property, const std::vector<uint8_t>& bytes);
    void Geometry(int left, int top, int width, int height);
    // Font.Charset, Font.Color, Font.Height, Font.Name (Arial) and Font.Style.
    void Font(const std::string& color, int height, const std::string& style);
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    void Line(const std::string& text);
    std::vector<std::string> m_lines;
    int m_depth = 0;
};

// One entry of a window's action table: a click on the control runs the
// command kind with its first parameter (the other two are left blank).
struct WindowAction {
    std::string control;
    int kind = 0;
    std::string param1;
};

// One window's block of a description: its text, its action table and the
// reserved block.
std::string WindowBlock(const WindowText& window, const std::vector<WindowAction>& actions);

// A whole description file: the window count, then each window's block.
std::string DescriptionFile(const std::vector<std::string>& windowBlocks);

} // namespace qlc::authoring
