// Loading the UI description: window texts, action tables and reserved blocks.
#include "config_ui/forms/UIDescription.h"

#include "config_ui/forms/FormText.h"

#include <gtest/gtest.h>

using namespace qlc;

// Checks how a UI description text is split into windows, how windows and their actions are found
// by name, and how a window's text is prepared for the form parser. Loading fills a list of name
// and window pairs in file order, and the lookups search that list. Preparation takes one loaded
// window and gives back a text with its class replaced and certain lines dropped. The last test
// runs the whole path, from description text to parsed object tree.
TEST(QLForms, EmptyDescription)
{
    TQLForms forms;
    // The first line is the number of windows, so 0 is a complete description and not an error.
    forms.LoadFromText("0\r\n");
    EXPECT_TRUE(forms.Forms.empty());
    EXPECT_THROW(forms.Find("MainWindow"), UIDescriptionError);
}

TEST(QLForms, WindowsActionsAndReservedBlocks)
{
    // After the window count, each window has three blocks, each led by its number of lines:
    // window text, action table, reserved. The 6 here covers the action count 1, the name, the
    // kind and three parameters. The 5 inside the reserved block is not taken as a count, and its
    // "object" line makes no window.
    const std::string text = "2\r\n"
                             "2\r\nobject MainWindow: TfmForm\r\nend\r\n"
                             "6\r\n1\r\nLabel2\r\n6\r\nhttp://x\r\n\r\n \r\n"
                             "3\r\nDummy\r\n5\r\nobject Fake: TForm\r\n" // reserved lines are skipped unread
                             "1\r\nobject  Second : TfmForm\r\n"
                             "0\r\n"
                             "0\r\n";
    TQLForms forms;
    forms.LoadFromText(text);
    ASSERT_EQ(forms.Forms.size(), 2u);
    EXPECT_EQ(forms.Forms[0].first, "MainWindow");
    // Comparing addresses shows that the lookup ignores case and returns the stored window itself.
    EXPECT_EQ(&forms.Find("mainwindow"), forms.Forms[0].second.get());
    // Two blanks after "object" and a blank before the colon stay in the name.
    EXPECT_EQ(forms.Forms[1].first, " Second ");
    // The whole name is compared, blanks included. TryFind answers a miss with null, where Find
    // throws.
    EXPECT_EQ(forms.TryFind("Second"), nullptr);

    const TAction* action = forms.Find("MainWindow").Actions.Find("label2");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Kind, 6);
    EXPECT_EQ(action->Param1, "http://x");
    EXPECT_EQ(action->Param2, " "); // an empty line becomes a blank
    EXPECT_EQ(action->Param3, " ");
    EXPECT_EQ(forms.Find("MainWindow").Actions.Find("Label1"), nullptr);
    // The stored lines carry no line ends, and nothing of the action table leaks into them.
    EXPECT_EQ(
        forms.Find("MainWindow").Lines, (std::vector<std::string> { "object MainWindow: TfmForm", "end" }));
}

TEST(QLForms, DuplicateNamesFindTheFirst)
{
    TQLForms forms;
    // Plain "\n" line ends load as well. The two names differ only in case, so a lookup matches
    // both and the earlier window wins.
    forms.LoadFromText("2\n1\nobject A: T\n0\n0\n1\nobject a: U\n0\n0\n");
    EXPECT_EQ(forms.Find("A").Lines[0], "object A: T");
}

TEST(QLForms, BrokenDescriptionsThrowAndKeepEarlierWindows)
{
    // The first two fail on the window count itself, which is absent or not a number. The others
    // announce more lines or windows than follow, such as 5 text lines where there is one.
    const char* broken[] = {
        "", "x\r\n",
        "1\r\n5\r\nobject A: T\r\n", // window text past the end
        "1\r\n1\r\nobject A: T\r\n2\r\n1\r\n", // action table past the end
        "2\r\n1\r\nobject A: T\r\n0\r\n0\r\n", // second window missing
    };
    for (const char* text : broken) {
        TQLForms forms;
        EXPECT_THROW(forms.LoadFromText(text), UIDescriptionError) << text;
    }
    TQLForms forms;
    EXPECT_THROW(forms.LoadFromText("2\r\n1\r\nobject A: T\r\n0\r\n0\r\n"), UIDescriptionError);
    // A window is added as soon as it is complete, so the first one survives the exception. A
    // caller that catches it must not take the list for empty.
    EXPECT_EQ(forms.Forms.size(), 1u);
    EXPECT_THROW(forms.LoadFromFile("/nonexistent/QLGUI.qui"), UIDescriptionError);
    // A file that cannot be read does clear the list: the window left by the load before is gone.
    EXPECT_TRUE(forms.Forms.empty());
}

namespace {

struct PrepareCase {
    // Printed on failure to tell which case broke.
    const char* Name;
    std::vector<std::string> Lines;
    std::vector<std::string> Expected;
};

// A few rules interact here. The one Visible line that goes is the first in the whole text, so a
// control's own line stays if the window had one. "On" must be written exactly so and not be
// followed by a small letter: "OnClick", "On_x" and a bare "On" go, "Only", "Onx" and "ONCLICK"
// stay. Border and form style lines go only at the window's own level, so nested objects and
// collections have to be tracked; after "end>" or "<>" the level must be right again for the last
// borderstyle line to go.
const PrepareCase kPrepareCases[] = {
    { "the first line names the configuration window class",
        { "object MainWindow: TForm1", "  Caption = 'x'", "end" },
        { "object MainWindow: TfmQLConfigWindow", "  Caption = 'x'", "end" } },
    { "a blank in the name stays", { "object  Main : TForm1", "end" },
        { "object  Main : TfmQLConfigWindow", "end" } },
    { "only the first Visible line goes; later lines are still examined",
        { "object W: TForm", "  Visible = True", "  object B: TButton", "    Visible = False",
            "    OnClick = BClick", "  end", "end" },
        { "object W: TfmQLConfigWindow", "  object B: TButton", "    Visible = False", "  end", "end" } },
    { "Visible in any case and any word starting with it",
        { "object W: T", "VISIBLEX = 1", "  visible = 2", "end" },
        { "object W: TfmQLConfigWindow", "  visible = 2", "end" } },
    { "event bindings go, properties starting with On stay",
        { "object W: T", "  Only = 1", "  OnClick = Button1Click", "\tOnTimer = T", "  On_x = 1", "  On",
            "  ONCLICK = x", "  onClick = x", "  Onx=1", "end" },
        { "object W: TfmQLConfigWindow", "  Only = 1", "  ONCLICK = x", "  onClick = x", "  Onx=1", "end" } },
    { "border and form style lines go in any case",
        { "object W: T", "  borderstyle = bsNone", "  BorderIcons = [biSystemMenu]", "FormStyle = fsNormal",
            "  BorderWidth = 2", "end" },
        { "object W: TfmQLConfigWindow", "  BorderWidth = 2", "end" } },
    { "the window's own BorderStyle goes, its controls keep theirs",
        { "object W: T", "  BorderStyle = bsSingle", "  object E: TEdit", "    BorderStyle = bsNone", "  end",
            "  object P: TPanel", "    object M: TMyMemo", "      BORDERSTYLE = bsNone", "    end", "  end",
            "  inherited G: TQLThumbnail2", "    BorderStyle = bsNone", "  end", "end" },
        { "object W: TfmQLConfigWindow", "  object E: TEdit", "    BorderStyle = bsNone", "  end",
            "  object P: TPanel", "    object M: TMyMemo", "      BORDERSTYLE = bsNone", "    end", "  end",
            "  inherited G: TQLThumbnail2", "    BorderStyle = bsNone", "  end", "end" } },
    { "items of a collection value are not the window's lines",
        { "object W: T", "  Items = <", "    item", "      BorderStyle = bsNone", "      Sub = <>", "    end",
            "    item", "      Deeper = <", "        item", "        end>", "      BorderStyle = bsSingle",
            "    end>", "  Empty = <>", "  borderstyle = bsNone", "end" },
        { "object W: TfmQLConfigWindow", "  Items = <", "    item", "      BorderStyle = bsNone",
            "      Sub = <>", "    end", "    item", "      Deeper = <", "        item", "        end>",
            "      BorderStyle = bsSingle", "    end>", "  Empty = <>", "end" } },
    { "an unnamed timer keeps its lines but not its event",
        { "object W: T", "  object TTimer", "    Interval = 100", "    OnTimer = Timer1Timer", "  end",
            "end" },
        { "object W: TfmQLConfigWindow", "  object TTimer", "    Interval = 100", "  end", "end" } },
    { "blank lines and trailing blanks stay as they are", { "object W: T", "", "  Tag = 1  ", "end" },
        { "object W: TfmQLConfigWindow", "", "  Tag = 1  ", "end" } },
};

} // namespace

TEST(QLForms, PrepareWindowText)
{
    for (const PrepareCase& c : kPrepareCases) {
        TQLForm form;
        std::string text;
        for (size_t i = 0; i < c.Lines.size(); ++i)
            text += (i ? "\r\n" : "") + c.Lines[i];
        form.SetText(text);
        std::string expected;
        for (size_t i = 0; i < c.Expected.size(); ++i)
            expected += (i ? "\r\n" : "") + c.Expected[i];
        // The texts are compared as single strings, so line ends, blank lines and trailing blanks
        // count too.
        EXPECT_EQ(PrepareWindowText(form), expected) << c.Name;
    }
}

TEST(QLForms, PreparedTextParses)
{
    TQLForms forms;
    // The 7 counts both "end" lines; the two zeros are the empty action table and reserved block.
    forms.LoadFromText("1\n7\nobject MainWindow: TfmForm\n  BorderStyle = bsNone\n  Visible = True\n"
                       "  OnShow = FormShow\n  object TTimer\n  end\nend\n0\n0\n");
    const form::Object root = form::ParseFormText(PrepareWindowText(forms.Find("MainWindow")));
    EXPECT_EQ(root.Name, "MainWindow");
    EXPECT_EQ(root.ClassName, "TfmQLConfigWindow");
    // All three of the window's properties are of kinds that preparation drops, so none reaches
    // the parser.
    EXPECT_TRUE(root.Properties.empty());
    ASSERT_EQ(root.Children.size(), 1u);
    // "object TTimer" has no colon, and its single word is read as the class, not as the name.
    EXPECT_EQ(root.Children[0].ClassName, "TTimer");
}
