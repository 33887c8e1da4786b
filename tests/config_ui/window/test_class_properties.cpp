// Every class a window text may use builds with every property descriptions
// set on it, each value its type allows written by name: one window per
// property and value, then one per class with all its properties at once.
#include "config_ui/WindowTestSupport.h"

#include "config_ui/forms/NamedConstants.h"
#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// GoogleTest makes a fresh fixture and calls SetUp before each test body, so EnsureWidgetApp runs
// once per test and has to bear repeated calls in one process. The fixture holds no state: each
// test builds its windows from text through ReadBody and drops them in the same scope.
class ClassProperties : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// One property: the alternatives to try, each a whole assignment.
using Alternatives = std::vector<std::string>;

// Values are pasted as they stand, so a string value must bring its own quotes. Each("Layout", {
// "tlTop", "tlCenter" }) gives "Layout = tlTop" and "Layout = tlCenter". The order is kept and
// matters: the combined window of a class takes the last entry of each list, the combined window
// text of the window test takes the first. Both read front() or back() unchecked, so a list must
// hold at least one value.
Alternatives Each(const std::string& path, const std::vector<std::string>& values)
{
    Alternatives out;
    for (const std::string& v : values)
        out.push_back(path + " = " + v);
    return out;
}

// Tries a property that takes either a number or a name from a table. The number comes first and
// is written in decimal, so 0x00FF8000 for Font.Color becomes "Font.Color = 16744448". It also
// keeps the list from being empty if the table is, and makes front() the number and back() the
// last name of the table.
Alternatives EachNamed(const std::string& path, std::span<const NamedConstant> names, int64_t integer)
{
    Alternatives out { path + " = " + std::to_string(integer) };
    for (const NamedConstant& n : names)
        out.push_back(path + " = " + std::string(n.name));
    return out;
}

// Gives the text of a small picture value, ready to follow "Name.Data = ". With counted it is a
// bitmap under the class name TBitmap; without, it is a GIF under TGIFImage, and PictureValue is
// told so by its last argument. One call therefore changes both the encoding and the form of the
// value.
std::string Picture(bool counted = true)
{
    Bitmap b(6, 4, RGB(10, 200, 30));
    // One pixel in another colour keeps the picture from being uniform. Both indices start at 0,
    // so 3 is the highest one allowed along the side of 4.
    b.At(0, 3) = RGB(255, 0, 255);
    return counted ? PictureValue("TBitmap", EncodeBmp(b)) : PictureValue("TGIFImage", EncodeGif(b), false);
}

// Bare values, unlike the other Alternatives, which hold whole assignments: this list is meant to
// be passed through Each. False stands first and True last, so the combined window of a class has
// its booleans True and that of the window test has them False.
const Alternatives kBool = { "False", "True" };

// The position, tag and size lists. Pass false for a class without a size, as the timer does, and
// Width and Height stay out. The last values, such as Left = -3 and Width = 0, are the ones that
// reach the combined window of a class, so it is built off the origin and with no width of its
// own.
std::vector<Alternatives> Geometry(bool sized = true)
{
    std::vector<Alternatives> g = { { "Left = 5", "Left = -3" }, { "Top = 6" }, { "Tag = 7", "Tag = 0" } };
    if (sized) {
        g.push_back({ "Width = 40", "Width = 0" });
        g.push_back({ "Height = 20" });
    }
    return g;
}

// Font.Height and Font.Size share one list because both set the size of the font; a combined
// window then gets just one of them. Negative, positive and zero heights are each tried. The face
// list ends with a name no system is expected to have, so the combined window of a class must also
// cope with a missing face.
std::vector<Alternatives> Font()
{
    return { EachNamed("Font.Charset", CharsetNames(), 0), EachNamed("Font.Color", ColorNames(), 0x00FF8000),
        { "Font.Height = -11", "Font.Height = 16", "Font.Height = 0", "Font.Size = 9" },
        { "Font.Name = 'MS Sans Serif'", "Font.Name = 'Tahoma'", "Font.Name = 'Arial'",
            "Font.Name = 'Verdana'", "Font.Name = 'Times New Roman'", "Font.Name = 'Courier New'",
            "Font.Name = 'No Such Face'" },
        { "Font.Style = []", "Font.Style = [fsBold]",
            "Font.Style = [fsBold, fsItalic, fsUnderline, fsStrikeOut]" },
        Each("ParentFont", kBool) };
}

std::vector<Alternatives> Hints()
{
    return { { "Hint = 'Click here'", "Hint = ''" }, Each("ShowHint", kBool), Each("ParentShowHint", kBool) };
}

const Alternatives kAlign
    = Each("Align", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" });

// The number -21 is tried as well as the names, so a negative integer has to be read for this
// property.
Alternatives Cursor()
{
    return EachNamed("Cursor", CursorNames(), -21);
}
Alternatives Color()
{
    return EachNamed("Color", ColorNames(), 0x00C0FFEE);
}
// The first text joins quoted runs with the character code #233, so the reader must put the pieces
// together into one string; the ampersand is the usual mark of an accelerator key. The empty text
// comes last and so is the one used in the combined window of a class.
Alternatives Caption()
{
    return { "Caption = '&Next '#233'!'", "Caption = ''" };
}

// Flattens one level: groups of properties become one list of properties, while the alternatives
// of each property stay together. The order of the groups is kept and becomes the order of the
// lines in a combined window, so a property that must follow another has to stand later in the
// call.
std::vector<Alternatives> Join(std::vector<std::vector<Alternatives>> parts)
{
    std::vector<Alternatives> out;
    for (auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// One class name as it is written in the window text, with the properties to try on it. Each inner
// list stands for one property; putting two properties into one list would leave one of them out
// of the combined window.
struct ClassCase {
    std::string cls;
    std::vector<Alternatives> properties;
};

// The table behind the first test. A new class in AvailableClasses needs a row here, since that
// test compares the number of classes built with the number available. Property names repeat
// between classes with other value sets: Shape takes st names on the shapes and bs names on
// TMyBevel, and Style differs between TMyBevel and TPageControl.
std::vector<ClassCase> Cases()
{
    const Alternatives shape = Each(
        "Shape", { "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle" });
    // Shared by TMyShape and TShape, so a change here alters what both must accept. Pen.Width = 0
    // comes last and is therefore the width painted in their combined windows.
    const std::vector<Alternatives> shapes = { kAlign, EachNamed("Brush.Color", ColorNames(), 0x123456),
        Each("Brush.Style",
            { "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                "bsDiagCross" }),
        EachNamed("Pen.Color", ColorNames(), 0x654321), { "Pen.Width = 1", "Pen.Width = 3", "Pen.Width = 0" },
        shape, Each("ParentShowHint", kBool) };
    const Alternatives bevel = Each("BevelInner", { "bvNone", "bvLowered", "bvRaised", "bvSpace" });
    return {
        { "TLabel",
            Join({ Geometry(),
                { kAlign, Each("Alignment", { "taLeftJustify", "taRightJustify", "taCenter" }),
                    Each("AutoSize", kBool), Caption(), Color(), Cursor(),
                    Each("Layout", { "tlTop", "tlCenter", "tlBottom" }), Each("Transparent", kBool),
                    Each("WordWrap", kBool) },
                Font(), Hints() }) },
        { "TImage",
            Join({ Geometry(),
                { kAlign, Each("AutoSize", kBool), Each("Center", kBool), Cursor(),
                    { "Picture.Data = " + Picture(), "Picture.Data = " + Picture(false) },
                    Each("Stretch", kBool), Each("Transparent", kBool) },
                Hints() }) },
        { "TBitBtn",
            Join({ Geometry(),
                { Caption(), Cursor(), { "Glyph.Data = " + Picture() },
                    { "NumGlyphs = 1", "NumGlyphs = 2", "NumGlyphs = 4" },
                    { "TabOrder = 0", "TabOrder = 3" } },
                Font(), Hints() }) },
        { "TMyBevel",
            Join({ Geometry(),
                { kAlign,
                    Each("Shape",
                        { "bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine", "bsRightLine",
                            "bsSpacer" }),
                    Each("Style", { "bsLowered", "bsRaised" }), Each("ParentShowHint", kBool) } }) },
        { "TMyShape", Join({ Geometry(), shapes }) },
        { "TShape", Join({ Geometry(), shapes }) },
        { "TPanel",
            Join({ Geometry(),
                { kAlign, Color(), Caption(), bevel,
                    Each("BevelOuter", { "bvNone", "bvLowered", "bvRaised", "bvSpace" }) },
                Font(), Hints() }) },
        { "TPageControl",
            Join({ Geometry(),
                { kAlign, Each("HotTrack", kBool), Each("Style", { "tsTabs", "tsButtons", "tsFlatButtons" }),
                    Each("TabPosition", { "tpTop", "tpBottom", "tpLeft", "tpRight" }), { "TabOrder = 2" } },
                Font(), Hints() }) },
        { "TMyButton",
            Join({ Geometry(),
                { Caption(), Each("ShowCaption", kBool), { "ButtonUp.Data = " + Picture() },
                    { "ButtonDown.Data = " + Picture() }, { "ButtonOver.Data = " + Picture() },
                    { "ButtonDisable.Data = " + Picture() }, Each("Transparent", kBool) },
                Font() }) },
        { "TButton", Join({ Geometry(), { Caption(), Each("ParentShowHint", kBool) }, Font() }) },
        { "TCheckBox", Join({ Geometry(), { Caption(), Each("ParentShowHint", kBool) }, Font() }) },
        { "TTabSheet", Join({ { { "Tag = 7" } }, { Caption() }, Font() }) },
        { "TQLThumbnail2",
            Join({ Geometry(),
                { kAlign, Each("Ctl3D", kBool), Each("ShowCheckBox", kBool), Each("ShowTitle", kBool),
                    Each("MultiRows", kBool), Color(), { "PictureWidth = 100", "PictureWidth = 1" },
                    { "PictureHeight = 75" }, Each("ParentShowHint", kBool) } }) },
        { "TQLPreview", Join({ Geometry(), { kAlign, Cursor() }, Hints() }) },
        { "TMyMemo",
            Join({ Geometry(),
                { kAlign, Each("BorderStyle", { "bsNone", "bsSingle" }), Each("Ctl3D", kBool), Color(),
                    Each("WordWrap", kBool), { "Text = 'One'#13#10'Two'", "Text = ''" }, { "TabOrder = 4" } },
                Font(), Hints() }) },
        { "TEdit",
            Join({ Geometry(),
                { Each("BorderStyle", { "bsNone", "bsSingle" }), Each("Ctl3D", kBool), Color(),
                    { "TabOrder = 5" } },
                Font(), Hints() }) },
        { "TTimer",
            Join({ Geometry(false), { Each("Enabled", kBool), { "Interval = 250", "Interval = 0" } } }) },
        // Windows nested in a window take the window's properties.
        { "TForm",
            Join({ Geometry(),
                { Caption(), Color(), { "ClientWidth = 90" }, { "ClientHeight = 70" },
                    Each("AutoScroll", kBool), Each("KeyPreview", kBool), Each("OldCreateOrder", kBool),
                    { "PixelsPerInch = 96" }, { "TextHeight = 13" } },
                Font() }) },
        { "TfmQLCOnfigWindow",
            Join({ Geometry(),
                { Caption(), Color(), { "ClientWidth = 90" }, { "ClientHeight = 70" }, Each("NoFrame", kBool),
                    Each("Sizeable", kBool), Each("ShowButtons", kBool), Each("MaximizeButton", kBool),
                    Each("MinimizeButton", kBool), Each("MaximizeOnShow", kBool) },
                Font() }) },
    };
}

// The object X of the class with the given assignments; a tab sheet inside
// a page control.
std::string ObjectText(const std::string& cls, const std::vector<std::string>& assignments)
{
    // The lines end in CR LF and the object is indented as a child of the window whose body
    // ReadBody takes. An assignment may itself span lines, as the list values in parentheses do;
    // only its first line gets the indentation.
    std::string body = "  object X: " + cls + "\r\n";
    for (const std::string& a : assignments)
        body += "    " + a + "\r\n";
    body += "  end\r\n";
    // The text of X is placed whole between the opening of Pages and a second "end". X keeps its
    // indentation of two spaces, so the nesting is carried by the object and end pairs alone.
    // Pages has a size of its own because no size is set on the sheet.
    if (cls == "TTabSheet")
        body = "  object Pages: TPageControl\r\n    Width = 100\r\n    Height = 80\r\n" + body + "  end\r\n";
    return body;
}

} // namespace

// Each value is first built alone, so a failure names the exact assignment, and then one window
// per class takes a value of each property, which shows properties that fail only together. An
// exception is recorded and the loop goes on; a failed ASSERT returns from the test at once,
// leaving the remaining classes untried.
TEST_F(ClassProperties, EveryClassBuildsWithEachPropertyAndValue)
{
    std::map<std::string, int> built;
    for (const ClassCase& c : Cases()) {
        std::vector<std::string> all;
        for (const Alternatives& property : c.properties) {
            for (const std::string& assignment : property) {
                try {
                    auto w = ReadBody(ObjectText(c.cls, { assignment }));
                    const TComponent* x = w->FindComponent("X");
                    ASSERT_NE(x, nullptr) << c.cls << " " << assignment;
                    // Finding X is not enough: a class built as a relative, say TMyShape as
                    // TShape, would still be found by its name. The pointer x belongs to the
                    // window tree and is used only while w is alive.
                    EXPECT_EQ(x->ClassName(), c.cls);
                    ++built[c.cls];
                } catch (const std::exception& e) {
                    ADD_FAILURE() << c.cls << " " << assignment << ": " << e.what();
                }
            }
            // The last alternative stands for the property in the combined window, so the order
            // within a list decides what is tried there. For TTimer this gives Left = -3, Top = 6,
            // Tag = 0, Enabled = True and Interval = 0.
            all.push_back(property.back());
        }
        try {
            auto w = ReadBody(ObjectText(c.cls, all));
            ASSERT_NE(w->FindComponent("X"), nullptr);
            // Painting brings out errors that building does not, such as a zero width or an odd
            // picture. The image is dropped; the check is that nothing is thrown. The windows with
            // a single assignment are built but not painted.
            w->RenderToImage();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.cls << " with all its properties: " << e.what();
        }
    }
    // The map gains a key only once a window of the class has been built and X found, so a class
    // without a row, or one whose every value throws, leaves the count short. Two rows for one
    // class would count once.
    EXPECT_EQ(built.size(), AvailableClasses().size());
}

TEST_F(ClassProperties, TheWindowTakesItsPropertiesAndFurtherBooleans)
{
    // These assignments go on the window itself, not on an object inside it, so ObjectText is not
    // used. PixelsPerInch = 120 is tried only alone; the combined text takes the first value, 96.
    const std::vector<Alternatives> window = Join({ Geometry(),
        { Caption(), Color(), { "ClientWidth = 400" }, { "ClientHeight = 319" }, Each("NoFrame", kBool),
            Each("Sizeable", kBool), Each("ShowButtons", kBool), Each("MaximizeButton", kBool),
            Each("MinimizeButton", kBool), Each("MaximizeOnShow", kBool), Each("AutoScroll", kBool),
            Each("KeyPreview", kBool), Each("OldCreateOrder", kBool),
            { "PixelsPerInch = 96", "PixelsPerInch = 120" }, { "TextHeight = 13" },
            Each("ShowInTaskBarAlways", kBool), Each("ParentShowHint", kBool) },
        Font() });
    std::string all;
    for (const Alternatives& property : window) {
        for (const std::string& assignment : property) {
            try {
                // The window is dropped at once: being read without an exception is the whole
                // check for a single value.
                ReadBody("  " + assignment + "\r\n");
            } catch (const std::exception& e) {
                ADD_FAILURE() << assignment << ": " << e.what();
            }
        }
        // Takes the first alternative, where the test of the classes takes the last. The values
        // checked below depend on this and on ClientWidth having a single value.
        all += "  " + property.front() + "\r\n";
    }
    try {
        auto w = ReadBody(all);
        // The same text sets Width = 40 earlier on, so this also checks that the client width wins
        // over the outer width and comes through unscaled at 96 pixels per inch.
        EXPECT_EQ(w->ClientWidth(), 400);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the window with all its properties: " << e.what();
    }
}

TEST_F(ClassProperties, NestedWindowFlagsLeaveTheWindowsOwn)
{
    // The inner object follows the outer NoFrame line, so a flag written to the wrong window would
    // overwrite the outer False with True. ShowButtons is set on the inner window alone, which
    // checks that the outer one keeps its default of False.
    auto w = ReadBody("  NoFrame = False\r\n  object Inner: TfmQLCOnfigWindow\r\n    NoFrame = True\r\n"
                      "    ShowButtons = True\r\n  end\r\n");
    EXPECT_FALSE(w->NoFrame);
    EXPECT_FALSE(w->ShowButtons);
}

// The rest of what the nineteen classes publish, as a designer writes it:
// each is taken, given its meaning where these windows have one (tests
// elsewhere), else accepted and kept nowhere.
TEST_F(ClassProperties, EveryPublishedPropertyOfTheNineteenClassesIsTaken)
{
    // Tried on every class below except TTabSheet and TTimer, which list their own. Names such as
    // PopupMenu1 and GestureManager1 refer to objects the text does not hold, so a reference that
    // leads nowhere must not stop the window from being built.
    const std::vector<std::string> control = { "HelpContext = 5", "HelpKeyword = 'topic'",
        "HelpType = htKeyword", "Constraints.MinWidth = 1", "Constraints.MinHeight = 1",
        "Constraints.MaxWidth = 900", "Constraints.MaxHeight = 900", "AlignWithMargins = True",
        "Margins.Left = 2", "Margins.Top = 2", "Margins.Right = 2", "Margins.Bottom = 2", "ExplicitLeft = 1",
        "ExplicitTop = 1", "ExplicitWidth = 9", "ExplicitHeight = 9", "CustomHint = BalloonHint1",
        "ParentCustomHint = False", "Touch.InteractiveGestures = [igPan, igPressAndTap]",
        "Touch.InteractiveGestureOptions = []", "Touch.TabletOptions = [toPressAndHold]",
        "Touch.ParentTabletOptions = False", "Touch.GestureManager = GestureManager1",
        "StyleElements = [seFont, seClient, seBorder]", "StyleName = 'Windows'", "DragKind = dkDock",
        "DragMode = dmAutomatic", "PopupMenu = PopupMenu1", "BiDiMode = bdRightToLeft",
        "ParentBiDiMode = False", "Anchors = [akLeft, akTop, akRight]", "Visible = True", "Enabled = True" };
    // For the controls that take part in the tab order; TForm has only DoubleBuffered from this
    // list, in its own row.
    const std::vector<std::string> windowed
        = { "TabOrder = 1", "TabStop = True", "DoubleBuffered = True", "ParentDoubleBuffered = False" };
    const std::vector<std::string> nested = { "DragCursor = crDrag" };
    // For a window nested as object X. ActiveControl = Nowhere is accepted here though no such
    // control exists, while the last test shows the outer window refusing a control that cannot
    // take the focus. Icon.Data = {} is an empty binary value, and DesignSize is a list running
    // over several lines.
    const std::vector<std::string> form = { "Action = Action1", "ActiveControl = Nowhere",
        "AlphaBlend = True", "AlphaBlendValue = 200", "AutoScroll = True", "AutoSize = False",
        "BorderIcons = [biSystemMenu, biHelp]", "BorderStyle = bsDialog", "BorderWidth = 2",
        "DefaultMonitor = dmActiveForm", "DockSite = False", "FormStyle = fsStayOnTop",
        "GlassFrame.Enabled = True", "GlassFrame.Left = 4", "GlassFrame.SheetOfGlass = False",
        "HelpFile = 'help.chm'", "HorzScrollBar.Increment = 8", "HorzScrollBar.Range = 100",
        "HorzScrollBar.Smooth = True", "HorzScrollBar.Style = ssFlat", "HorzScrollBar.Tracking = True",
        "HorzScrollBar.Visible = False", "VertScrollBar.Position = 0", "VertScrollBar.Size = 10",
        "VertScrollBar.ThumbSize = 3", "VertScrollBar.ButtonSize = 3", "VertScrollBar.Color = clBtnFace",
        "VertScrollBar.ParentColor = False", "VertScrollBar.Margin = 1", "Icon.Data = {}",
        "KeyPreview = True", "Menu = MainMenu1", "ObjectMenuItem = Item1", "OldCreateOrder = True",
        "Padding.Left = 3", "Padding.Bottom = 3", "PixelsPerInch = 96", "PopupMode = pmAuto",
        "PopupParent = Form2", "Position = poScreenCenter", "PrintScale = poProportional", "Scaled = True",
        "ScreenSnap = True", "SnapBuffer = 12", "TextHeight = 13", "TransparentColor = True",
        "TransparentColorValue = clFuchsia", "UseDockManager = False", "WindowMenu = Window1",
        "WindowState = wsMaximized", "DesignSize = (\r\n      300\r\n      200)" };
    const std::vector<std::string> edit = { "Alignment = taRightJustify", "AutoSelect = False",
        "AutoSize = False", "BevelEdges = [beLeft, beBottom]", "BevelInner = bvSpace", "BevelKind = bkFlat",
        "BevelOuter = bvRaised", "BorderStyle = bsSingle", "CharCase = ecLowerCase", "Color = clWindow",
        "Ctl3D = False", "HideSelection = False", "ImeMode = imDisable", "ImeName = 'Input'",
        "MaxLength = 10", "NumbersOnly = True", "OEMConvert = True", "ParentColor = False",
        "ParentCtl3D = False", "PasswordChar = '*'", "ReadOnly = True", "Text = '12'",
        "TextHint = 'a number'" };
    // Shared by TButton and TBitBtn. Style is left to their own rows because the value names
    // differ: bsCommandLink for one, bsNew for the other.
    const std::vector<std::string> button = { "Action = Action1", "Cancel = True", "Default = True",
        "ModalResult = 2", "WordWrap = True", "CommandLinkHint = 'more'", "DropDownMenu = PopupMenu1",
        "ElevationRequired = True", "Images = ImageList1", "ImageIndex = 2", "DisabledImageIndex = 1",
        "HotImageIndex = 1", "PressedImageIndex = 1", "SelectedImageIndex = 1", "StylusHotImageIndex = 1",
        "ImageAlignment = iaTop", "ImageMargins.Left = 2", "ImageMargins.Top = 2", "ImageMargins.Right = 2",
        "ImageMargins.Bottom = 2" };
    // Each class maps to groups of assignments, so the shared lists can be reused beside those of
    // its own. A map keeps the first of two entries with the same key and drops the second without
    // a word, so further properties belong in the existing row of the class.
    const std::map<std::string, std::vector<std::vector<std::string>>> classes = {
        { "TForm", { control, form, { "DoubleBuffered = True" } } },
        { "TfmQLCOnfigWindow", { control, form } },
        { "TEdit", { control, windowed, nested, edit, { "Align = alTop" } } },
        { "TLabel",
            { control, nested,
                { "EllipsisPosition = epEndEllipsis", "EllipsisPosition = epPathEllipsis",
                    "FocusControl = Nowhere", "GlowSize = 2", "ShowAccelChar = False", "ParentColor = True",
                    "Layout = tlBottom" } } },
        { "TButton", { control, windowed, nested, button, { "Style = bsCommandLink" } } },
        { "TBitBtn",
            { control, windowed, nested, button,
                { "Kind = bkRetry", "Layout = blGlyphTop", "Margin = 2", "Spacing = 4", "Style = bsNew" } } },
        { "TPanel",
            { control, windowed, nested,
                { "Alignment = taLeftJustify", "AutoSize = False", "BevelEdges = [beTop]",
                    "BevelKind = bkTile", "BevelWidth = 2", "BorderStyle = bsSingle", "BorderWidth = 3",
                    "Ctl3D = False", "DockSite = True", "FullRepaint = False", "Locked = True",
                    "ParentBackground = False", "ParentColor = True", "ParentCtl3D = False",
                    "ShowCaption = False", "UseDockManager = True", "VerticalAlignment = taAlignTop",
                    "Padding.Top = 4" } } },
        { "TShape",
            { control, nested, { "Pen.Style = psDot", "Pen.Mode = pmCopy", "Brush.Style = bsCross" } } },
        { "TMyShape", { control, nested, { "Pen.Style = psInsideFrame", "Pen.Mode = pmXor" } } },
        { "TMyBevel", { control, nested } },
        { "TMyButton",
            { control, nested,
                { "ButtonDisable.Data = {}", "AllowDown = True", "Down = True", "AutoSize = False",
                    "MouseInControl = False", "Font.Quality = fqClearType", "Font.Orientation = 0" } } },
        { "TPageControl",
            { control, windowed, nested,
                { "ActivePage = Nowhere", "DockSite = False", "Images = ImageList1", "MultiLine = True",
                    "OwnerDraw = False", "RaggedRight = True", "ScrollOpposite = True", "TabHeight = 20",
                    "TabIndex = 0", "TabWidth = 60", "ParentBackground = False" } } },
        { "TImage", { control, nested, { "IncrementalDisplay = True", "Proportional = True" } } },
        { "TQLPreview",
            { control, nested, { "Proportional = True", "Stretch = True", "Transparent = True" } } },
        { "TQLThumbnail2",
            { control, windowed, nested,
                { "BorderStyle = bsNone", "ColCount = 5", "DefaultColWidth = 64", "DefaultDrawing = False",
                    "DefaultRowHeight = 24", "DrawingStyle = gdsGradient", "FixedColor = clBtnFace",
                    "FixedCols = 0", "FixedRows = 0", "GradientEndColor = clWhite",
                    "GradientStartColor = clSilver", "GridLineWidth = 0",
                    "Options = [goFixedVertLine, goDrawFocusSelected]", "ParentColor = False",
                    "ParentCtl3D = False", "ParentFont = False", "RowCount = 5", "ScrollBars = ssBoth",
                    "ScrollBars = ssNone", "ColWidths = (\r\n      64\r\n      80)",
                    "RowHeights = (\r\n      24)" } } },
        { "TMyMemo",
            { control, windowed, nested,
                { "Alignment = taCenter", "BevelEdges = []", "BevelInner = bvNone", "BevelKind = bkSoft",
                    "BevelOuter = bvLowered", "HideSelection = False", "ImeMode = imOpen", "ImeName = 'x'",
                    "Lines.Strings = (\r\n      'one'\r\n      'two')", "MaxLength = 5", "OEMConvert = False",
                    "ParentColor = False", "ParentCtl3D = False", "ReadOnly = True",
                    "ScrollBars = ssVertical", "WantReturns = False", "WantTabs = True" } } },
        { "TCheckBox",
            { control, windowed, nested,
                { "Action = Action1", "Alignment = taLeftJustify", "AllowGrayed = True", "Checked = True",
                    "Color = clWhite", "Ctl3D = False", "ParentColor = False", "ParentCtl3D = False",
                    "State = cbGrayed", "WordWrap = True", "ParentBackground = False" } } },
        { "TTabSheet",
            { { "BorderWidth = 2", "Highlighted = True", "ImageIndex = 1", "PageIndex = 0",
                "TabVisible = False", "PageControl = Pages", "Padding.Left = 2", "Enabled = False",
                "Visible = True", "Hint = 'h'", "ShowHint = True", "ParentShowHint = False",
                "PopupMenu = PopupMenu1", "HelpContext = 1", "DragMode = dmManual", "ParentFont = False",
                "Constraints.MinWidth = 1", "StyleElements = [seFont]",
                "Touch.GestureManager = GestureManager1", "DoubleBuffered = False" } } },
        { "TTimer", { { "Enabled = False", "Interval = 0", "Tag = 3" } } },
    };
    EXPECT_EQ(classes.size(), AvailableClasses().size());
    // One window per assignment and none with all of them, so a list may hold values that exclude
    // each other, such as ScrollBars = ssBoth and ScrollBars = ssNone. TTimer, with one group of
    // three, gives three windows.
    for (const auto& [cls, groups] : classes)
        for (const auto& group : groups)
            for (const std::string& assignment : group) {
                try {
                    auto w = ReadBody(ObjectText(cls, { assignment }));
                    // An EXPECT, not an ASSERT, so a missing X is noted and the remaining
                    // assignments are still tried.
                    EXPECT_NE(w->FindComponent("X"), nullptr);
                } catch (const std::exception& e) {
                    ADD_FAILURE() << cls << " " << assignment << ": " << e.what();
                }
            }
}

TEST_F(ClassProperties, TheWindowsActiveControlNamesAControlThatTakesTheFocus)
{
    // ActiveControl is written before the object it names, so the name can be resolved only after
    // the children have been read. An edit field is accepted.
    EXPECT_NO_THROW(ReadBody("  ActiveControl = E\r\n  object E: TEdit\r\n  end\r\n"));
    try {
        // The label exists, so the refusal is about its kind and not about an unknown name. The
        // ADD_FAILURE after the call is reached only if nothing was thrown.
        ReadBody("  ActiveControl = L\r\n  object L: TLabel\r\n  end\r\n");
        ADD_FAILURE() << "a label taken as ActiveControl";
    } catch (const WindowReadError& e) {
        EXPECT_EQ(std::string(e.what()), "line 2: invalid value L for ActiveControl");
    }
}
