/*
 * Builds the toolkit widget for each control class and paints labels, panels and images directly
 * from their ControlState. CreateWidget picks the widget by class, fills in some defaults of the
 * state and, for the program's own controls, first creates the object that the component owns. The
 * painted widgets and the control handles keep references to the state instead of copies, so the
 * state must outlive them, and a changed value shows at the next repaint. SetPanelMargins and
 * PageAreaOf tell the layout code how much room a panel or page control leaves for its children.
 */
#include "config_ui/window/reader/ControlWidgets.h"

#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/NamedConstants.h"
#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/widgets/ToolkitWidget.h"

#include <QCheckBox>
#include <QLineEdit>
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
int TextFlags(const ControlState& s, bool panel)
{
    // The numbers differ between the two kinds of caption: a vertical value of 1 means bottom for
    // a panel but centre for a label. Values not named here fall back to left, to centre for a
    // panel's vertical position and to top for a label's.
    int f = s.alignment == 1 ? Qt::AlignRight : s.alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (panel)
        f |= s.verticalAlignment == 0  ? Qt::AlignTop
            : s.verticalAlignment == 1 ? Qt::AlignBottom
                                       : Qt::AlignVCenter;
    else
        f |= s.layout == 1 ? Qt::AlignVCenter : s.layout == 2 ? Qt::AlignBottom : Qt::AlignTop;
    if (s.wordWrap)
        f |= Qt::TextWordWrap;
    // With the mnemonic flag, an ampersand underlines the letter after it; without it, ampersands
    // are drawn as they stand.
    f |= s.showAccelChar ? Qt::TextShowMnemonic : Qt::TextSingleLine;
    return f;
}

namespace {

// Draws the caption with the same TextFlags that AutoSizeLabel measures with, so a change to the
// flags has to suit both or the text no longer fits its computed size.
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
        // When this fill is skipped, whatever the parent painted underneath shows through.
        if (!m_s.transparent)
            p.fillRect(rect(), palette().color(QPalette::Window));
        p.setFont(font());
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        QString text = QString::fromStdString(m_s.caption);
        // EllipsisPosition: a caption too wide for a one-line label ends in
        // an ellipsis (the middle of a path gives way instead).
        if (m_s.ellipsis != 0 && !m_s.wordWrap)
            text = fontMetrics().elidedText(text, m_s.ellipsis == 1 ? Qt::ElideMiddle : Qt::ElideRight,
                width(), m_s.showAccelChar ? Qt::TextShowMnemonic : 0);
        p.drawText(rect(), TextFlags(m_s, false), text);
    }

private:
    const ControlState& m_s;
};

// Paints from the outside in: edge, outer bevel, border, inner bevel, then the caption in what is
// left. Inset() adds up the same parts for the children's margins, so a change to one needs the
// same change in the other.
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
        // A single border with ctl3d, an outer bevel of width 1, a border width of 3 and no inner
        // bevel give 2 + 1 + 3 + 0 = 6 pixels on each side.
        return Edge() + (m_s.bevelOuter ? m_s.bevelWidth : 0) + m_s.borderWidth
            + (m_s.bevelInner ? m_s.bevelWidth : 0);
    }

protected:
    // BorderStyle bsSingle: a sunken edge of two pixels with Ctl3D, else a
    // line in the window frame colour.
    int Edge() const { return m_s.borderSingle ? (m_s.ctl3d ? 2 : 1) : 0; }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QRect r = rect();
        if (Edge() == 1) {
            p.setPen(ToQColor(ColorToRGB(SystemColorBase + 6)));
            // A one-pixel pen draws the right and bottom lines just outside the given size, so the
            // rectangle is made one smaller to stay within the widget.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (Edge() == 2) {
            const std::pair<int, int> rings[]
                = { { 16, 20 }, { 21, 22 } }; // shadow and highlight, then dark and light
            QRect e = r;
            for (const auto& [topLeft, bottomRight] : rings) {
                p.setPen(ToQColor(ColorToRGB(SystemColorBase + topLeft)));
                // The top and left lines stop one pixel short, which leaves the top right and
                // bottom left corners to the second colour.
                p.drawLine(e.left(), e.top(), e.right() - 1, e.top());
                p.drawLine(e.left(), e.top(), e.left(), e.bottom() - 1);
                p.setPen(ToQColor(ColorToRGB(SystemColorBase + bottomRight)));
                p.drawLine(e.right(), e.top(), e.right(), e.bottom());
                p.drawLine(e.left(), e.bottom(), e.right(), e.bottom());
                e.adjust(1, 1, -1, -1);
            }
        }
        r.adjust(Edge(), Edge(), -Edge(), -Edge());
        // Draws one bevel and shrinks r by its width, so the next part starts inside it. Kind 1
        // looks lowered (dark at top and left) and kind 2 raised; any other kind except 0 is drawn
        // in the background colour and still takes up its width, while 0 takes none.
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
        if (!m_s.showCaption)
            return;
        p.setFont(font());
        p.setPen(palette().color(QPalette::WindowText));
        // r has by now lost the edge, bevels and border, so the caption is aligned within the
        // inner area and not the whole panel.
        p.drawText(r, TextFlags(m_s, true), QString::fromStdString(m_s.caption));
    }

private:
    const ControlState& m_s;
};

// Without stretch the picture is drawn at its own size and cut off at the widget's edges;
// proportional has an effect only together with stretch.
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
                // The smaller ratio makes the whole picture fit: 400x300 in a 200x200 control
                // gives k = 0.5 and a target of 200x150, which centring then moves down by 25. The
                // size checks keep an empty image from causing a division by zero.
                const double k = std::min(double(width()) / image.width(), double(height()) / image.height());
                target.setSize(QSize(int(image.width() * k), int(image.height() * k)));
            }
        }
        // A picture larger than the control gets a negative offset, so its middle is what shows:
        // 300 wide in 100 starts at -100.
        if (m_s.center)
            target.moveTo((width() - target.width()) / 2, (height() - target.height()) / 2);
        p.drawImage(target, image);
    }

private:
    const ControlState& m_s;
};

// A subclass is needed because initStyleOption is protected in QTabWidget.
class PageControlWidget final : public QTabWidget {
public:
    using QTabWidget::QTabWidget;
    // Where the pages go, in the control's own coordinates.
    QRect PageArea() const
    {
        // The style works out the area from the control's present size and tabs, so the answer
        // does not depend on the pages having been placed already.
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

// QRect::right() and bottom() name the last pixel inside, while Rect ends one past it. A QRect at
// (10, 5) of size 80x20 becomes 10, 5, 90, 25.
Rect RectOf(const QRect& r)
{
    return Rect { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

// Looks the widget up in the state on every call, so it follows a widget set or replaced later.
// With no widget, the getters answer with an empty rectangle or false and the setters leave the
// toolkit alone.
class WidgetControlHandle final : public TControlHandle {
public:
    WidgetControlHandle(ControlState& s, const WidgetHandle& root)
        : m_s(s)
        , m_root(root)
    {
    }
    Rect Bounds() const override
    {
        const QWidget* w = ToQWidget(m_s.widget);
        return w ? RectOf(w->geometry()) : Rect {};
    }
    Rect WindowBounds() const override
    {
        const QWidget* w = ToQWidget(m_s.widget);
        if (!w)
            return Rect {};
        QWidget* root = ToQWidget(m_root);
        // mapTo() requires root to be an ancestor of the control. Without a root, the position is
        // relative to the direct parent.
        const QPoint at = root ? w->mapTo(root, QPoint(0, 0)) : w->pos();
        return Rect { at.x(), at.y(), at.x() + w->width(), at.y() + w->height() };
    }
    bool Visible() const override
    {
        const QWidget* w = ToQWidget(m_s.widget);
        // Tells whether the control itself is switched on, not whether it can be seen: one on a
        // page that is not selected still counts as visible.
        return w && !w->isHidden();
    }
    void SetVisible(bool on) override
    {
        // The wish is recorded even when there is no widget to apply it to.
        m_s.visible = on;
        if (QWidget* w = ToQWidget(m_s.widget))
            w->setVisible(on);
    }
    bool Enabled() const override
    {
        const QWidget* w = ToQWidget(m_s.widget);
        // Also false when a parent is disabled, so this may differ from the last value given to
        // SetEnabled.
        return w && w->isEnabled();
    }
    void SetEnabled(bool on) override
    {
        if (QWidget* w = ToQWidget(m_s.widget))
            w->setEnabled(on);
    }
    void Repaint() override
    {
        if (QWidget* w = ToQWidget(m_s.widget))
            w->update();
    }
    void SetReadOnly(bool on) override
    {
        // Only single-line edits react; for other widgets the call does nothing.
        if (auto* e = qobject_cast<QLineEdit*>(ToQWidget(m_s.widget)))
            e->setReadOnly(on);
    }

private:
    ControlState& m_s;
    WidgetHandle m_root;
};

QWidget* NewWidget(ControlState& s, TComponent& c, TfmQLCOnfigWindow& window, QWidget* parent);

} // namespace

std::unique_ptr<TControlHandle> MakeControlHandle(ControlState& s, const WidgetHandle& root)
{
    return std::make_unique<WidgetControlHandle>(s, root);
}

void SetPanelMargins(const WidgetHandle& w)
{
    // The margins are a snapshot of Inset(), so this has to be called again after a bevel or
    // border value changes.
    if (auto* panel = dynamic_cast<PanelWidget*>(ToQWidget(w))) {
        const int m = panel->Inset();
        panel->setContentsMargins(m, m, m, m);
    }
}

std::optional<Rect> PageAreaOf(const WidgetHandle& w)
{
    // dynamic_cast, because the class has no Q_OBJECT of its own for qobject_cast to recognise.
    if (const auto* tabs = dynamic_cast<const PageControlWidget*>(ToQWidget(w)))
        return RectOf(tabs->PageArea());
    return std::nullopt;
}

WidgetHandle CreateWidget(
    ControlState& s, TComponent& c, TfmQLCOnfigWindow& window, const WidgetHandle& parent)
{
    return HandleOf(NewWidget(s, c, window, ToQWidget(parent)));
}

namespace {

// Creates the widget (and the component's own object) for a class.
QWidget* NewWidget(ControlState& s, TComponent& c, TfmQLCOnfigWindow& window, QWidget* parent)
{
    // The class is compared whole here, though it is tested with masks elsewhere, so a value
    // combining several class bits would match no case and give no widget.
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
        // An auto-default button in a dialog would be pressed by Enter when it has the focus.
        b->setAutoDefault(false);
        // After its click handler a button with a ModalResult (or the
        // close kind) closes the window it is on.
        QObject::connect(b, &QPushButton::clicked, b, [&c, &s, w = &window] {
            // The result and kind are read after the click handler has run, so a modalResult set
            // by the handler counts as well.
            c.Click();
            if (s.modalResult != 0 || s.kind == 6)
                w->Close();
        });
        return b;
    }
    case kMyButton:
        c.m_myButton = std::make_unique<TMyButton>();
        c.m_myButton->OnClick = [&c] { c.Click(); };
        return CreateMyButtonWidget(*c.m_myButton, parent);
    case kPanel:
        // These defaults overwrite what the state holds, so the control's own values must be
        // stored after the widget is created.
        s.color = clBtnFace;
        s.alignment = 2; // centred
        s.borderSingle = false;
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
        // clicked is sent for a user's click but not for setChecked(), so setting the box from
        // code does not run the click handler.
        QObject::connect(b, &QCheckBox::clicked, b, [&c] { c.Click(); });
        return b;
    }
    case kTabSheet:
    case kForm:
    case kWindow: {
        auto* w = new ContainerWidget(parent);
        w->setAutoFillBackground(true);
        // A tab sheet keeps the colour already in its state; forms and windows start with the
        // button face colour.
        if (!(s.cls & kTabSheet))
            s.color = clBtnFace;
        return w;
    }
    default:
        // A class without a widget is allowed: the layout code and the control handle both check
        // for a null widget.
        return nullptr;
    }
}

} // namespace

} // namespace qlc::windowreader
