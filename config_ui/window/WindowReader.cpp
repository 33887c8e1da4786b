#include "config_ui/window/WindowReader.h"

#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/PicturePreview.h"
#include "config_ui/controls/ThumbnailGrid.h"
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/NamedConstants.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/Scale.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlPainting.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <map>
#include <optional>

namespace qlc {

// Widgets of the program's own controls, each defined beside its control.
QWidget* CreateMyButtonWidget(TMyButton& button, QWidget* parent);
QWidget* CreateMyMemoWidget(TMyMemo& memo, QWidget* parent);
QWidget* CreateShapeWidget(const TMyShape& shape, QWidget* parent);
QWidget* CreateBevelWidget(const TMyBevel& bevel, QWidget* parent);
QWidget* CreateThumbnailWidget(TQLThumbnail2& grid, QWidget* parent);
QWidget* CreatePreviewWidget(TQLPreview& preview, QWidget* parent);

WindowReadError::WindowReadError(int line, const std::string& fault)
    : std::runtime_error("line " + std::to_string(line) + ": " + fault)
    , m_line(line)
{
}

namespace {

constexpr std::array<std::string_view, 19> kClassNames = { "TForm", "TEdit", "TfmQLCOnfigWindow", "TLabel",
    "TMyShape", "TButton", "TMyButton", "TPanel", "TShape", "TMyBevel", "TBitBtn", "TPageControl", "TImage",
    "TQLPreview", "TQLThumbnail2", "TMyMemo", "TCheckBox", "TTabSheet", "TTimer" };

// One bit per class, in the order of kClassNames.
enum ClassBit : uint32_t {
    kForm = 1u << 0,
    kEdit = 1u << 1,
    kWindow = 1u << 2,
    kLabel = 1u << 3,
    kMyShape = 1u << 4,
    kButton = 1u << 5,
    kMyButton = 1u << 6,
    kPanel = 1u << 7,
    kShape = 1u << 8,
    kMyBevel = 1u << 9,
    kBitBtn = 1u << 10,
    kPageControl = 1u << 11,
    kImage = 1u << 12,
    kPreview = 1u << 13,
    kThumbnail = 1u << 14,
    kMyMemo = 1u << 15,
    kCheckBox = 1u << 16,
    kTabSheet = 1u << 17,
    kTimer = 1u << 18,
};
constexpr uint32_t kAll = (1u << 19) - 1;
constexpr uint32_t kControls = kAll & ~kTimer;
constexpr uint32_t kForms = kForm | kWindow;
constexpr uint32_t kWinControls = kForm | kEdit | kWindow | kButton | kPanel | kBitBtn | kPageControl
    | kThumbnail | kMyMemo | kCheckBox | kTabSheet;
constexpr uint32_t kContainers = kForms | kPanel | kPageControl | kTabSheet;
constexpr uint32_t kShapes = kShape | kMyShape;
constexpr uint32_t kImages = kImage | kPreview;
constexpr uint32_t kCaptioned
    = kForms | kLabel | kButton | kMyButton | kPanel | kBitBtn | kCheckBox | kTabSheet;
constexpr uint32_t kColored
    = kForms | kEdit | kLabel | kPanel | kThumbnail | kMyMemo | kCheckBox | kPageControl | kTabSheet;
constexpr uint32_t kFonted = kForms | kEdit | kLabel | kButton | kMyButton | kPanel | kBitBtn | kPageControl
    | kThumbnail | kMyMemo | kCheckBox | kTabSheet;
constexpr uint32_t kHinted = kControls;

enum class AlignKind { None, Top, Bottom, Left, Right, Client, Custom };
enum AnchorBit : int { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct FontSpec {
    std::string name = TfmQLCOnfigWindow::DefaultFontName;
    int height = TfmQLCOnfigWindow::DefaultFontHeight;
    FontStyle style;
    int64_t color = SystemColorBase + 8; // window text
    int64_t charset = 1;
};

// What the reader knows of one control (or the window) beyond its widget.
struct ControlState {
    uint32_t cls = 0;
    QPointer<QWidget> widget;
    ControlState* parent = nullptr;
    std::vector<ControlState*> children;
    TComponent* component = nullptr;

    Rect raw { 0, 0, 0, 0 }; // left, top, right, bottom as the text gives them, in design pixels
    Rect design { 0, 0, 0, 0 }; // the same in window pixels (raw at the window's design scale)
    bool boundsSet = false;
    AlignKind align = AlignKind::None;
    int anchors = akLeft | akTop;
    int designParentWidth = 0, designParentHeight = 0;

    bool showHint = false;
    bool parentShowHint = true;
    std::string hint;
    bool ownFont = false;
    FontSpec font;
    std::optional<int64_t> color;
    int tabOrder = -1;
    bool visible = true;

    // Class-specific looks the standard widgets draw from.
    std::string caption;
    bool autoSize = false;
    bool transparent = false;
    bool wordWrap = false;
    int alignment = 0; // 0 left, 1 right, 2 centre
    int layout = 0; // 0 top, 1 centre, 2 bottom
    bool showAccelChar = true;
    Bitmap picture;
    bool stretch = false;
    bool center = false;
    bool proportional = false;
    int bevelInner = 0, bevelOuter = 2; // 0 none, 1 lowered, 2 raised, 3 space
    int bevelWidth = 1, borderWidth = 0;
    int numGlyphs = 1;
    std::string activePage;
    std::string focusControl; // FocusControl as written, resolved once the window is read
    int focusLine = 0;
    ControlState* focusTarget = nullptr;
    bool layingOut = false; // its layout runs (the page control's own resize comes back to it)
};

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

// The window's client area; it lays out its aligned controls, passes
// dialog characters to picture buttons and closes modally.
class RootWidget final : public QWidget {
public:
    std::function<void()> onLayout;
    std::function<bool(char32_t)> onDialogChar;
    bool closed = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const QString text = e->text();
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

// Controls whose clicks run the component's handler.
class ClickFilter final : public QObject {
public:
    using QObject::QObject;
    std::map<QObject*, TComponent*> targets;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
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
};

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

// Lays out the controls of one container: aligned ones docked in the order
// top, bottom, left, right, client (each kind in creation order), anchored
// ones keeping their distances to the anchored sides.
void LayoutChildren(ControlState& container)
{
    QWidget* w = container.widget;
    if (!w)
        return;
    if (container.layingOut)
        return;
    container.layingOut = true;
    QRect area = w->contentsRect();
    if (auto* tabs = dynamic_cast<PageControlWidget*>(w)) {
        // A page control places its pages when it is shown; a window not
        // shown yet gets them placed here, where the control will put them.
        const QRect pages = tabs->PageArea();
        if (auto* stack = tabs->findChild<QStackedWidget*>()) {
            stack->setGeometry(pages);
            for (int i = 0; i < stack->count(); ++i)
                stack->widget(i)->setGeometry(QRect(QPoint(0, 0), pages.size()));
        }
        area = QRect(QPoint(0, 0), pages.size());
    }
    for (AlignKind kind :
        { AlignKind::Top, AlignKind::Bottom, AlignKind::Left, AlignKind::Right, AlignKind::Client }) {
        for (ControlState* c : container.children) {
            if (c->align != kind || !c->widget || c->widget->isHidden() || (c->cls & kTabSheet))
                continue;
            const int dw = c->design.Width(), dh = c->design.Height();
            QRect r;
            switch (kind) {
            case AlignKind::Top:
                r = QRect(area.left(), area.top(), area.width(), dh);
                area.setTop(area.top() + dh);
                break;
            case AlignKind::Bottom:
                r = QRect(area.left(), area.bottom() + 1 - dh, area.width(), dh);
                area.setBottom(area.bottom() - dh);
                break;
            case AlignKind::Left:
                r = QRect(area.left(), area.top(), dw, area.height());
                area.setLeft(area.left() + dw);
                break;
            case AlignKind::Right:
                r = QRect(area.right() + 1 - dw, area.top(), dw, area.height());
                area.setRight(area.right() - dw);
                break;
            default:
                r = area;
                break;
            }
            c->widget->setGeometry(r.normalized().isValid() ? r : QRect(r.topLeft(), QSize(0, 0)));
        }
    }
    const int pw = w->width(), ph = w->height();
    for (ControlState* c : container.children) {
        if (c->align != AlignKind::None || !c->widget || (c->cls & kTabSheet) || !c->boundsSet)
            continue;
        const int dx = pw - c->designParentWidth, dy = ph - c->designParentHeight;
        int left = c->design.left, top = c->design.top, width = c->design.Width(),
            height = c->design.Height();
        if (c->anchors & akRight) {
            if (c->anchors & akLeft)
                width += dx;
            else
                left += dx;
        }
        if (c->anchors & akBottom) {
            if (c->anchors & akTop)
                height += dy;
            else
                top += dy;
        }
        c->widget->setGeometry(left, top, std::max(0, width), std::max(0, height));
    }
    container.layingOut = false;
}

class LayoutFilter final : public QObject {
public:
    using QObject::QObject;
    std::map<QObject*, ControlState*> containers;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Resize) {
            const auto it = containers.find(watched);
            if (it != containers.end())
                LayoutChildren(*it->second);
        }
        return QObject::eventFilter(watched, e);
    }
};

class WidgetWindowHandle final : public TWindowHandle {
public:
    WidgetWindowHandle(TfmQLCOnfigWindow& window)
        : m_window(window)
        , m_root(std::make_unique<RootWidget>())
    {
    }
    ~WidgetWindowHandle() override
    {
        m_root.reset(); // the widgets go before the states they draw from
    }

    RootWidget* Root() const { return m_root.get(); }
    ControlState& AddState()
    {
        m_states.push_back(std::make_unique<ControlState>());
        return *m_states.back();
    }
    ControlState& RootState() { return *m_states.front(); }
    std::vector<std::unique_ptr<ControlState>>& States() { return m_states; }
    ClickFilter& Clicks() { return m_clicks; }
    LayoutFilter& Layouts() { return m_layouts; }

    std::string Caption() const override { return m_root->windowTitle().toStdString(); }
    void SetCaption(const std::string& caption) override
    {
        RootState().caption = caption;
        m_root->setWindowTitle(QString::fromStdString(caption));
    }
    int ClientWidth() const override { return m_root->width(); }
    int ClientHeight() const override { return m_root->height(); }
    Bitmap Render() override
    {
        m_root->ensurePolished();
        for (auto& s : m_states)
            if (s->cls & kContainers)
                LayoutChildren(*s);
        return FromQImage(m_root->grab().toImage());
    }
    void ShowModal() override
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
    void Close() override { m_root->close(); }

private:
    TfmQLCOnfigWindow& m_window;
    std::vector<std::unique_ptr<ControlState>> m_states; // declared before the widgets: released after them
    ClickFilter m_clicks;
    LayoutFilter m_layouts;
    std::unique_ptr<RootWidget> m_root;
};

// ---- values ---------------------------------------------------------------

[[noreturn]] void Fail(int line, const std::string& fault)
{
    throw WindowReadError(line, fault);
}

int64_t IntegerOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Integer)
        Fail(v.Line, "Integer expected for " + p.Path);
    return v.Integer;
}

int32_t Int32Of(const form::Property& p)
{
    const int64_t i = IntegerOf(p);
    if (i < INT32_MIN || i > INT32_MAX)
        Fail(p.GetValue().Line, "value " + std::to_string(i) + " out of range for " + p.Path);
    return static_cast<int32_t>(i);
}

bool BoolOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind == form::ValueKind::Identifier) {
        if (SameText(v.Text, "True"))
            return true;
        if (SameText(v.Text, "False"))
            return false;
    }
    Fail(v.Line, "Boolean expected for " + p.Path);
}

std::string StringOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::String)
        Fail(v.Line, "String expected for " + p.Path);
    return v.Text;
}

std::string IdentifierOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Identifier)
        Fail(v.Line, "identifier expected for " + p.Path);
    return v.Text;
}

int EnumOf(const form::Property& p, std::initializer_list<std::string_view> names)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Identifier)
        Fail(v.Line, "identifier expected for " + p.Path);
    int i = 0;
    for (std::string_view n : names) {
        if (SameText(n, v.Text))
            return i;
        ++i;
    }
    Fail(v.Line, "invalid value " + v.Text + " for " + p.Path);
}

// A set's members as bits in the order of names.
int SetOf(const form::Property& p, std::initializer_list<std::string_view> names)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Set)
        Fail(v.Line, "set expected for " + p.Path);
    int bits = 0;
    for (const std::string& m : v.SetMembers) {
        int i = 0;
        bool found = false;
        for (std::string_view n : names) {
            if (SameText(n, m)) {
                bits |= 1 << i;
                found = true;
            }
            ++i;
        }
        if (!found)
            Fail(v.Line, "invalid value " + m + " for " + p.Path);
    }
    return bits;
}

int64_t NamedOrInteger(const form::Property& p, std::optional<int64_t> (*lookup)(std::string_view))
{
    const form::Value& v = p.GetValue();
    if (v.Kind == form::ValueKind::Integer)
        return v.Integer;
    if (v.Kind == form::ValueKind::Identifier) {
        if (const auto c = lookup(v.Text))
            return *c;
        Fail(v.Line, "invalid value " + v.Text + " for " + p.Path);
    }
    Fail(v.Line, "Integer expected for " + p.Path);
}

int64_t ColorOf(const form::Property& p)
{
    return NamedOrInteger(p, ColorFromName);
}

// Anything of the right broad kind: properties that are accepted and kept nowhere.
void AcceptAny(const form::Property&) { }

// ---- picture data ---------------------------------------------------------

// The bytes of a picture property: the graphic class name (length byte and
// name), then for JPEG and bitmap graphics a 32-bit little-endian count and
// the file, for GIF and icon graphics the file to the end. Another class
// gives no picture.
Bitmap DecodePictureData(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Binary)
        Fail(v.Line, "binary data expected for " + p.Path);
    const std::vector<uint8_t>& b = v.Bytes;
    if (b.empty())
        return Bitmap();
    const size_t n = b[0];
    if (1 + n > b.size())
        Fail(v.Line, "picture data too short for " + p.Path);
    const std::string cls(b.begin() + 1, b.begin() + 1 + static_cast<std::ptrdiff_t>(n));
    size_t at = 1 + n;
    ByteSpan data(b.data() + at, b.size() - at);
    const bool counted = SameText(cls, "TJPEGImage") || SameText(cls, "TBitmap");
    if (counted) {
        if (data.size() < 4)
            Fail(v.Line, "picture data too short for " + p.Path);
        const uint32_t count = data[0] | (data[1] << 8) | (data[2] << 16) | (uint32_t(data[3]) << 24);
        if (count > data.size() - 4)
            Fail(v.Line, "picture data too short for " + p.Path);
        data = data.subspan(4, count);
        if (count == 0)
            return Bitmap();
    }
    const std::string source = "line " + std::to_string(v.Line) + " " + p.Path;
    try {
        if (SameText(cls, "TJPEGImage"))
            return DecodeJpeg(data, source);
        if (SameText(cls, "TBitmap"))
            return DecodeBmp(data, source);
        if (SameText(cls, "TGIFImage"))
            return DecodeGif(data, source);
        if (SameText(cls, "TIcon")) {
            const QImage icon = QImage::fromData(data.data(), static_cast<int>(data.size()), "ICO");
            if (icon.isNull())
                Fail(v.Line, "the icon of " + p.Path + " does not decode");
            // Transparent parts of an icon show the button face behind them.
            QImage face(icon.size(), QImage::Format_RGB32);
            face.fill(ToQColor(ColorToRGB(clBtnFace)));
            QPainter(&face).drawImage(0, 0, icon);
            return FromQImage(face);
        }
    } catch (const PictureError& e) {
        Fail(v.Line, "the picture of " + p.Path + " does not decode: " + e.Reason());
    }
    VerboseOnce("line " + std::to_string(v.Line) + ": picture class " + Cp1252ToUtf8(cls) + " of " + p.Path
        + " is not supported; the picture is left empty");
    return Bitmap();
}

// ---- the reader -----------------------------------------------------------

struct Reader;
using Handler = void (*)(Reader&, ControlState&, const form::Property&);

struct PropertyDef {
    const char* path; // lower case
    uint32_t classes;
    Handler handler;
};

// Sizes in a window text are in the designer's pixels at the window's
// PixelsPerInch; the window is built in pixels at 96 per inch (the toolkit
// then maps those onto the screen's own density). Positions, sizes and font
// heights are scaled, edges rather than widths so that neighbours stay
// neighbours; pictures are resampled to match.
class DesignScale {
public:
    DesignScale() = default;
    DesignScale(int num, int den)
        : m_num(num)
        , m_den(den)
    {
    }
    bool Identity() const { return m_num == m_den; }
    int operator()(int64_t v) const
    {
        int64_t q = v;
        if (!Identity()) {
            const int64_t n = v * m_num;
            q = n / m_den;
            const int64_t r = n % m_den;
            if ((r < 0 ? -r : r) * 2 >= m_den)
                q += n < 0 ? -1 : 1;
        }
        return static_cast<int>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
    }

private:
    int m_num = 96, m_den = 96;
};

// The lowest and highest PixelsPerInch a window is scaled from (from twice
// to a tenth of its designed size).
constexpr int kMinPixelsPerInch = 48;
constexpr int kMaxPixelsPerInch = 960;

struct Reader {
    TfmQLCOnfigWindow& window;
    WidgetWindowHandle& handle;
    QWidget* root;
    std::vector<std::pair<QWidget*, int>> pendingTabOrders;
    DesignScale scale;
};

QPalette::ColorRole BackgroundRole(const ControlState& s)
{
    return (s.cls & (kEdit | kMyMemo | kThumbnail)) ? QPalette::Base : QPalette::Window;
}

void ApplyColor(ControlState& s)
{
    if (!s.color || !s.widget)
        return;
    QPalette pal = s.widget->palette();
    const QColor c = ToQColor(ColorToRGB(*s.color));
    pal.setColor(BackgroundRole(s), c);
    if (BackgroundRole(s) == QPalette::Base)
        pal.setColor(QPalette::Window, c);
    s.widget->setPalette(pal);
}

const FontSpec& EffectiveFont(const ControlState& s)
{
    const ControlState* c = &s;
    while (!c->ownFont && c->parent)
        c = c->parent;
    return c->font;
}

FontSpec& OwnFont(ControlState& s)
{
    if (!s.ownFont) {
        s.font = EffectiveFont(s);
        s.ownFont = true;
    }
    return s.font;
}

void ApplyFont(ControlState& s)
{
    if (!s.ownFont || !s.widget)
        return;
    s.widget->setFont(MakeFont(s.font.name, s.font.height, s.font.style));
    QPalette pal = s.widget->palette();
    const QColor c = ToQColor(ColorToRGB(s.font.color));
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        pal.setColor(QPalette::Active, role, c), pal.setColor(QPalette::Inactive, role, c);
    s.widget->setPalette(pal);
}

Qt::CursorShape QtCursor(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow:
    case CursorShape::Default:
        return Qt::ArrowCursor;
    case CursorShape::Cross:
        return Qt::CrossCursor;
    case CursorShape::IBeam:
        return Qt::IBeamCursor;
    case CursorShape::SizeNESW:
        return Qt::SizeBDiagCursor;
    case CursorShape::SizeNS:
        return Qt::SizeVerCursor;
    case CursorShape::SizeNWSE:
        return Qt::SizeFDiagCursor;
    case CursorShape::SizeWE:
        return Qt::SizeHorCursor;
    case CursorShape::UpArrow:
        return Qt::UpArrowCursor;
    case CursorShape::HourGlass:
    case CursorShape::SQLWait:
        return Qt::WaitCursor;
    case CursorShape::Drag:
    case CursorShape::MultiDrag:
        return Qt::DragCopyCursor;
    case CursorShape::NoDrop:
    case CursorShape::No:
        return Qt::ForbiddenCursor;
    case CursorShape::HSplit:
        return Qt::SplitHCursor;
    case CursorShape::VSplit:
        return Qt::SplitVCursor;
    case CursorShape::AppStart:
        return Qt::BusyCursor;
    case CursorShape::Help:
        return Qt::WhatsThisCursor;
    case CursorShape::HandPoint:
        return Qt::PointingHandCursor;
    case CursorShape::SizeAll:
        return Qt::SizeAllCursor;
    case CursorShape::None:
        return Qt::BlankCursor;
    }
    return Qt::ArrowCursor;
}

void SetDesign(const Reader& r, ControlState& s, int which, int value)
{
    Rect& raw = s.raw;
    const auto edge
        = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    const int64_t w = int64_t(raw.right) - raw.left, h = int64_t(raw.bottom) - raw.top;
    switch (which) {
    case 0:
        raw.left = value, raw.right = edge(value + w);
        break;
    case 1:
        raw.top = value, raw.bottom = edge(value + h);
        break;
    case 2:
        raw.right = edge(int64_t(raw.left) + value);
        break;
    case 3:
        raw.bottom = edge(int64_t(raw.top) + value);
        break;
    }
    Rect& d = s.design;
    d = Rect { r.scale(raw.left), r.scale(raw.top), r.scale(raw.right), r.scale(raw.bottom) };
    s.boundsSet = true;
    if (s.widget && !(s.cls & kTabSheet) && s.parent)
        s.widget->setGeometry(d.left, d.top, std::clamp(d.Width(), 0, QWIDGETSIZE_MAX),
            std::clamp(d.Height(), 0, QWIDGETSIZE_MAX));
}

// The window's frame around its client area when only the outer size is given.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

void SetOuterSize(const Reader& r, ControlState& s, bool width, int value)
{
    if (s.parent) {
        SetDesign(r, s, width ? 2 : 3, value);
        return;
    }
    QWidget* w = s.widget;
    if (width)
        w->resize(std::max(0, r.scale(value) - kFrameWidth), w->height());
    else
        w->resize(w->width(), std::max(0, r.scale(value) - kFrameHeight));
}

void SetClientSize(const Reader& r, ControlState& s, bool width, int value)
{
    if (s.parent) {
        SetDesign(r, s, width ? 2 : 3, value);
        return;
    }
    QWidget* w = s.widget;
    if (width)
        w->resize(std::max(0, r.scale(value)), w->height());
    else
        w->resize(w->width(), std::max(0, r.scale(value)));
}

void SetCaptionText(ControlState& s, const std::string& text)
{
    s.caption = text;
    QWidget* w = s.widget;
    if (!w)
        return;
    const QString q = QString::fromStdString(text);
    if (!s.parent && (s.cls & kWindow))
        w->setWindowTitle(q);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(q);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setText(q);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(q);
    else if (s.cls & kTabSheet) {
        if (auto* tabs = s.parent ? qobject_cast<QTabWidget*>(s.parent->widget) : nullptr)
            tabs->setTabText(tabs->indexOf(w), q);
    } else if (s.component && s.component->MyButton()) {
        s.component->MyButton()->Caption = text;
        w->update();
    }
    w->update();
}

void ApplyBitBtnGlyph(ControlState& s)
{
    auto* b = qobject_cast<QPushButton*>(s.widget.data());
    if (!b || s.picture.Empty())
        return;
    const int parts = std::max(1, s.numGlyphs);
    const int w = s.picture.Width() / parts;
    const Bitmap up = s.picture.Crop(Rect { 0, 0, w, s.picture.Height() });
    const QImage image = ToQImageTransparent(up);
    b->setIcon(QIcon(QPixmap::fromImage(image)));
    b->setIconSize(image.size());
}

void AutoSizeLabel(ControlState& s)
{
    if (!s.autoSize || !s.widget || (s.align != AlignKind::None && s.align != AlignKind::Custom))
        return;
    QString text = QString::fromStdString(s.caption);
    if (text.isEmpty() || text == "&")
        text += ' ';
    const QFontMetrics m(s.widget->font());
    QRect r;
    if (s.wordWrap)
        r = m.boundingRect(QRect(0, 0, std::max(1, s.design.Width()), 100000), TextFlags(s, false), text);
    else
        r = m.boundingRect(QRect(0, 0, 100000, 100000), TextFlags(s, false) & ~Qt::TextWordWrap, text);
    const int w = s.wordWrap ? s.design.Width() : r.width();
    s.design.right = s.design.left + w;
    s.design.bottom = s.design.top + r.height();
    s.widget->setGeometry(s.design.left, s.design.top, w, r.height());
}

void AutoSizeImage(ControlState& s)
{
    if (!s.autoSize || s.picture.Empty() || !s.widget)
        return;
    s.design.right = s.design.left + s.picture.Width();
    s.design.bottom = s.design.top + s.picture.Height();
    s.widget->setGeometry(s.design.left, s.design.top, s.picture.Width(), s.picture.Height());
}

// A picture at the window's design scale. A picture drawn with a
// transparent colour takes the nearest source pixel, so that the colour
// stays exact; any other is averaged over the area each pixel covers.
Bitmap ScaleDesignPicture(const Reader& r, const Bitmap& picture, bool keyed)
{
    if (r.scale.Identity() || picture.Empty())
        return picture;
    const int w = std::max(1, r.scale(picture.Width())), h = std::max(1, r.scale(picture.Height()));
    if (!keyed)
        return ScaleBitmapArea(picture, w, h);
    Bitmap out;
    out.ResizeForOverwrite(w, h);
    std::vector<int> column(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x)
        column[static_cast<size_t>(x)]
            = static_cast<int>((int64_t(x) * 2 + 1) * picture.Width() / (int64_t(w) * 2));
    for (int y = 0; y < h; ++y) {
        const Pixel* src
            = picture.Row(static_cast<int>((int64_t(y) * 2 + 1) * picture.Height() / (int64_t(h) * 2)));
        Pixel* dst = out.Row(y);
        for (int x = 0; x < w; ++x)
            dst[x] = src[column[static_cast<size_t>(x)]];
    }
    return out;
}

// Once a control's properties are read, its pictures follow the design scale.
void ScalePictures(const Reader& r, ControlState& s, TComponent& c)
{
    if (r.scale.Identity())
        return;
    if (s.cls & kImages) {
        s.picture = ScaleDesignPicture(r, s.picture, s.transparent);
        if (c.Preview())
            c.Preview()->SetPicture(s.picture);
    } else if (s.cls & kBitBtn) {
        s.picture = ScaleDesignPicture(r, s.picture, true);
        ApplyBitBtnGlyph(s);
    } else if (TMyButton* b = c.MyButton()) {
        const bool keyed = b->Transparent();
        if (!b->ButtonUp().Empty())
            b->SetButtonUp(ScaleDesignPicture(r, b->ButtonUp(), keyed));
        if (!b->ButtonDown().Empty())
            b->SetButtonDown(ScaleDesignPicture(r, b->ButtonDown(), keyed));
        if (!b->ButtonOver().Empty())
            b->SetButtonOver(ScaleDesignPicture(r, b->ButtonOver(), keyed));
        if (!b->ButtonDisable().Empty())
            b->SetButtonDisable(ScaleDesignPicture(r, b->ButtonDisable(), keyed));
    }
}

// The scale of the whole window, from the root's PixelsPerInch (and its
// Scaled, which turns scaling off), wherever they stand among its properties.
DesignScale DesignScaleOf(const form::Object& root)
{
    int pixelsPerInch = 0;
    bool scaled = true;
    for (const form::Property& p : root.Properties) {
        const std::string key = LowerCase(p.Path);
        if (key == "pixelsperinch") {
            pixelsPerInch = Int32Of(p);
            if (pixelsPerInch != 0
                && (pixelsPerInch < kMinPixelsPerInch || pixelsPerInch > kMaxPixelsPerInch))
                Fail(p.GetValue().Line,
                    "value " + std::to_string(pixelsPerInch) + " out of range for " + p.Path + " ("
                        + std::to_string(kMinPixelsPerInch) + " to " + std::to_string(kMaxPixelsPerInch)
                        + ")");
        } else if (key == "scaled") {
            scaled = BoolOf(p);
        }
    }
    if (!scaled || pixelsPerInch <= 0)
        return DesignScale();
    return DesignScale(96, pixelsPerInch);
}

// A label's accelerator moves the focus to its FocusControl, when the label
// is enabled and shows accelerators and the control can take the focus.
bool FocusByAccelerator(const ControlState& s, char32_t ch)
{
    QWidget* label = s.widget;
    QWidget* target = s.focusTarget ? s.focusTarget->widget.data() : nullptr;
    if (!label || !target || !label->isEnabled() || !s.showAccelChar || !IsAccelerator(ch, s.caption))
        return false;
    if (!target->isEnabled() || !target->isVisibleTo(target->window()))
        return false;
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// FocusControl names another component of the window: one that takes the
// focus. A name the window lacks links nothing.
void ResolveFocusControls(WidgetWindowHandle& handle)
{
    for (auto& s : handle.States()) {
        if (s->focusControl.empty())
            continue;
        ControlState* target = nullptr;
        for (auto& t : handle.States())
            if (t->component && SameText(t->component->Name(), s->focusControl)) {
                target = t.get();
                break;
            }
        if (!target) {
            VerboseOnce("line " + std::to_string(s->focusLine) + ": FocusControl " + s->focusControl
                + " names no component of the window; the label moves the focus nowhere");
            continue;
        }
        if (!(target->cls & kWinControls) || (target->cls & kForms) || !target->widget)
            Fail(s->focusLine, "invalid value " + s->focusControl + " for FocusControl");
        s->focusTarget = target;
    }
}

// The window's own Booleans; a window class nested inside takes them and
// keeps them nowhere.
void WindowFlag(Reader& r, const ControlState& s, bool TfmQLFormParent::*flag, const form::Property& p)
{
    const bool on = BoolOf(p);
    if (!s.parent)
        r.window.*flag = on;
}

// ---- property table -------------------------------------------------------

#define H(...)                                                                                               \
    [](Reader& r, ControlState& s, const form::Property& p) {                                                \
        (void)r;                                                                                             \
        (void)s;                                                                                             \
        __VA_ARGS__;                                                                                         \
    }

const std::vector<PropertyDef>& Properties()
{
    static const std::vector<PropertyDef> defs = {
        // Position and size.
        { "left", kAll, H(if (s.parent) SetDesign(r, s, 0, Int32Of(p)); else(void) Int32Of(p)) },
        { "top", kAll, H(if (s.parent) SetDesign(r, s, 1, Int32Of(p)); else(void) Int32Of(p)) },
        { "width", kControls, H(SetOuterSize(r, s, true, Int32Of(p))) },
        { "height", kControls, H(SetOuterSize(r, s, false, Int32Of(p))) },
        { "clientwidth", kForms, H(SetClientSize(r, s, true, Int32Of(p))) },
        { "clientheight", kForms, H(SetClientSize(r, s, false, Int32Of(p))) },
        { "tag", kAll, H(if (s.component) s.component->Tag = Int32Of(p); else r.window.Tag = Int32Of(p)) },
        { "align", kControls,
            H(s.align = static_cast<AlignKind>(EnumOf(
                  p, { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" }))) },
        { "anchors", kControls, H(s.anchors = SetOf(p, { "akLeft", "akTop", "akRight", "akBottom" })) },
        { "visible", kControls,
            H(s.visible = BoolOf(p); if (s.parent && s.widget) s.widget->setVisible(s.visible)) },
        { "enabled", kAll,
            H(const bool on = BoolOf(p); if (s.component) s.component->SetEnabled(on);
                else if (s.widget) s.widget->setEnabled(on)) },
        { "cursor", kControls,
            H(if (s.widget)
                    s.widget->setCursor(QtCursor(CursorShapeOf(NamedOrInteger(p, CursorFromName))))) },
        { "hint", kHinted, H(s.hint = StringOf(p)) },
        { "showhint", kHinted, H(s.showHint = BoolOf(p); s.parentShowHint = false) },
        { "parentshowhint", kHinted & ~kWindow, H(s.parentShowHint = BoolOf(p)) },
        { "parentfont", kControls, H(if (BoolOf(p) && s.parent) s.ownFont = false) },
        { "parentcolor", kColored & ~kWindow, H(if (BoolOf(p)) s.color.reset()) },
        { "parentctl3d", kWinControls, H(BoolOf(p)) },
        { "parentbidimode", kControls, H(BoolOf(p)) },
        { "bidimode", kControls,
            H(EnumOf(p,
                { "bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly" })) },
        { "taborder", kWinControls & ~kWindow, H(s.tabOrder = Int32Of(p)) },
        { "tabstop", kWinControls & ~kForms,
            H(if (s.widget && !BoolOf(p)) s.widget->setFocusPolicy(Qt::NoFocus)) },
        { "helpcontext", kWinControls, H(Int32Of(p)) },
        { "helptype", kControls, H(EnumOf(p, { "htKeyword", "htContext" })) },
        { "helpkeyword", kControls, H(StringOf(p)) },
        { "dragcursor", kControls & ~kForms, H(NamedOrInteger(p, CursorFromName)) },
        { "dragkind", kControls & ~kForms, H(EnumOf(p, { "dkDrag", "dkDock" })) },
        { "dragmode", kControls & ~kForms, H(EnumOf(p, { "dmManual", "dmAutomatic" })) },
        { "popupmenu", kControls, H(IdentifierOf(p)) },
        { "constraints.maxheight", kControls, H(Int32Of(p)) },
        { "constraints.maxwidth", kControls, H(Int32Of(p)) },
        { "constraints.minheight", kControls, H(Int32Of(p)) },
        { "constraints.minwidth", kControls, H(Int32Of(p)) },
        { "color", kColored, H(s.color = ColorOf(p); ApplyColor(s)) },
        { "ctl3d", kWinControls | kThumbnail,
            H(const bool on = BoolOf(p);
                if (s.component && s.component->Thumbnail()) s.component->Thumbnail()->Ctl3D = on) },

        // Fonts.
        { "font.name", kFonted, H(OwnFont(s).name = StringOf(p)) },
        { "font.height", kFonted, H(OwnFont(s).height = r.scale(Int32Of(p))) },
        { "font.size", kFonted,
            H(OwnFont(s).height = -static_cast<int>((int64_t(Int32Of(p)) * 96 + 36) / 72)) },
        { "font.color", kFonted, H(OwnFont(s).color = ColorOf(p)) },
        { "font.charset", kFonted, H(OwnFont(s).charset = NamedOrInteger(p, CharsetFromName)) },
        { "font.pitch", kFonted, H(EnumOf(p, { "fpDefault", "fpVariable", "fpFixed" }); OwnFont(s)) },
        { "font.style", kFonted,
            H(const int b = SetOf(p, { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" });
                OwnFont(s).style = FontStyle { (b & 1) != 0, (b & 2) != 0, (b & 4) != 0, (b & 8) != 0 }) },

        // Captions and texts.
        { "caption", kCaptioned, H(SetCaptionText(s, StringOf(p))) },
        { "text", kEdit | kMyMemo,
            H(const std::string t = StringOf(p);
                if (s.component && s.component->MyMemo()) s.component->MyMemo()->SetText(t);
                else SetCaptionText(s, t)) },
        { "lines.strings", kMyMemo,
            H(const form::Value& v = p.GetValue();
                if (v.Kind != form::ValueKind::List) Fail(v.Line, "list expected for " + p.Path);
                std::vector<std::string> lines; for (const form::Value& item
                                                     : v.Items) {
                    if (item.Kind != form::ValueKind::String)
                        Fail(item.Line, "String expected for " + p.Path);
                    lines.push_back(item.Text);
                } s.component->MyMemo()
                                                    ->SetLines(std::move(lines))) },
        { "alignment", kLabel | kPanel | kMyMemo | kCheckBox | kEdit,
            H(s.alignment = EnumOf(p, { "taLeftJustify", "taRightJustify", "taCenter" });
                if (s.cls & kCheckBox) s.alignment = 1 - s.alignment) },
        { "layout", kLabel | kBitBtn,
            H(if (s.cls & kLabel) s.layout = EnumOf(p, { "tlTop", "tlCenter", "tlBottom" });
                else EnumOf(p, { "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom" })) },
        { "autosize", kLabel | kImage | kPreview | kMyButton | kEdit,
            H(const bool on = BoolOf(p);
                if (s.component && s.component->MyButton()) s.component->MyButton()->SetAutoSize(on);
                else s.autoSize = on) },
        { "wordwrap", kLabel | kMyMemo | kButton | kBitBtn | kCheckBox,
            H(const bool on = BoolOf(p); s.wordWrap = on; if (s.component && s.component->MyMemo()) {
                s.component->MyMemo()->WordWrap = on;
                s.component->MyMemo()->SetLines(s.component->MyMemo()->Lines());
            }) },
        { "transparent", kLabel | kImage | kPreview | kMyButton,
            H(const bool on = BoolOf(p); s.transparent = on;
                if (s.component && s.component->MyButton()) s.component->MyButton()->SetTransparent(on)) },
        { "showaccelchar", kLabel, H(s.showAccelChar = BoolOf(p)) },
        { "focuscontrol", kLabel, H(s.focusControl = IdentifierOf(p); s.focusLine = p.GetValue().Line) },
        { "readonly", kEdit | kMyMemo,
            H(const bool on = BoolOf(p);
                if (auto* e = qobject_cast<QLineEdit*>(s.widget.data())) e->setReadOnly(on);
                if (s.component && s.component->MyMemo()) {
                    s.component->MyMemo()->ReadOnly = on;
                    s.component->MyMemo()->SetLines(s.component->MyMemo()->Lines());
                }) },
        { "maxlength", kEdit | kMyMemo,
            H(const int n = Int32Of(p);
                if (auto* e = qobject_cast<QLineEdit*>(s.widget.data()); e && n > 0) e->setMaxLength(n)) },
        { "passwordchar", kEdit,
            H(const std::string c = StringOf(p);
                if (auto* e = qobject_cast<QLineEdit*>(s.widget.data());
                    e && c != std::string(1, '\0') && !c.empty()) e->setEchoMode(QLineEdit::Password)) },
        { "charcase", kEdit, H(EnumOf(p, { "ecNormal", "ecUpperCase", "ecLowerCase" })) },
        { "autoselect", kEdit, H(BoolOf(p)) },
        { "hideselection", kEdit | kMyMemo, H(BoolOf(p)) },
        { "oemconvert", kEdit | kMyMemo, H(BoolOf(p)) },
        { "borderstyle", kEdit | kMyMemo | kThumbnail | kPanel,
            H(const int b = EnumOf(p, { "bsNone", "bsSingle" });
                if (auto* e = qobject_cast<QLineEdit*>(s.widget.data())) e->setFrame(b == 1);
                if (s.component && s.component->Thumbnail()) s.component->Thumbnail()->BorderSingle
                = b == 1) },
        { "scrollbars", kMyMemo, H(EnumOf(p, { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" })) },
        { "wantreturns", kMyMemo, H(BoolOf(p)) },
        { "wanttabs", kMyMemo, H(BoolOf(p)) },

        // Buttons and check boxes.
        { "default", kButton | kBitBtn,
            H(const bool on = BoolOf(p);
                if (auto* b = qobject_cast<QPushButton*>(s.widget.data())) b->setDefault(on)) },
        { "cancel", kButton | kBitBtn, H(BoolOf(p)) },
        { "modalresult", kButton | kBitBtn, H(Int32Of(p)) },
        { "kind", kBitBtn,
            H(EnumOf(p,
                { "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry",
                    "bkIgnore", "bkAll" })) },
        { "glyph.data", kBitBtn, H(s.picture = DecodePictureData(p); ApplyBitBtnGlyph(s)) },
        { "numglyphs", kBitBtn, H(s.numGlyphs = std::clamp(Int32Of(p), 1, 4); ApplyBitBtnGlyph(s)) },
        { "margin", kBitBtn, H(Int32Of(p)) },
        { "spacing", kBitBtn, H(Int32Of(p)) },
        { "style", kBitBtn | kPageControl | kMyBevel,
            H(if (s.cls & kBitBtn) EnumOf(p, { "bsAutoDetect", "bsWin31", "bsNew" });
                else if (s.cls & kMyBevel) s.component->Bevel()->Style
                = static_cast<BevelStyle>(EnumOf(p, { "bsLowered", "bsRaised" }));
                else {
                    const int st = EnumOf(p, { "tsTabs", "tsButtons", "tsFlatButtons" });
                    if (auto* t = qobject_cast<QTabWidget*>(s.widget.data()))
                        t->setDocumentMode(st != 0);
                }) },
        { "checked", kCheckBox,
            H(const bool on = BoolOf(p);
                if (auto* c = qobject_cast<QCheckBox*>(s.widget.data())) c->setChecked(on)) },
        { "state", kCheckBox,
            H(const int st = EnumOf(p, { "cbUnchecked", "cbChecked", "cbGrayed" }); if (auto* c
                = qobject_cast<QCheckBox*>(s.widget.data())) c->setCheckState(st == 0 ? Qt::Unchecked
                    : st == 1                                                         ? Qt::Checked
                              : Qt::PartiallyChecked)) },
        { "allowgrayed", kCheckBox,
            H(const bool on = BoolOf(p);
                if (auto* c = qobject_cast<QCheckBox*>(s.widget.data())) c->setTristate(on)) },

        // The picture button.
        { "buttonup.data", kMyButton, H(s.component->MyButton()->SetButtonUp(DecodePictureData(p))) },
        { "buttondown.data", kMyButton, H(s.component->MyButton()->SetButtonDown(DecodePictureData(p))) },
        { "buttonover.data", kMyButton, H(s.component->MyButton()->SetButtonOver(DecodePictureData(p))) },
        { "buttondisable.data", kMyButton,
            H(s.component->MyButton()->SetButtonDisable(DecodePictureData(p))) },
        { "showcaption", kMyButton, H(s.component->MyButton()->SetShowCaption(BoolOf(p))) },
        { "allowdown", kMyButton, H(s.component->MyButton()->SetAllowDown(BoolOf(p))) },
        { "down", kMyButton, H(s.component->MyButton()->SetDown(BoolOf(p))) },
        { "mouseincontrol", kMyButton, H(BoolOf(p)) },

        // Shapes and bevels.
        { "shape", kShapes | kMyBevel,
            H(if (s.cls & kMyBevel) s.component->Bevel()->Shape = static_cast<BevelShape>(EnumOf(p,
                  { "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                      "bsSpacer" }));
                else s.component->Shape()->Shape = static_cast<ShapeType>(EnumOf(p,
                    { "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse",
                        "stCircle" }))) },
        { "brush.color", kShapes, H(s.component->Shape()->BrushColor = ColorOf(p)) },
        { "brush.style", kShapes,
            H(s.component->Shape()->BrushKind = static_cast<BrushStyle>(EnumOf(p,
                  { "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
                      "bsCross", "bsDiagCross" }))) },
        { "pen.color", kShapes, H(s.component->Shape()->PenColor = ColorOf(p)) },
        { "pen.width", kShapes, H(s.component->Shape()->PenWidth = Int32Of(p)) },
        { "pen.style", kShapes,
            H(s.component->Shape()->PenKind = static_cast<PenStyle>(EnumOf(p,
                  { "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                      "psInsideFrame" }))) },
        { "pen.mode", kShapes, H(IdentifierOf(p)) },

        // Panels.
        { "bevelinner", kPanel,
            H(s.bevelInner = EnumOf(p, { "bvNone", "bvLowered", "bvRaised", "bvSpace" })) },
        { "bevelouter", kPanel,
            H(s.bevelOuter = EnumOf(p, { "bvNone", "bvLowered", "bvRaised", "bvSpace" })) },
        { "bevelwidth", kPanel, H(s.bevelWidth = std::clamp(Int32Of(p), 1, 1000)) },
        { "borderwidth", kPanel | kForms, H(s.borderWidth = std::clamp(Int32Of(p), 0, 1000)) },
        { "fullrepaint", kPanel, H(BoolOf(p)) },
        { "locked", kPanel, H(BoolOf(p)) },
        { "usedockmanager", kPanel, H(BoolOf(p)) },
        { "docksite", kPanel | kPageControl | kForms, H(BoolOf(p)) },

        // Images.
        { "picture.data", kImages,
            H(s.picture = DecodePictureData(p);
                if (s.component && s.component->Preview()) s.component->Preview()->SetPicture(s.picture);
                if (s.widget) s.widget->update()) },
        { "stretch", kImages,
            H(s.stretch = BoolOf(p);
                if (s.component && s.component->Preview()) s.component->Preview()->Stretch = s.stretch) },
        { "center", kImages,
            H(s.center = BoolOf(p);
                if (s.component && s.component->Preview()) s.component->Preview()->Center = s.center) },
        { "proportional", kImages, H(s.proportional = BoolOf(p)) },
        { "incrementaldisplay", kImages, H(BoolOf(p)) },

        // Page controls and tab sheets.
        { "activepage", kPageControl, H(s.activePage = IdentifierOf(p)) },
        { "hottrack", kPageControl, H(BoolOf(p)) },
        { "multiline", kPageControl, H(BoolOf(p)) },
        { "raggedright", kPageControl, H(BoolOf(p)) },
        { "scrollopposite", kPageControl, H(BoolOf(p)) },
        { "tabheight", kPageControl, H(Int32Of(p)) },
        { "tabwidth", kPageControl, H(Int32Of(p)) },
        { "tabindex", kPageControl, H(Int32Of(p)) },
        { "tabposition", kPageControl,
            H(const int t = EnumOf(p, { "tpTop", "tpBottom", "tpLeft", "tpRight" }); if (auto* w
                = qobject_cast<QTabWidget*>(s.widget.data())) w->setTabPosition(t == 0 ? QTabWidget::North
                    : t == 1                                                           ? QTabWidget::South
                    : t == 2                                                           ? QTabWidget::West
                                                                                       : QTabWidget::East)) },
        { "pagecontrol", kTabSheet, H(IdentifierOf(p)) },
        { "pageindex", kTabSheet, H(Int32Of(p)) },
        { "imageindex", kTabSheet, H(Int32Of(p)) },
        { "tabvisible", kTabSheet,
            H(const bool on = BoolOf(p);
                if (auto* t = s.parent ? qobject_cast<QTabWidget*>(s.parent->widget.data()) : nullptr)
                    t->setTabVisible(t->indexOf(s.widget), on)) },
        { "highlighted", kTabSheet, H(BoolOf(p)) },

        // The thumbnail grid.
        { "picturewidth", kThumbnail, H(s.component->Thumbnail()->SetPictureWidth(r.scale(Int32Of(p)))) },
        { "pictureheight", kThumbnail, H(s.component->Thumbnail()->SetPictureHeight(r.scale(Int32Of(p)))) },
        { "showcheckbox", kThumbnail, H(s.component->Thumbnail()->SetShowCheckBox(BoolOf(p))) },
        { "showtitle", kThumbnail, H(s.component->Thumbnail()->SetShowTitle(BoolOf(p))) },
        { "multirows", kThumbnail, H(s.component->Thumbnail()->SetMultiRows(BoolOf(p))) },
        { "colcount", kThumbnail, H(Int32Of(p)) },
        { "rowcount", kThumbnail, H(Int32Of(p)) },
        { "fixedcols", kThumbnail, H(Int32Of(p)) },
        { "fixedrows", kThumbnail, H(Int32Of(p)) },
        { "defaultcolwidth", kThumbnail, H(Int32Of(p)) },
        { "defaultrowheight", kThumbnail, H(Int32Of(p)) },
        { "defaultdrawing", kThumbnail, H(BoolOf(p)) },
        { "fixedcolor", kThumbnail, H(ColorOf(p)) },
        { "gridlinewidth", kThumbnail, H(Int32Of(p)) },
        { "options", kThumbnail,
            H(const form::Value& v = p.GetValue();
                if (v.Kind != form::ValueKind::Set) Fail(v.Line, "set expected for " + p.Path)) },

        // The timer.
        { "interval", kTimer, H(s.component->Timer()->Interval = Int32Of(p)) },

        // The window and nested forms.
        { "autoscroll", kForms, H(BoolOf(p)) },
        { "keypreview", kForms, H(BoolOf(p)) },
        { "oldcreateorder", kForms, H(BoolOf(p)) },
        { "pixelsperinch", kForms, H(Int32Of(p)) }, // read before everything else (DesignScaleOf)
        { "textheight", kForms, H(Int32Of(p)) },
        { "scaled", kForms, H(BoolOf(p)) },
        { "position", kForms, H(IdentifierOf(p)) },
        { "windowstate", kForms, H(EnumOf(p, { "wsNormal", "wsMinimized", "wsMaximized" })) },
        { "defaultmonitor", kForms, H(IdentifierOf(p)) },
        { "alphablend", kForms, H(BoolOf(p)) },
        { "alphablendvalue", kForms, H(Int32Of(p)) },
        { "transparentcolor", kForms, H(BoolOf(p)) },
        { "transparentcolorvalue", kForms, H(ColorOf(p)) },
        { "icon.data", kForms,
            H(const form::Value& v = p.GetValue();
                if (v.Kind != form::ValueKind::Binary) Fail(v.Line, "binary data expected for " + p.Path)) },
        { "horzscrollbar.range", kForms, H(Int32Of(p)) },
        { "horzscrollbar.visible", kForms, H(BoolOf(p)) },
        { "vertscrollbar.range", kForms, H(Int32Of(p)) },
        { "vertscrollbar.visible", kForms, H(BoolOf(p)) },
        { "helpfile", kForms, H(StringOf(p)) },
        { "menu", kForms, H(IdentifierOf(p)) },
        { "printscale", kForms, H(IdentifierOf(p)) },
        { "designsize", kForms, H(AcceptAny(p)) },
        { "noframe", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::NoFrame, p)) },
        { "sizeable", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::Sizeable, p)) },
        { "showbuttons", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::ShowButtons, p)) },
        { "maximizebutton", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::MaximizeButton, p)) },
        { "minimizebutton", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::MinimizeButton, p)) },
        { "maximizeonshow", kWindow, H(WindowFlag(r, s, &TfmQLFormParent::MaximizeOnShow, p)) },
    };
    return defs;
}

#undef H

std::string PathKey(const form::Property& p)
{
    std::string key;
    for (const std::string& part : p.PathParts) {
        if (!key.empty())
            key += '.';
        key += LowerCase(part);
    }
    return key.empty() ? LowerCase(p.Path) : key;
}

uint32_t ClassBitOf(std::string_view name, int& index)
{
    for (size_t i = 0; i < kClassNames.size(); ++i)
        if (SameText(kClassNames[i], name)) {
            index = static_cast<int>(i);
            return 1u << i;
        }
    index = -1;
    return 0;
}

std::string ClassNameOf(const ControlState& s)
{
    for (size_t i = 0; i < kClassNames.size(); ++i)
        if (s.cls == (1u << i))
            return std::string(kClassNames[i]);
    return "?";
}

void ApplyProperty(Reader& r, ControlState& s, const form::Property& p)
{
    const std::string key = PathKey(p);
    for (const PropertyDef& d : Properties())
        if ((d.classes & s.cls) && key == d.path) {
            d.handler(r, s, p);
            return;
        }
    // The window accepts any further Boolean of the authoring side and ignores it.
    if (!s.parent && p.PathParts.size() <= 1 && p.GetValue().Kind == form::ValueKind::Identifier
        && (SameText(p.GetValue().Text, "True") || SameText(p.GetValue().Text, "False")))
        return;
    Fail(p.Line, "property " + p.Path + " does not exist on " + ClassNameOf(s));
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

void CaptionAccess(ControlState& s, TComponent& c)
{
    if (s.cls & kMyMemo) {
        TMyMemo* memo = c.MyMemo();
        c.SetCaptionAccess(
            [memo] { return memo->Text(); }, [memo](const std::string& t) { memo->SetText(t); });
        return;
    }
    if (s.cls & kEdit) {
        c.SetCaptionAccess(
            [&s] {
                auto* e = qobject_cast<QLineEdit*>(s.widget.data());
                return e ? e->text().toStdString() : std::string();
            },
            [&s](const std::string& t) { SetCaptionText(s, t); });
        return;
    }
    if (s.cls & kCaptioned) {
        if (s.cls & kMyButton)
            c.SetCaptionAccess(
                [&c] { return c.MyButton()->Caption; }, [&s](const std::string& t) { SetCaptionText(s, t); });
        else
            c.SetCaptionAccess([&s] { return s.caption; },
                [&s](const std::string& t) {
                    SetCaptionText(s, t);
                    if (s.cls & kLabel)
                        AutoSizeLabel(s);
                });
    }
}

void ReadObject(Reader& r, ControlState& container, const form::Object& o)
{
    int index = -1;
    const uint32_t cls = ClassBitOf(o.ClassName, index);
    if (!cls)
        Fail(o.Line, "class " + o.ClassName + " is not available");
    auto component
        = std::make_unique<TComponent>(std::string(kClassNames[static_cast<size_t>(index)]), o.Name);
    TComponent& c = r.window.AddComponent(std::move(component));
    ControlState& s = r.handle.AddState();
    s.cls = cls;
    s.component = &c;
    if (cls == kTimer) {
        c.m_timer = std::make_unique<TTimer>();
        s.parent = &container;
        s.cls = kTimer;
        for (const form::Property& p : o.Properties)
            ApplyProperty(r, s, p);
        for (const form::Object& child : o.Children)
            ReadObject(r, container, child);
        return;
    }
    s.parent = &container;
    container.children.push_back(&s);
    c.Parent = container.component;
    if (container.component)
        container.component->Children.push_back(&c);

    QWidget* parentWidget = container.widget;
    auto* tabs = qobject_cast<QTabWidget*>(parentWidget);
    QWidget* w = CreateWidget(s, c, (cls == kTabSheet && tabs) ? nullptr : parentWidget);
    s.widget = w;
    w->setObjectName(QString::fromStdString(o.Name));
    if (cls == kTabSheet && tabs)
        tabs->addTab(w, QString());
    c.SetHandle(std::make_unique<WidgetControlHandle>(s, r.root));
    CaptionAccess(s, c);
    if (cls
        & (kLabel | kMyShape | kShape | kPanel | kMyBevel | kImage | kPreview | kForm | kWindow | kTabSheet
            | kThumbnail)) {
        r.handle.Clicks().targets[w] = &c;
        w->installEventFilter(&r.handle.Clicks());
    }
    if (cls & kLabel)
        s.autoSize = true;
    if (cls & kMyButton)
        c.MyButton()->Width = 0;
    ApplyColor(s);

    for (const form::Property& p : o.Properties)
        ApplyProperty(r, s, p);
    ScalePictures(r, s, c);
    if (cls & kMyButton) {
        c.MyButton()->Width = s.design.Width();
        c.MyButton()->Height = s.design.Height();
        c.MyButton()->ApplyAutoSize();
        if (c.MyButton()->Width != s.design.Width() || c.MyButton()->Height != s.design.Height()) {
            s.design.right = s.design.left + c.MyButton()->Width;
            s.design.bottom = s.design.top + c.MyButton()->Height;
            w->setGeometry(s.design.left, s.design.top, s.design.Width(), s.design.Height());
        }
    }
    ApplyColor(s);
    ApplyFont(s);
    if (auto* panel = dynamic_cast<PanelWidget*>(w)) {
        const int m = panel->Inset();
        panel->setContentsMargins(m, m, m, m);
    }
    if (s.tabOrder >= 0)
        r.pendingTabOrders.emplace_back(w, s.tabOrder);

    // Nested objects go into the innermost enclosing container.
    ControlState& inner = (cls & kContainers) ? s : container;
    for (const form::Object& child : o.Children)
        ReadObject(r, inner, child);
}

void FinishState(Reader& r, ControlState& s)
{
    if (!s.widget)
        return;
    // Hints: ShowHint of its own, or inherited through ParentShowHint.
    const ControlState* h = &s;
    while (h->parentShowHint && h->parent)
        h = h->parent;
    if (h->showHint && !s.hint.empty())
        s.widget->setToolTip(QString::fromStdString(s.hint));
    if (s.cls & kLabel)
        AutoSizeLabel(s);
    if (s.cls & kImage)
        AutoSizeImage(s);
    if (s.parent && s.parent->widget) {
        s.designParentWidth = s.parent->widget->width();
        s.designParentHeight = s.parent->widget->height();
    }
    if (s.cls & kPageControl) {
        auto* tabs = qobject_cast<QTabWidget*>(s.widget.data());
        for (ControlState* c : s.children)
            if ((c->cls & kTabSheet) && c->component && !s.activePage.empty()
                && SameText(c->component->Name(), s.activePage))
                tabs->setCurrentWidget(c->widget);
    }
    if (s.cls & kContainers) {
        r.handle.Layouts().containers[s.widget] = &s;
        s.widget->installEventFilter(&r.handle.Layouts());
    }
}

} // namespace

std::span<const std::string_view> AvailableClasses()
{
    return kClassNames;
}

std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(std::string_view preparedText)
{
    form::Object root;
    try {
        root = form::ParseFormText(preparedText);
    } catch (const form::FormTextError& e) {
        throw WindowReadError(e.Line(), e.Fault());
    }
    return ReadWindow(root);
}

std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(const form::Object& rootObject)
{
    auto window = std::make_unique<TfmQLCOnfigWindow>();
    auto handlePtr = std::make_unique<WidgetWindowHandle>(*window);
    WidgetWindowHandle& handle = *handlePtr;
    window->SetHandle(std::move(handlePtr));
    window->Name = rootObject.Name;

    RootWidget* root = handle.Root();
    ControlState& rs = handle.AddState();
    rs.cls = kWindow;
    rs.widget = root;
    rs.ownFont = true;
    rs.color = clBtnFace;
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    root->setAutoFillBackground(true);
    root->setObjectName(QString::fromStdString(rootObject.Name));
    root->resize(
        TfmQLCOnfigWindow::DefaultWidth - kFrameWidth, TfmQLCOnfigWindow::DefaultHeight - kFrameHeight);
    SetCaptionText(rs, TfmQLCOnfigWindow::DefaultCaption);
    ApplyColor(rs);

    Reader reader { *window, handle, root, {}, DesignScaleOf(rootObject) };
    for (const form::Property& p : rootObject.Properties)
        ApplyProperty(reader, rs, p);
    ApplyColor(rs);
    ApplyFont(rs);
    for (const form::Object& child : rootObject.Children)
        ReadObject(reader, rs, child);

    // Once everything is read: references by name, then fonts settle, then
    // sizes, hints, pages and layout.
    ResolveFocusControls(handle);
    for (auto& s : handle.States())
        FinishState(reader, *s);
    std::stable_sort(reader.pendingTabOrders.begin(), reader.pendingTabOrders.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    for (size_t i = 1; i < reader.pendingTabOrders.size(); ++i)
        if (reader.pendingTabOrders[i - 1].first->parentWidget()
            == reader.pendingTabOrders[i].first->parentWidget())
            QWidget::setTabOrder(reader.pendingTabOrders[i - 1].first, reader.pendingTabOrders[i].first);
    // Dialog characters go to the components in creation order: picture
    // buttons click, labels move the focus to their FocusControl.
    root->onDialogChar = [&handle](char32_t ch) {
        for (const auto& s : handle.States()) {
            TComponent* c = s->component;
            if (TMyButton* b = c ? c->MyButton() : nullptr) {
                b->Visible = c->Visible();
                if (b->DialogChar(ch))
                    return true;
            } else if (FocusByAccelerator(*s, ch)) {
                return true;
            }
        }
        return false;
    };
    for (auto& s : handle.States())
        if (s->cls & kContainers)
            LayoutChildren(*s);
    return window;
}

} // namespace qlc
