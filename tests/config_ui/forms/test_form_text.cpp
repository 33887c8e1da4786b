// Reading form texts into the form tree: values of every kind, objects and
// their headers, faults with their line numbers, and the limits.
//
// The expected listings were taken from an independent reader of the same
// notation; the listing format is FormTreeListing.h.
#include "config_ui/forms/FormText.h"

#include "config_ui/FormTreeListing.h"

#include <gtest/gtest.h>

#include <random>

using namespace qlc::form;
using qlc::form::testing::ListTree;

namespace {

// One row of the listing table: an input text and the complete listing of the tree it must give.
// ParseFormText builds the tree, ListTree turns it into text, and the two strings are compared as
// a whole, so an extra or missing node fails the row as surely as a wrong value.
struct ListingCase {
    // Becomes the test's name after its punctuation is replaced, so two rows must still differ in
    // their letters, digits or the places of the other characters. Duplicate test names are
    // refused by GoogleTest.
    const char* Name;
    // Built from a plain literal, which ends at the first zero byte. A row with such a byte inside
    // would need a string made with an explicit length.
    std::string Text;
    std::string Listing;
};

// Some literals are split in the middle of a word because a hex escape takes in every hex digit
// after it: "\xB1" followed directly by "adir" would swallow the a and the d. Listed strings are
// UTF-8 whatever the input bytes were. S and W tell plain from wide strings: #65 stays S, #233
// gives W. The pair #55357#56832 is D83D DE00 in hex, which joins to U+1F600 and lists as F0 9F 98
// 80, while half a pair alone lists as U+FFFD. $FFFFFFFFFFFFFFFF fills all 64 bits and so reads as
// -1.
const ListingCase kListingCases[] = {
    { "integers",
        "object A: T\n  A = 0\n  B = -5\n  C = $FF\n  D = $7FFFFFFFFFFFFFFF\n  E = $FFFFFFFFFFFFFFFF\n"
        "  F = -9223372036854775808\n  G = 2147483648\n  H = $0000000000000000001\nend\n",
        "O object A : T -\nP A = I 0\nP B = I -5\nP C = I 255\nP D = I 9223372036854775807\nP E = I -1\n"
        "P F = I -9223372036854775808\nP G = I 2147483648\nP H = I 1\nE\n" },
    { "reals",
        "object A: T\n  A = 1.5\n  B = 2e3\n  C = 1.5E-2\n  D = -0.25\n  E = 1.\n  F = 2.5s\n  G = 12.34c\n"
        "  H = 37774d\n  I = 12D\n  J = 6.02e+23\nend\n",
        "O object A : T -\nP A = R 1.5\nP B = R 2000\nP C = R 0.015\nP D = R -0.25\nP E = R 1\nP F = R 2.5\n"
        "P G = R 12.34\nP H = R 37774\nP I = R 12\nP J = R 6.02e+23\nE\n" },
    { "strings",
        "object A: T\n  A = 'a''b'#65'c' +\n    'd'\n  B = #233'a'\n  C = 'caf' + #233\n  D = ''\n"
        "  E = 'x'#13#10'y'\n  F = #55357#56832\n  G = ''''\n  H = 'a' +\n\n    #66 + 'c'\nend\n",
        "O object A : T -\nP A = S a'bAcd\nP B = W \xC3\xA9"
        "a\nP C = W caf\xC3\xA9\nP D = S \nP E = S x\r\ny\n"
        "P F = W \xF0\x9F\x98\x80\nP G = S '\nP H = S aBc\nE\n" },
    { "quoted Windows-1252 bytes",
        "object A: T\n  Caption = 'A\xF1"
        "adir \x80'\n  Hint = '\xE9'#233\nend\n",
        "O object A : T -\nP Caption = S A\xC3\xB1"
        "adir \xE2\x82\xAC\nP Hint = W \xC3\xA9\xC3\xA9\nE\n" },
    { "quoted UTF-8 bytes",
        "object A: T\n  Caption = 'A\xC3\xB1"
        "adir \xE2\x82\xAC'\nend\n",
        "O object A : T -\nP Caption = S A\xC3\xB1"
        "adir \xE2\x82\xAC\nE\n" },
    { "identifiers",
        "object A: T\n  A = clRed\n  B = Form1.Timer1\n  C = TRUE\n  D = false\n  E = Nil\n  _F1 = "
        "_x_2\nend\n",
        "O object A : T -\nP A = N clRed\nP B = N Form1.Timer1\nP C = N true\nP D = N false\nP E = N nil\n"
        "P _F1 = N _x_2\nE\n" },
    { "sets", "object A: T\n  Font.Style = [fsBold, fsItalic]\n  Anchors = []\n  B = [ a ,b,c ]\nend\n",
        "O object A : T -\nP Font.Style = T [fsBold,fsItalic]\nP Anchors = T []\nP B = T [a,b,c]\nE\n" },
    { "lists",
        "object A: T\n  Items.Strings = (\n    'a'\n    'b' + 'c')\n  B = (1 2.5 abc (x) ())\n  C = "
        "()\nend\n",
        "O object A : T -\nP Items.Strings = L 2\n- S a\n- S bc\nP B = L 5\n- I 1\n- R 2.5\n- N abc\n- L "
        "1\n- N x\n"
        "- L 0\nP C = L 0\nE\n" },
    { "collections",
        "object A: T\n  Columns = <\n    item\n      Width = 10\n      Title.Caption = 'x'\n    end\n    "
        "ITEM\n"
        "    End>\n  B = <>\n  C = <item D = <item E = 1 end> end>\nend\n",
        "O object A : T -\nP Columns = C 2\nitem -\nP Width = I 10\nP Title.Caption = S x\nend\nitem -\nend\n"
        "P B = C 0\nP C = C 1\nitem -\nP D = C 1\nitem -\nP E = I 1\nend\nend\nE\n" },
    { "binary",
        "object A: T\n  A = {}\n  B = { 0A 0b\n   ff\t}\n  Picture.Data = {\n    0A544A504547496D616765\n"
        "    0400000001020304}\nend\n",
        "O object A : T -\nP A = B 0 \nP B = B 3 0A0BFF\nP Picture.Data = B 19 "
        "0A544A504547496D6167650400000001020304\n"
        "E\n" },
    { "objects",
        "inherited Form1: TForm1 [2]\n  Caption = 'x'\n  object Panel1: TPanel\n    object Label1: TLabel\n"
        "      Font.Name = 'Arial'\n    end\n  end\n  object TTimer\n    Interval = 100\n  end\n"
        "  INLINE Frame1: TFrame1\n  end\n  Object B: T\n  END\nend\n",
        "O inherited Form1 : TForm1 2\nP Caption = S x\nO object Panel1 : TPanel -\nO object Label1 : TLabel "
        "-\n"
        "P Font.Name = S Arial\nE\nE\nO object  : TTimer -\nP Interval = I 100\nE\nO inline Frame1 : TFrame1 "
        "-\nE\n"
        "O object B : T -\nE\nE\n" },
    { "blanks in paths and headers", "object   A :  T\n  Font . Name = 'a'\n  object B:T end\nend\n",
        "O object A : T -\nP Font.Name = S a\nO object B : T -\nE\nE\n" },
    // Wider than the other reader on purpose: blanks and line ends between
    // the two digits of a byte are ignored as well.
    { "blanks inside a byte", "object A: T\n  B = { 0 A 0\n   b\tf\r\nf }\nend\n",
        "O object A : T -\nP B = B 3 0A0BFF\nE\n" },
    { "line ends CR LF and lone CR", "object A: T\r\n  X = (\r\n 1\r 2)\r  Y = {00\r\n 01}\rend\r",
        "O object A : T -\nP X = L 2\n- I 1\n- I 2\nP Y = B 2 0001\nE\n" },
    { "text after the root's end is not read", "object A: T\nend\nobject B: T\n  X = \n",
        "O object A : T -\nE\n" },
    { "leading byte-order mark", "\xEF\xBB\xBFobject A: T\n  X = '\xC3\xA9'\nend\n",
        "O object A : T -\nP X = S \xC3\xA9\nE\n" },
    // Wider than the other reader on purpose: integer set members, "item [n]",
    // a child position on an unnamed object and letters of any script in names.
    { "integer set members", "object A: T\n  S = [1, -2, $10, a]\nend\n",
        "O object A : T -\nP S = T [1,-2,$10,a]\nE\n" },
    { "item positions",
        "object A: T\n  C = <\n    item [3]\n      X = 1\n    end\n    item [ 0 ]\n    end>\nend\n",
        "O object A : T -\nP C = C 2\nitem 3\nP X = I 1\nend\nitem 0\nend\nE\n" },
    { "unnamed object with a child position", "object A: T\n  object TTimer [1]\n  end\nend\n",
        "O object A : T -\nO object  : TTimer 1\nE\nE\n" },
    { "non-ASCII names in UTF-8",
        "object A\xC3\xB1"
        "adir: TButton\n  OnClick = A\xC3\xB1"
        "adirClick\n  \xC3\xA9t\xC3\xA9.x = 1\nend\n",
        "O object A\xC3\xB1"
        "adir : TButton -\nP OnClick = N A\xC3\xB1"
        "adirClick\nP \xC3\xA9t\xC3\xA9.x = I 1\nE\n" },
    { "non-ASCII names in Windows-1252", "object \xBA: TLabel\nend\n", "O object \xC2\xBA : TLabel -\nE\n" },
    // Our own choices where the other reader differs: quoted UTF-8 stays UTF-8
    // in a wide string, and #codes past U+FFFF are characters.
    { "quoted UTF-8 in a wide string", "object A: T\n  Hint = '\xC3\xA9'#233#70000\nend\n",
        "O object A : T -\nP Hint = W \xC3\xA9\xC3\xA9\xF0\x91\x85\xB0\nE\n" },
    { "lone surrogate codes", "object A: T\n  X = #55357'a'#56832\nend\n",
        "O object A : T -\nP X = W \xEF\xBF\xBD"
        "a\xEF\xBF\xBD\nE\n" },
};

// Holds no state of its own; it only gives the parameterised test its row type.
class FormTextListing : public ::testing::TestWithParam<ListingCase> { };

TEST_P(FormTextListing, ParsesToTheExpectedTree)
{
    const ListingCase& c = GetParam();
    // A FormTextError is not caught here, so a refused text fails its own row and the other rows
    // still run.
    EXPECT_EQ(ListTree(ParseFormText(c.Text)), c.Listing);
}

// Each table row becomes a separate test that can be run or filtered by name. ValuesIn takes the
// whole array, so a new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Cases, FormTextListing, ::testing::ValuesIn(kListingCases),
    [](const ::testing::TestParamInfo<ListingCase>& info) {
        std::string name;
        // GoogleTest names may hold only letters, digits and underscores, so "non-ASCII names in
        // UTF-8" becomes "non_ASCII_names_in_UTF_8". The cast to unsigned char is needed because
        // isalnum is undefined for negative values, which a plain char can have.
        for (char ch : std::string(info.param.Name))
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// One text that must be refused, with the place and the wording of the fault.
struct ErrorCase {
    std::string Text;
    int Line;
    // Only a part of the fault text, found by search, so the parser may add detail around it
    // without breaking the row.
    const char* Fault;
};

const ErrorCase kErrorCases[] = {
    { "object A: T\n  X 1\nend\n", 2, "expected '=' after property name" },
    { "object A: T\n  X = 'abc\nend\n", 2, "unterminated string" },
    { "object A: T\n  X = 'abc", 2, "unterminated string" },
    { "object A: T\n  X = 1\n", 3, "expected 'end'" },
    { "object A: T\n  X = 1\n  object B: T\n    Y = 2\n", 5, "expected 'end'" },
    { "object A: T\n  object B: T\n  end\n  X = 1\nend\n", 4, "expected 'end'" },
    { "object A: T\n  X = {0AB}\nend\n", 2, "odd number" },
    { "object A: T\n  X = {0A B }\nend\n", 2, "odd number" },
    { "object A: T\n  X = {0A B\n  }\nend\n", 3, "odd number" },
    { "object A: T\n  X = {0A B\n  x}\nend\n", 3, "invalid character 'x'" },
    { "object A: T\n  X = { 0G }\nend\n", 2, "invalid character 'G'" },
    { "object A: T\n  X = { 00\n  11\n", 4, "binary data opened on line 2" },
    // Binary data is read only as a value: elsewhere '{' is the fault itself.
    { "object A: T\n  X = 1\n  {0A\n  xyz\nend\n", 3, "expected a property name, 'object' or 'end'" },
    { "object A: T\n  X = 1e\nend\n", 2, "invalid real number '1e'" },
    { "object A: T\n  X = - 5\nend\n", 2, "expected a value" },
    { "object A: T\n  X = -$10\nend\n", 2, "expected a value" },
    { "object A: T\n  X = $\nend\n", 2, "hexadecimal digits" },
    { "object A: T\n  X = $10000000000000000\nend\n", 2, "integer out of range" },
    { "object A: T\n  X = 9223372036854775808\nend\n", 2, "integer out of range" },
    { "object A: T\n  X = -9223372036854775809\nend\n", 2, "integer out of range" },
    { "object A: T\n  X = [a b]\nend\n", 2, "expected ',' or ']'" },
    { "object A: T\n  X = [a,]\nend\n", 2, "expected an identifier or integer" },
    { "object A: T\n  X = [a\nend\n", 3, "expected ',' or ']'" },
    { "object A: T\n  X = [fsBold, a.b]\nend\n", 2, "expected an identifier or integer" },
    { "object A: T\n  X = (1,2)\nend\n", 2, "expected a value" },
    { "object A: T\n  X = (1\n  2\n", 4, "expected ')'" },
    { "object A: T\n  X = 'x' #66\nend\n", 2, "expected a property name, 'object' or 'end'" },
    { "object A: T\n  X = 'a' +\n    1\nend\n", 3, "expected a string after '+'" },
    { "object A: T\n  X = #\nend\n", 2, "character code" },
    { "object A: T\n  X = #1114112\nend\n", 2, "character code out of range" },
    { "object a.b: T\nend\n", 1, "expected a name or class name after 'object'" },
    { "object A: T.U\nend\n", 1, "expected a class name after ':'" },
    { "object A:\n  X = 1\nend\n", 2, "expected a property name, 'object' or 'end'" },
    { "object A: T [x]\nend\n", 1, "expected an integer position" },
    { "object A: T [1\nend\n", 2, "expected ']'" },
    { "object A: T\nend\n  'unterminated\n", 3,
        "unterminated string" }, // the token after the root's end is read
    { "", 1, "expected 'object'" },
    { "\n\nend\n", 3, "expected 'object'" },
    { "object A: T\n  C = <\n    item\n      X = 1\n  >\nend\n", 5, "expected 'end' after the item" },
    { "object A: T\n  C = <\n    X = 1\n  >\nend\n", 3, "expected 'item' or '>'" },
    { "object A: T\n  X =\nend\n", 4, "expected 'end'" }, // "end" is read as the value
    { "object A: T\r  X = 1\r  Y 2\rend\r", 3, "expected '='" },
    { "object A: T\r\n  X = 1\r\n\r\n  Y 2\r\nend\r\n", 4, "expected '='" },
    { "object A: T\n  X.Y. = 1\nend\n", 2, "expected a property name after '.'" },
    { "object A: T\n  1 = 1\nend\n", 2, "expected a property name, 'object' or 'end'" },
};

TEST(FormText, FaultsCarryTheirLine)
{
    // The checks in the loop are EXPECTs, so one bad row does not hide the rest. An exception of
    // another type would leave the loop and end the test at that row.
    for (const ErrorCase& c : kErrorCases) {
        try {
            ParseFormText(c.Text);
            // Reached only when no exception was thrown, meaning that a faulty text was read as
            // good.
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const FormTextError& e) {
            // The input text is printed with the failure because the rows have no names.
            EXPECT_EQ(e.Line(), c.Line) << c.Text << "\n" << e.what();
            EXPECT_NE(e.Fault().find(c.Fault), std::string::npos) << c.Text << "\n" << e.what();
            EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.Line) + ": " + e.Fault());
        }
    }
}

// Checks what the listing leaves out: the source line of each node, the split property path and
// the suffix letter of a real. In a listing 2.5s shows only as R 2.5.
TEST(FormText, KeepsLinesKindsAndSuffixes)
{
    // The literal has one form line per source line because the checks below depend on the
    // numbering: the root is on 1, the properties A to D on 3 to 6, the item on 8 and the inner
    // object on 10.
    const Object root = ParseFormText("object Main: TForm\n"
                                      "  Font.Name = 'Arial'\n"
                                      "  A = 2.5s\n"
                                      "  B = 1.25\n"
                                      "  C = 12.34C\n"
                                      "  D = 37774d\n"
                                      "  E = <\n"
                                      "    item\n"
                                      "    end>\n"
                                      "  object TTimer\n"
                                      "  end\n"
                                      "end\n");
    EXPECT_EQ(root.Line, 1);
    EXPECT_EQ(root.Kind, Object::Keyword::Object);
    EXPECT_EQ(root.Name, "Main");
    EXPECT_EQ(root.ClassName, "TForm");
    EXPECT_FALSE(root.ChildPosition);
    // An ASSERT, since the code below indexes up to Properties[5] and would read past the end of a
    // shorter list. The inner object is not counted here; it belongs to Children.
    ASSERT_EQ(root.Properties.size(), 6u);
    const Property& font = root.Properties[0];
    EXPECT_EQ(font.Line, 2);
    EXPECT_EQ(font.Path, "Font.Name");
    // The path is kept both whole and cut at its dots.
    EXPECT_EQ(font.PathParts, (std::vector<std::string> { "Font", "Name" }));
    EXPECT_EQ(font.GetValue().Kind, ValueKind::String);
    EXPECT_FALSE(font.GetValue().Wide);
    // In the order of A to D. A real without a suffix holds '\0', and the capital C of 12.34C is
    // stored in lower case.
    const char suffixes[] = { 's', '\0', 'c', 'd' };
    for (int i = 0; i < 4; ++i) {
        const Value& v = root.Properties[1 + i].GetValue();
        EXPECT_EQ(v.Kind, ValueKind::Real);
        EXPECT_EQ(v.Line, 3 + i);
        EXPECT_EQ(v.RealSuffix, suffixes[i]) << i;
    }
    // Exact comparison is sound because 2.5 has an exact binary form; 12.34 has none and would
    // depend on rounding.
    EXPECT_EQ(root.Properties[1].GetValue().Real, 2.5L);
    const Value& collection = root.Properties[5].GetValue();
    ASSERT_EQ(collection.CollectionItems.size(), 1u);
    EXPECT_EQ(collection.CollectionItems[0].Line, 8);
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(root.Children[0].Line, 10);
    // A header with a single word gives the class, so TTimer leaves the name empty.
    EXPECT_EQ(root.Children[0].Name, "");
}

// Wraps the value 1 in the given brackets: levels 2 with "(" and ")" gives "X = ((1))". With
// "<item X = " and " end>" each level is a collection whose one item holds the next as its
// property.
std::string Nested(int levels, const std::string& open, const std::string& close)
{
    std::string text = "object A: T\n  X = ";
    for (int i = 0; i < levels; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < levels; ++i)
        text += close;
    return text + "\nend\n";
}

// Opens all objects before closing any, so each lies inside the one before it. The outermost is
// the root and counts as one of the levels.
std::string NestedObjects(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "object T\n";
    for (int i = 0; i < levels; ++i)
        text += "end\n";
    return text;
}

TEST(FormText, NestingIsBounded)
{
    // Both sides of the limit are tried for every construct that can nest. With a limit of 8 the
    // root takes level 1 and seven lists take 2 to 8; an eighth would be level 9. The 1 in the
    // middle takes no level, or seven lists would already fail. A collection and its item together
    // take one level, so the same counts hold for them.
    ParseLimits limits;
    limits.MaxDepth = 8;
    // The root is level 1 and a property's value one level below its object.
    EXPECT_NO_THROW(ParseFormText(Nested(7, "(", ")"), limits));
    EXPECT_THROW(ParseFormText(Nested(8, "(", ")"), limits), FormTextError);
    EXPECT_NO_THROW(ParseFormText(Nested(7, "<item X = ", " end>"), limits));
    EXPECT_THROW(ParseFormText(Nested(8, "<item X = ", " end>"), limits), FormTextError);
    // Eight here against seven above, because the root is itself one of the eight objects.
    EXPECT_NO_THROW(ParseFormText(NestedObjects(8), limits));
    EXPECT_THROW(ParseFormText(NestedObjects(9), limits), FormTextError);
    // Far past the default limit: refused, never a stack overflow.
    for (const std::string& text :
        { Nested(200000, "(", ")"), Nested(200000, "<item X = ", " end>"), NestedObjects(200000) }) {
        try {
            // No limits are passed, so this runs with the defaults.
            ParseFormText(text);
            ADD_FAILURE() << "deep nesting accepted";
        } catch (const FormTextError& e) {
            // The message is checked, not just the exception type, so a refusal for some other
            // reason does not pass. It also pins the default limit of 64; changing that default
            // means changing this text.
            EXPECT_NE(e.Fault().find("nested deeper than 64 levels"), std::string::npos) << e.what();
        }
    }
}

// The limit is inclusive: the text has 28 bytes, is read with a limit of 28 and refused with 27.
TEST(FormText, RefusesTextsOverTheSizeLimit)
{
    const std::string text = "object A: T\n  X = 'abc'\nend\n";
    ParseLimits limits;
    limits.MaxTextBytes = text.size();
    EXPECT_NO_THROW(ParseFormText(text, limits));
    limits.MaxTextBytes = text.size() - 1;
    EXPECT_THROW(ParseFormText(text, limits), FormTextError);
}

// Every prefix and many damaged copies of a text that uses every kind of
// value either parse or fail with FormTextError: no other exception, no crash.
TEST(FormText, DamagedTextsFailCleanly)
{
    // Mixes CR LF, LF and lone CR and starts with a byte-order mark, so cuts and edits can land in
    // those too. A new kind of value should be added here to be covered by the damage below.
    const std::string good = "\xEF\xBB\xBFobject Form1: TForm1 [0]\r\n"
                             "  Caption = 'A''b'#233'c' +\r\n    'd'\r\n"
                             "  Font.Style = [fsBold, 1]\n  Left = $1F\n  Scale = 1.5e3s\n"
                             "  Items.Strings = ('x' 2 (y) z.w)\n"
                             "  Cols = <item [1] W = 2 end item end>\n"
                             "  Picture.Data = {0A 54\n 4A}\n"
                             "  object TTimer\r    Interval = 100\r  end\nend\n";
    // If the undamaged text were refused, the later rounds could all fail at the same early spot
    // and prove little, so the test stops here.
    ASSERT_NO_THROW(ParseFormText(good));
    // Starts with the empty text and cuts at every byte, thus also inside the byte-order mark,
    // between CR and LF and within strings. Either outcome is accepted, as a cut that loses only
    // the last line break still leaves a whole form.
    for (size_t n = 0; n < good.size(); ++n) {
        try {
            ParseFormText(good.substr(0, n));
        } catch (const FormTextError&) {
        }
    }
    // The fixed seed makes each run damage the text in the same way, so a failure can be repeated.
    // The generator's numbers are set by the C++ standard, while those of the library's
    // distributions are not, and plain remainders keep the edits the same on every platform.
    std::mt19937 random(20240611);
    // Mostly characters that mean something in the notation, so edits tend to open, close or join
    // constructs, plus bytes that break UTF-8 sequences.
    const std::string alphabet = "'#$+-.,:=()[]<>{}09AaEeSs_ \r\n\t\x80\xC3\xFF";
    for (int round = 0; round < 3000; ++round) {
        // Each round starts again from the good text, so damage does not pile up beyond four
        // edits.
        std::string text = good;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The size is taken anew for each edit because inserting and erasing change it. It
            // cannot reach zero, which would break the remainder, since at most four bytes are
            // erased from a much longer text.
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                text[at] = c;
                break;
            case 1:
                // Inserts before the byte at this position, so nothing is ever added after the
                // last byte.
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            default:
                text.erase(at, 1);
                break;
            }
        }
        try {
            ParseFormText(text);
        } catch (const FormTextError& e) {
            // The right line is unknown for random damage, but it must be a real one, counted from
            // 1.
            EXPECT_GE(e.Line(), 1);
        }
    }
}

} // namespace
