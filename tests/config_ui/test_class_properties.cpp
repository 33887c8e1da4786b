// Every class a window text may use builds with every property descriptions
// set on it, each value its type allows written by name: one window per
// property and value, then one per class with all its properties at once.
#include "WindowTestSupport.h"

#include "config_ui/forms/NamedConstants.h"
#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// Tables of property assignments are turned into window text, read through ReadBody and checked
// for exceptions. Each and EachNamed write the alternatives of one property, small helpers group
// the properties that several classes share, and Join flattens the groups into the list that Cases
// keeps for a class. ObjectText wraps chosen assignments in an object named X, which the first
// test looks up in the window it gets back. Position inside a list matters: the first test builds
// its combined object from the last alternative of each property, the second its combined window
// from the first. A list must therefore not be empty.
class ClassProperties : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// One property: the alternatives to try, each a whole assignment.
using Alternatives = std::vector<std::string>;

// Keeps the order of the values, because callers later take the front or the back of the result.
// Each("AutoSize", kBool) gives "AutoSize = False" and then "AutoSize = True".
Alternatives Each(const std::string& path, const std::vector<std::string>& values)
{
    Alternatives out;
    for (const std::string& v : values)
        out.push_back(path + " = " + v);
    return out;
}

// The plain number goes in first and the names follow in table order. The combined object of the
// first test thus uses the last name, while the combined window of the second test uses the
// number. Color() starts with "Color = 12648430", the decimal form of 0x00C0FFEE.
Alternatives EachNamed(const std::string& path, std::span<const NamedConstant> names, int64_t integer)
{
    Alternatives out { path + " = " + std::to_string(integer) };
    for (const NamedConstant& n : names)
        out.push_back(path + " = " + std::string(n.name));
    return out;
}

// Gives the value text of a 6 by 4 picture, either a BMP under TBitmap or, with counted false, a
// GIF under TGIFImage. Both come from the same bitmap, in which one pixel differs from the fill so
// that the image is not a single colour.
std::string Picture(bool counted = true)
{
    Bitmap b(6, 4, RGB(10, 200, 30));
    b.At(0, 3) = RGB(255, 0, 255);
    return counted ? PictureValue("TBitmap", EncodeBmp(b)) : PictureValue("TGIFImage", EncodeGif(b), false);
}

// False comes first, so the combined object of the first test has its booleans True and the
// combined window of the second test has them False.
const Alternatives kBool = { "False", "True" };

// Passing false leaves out Width and Height, as the TTimer entry does. The last alternatives are
// edge values: a combined object gets Left = -3, Tag = 0 and Width = 0.
std::vector<Alternatives> Geometry(bool sized = true)
{
    std::vector<Alternatives> g = { { "Left = 5", "Left = -3" }, { "Top = 6" }, { "Tag = 7", "Tag = 0" } };
    if (sized) {
        g.push_back({ "Width = 40", "Width = 0" });
        g.push_back({ "Height = 20" });
    }
    return g;
}

// Height and Size stand in one list, so a combined body sets only one of them: Size = 9 when the
// back is taken, Height = -11 when the front is. The unknown face name is last in its list, which
// puts it into the combined object of each class that uses this helper.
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

// The number is negative, so the signed form "Cursor = -21" is read as well as the names.
Alternatives Cursor()
{
    return EachNamed("Cursor", CursorNames(), -21);
}
Alternatives Color()
{
    return EachNamed("Color", ColorNames(), 0x00C0FFEE);
}
// The first value mixes quoted pieces with a character code: the text, then character 233, then
// the exclamation mark, with nothing between the parts. The empty caption is last and is the one
// the combined objects get.
Alternatives Caption()
{
    return { "Caption = '&Next '#233'!'", "Caption = ''" };
}

// Removes one level of nesting and keeps the order, so the order of the parts is the order in
// which assignments appear in a combined body.
std::vector<Alternatives> Join(std::vector<std::vector<Alternatives>> parts)
{
    std::vector<Alternatives> out;
    for (auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The class name is written into the object line and also compared with what ClassName() returns,
// so its spelling must match exactly, odd capitals included.
struct ClassCase {
    std::string cls;
    std::vector<Alternatives> properties;
};

// The first test compares the number of classes built from this table with AvailableClasses(). A
// class added there needs an entry here, or that test fails.
std::vector<ClassCase> Cases()
{
    const Alternatives shape = Each(
        "Shape", { "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle" });
    // Used for both TMyShape and TShape, so a change here alters the cases of both. TMyBevel also
    // has a Shape property, but with other value names, and spells out its own list.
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
    // Lines end in CR LF. For TEdit with "TabOrder = 5" the result is the line "object X: TEdit",
    // the indented assignment and "end".
    std::string body = "  object X: " + cls + "\r\n";
    for (const std::string& a : assignments)
        body += "    " + a + "\r\n";
    body += "  end\r\n";
    // The page control gets a size of its own, since the TTabSheet entry sets none. X is now one
    // level deeper, and the test still expects FindComponent on the window to find it.
    if (cls == "TTabSheet")
        body = "  object Pages: TPageControl\r\n    Width = 100\r\n    Height = 80\r\n" + body + "  end\r\n";
    return body;
}

} // namespace

TEST_F(ClassProperties, EveryClassBuildsWithEachPropertyAndValue)
{
    // Counts successful builds by class name. A class whose single assignments all throw gets no
    // entry, which the size check at the end then notices.
    std::map<std::string, int> built;
    for (const ClassCase& c : Cases()) {
        std::vector<std::string> all;
        for (const Alternatives& property : c.properties) {
            for (const std::string& assignment : property) {
                try {
                    // Only one assignment goes into the text, so a failure names the exact
                    // property and value. An exception is recorded and the loop goes on, but a
                    // missing X ends the whole test, because ASSERT_NE returns from the function.
                    auto w = ReadBody(ObjectText(c.cls, { assignment }));
                    const TComponent* x = w->FindComponent("X");
                    ASSERT_NE(x, nullptr) << c.cls << " " << assignment;
                    EXPECT_EQ(x->ClassName(), c.cls);
                    ++built[c.cls];
                } catch (const std::exception& e) {
                    ADD_FAILURE() << c.cls << " " << assignment << ": " << e.what();
                }
            }
            // The last alternative stands for the property in the combined object. For kAlign that
            // is alCustom, for kBool it is True.
            all.push_back(property.back());
        }
        try {
            auto w = ReadBody(ObjectText(c.cls, all));
            ASSERT_NE(w->FindComponent("X"), nullptr);
            // Drawing is tried only with the combined object. The image is not looked at; the step
            // fails only if it throws.
            w->RenderToImage();
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.cls << " with all its properties: " << e.what();
        }
    }
    // Only the sizes are compared, so this shows that the counts agree, not that the names do.
    EXPECT_EQ(built.size(), AvailableClasses().size());
}

TEST_F(ClassProperties, TheWindowTakesItsPropertiesAndFurtherBooleans)
{
    // These assignments belong to the window itself, so they are written without an object around
    // them. Width comes from Geometry and stands before ClientWidth in the joined order.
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
                // The window is dropped at once; reading without an exception is all that is asked
                // of a single assignment.
                ReadBody("  " + assignment + "\r\n");
            } catch (const std::exception& e) {
                ADD_FAILURE() << assignment << ": " << e.what();
            }
        }
        // Here the first alternative is taken, so the combined window has PixelsPerInch = 96, and
        // 120 is tried only alone.
        all += "  " + property.front() + "\r\n";
    }
    try {
        auto w = ReadBody(all);
        // The body holds "Width = 40" earlier on, so the later ClientWidth has to win.
        EXPECT_EQ(w->ClientWidth(), 400);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the window with all its properties: " << e.what();
    }
}

TEST_F(ClassProperties, NestedWindowFlagsLeaveTheWindowsOwn)
{
    // The outer window sets NoFrame to False and does not mention ShowButtons, while the inner one
    // sets both to True. If the inner flags were stored on the outer window, both checks below
    // would fail.
    auto w = ReadBody("  NoFrame = False\r\n  object Inner: TfmQLCOnfigWindow\r\n    NoFrame = True\r\n"
                      "    ShowButtons = True\r\n  end\r\n");
    EXPECT_FALSE(w->NoFrame);
    EXPECT_FALSE(w->ShowButtons);
}
