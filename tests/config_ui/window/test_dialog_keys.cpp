// Keys a described window answers when no control takes them: a picture
// button's accelerator (only when the button shows), Enter for the focused
// or the default button, Escape for the cancel button; and buttons that
// close the window by their ModalResult or their Kind.
#include "config_ui/WindowTestSupport.h"

#include "config_ui/controls/MyButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// Feeds key presses straight to the root widget of windows built from text, and checks which
// buttons they click. Clicks hooks the components' OnClick to a log, Type sends one key and
// reports whether it was taken, and the tests compare both results. A key that ought to do nothing
// must therefore be refused and also leave the log empty. The last test runs windows modally
// instead, to see which buttons end ShowModal.
class DialogKeys : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

bool Type(QWidget* root, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // A QKeyEvent starts out accepted, so the flag is cleared first; true afterwards means that
    // something in the window took the key.
    press.setAccepted(false);
    QApplication::sendEvent(root, &press);
    return press.isAccepted();
}

// Logs the names of the components clicked, in order.
void Clicks(TfmQLCOnfigWindow& w, std::vector<std::string>& log)
{
    // The handlers hold a reference to the log, so the log has to live as long as clicks can
    // arrive.
    for (const auto& c : w.Components())
        c->OnClick = [&log](TComponent& sender) { log.push_back(sender.Name()); };
}

} // namespace

TEST_F(DialogKeys, APictureButtonsAcceleratorClicksOnlyWhenTheButtonShows)
{
    // The first line has no indent because each case puts its own in front; the same object can
    // then stand on the window, in a panel or in a tab sheet.
    const std::string button = "object B: TMyButton\r\n      Caption = '&Go'\r\n      Width = 20\r\n"
                               "      Height = 10\r\n    end\r\n";
    struct Case {
        const char* what;
        std::string body;
        bool clicks;
    };
    // In the panel and tab sheet cases B itself has no Visible line, so what decides is whether
    // its container shows: with ActivePage = T2 the button on T1 must not answer Alt+G.
    const Case cases[] = {
        { "on the window", "  " + button, true },
        { "disabled", "  object B: TMyButton\r\n    Caption = '&Go'\r\n    Enabled = False\r\n  end\r\n",
            false },
        { "hidden", "  object B: TMyButton\r\n    Caption = '&Go'\r\n    Visible = False\r\n  end\r\n",
            false },
        { "on a hidden panel", "  object P: TPanel\r\n    Visible = False\r\n    " + button + "  end\r\n",
            false },
        { "on the active tab sheet",
            "  object Pages: TPageControl\r\n    Width = 100\r\n    Height = 80\r\n    ActivePage = T1\r\n"
            "    object T1: TTabSheet\r\n    "
                + button + "    end\r\n    object T2: TTabSheet\r\n    end\r\n  end\r\n",
            true },
        { "on a tab sheet not shown",
            "  object Pages: TPageControl\r\n    Width = 100\r\n    Height = 80\r\n    ActivePage = T2\r\n"
            "    object T1: TTabSheet\r\n    "
                + button + "    end\r\n    object T2: TTabSheet\r\n    end\r\n  end\r\n",
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = ReadBody(c.body);
        std::vector<std::string> log;
        Clicks(*w, log);
        EXPECT_EQ(Type(RootOf(*w), Qt::Key_G, "g", Qt::AltModifier), c.clicks);
        EXPECT_EQ(log, c.clicks ? std::vector<std::string> { "B" } : std::vector<std::string> {});
    }
}

TEST_F(DialogKeys, EnterClicksTheFocusedOrTheDefaultButtonAndEscapeTheCancelButton)
{
    // Hidden is a second default button that does not show; its name must not turn up in the log.
    auto w = ReadBody("  object Ok: TButton\r\n    Default = True\r\n  end\r\n"
                      "  object No: TButton\r\n    Cancel = True\r\n  end\r\n"
                      "  object Other: TButton\r\n  end\r\n"
                      "  object Hidden: TButton\r\n    Default = True\r\n    Visible = False\r\n  end\r\n");
    std::vector<std::string> log;
    Clicks(*w, log);
    QWidget* root = RootOf(*w);
    EXPECT_TRUE(Type(root, Qt::Key_Return, "\r"));
    EXPECT_TRUE(Type(root, Qt::Key_Escape, "\x1b"));
    EXPECT_FALSE(Type(root, Qt::Key_Return, "\r", Qt::ControlModifier));
    // With the focus on Other, Enter clicks Other although Ok is the default button. The keypad's
    // Enter key counts like Return, but Ctrl+Return above was refused and so has no entry in the
    // log.
    Widget(*w, "Other")->setFocus();
    EXPECT_TRUE(Type(root, Qt::Key_Enter, "\r", Qt::KeypadModifier));
    EXPECT_EQ(log, (std::vector<std::string> { "Ok", "No", "Other" }));

    w.reset();
    auto none = ReadBody("  object Plain: TButton\r\n  end\r\n");
    EXPECT_FALSE(Type(RootOf(*none), Qt::Key_Return, "\r"));
    EXPECT_FALSE(Type(RootOf(*none), Qt::Key_Escape, "\x1b"));
}

TEST_F(DialogKeys, ABitmapButtonsKindGivesItsCaptionUnlessItHasOneAndItsKeys)
{
    // B sets its caption before Kind and must keep it. C sets ModalResult back to 0 after Kind,
    // yet Escape still clicks it.
    auto w = ReadBody("  object A: TBitBtn\r\n    Kind = bkOK\r\n  end\r\n"
                      "  object B: TBitBtn\r\n    Caption = 'Go on'\r\n    Kind = bkOK\r\n  end\r\n"
                      "  object C: TBitBtn\r\n    Kind = bkCancel\r\n    ModalResult = 0\r\n  end\r\n"
                      "  object D: TBitBtn\r\n    Kind = bkNo\r\n  end\r\n");
    EXPECT_EQ(w->FindComponent("A")->Caption(), "OK");
    EXPECT_EQ(Widget<QPushButton>(*w, "B")->text(), "Go on");
    EXPECT_TRUE(Widget<QPushButton>(*w, "A")->isDefault());
    EXPECT_EQ(Widget<QPushButton>(*w, "D")->text(), "&No");
    std::vector<std::string> log;
    Clicks(*w, log);
    EXPECT_TRUE(Type(RootOf(*w), Qt::Key_Escape, "\x1b"));
    EXPECT_EQ(log, (std::vector<std::string> { "C" })); // the first cancel button
}

TEST_F(DialogKeys, AButtonWithAModalResultClosesTheWindowAfterItsClickHandler)
{
    struct Case {
        const char* what;
        std::string button;
        bool closes;
    };
    const Case cases[] = {
        { "ModalResult", "object B: TButton\r\n    ModalResult = 1\r\n  end\r\n", true },
        { "the close kind", "object B: TBitBtn\r\n    Kind = bkClose\r\n  end\r\n", true },
        { "the OK kind", "object B: TBitBtn\r\n    Kind = bkOK\r\n  end\r\n", true },
        { "none", "object B: TButton\r\n  end\r\n", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = ReadBody("  " + c.button);
        std::vector<std::string> log;
        Clicks(*w, log);
        bool timedOut = false;
        // ShowModal blocks, so the click is queued and arrives once its event loop runs.
        QTimer::singleShot(0, [&] { Widget<QPushButton>(*w, "B")->click(); });
        // A button that does not close the window would keep ShowModal waiting; this timer ends it
        // and records that the button did not.
        QTimer::singleShot(600, [&] {
            timedOut = true;
            w->Close();
        });
        w->ShowModal();
        EXPECT_EQ(log, std::vector<std::string> { "B" });
        EXPECT_EQ(!timedOut, c.closes);
        QApplication::processEvents(); // the other timer goes
    }
}
