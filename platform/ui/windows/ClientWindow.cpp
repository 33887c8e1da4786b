/*
 * Runs a top-level Qt widget as a modal window. The inner widget offers the keys that reach it to
 * the stored handlers and notes a close in a flag, while the outer class owns it and passes calls
 * on to it. Showing sets the flags, size, owner, position and frame hints in that order, then
 * waits in a modal loop that ends when the flag is set or the widget is no longer visible.
 */
#include "platform/ui/windows/ClientWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/widgets/ToolkitWidget.h"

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
    std::function<bool(DialogKey)> onDialogKey;
    bool closed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
        // Enter on the numeric keypad carries the keypad modifier, so that one is masked out;
        // Shift+Enter is not plain and never reaches the dialog-key handler.
        const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (onDialogKey && plain && (enter || e->key() == Qt::Key_Escape)
            && onDialogKey(enter ? DialogKey::Enter : DialogKey::Escape)) {
            e->accept();
            return;
        }
        // A key whose text is two UTF-16 units, as for a character beyond U+FFFF, is not offered.
        // Enter and Escape declined above stop here too, since their text is not printable.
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

void ClientWindow::SetOnDialogKey(std::function<bool(DialogKey)> handler)
{
    m_root->onDialogKey = std::move(handler);
}

void ClientWindow::SetInitialFocus(const WidgetHandle& control)
{
    // Kept as a handle, so a control destroyed before the window is shown reads as null and
    // ShowModal skips it.
    m_initialFocus = control;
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
        if (rules.ShowButtons) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (rules.MaximizeButton)
                flags |= Qt::WindowMaximizeButtonHint;
            if (rules.MinimizeButton)
                flags |= Qt::WindowMinimizeButtonHint;
        }
    }
    // setWindowFlags hides a widget and can replace its native window, so it comes before winId
    // and the hints that need the final one.
    w->setWindowFlags(flags);
    // A window that may be maximised keeps the frame it would have, but
    // must be able to grow.
    if (KeepsItsSize(rules))
        w->setFixedSize(w->size());
    w->setWindowModality(Qt::ApplicationModal);
    if (rules.Opacity < 1.0)
        w->setWindowOpacity(rules.Opacity);
    // On top of the window it was opened from.
    if (owner) {
        // Forces the native window into being; without one, windowHandle is null and no owner
        // could be attached.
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
        // A window of 800 by 600 on an available area of 1920 by 1080 at 0,0, whose QRect centre
        // is 959,539, goes to 559,239.
        w->move(g.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    // The toolkit's own hints offer a frame's every action; a window
    // manager is told the window's own (after the native window exists,
    // before it is mapped).
    SetMotifWmHints(static_cast<uint64_t>(w->winId()), MotifWmHintsFor(rules));
    // Reset for each showing: a flag left from an earlier close would end the loop at once.
    w->closed = false;
    if (rules.MaximizeOnShow)
        w->showMaximized();
    else
        w->show();
    w->raise();
    w->activateWindow();
    if (QWidget* focus = ToQWidget(m_initialFocus); focus && focus->isEnabled() && focus->isVisibleTo(w))
        focus->setFocus(Qt::ActiveWindowFocusReason);
    TApplication::Instance().RunModalLoop([w] { return w->closed || !w->isVisible(); });
    w->hide();
}

void ClientWindow::Close()
{
    m_root->close();
}

} // namespace qlc
