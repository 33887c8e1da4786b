#pragma once
// The widgets of the standard controls a window text builds, and the
// toolkit side of each control (its TControlHandle).
#include "config_ui/window/reader/ReaderState.h"

#include <QEvent>
#include <QObject>
#include <QRect>

#include <map>
#include <memory>
#include <optional>

namespace qlc::windowreader {

// The classic text-drawing flags of a label's or panel's caption.
int TextFlags(const ControlState& s, bool vertical);

// Creates the widget (and the component's own object) for a class.
QWidget* CreateWidget(ControlState& s, TComponent& c, QWidget* parent);
// The toolkit side of a control; root is the window's client area.
std::unique_ptr<TControlHandle> MakeControlHandle(ControlState& s, QWidget* root);

// A panel keeps its children inside its bevels and border; other widgets
// are left alone.
void SetPanelMargins(QWidget* w);
// Where a page control puts its pages, in its own coordinates; nothing for
// any other widget.
std::optional<QRect> PageAreaOf(const QWidget* w);

// Controls whose clicks run the component's handler.
class ClickFilter final : public QObject {
public:
    using QObject::QObject;
    std::map<QObject*, TComponent*> targets;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

} // namespace qlc::windowreader
