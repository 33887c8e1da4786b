#include "config_ui/window/reader/ControlWidgets.h"

#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/PicturePreview.h"
#include "config_ui/controls/ThumbnailGrid.h"
#include "config_ui/forms/NamedConstants.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>

#include <algorithm>

namespace qlc {

// Widgets of the program's own controls, each defined beside its control.
QWidget* CreateMyButtonWidget(TMyButton& button, QWidget* parent);
QWidget* CreateMyMemoWidget(TMyMemo& memo, QWidget* parent);
QWidget* CreateShapeWidget(const TMyShape& shape, QWidget* parent);
QWidget* CreateBevelWidget(const TMyBevel& bevel, QWidget* parent);
QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent);
QWidget* CreatePreviewWidget(TQLPreview& preview, QWidget* parent);

} // namespace qlc

namespace qlc::windowreader {

// The classic text-drawing flags of a label's or panel's caption.
int TextFlags(const ControlState& s, bool vertical)
{
    int f = s.alignment == 1 ? Qt::AlignRight : s.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (vertical)
        f |= Qt::AlignVCenter;
    else
        f |= s.layout == 1 ? Qt::AlignVCenter : s.layout == 2 ? Qt::AlignBottom : Qt::AlignTop;
    if (s.wordWrap)
        f |= Qt::TextWordWrap;
    f |= s.showAccelChar ? Qt::TextShowMnemonic : Qt::TextSingleLine;
    return f;
}

namespace {

class LabelWidget final : public QWidget {
public:
    LabelWidget(const ControlState& s, QWidget* parent)
        : QWidget(parent)
        , m_s(s)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (!m_s.transparent)
            p.fillRect(rect(), palette().color(QPalette::Window));
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(rect(), TextFlags(m_s, false), QString::fromStdString(m_s.caption));
    }

private:
    const ControlState& m_s;
};

class PanelWidget final : public QWidget {
public:
    PanelWidget(const ControlState& s, QWidget* parent)
        : QWidget(parent)
        , m_s(s)
    {
        setAutoFillBackground(true);
    }
    int Inset() const
    {
        return (m_s.bevelOuter ? m_s.bevelWidth : 0) + m_s.borderWidth
            + (m_s.bevelInner ? m_s.bevelWidth : 0);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        auto bevel = [&](int kind) {
            if (kind == 0)
                return;
            const QColor light = ToQColor(ColorToRGB(SystemColorBase + 20));
            const QColor dark = ToQColor(ColorToRGB(SystemColorBase + 16));
            const QColor tl = kind == 1 ? dark : kind == 2 ? light : palette().color(QPalette::Window);
            const QColor br = kind == 1 ? light : kind == 2 ? dark : palette().color(QPalette::Window);
            for (int i = 0; i < m_s.bevelWidth; ++i) {
                p.setPen(tl);
                p.drawLine(r.left(), r.top(), r.right(), r.top());
                p.drawLine(r.left(), r.top(), r.left(), r.bottom());
                p.setPen(br);
                p.drawLine(r.right(), r.top(), r.right(), r.bottom());
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
                r.adjust(1, 1, -1, -1);
            }
        };
        bevel(m_s.bevelOuter);
        r.adjust(m_s.borderWidth, m_s.borderWidth, -m_s.borderWidth, -m_s.borderWidth);
        bevel(m_s.bevelInner);
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, TextFlags(m_s, true), QString::fromStdString(m_s.caption));
    }

private:
    const ControlState& m_s;
};

class ImageWidget final : public QWidget {
public:
    ImageWidget(const ControlState& s, QWidget* parent)
        : QWidget(parent)
        , m_s(s)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_s.picture.Empty())
            return;
        QPainter p(this);
        const QImage image = m_s.transparent ? ToQImageTransparent(m_s.picture) : ToQImage(m_s.picture);
        QRect target(0, 0, image.width(), image.height());
        if (m_s.stretch) {
            target = rect();
            if (m_s.proportional && image.width() > 0 && image.height() > 0) {
                const double k = std::min(double(width()) / image.width(), double(height()) / image.height());
                target.setSize(QSize(int(image.width() * k), int(image.height() * k)));
            }
        }
        if (m_s.center)
            target.moveTo((width() - target.width()) / 2, (height() - target.height()) / 2);
        p.drawImage(target, image);
    }

private:
    const ControlState& m_s;
};

class PageControlWidget final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    // Where the pages go, in the control's own coordinates.
    QRect PageArea() const
    {
        QStyleOptionTabWidgetFrame option;
        initStyleOption(&option);
        return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    }
};

// A plain container: nested forms and tab sheets.
class ContainerWidget final : public QWidget {
public:
    using QWidget::QWidget;
};

Rect RectOf(const QRect& r)
{
    return Rect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

class WidgetControlHandle final : public TControlHandle {
public:
    WidgetControlHandle(ControlState& s, QWidget* root)
        : m_s(s)
        , m_root(root)
    {
    }
    Rect Bounds() const override { return m_s.widget ? RectOf(m_s.widget->geometry()) : Rect {}; }
    Rect WindowBounds() const override
    {
        if (!m_s.widget)
            return Rect {};
        const QPoint at = m_root ? m_s.widget->mapTo(m_root, QPoint(0, 0)) : m_s.widget->pos();
        return Rect { at.x(), at.y(), at.x() + m_s.widget->width(), at.y() + m_s.widget->height() };
    }
    bool Visible() const override { return m_s.widget && !m_s.widget->isHidden(); }
    void SetVisible(bool on) override
    {
        m_s.visible = on;
        if (m_s.widget)
            m_s.widget->setVisible(on);
    }
    bool Enabled() const override { return m_s.widget && m_s.widget->isEnabled(); }
    void SetEnabled(bool on) override
    {
        if (m_s.widget)
            m_s.widget->setEnabled(on);
    }
    void Repaint() override
    {
        if (m_s.widget)
            m_s.widget->update();
    }
    void SetReadOnly(bool on) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_s.widget.data()))
            e->setReadOnly(on);
    }

private:
    ControlState& m_s;
    QPointer<QWidget> m_root;
};

} // namespace

bool ClickFilter::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        auto* w = qobject_cast<QWidget*>(watched);
        const auto it = targets.find(watched);
        if (it != targets.end() && w && me->button() == Qt::LeftButton
            && w->rect().contains(me->position().toPoint()))
            it->second->Click();
    }
    return QObject::eventFilter(watched, e);
}

std::unique_ptr<TControlHandle> MakeControlHandle(ControlState& s, QWidget* root)
{
    return std::make_unique<WidgetControlHandle>(s, root);
}

void SetPanelMargins(QWidget* w)
{
    if (auto* panel = dynamic_cast<PanelWidget*>(w)) {
        const int m = panel->Inset();
        panel->setContentsMargins(m, m, m, m);
    }
}

std::optional<QRect> PageAreaOf(const QWidget* w)
{
    if (const auto* tabs = dynamic_cast<const PageControlWidget*>(w))
        return tabs->PageArea();
    return std::nullopt;
}

// Creates the widget (and the component's own object) for a class.
QWidget* CreateWidget(ControlState& s, TComponent& c, QWidget* parent)
{
    switch (s.cls) {
    case kEdit:
        return new QLineEdit(parent);
    case kLabel:
        return new LabelWidget(s, parent);
    case kShape:
    case kMyShape:
        c.m_shape = std::make_unique<TMyShape>();
        return CreateShapeWidget(*c.m_shape, parent);
    case kButton:
    case kBitBtn: {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [&c] { c.Click(); });
        return b;
    }
    case kMyButton:
        c.m_myButton = std::make_unique<TMyButton>();
        c.m_myButton->OnClick = [&c] { c.Click(); };
        return CreateMyButtonWidget(*c.m_myButton, parent);
    case kPanel:
        s.color = clBtnFace;
        s.alignment = 2; // centred

        return new PanelWidget(s, parent);
    case kMyBevel:
        c.m_bevel = std::make_unique<TMyBevel>();
        return CreateBevelWidget(*c.m_bevel, parent);
    case kPageControl:
        return new PageControlWidget(parent);
    case kImage:
        return new ImageWidget(s, parent);
    case kPreview:
        c.m_preview = std::make_unique<TQLPreview>();
        return CreatePreviewWidget(*c.m_preview, parent);
    case kThumbnail:
        c.m_thumbnail = std::make_unique<TQLThumbnail2>();
        s.color = SystemColorBase + 5; // window
        return CreateThumbnailWidget(*c.m_thumbnail, parent);
    case kMyMemo:
        c.m_myMemo = std::make_unique<TMyMemo>();
        return CreateMyMemoWidget(*c.m_myMemo, parent);
    case kCheckBox: {
        auto* b = new QCheckBox(parent);
        QObject::connect(b, &QCheckBox::clicked, b, [&c] { c.Click(); });
        return b;
    }
    case kTabSheet:
    case kForm:
    case kWindow: {
        auto* w = new ContainerWidget(parent);
        w->setAutoFillBackground(true);
        if (!(s.cls & kTabSheet))
            s.color = clBtnFace;
        return w;
    }
    default:
        return nullptr;
    }
}

} // namespace qlc::windowreader
