#pragma once
// The widgets of the standard controls a window text builds, and the
// toolkit side of each control (its TControlHandle).
#include "config_ui/window/reader/ReaderState.h"

#include <memory>
#include <optional>

namespace qlc::windowreader {

// The classic text-drawing flags of a label's or a panel's caption, as the
// toolkit's alignment and text flags.
int TextFlags(const ControlState& s, bool panel);

// Creates the widget (and the component's own object) for a class, on the
// window that will hold it.
WidgetHandle CreateWidget(
    ControlState& s, TComponent& c, TfmQLCOnfigWindow& window, const WidgetHandle& parent);
// The toolkit side of a control; root is the window's client area.
std::unique_ptr<TControlHandle> MakeControlHandle(ControlState& s, const WidgetHandle& root);

// A panel keeps its children inside its bevels and border; other widgets
// are left alone.
void SetPanelMargins(const WidgetHandle& w);
// Where a page control puts its pages, in its own coordinates; nothing for
// any other widget.
std::optional<Rect> PageAreaOf(const WidgetHandle& w);

} // namespace qlc::windowreader
