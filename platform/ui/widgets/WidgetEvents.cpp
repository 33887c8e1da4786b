#include "platform/ui/widgets/WidgetEvents.h"

#include "platform/ui/widgets/ToolkitWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

namespace qlc {

namespace {

// Watched widgets and their handlers; the filter sees their events.
class HandlerFilter : public QObject {
public:
    void Watch(QWidget* w, std::function<void()> handler)
    {
        m_handlers[w] = std::move(handler);
        w->installEventFilter(this);
    }

protected:
    std::map<QObject*, std::function<void()>> m_handlers;
};

} // namespace

// A click belongs to one control: the innermost enabled watched widget
// under the press (a disabled one leaves it to the control it is placed
// in), and only when the release comes back over that same widget. The
// toolkit hands a press or release that a widget leaves alone on to its
// parents; they see it too but do not own it.
class WidgetEventWatch::Clicks final : public HandlerFilter {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
            && type != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* me = static_cast<QMouseEvent*>(e);
        if (!w || me->button() != Qt::LeftButton)
            return false;
        const QPoint at = me->position().toPoint();
        if (type != QEvent::MouseButtonRelease) {
            m_pressed = OwnerAt(w, at);
        } else if (m_pressed == w) {
            m_pressed = nullptr;
            const auto it = m_handlers.find(w);
            if (w->rect().contains(at) && it != m_handlers.end() && it->second)
                it->second();
        }
        return false;
    }

private:
    QWidget* OwnerAt(QWidget* w, QPoint at) const
    {
        QWidget* window = w->window();
        const QPoint inWindow = w->mapTo(window, at);
        QWidget* hit = window->childAt(inWindow);
        for (QWidget* c = hit ? hit : window; c; c = c->parentWidget()) {
            if (c->isEnabled() && m_handlers.count(c))
                return c;
            if (c == window)
                break;
        }
        return nullptr;
    }

    QPointer<QWidget> m_pressed;
};

class WidgetEventWatch::Resizes final : public HandlerFilter {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            const auto it = m_handlers.find(watched);
            if (it != m_handlers.end())
                it->second();
        }
        return false;
    }
};

WidgetEventWatch::WidgetEventWatch()
    : m_clicks(std::make_unique<Clicks>())
    , m_resizes(std::make_unique<Resizes>())
{
}

WidgetEventWatch::~WidgetEventWatch() = default;

void WidgetEventWatch::WatchClicks(const WidgetHandle& widget, std::function<void()> handler)
{
    if (QWidget* w = ToQWidget(widget))
        m_clicks->Watch(w, std::move(handler));
}

void WidgetEventWatch::WatchResizes(const WidgetHandle& widget, std::function<void()> handler)
{
    if (QWidget* w = ToQWidget(widget))
        m_resizes->Watch(w, std::move(handler));
}

} // namespace qlc
