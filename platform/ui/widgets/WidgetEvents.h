#pragma once
// Handlers for events of watched widgets, for code that holds its widgets
// through WidgetHandle: clicks and resizes.
#include "platform/ui/widgets/WidgetHandle.h"

#include <functional>
#include <memory>

namespace qlc {

class WidgetEventWatch {
public:
    WidgetEventWatch();
    ~WidgetEventWatch();
    WidgetEventWatch(const WidgetEventWatch&) = delete;
    WidgetEventWatch& operator=(const WidgetEventWatch&) = delete;

    // The widget is a control that owns the clicks on it: pressed and
    // released with the left button over it, and not over another watched
    // widget inside it (a disabled one leaves its clicks to the control it
    // is placed in). The handler runs for each; an empty one takes them and
    // does nothing (a control that handles its clicks itself). A later call
    // for the same widget replaces the handler.
    void WatchClicks(const WidgetHandle& widget, std::function<void()> handler);
    // The handler runs whenever the widget is resized, before the widget
    // itself handles its new size.
    void WatchResizes(const WidgetHandle& widget, std::function<void()> handler);

private:
    class Clicks;
    class Resizes;
    std::unique_ptr<Clicks> m_clicks;
    std::unique_ptr<Resizes> m_resizes;
};

} // namespace qlc
