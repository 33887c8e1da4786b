/*
 * Runs a picture button: mouse, keyboard and property changes update the state in TMyButton, and
 * the widget paints what that state calls for. Each paint asks FaceToDraw for the kind of face and
 * PictureToDraw for the bitmap, both resting on CurrentLook. The button reaches its widget through
 * OnRepaint and OnResize, which the widget sets when built and clears when destroyed, so the
 * button must outlive the widget. Without a widget the state still changes and the two calls are
 * skipped.
 */
#include "config_ui/controls/MyButton.h"

#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/widgets/SystemColors.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWidget>
#include <QtGlobal>

namespace qlc {

void TMyButton::SetButtonUp(const Bitmap& picture)
{
    m_up = picture;
    Repaint();
}

void TMyButton::SetButtonDown(const Bitmap& picture)
{
    m_down = picture;
    Repaint();
}

void TMyButton::SetButtonOver(const Bitmap& picture)
{
    m_over = picture;
    Repaint();
}

void TMyButton::SetButtonDisable(const Bitmap& picture)
{
    m_disable = picture;
    Repaint();
}

// Nothing is resized here; the new size is taken at the next paint, when the widget calls
// ApplyAutoSize.
void TMyButton::SetAutoSize(bool on)
{
    m_autoSize = on;
    Repaint();
}

void TMyButton::SetShowCaption(bool on)
{
    m_showCaption = on;
    Repaint();
}

void TMyButton::SetTransparent(bool on)
{
    m_transparent = on;
    Repaint();
}

// Ignored while AllowDown is off, so AllowDown has to be switched on before Down is set.
void TMyButton::SetDown(bool on)
{
    if (!m_allowDown)
        return;
    m_down_ = on;
    Repaint();
}

// Switching this off also releases a button that is held down, since SetDown could no longer do
// it.
void TMyButton::SetAllowDown(bool on)
{
    m_allowDown = on;
    if (!on && m_down_) {
        m_down_ = false;
        Repaint();
    }
}

void TMyButton::SetEnabled(bool on)
{
    m_enabled = on;
    Repaint();
}

void TMyButton::MouseDown(MouseButton button)
{
    // A press means the pointer is over the button, even if no enter event came first.
    m_mouseInControl = true;
    if (button == MouseButton::Left && !m_pressed) {
        m_pressed = true;
        Repaint();
    }
}

void TMyButton::MouseUp(MouseButton button, bool overButton)
{
    // A release counts only after a left press that MouseDown recorded.
    if (button != MouseButton::Left || !m_pressed)
        return;
    if (m_allowDown)
        m_down_ = !m_down_;
    m_pressed = false;
    Repaint();
    // The click comes last, so its handler finds the press ended and the down state already
    // switched.
    if (overButton && m_enabled)
        Click();
}

void TMyButton::MouseEnter()
{
    if (m_mouseInControl)
        return;
    m_mouseInControl = true;
    Repaint();
}

void TMyButton::MouseLeave()
{
    if (!m_mouseInControl)
        return;
    m_mouseInControl = false;
    Repaint();
}

// Returns true only when the character was used for a click; a disabled or hidden button leaves it
// to others.
bool TMyButton::DialogChar(char32_t ch)
{
    if (!m_enabled || !Visible || !IsAccelerator(ch, Caption))
        return false;
    Click();
    return true;
}

void TMyButton::Click()
{
    if (OnClick)
        OnClick();
}

void TMyButton::ApplyAutoSize()
{
    if (!m_autoSize || m_up.Empty())
        return;
    // Stopping at equal sizes ends the chain of paint, resize and paint again. A 100 x 30 button
    // with an 80 x 24 up picture is resized once, and the next paint finds nothing to do.
    if (Width == m_up.Width() && Height == m_up.Height())
        return;
    Width = m_up.Width();
    Height = m_up.Height();
    if (OnResize)
        OnResize();
}

// The order of the tests sets the priority: disabled beats down, and a latched button looks down
// wherever the pointer is. A button that is merely pressed looks up again while the pointer is
// dragged off it.
TMyButton::Look TMyButton::CurrentLook() const
{
    if (!m_enabled)
        return Look::Disabled;
    if (m_down_)
        return Look::Down;
    if (!m_mouseInControl)
        return Look::Up;
    return m_pressed ? Look::Down : Look::Over;
}

// The down and over looks fall back on the up picture before a drawn face is used. The disabled
// look has no such fallback: without its own picture it becomes a plain push button.
TMyButton::Face TMyButton::FaceToDraw() const
{
    switch (CurrentLook()) {
    case Look::Disabled:
        return m_disable.Empty() ? Face::PushButton : Face::Picture;
    case Look::Up:
        return m_up.Empty() ? Face::PushButton : Face::Picture;
    case Look::Down:
        return m_down.Empty() && m_up.Empty() ? Face::SunkenEdge : Face::Picture;
    case Look::Over:
        return m_over.Empty() && m_up.Empty() ? Face::PushButton : Face::Picture;
    }
    return Face::PushButton;
}

// Follows the same fallbacks as FaceToDraw, so the two must be changed together. The result refers
// to a member or to a shared empty bitmap, never to a temporary.
const Bitmap& TMyButton::PictureToDraw() const
{
    static const Bitmap kNone;
    if (FaceToDraw() != Face::Picture)
        return kNone;
    switch (CurrentLook()) {
    case Look::Disabled:
        return m_disable;
    case Look::Down:
        return m_down.Empty() ? m_up : m_down;
    case Look::Over:
        return m_over.Empty() ? m_up : m_over;
    case Look::Up:
        return m_up;
    }
    return kNone;
}

void TMyButton::Repaint()
{
    if (OnRepaint)
        OnRepaint();
}

namespace {

// Decodes one UTF-8 character at text[i], moving i past it.
char32_t NextChar(const std::string& text, size_t& i)
{
    const auto c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    // The lead byte tells how many bytes follow, and the mask drops its length bits. For C3 A9 one
    // byte follows: 03 shifted left by 6, joined with 29, gives E9. Text that ends early stops the
    // loop at its last byte.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < text.size())
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    return cp;
}

char32_t FoldCase(char32_t c)
{
    // Upper-casing may give several characters, of which the first is compared.
    const QString s = QString::fromUcs4(&c, 1).toUpper();
    const auto u = s.toUcs4();
    return u.isEmpty() ? c : u.front();
}

} // namespace

// Finds the character after the first single ampersand, or 0 if there is none. A doubled ampersand
// is a literal one and is skipped as a pair: "A && &B" gives B. An ampersand at the very end gives
// 0.
char32_t AcceleratorOf(const std::string& caption)
{
    for (size_t i = 0; i < caption.size();) {
        if (caption[i] != '&') {
            NextChar(caption, i);
            continue;
        }
        ++i;
        if (i >= caption.size())
            return 0;
        if (caption[i] == '&') {
            ++i;
            continue;
        }
        return NextChar(caption, i);
    }
    return 0;
}

bool IsAccelerator(char32_t ch, const std::string& caption)
{
    const char32_t accel = AcceleratorOf(caption);
    return accel != 0 && FoldCase(accel) == FoldCase(ch);
}

// The widget that shows a picture button.
class MyButtonWidget final : public QWidget {
public:
    MyButtonWidget(TMyButton& button, QWidget* parent)
        : QWidget(parent)
        , m_button(button)
    {
        setAttribute(Qt::WA_Hover, false);
        // With tracking off, move events arrive only while a mouse button is held, the case
        // mouseMoveEvent is there for.
        setMouseTracking(false);
        m_button.OnRepaint = [this] { update(); };
        m_button.OnResize = [this] { resize(m_button.Width, m_button.Height); };
    }
    ~MyButtonWidget() override
    {
        m_button.OnRepaint = nullptr;
        m_button.OnResize = nullptr;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The widget's real size goes into the button first, so that ApplyAutoSize compares
        // against it; the drawing below then uses whatever size results.
        m_button.Width = width();
        m_button.Height = height();
        m_button.ApplyAutoSize();
        QPainter p(this);
        const QRect client(0, 0, m_button.Width, m_button.Height);
        switch (m_button.FaceToDraw()) {
        case TMyButton::Face::Picture: {
            const Bitmap& picture = m_button.PictureToDraw();
            p.drawImage(0, 0, m_button.Transparent() ? ToQImageTransparent(picture) : ToQImage(picture));
            break;
        }
        case TMyButton::Face::PushButton: {
            QStyleOptionButton option;
            option.initFrom(this);
            option.rect = client;
            option.state |= QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &p, this);
            break;
        }
        case TMyButton::Face::SunkenEdge: {
            // The edge alone: what lies under the button shows inside it.
            p.setPen(ToQColor(SystemColor(16))); // button shadow
            p.drawLine(0, 0, client.width() - 1, 0);
            p.drawLine(0, 0, 0, client.height() - 1);
            p.setPen(ToQColor(SystemColor(20))); // button highlight
            // Drawn after the shadow, so the highlight takes the two corners they share.
            p.drawLine(client.width() - 1, 0, client.width() - 1, client.height() - 1);
            p.drawLine(0, client.height() - 1, client.width() - 1, client.height() - 1);
            break;
        }
        }
        if (m_button.CaptionShown()) {
            const QString text = QString::fromStdString(m_button.Caption);
            const QFontMetrics m(font());
            const int x = (m_button.Width - m.horizontalAdvance(text)) / 2;
            const int y = (m_button.Height - m.height()) / 2;
            p.setFont(font());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRect(x, y, m.horizontalAdvance(text) + 1, m.height()), Qt::TextSingleLine, text);
        }
    }
    void mousePressEvent(QMouseEvent* e) override { m_button.MouseDown(ButtonOf(e)); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        m_button.MouseUp(ButtonOf(e), rect().contains(e->position().toPoint()));
    }
    // While a mouse button is held the toolkit sends no enter or leave: the
    // moves the button gets then say whether the pointer is over it.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (rect().contains(e->position().toPoint()))
            m_button.MouseEnter();
        else
            m_button.MouseLeave();
    }
    void enterEvent(QEnterEvent*) override { m_button.MouseEnter(); }
    void leaveEvent(QEvent*) override { m_button.MouseLeave(); }
    void changeEvent(QEvent* e) override
    {
        // The widget's effective state is passed on, so disabling a parent also disables the
        // button.
        if (e->type() == QEvent::EnabledChange)
            m_button.SetEnabled(isEnabled());
        QWidget::changeEvent(e);
    }

private:
    static MouseButton ButtonOf(const QMouseEvent* e)
    {
        // Any button other than left or right is reported as the middle one.
        return e->button() == Qt::LeftButton ? MouseButton::Left
            : e->button() == Qt::RightButton ? MouseButton::Right
                                             : MouseButton::Middle;
    }

    TMyButton& m_button;
};

QWidget* CreateMyButtonWidget(TMyButton& button, QWidget* parent)
{
    return new MyButtonWidget(button, parent);
}

} // namespace qlc
