/*
 * Turns the properties of a window text into control state and widget settings, through one table
 * entry per property name and group of control kinds. A handler typically reads its value with one
 * of the readers near the top, which refuse a value of the wrong kind, then stores it in the
 * ControlState and, where there is a widget, applies it. Properties arrive one at a time, so the
 * Apply functions work from the state gathered so far, and related properties can come in either
 * order. Many entries only check their value and drop it, so that a wrong one is still refused.
 */
#include "config_ui/window/reader/PropertyTable.h"

#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/NamedConstants.h"
#include "config_ui/window/reader/DesignPictures.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/widgets/ControlPainting.h"
#include "platform/ui/widgets/ToolkitWidget.h"

#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QValidator>

#include <algorithm>
#include <optional>

namespace qlc::windowreader {

namespace {

// Value readers: the value of the right kind, else WindowReadError.

int64_t IntegerOf(const form::Property& p)
{
    // An identifier is refused here even when it names a constant; properties that take both go
    // through NamedOrInteger. The whole 64-bit value is handed back, and narrowing it with a range
    // check is left to Int32Of.
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Integer)
        Fail(v.Line, "Integer expected for " + p.Path);
    return v.Integer;
}

// Takes quoted text only. An identifier is a kind of its own, so a bare word where a string
// belongs is refused rather than taken as text.
std::string StringOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::String)
        Fail(v.Line, "String expected for " + p.Path);
    return v.Text;
}

// Takes a bare word, such as an enumeration value or the name of another component. Whether the
// word means anything is not checked here: EnumOf compares it with a list, while entries such as
// popupmenu or action only need it to be a word.
std::string IdentifierOf(const form::Property& p)
{
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Identifier)
        Fail(v.Line, "identifier expected for " + p.Path);
    return v.Text;
}

// Gives the position of the property's word in names, counted from 0. The order of names is the
// contract: callers cast the result straight to an enum or compare it with plain numbers, so a
// name put in the wrong place changes the meaning of those after it. With the list of the align
// entry, alBottom gives 2.
int EnumOf(const form::Property& p, std::initializer_list<std::string_view> names)
{
    const std::string name = IdentifierOf(p);
    int i = 0;
    for (std::string_view n : names) {
        if (SameText(n, name))
            return i;
        ++i;
    }
    // Reached when no name matched. Fail ends the call by throwing, which is why no value is
    // returned after it.
    Fail(p.GetValue().Line, "invalid value " + name + " for " + p.Path);
}

// A set's members as bits in the order of names.
int SetOf(const form::Property& p, std::initializer_list<std::string_view> names)
{
    // The first name is bit 0. With the list of the anchors entry, akLeft and akRight give 1 + 4 =
    // 5. An empty set gives 0, and a member written twice sets the same bit again.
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
        // One unknown member refuses the whole property, so a set is not taken over in part. Where
        // the member names do not matter, AnySet is used instead.
        if (!found)
            Fail(v.Line, "invalid value " + m + " for " + p.Path);
    }
    return bits;
}

// Reads a value written either as a number or as a named constant, with lookup giving the number
// behind a name or nothing. A number is passed through without asking whether it has a name, so
// the caller gets whatever was written.
int64_t NamedOrInteger(const form::Property& p, std::optional<int64_t> (*lookup)(std::string_view))
{
    const form::Value& v = p.GetValue();
    if (v.Kind == form::ValueKind::Integer)
        return v.Integer;
    if (v.Kind == form::ValueKind::Identifier) {
        if (const auto c = lookup(v.Text))
            return *c;
        // An unknown word is named in the message; a value of some other kind falls to the last
        // Fail, which reports the expected kind.
        Fail(v.Line, "invalid value " + v.Text + " for " + p.Path);
    }
    Fail(v.Line, "Integer expected for " + p.Path);
}

// The colour is kept as written, so a system colour stays a system colour in the state. ApplyColor
// and ApplyFont put it through ColorToRGB only when they fill a palette.
int64_t ColorOf(const form::Property& p)
{
    return NamedOrInteger(p, ColorFromName);
}

// Anything of the right broad kind: properties that are accepted and kept nowhere.
void AcceptAny(const form::Property&) { }

// A set of any members.
void AnySet(const form::Property& p)
{
    // The members are not looked at, unlike in SetOf. It serves properties whose value is dropped
    // anyway, where an unfamiliar member should not refuse the window.
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Set)
        Fail(v.Line, "set expected for " + p.Path);
}

// A part of the window's HorzScrollBar or VertScrollBar, of its own kind.
void ScrollBarPart(const form::Property& p)
{
    // Both scroll bar entries end in a wildcard, so the part is picked here by the last piece of
    // the path: for HorzScrollBar.Range that is "range", which must be an integer. The readers are
    // called only for their checks, and their results are dropped. An unknown part is reported at
    // the line of the property, since its name is wrong and not its value.
    const std::string part = LowerCase(p.PathParts.empty() ? p.Path : p.PathParts.back());
    if (part == "color")
        ColorOf(p);
    else if (part == "parentcolor" || part == "smooth" || part == "tracking" || part == "visible")
        BoolOf(p);
    else if (part == "style")
        EnumOf(p, { "ssRegular", "ssFlat", "ssHotTrack" });
    else if (part == "buttonsize" || part == "increment" || part == "margin" || part == "position"
        || part == "range" || part == "size" || part == "thumbsize")
        IntegerOf(p);
    else
        Fail(p.Line, "property " + p.Path + " does not exist on the window's scroll bar");
}

// A list's items, each of one kind (named as the error names it): the
// integers of ColWidths and RowHeights, the strings of Lines.Strings.
const std::vector<form::Value>& ListOf(const form::Property& p, form::ValueKind kind, const char* kindName)
{
    // The items come back by reference, not as a copy, so they are to be used while the property
    // is alive. An empty list passes, having no item of the wrong kind.
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::List)
        Fail(v.Line, "list expected for " + p.Path);
    // Each item carries its own line, so in a list written over several lines the message points
    // at the bad item and not at the start of the list.
    for (const form::Value& item : v.Items)
        if (item.Kind != kind)
            Fail(item.Line, std::string(kindName) + " expected for " + p.Path);
    return v.Items;
}

// Checks that the value is a list of integers and drops it; the grid works out its own columns and
// rows.
void IntegerList(const form::Property& p)
{
    ListOf(p, form::ValueKind::Integer, "Integer");
}

// Setters.

QPalette::ColorRole BackgroundRole(const ControlState& s)
{
    // Qt fills the inside of text fields and item views with the Base role and other widgets with
    // Window. Setting the wrong one would leave the visible area in its old colour.
    return (s.cls & (kEdit | kMyMemo | kThumbnail)) ? QPalette::Base : QPalette::Window;
}

// Finds the font a control is shown in by climbing the parents to the nearest one with a font of
// its own. The climb stops at the window even when it has none set, so the window's font field is
// the last fallback. The result refers into that ControlState and is not a copy.
const FontSpec& EffectiveFont(const ControlState& s)
{
    const ControlState* c = &s;
    while (!c->ownFont && c->parent)
        c = c->parent;
    return c->font;
}

// Gives the font to write to when a text sets one part of it. The first call copies the inherited
// font, so a control that sets only Font.Style keeps the name and height of its parent. From then
// on, later changes to the parent's font no longer reach it. Entries such as font.charset and
// font.pitch call this without writing anything: the value is not kept, but the control still
// stops following its parent.
FontSpec& OwnFont(ControlState& s)
{
    if (!s.ownFont) {
        // The copy has to come before ownFont is set. With the flag already on, EffectiveFont
        // would stop at this control and give back its own unfilled font.
        s.font = EffectiveFont(s);
        s.ownFont = true;
    }
    // Table entries write one member through this reference. Font.Size is turned into a negative
    // height in pixels at 96 per inch, with no design scale: size 8 gives (8 * 96 + 36) / 72 = 11,
    // kept as -11. Font.Height is already in design pixels and is scaled instead.
    return s.font;
}

// Translates a cursor shape into Qt's. Some shapes share one Qt cursor, for instance HourGlass and
// SQLWait, or NoDrop and No. The switch has no default label, so a compiler can warn when a new
// shape is left out.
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
    // Qt names its diagonals after slashes: BDiag runs from bottom left to top right, which is
    // NESW, and FDiag from top left to bottom right, which is NWSE.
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
    // Only a value outside the cases above gets here, and it falls back to the arrow.
    return Qt::ArrowCursor;
}

// Changes one of left (0), top (1), width (2) or height (3) and places the widget anew. The
// unscaled rectangle is kept in s.raw, because the four properties arrive separately and the
// scaled edges depend on two of them together. At a scale of 96/120, a control with Left 2 and
// Width 2 has edges 2 and 4, which scale to 2 and 3. A neighbour starting at 4 also scales to 3,
// so the two still touch, though a width of 2 scaled alone would be 2.
void SetDesign(const Reader& r, ControlState& s, int which, int value)
{
    Rect& raw = s.raw;
    const auto edge
        = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // Taken before the switch changes an edge, so that a move can keep the size. The sums use 64
    // bits because the difference of two int edges may not fit an int; edge() then clamps the
    // result.
    const int64_t w = int64_t(raw.right) - raw.left, h = int64_t(raw.bottom) - raw.top;
    switch (which) {
    // Left moves the whole rectangle: edges 10 and 60 with a new left of 30 become 30 and 80.
    // Width and height move only the far edge, so Left before Width and Width before Left end in
    // the same place.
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
    // Worked out each time from the unscaled edges and not from the previous scaled ones, so
    // rounding does not add up over several properties.
    Rect& d = s.design;
    d = Rect { r.scale(raw.left), r.scale(raw.top), r.scale(raw.right), r.scale(raw.bottom) };
    s.boundsSet = true;
    // A tab sheet is placed by its QTabWidget, and a control without a parent is the window
    // itself, so neither is moved here. A negative size is cut to 0 for the widget only; s.design
    // keeps it as it came out.
    if (s.widget && !(s.cls & kTabSheet) && s.parent)
        ToQWidget(s.widget)->setGeometry(d.left, d.top, std::clamp(d.Width(), 0, QWIDGETSIZE_MAX),
            std::clamp(d.Height(), 0, QWIDGETSIZE_MAX));
}

// A control's width or height. The window's own client area is the value
// less frame: the frame's share of Width and Height, 0 for ClientWidth and
// ClientHeight.
void SetSize(const Reader& r, ControlState& s, bool width, int value, int frame)
{
    // A nested control, also a nested form, has its size kept with its design rectangle. The frame
    // is not taken off here, so ClientWidth and Width mean the same for a nested form.
    if (s.parent) {
        SetDesign(r, s, width ? 2 : 3, value);
        return;
    }
    QWidget* w = ToQWidget(s.widget);
    // The value is scaled first and the frame taken off afterwards, so the frame counts in built
    // pixels and not in design pixels. At 96/120, a Width of 500 gives 400 less the frame. A
    // result below 0 becomes 0. The window's widget must already exist, since it is used without a
    // check, and the other dimension is read back from it unchanged.
    const int size = std::max(0, r.scale(value) - frame);
    if (width)
        w->resize(size, w->height());
    else
        w->resize(w->width(), size);
}

// The window's own Booleans; a window class nested inside takes them and
// keeps them nowhere.
void WindowFlag(Reader& r, const ControlState& s, bool TfmQLFormParent::*flag, const form::Property& p)
{
    // Read before the parent is looked at, so a value that is not a Boolean is refused in a nested
    // form as well. The member pointer picks the flag to set, which lets one function serve all
    // the window's Boolean entries.
    const bool on = BoolOf(p);
    if (!s.parent)
        r.window.*flag = on;
}

// A bitmap button's Kind: its default caption (while it has no caption of
// its own), the keys it answers and how it closes the window. The kinds'
// glyphs are the platform's own pictures, which are not here.
void SetKind(ControlState& s, int kind)
{
    // Indexed by kind, in the order of the names in the table's kind entry. This array, kResults
    // and that list must stay in step, each with 11 entries. There is no range check here; EnumOf
    // only gives positions within its list.
    static constexpr const char* kCaptions[]
        = { "", "OK", "Cancel", "&Help", "&Yes", "&No", "&Close", "Abort", "&Retry", "&Ignore", "&All" };
    // The modal result for each kind. For example bkYes is kind 4 and gives 6, while bkCustom,
    // bkHelp and bkClose give 0.
    static constexpr int32_t kResults[] = { 0, 1, 2, 0, 6, 7, 0, 3, 4, 5, 8 };
    s.kind = kind;
    // bkCustom records the kind and leaves the default, cancel and result settings as they are.
    if (kind == 0)
        return;
    if (auto* b = qobject_cast<QPushButton*>(ToQWidget(s.widget)))
        b->setDefault(kind == 1 || kind == 4);
    // Both flags and the modal result are overwritten, not merged. Default, Cancel or ModalResult
    // written before Kind are replaced by it, and those written after it win.
    s.isDefault = kind == 1 || kind == 4;
    s.isCancel = kind == 2 || kind == 5;
    s.modalResult = kResults[kind];
    // A caption read earlier is kept. One read later replaces this default, since SetCaptionText
    // simply overwrites.
    if (s.caption.empty())
        SetCaptionText(s, kCaptions[kind]);
}

// Keeps the state and the button in step: the flag is stored even where there is no push button to
// pass it on to.
void SetDefault(ControlState& s, bool on)
{
    s.isDefault = on;
    if (auto* b = qobject_cast<QPushButton*>(ToQWidget(s.widget)))
        b->setDefault(on);
}

// The window's icon: the icon file itself is the value.
void SetIcon(ControlState& s, const form::Property& p)
{
    // The kind is checked before anything else, so a wrong value is refused even in a nested form,
    // whose icon would not be used. There is no class name ahead of the bytes, which is why
    // DecodePictureData does not serve here.
    const form::Value& v = p.GetValue();
    if (v.Kind != form::ValueKind::Binary)
        Fail(v.Line, "binary data expected for " + p.Path);
    // A nested form has no title bar of its own to show an icon, and empty data means that none
    // was set. Both leave things as they are, without a message.
    if (s.parent || v.Bytes.empty())
        return;
    const QImage icon = QImage::fromData(v.Bytes.data(), static_cast<int>(v.Bytes.size()), "ICO");
    // An icon that does not decode is logged and left out, and reading goes on. This is milder
    // than for a control's icon picture, which DecodePictureData refuses with an error.
    if (icon.isNull()) {
        VerboseOnce("line " + std::to_string(v.Line) + ": the window's icon does not decode; it is left out");
        return;
    }
    if (QWidget* w = ToQWidget(s.widget))
        w->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

// An edit's CharCase and NumbersOnly, for what is typed.
class EditInput final : public QValidator {
public:
    // The edit is passed as the parent, so Qt deletes the validator together with it.
    EditInput(int charCase, bool numbersOnly, QObject* parent)
        : QValidator(parent)
        , m_charCase(charCase)
        , m_numbersOnly(numbersOnly)
    {
    }
    // QLineEdit calls this when its text is edited. The text comes as a reference that may be
    // changed, and that is how the case is converted while typing. Returning Invalid makes the
    // edit turn the change down.
    State validate(QString& input, int&) const override
    {
        // One character that is not a digit rejects the whole input, which also rules out signs
        // and decimal points. Empty text passes the loop, so the field can still be cleared.
        if (m_numbersOnly)
            for (const QChar c : input)
                if (!c.isDigit())
                    return Invalid;
        // Typing "ab" leaves "AB" with case 1 and stays "ab" with case 2; case 0 changes nothing.
        if (m_charCase == 1)
            input = input.toUpper();
        else if (m_charCase == 2)
            input = input.toLower();
        return Acceptable;
    }

private:
    // Position in the CharCase names of the table: 0 as typed, 1 upper case, 2 lower case.
    int m_charCase;
    bool m_numbersOnly;
};

// Brings a line edit in line with the CharCase and NumbersOnly read so far. Both entries call it,
// and each time the validator is built anew from the two values, so their order in the text does
// not matter.
void ApplyEditInput(ControlState& s)
{
    auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget));
    if (!e)
        return;
    // setValidator does not delete the validator it replaces, which would otherwise stay around as
    // a child of the edit until the edit itself goes. Deleting null, when there was none, does
    // nothing.
    delete e->validator();
    // With neither setting in force the edit gets no validator at all, so any text can be typed.
    e->setValidator(s.charCase || s.numbersOnly ? new EditInput(s.charCase, s.numbersOnly, e) : nullptr);
    // Sets the text again so that one read before CharCase takes on the case too. When CharCase
    // comes first, SetCaptionText converts the text as it arrives.
    SetCaptionText(s, s.caption);
}

// Alignment, where the widget draws the text itself.
void ApplyTextAlignment(ControlState& s)
{
    // Alignment is counted as in the table's names: 0 left, 1 right, 2 centre. A control that is
    // none of the three widgets handled below, such as a label or a panel, only keeps s.alignment.
    QWidget* w = ToQWidget(s.widget);
    const Qt::Alignment across = s.alignment == 1 ? Qt::AlignRight
        : s.alignment == 2                        ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;
    // For a check box the value tells the side of the text, so the table entry has already swapped
    // left and right with 1 - alignment. taLeftJustify (0) arrives as 1 and puts the box on the
    // right, and taRightJustify (1) arrives as 0 and puts it on the left.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setAlignment(across | Qt::AlignVCenter);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setLayoutDirection(
            s.alignment == 1 ? Qt::RightToLeft : Qt::LeftToRight); // the box right of the text
    else if (TMyMemo* m = s.component ? s.component->MyMemo() : nullptr) {
        m->Alignment = s.alignment == 1 ? TMyMemo::TextAlignment::Right
            : s.alignment == 2          ? TMyMemo::TextAlignment::Center
                                        : TMyMemo::TextAlignment::Left;
        // Assigning Alignment is only a change of a member. Giving the memo its own lines again is
        // the call that lets it act on the new value, and the table does the same after WordWrap,
        // ReadOnly, ScrollBars and WantTabs.
        m->SetLines(m->Lines());
    }
}

} // namespace

// Reads an integer that has to fit 32 bits, as most numbers in the table do. A larger one is
// refused and not cut down: 2147483648 fails instead of turning into a negative number.
int32_t Int32Of(const form::Property& p)
{
    const int64_t i = IntegerOf(p);
    if (i < INT32_MIN || i > INT32_MAX)
        Fail(p.GetValue().Line, "value " + std::to_string(i) + " out of range for " + p.Path);
    return static_cast<int32_t>(i);
}

// Only the words True and False count. A number such as 1 is refused, and so is any other word,
// with the same message.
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

// Puts the control's own colour into its widget's palette. Nothing happens while the control has
// no colour of its own or its widget does not exist yet.
void ApplyColor(ControlState& s)
{
    if (!s.color || !s.widget)
        return;
    // Starts from the palette the widget has now, so the text colours set by ApplyFont survive.
    // ApplyFont does the same for the background, and the two can run in either order.
    QPalette pal = ToQWidget(s.widget)->palette();
    const QColor c = ToQColor(ColorToRGB(*s.color));
    pal.setColor(BackgroundRole(s), c);
    // Edits, memos and grids are filled with Base; Window gets the same colour so that the parts
    // painted with that role match.
    if (BackgroundRole(s) == QPalette::Base)
        pal.setColor(QPalette::Window, c);
    // palette() gave a copy, so the change takes effect only when it is handed back.
    ToQWidget(s.widget)->setPalette(pal);
}

// Passes the control's own font and text colour on to the widget. The table's font entries only
// fill s.font, so nothing shows until this is called once they have been read. A control without a
// font of its own is left alone.
void ApplyFont(ControlState& s)
{
    if (!s.ownFont || !s.widget)
        return;
    ToQWidget(s.widget)->setFont(MakeFont(s.font.name, s.font.height, s.font.style));
    QPalette pal = ToQWidget(s.widget)->palette();
    const QColor c = ToQColor(ColorToRGB(s.font.color));
    // Different widgets take their text colour from different roles, so all three are set. The
    // Disabled group is left out on purpose of the loop body: a disabled control keeps the
    // palette's own greyed text.
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        pal.setColor(QPalette::Active, role, c), pal.setColor(QPalette::Inactive, role, c);
    ToQWidget(s.widget)->setPalette(pal);
}

// Shows the border that BorderStyle and Ctl3D ask for. Both table entries store their value and
// then call this, so it reads the two together and either may come first.
void ApplyBorder(ControlState& s)
{
    QWidget* w = ToQWidget(s.widget);
    // A line edit can only turn its own frame on or off, so Ctl3D makes no difference to it.
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setFrame(s.borderSingle);
        return;
    }
    auto* frame = qobject_cast<QFrame*>(w);
    // Other Qt widgets derive from QFrame too, QLabel among them, so the cast alone is not enough.
    // Only memos and thumbnail grids get a frame here.
    if (!frame || !(s.cls & (kMyMemo | kThumbnail)))
        return;
    // No border wins over Ctl3D, which only chooses between a sunken panel and a flat line once
    // there is a border to draw.
    if (!s.borderSingle) {
        frame->setFrameStyle(QFrame::NoFrame);
    } else if (s.ctl3d) {
        frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    } else {
        // A flat border is a line in the window frame colour; the text keeps the font's.
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        QPalette pal = frame->palette();
        pal.setColor(QPalette::WindowText, ToQColor(ColorToRGB(SystemColorBase + 6)));
        frame->setPalette(pal);
    }
}

// Stores a control's text and shows it in whatever way its widget has. Caption and Text both come
// through here, and so do SetKind's default caption and ApplyEditInput's second pass.
void SetCaptionText(ControlState& s, const std::string& given)
{
    std::string text = given;
    // The case is changed through QString, since it works on whole characters; going byte by byte
    // would not handle letters that take several bytes in UTF-8. Other controls keep their text as
    // given.
    if ((s.cls & kEdit) && s.charCase)
        text = (s.charCase == 1 ? QString::fromStdString(text).toUpper()
                                : QString::fromStdString(text).toLower())
                   .toStdString();
    // Stored before the widget is looked at, so a control without one still keeps its text,
    // already in its final case.
    s.caption = text;
    QWidget* w = ToQWidget(s.widget);
    if (!w)
        return;
    const QString q = QString::fromStdString(text);
    // Only the window at the top gets a title. A window class nested inside has a parent and fails
    // this test, so its caption is not put in a title bar.
    if (!s.parent && (s.cls & kWindow))
        w->setWindowTitle(q);
    else if (auto* b = qobject_cast<QPushButton*>(w))
        b->setText(q);
    else if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setText(q);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(q);
    else if (s.cls & kTabSheet) {
        // The text on a tab belongs to the QTabWidget and not to the page, so it is set through
        // the parent at the page's index.
        if (auto* tabs = s.parent ? qobject_cast<QTabWidget*>(ToQWidget(s.parent->widget)) : nullptr)
            tabs->setTabText(tabs->indexOf(w), q);
    } else if (s.component && s.component->MyButton()) {
        // This button draws its caption itself from a member, so there is no Qt setter to call.
        s.component->MyButton()->Caption = text;
    }
    // Qt's own setters repaint by themselves. A control whose text was only stored, like the
    // button just above, needs this request.
    w->update();
}

// A handler of the table: r is the reader, s the control, p the property.
#define H(...)                                                                                               \
    [](Reader& r, ControlState& s, const form::Property& p) {                                                \
        (void)r;                                                                                             \
        (void)s;                                                                                             \
        __VA_ARGS__;                                                                                         \
    }

// Gives the table of properties: a lower-case name, dotted for parts, the kinds of control that
// have it, and its handler. Some names appear twice with different kinds, among them style,
// showcaption, borderstyle and imageindex, so an entry is found by name and kind together and not
// by name alone. H is variadic because handler bodies contain commas that would otherwise split
// the macro's arguments.
const std::vector<PropertyDef>& Properties()
{
    // Built once, on the first call, and shared after that. The handlers capture nothing, so all
    // they work on comes in as arguments. Where a value has no effect, its reader is still called,
    // as for Left and Top of the window itself, and an invalid value fails there too. Handlers
    // that use s.component without a check rely on the kinds in their entry.
    static const std::vector<PropertyDef> defs = {
        // Position and size.
        { "left", kAll, H(if (s.parent) SetDesign(r, s, 0, Int32Of(p)); else(void) Int32Of(p)) },
        { "top", kAll, H(if (s.parent) SetDesign(r, s, 1, Int32Of(p)); else(void) Int32Of(p)) },
        { "width", kControls, H(SetSize(r, s, true, Int32Of(p), kFrameWidth)) },
        { "height", kControls, H(SetSize(r, s, false, Int32Of(p), kFrameHeight)) },
        { "clientwidth", kForms, H(SetSize(r, s, true, Int32Of(p), 0)) },
        { "clientheight", kForms, H(SetSize(r, s, false, Int32Of(p), 0)) },
        { "tag", kAll, H(if (s.component) s.component->Tag = Int32Of(p); else r.window.Tag = Int32Of(p)) },
        { "align", kControls,
            H(s.align = static_cast<AlignKind>(EnumOf(
                  p, { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" }))) },
        { "anchors", kControls, H(s.anchors = SetOf(p, { "akLeft", "akTop", "akRight", "akBottom" })) },
        { "visible", kControls,
            H(s.visible = BoolOf(p); if (s.parent && s.widget) ToQWidget(s.widget)->setVisible(s.visible)) },
        { "enabled", kAll,
            H(const bool on = BoolOf(p); if (s.component) s.component->SetEnabled(on);
                else if (s.widget) ToQWidget(s.widget)->setEnabled(on)) },
        { "cursor", kControls,
            H(if (s.widget) ToQWidget(s.widget)->setCursor(
                QtCursor(CursorShapeOf(NamedOrInteger(p, CursorFromName))))) },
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
            H(if (s.widget && !BoolOf(p)) ToQWidget(s.widget)->setFocusPolicy(Qt::NoFocus)) },
        { "helpcontext", kControls, H(Int32Of(p)) },
        { "helptype", kControls, H(EnumOf(p, { "htKeyword", "htContext" })) },
        { "helpkeyword", kControls, H(StringOf(p)) },
        { "dragcursor", kControls & ~kForms, H(NamedOrInteger(p, CursorFromName)) },
        { "dragkind", kControls, H(EnumOf(p, { "dkDrag", "dkDock" })) },
        { "dragmode", kControls, H(EnumOf(p, { "dmManual", "dmAutomatic" })) },
        { "popupmenu", kControls, H(IdentifierOf(p)) },
        { "constraints.maxheight", kControls, H(s.maxHeight = std::max(0, r.scale(Int32Of(p)))) },
        { "constraints.maxwidth", kControls, H(s.maxWidth = std::max(0, r.scale(Int32Of(p)))) },
        { "constraints.minheight", kControls, H(s.minHeight = std::max(0, r.scale(Int32Of(p)))) },
        { "constraints.minwidth", kControls, H(s.minWidth = std::max(0, r.scale(Int32Of(p)))) },
        { "alignwithmargins", kControls, H(s.alignWithMargins = BoolOf(p)) },
        { "margins.left", kControls, H(s.margins.left = r.scale(Int32Of(p))) },
        { "margins.top", kControls, H(s.margins.top = r.scale(Int32Of(p))) },
        { "margins.right", kControls, H(s.margins.right = r.scale(Int32Of(p))) },
        { "margins.bottom", kControls, H(s.margins.bottom = r.scale(Int32Of(p))) },
        { "padding.left", kContainers, H(s.padding.left = r.scale(Int32Of(p))) },
        { "padding.top", kContainers, H(s.padding.top = r.scale(Int32Of(p))) },
        { "padding.right", kContainers, H(s.padding.right = r.scale(Int32Of(p))) },
        { "padding.bottom", kContainers, H(s.padding.bottom = r.scale(Int32Of(p))) },
        { "color", kColored, H(s.color = ColorOf(p); ApplyColor(s)) },
        { "ctl3d", kWinControls | kThumbnail,
            H(s.ctl3d = BoolOf(p);
                if (s.component && s.component->Thumbnail()) s.component->Thumbnail()->Ctl3D = s.ctl3d;
                ApplyBorder(s)) },

        // Fonts.
        { "font.name", kFonted, H(OwnFont(s).name = StringOf(p)) },
        { "font.height", kFonted, H(OwnFont(s).height = r.scale(Int32Of(p))) },
        { "font.size", kFonted,
            H(OwnFont(s).height = -static_cast<int>((int64_t(Int32Of(p)) * 96 + 36) / 72)) },
        { "font.color", kFonted, H(OwnFont(s).color = ColorOf(p)) },
        { "font.charset", kFonted, H(NamedOrInteger(p, CharsetFromName); OwnFont(s)) },
        { "font.pitch", kFonted, H(EnumOf(p, { "fpDefault", "fpVariable", "fpFixed" }); OwnFont(s)) },
        { "font.quality", kFonted,
            H(EnumOf(p,
                { "fqDefault", "fqDraft", "fqProof", "fqNonAntialiased", "fqAntialiased", "fqClearType",
                    "fqClearTypeNatural" });
                OwnFont(s)) },
        { "font.orientation", kFonted, H(Int32Of(p); OwnFont(s)) },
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
            H(std::vector<std::string> lines;
                for (const form::Value& item
                     : ListOf(p, form::ValueKind::String, "String")) lines.push_back(item.Text);
                s.component->MyMemo()->SetLines(std::move(lines))) },
        { "alignment", kLabel | kPanel | kMyMemo | kCheckBox | kEdit,
            H(s.alignment = EnumOf(p, { "taLeftJustify", "taRightJustify", "taCenter" });
                if (s.cls & kCheckBox) s.alignment = 1 - s.alignment; ApplyTextAlignment(s)) },
        { "layout", kLabel | kBitBtn,
            H(if (s.cls & kLabel) s.layout = EnumOf(p, { "tlTop", "tlCenter", "tlBottom" });
                else EnumOf(p, { "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom" })) },
        { "autosize", kLabel | kImage | kPreview | kMyButton | kEdit | kPanel | kForms,
            H(const bool on = BoolOf(p);
                if (s.component && s.component->MyButton()) s.component->MyButton()->SetAutoSize(on);
                else s.autoSize = on) },
        { "wordwrap", kLabel | kMyMemo | kButton | kBitBtn | kCheckBox,
            H(const bool on = BoolOf(p); s.wordWrap = on; if (s.component && s.component->MyMemo()) {
                // The flag goes into s.wordWrap for every kind in this entry; a memo has its own
                // copy as well, which is set here.
                s.component->MyMemo()->WordWrap = on;
                // Sets the memo's own lines again after the change, as ApplyTextAlignment does.
                s.component->MyMemo()->SetLines(s.component->MyMemo()->Lines());
            }) },
        { "transparent", kLabel | kImage | kPreview | kMyButton,
            H(const bool on = BoolOf(p); s.transparent = on;
                if (s.component && s.component->MyButton()) s.component->MyButton()->SetTransparent(on)) },
        { "showaccelchar", kLabel, H(s.showAccelChar = BoolOf(p)) },
        { "ellipsisposition", kLabel,
            H(s.ellipsis = EnumOf(p, { "epNone", "epPathEllipsis", "epEndEllipsis", "epWordEllipsis" })) },
        { "focuscontrol", kLabel,
            H(s.focusControl = ControlReference { IdentifierOf(p), p.GetValue().Line }) },
        { "readonly", kEdit | kMyMemo,
            H(const bool on = BoolOf(p);
                if (auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget))) e->setReadOnly(on);
                if (s.component && s.component->MyMemo()) {
                    // A memo keeps this flag in a member of its own, while a line edit gets it
                    // through setReadOnly above.
                    s.component->MyMemo()->ReadOnly = on;
                    // The lines stay the same; the call follows the change of the flag, as for
                    // WordWrap.
                    s.component->MyMemo()->SetLines(s.component->MyMemo()->Lines());
                }) },
        { "maxlength", kEdit | kMyMemo,
            H(const int n = Int32Of(p); if (auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget));
                                            e && n > 0) e->setMaxLength(n)) },
        { "passwordchar", kEdit,
            H(const std::string c = StringOf(p);
                if (auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget));
                    e && c != std::string(1, '\0') && !c.empty()) e->setEchoMode(QLineEdit::Password)) },
        { "charcase", kEdit,
            H(s.charCase = EnumOf(p, { "ecNormal", "ecUpperCase", "ecLowerCase" }); ApplyEditInput(s)) },
        { "numbersonly", kEdit, H(s.numbersOnly = BoolOf(p); ApplyEditInput(s)) },
        { "texthint", kEdit,
            H(const std::string t = StringOf(p); if (auto* e = qobject_cast<QLineEdit*>(ToQWidget(s.widget)))
                                                     e->setPlaceholderText(QString::fromStdString(t))) },
        { "autoselect", kEdit, H(BoolOf(p)) },
        { "hideselection", kEdit | kMyMemo, H(BoolOf(p)) },
        { "oemconvert", kEdit | kMyMemo, H(BoolOf(p)) },
        { "borderstyle", kEdit | kMyMemo | kThumbnail | kPanel,
            H(s.borderSingle = EnumOf(p, { "bsNone", "bsSingle" }) == 1;
                if (s.component && s.component->Thumbnail()) s.component->Thumbnail()->BorderSingle
                = s.borderSingle;
                ApplyBorder(s)) },
        { "scrollbars", kMyMemo | kThumbnail,
            H(const int bars = EnumOf(p, { "ssNone", "ssHorizontal", "ssVertical", "ssBoth" });
                if (TMyMemo* m = s.component->MyMemo()) {
                    // The cast relies on TMyMemo::Bars having the order of the names above, and
                    // the one for the grid on GridScrollBars having it too. The entry admits only
                    // memos and grids, so whatever is not a memo is used as a grid without a
                    // check.
                    m->ScrollBars = static_cast<TMyMemo::Bars>(bars);
                    // Follows the change of ScrollBars as it does for the memo's other settings;
                    // the grid has a setter and needs no second call.
                    m->SetLines(m->Lines());
                } else s.component->Thumbnail()
                    ->SetScrollBars(static_cast<GridScrollBars>(bars))) },
        { "wantreturns", kMyMemo, H(BoolOf(p)) },
        { "wanttabs", kMyMemo,
            H(TMyMemo* m = s.component->MyMemo(); m->WantTabs = BoolOf(p); m->SetLines(m->Lines())) },

        // Buttons and check boxes.
        { "default", kButton | kBitBtn, H(SetDefault(s, BoolOf(p))) },
        { "cancel", kButton | kBitBtn, H(s.isCancel = BoolOf(p)) },
        { "modalresult", kButton | kBitBtn, H(s.modalResult = Int32Of(p)) },
        { "kind", kBitBtn,
            H(SetKind(s,
                EnumOf(p,
                    { "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                        "bkRetry", "bkIgnore", "bkAll" }))) },
        { "glyph.data", kBitBtn, H(s.picture = DecodePictureData(r, s, p); ApplyBitBtnGlyph(s)) },
        { "numglyphs", kBitBtn, H(s.numGlyphs = std::clamp(Int32Of(p), 1, 4); ApplyBitBtnGlyph(s)) },
        { "margin", kBitBtn, H(Int32Of(p)) },
        { "spacing", kBitBtn, H(Int32Of(p)) },
        { "style", kButton, H(EnumOf(p, { "bsPushButton", "bsCommandLink", "bsSplitButton" })) },
        { "style", kBitBtn | kPageControl | kMyBevel,
            H(if (s.cls & kBitBtn) EnumOf(p, { "bsAutoDetect", "bsWin31", "bsNew" });
                else if (s.cls & kMyBevel) s.component->Bevel()->Style
                = static_cast<BevelStyle>(EnumOf(p, { "bsLowered", "bsRaised" }));
                else {
                    // Only page controls reach this branch, bit buttons and bevels having been
                    // handled before it. Each of the three kinds has its own list of names for
                    // Style.
                    const int st = EnumOf(p, { "tsTabs", "tsButtons", "tsFlatButtons" });
                    // Qt has no button-like tabs here, so both button styles (1 and 2) turn on
                    // document mode, which leaves out the frame around the pages; tsTabs (0) turns
                    // it off.
                    if (auto* t = qobject_cast<QTabWidget*>(ToQWidget(s.widget)))
                        t->setDocumentMode(st != 0);
                }) },
        { "checked", kCheckBox,
            H(const bool on = BoolOf(p);
                if (auto* c = qobject_cast<QCheckBox*>(ToQWidget(s.widget))) c->setChecked(on)) },
        { "state", kCheckBox,
            H(const int st = EnumOf(p, { "cbUnchecked", "cbChecked", "cbGrayed" }); if (auto* c
                = qobject_cast<QCheckBox*>(ToQWidget(s.widget))) c->setCheckState(st == 0 ? Qt::Unchecked
                    : st == 1                                                             ? Qt::Checked
                              : Qt::PartiallyChecked)) },
        { "allowgrayed", kCheckBox,
            H(const bool on = BoolOf(p);
                if (auto* c = qobject_cast<QCheckBox*>(ToQWidget(s.widget))) c->setTristate(on)) },

        // The picture button.
        { "buttonup.data", kMyButton, H(s.component->MyButton()->SetButtonUp(DecodePictureData(r, s, p))) },
        { "buttondown.data", kMyButton,
            H(s.component->MyButton()->SetButtonDown(DecodePictureData(r, s, p))) },
        { "buttonover.data", kMyButton,
            H(s.component->MyButton()->SetButtonOver(DecodePictureData(r, s, p))) },
        { "buttondisable.data", kMyButton,
            H(s.component->MyButton()->SetButtonDisable(DecodePictureData(r, s, p))) },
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
        { "bevelinner", kPanel | kEdit | kMyMemo,
            H(s.bevelInner = EnumOf(p, { "bvNone", "bvLowered", "bvRaised", "bvSpace" })) },
        { "bevelouter", kPanel | kEdit | kMyMemo,
            H(s.bevelOuter = EnumOf(p, { "bvNone", "bvLowered", "bvRaised", "bvSpace" })) },
        { "bevelwidth", kPanel, H(s.bevelWidth = std::clamp(Int32Of(p), 1, 1000)) },
        { "borderwidth", kPanel | kForms | kTabSheet, H(s.borderWidth = std::clamp(Int32Of(p), 0, 1000)) },
        { "showcaption", kPanel, H(s.showCaption = BoolOf(p)) },
        { "verticalalignment", kPanel,
            H(s.verticalAlignment = EnumOf(p, { "taAlignTop", "taAlignBottom", "taVerticalCenter" })) },
        { "fullrepaint", kPanel, H(BoolOf(p)) },
        { "locked", kPanel, H(BoolOf(p)) },
        { "usedockmanager", kPanel | kForms, H(BoolOf(p)) },
        { "docksite", kPanel | kPageControl | kForms, H(BoolOf(p)) },

        // Images.
        { "picture.data", kImages,
            H(s.picture = DecodePictureData(r, s, p);
                if (s.component && s.component->Preview()) s.component->Preview()->SetPicture(s.picture);
                if (s.widget) ToQWidget(s.widget)->update()) },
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
                = qobject_cast<QTabWidget*>(ToQWidget(s.widget))) w->setTabPosition(t == 0 ? QTabWidget::North
                    : t == 1                                                               ? QTabWidget::South
                    : t == 2                                                               ? QTabWidget::West
                             : QTabWidget::East)) },
        { "pagecontrol", kTabSheet, H(IdentifierOf(p)) },
        { "pageindex", kTabSheet, H(Int32Of(p)) },
        { "imageindex", kTabSheet, H(Int32Of(p)) },
        { "tabvisible", kTabSheet,
            H(const bool on = BoolOf(p);
                if (auto* t = s.parent ? qobject_cast<QTabWidget*>(ToQWidget(s.parent->widget)) : nullptr)
                    t->setTabVisible(t->indexOf(ToQWidget(s.widget)), on)) },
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
        { "options", kThumbnail, H(AnySet(p)) },

        // The timer.
        { "interval", kTimer, H(s.component->Timer()->Interval = Int32Of(p)) },

        // The window and nested forms.
        { "activecontrol", kForms,
            H(s.activeControl = ControlReference { IdentifierOf(p), p.GetValue().Line }) },
        { "autoscroll", kForms, H(BoolOf(p)) },
        { "keypreview", kForms, H(BoolOf(p)) },
        { "oldcreateorder", kForms, H(BoolOf(p)) },
        { "pixelsperinch", kForms, H(Int32Of(p)) }, // read before everything else (DesignScaleOf)
        { "textheight", kForms, H(Int32Of(p)) },
        { "scaled", kForms, H(BoolOf(p)) },
        { "position", kForms, H(IdentifierOf(p)) },
        { "windowstate", kForms, H(EnumOf(p, { "wsNormal", "wsMinimized", "wsMaximized" })) },
        { "defaultmonitor", kForms, H(IdentifierOf(p)) },
        { "alphablend", kForms, H(s.alphaBlend = BoolOf(p)) },
        { "alphablendvalue", kForms, H(s.alphaBlendValue = std::clamp(Int32Of(p), 0, 255)) },
        { "transparentcolor", kForms, H(BoolOf(p)) },
        { "transparentcolorvalue", kForms, H(ColorOf(p)) },
        { "icon.data", kForms, H(SetIcon(s, p)) },
        { "horzscrollbar.*", kForms, H(ScrollBarPart(p)) },
        { "vertscrollbar.*", kForms, H(ScrollBarPart(p)) },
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

        // Published properties that are accepted and kept nowhere, as
        // nothing in these windows gives them a meaning:
        // - a window's frame, style and placement follow its own Booleans
        //   and the window rules (BorderIcons, BorderStyle, FormStyle,
        //   Position, WindowState, PopupMode, ...), and its client area does
        //   not scroll (AutoScroll and the scroll bars above);
        // - components of classes outside the nineteen (actions, menus,
        //   image lists, custom hints, gesture managers) cannot be in a
        //   window text, so nothing that names one has anything to show;
        // - help, drag and dock, input methods, touch, visual styles, glass,
        //   double buffering, themed parent backgrounds and bevels of edits
        //   belong to the platform's own services;
        // - the grid lays its cells out itself (column and row counts and
        //   sizes, fixed cells, grid lines, options, drawing styles), and
        //   Explicit* record a designer's sizes from before aligning.
        { "action", kButton | kBitBtn | kCheckBox | kForms, H(IdentifierOf(p)) },
        { "bordericons", kForms, H(SetOf(p, { "biSystemMenu", "biMinimize", "biMaximize", "biHelp" })) },
        { "borderstyle", kForms,
            H(EnumOf(
                p, { "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin" })) },
        { "formstyle", kForms, H(EnumOf(p, { "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop" })) },
        { "popupmode", kForms, H(EnumOf(p, { "pmNone", "pmAuto", "pmExplicit" })) },
        { "popupparent", kForms, H(IdentifierOf(p)) },
        { "objectmenuitem", kForms, H(IdentifierOf(p)) },
        { "windowmenu", kForms, H(IdentifierOf(p)) },
        { "screensnap", kForms, H(BoolOf(p)) },
        { "snapbuffer", kForms, H(Int32Of(p)) },
        { "glassframe.enabled", kForms, H(BoolOf(p)) },
        { "glassframe.sheetofglass", kForms, H(BoolOf(p)) },
        { "glassframe.left", kForms, H(Int32Of(p)) },
        { "glassframe.top", kForms, H(Int32Of(p)) },
        { "glassframe.right", kForms, H(Int32Of(p)) },
        { "glassframe.bottom", kForms, H(Int32Of(p)) },
        { "customhint", kControls, H(IdentifierOf(p)) },
        { "parentcustomhint", kControls, H(BoolOf(p)) },
        { "touch.gesturemanager", kControls, H(IdentifierOf(p)) },
        { "touch.interactivegestures", kControls, H(AnySet(p)) },
        { "touch.interactivegestureoptions", kControls, H(AnySet(p)) },
        { "touch.parenttabletoptions", kControls, H(BoolOf(p)) },
        { "touch.tabletoptions", kControls, H(AnySet(p)) },
        { "styleelements", kControls, H(SetOf(p, { "seFont", "seClient", "seBorder" })) },
        { "stylename", kControls, H(StringOf(p)) },
        { "doublebuffered", kWinControls, H(BoolOf(p)) },
        { "parentdoublebuffered", kWinControls & ~kForms, H(BoolOf(p)) },
        { "parentbackground", kPanel | kCheckBox | kTabSheet | kPageControl, H(BoolOf(p)) },
        { "beveledges", kEdit | kMyMemo | kPanel, H(SetOf(p, { "beLeft", "beTop", "beRight", "beBottom" })) },
        { "bevelkind", kEdit | kMyMemo | kPanel, H(EnumOf(p, { "bkNone", "bkTile", "bkSoft", "bkFlat" })) },
        { "imemode", kEdit | kMyMemo,
            H(EnumOf(p,
                { "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira", "imSKata",
                    "imKata", "imChinese", "imSHanguel", "imHanguel" })) },
        { "imename", kEdit | kMyMemo, H(StringOf(p)) },
        { "glowsize", kLabel, H(Int32Of(p)) },
        { "images", kButton | kBitBtn | kPageControl, H(IdentifierOf(p)) },
        { "imageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "disabledimageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "hotimageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "pressedimageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "selectedimageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "stylushotimageindex", kButton | kBitBtn, H(Int32Of(p)) },
        { "imagealignment", kButton | kBitBtn,
            H(EnumOf(p, { "iaLeft", "iaRight", "iaTop", "iaBottom", "iaCenter" })) },
        { "imagemargins.left", kButton | kBitBtn, H(Int32Of(p)) },
        { "imagemargins.top", kButton | kBitBtn, H(Int32Of(p)) },
        { "imagemargins.right", kButton | kBitBtn, H(Int32Of(p)) },
        { "imagemargins.bottom", kButton | kBitBtn, H(Int32Of(p)) },
        { "commandlinkhint", kButton | kBitBtn, H(StringOf(p)) },
        { "dropdownmenu", kButton | kBitBtn, H(IdentifierOf(p)) },
        { "elevationrequired", kButton | kBitBtn, H(BoolOf(p)) },
        { "ownerdraw", kPageControl, H(BoolOf(p)) },
        { "colwidths", kThumbnail, H(IntegerList(p)) },
        { "rowheights", kThumbnail, H(IntegerList(p)) },
        { "drawingstyle", kThumbnail, H(EnumOf(p, { "gdsClassic", "gdsThemed", "gdsGradient" })) },
        { "gradientstartcolor", kThumbnail, H(ColorOf(p)) },
        { "gradientendcolor", kThumbnail, H(ColorOf(p)) },
        { "explicitleft", kControls, H(Int32Of(p)) },
        { "explicittop", kControls, H(Int32Of(p)) },
        { "explicitwidth", kControls, H(Int32Of(p)) },
        { "explicitheight", kControls, H(Int32Of(p)) },
    };
    // The table is constant and lives until the program ends, so callers may keep references to
    // its entries.
    return defs;
}

#undef H

} // namespace qlc::windowreader
