#pragma once
// Handlers for events of watched widgets, for code that holds its widgets
// through WidgetHandle: clicks (the left mouse button released over the
// widget) and resizes.
#include "platform/ui/WidgetHandle.h"

#include <functional>
#include <memory>

namespace qlc {

class WidgetEventWatch {
public:
    WidgetEventWatch();
    ~WidgetEventWatch();
    WidgetEventWatch(const WidgetEventWatch&) = delete;
    WidgetEventWatch& operator=(const WidgetEventWatch&) = delete;

    // The handler runs whenever the left button is released over the
    // widget; a widget has one click handler (a later one replaces it).
    void WatchClicks(const WidgetHandle& widget, std::function<void()> handler);
    // The handler runs whenever the widget is resized, before the widget
    // itself handles its new size.
    void WatchResizes(const WidgetHandle& widget, std::function<void()> handler);

private:
    class Filter;
    std::unique_ptr<Filter> m_clicks;
    std::unique_ptr<Filter> m_resizes;
};

} // namespace qlc
