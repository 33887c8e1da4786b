#pragma once
// A described window's client area as a top-level window of the toolkit:
// printable keys go to a dialog-character handler first, a close is
// remembered, and the window shows itself modally under its own rules.
#include "platform/gfx/Bitmap.h"
#include "platform/ui/WidgetHandle.h"

#include <functional>
#include <memory>
#include <string>

namespace qlc {

// How a window is framed and opened.
struct WindowRules {
    bool NoFrame = false; // no frame and no caption bar
    bool Sizeable = false; // a resizable frame
    bool ShowButtons = false; // the system menu and the close button
    bool MaximizeButton = false;
    bool MinimizeButton = false;
    bool MaximizeOnShow = false;
};

class ClientWindow {
public:
    ClientWindow();
    ~ClientWindow();
    ClientWindow(const ClientWindow&) = delete;
    ClientWindow& operator=(const ClientWindow&) = delete;

    // The client area, the parent of the window's controls.
    WidgetHandle Widget() const;

    // Gets each printable character typed into the window first; true
    // consumes it.
    void SetOnDialogChar(std::function<bool(char32_t)> handler);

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
};

} // namespace qlc
