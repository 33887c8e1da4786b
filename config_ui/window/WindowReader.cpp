// The reader walks a window text: each object becomes a component with its
// widget, each property is looked up in the property table, and once the
// whole text is read, names are resolved and the controls laid out. The
// widgets, their layout, the pictures and the table are in reader/.
#include "config_ui/window/WindowReader.h"

#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/NamedConstants.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/reader/ControlLayout.h"
#include "config_ui/window/reader/ControlWidgets.h"
#include "config_ui/window/reader/DesignPictures.h"
#include "config_ui/window/reader/PropertyTable.h"
#include "config_ui/window/reader/ReaderState.h"
#include "config_ui/window/reader/WindowHandle.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/widgets/ToolkitWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace qlc {

namespace {

std::string WindowReadText(const std::string& window, int line, const std::string& fault)
{
    std::string text;
    if (!window.empty())
        text = "window \"" + window + "\"" + (line > 0 ? ", " : ": ");
    if (line > 0)
        text += "line " + std::to_string(line) + ": ";
    return text + fault;
}

} // namespace

WindowReadError::WindowReadError(int line, const std::string& fault)
    : WindowReadError(std::string(), line, fault)
{
}

// The bare fault is kept beside the full message, so ReadDescribedWindow can build a new error
// with the window's name without repeating the line prefix.
WindowReadError::WindowReadError(const std::string& window, int line, const std::string& fault)
    : std::runtime_error(WindowReadText(window, line, fault))
    , m_window(window)
    , m_line(line)
    , m_fault(fault)
{
}

} // namespace qlc

namespace qlc::windowreader {

namespace {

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
            // Zero passes the range check and later means no scaling; any other value outside the
            // limits, negative ones included, refuses the window.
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
    // Decided only after the loop, so Scaled = False wins over a PixelsPerInch that stands before
    // or after it.
    if (!scaled || pixelsPerInch <= 0)
        return DesignScale();
    return DesignScale(96, pixelsPerInch);
}

// The window's objects, counted before anything is built: the first one
// beyond kMaxWindowComponents refuses the window.
void CheckComponentCount(const form::Object& o, size_t& count)
{
    // The count is shared by the whole recursion and goes up before descending, so the line
    // reported is that of the first object in text order beyond the limit. The root itself is not
    // counted.
    for (const form::Object& child : o.Children) {
        if (++count > kMaxWindowComponents)
            Fail(child.Line,
                "more than " + std::to_string(kMaxWindowComponents)
                    + " controls; a window holds at most that many");
        CheckComponentCount(child, count);
    }
}

// A label's accelerator moves the focus to its FocusControl, when the label
// is enabled and shows accelerators and the control can take the focus.
bool FocusByAccelerator(const ControlState& s, char32_t ch)
{
    QWidget* label = ToQWidget(s.widget);
    QWidget* target = s.focusControl.target ? ToQWidget(s.focusControl.target->widget) : nullptr;
    if (!label || !target || !label->isEnabled() || !s.showAccelChar || !IsAccelerator(ch, s.caption))
        return false;
    // isVisibleTo asks whether the target or a parent below the window is hidden, and so does not
    // depend on the window itself being on screen. False lets the caller try the next control.
    if (!target->isEnabled() || !target->isVisibleTo(target->window()))
        return false;
    target->setFocus(Qt::ShortcutFocusReason);
    return true;
}

// FocusControl and ActiveControl name another component of the window: one
// that takes the focus. A name the window lacks links nothing.
void ResolveReference(
    WidgetWindowHandle& handle, ControlReference& ref, const char* property, const char* nothing)
{
    if (ref.name.empty())
        return;
    ControlState* target = nullptr;
    // States without a component are passed over, and the root's is one, so a reference cannot
    // name the window itself. With duplicate names the first in creation order is taken.
    for (auto& t : handle.States())
        if (t->component && SameText(t->component->Name(), ref.name)) {
            target = t.get();
            break;
        }
    if (!target) {
        VerboseOnce("line " + std::to_string(ref.line) + ": " + property + " " + ref.name
            + " names no component of the window; " + nothing);
        return;
    }
    // A missing name is merely logged, but a name that exists and cannot take the focus refuses
    // the window. A timer, for instance, has no widget and fails here.
    if (!(target->cls & kWinControls) || (target->cls & kForms) || !target->widget)
        Fail(ref.line, "invalid value " + ref.name + " for " + property);
    ref.target = target;
}

// Has to wait until all objects have been read, because a label may name a control that stands
// later in the text.
void ResolveReferences(WidgetWindowHandle& handle)
{
    for (auto& s : handle.States()) {
        ResolveReference(handle, s->focusControl, "FocusControl", "the label moves the focus nowhere");
        ResolveReference(handle, s->activeControl, "ActiveControl", "the window focuses as usual");
    }
}

// Builds the lowercase key that the property table is searched with: the parts Font and Color
// become "font.color". A property without parts falls back to its whole path.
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

// A property's path against a table entry's, which may end in ".*".
bool PathMatches(std::string_view key, std::string_view path)
{
    // Only the star is cut off and the dot stays: "font.*" becomes "font.", which matches
    // "font.color" but neither "font" nor "fontsize". The size test also refuses a key that ends
    // at the dot.
    if (path.ends_with(".*")) {
        path.remove_suffix(1);
        return key.size() > path.size() && key.starts_with(path);
    }
    return key == path;
}

// The class at position i in kClassNames has bit i, so position 3 gives 8. The class constants and
// masks tested throughout the reader rely on that order, so reordering the table changes what they
// mean. An unknown name gives 0 and an index of -1.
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

// Compares for equality, so cls must hold exactly one bit; a mask of several classes, or a bit
// beyond the table, gives "?".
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
    // The first entry that fits both class and path handles the property and ends the search. An
    // entry for one specific path must therefore stand before a wildcard entry that covers it for
    // the same class.
    for (const PropertyDef& d : Properties())
        if ((d.classes & s.cls) && PathMatches(key, d.path)) {
            d.handler(r, s, p);
            return;
        }
    // The window accepts any further Boolean of the authoring side and ignores it.
    if (!s.parent && p.PathParts.size() <= 1 && p.GetValue().Kind == form::ValueKind::Identifier
        && (SameText(p.GetValue().Text, "True") || SameText(p.GetValue().Text, "False")))
        return;
    // Nested objects have a parent and so miss the exemption above: an unknown property on them
    // stops the reading, even a Boolean one.
    Fail(p.Line, "property " + p.Path + " does not exist on " + ClassNameOf(s));
}

// Gives the component a getter and a setter for its caption, chosen by class; classes outside
// these groups get none. Most of the lambdas hold references to s or c, so both must keep their
// address for as long as the component's caption can be used.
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
                // Asks the widget rather than s.caption, so text typed by the user is returned.
                auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget));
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
                    // The new text must be in place before the label is measured again.
                    SetCaptionText(s, t);
                    if (s.cls & kLabel)
                        AutoSizeLabel(s);
                });
    }
}

// Builds one object and then, recursively, those inside it. The order matters: widget first, then
// the defaults, then the properties that may override them, then what is derived from the
// properties, and the children last. The container passed in is the innermost enclosing one, which
// need not be the object directly around this one in the text.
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
    s.parent = &container;
    // A timer has no widget and never joins container.children, so layout does not see it. Objects
    // nested in it go to the container around the timer.
    if (cls == kTimer) {
        c.m_timer = std::make_unique<TTimer>();
        for (const form::Property& p : o.Properties)
            ApplyProperty(r, s, p);
        for (const form::Object& child : o.Children)
            ReadObject(r, container, child);
        return;
    }
    // The nesting is kept twice: among the states, for layout, and among the components. Directly
    // on the window container.component is null, so such a component has no Parent.
    container.children.push_back(&s);
    c.Parent = container.component;
    if (container.component)
        container.component->Children.push_back(&c);

    // A sheet directly in a page control is created without a parent widget, since
    // QTabWidget::addTab takes the page over and reparents it. A sheet anywhere else is created
    // inside its container like other controls.
    auto* tabs = qobject_cast<QTabWidget*>(ToQWidget(container.widget));
    s.widget = CreateWidget(s, c, r.window, (cls == kTabSheet && tabs) ? WidgetHandle() : container.widget);
    QWidget* w = ToQWidget(s.widget);
    w->setObjectName(QString::fromStdString(o.Name));
    if (cls == kTabSheet && tabs)
        tabs->addTab(w, QString());
    c.SetHandle(MakeControlHandle(s, r.root));
    CaptionAccess(s, c);
    // Every control owns the clicks on it; those without a widget that
    // handles them run the component's click handler.
    if (cls
        & (kLabel | kMyShape | kShape | kPanel | kMyBevel | kImage | kPreview | kForm | kWindow | kTabSheet
            | kThumbnail))
        r.handle.Events().WatchClicks(s.widget, [&c] { c.Click(); });
    else
        r.handle.Events().WatchClicks(s.widget, {});
    // Set before the properties are read, so that the text can still turn it off.
    if (cls & kLabel)
        s.autoSize = true;
    if (cls & kMyButton)
        c.MyButton()->Width = 0;
    ApplyColor(s);

    for (const form::Property& p : o.Properties)
        ApplyProperty(r, s, p);
    ScalePictures(r, s, c);
    CountThumbnails(r, s, c, o.Line);
    // The button may change its size in ApplyAutoSize. The design rectangle then follows, with its
    // top left corner fixed: left 10 and right 85 with a new width of 40 give right 50. Without
    // this, later steps would work from the old size.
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
    // Repeated after the property list, which may have changed what the first call worked from.
    ApplyColor(s);
    ApplyFont(s);
    ApplyBorder(s);
    SetPanelMargins(s.widget);
    // Only collected here; a negative value means no tab order. ReadWindow sorts and links the
    // widgets once all of them exist.
    if (s.tabOrder >= 0)
        r.pendingTabOrders.emplace_back(s.widget, s.tabOrder);

    // Nested objects go into the innermost enclosing container.
    ControlState& inner = (cls & kContainers) ? s : container;
    for (const form::Object& child : o.Children)
        ReadObject(r, inner, child);
}

// Completes a state with what needs the whole tree: inherited hints, measured sizes, the parent's
// size and the active page. States without a widget, such as timers, are skipped.
void FinishState(Reader& r, ControlState& s)
{
    QWidget* w = ToQWidget(s.widget);
    if (!w)
        return;
    // Hints: ShowHint of its own, or inherited through ParentShowHint.
    const ControlState* h = &s;
    // Climbs to the nearest state that does not inherit, or to the root. That state only decides
    // whether hints show; the hint text is still the control's own.
    while (h->parentShowHint && h->parent)
        h = h->parent;
    if (h->showHint && !s.hint.empty())
        w->setToolTip(QString::fromStdString(s.hint));
    if (s.cls & kLabel)
        AutoSizeLabel(s);
    if (s.cls & kImage)
        AutoSizeImage(s);
    // Recorded ahead of ReadWindow's closing layout pass, which runs after this has been done for
    // every state.
    if (const QWidget* parent = s.parent ? ToQWidget(s.parent->widget) : nullptr) {
        s.designParentWidth = parent->width();
        s.designParentHeight = parent->height();
    }
    // ActivePage names a sheet, and the sheets are read after the page control's own properties,
    // so the name can be looked up only now. If none matches, the current tab stays as it is.
    if (s.cls & kPageControl) {
        auto* tabs = qobject_cast<QTabWidget*>(w);
        for (ControlState* c : s.children)
            if ((c->cls & kTabSheet) && c->component && !s.activePage.empty()
                && SameText(c->component->Name(), s.activePage))
                tabs->setCurrentWidget(ToQWidget(c->widget));
    }
    // The callback refers to the state directly, so the state must outlive the resize events
    // watched for its widget.
    if (s.cls & kContainers)
        r.handle.Events().WatchResizes(s.widget, [&s] { LayoutChildren(s); });
}

} // namespace

} // namespace qlc::windowreader

namespace qlc {

using namespace windowreader;

std::span<const std::string_view> AvailableClasses()
{
    return kClassNames;
}

// Turns the parser's own error into a WindowReadError, so callers handle one type for faults in
// notation and in content. The window's name is still empty at this point; ReadDescribedWindow
// adds it.
form::Object ParseWindowText(std::string_view preparedText)
{
    try {
        return form::ParseFormText(preparedText);
    } catch (const form::FormTextError& e) {
        throw WindowReadError(e.Line(), e.Fault());
    }
}

std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(std::string_view preparedText, const WindowReadOptions& options)
{
    return ReadWindow(ParseWindowText(preparedText), options);
}

std::unique_ptr<TfmQLCOnfigWindow> ReadDescribedWindow(const TQLForm& form, const WindowReadOptions& options)
{
    const std::string name = Cp1252ToUtf8(form.Name);
    try {
        return ReadWindow(PrepareWindowText(form), options);
    } catch (const WindowReadError& e) {
        // Thrown anew from line and bare fault to put the window's name in front.
        throw WindowReadError(name, e.Line(), e.Fault());
    } catch (const std::exception& e) {
        if (!IsOutOfMemory(e))
            throw;
        throw WindowReadError(name, 0, ErrorText(e, "build the window"));
    }
}

std::unique_ptr<TfmQLCOnfigWindow> ReadWindow(
    const form::Object& rootObject, const WindowReadOptions& options)
{
    // Comes first so that an oversized text is refused before a window or widget exists.
    size_t components = 0;
    CheckComponentCount(rootObject, components);

    // The window takes over its handle at once, while the reference to the handle stays valid
    // because the object itself does not move. If a later step throws, the unique_ptr destroys
    // what has been built so far.
    auto window = std::make_unique<TfmQLCOnfigWindow>();
    auto handlePtr = std::make_unique<WidgetWindowHandle>(*window);
    WidgetWindowHandle& handle = *handlePtr;
    window->SetHandle(std::move(handlePtr));
    window->Name = rootObject.Name;

    QWidget* root = ToQWidget(handle.Root().Widget());
    // The root's state gets neither parent nor component. ApplyProperty recognises the root by the
    // missing parent, and loops over the states must allow for the missing component.
    ControlState& rs = handle.AddState();
    rs.cls = kWindow;
    rs.widget = handle.Root().Widget();
    rs.ownFont = true;
    rs.color = clBtnFace;
    // The returned unique_ptr governs the window's lifetime, so closing it must not make Qt delete
    // the widget.
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    root->setAutoFillBackground(true);
    root->setObjectName(QString::fromStdString(rootObject.Name));
    // The default size includes the frame, whereas QWidget::resize sets the area without it, hence
    // the subtraction.
    root->resize(
        TfmQLCOnfigWindow::DefaultWidth - kFrameWidth, TfmQLCOnfigWindow::DefaultHeight - kFrameHeight);
    // The default caption goes in before the root's properties, so a Caption in the text replaces
    // it.
    SetCaptionText(rs, TfmQLCOnfigWindow::DefaultCaption);
    ApplyColor(rs);

    // The scale is worked out from all root properties beforehand, so it is already known when the
    // first of them is applied, even if PixelsPerInch comes last.
    Reader reader { *window, handle, rs.widget, {}, DesignScaleOf(rootObject),
        WindowPictureBudget(options.pictureBudget), options.gridPictures };
    for (const form::Property& p : rootObject.Properties)
        ApplyProperty(reader, rs, p);
    ApplyColor(rs);
    ApplyFont(rs);
    for (const form::Object& child : rootObject.Children)
        ReadObject(reader, rs, child);

    // Once everything is read: references by name, then fonts settle, then
    // sizes, hints, pages, stacking and layout.
    ResolveReferences(handle);
    if (rs.activeControl.target)
        handle.Root().SetInitialFocus(rs.activeControl.target->widget);
    for (auto& s : handle.States())
        FinishState(reader, *s);
    // The sort is stable, so controls with the same TabOrder, common when they sit in different
    // containers, keep their order in the text.
    std::stable_sort(reader.pendingTabOrders.begin(), reader.pendingTabOrders.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    // Links neighbours in the sorted list, and only when both have the same parent widget.
    for (size_t i = 1; i < reader.pendingTabOrders.size(); ++i) {
        QWidget* before = ToQWidget(reader.pendingTabOrders[i - 1].first);
        QWidget* after = ToQWidget(reader.pendingTabOrders[i].first);
        if (before && after && before->parentWidget() == after->parentWidget())
            QWidget::setTabOrder(before, after);
    }
    // Dialog characters go to the components in creation order: picture
    // buttons click, labels move the focus to their FocusControl.
    handle.Root().SetOnDialogChar([&handle, root](char32_t ch) {
        // The first component that accepts the character ends the search, so of two controls
        // sharing an accelerator the earlier one in the text has precedence.
        for (const auto& s : handle.States()) {
            TComponent* c = s->component;
            if (TMyButton* b = c ? c->MyButton() : nullptr) {
                // Visible, and so is every control it is placed in: not on
                // a hidden panel, nor on a tab sheet that is not the active one.
                const QWidget* w = ToQWidget(s->widget);
                // Brought up to date just before the button is asked, because switching tabs or
                // hiding a panel changes what shows without touching this field.
                b->Visible = w && w->isVisibleTo(root);
                if (b->DialogChar(ch))
                    return true;
            } else if (FocusByAccelerator(*s, ch)) {
                return true;
            }
        }
        return false;
    });
    // Enter clicks the focused button, else the default one; Escape the
    // cancel button. Only an enabled button that shows takes them.
    handle.Root().SetOnDialogKey([&handle, root](ClientWindow::DialogKey key) {
        const bool enter = key == ClientWindow::DialogKey::Enter;
        if (auto* focused = qobject_cast<QPushButton*>(root->focusWidget()); enter && focused) {
            focused->click();
            return true;
        }
        // Reached by Escape, and by Enter when no push button has the focus. If several buttons
        // are marked, the first in creation order that is enabled and showing is clicked.
        for (const auto& s : handle.States()) {
            auto* b = qobject_cast<QPushButton*>(ToQWidget(s->widget));
            if (b && (enter ? s->isDefault : s->isCancel) && b->isEnabled() && b->isVisibleTo(root)) {
                b->click();
                return true;
            }
        }
        return false;
    });
    // Needs every state finished, since layout works with measured labels and recorded parent
    // sizes. A container's state is created before those inside it, so outer containers are laid
    // out before inner ones.
    for (auto& s : handle.States())
        if (s->cls & kContainers) {
            StackChildren(*s);
            LayoutChildren(*s);
        }
    CountShownPictures(reader);
    return window;
}

} // namespace qlc
