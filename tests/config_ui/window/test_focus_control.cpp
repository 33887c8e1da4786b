// A label's FocusControl: its accelerator moves the focus to the named
// control, resolved once the whole window is read.
#include "config_ui/WindowTestSupport.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// Checks that Alt with a label's marked letter moves the focus to the control its FocusControl
// names, and which names are refused while reading. Body writes a window with the label ahead of
// its target, so the link can't be made while the label is being read. TypeDialogChar then sends
// the key to the root widget, and the tests look at both the accepted flag and the root's
// focusWidget.
class FocusControl : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// Types a character as a dialog character (with Alt) into the window.
bool TypeDialogChar(QWidget* root, char c)
{
    // Takes letters only: 'n' and 'N' both give 'a' + 13 and so Qt::Key_N, while the event's text
    // keeps the case typed. The cast is needed because tolower is undefined for negative char
    // values.
    const int key = Qt::Key_A + (std::tolower(static_cast<unsigned char>(c)) - 'a');
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, QString(QChar(c)));
    press.setAccepted(false);
    QApplication::sendEvent(root, &press);
    return press.isAccepted();
}

// Label N ("&Name") names Target, written before Target in the text; a
// second edit holds the focus at first.
std::string Body(const std::string& labelExtra, const std::string& targetExtra)
{
    // The extra texts go in just before an object's end, so each must be empty or whole property
    // lines with their own line break.
    return "  object N: TLabel\r\n    Left = 4\r\n    Top = 4\r\n    Caption = '&Name'\r\n"
           "    FocusControl = Target\r\n"
        + labelExtra
        + "  end\r\n"
          "  object Target: TEdit\r\n    Left = 60\r\n    Top = 4\r\n    Width = 80\r\n    Height = 21\r\n"
        + targetExtra
        + "  end\r\n"
          "  object Other: TEdit\r\n    Left = 60\r\n    Top = 40\r\n    Width = 80\r\n    Height = 21\r\n"
          "  end\r\n";
}

} // namespace

TEST_F(FocusControl, AcceleratorMovesTheFocusWhenLabelAndTargetAllowIt)
{
    struct Case {
        const char* what;
        std::string labelExtra, targetExtra;
        char typed;
        bool moves;
    };
    // The letter 'a' does occur in the caption, but only the one after the ampersand counts.
    const Case cases[] = {
        { "the accelerator", "", "", 'n', true },
        { "any letter case", "", "", 'N', true },
        { "another letter", "", "", 'a', false },
        { "label disabled", "    Enabled = False\r\n", "", 'n', false },
        { "accelerators not shown", "    ShowAccelChar = False\r\n", "", 'n', false },
        { "target disabled", "", "    Enabled = False\r\n", 'n', false },
        { "target hidden", "", "    Visible = False\r\n", 'n', false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = ReadBody(Body(c.labelExtra, c.targetExtra));
        QWidget* root = RootOf(*w);
        auto* target = Widget<QLineEdit>(*w, "Target");
        auto* other = Widget<QLineEdit>(*w, "Other");
        ASSERT_TRUE(root && target && other);
        // The focus starts on Other, so a refused key shows as focus that stayed there rather than
        // as no focus.
        other->setFocus();
        ASSERT_EQ(root->focusWidget(), other);
        EXPECT_EQ(TypeDialogChar(root, c.typed), c.moves);
        EXPECT_EQ(
            root->focusWidget(), c.moves ? static_cast<QWidget*>(target) : static_cast<QWidget*>(other));
    }
}

// A name that matches nothing is accepted and the label simply has no target; a name that matches
// something unable to take the focus is an error.
TEST_F(FocusControl, UnknownNameLinksNothingAndOtherComponentsAreErrors)
{
    {
        auto w = ReadBody(
            "  object N: TLabel\r\n    Caption = '&Name'\r\n    FocusControl = Nowhere\r\n  end\r\n");
        EXPECT_FALSE(TypeDialogChar(RootOf(*w), 'n'));
    }

    const std::pair<std::string, std::string> cases[] = {
        { "  object N: TLabel\r\n    Caption = '&Name'\r\n    FocusControl = M\r\n  end\r\n"
          "  object M: TLabel\r\n  end\r\n",
            "line 4: invalid value M for FocusControl" },
        { "  object T: TTimer\r\n  end\r\n"
          "  object N: TLabel\r\n    FocusControl = t\r\n  end\r\n",
            "line 5: invalid value t for FocusControl" },
        { "  object N: TLabel\r\n    FocusControl = 'Target'\r\n  end\r\n",
            "line 3: identifier expected for FocusControl" },
        { "  object E: TEdit\r\n    FocusControl = E\r\n  end\r\n",
            "line 3: property FocusControl does not exist on TEdit" },
    };
    for (const auto& [body, message] : cases) {
        try {
            ReadBody(body);
            ADD_FAILURE() << "no error for " << body;
        } catch (const WindowReadError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_NE(top->objectName(), "MainWindow") << "a failed window was left behind";
}
