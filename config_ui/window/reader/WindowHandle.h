#pragma once
// The toolkit side of a described window: its client area and the states
// of every control it holds.
#include "config_ui/window/reader/ControlLayout.h"
#include "config_ui/window/reader/ControlWidgets.h"
#include "config_ui/window/reader/ReaderState.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCloseEvent;
class QKeyEvent;

namespace qlc::windowreader {

// The window's client area; it lays out its aligned controls, passes
// dialog characters to picture buttons and closes modally.
class RootWidget final : public QWidget {
public:
    std::function<void()> onLayout;
    std::function<bool(char32_t)> onDialogChar;
    bool closed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// The window's toolkit side: the client area, and the reader's state of
// every control, which the widgets draw from.
class WidgetWindowHandle final : public TWindowHandle {
public:
    WidgetWindowHandle(TfmQLCOnfigWindow& window)
        : m_window(window)
        , m_root(std::make_unique<RootWidget>())
    {
    }
    ~WidgetWindowHandle() override
    {
        m_root.reset(); // the widgets go before the states they draw from
    }

    RootWidget* Root() const { return m_root.get(); }
    ControlState& AddState()
    {
        m_states.push_back(std::make_unique<ControlState>());
        return *m_states.back();
    }
    ControlState& RootState() { return *m_states.front(); }
    std::vector<std::unique_ptr<ControlState>>& States() { return m_states; }
    ClickFilter& Clicks() { return m_clicks; }
    LayoutFilter& Layouts() { return m_layouts; }

    std::string Caption() const override { return m_root->windowTitle().toStdString(); }
    void SetCaption(const std::string& caption) override
    {
        RootState().caption = caption;
        m_root->setWindowTitle(QString::fromStdString(caption));
    }
    int ClientWidth() const override { return m_root->width(); }
    int ClientHeight() const override { return m_root->height(); }
    Bitmap Render() override;
    void ShowModal() override;
    void Close() override { m_root->close(); }

private:
    TfmQLCOnfigWindow& m_window;
    std::vector<std::unique_ptr<ControlState>> m_states; // declared before the widgets: released after them
    ClickFilter m_clicks;
    LayoutFilter m_layouts;
    std::unique_ptr<RootWidget> m_root;
};

} // namespace qlc::windowreader
