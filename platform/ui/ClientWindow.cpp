/*
 * Wraps a top-level Qt widget that can be shown modally. ShowModal applies frame, size, owner and
 * position, then blocks in the application's modal loop. Close, or the user closing the window,
 * reaches the root widget's closeEvent, whose flag ends that loop. The widget is only hidden
 * afterwards and lives as long as its ClientWindow.
 */
#include "platform/ui/ClientWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlPainting.h"
#include "platform/ui/ToolkitWidget.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qlc {

class ClientWindow::Root final : public QWidget {
public:
    std::function<bool(char32_t)> onDialogChar;
    bool closed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
        // Only a single UTF-16 unit passes, so a character outside the basic plane (two units) or
        // a control character skips the handler and gets Qt's default handling.
        if (onDialogChar && text.size() == 1 && text[0].isPrint() && onDialogChar(text[0].unicode())) {
            e->accept();
            return;
        }
        QWidget::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        closed = true;
        QWidget::closeEvent(e);
    }
};

ClientWindow::ClientWindow()
    : m_root(std::make_unique<Root>())
{
}

ClientWindow::~ClientWindow() = default;

WidgetHandle ClientWindow::Widget() const
{
    return HandleOf(m_root.get());
}

void ClientWindow::SetOnDialogChar(std::function<bool(char32_t)> handler)
{
    m_root->onDialogChar = std::move(handler);
}

std::string ClientWindow::Title() const
{
    return m_root->windowTitle().toStdString();
}

void ClientWindow::SetTitle(const std::string& title)
{
    m_root->setWindowTitle(QString::fromStdString(title));
}

int ClientWindow::Width() const
{
    return m_root->width();
}

int ClientWindow::Height() const
{
    return m_root->height();
}

void ClientWindow::Polish()
{
    m_root->ensurePolished();
}

Bitmap ClientWindow::Grab()
{
    return FromQImage(m_root->grab().toImage());
}

void ClientWindow::ShowModal(const WindowRules& rules, const ClientWindow* owner)
{
    Root* w = m_root.get();
    Qt::WindowFlags flags = Qt::Window;
    if (rules.NoFrame) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        // Without ShowButtons the maximise and minimise rules have no effect.
        if (rules.ShowButtons) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (rules.MaximizeButton)
                flags |= Qt::WindowMaximizeButtonHint;
            if (rules.MinimizeButton)
                flags |= Qt::WindowMinimizeButtonHint;
        }
    }
    w->setWindowFlags(flags);
    // A maximised window keeps the frame it would have, but must be able to grow.
    if ((rules.NoFrame || !rules.Sizeable) && !rules.MaximizeOnShow)
        w->setFixedSize(w->size());
    w->setWindowModality(Qt::ApplicationModal);
    // On top of the window it was opened from.
    if (owner) {
        // Forces the native window into being, since windowHandle() may be null before the first
        // show. An owner without a native window is skipped.
        w->winId();
        if (w->windowHandle() && owner->m_root->windowHandle())
            w->windowHandle()->setTransientParent(owner->m_root->windowHandle());
    }
    // Centred on the screen that holds the mouse.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect g = screen->availableGeometry();
        // An available area of 1920x1040 at (0, 0) has its centre at (959, 519), so a 400x300
        // window moves to (759, 369).
        w->move(g.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    // Cleared before each showing, or a window closed earlier would leave the loop at its first
    // test.
    w->closed = false;
    if (rules.MaximizeOnShow)
        w->showMaximized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    TApplication::Instance().RunModalLoop([w] { return w->closed || !w->isVisible(); });
    // A termination request ends the loop with the window still visible, so it is hidden here.
    w->hide();
}

void ClientWindow::Close()
{
    m_root->close();
}

} // namespace qlc
