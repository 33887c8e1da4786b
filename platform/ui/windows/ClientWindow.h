#pragma once
// A described window's client area as a top-level window of the toolkit:
// keys that no control takes go to dialog-key handlers, a close is
// remembered, and the window shows itself modally under its own rules.
#include "platform/gfx/Bitmap.h"
#include "platform/ui/widgets/WidgetHandle.h"
#include "platform/ui/windows/WindowFrameHints.h"

#include <functional>
#include <memory>
#include <string>

namespace qlc {

class ClientWindow {
public:
    ClientWindow();
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // The client area, the parent of the window's controls.
    WidgetHandle Widget() const;

    // Gets each printable character typed into the window that the focused
    // control leaves alone; true consumes it.
    void SetOnDialogChar(std::function<bool(char32_t)> handler);
    // The same for Enter and Escape.
    enum class DialogKey { Enter, Escape };
    void SetOnDialogKey(std::function<bool(DialogKey)> handler);

    // The control that has the focus when the window is shown (when it can
    // take it then: enabled and showing).
    void SetInitialFocus(const WidgetHandle& control);

    std::string Title() const;
    void SetTitle(const std::string& title);
    int Width() const;
    int Height() const;

    // The style's look applied, as it is before the window is first shown.
    void Polish();
    // The client area as it is drawn now.
    Bitmap Grab();

    // Shows the window modally: the rules applied, centred on the screen
    // that holds the mouse, on top of owner when there is one; returns when
    // the window is closed.
    void ShowModal(const WindowRules& rules, const ClientWindow* owner);
    void Close();

private:
    class Root;
    std::unique_ptr<Root> m_root;
    WidgetHandle m_initialFocus;
};

} // namespace qlc
