#pragma once
// A reference to one of the toolkit's widgets, for code whose headers name
// no toolkit type. It knows when its widget is gone: it then reads as
// empty. ToolkitWidget.h turns it into the widget and back, for the .cpp
// files that work on widgets.
#include <memory>

namespace qlc {

class WidgetHandle {
public:
    // Whether there is a widget (the handle is not empty and the widget
    // has not been destroyed).
    explicit operator bool() const;
    // The same widget; handles whose widgets are gone are equal.
    friend bool operator==(const WidgetHandle& a, const WidgetHandle& b);

private:
    friend struct WidgetHandleAccess;
    struct Guard;
    std::shared_ptr<const Guard> m_guard;
};

} // namespace qlc
