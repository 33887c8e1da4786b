/*
 * Runs a stored handler when a watched widget gets a left-button release within its bounds, or a
 * resize. Two event filters, one per event type, each keep a map from widget to handler; the
 * public methods resolve the handle and register there. The toolkit offers an event to the filter
 * before the widget, and the event then travels on as usual.
 */
#include "platform/ui/WidgetEvents.h"

#include "platform/ui/ToolkitWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include <map>

namespace qlc {

class WidgetEventWatch::Filter final : public QObject {
public:
    explicit Filter(QEvent::Type type)
        : m_type(type)
    {
    }
    void Watch(QWidget* w, std::function<void()> handler)
    {
        if (!w)
            return;
        m_handlers[w] = std::move(handler);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == m_type) {
            const auto it = m_handlers.find(watched);
            if (it != m_handlers.end() && Fires(watched, e))
                it->second();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool Fires(QObject* watched, QEvent* e) const
    {
        if (m_type != QEvent::MouseButtonRelease)
            return true;
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = qobject_cast<QWidget*>(watched);
        // The widget that took the press also gets the release when the pointer has left it, so
        // the position decides: in a widget 80 wide, x 79 counts and x 80 does not.
        return w && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint());
    }

    QEvent::Type m_type;
    std::map<QObject*, std::function<void()>> m_handlers;
};

WidgetEventWatch::WidgetEventWatch()
    : m_clicks(std::make_unique<Filter>(QEvent::MouseButtonRelease))
    , m_resizes(std::make_unique<Filter>(QEvent::Resize))
{
}

WidgetEventWatch::~WidgetEventWatch() = default;

void WidgetEventWatch::WatchClicks(const WidgetHandle& widget, std::function<void()> handler)
{
    m_clicks->Watch(ToQWidget(widget), std::move(handler));
}

void WidgetEventWatch::WatchResizes(const WidgetHandle& widget, std::function<void()> handler)
{
    m_resizes->Watch(ToQWidget(widget), std::move(handler));
}

} // namespace qlc
