/*
 * Ties a handle to a widget through a shared guard whose QPointer Qt clears when the widget is
 * destroyed, so all copies of a handle read as empty together.
 */
#include "platform/ui/widgets/WidgetHandle.h"

#include "platform/ui/widgets/ToolkitWidget.h"

#include <QPointer>
#include <QWidget>

namespace qlc {

struct WidgetHandle::Guard {
    QPointer<QWidget> widget;
};

struct WidgetHandleAccess {
    static QWidget* Widget(const WidgetHandle& h) { return h.m_guard ? h.m_guard->widget.data() : nullptr; }
    static WidgetHandle Make(QWidget* w)
    {
        WidgetHandle h;
        // A null widget gets no guard, so Widget then returns null without looking further.
        if (w)
            h.m_guard = std::make_shared<const WidgetHandle::Guard>(WidgetHandle::Guard { w });
        return h;
    }
};

WidgetHandle::operator bool() const
{
    return WidgetHandleAccess::Widget(*this) != nullptr;
}

bool operator==(const WidgetHandle& a, const WidgetHandle& b)
{
    return WidgetHandleAccess::Widget(a) == WidgetHandleAccess::Widget(b);
}

QWidget* ToQWidget(const WidgetHandle& handle)
{
    return WidgetHandleAccess::Widget(handle);
}

WidgetHandle HandleOf(QWidget* widget)
{
    return WidgetHandleAccess::Make(widget);
}

} // namespace qlc
