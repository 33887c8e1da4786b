#pragma once
// The toolkit side of a described window: its client area and the states
// of every control it holds.
#include "config_ui/window/reader/ReaderState.h"
#include "platform/ui/widgets/WidgetEvents.h"
#include "platform/ui/windows/ClientWindow.h"

#include <memory>
#include <vector>

namespace qlc::windowreader {

// The window's toolkit side: the client area, and the reader's state of
// every control, which the widgets draw from.
class WidgetWindowHandle final : public TWindowHandle {
public:
    WidgetWindowHandle(TfmQLCOnfigWindow& window)
        : m_window(window)
        , m_root(std::make_unique<ClientWindow>())
    {
    }
    ~WidgetWindowHandle() override
    {
        m_root.reset(); // the widgets go before the states they draw from
    }

    ClientWindow& Root() const { return *m_root; }
    ControlState& AddState()
    {
        m_states.push_back(std::make_unique<ControlState>());
        return *m_states.back();
    }
    ControlState& RootState() { return *m_states.front(); }
    std::vector<std::unique_ptr<ControlState>>& States() { return m_states; }
    // Clicks on controls with a click handler, and containers laying
    // themselves out when resized.
    WidgetEventWatch& Events() { return m_events; }

    std::string Caption() const override { return m_root->Title(); }
    void SetCaption(const std::string& caption) override
    {
        RootState().caption = caption;
        m_root->SetTitle(caption);
    }
    int ClientWidth() const override { return m_root->Width(); }
    int ClientHeight() const override { return m_root->Height(); }
    Bitmap Render() override;
    void ShowModal() override;
    void Close() override { m_root->Close(); }

private:
    TfmQLCOnfigWindow& m_window;
    std::vector<std::unique_ptr<ControlState>> m_states; // declared before the widgets: released after them
    WidgetEventWatch m_events;
    std::unique_ptr<ClientWindow> m_root;
};

} // namespace qlc::windowreader
