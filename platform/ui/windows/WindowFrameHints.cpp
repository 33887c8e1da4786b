/*
 * Turns window rules into Motif hints and writes them to an X11 window as one property. The
 * fixed-size rule repeats the sizeable and maximise conditions of the hints, so a change to one
 * has to be made in both. In each, the maximise button counts only together with ShowButtons.
 */
#include "platform/ui/windows/WindowFrameHints.h"

#include <QGuiApplication>

#include <cstdlib>
#include <xcb/xcb.h>

namespace qlc {

MotifWmHints MotifWmHintsFor(const WindowRules& rules)
{
    using H = MotifWmHints;
    // With ShowButtons and MaximizeButton alone, functions come to 2 + 4 + 16 + 32 = 54 and
    // decorations to 2 + 8 + 16 + 64 = 90: resizing is offered but no handles are drawn.
    H hints;
    const bool minimize = rules.ShowButtons && rules.MinimizeButton;
    const bool maximize = rules.ShowButtons && rules.MaximizeButton;
    const bool sizeable = !rules.NoFrame && rules.Sizeable;
    // Window managers that honour the actions one by one keep a fixed frame
    // from being resized and still maximise it; others allow maximising
    // only what may be resized, so a maximise button asks for both.
    hints.functions = H::kMove | (sizeable || maximize ? H::kResize : 0) | (minimize ? H::kMinimize : 0)
        | (maximize ? H::kMaximize : 0) | (rules.ShowButtons ? H::kClose : 0);
    // Without a frame decorations stay 0 while the flags still mark them as set, which asks for no
    // decorations.
    if (!rules.NoFrame)
        hints.decorations = H::kBorder | H::kTitle | (sizeable ? H::kResizeHandles : 0)
            | (rules.ShowButtons ? H::kMenu : 0) | (minimize ? H::kMinimizeButton : 0)
            | (maximize ? H::kMaximizeButton : 0);
    return hints;
}

bool KeepsItsSize(const WindowRules& rules)
{
    const bool sizeable = !rules.NoFrame && rules.Sizeable;
    const bool maximize = rules.ShowButtons && rules.MaximizeButton;
    return !sizeable && !maximize && !rules.MaximizeOnShow;
}

void SetMotifWmHints(uint64_t window, const MotifWmHints& hints)
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c || window == 0)
        return;
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // The reply is allocated by xcb and belongs to the caller, hence the free at the end.
    xcb_intern_atom_reply_t* atom
        = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(kName) - 1, kName), nullptr);
    if (!atom)
        return;
    const uint32_t data[5] = { hints.flags, hints.functions, hints.decorations,
        static_cast<uint32_t>(hints.inputMode), hints.status };
    xcb_change_property(
        c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom->atom, atom->atom, 32, 5, data);
    xcb_flush(c);
    std::free(atom);
}

} // namespace qlc
