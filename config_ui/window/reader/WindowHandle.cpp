#include "config_ui/window/reader/WindowHandle.h"

#include "platform/ui/Application.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

namespace qlc::windowreader {

void RootWidget::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    if (onDialogChar && text.size() == 1 && text[0].isPrint() && onDialogChar(text[0].unicode())) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void RootWidget::closeEvent(QCloseEvent* e)
{
    closed = true;
    QWidget::closeEvent(e);
}

Bitmap WidgetWindowHandle::Render()
{
    m_root->ensurePolished();
    for (auto& s : m_states)
        if (s->cls & kContainers)
            LayoutChildren(*s);
    return FromQImage(m_root->grab().toImage());
}

void WidgetWindowHandle::ShowModal()
{
    RootWidget* w = m_root.get();
    Qt::WindowFlags flags = Qt::Window;
    if (m_window.NoFrame) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_window.ShowButtons) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (m_window.MaximizeButton)
                flags |= Qt::WindowMaximizeButtonHint;
            if (m_window.MinimizeButton)
                flags |= Qt::WindowMinimizeButtonHint;
        }
    }
    w->setWindowFlags(flags);
    // A maximised window keeps the frame it would have, but must be able to grow.
    if ((m_window.NoFrame || !m_window.Sizeable) && !m_window.MaximizeOnShow)
        w->setFixedSize(w->size());
    w->setWindowModality(Qt::ApplicationModal);
    // On top of the window it was opened from.
    if (m_window.Owner)
        if (auto* owner = dynamic_cast<WidgetWindowHandle*>(m_window.Owner->Handle())) {
            w->winId();
            if (w->windowHandle() && owner->Root()->windowHandle())
                w->windowHandle()->setTransientParent(owner->Root()->windowHandle());
        }
    // Centred on the screen that holds the mouse.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->availableGeometry();
        w->move(g.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->closed = false;
    if (m_window.MaximizeOnShow)
        w->showMaximized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    TApplication::Instance().RunModalLoop([w] { return w->closed || !w->isVisible(); });
    w->hide();
}

} // namespace qlc::windowreader
