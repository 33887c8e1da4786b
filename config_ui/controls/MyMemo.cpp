/*
 * Joins and splits the memo's lines and keeps them in step with a plain-text editor. Lines set by
 * the program reach the widget through OnChange and Show; typed text comes back through
 * textChanged and SetLines. The m_showing flag and the set-aside OnChange keep one direction from
 * setting off the other.
 */
#include "config_ui/controls/MyMemo.h"

#include "platform/core/text/Text.h"

#include <QPlainTextEdit>
#include <QTextOption>

namespace qlc {

std::string TMyMemo::Text() const
{
    std::string out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // The break goes before each line but the first: "a" and "b" give "a\r\nb", while no lines
        // and one empty line both give an empty text.
        if (i)
            out += "\r\n";
        out += m_lines[i];
    }
    return out;
}

void TMyMemo::SetText(std::string_view text)
{
    SetLines(SplitLines(text));
}

void TMyMemo::SetLines(std::vector<std::string> lines)
{
    m_lines = std::move(lines);
    if (OnChange)
        OnChange();
}

// The widget that shows a memo; edits by the user go back into its lines.
class MyMemoWidget final : public QPlainTextEdit {
public:
    MyMemoWidget(TMyMemo& memo, QWidget* parent)
        : QPlainTextEdit(parent)
        , m_memo(memo)
    {
        // Takes the memo's single OnChange slot, replacing what was there. The destructor empties
        // it because the lambda holds this widget, so the memo must outlive the widget.
        m_memo.OnChange = [this] { Show(); };
        Show();
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            if (m_showing)
                return;
            std::vector<std::string> lines;
            for (const QString& l : toPlainText().split(QLatin1Char('\n')))
                lines.push_back(l.toStdString());
            // Set aside while the lines are stored: a call to Show here would reset the text
            // during typing and lose the cursor position and the undo history.
            auto keep = std::move(m_memo.OnChange);
            m_memo.SetLines(std::move(lines));
            m_memo.OnChange = std::move(keep);
        });
    }
    ~MyMemoWidget() override { m_memo.OnChange = nullptr; }

    void Show()
    {
        m_showing = true;
        QStringList lines;
        for (const std::string& l : m_memo.Lines())
            lines << QString::fromStdString(l);
        setPlainText(lines.join(QLatin1Char('\n')));
        setLineWrapMode(m_memo.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        setReadOnly(m_memo.ReadOnly);
        setTabChangesFocus(!m_memo.WantTabs);
        using Bars = TMyMemo::Bars;
        const Bars bars = m_memo.ScrollBars;
        setVerticalScrollBarPolicy(
            bars == Bars::Vertical || bars == Bars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(
            bars == Bars::Horizontal || bars == Bars::Both ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Starts from the document's current option so that its other settings stay.
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(m_memo.Alignment == TMyMemo::TextAlignment::Right ? Qt::AlignRight
                : m_memo.Alignment == TMyMemo::TextAlignment::Center          ? Qt::AlignHCenter
                                                                              : Qt::AlignLeft);
        document()->setDefaultTextOption(option);
        m_showing = false;
    }

private:
    TMyMemo& m_memo;
    bool m_showing = false;
};

QWidget* CreateMyMemoWidget(TMyMemo& memo, QWidget* parent)
{
    return new MyMemoWidget(memo, parent);
}

} // namespace qlc
