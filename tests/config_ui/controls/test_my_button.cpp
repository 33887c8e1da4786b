// The picture button's state rules and the memo's Text.
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/MyMemo.h"

#include <gtest/gtest.h>

using namespace qlc;

namespace {

// Solid fill, so reading pixel (0, 0) is enough to know which picture was chosen.
Bitmap Picture(int w, int h, Pixel fill)
{
    return Bitmap(w, h, fill);
}

} // namespace

// One button goes through the whole sequence, so each check depends on the state left by the steps
// before it.
TEST(MyButton, LookFollowsMouseAndDown)
{
    TMyButton b;
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Up);
    b.MouseEnter();
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Over);
    b.MouseDown(MouseButton::Left);
    EXPECT_TRUE(b.Pressed());
    // The mouse is inside as well, so pressed takes precedence over hovering.
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Down);
    // Pressed and left: up; back in with the button still held: down again.
    b.MouseLeave();
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Up);
    b.MouseEnter();
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Down);
    // The second argument tells whether the release happened over the button. AllowDown is off
    // here, so the click leaves the button at Over and not at Down.
    b.MouseUp(MouseButton::Left, true);
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Over);
    // The mouse is still inside, so being disabled takes precedence over hovering.
    b.SetEnabled(false);
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Disabled);
}

TEST(MyButton, RightButtonDoesNotPressButMarksTheMouseInside)
{
    TMyButton b;
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    // There was no MouseEnter, so MouseInControl can have become true only through this press.
    b.MouseDown(MouseButton::Right);
    EXPECT_FALSE(b.Pressed());
    EXPECT_TRUE(b.MouseInControl());
    b.MouseUp(MouseButton::Right, true);
    EXPECT_EQ(clicks, 0);
}

TEST(MyButton, ClickOnlyWhenReleasedOverTheButton)
{
    TMyButton b;
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    b.MouseDown(MouseButton::Left);
    // Released outside: the press ends without a click, and the next press starts afresh.
    b.MouseUp(MouseButton::Left, false);
    EXPECT_EQ(clicks, 0);
    b.MouseDown(MouseButton::Left);
    b.MouseUp(MouseButton::Left, true);
    EXPECT_EQ(clicks, 1);
}

TEST(MyButton, DownNeedsAllowDown)
{
    TMyButton b;
    // Without AllowDown the request is refused and Down stays false, which is why it is made again
    // once AllowDown is on.
    b.SetDown(true);
    EXPECT_FALSE(b.Down());
    b.SetAllowDown(true);
    b.SetDown(true);
    EXPECT_TRUE(b.Down());
    // Down by itself gives the pressed look; no mouse event has reached this button.
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Down);
    // Switching AllowDown off clears Down.
    b.SetAllowDown(false);
    EXPECT_FALSE(b.Down());
}

TEST(MyButton, TwoClicksWithAllowDownLeaveDownAsItWas)
{
    TMyButton b;
    b.SetAllowDown(true);
    b.MouseEnter();
    b.MouseDown(MouseButton::Left);
    // With AllowDown on, a completed click flips Down: false to true here, and back to false at
    // the second click.
    b.MouseUp(MouseButton::Left, true);
    EXPECT_TRUE(b.Down());
    b.MouseLeave();
    EXPECT_EQ(b.CurrentLook(), TMyButton::Look::Down); // drawn pressed between the clicks
    b.MouseEnter();
    b.MouseDown(MouseButton::Left);
    b.MouseUp(MouseButton::Left, true);
    EXPECT_FALSE(b.Down());
}

TEST(MyButton, FacesForMissingPictures)
{
    // The four flags say which pictures the button is given, look is the state it is brought into,
    // and face is how it must then be drawn.
    struct Case {
        bool up, down, over, disable;
        TMyButton::Look look;
        TMyButton::Face face;
        Pixel picture; // fill of the picture drawn, for Face::Picture
    };
    const Pixel U = 1, D = 2, O = 3, X = 4;
    // Down and Over fall back to the up picture, but Disabled does not: with only an up picture it
    // is a plain push button. With no picture at all, Down gets a sunken edge and the other looks
    // a push button.
    const Case cases[] = {
        { false, false, false, false, TMyButton::Look::Up, TMyButton::Face::PushButton, 0 },
        { false, false, false, false, TMyButton::Look::Down, TMyButton::Face::SunkenEdge, 0 },
        { false, false, false, false, TMyButton::Look::Over, TMyButton::Face::PushButton, 0 },
        { false, false, false, false, TMyButton::Look::Disabled, TMyButton::Face::PushButton, 0 },
        { true, false, false, false, TMyButton::Look::Down, TMyButton::Face::Picture, U },
        { true, false, false, false, TMyButton::Look::Over, TMyButton::Face::Picture, U },
        { true, false, false, false, TMyButton::Look::Disabled, TMyButton::Face::PushButton, 0 },
        { true, true, true, true, TMyButton::Look::Up, TMyButton::Face::Picture, U },
        { true, true, true, true, TMyButton::Look::Down, TMyButton::Face::Picture, D },
        { true, true, true, true, TMyButton::Look::Over, TMyButton::Face::Picture, O },
        { true, true, true, true, TMyButton::Look::Disabled, TMyButton::Face::Picture, X },
        { false, true, false, false, TMyButton::Look::Down, TMyButton::Face::Picture, D },
        { false, false, true, false, TMyButton::Look::Over, TMyButton::Face::Picture, O },
    };
    for (const Case& c : cases) {
        TMyButton b;
        if (c.up)
            b.SetButtonUp(Picture(2, 2, U));
        if (c.down)
            b.SetButtonDown(Picture(2, 2, D));
        if (c.over)
            b.SetButtonOver(Picture(2, 2, O));
        if (c.disable)
            b.SetButtonDisable(Picture(2, 2, X));
        // The look is derived from mouse and enabled state, so each case reaches it through the
        // same calls a window would make.
        switch (c.look) {
        case TMyButton::Look::Down:
            b.MouseEnter();
            b.MouseDown(MouseButton::Left);
            break;
        case TMyButton::Look::Over:
            b.MouseEnter();
            break;
        case TMyButton::Look::Disabled:
            b.SetEnabled(false);
            break;
        case TMyButton::Look::Up:
            break;
        }
        // Fatal on purpose: comparing faces means nothing if the button is not in the intended
        // look.
        ASSERT_EQ(b.CurrentLook(), c.look);
        // On failure the message ends in four digits for up, down, over and disable; 1000 means
        // only the up picture was set.
        EXPECT_EQ(b.FaceToDraw(), c.face) << int(c.look) << c.up << c.down << c.over << c.disable;
        if (c.face == TMyButton::Face::Picture)
            EXPECT_EQ(b.PictureToDraw().At(0, 0), c.picture);
        else
            EXPECT_TRUE(b.PictureToDraw().Empty());
    }
}

TEST(MyButton, AutoSizeTakesTheUpPictureSize)
{
    TMyButton b;
    b.Width = 50;
    b.Height = 20;
    // Counting starts before the picture is set, so setting it and applying the size must together
    // raise OnResize once, although both width and height change (50 x 20 to 120 x 40).
    int resized = 0;
    b.OnResize = [&] { ++resized; };
    b.SetButtonUp(Picture(120, 40, 0));
    b.ApplyAutoSize();
    EXPECT_EQ(b.Width, 120);
    EXPECT_EQ(b.Height, 40);
    EXPECT_EQ(resized, 1);
    b.SetAutoSize(false);
    // The up picture is still 120 wide, so a width left at 30 shows that ApplyAutoSize does
    // nothing once AutoSize is off.
    b.Width = 30;
    b.ApplyAutoSize();
    EXPECT_EQ(b.Width, 30);
}

TEST(MyButton, CaptionNotShownWhileDisabled)
{
    TMyButton b;
    b.SetShowCaption(true);
    EXPECT_TRUE(b.CaptionShown());
    b.SetEnabled(false);
    EXPECT_FALSE(b.CaptionShown());
}

TEST(MyButton, AcceleratorClicksWhenEnabledAndVisible)
{
    TMyButton b;
    b.Caption = "&Next";
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    EXPECT_TRUE(b.DialogChar(U'n'));
    EXPECT_TRUE(b.DialogChar(U'N'));
    // A letter of the caption, but not the one after the ampersand.
    EXPECT_FALSE(b.DialogChar(U'e'));
    EXPECT_EQ(clicks, 2);
    // DialogChar returning false means the key was not used. Hidden and disabled are tried
    // separately, and the click count must stay at 2 through both.
    b.Visible = false;
    EXPECT_FALSE(b.DialogChar(U'n'));
    b.Visible = true;
    b.SetEnabled(false);
    EXPECT_FALSE(b.DialogChar(U'n'));
    EXPECT_EQ(clicks, 2);
}

TEST(MyButton, AcceleratorOfCaptions)
{
    // A doubled ampersand is a literal one and marks nothing, and a trailing one has no letter to
    // mark. In the last caption the marked letter takes two UTF-8 bytes, C3 A4, and must come back
    // as the single code point U+00E4.
    const std::pair<const char*, char32_t> cases[] = {
        { "&Next", U'N' },
        { "Save && &Close", U'C' },
        { "Fish && Chips", 0 },
        { "Ends &", 0 },
        { "", 0 },
        { "\xC3\x9C&\xC3\xA4nderung", U'\u00E4' },
    };
    for (const auto& [caption, accel] : cases)
        EXPECT_EQ(AcceleratorOf(caption), accel) << caption;
}

TEST(MyMemo, TextJoinsWithCrLfAndSplitsAtEveryLineEnd)
{
    TMyMemo memo;
    memo.SetText("Hello\r\nWorld");
    EXPECT_EQ(memo.Lines(), (std::vector<std::string> { "Hello", "World" }));
    EXPECT_EQ(memo.Text(), "Hello\r\nWorld");

    // CR, LF and CR LF each end one line, but LF CR counts as two ends and leaves an empty line
    // between. A final line end adds no further line, so "a\r\n" is one line, and an empty text
    // has none.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        { "a\rb\nc\r\nd", { "a", "b", "c", "d" } },
        { "a\n\nb", { "a", "", "b" } },
        { "a\r\n", { "a" } },
        { "\r\n", { "" } },
        { "", {} },
        { "a\n\r b", { "a", "", " b" } },
    };
    for (const auto& [text, lines] : cases) {
        memo.SetText(text);
        EXPECT_EQ(memo.Lines(), lines) << text;
    }
    // Mixed line ends are not kept: Text joins the stored lines with CR LF, so it can differ from
    // what was set.
    memo.SetText("a\rb\nc");
    EXPECT_EQ(memo.Text(), "a\r\nb\r\nc");
}
