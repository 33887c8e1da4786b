// Building live windows from window texts: classes, properties, errors,
// layout, stacking and what the window draws.
#include "config_ui/WindowTestSupport.h"
#include "config_ui/controls/MyBevel.h"
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"
#include "config_ui/controls/MyShape.h"
#include "config_ui/controls/pictures/PicturePreview.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/NamedConstants.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowReader.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/ui/widgets/SystemColors.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QValidator>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// Reads window texts into live windows and checks the result at three levels: the component's own
// values, the Qt widget behind it, and the pixels of RenderToImage. Most tests build a small body
// with ReadBody, then look components up by name through FindComponent or Widget. Layout tests
// resize the root and render again, because rendering is what applies the new size. Two tests use
// PrepareWindowText, which strips and renames parts of a form's text before ReadWindow gets it.
class WindowReaderTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// A 4 x 3 picture: red, green, blue and white columns, the bottom-left pixel black.
Bitmap SmallPicture()
{
    Bitmap b(4, 3);
    const Pixel cols[] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255) };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            b.At(x, y) = cols[x];
    // At(0, 2) is the bottom-left pixel, whose colour a transparent image leaves out. Black occurs
    // nowhere else in the picture, so exactly one pixel should turn transparent.
    b.At(0, 2) = RGB(0, 0, 0);
    return b;
}

} // namespace

// An empty body fixes the defaults that other tests lean on, such as the 11 pixel font and a
// window without components. A change of a default shows here first.
TEST_F(WindowReaderTest, BuiltInLookWithoutProperties)
{
    auto w = ReadBody("");
    EXPECT_EQ(w->Name, "MainWindow");
    EXPECT_EQ(w->Caption(), "fmQLCOnfigWindow");
    EXPECT_FALSE(w->NoFrame);
    EXPECT_FALSE(w->ShowButtons);
    EXPECT_EQ(w->CurrentIndex, 0);
    EXPECT_TRUE(w->Components().empty());
    QWidget* root = RootOf(*w);
    ASSERT_NE(root, nullptr);
    // QColor::rgb carries the alpha value in its top byte; the mask removes it so that only the
    // colour is compared.
    EXPECT_EQ(root->palette().color(QPalette::Window).rgb() & 0xFFFFFFu, ColorToRGB(clBtnFace));
    EXPECT_EQ(root->font().pixelSize(), 11);
    EXPECT_TRUE(root->font().families().contains("Liberation Sans"));
}

TEST_F(WindowReaderTest, WindowPropertiesAndExtraBooleans)
{
    // The doubled quote inside the caption stands for a single one. Several lines, such as
    // OldCreateOrder and TextHeight, have no check below; they are here because reading them must
    // not raise an error.
    auto w = ReadBody(
        "  Left = 10\r\n  Top = 20\r\n  Caption = 'Ocean ''Dreams'''\r\n  ClientWidth = 400\r\n"
        "  ClientHeight = 319\r\n  Color = clWhite\r\n  Font.Charset = DEFAULT_CHARSET\r\n"
        "  Font.Color = clWindowText\r\n  Font.Height = -13\r\n  Font.Name = 'Tahoma'\r\n"
        "  Font.Style = [fsBold]\r\n  NoFrame = True\r\n  Sizeable = True\r\n  ShowButtons = True\r\n"
        "  MaximizeButton = True\r\n  MinimizeButton = False\r\n  MaximizeOnShow = True\r\n"
        "  ShowInTaskBarAlways = True\r\n  AutoScroll = False\r\n  KeyPreview = True\r\n"
        "  OldCreateOrder = False\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n  Tag = 7\r\n");
    EXPECT_EQ(w->Caption(), "Ocean 'Dreams'");
    EXPECT_EQ(w->ClientWidth(), 400);
    EXPECT_EQ(w->ClientHeight(), 319);
    EXPECT_TRUE(w->NoFrame);
    EXPECT_TRUE(w->Sizeable);
    EXPECT_TRUE(w->ShowButtons);
    EXPECT_TRUE(w->MaximizeButton);
    EXPECT_FALSE(w->MinimizeButton);
    EXPECT_TRUE(w->MaximizeOnShow);
    EXPECT_EQ(w->Tag, 7);
    QWidget* root = RootOf(*w);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->palette().color(QPalette::Window), QColor(255, 255, 255));
    // A negative Font.Height gives the size of the characters without the sign, so -13 becomes 13
    // pixels.
    EXPECT_EQ(root->font().pixelSize(), 13);
    EXPECT_TRUE(root->font().bold());
    // An outer size alone leaves room for the frame.
    auto outer = ReadBody("  Width = 300\r\n  Height = 200\r\n");
    EXPECT_LT(outer->ClientWidth(), 300);
    EXPECT_LT(outer->ClientHeight(), 200);
}

// One text holds an object of every class the reader is expected to know here, with many of its
// properties. An unknown class or property would throw in ReadBody, so reaching the checks already
// shows that the names are accepted; the checks then sample the values.
TEST_F(WindowReaderTest, EveryClassBuildsWithItsProperties)
{
    const std::string bmp = PictureValue("TBitmap", EncodeBmp(SmallPicture()));
    // ActivePage names TabSheet2 before that sheet appears in the text, so the page can be chosen
    // only after the children are read. The timer stands last and has no name, which the checks at
    // the end use to find it.
    const std::string text
        = "  Caption = 'All'\r\n  ClientWidth = 500\r\n  ClientHeight = 400\r\n"
          "  object Label1: TLabel\r\n    Left = 1\r\n    Top = 2\r\n    Width = 50\r\n"
          "    Height = 14\r\n    Cursor = crHandPoint\r\n    Hint = 'Go'\r\n    Align = alNone\r\n"
          "    Alignment = taCenter\r\n    AutoSize = False\r\n    Caption = '&Label'\r\n"
          "    Color = clRed\r\n    Font.Charset = ANSI_CHARSET\r\n    Font.Color = clBlue\r\n"
          "    Font.Height = -16\r\n    Font.Name = 'Times New Roman'\r\n"
          "    Font.Style = [fsItalic, fsUnderline]\r\n    Layout = tlCenter\r\n"
          "    ParentFont = False\r\n    ParentShowHint = False\r\n    ShowHint = True\r\n"
          "    Transparent = True\r\n    WordWrap = True\r\n    Tag = 7\r\n  end\r\n"
          "  object Image1: TImage\r\n    Left = 60\r\n    Top = 0\r\n    Width = 40\r\n"
          "    Height = 30\r\n    Align = alNone\r\n    AutoSize = True\r\n    Center = True\r\n"
          "    Cursor = crHandPoint\r\n    Hint = 'Picture'\r\n    ShowHint = True\r\n"
          "    Picture.Data = "
        + bmp
        + "\r\n    Stretch = False\r\n    Transparent = False\r\n  end\r\n"
          "  object BitBtn1: TBitBtn\r\n    Left = 0\r\n    Top = 40\r\n    Width = 75\r\n    Height = 25\r\n"
          "    Caption = 'OK'\r\n    Cursor = crHandPoint\r\n    Font.Height = -11\r\n    Glyph.Data = "
        + bmp
        + "\r\n    NumGlyphs = 2\r\n    Hint = 'ok'\r\n    ShowHint = True\r\n    TabOrder = 1\r\n  end\r\n"
          "  object MyBevel1: TMyBevel\r\n    Left = 0\r\n    Top = 70\r\n    Width = 50\r\n    Height = "
          "50\r\n"
          "    Align = alNone\r\n    Shape = bsFrame\r\n    Style = bsRaised\r\n  end\r\n"
          "  object MyShape1: TMyShape\r\n    Left = 60\r\n    Top = 70\r\n    Width = 20\r\n    Height = "
          "20\r\n"
          "    Align = alNone\r\n    Brush.Color = clYellow\r\n    Brush.Style = bsSolid\r\n"
          "    Pen.Color = clRed\r\n    Pen.Width = 2\r\n    Shape = stCircle\r\n  end\r\n"
          "  object Shape1: TShape\r\n    Left = 90\r\n    Top = 70\r\n    Width = 20\r\n    Height = 20\r\n"
          "    Brush.Style = bsClear\r\n    Shape = stRoundRect\r\n  end\r\n"
          "  object Panel1: TPanel\r\n    Left = 120\r\n    Top = 70\r\n    Width = 100\r\n    Height = "
          "60\r\n"
          "    Align = alNone\r\n    BevelInner = bvLowered\r\n    BevelOuter = bvRaised\r\n"
          "    Caption = 'Panel'\r\n    Color = clSilver\r\n    TabOrder = 2\r\n"
          "    object Button1: TButton\r\n      Left = 5\r\n      Top = 5\r\n      Width = 50\r\n"
          "      Height = 20\r\n      Caption = '&Go'\r\n      TabOrder = 0\r\n    end\r\n  end\r\n"
          "  object PageControl1: TPageControl\r\n    Left = 230\r\n    Top = 0\r\n    Width = 200\r\n"
          "    Height = 150\r\n    ActivePage = TabSheet2\r\n    Align = alNone\r\n    Font.Height = -12\r\n"
          "    HotTrack = True\r\n    Style = tsTabs\r\n    TabPosition = tpBottom\r\n    TabOrder = 3\r\n"
          "    object TabSheet1: TTabSheet\r\n      Caption = 'One'\r\n"
          "      object CheckBox1: TCheckBox\r\n        Left = 4\r\n        Top = 4\r\n        Width = 90\r\n"
          "        Height = 17\r\n        Caption = 'Check'\r\n        Checked = True\r\n        TabOrder = "
          "0\r\n"
          "      end\r\n    end\r\n    object TabSheet2: TTabSheet\r\n      Caption = 'Two'\r\n      "
          "ImageIndex = 1\r\n"
          "    end\r\n  end\r\n"
          "  object MyButton1: TMyButton\r\n    Left = 0\r\n    Top = 130\r\n    Width = 10\r\n    Height = "
          "10\r\n"
          "    Caption = '&Next'\r\n    Font.Height = -11\r\n    ShowCaption = True\r\n    ButtonUp.Data = "
        + bmp + "\r\n    ButtonDown.Data = " + bmp + "\r\n    ButtonOver.Data = " + bmp
        + "\r\n    Transparent = False\r\n  end\r\n"
          "  object QLThumbnail21: TQLThumbnail2\r\n    Left = 0\r\n    Top = 160\r\n    Width = 350\r\n"
          "    Height = 100\r\n    Align = alNone\r\n    Ctl3D = False\r\n    ShowCheckBox = True\r\n"
          "    ShowTitle = True\r\n    MultiRows = False\r\n    Color = clWhite\r\n    PictureWidth = 100\r\n"
          "    PictureHeight = 75\r\n  end\r\n"
          "  object QLPreview1: TQLPreview\r\n    Left = 360\r\n    Top = 160\r\n    Width = 100\r\n"
          "    Height = 80\r\n    Align = alNone\r\n    Cursor = crCross\r\n    ShowHint = True\r\n"
          "    Hint = 'Preview'\r\n  end\r\n"
          "  object MyMemo1: TMyMemo\r\n    Left = 0\r\n    Top = 270\r\n    Width = 200\r\n    Height = "
          "60\r\n"
          "    Align = alNone\r\n    BorderStyle = bsNone\r\n    Ctl3D = False\r\n    Color = clInfoBk\r\n"
          "    WordWrap = False\r\n    Font.Height = -11\r\n    Text = 'First'#13#10'Second'\r\n    TabOrder "
          "= 4\r\n"
          "  end\r\n"
          "  object Edit1: TEdit\r\n    Left = 210\r\n    Top = 270\r\n    Width = 100\r\n    Height = 21\r\n"
          "    BorderStyle = bsSingle\r\n    Ctl3D = True\r\n    Color = clWindow\r\n    Font.Height = "
          "-11\r\n"
          "    TabOrder = 5\r\n    Text = 'typed'\r\n  end\r\n"
          "  object Form1: TForm\r\n    Left = 320\r\n    Top = 270\r\n    Width = 60\r\n    Height = 60\r\n"
          "    Caption = 'Inner'\r\n  end\r\n"
          "  object Inner2: TfmQLCOnfigWindow\r\n    Left = 390\r\n    Top = 270\r\n    Width = 60\r\n"
          "    Height = 60\r\n  end\r\n"
          "  object TTimer\r\n    Enabled = False\r\n    Interval = 250\r\n    Left = 8\r\n    Top = 8\r\n  "
          "end\r\n";
    auto w = ReadBody(text);

    std::vector<std::string> classes;
    for (const auto& c : w->Components())
        classes.push_back(c->ClassName());
    // Components come in the order of the text, a container ahead of its children: the check box
    // follows its own tab sheet and comes before the second one. The list is flat, so nesting
    // shows in Parent instead.
    EXPECT_EQ(classes,
        (std::vector<std::string> { "TLabel", "TImage", "TBitBtn", "TMyBevel", "TMyShape", "TShape", "TPanel",
            "TButton", "TPageControl", "TTabSheet", "TCheckBox", "TTabSheet", "TMyButton", "TQLThumbnail2",
            "TQLPreview", "TMyMemo", "TEdit", "TForm", "TfmQLCOnfigWindow", "TTimer" }));

    // The text spells it Label1; component names are looked up without regard to case.
    TComponent* label = w->FindComponent("label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Tag, 7);
    EXPECT_EQ(label->Caption(), "&Label");
    // Rect holds left, top, right and bottom, the last two being the first pixels outside: 1 + 50
    // = 51 and 2 + 14 = 16. The expected rectangles further down are written the same way.
    EXPECT_EQ(label->Bounds(), (Rect { 1, 2, 51, 16 }));
    QWidget* lw = Widget(*w, "Label1");
    ASSERT_NE(lw, nullptr);
    EXPECT_EQ(lw->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(lw->toolTip(), "Go");
    EXPECT_EQ(lw->font().pixelSize(), 16);
    EXPECT_TRUE(lw->font().italic());
    EXPECT_TRUE(lw->font().underline());
    EXPECT_FALSE(lw->font().bold());
    // Font names in the text are replaced by a metric-compatible family: Times New Roman gives
    // Liberation Serif, and in later tests Courier New gives Liberation Mono.
    EXPECT_TRUE(lw->font().families().contains("Liberation Serif"));
    EXPECT_EQ(lw->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    // AutoSize takes the picture's size.
    EXPECT_EQ(w->FindComponent("Image1")->Bounds(), (Rect { 60, 0, 64, 3 }));
    auto* bitBtn = Widget<QPushButton>(*w, "BitBtn1");
    ASSERT_NE(bitBtn, nullptr);
    EXPECT_EQ(bitBtn->text(), "OK");
    // The picture is 4 pixels wide and NumGlyphs is 2, so one glyph is 4 / 2 = 2 pixels wide and
    // keeps the height of 3.
    EXPECT_EQ(bitBtn->iconSize(), QSize(2, 3)); // two glyphs side by side
    EXPECT_EQ(w->FindComponent("MyBevel1")->Bevel()->Shape, BevelShape::Frame);
    EXPECT_EQ(w->FindComponent("MyBevel1")->Bevel()->Style, BevelStyle::Raised);
    const TMyShape* shape = w->FindComponent("MyShape1")->Shape();
    EXPECT_EQ(shape->Shape, ShapeType::Circle);
    // These colour numbers hold blue in the high byte and red in the low one: yellow, which is red
    // and green, is 0x00FFFF, and red is 0x0000FF.
    EXPECT_EQ(shape->BrushColor, 0x00FFFF);
    EXPECT_EQ(shape->PenColor, 0x0000FF);
    EXPECT_EQ(shape->PenWidth, 2);
    EXPECT_EQ(w->FindComponent("Shape1")->Shape()->BrushKind, BrushStyle::Clear);
    EXPECT_EQ(w->FindComponent("Shape1")->Shape()->Shape, ShapeType::RoundRect);

    TComponent* button = w->FindComponent("Button1");
    EXPECT_EQ(button->Parent, w->FindComponent("Panel1"));
    // Bounds count from the parent, WindowBounds from the window: the panel at 120, 70 plus the
    // button at 5, 5 gives 125, 75, and the size of 50 x 20 gives the far corner 175, 95.
    EXPECT_EQ(button->WindowBounds(), (Rect { 125, 75, 175, 95 }));
    EXPECT_EQ(Widget<QPushButton>(*w, "Button1")->text(), "&Go");

    auto* tabs = Widget<QTabWidget>(*w, "PageControl1");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "One");
    // Tab indexes start at 0, so TabSheet2 as the active page is index 1.
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w->FindComponent("CheckBox1")->Parent, w->FindComponent("TabSheet1"));
    EXPECT_TRUE(Widget<QCheckBox>(*w, "CheckBox1")->isChecked());
    // Controls on a page sit inside the page control, before the window is ever shown.
    const Rect page = w->FindComponent("PageControl1")->WindowBounds();
    const Rect check = w->FindComponent("CheckBox1")->WindowBounds();
    // The check box sits at 4, 4 on its sheet, and the sheet can't start outside the page control,
    // so 4 is the least distance. The exact place depends on the tab bar and the frame, hence
    // bounds rather than fixed numbers.
    EXPECT_GE(check.left, page.left + 4);
    EXPECT_GE(check.top, page.top + 4);
    EXPECT_LE(check.right, page.right);
    EXPECT_LE(check.bottom, page.bottom);

    TMyButton* myButton = w->FindComponent("MyButton1")->MyButton();
    ASSERT_NE(myButton, nullptr);
    EXPECT_TRUE(myButton->ShowCaption());
    EXPECT_FALSE(myButton->Transparent());
    EXPECT_EQ(myButton->ButtonUp().Width(), 4);
    // The text asks for 10 x 10, but the button takes the size of its 4 x 3 picture: 0 + 4 and 130
    // + 3.
    EXPECT_EQ(w->FindComponent("MyButton1")->Bounds(), (Rect { 0, 130, 4, 133 })); // AutoSize

    const TQLThumbnail2* grid = w->FindComponent("QLThumbnail21")->Thumbnail();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->PictureWidth(), 100);
    EXPECT_EQ(grid->PictureHeight(), 75);
    EXPECT_TRUE(grid->ShowCheckBox());
    EXPECT_TRUE(grid->ShowTitle());
    EXPECT_FALSE(grid->MultiRows());
    EXPECT_FALSE(grid->Ctl3D);
    ASSERT_NE(w->FindComponent("QLPreview1")->Preview(), nullptr);
    EXPECT_EQ(Widget(*w, "QLPreview1")->cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(Widget(*w, "QLPreview1")->toolTip(), "Preview");

    TMyMemo* memo = w->FindComponent("MyMemo1")->MyMemo();
    ASSERT_NE(memo, nullptr);
    // The #13#10 in the text splits the memo into two lines, and Caption joins them again with the
    // same line break.
    EXPECT_EQ(memo->Lines(), (std::vector<std::string> { "First", "Second" }));
    EXPECT_FALSE(memo->WordWrap);
    EXPECT_EQ(w->FindComponent("MyMemo1")->Caption(), "First\r\nSecond");
    EXPECT_EQ(Widget<QLineEdit>(*w, "Edit1")->text(), "typed");

    // An object without a name can't be found by one, so the timer is taken from the end of the
    // list, where the text put it.
    TComponent* timer = w->Components().back().get();
    EXPECT_EQ(timer->Name(), "");
    EXPECT_FALSE(timer->IsControl());
    ASSERT_NE(timer->Timer(), nullptr);
    EXPECT_FALSE(timer->Timer()->Enabled);
    EXPECT_EQ(timer->Timer()->Interval, 250);
}

// Each case builds a window with one control X and one property, and a predicate looks at the
// widget, the component or both. To cover another property, add a row; the loop needs no change.
TEST_F(WindowReaderTest, PropertyValuesReachTheWidgets)
{
    struct Case {
        const char* cls;
        const char* property;
        std::function<bool(QWidget*, TComponent&)> holds;
    };
    // Numbers stand in for names in some rows: Cursor = -22 must give the same shape as a named
    // cursor would. Font.Size is in points, and at 96 pixels per inch 12 points are 12 * 96 / 72 =
    // 16 pixels.
    const Case cases[] = {
        { "TLabel", "Visible = False",
            [](QWidget* w, TComponent& c) { return w->isHidden() && !c.Visible(); } },
        { "TLabel", "Enabled = False",
            [](QWidget* w, TComponent& c) { return !w->isEnabled() && !c.Enabled(); } },
        { "TLabel", "Cursor = crIBeam",
            [](QWidget* w, TComponent&) { return w->cursor().shape() == Qt::IBeamCursor; } },
        { "TLabel", "Cursor = -22",
            [](QWidget* w, TComponent&) { return w->cursor().shape() == Qt::SizeAllCursor; } },
        { "TLabel", "Color = $000080FF",
            [](QWidget* w, TComponent&) {
                // The hexadecimal value reads blue, green, red from the left: 00, 80, FF. That
                // makes red 255, green 128 and blue 0.
                return w->palette().color(QPalette::Window) == QColor(255, 128, 0);
            } },
        { "TLabel", "Font.Size = 12", [](QWidget* w, TComponent&) { return w->font().pixelSize() == 16; } },
        // A positive height is the whole cell: the characters are smaller.
        { "TLabel", "Font.Height = 16",
            [](QWidget* w, TComponent&) {
                return w->font().pixelSize() > 10 && w->font().pixelSize() < 16;
            } },
        { "TLabel", "Font.Style = [fsBold, fsStrikeOut]",
            [](QWidget* w, TComponent&) { return w->font().bold() && w->font().strikeOut(); } },
        { "TLabel", "Font.Name = 'Courier New'",
            [](QWidget* w, TComponent&) { return w->font().families().contains("Liberation Mono"); } },
        { "TLabel", "Hint = 'no tip without ShowHint'",
            [](QWidget* w, TComponent&) { return w->toolTip().isEmpty(); } },
        { "TLabel", "Caption = 'A'#13'B'", [](QWidget*, TComponent& c) { return c.Caption() == "A\rB"; } },
        { "TEdit", "Text = 'x'",
            [](QWidget* w, TComponent& c) { return c.Caption() == "x" && qobject_cast<QLineEdit*>(w); } },
        { "TEdit", "Color = clYellow",
            [](QWidget* w, TComponent&) {
                // A text field paints its background with the Base role, whereas labels and panels
                // use Window, so the same Color property has to reach a different role here.
                return w->palette().color(QPalette::Base) == QColor(255, 255, 0);
            } },
        { "TButton", "Enabled = False", [](QWidget* w, TComponent&) { return !w->isEnabled(); } },
        { "TCheckBox", "State = cbGrayed",
            [](QWidget* w, TComponent&) {
                return qobject_cast<QCheckBox*>(w)->checkState() == Qt::PartiallyChecked;
            } },
        { "TMyButton", "Enabled = False", [](QWidget*, TComponent& c) { return !c.MyButton()->Enabled(); } },
        { "TMyButton", "AutoSize = False",
            [](QWidget*, TComponent& c) { return !c.MyButton()->AutoSize(); } },
        { "TPanel", "Caption = 'P'", [](QWidget*, TComponent& c) { return c.Caption() == "P"; } },
        { "TPanel", "Color = clBlue",
            [](QWidget* w, TComponent&) {
                return w->palette().color(QPalette::Window) == QColor(0, 0, 255);
            } },
        { "TMyMemo", "WordWrap = True",
            [](QWidget* w, TComponent&) {
                auto* m = qobject_cast<QPlainTextEdit*>(w);
                // With WordWrap set and no ScrollBars given, both bars stay off, and Tab leaves
                // the memo for the next control. The WantTabs row below checks the opposite for
                // Tab.
                return m->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                    && m->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && m->tabChangesFocus();
            } },
        { "TMyMemo", "ScrollBars = ssVertical",
            [](QWidget* w, TComponent&) {
                // The vertical bar is shown permanently, not just when the text overflows; the
                // other direction stays off.
                auto* m = qobject_cast<QPlainTextEdit*>(w);
                return m->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                    && m->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            } },
        { "TMyMemo", "Alignment = taRightJustify",
            [](QWidget* w, TComponent&) {
                // The alignment is stored as the document's default text option, so it holds for
                // the whole memo and not for single paragraphs. The mask ignores the vertical
                // flags.
                return (qobject_cast<QPlainTextEdit*>(w)->document()->defaultTextOption().alignment()
                           & Qt::AlignRight)
                    != 0;
            } },
        { "TMyMemo", "WantTabs = True",
            [](QWidget* w, TComponent&) { return !qobject_cast<QPlainTextEdit*>(w)->tabChangesFocus(); } },
        { "TEdit", "Text = 'Mixed'\r\n    CharCase = ecUpperCase",
            [](QWidget* w, TComponent& c) {
                // CharCase comes after Text in this case, so text that is already set has to be
                // converted as well. Both the component's caption and the widget's text must show
                // the change.
                return c.Caption() == "MIXED" && qobject_cast<QLineEdit*>(w)->text() == "MIXED";
            } },
        { "TEdit", "NumbersOnly = True",
            [](QWidget* w, TComponent&) {
                // QValidator::validate takes its text and position by non-const reference, which
                // is why both inputs are named variables. One letter among digits must make the
                // input Invalid, not merely Intermediate, so that it can't be typed at all.
                QString typed = "4a";
                int at = 0;
                const QValidator* v = qobject_cast<QLineEdit*>(w)->validator();
                QString digits = "42";
                return v && v->validate(typed, at) == QValidator::Invalid
                    && v->validate(digits, at) == QValidator::Acceptable;
            } },
        { "TEdit", "TextHint = 'a number'",
            [](QWidget* w, TComponent&) {
                return qobject_cast<QLineEdit*>(w)->placeholderText() == "a number";
            } },
        { "TEdit", "Alignment = taCenter",
            [](QWidget* w, TComponent&) {
                return (qobject_cast<QLineEdit*>(w)->alignment() & Qt::AlignHCenter) != 0;
            } },
        { "TCheckBox", "Alignment = taLeftJustify",
            [](QWidget* w, TComponent&) { return w->layoutDirection() == Qt::RightToLeft; } },
        { "TQLThumbnail2", "ScrollBars = ssNone",
            [](QWidget*, TComponent& c) { return c.Thumbnail()->ScrollBars() == GridScrollBars::None; } },
    };
    for (const Case& c : cases) {
        // The property text goes in after a four-space indent; a case that needs two properties
        // brings the line break and indent itself, as the CharCase one does. X gets a size so that
        // every class is built with an area.
        auto w = ReadBody(std::string("  object X: ") + c.cls
            + "\r\n    Width = 20\r\n    Height = 10\r\n    " + c.property + "\r\n  end\r\n");
        TComponent* comp = w->FindComponent("X");
        ASSERT_NE(comp, nullptr) << c.cls;
        QWidget* widget = Widget(*w, "X");
        ASSERT_NE(widget, nullptr) << c.cls;
        EXPECT_TRUE(c.holds(widget, *comp)) << c.cls << " " << c.property;
    }
}

// A hint becomes a tool tip only where ShowHint holds, and a control without its own setting takes
// that of its parent.
TEST_F(WindowReaderTest, HintsFollowParentShowHint)
{
    // A inherits True from the window. B turns inheriting off and sets no ShowHint, so it has no
    // tip. C inherits from the panel, whose False outweighs the window's True.
    auto w = ReadBody("  ShowHint = True\r\n"
                      "  object A: TLabel\r\n    Hint = 'a'\r\n  end\r\n"
                      "  object B: TLabel\r\n    Hint = 'b'\r\n    ParentShowHint = False\r\n  end\r\n"
                      "  object P: TPanel\r\n    ShowHint = False\r\n"
                      "    object C: TLabel\r\n      Hint = 'c'\r\n    end\r\n  end\r\n");
    EXPECT_EQ(Widget(*w, "A")->toolTip(), "a");
    EXPECT_EQ(Widget(*w, "B")->toolTip(), "");
    EXPECT_EQ(Widget(*w, "C")->toolTip(), "");
}

// Every broken text must throw a WindowReadError whose message starts with the line of the fault
// and names the property or class concerned.
TEST_F(WindowReaderTest, ErrorsNameTheLine)
{
    const std::pair<std::string, std::string> cases[] = {
        { "  object L: TFoo\r\n  end\r\n", "line 2: class TFoo is not available" },
        { "  object L: TLabel\r\n    Foo = 1\r\n  end\r\n", "line 3: property Foo does not exist on TLabel" },
        { "  object L: TLabel\r\n    Left = 'x'\r\n  end\r\n", "line 3: Integer expected for Left" },
        { "  object L: TLabel\r\n    Width = True\r\n  end\r\n", "line 3: Integer expected for Width" },
        { "  object L: TLabel\r\n    Visible = 1\r\n  end\r\n", "line 3: Boolean expected for Visible" },
        { "  object L: TLabel\r\n    Caption = 5\r\n  end\r\n", "line 3: String expected for Caption" },
        { "  object L: TLabel\r\n    Align = alMiddle\r\n  end\r\n",
            "line 3: invalid value alMiddle for Align" },
        { "  object L: TLabel\r\n    Color = clPink\r\n  end\r\n", "line 3: invalid value clPink for Color" },
        { "  object L: TLabel\r\n    Font.Style = [fsBlink]\r\n  end\r\n",
            "line 3: invalid value fsBlink for Font.Style" },
        { "  object L: TTimer\r\n    Caption = 'x'\r\n  end\r\n",
            "line 3: property Caption does not exist on TTimer" },
        { "  object S: TShape\r\n    Brush.Colour = clRed\r\n  end\r\n",
            "line 3: property Brush.Colour does not exist on TShape" },
        { "  object B: TButton\r\n    Picture.Data = {00}\r\n  end\r\n",
            "line 3: property Picture.Data does not exist on TButton" },
        { "  Caption = 7\r\n", "line 2: String expected for Caption" },
        { "  HorzScrollBar.Colour = clRed\r\n",
            "line 2: property HorzScrollBar.Colour does not exist on the window's scroll bar" },
        { "  VertScrollBar.Tracking = 1\r\n", "line 2: Boolean expected for VertScrollBar.Tracking" },
        // Further Booleans are accepted on the window only.
        { "  object L: TLabel\r\n    ShowInTaskBarAlways = True\r\n  end\r\n",
            "line 3: property ShowInTaskBarAlways does not exist on TLabel" },
        { "  Left = 1\r\n  ShowSomething = 3\r\n",
            "line 3: property ShowSomething does not exist on TfmQLCOnfigWindow" },
        { "  object L: TLabel\r\n    Left = = 1\r\n  end\r\n", "line 3:" },
        { "  object I: TImage\r\n    Picture.Data = {0A544A504547496D616765}\r\n  end\r\n",
            "line 3: picture data too short for Picture.Data" },
        { "  object I: TImage\r\n    Picture.Data = {0754426974\r\n    6D617004000000FFFFFFFF}\r\n  end\r\n",
            "line 3: the picture of Picture.Data does not decode" },
    };
    for (const auto& [body, message] : cases) {
        try {
            ReadBody(body);
            // Reached only when nothing was thrown; without it a text that is wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "no error for " << body;
        } catch (const WindowReadError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << e.what();
        }
    }
    // Nothing of a failed window stays around.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "MainWindow");
}

// Picture data of a class the reader does not draw is no error, unlike data that is too short or
// does not decode.
TEST_F(WindowReaderTest, OtherPictureClassesAreLeftEmpty)
{
    auto w = ReadBody("  object I: TImage\r\n    AutoSize = True\r\n    Width = 9\r\n    Height = 9\r\n"
                      "    Picture.Data = {0B54506E67496D616765000102}\r\n  end\r\n");
    // AutoSize has no picture to take a size from, so the 9 x 9 of the text stays.
    EXPECT_EQ(w->FindComponent("I")->Bounds(), (Rect { 0, 0, 9, 9 }));
}

// The objects are written in mixed order on purpose: the place of an aligned control depends first
// on its Align value, and on the text order only among controls with the same one.
TEST_F(WindowReaderTest, DockingFollowsTopBottomLeftRightClient)
{
    auto w = ReadBody(
        "  ClientWidth = 200\r\n  ClientHeight = 100\r\n"
        "  object C: TPanel\r\n    Align = alClient\r\n  end\r\n"
        "  object L: TPanel\r\n    Width = 30\r\n    Align = alLeft\r\n  end\r\n"
        "  object T1: TPanel\r\n    Height = 10\r\n    Align = alTop\r\n  end\r\n"
        "  object B: TPanel\r\n    Height = 20\r\n    Align = alBottom\r\n  end\r\n"
        "  object T2: TPanel\r\n    Height = 5\r\n    Align = alTop\r\n  end\r\n"
        "  object R: TPanel\r\n    Width = 40\r\n    Align = alRight\r\n"
        "    BevelOuter = bvNone\r\n    BorderWidth = 2\r\n"
        "    object Inner: TLabel\r\n      Align = alClient\r\n    end\r\n  end\r\n"
        "  object A: TLabel\r\n    Left = 150\r\n    Top = 80\r\n    Width = 10\r\n    Height = 10\r\n"
        "    AutoSize = False\r\n    Anchors = [akRight, akBottom]\r\n  end\r\n");
    // Top and bottom controls take the full width first: T1 gets 0 to 10, T2 follows at 10 to 15
    // and B takes the last 20 rows. Left and right share the height that remains, 15 to 80, and
    // the client control gets what is left between 30 and 160.
    EXPECT_EQ(w->FindComponent("T1")->Bounds(), (Rect { 0, 0, 200, 10 }));
    EXPECT_EQ(w->FindComponent("T2")->Bounds(), (Rect { 0, 10, 200, 15 }));
    EXPECT_EQ(w->FindComponent("B")->Bounds(), (Rect { 0, 80, 200, 100 }));
    EXPECT_EQ(w->FindComponent("L")->Bounds(), (Rect { 0, 15, 30, 80 }));
    EXPECT_EQ(w->FindComponent("R")->Bounds(), (Rect { 160, 15, 200, 80 }));
    EXPECT_EQ(w->FindComponent("C")->Bounds(), (Rect { 30, 15, 160, 80 }));
    // R is 40 x 65 and has no bevel, so only its BorderWidth of 2 is taken off each side: 2 to 38
    // across and 2 to 63 down.
    EXPECT_EQ(w->FindComponent("Inner")->Bounds(), (Rect { 2, 2, 38, 63 }));
    // A resized window moves the anchored label with its right and bottom edges.
    RootOf(*w)->resize(260, 130);
    w->RenderToImage(); // lays the window out at its new size
    // The window grew by 60 and 30, and A is tied to the right and bottom edges alone, so it moves
    // by that much and keeps its size: 150 + 60 = 210 and 80 + 30 = 110.
    EXPECT_EQ(w->FindComponent("A")->Bounds(), (Rect { 210, 110, 220, 120 }));
    // The client control grows with the window instead: its right edge is 260 - 40 = 220 and its
    // bottom edge is 130 - 20 = 110.
    EXPECT_EQ(w->FindComponent("C")->Bounds(), (Rect { 30, 15, 220, 110 }));
}

// Draws a shape and two copies of SmallPicture, one opaque and one transparent, and compares
// single pixels. The colours are plain ones and the pictures are not scaled, so exact equality is
// fair.
TEST_F(WindowReaderTest, RenderedWindowShowsShapesAndPictures)
{
    const std::string bmp = PictureValue("TBitmap", EncodeBmp(SmallPicture()));
    // Both images use the same data and stand one above the other, at rows 20 and 30, so a picture
    // pixel has its counterpart 10 rows further down.
    auto w = ReadBody(
        "  ClientWidth = 60\r\n  ClientHeight = 40\r\n  Color = clWhite\r\n"
        "  object S: TShape\r\n    Left = 10\r\n    Top = 5\r\n    Width = 20\r\n    Height = 10\r\n"
        "    Brush.Color = clRed\r\n    Pen.Color = clBlack\r\n  end\r\n"
        "  object I: TImage\r\n    Left = 40\r\n    Top = 20\r\n    Width = 10\r\n    Height = 10\r\n"
        "    Picture.Data = "
        + bmp
        + "\r\n  end\r\n"
          "  object T: TImage\r\n    Left = 40\r\n    Top = 30\r\n    Width = 10\r\n    Height = 10\r\n"
          "    Transparent = True\r\n    Picture.Data = "
        + bmp + "\r\n  end\r\n");
    const Bitmap shot = w->RenderToImage();
    ASSERT_EQ(shot.Width(), 60);
    ASSERT_EQ(shot.Height(), 40);
    EXPECT_EQ(shot.At(0, 0), RGB(255, 255, 255));
    // The pen outlines the shape's rectangle; the brush fills inside it.
    EXPECT_EQ(shot.At(10, 5), RGB(0, 0, 0));
    // The last pixel belonging to the shape is one short of its far corner: 10 + 20 - 1 = 29 and 5
    // + 10 - 1 = 14. Pixel 30, 10 is already the window.
    EXPECT_EQ(shot.At(29, 14), RGB(0, 0, 0));
    EXPECT_EQ(shot.At(11, 6), RGB(255, 0, 0));
    EXPECT_EQ(shot.At(28, 13), RGB(255, 0, 0));
    EXPECT_EQ(shot.At(30, 10), RGB(255, 255, 255));
    // The picture at the image's top-left corner, pixel for pixel.
    EXPECT_EQ(shot.At(40, 20), RGB(255, 0, 0));
    // Pixel 41, 21 is column 1, row 1 of the picture that starts at 40, 20, hence green. The other
    // checks walk the remaining columns the same way.
    EXPECT_EQ(shot.At(41, 21), RGB(0, 255, 0));
    EXPECT_EQ(shot.At(42, 22), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(43, 20), RGB(255, 255, 255));
    // This is the black corner pixel, drawn as it is because the first image is not transparent.
    EXPECT_EQ(shot.At(40, 22), RGB(0, 0, 0));
    EXPECT_EQ(shot.At(44, 20), RGB(255, 255, 255)); // the image control beyond its picture
    // Transparent: the bottom-left pixel's colour (black) shows the window behind.
    EXPECT_EQ(shot.At(40, 32), RGB(255, 255, 255));
    // The neighbour in the same bottom row stays green, which shows that one colour is left out
    // and not the whole row.
    EXPECT_EQ(shot.At(41, 32), RGB(0, 255, 0));
}

// Neither image has a Width or Height, so with AutoSize the 8 x 8 bounds must come from the
// decoded picture. That checks decoding and sizing together.
TEST_F(WindowReaderTest, JpegAndGifPictureData)
{
    Bitmap flat(8, 8, RGB(0, 0, 255));
    const std::string jpeg = PictureValue("TJPEGImage", EncodeJpeg(flat, 95));
    const std::string gif = PictureValue("TGIFImage", EncodeGif(Bitmap(8, 8, RGB(255, 255, 255))), false);
    auto w = ReadBody("  object J: TImage\r\n    AutoSize = True\r\n    Picture.Data = " + jpeg
        + "\r\n  end\r\n  object G: TImage\r\n    Left = 20\r\n    AutoSize = True\r\n    Picture.Data = "
        + gif + "\r\n  end\r\n");
    EXPECT_EQ(w->FindComponent("J")->Bounds(), (Rect { 0, 0, 8, 8 }));
    EXPECT_EQ(w->FindComponent("G")->Bounds(), (Rect { 20, 0, 28, 8 }));
    const Bitmap shot = w->RenderToImage();
    const Pixel p = shot.At(4, 4);
    // JPEG is lossy, so blue may come back slightly changed; the limits allow a deviation of up to
    // 7. The GIF pixel below has to match exactly.
    EXPECT_LT(RedOf(p), 8);
    EXPECT_GT(BlueOf(p), 247);
    EXPECT_EQ(shot.At(24, 4), RGB(255, 255, 255));
}

// The click handler must be reached by each route: a direct Click on the label, then the mouse and
// the accelerator on the picture button.
TEST_F(WindowReaderTest, ClicksReachTheComponent)
{
    auto w = ReadBody(
        "  object L: TLabel\r\n    Width = 20\r\n    Height = 10\r\n    AutoSize = False\r\n  end\r\n"
        "  object M: TMyButton\r\n    Caption = '&Next'\r\n    Width = 20\r\n    Height = 10\r\n  end\r\n");
    std::vector<std::string> clicked;
    for (const auto& c : w->Components())
        c->OnClick = [&](TComponent& sender) { clicked.push_back(sender.Name()); };
    w->FindComponent("L")->Click();
    TMyButton* b = w->FindComponent("M")->MyButton();
    // A press alone does not count as a click; the release completes it. Together with the
    // accelerator below that makes two entries for M in the log.
    b->MouseDown(MouseButton::Left);
    b->MouseUp(MouseButton::Left, true);
    // The result tells whether the button took the character; 'n' is the letter marked in '&Next',
    // given here in lower case.
    EXPECT_TRUE(b->DialogChar(U'n'));
    EXPECT_EQ(clicked, (std::vector<std::string> { "L", "M", "M" }));
}

// Works on text alone and builds no widget, so it does without the fixture.
TEST(PrepareWindowText, DropsEventsFrameSettingsAndTheWindowsVisible)
{
    TQLForm form;
    // The input pairs lines that must go with similar ones that must stay: Visible is dropped from
    // the window but kept on the label, and OnCreate, OnClick and a bare On are dropped while Only
    // stays. The lower-case borderstyle shows that names are matched without regard to case.
    form.SetText("object Main: TfmForm\r\n"
                 "  Left = 1\r\n"
                 "  BorderIcons = [biSystemMenu]\r\n"
                 "  borderstyle = bsNone\r\n"
                 "  FormStyle = fsNormal\r\n"
                 "  Visible = True\r\n"
                 "  OnCreate = FormCreate\r\n"
                 "  Only = 1\r\n"
                 "  object L: TLabel\r\n"
                 "    Visible = False\r\n"
                 "    OnClick = Label1Click\r\n"
                 "    On = 2\r\n"
                 "  end\r\n"
                 "end");
    // The header's class is replaced too, whatever the form was called before. The remaining lines
    // keep their order and indent, and no line break is added after the last end.
    EXPECT_EQ(PrepareWindowText(form),
        "object Main: TfmQLConfigWindow\r\n"
        "  Left = 1\r\n"
        "  Only = 1\r\n"
        "  object L: TLabel\r\n"
        "    Visible = False\r\n"
        "  end\r\n"
        "end");
}

// Controls fall into two layers. Grids and panels lie above images and labels, and the text order
// decides only within a layer.
TEST_F(WindowReaderTest, ControlsWithAWindowLieAboveThoseWithoutWhateverTheTextOrder)
{
    // A cover picture written after the grid, a label on a panel written
    // before it, a label under a panel written after it.
    const std::string red = PictureValue("TBitmap", EncodeBmp(Bitmap(2, 2, RGB(255, 0, 0))));
    // The image covers the whole window and the others overlap it: the grid on the left half, the
    // label at the top right and the panel at the bottom right. Label and panel share rows 20 to
    // 30.
    auto w = ReadBody(
        "  ClientWidth = 60\r\n  ClientHeight = 40\r\n  Color = clWhite\r\n"
        "  object G: TQLThumbnail2\r\n    Left = 0\r\n    Top = 0\r\n    Width = 30\r\n    Height = 40\r\n"
        "    BorderStyle = bsNone\r\n    Color = clBlue\r\n  end\r\n"
        "  object P: TPanel\r\n    Left = 30\r\n    Top = 20\r\n    Width = 30\r\n    Height = 20\r\n"
        "    BevelOuter = bvNone\r\n    Color = clYellow\r\n  end\r\n"
        "  object I: TImage\r\n    Left = 0\r\n    Top = 0\r\n    Width = 60\r\n    Height = 40\r\n"
        "    Stretch = True\r\n    Picture.Data = "
        + red
        + "\r\n  end\r\n"
          "  object L: TLabel\r\n    Left = 30\r\n    Top = 0\r\n    Width = 30\r\n    Height = 30\r\n"
          "    AutoSize = False\r\n    Transparent = False\r\n    Color = clLime\r\n    Caption = ''\r\n  "
          "end\r\n");
    const Bitmap shot = w->RenderToImage();
    EXPECT_EQ(shot.At(10, 10), RGB(0, 0, 255)); // the grid over the picture written after it
    EXPECT_EQ(shot.At(45, 10), RGB(0, 255, 0)); // the label over the picture written before it
    // Three controls meet at 45, 25: image, label and panel. The panel wins although the label
    // comes after it in the text; ten rows down only image and panel overlap.
    EXPECT_EQ(shot.At(45, 25), RGB(255, 255, 0)); // the panel over the label written after it
    EXPECT_EQ(shot.At(45, 35), RGB(255, 255, 0));
}

// PrepareWindowText drops the window's own BorderStyle, and this test makes sure that it leaves
// the property of the same name on the controls alone.
TEST_F(WindowReaderTest, BorderStylesOfEditsMemosAndGridsSurviveThePreparedText)
{
    TQLForm form;
    // Each class appears once with bsNone and once without it, so a style lost on the way would
    // make the two alike.
    form.SetText("object Main: TfmForm\r\n  BorderStyle = bsNone\r\n"
                 "  object E0: TEdit\r\n    BorderStyle = bsNone\r\n  end\r\n"
                 "  object E1: TEdit\r\n  end\r\n"
                 "  object M0: TMyMemo\r\n    BorderStyle = bsNone\r\n  end\r\n"
                 "  object M1: TMyMemo\r\n    Ctl3D = False\r\n  end\r\n"
                 "  object G0: TQLThumbnail2\r\n    BorderStyle = bsNone\r\n  end\r\n"
                 "  object G1: TQLThumbnail2\r\n  end\r\n"
                 "end");
    auto w = ReadWindow(PrepareWindowText(form));
    EXPECT_FALSE(Widget<QLineEdit>(*w, "E0")->hasFrame());
    EXPECT_TRUE(Widget<QLineEdit>(*w, "E1")->hasFrame());
    EXPECT_EQ(Widget<QFrame>(*w, "M0")->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(Widget<QFrame>(*w, "M1")->frameShape(), QFrame::Box); // flat without Ctl3D
    EXPECT_EQ(Widget<QFrame>(*w, "G0")->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(Widget<QFrame>(*w, "G1")->frameShape(), QFrame::StyledPanel);
    // The grid keeps the border setting itself as well, besides the frame of its widget.
    EXPECT_FALSE(w->FindComponent("G0")->Thumbnail()->BorderSingle);
}

// A grid draws its titles itself, so font and colour must arrive in the grid object and not just
// in the widget's palette.
TEST_F(WindowReaderTest, GridTitlesTakeTheGridsFontColourOrTheirContainersFont)
{
    // G1 sets its own colours and font height. G2 sets nothing and must take the font of the panel
    // that holds it: colour, height and family.
    auto w = ReadBody("  object G1: TQLThumbnail2\r\n    Color = clNavy\r\n    Font.Color = clYellow\r\n"
                      "    Font.Height = -12\r\n  end\r\n"
                      "  object P: TPanel\r\n    Font.Color = clRed\r\n    Font.Height = -15\r\n"
                      "    Font.Name = 'Courier New'\r\n"
                      "    object G2: TQLThumbnail2\r\n    end\r\n  end\r\n");
    const TQLThumbnail2* own = w->FindComponent("G1")->Thumbnail();
    EXPECT_EQ(own->FontColor(), 0x00FFFF);
    // Navy is half-strength blue, and blue is the high byte, so the number is 0x800000.
    EXPECT_EQ(own->Color(), 0x800000);
    EXPECT_EQ(own->Font().PixelSize, 12);
    const TQLThumbnail2* inherited = w->FindComponent("G2")->Thumbnail();
    EXPECT_EQ(inherited->FontColor(), 0x0000FF);
    EXPECT_EQ(inherited->Font().PixelSize, 15);
    EXPECT_EQ(inherited->Font().Family, "Liberation Mono");
}

// A label that sizes itself to its caption has to keep one edge still. For right-justified text
// that is the right one, for the two other alignments the left, and centred text does not grow to
// both sides.
TEST_F(WindowReaderTest, AutoSizedLabelsKeepTheEdgeTheirAlignmentNames)
{
    const std::pair<const char*, bool> cases[] = {
        { "taLeftJustify", false },
        { "taCenter", false },
        { "taRightJustify", true },
    };
    for (const auto& [alignment, keepsRight] : cases) {
        SCOPED_TRACE(alignment);
        // The text gives the label far more width than the caption needs. Left 100 and Width 150
        // put the right edge at 250, which is the value a right-justified label must hold.
        auto w = ReadBody(
            std::string("  object L: TLabel\r\n    Left = 100\r\n    Top = 10\r\n    Width = 150\r\n"
                        "    Height = 13\r\n    Alignment = ")
            + alignment + "\r\n    Caption = 'short'\r\n  end\r\n");
        TComponent* label = w->FindComponent("L");
        const Rect r = label->Bounds();
        EXPECT_LT(r.Width(), 150);
        if (keepsRight)
            EXPECT_EQ(r.right, 250);
        else
            EXPECT_EQ(r.left, 100);
        // Changing the caption later goes through the same sizing. The label now has to grow
        // instead of shrink, and the edge must stay where it was in both directions.
        label->SetCaption("a caption much longer than the first");
        const Rect longer = label->Bounds();
        EXPECT_GT(longer.Width(), r.Width());
        if (keepsRight)
            EXPECT_EQ(longer.right, 250);
        else
            EXPECT_EQ(longer.left, 100);
    }
}

// Without pictures there is no face to paint, so a pressed button must show the window through its
// middle and draw just its edge.
TEST_F(WindowReaderTest, PressedPictureButtonWithoutPicturesDrawsOnlyASunkenEdge)
{
    auto w = ReadBody(
        "  ClientWidth = 60\r\n  ClientHeight = 40\r\n  Color = clLime\r\n"
        "  object M: TMyButton\r\n    Left = 10\r\n    Top = 10\r\n    Width = 40\r\n    Height = 20\r\n"
        "  end\r\n");
    TMyButton* b = w->FindComponent("M")->MyButton();
    // The pointer enters before the button goes down, as it would with a real mouse. The assert on
    // FaceToDraw then confirms the state before pixels are compared.
    b->MouseEnter();
    b->MouseDown(MouseButton::Left);
    ASSERT_EQ(b->FaceToDraw(), TMyButton::Face::SunkenEdge);
    const Bitmap shot = w->RenderToImage();
    EXPECT_EQ(shot.At(30, 20), RGB(0, 255, 0)); // the window shows inside
    EXPECT_EQ(shot.At(10, 10), SystemColor(16)); // shadow top and left
    // The button covers 10 to 50 across and 10 to 30 down, so its last pixel is at 49, 29.
    EXPECT_EQ(shot.At(49, 29), SystemColor(20)); // highlight right and bottom
}

// Combines the window's padding, the controls' margins and the size limits, which all change the
// room an aligned control gets.
TEST_F(WindowReaderTest, MarginsPaddingAndConstraintsBoundAlignedControls)
{
    auto w = ReadBody(
        "  ClientWidth = 200\r\n  ClientHeight = 100\r\n"
        "  Padding.Left = 5\r\n  Padding.Top = 4\r\n"
        "  object T: TPanel\r\n    Height = 10\r\n    Align = alTop\r\n    AlignWithMargins = True\r\n"
        "    Margins.Left = 2\r\n    Margins.Top = 3\r\n    Margins.Right = 4\r\n    Margins.Bottom = 1\r\n"
        "  end\r\n"
        "  object N: TPanel\r\n    Height = 10\r\n    Align = alBottom\r\n"
        "    Margins.Left = 20\r\n  end\r\n"
        "  object C: TPanel\r\n    Align = alClient\r\n    Constraints.MaxWidth = 50\r\n  end\r\n"
        "  object A: TLabel\r\n    Left = 150\r\n    Top = 20\r\n    Width = 30\r\n    Height = 10\r\n"
        "    AutoSize = False\r\n    Anchors = [akLeft, akTop, akRight]\r\n"
        "    Constraints.MaxWidth = 40\r\n  end\r\n");
    // Padding and margins add up: left 5 + 2 = 7, top 4 + 3 = 7, right 200 - 4 = 196, and the
    // height of 10 gives a bottom of 17.
    EXPECT_EQ(w->FindComponent("T")->Bounds(), (Rect { 7, 7, 196, 17 }));
    EXPECT_EQ(
        w->FindComponent("N")->Bounds(), (Rect { 5, 90, 200, 100 })); // margins only with AlignWithMargins
    // The top edge is T's bottom of 17 plus its bottom margin of 1. The client area would reach to
    // 200, but MaxWidth 50 stops it at 5 + 50 = 55.
    EXPECT_EQ(w->FindComponent("C")->Bounds(), (Rect { 5, 18, 55, 90 }));
    // A is tied to both the left and the right edge, so 100 more pixels would stretch it from 30
    // to 130. MaxWidth 40 cuts that to 150 + 40 = 190 while the left edge stays.
    RootOf(*w)->resize(300, 100);
    w->RenderToImage();
    EXPECT_EQ(w->FindComponent("A")->Bounds(), (Rect { 150, 20, 190, 30 }));
}

// Sends arrow keys to the grid's scroll area and follows them through three results: the current
// cell, the OnSelectItem calls and the scroll position.
TEST_F(WindowReaderTest, GridArrowKeysMoveTheCurrentCellAndScrollItIntoView)
{
    auto w = ReadBody("  object G: TQLThumbnail2\r\n    Width = 220\r\n    Height = 100\r\n  end\r\n");
    TQLThumbnail2* grid = w->FindComponent("G")->Thumbnail();
    // The files do not exist, and need not: moving between cells depends on the number of items,
    // not on their pictures.
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back("/nonexistent/" + std::to_string(i) + ".bmp");
    grid->SetItems(paths);
    w->RenderToImage(); // the grid at its size: 2 columns, 5 rows of 80 pixels
    ASSERT_EQ(grid->ColCount(), 2);
    std::vector<int> raised;
    // Set after SetItems, so that the list holds what the keys cause.
    grid->OnSelectItem = [&](TQLThumbnail2*, int index) { raised.push_back(index); };
    auto* area = Widget<QAbstractScrollArea>(*w, "G");
    ASSERT_NE(area, nullptr);
    // Right goes from item 0 to 1, and each Down adds a row of two: 3, 5, 7. The letter is no
    // arrow key, so it must be refused and raise nothing.
    for (int key : { Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_A }) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_A ? "a" : "");
        QApplication::sendEvent(area, &press);
        EXPECT_EQ(press.isAccepted(), key != Qt::Key_A); // other keys go on to the window
    }
    // GridCell gives the column first: item 7 in two columns is column 1, row 3, as 3 * 2 + 1 = 7.
    EXPECT_EQ(grid->Current(), (GridCell { 1, 3 }));
    EXPECT_EQ(raised, (std::vector<int> { 1, 3, 5, 7 }));
    // Row 3 (240 to 320) is in view.
    const int top = area->verticalScrollBar()->value();
    // The row must be wholly visible, so its top may not lie above the scroll position nor its
    // bottom below the viewport. Where exactly the grid stops is left open.
    EXPECT_LE(top, 240);
    EXPECT_GE(top + area->viewport()->height(), 320);
}
