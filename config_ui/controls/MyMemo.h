#pragma once
// TMyMemo: a multi-line edit whose whole content is one property, Text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qlc {

class TMyMemo {
public:
    // Reading joins every line with CR LF (none after the last).
    std::string Text() const;
    // Writing replaces every line, splitting at CR LF, CR or LF.
    void SetText(std::string_view text);

    const std::vector<std::string>& Lines() const { return m_lines; }
    void SetLines(std::vector<std::string> lines);

    // The standard memo's looks and keys; the widget follows them whenever
    // the lines are set again (SetLines).
    enum class TextAlignment { Left, Right, Center };
    enum class Bars { None, Horizontal, Vertical, Both };
    bool WordWrap = true;
    bool ReadOnly = false;
    TextAlignment Alignment = TextAlignment::Left;
    Bars ScrollBars = Bars::None;
    bool WantTabs = false; // without it the Tab key moves the focus on

    std::function<void()> OnChange; // the widget shows the new lines

private:
    std::vector<std::string> m_lines;
};

} // namespace qlc
