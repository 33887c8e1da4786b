// Windows designed at another density than 96 pixels per inch: positions,
// sizes, font heights and pictures are scaled so that the window looks as
// designed; at 96 nothing changes.
#include "config_ui/WindowTestSupport.h"

#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

// Each test builds real widgets from designer text, so SetUp makes sure of the widget application
// first; widgets cannot exist without one.
class WindowScaling : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// A picture of distinct colours with a magenta bottom-left pixel (the
// transparent colour of a transparent picture).
Bitmap Pattern(int w, int h)
{
    // Red and green step by 20, so up to 13 columns and rows no channel wraps (10 wide ends at
    // 180). Blue is 64 everywhere except in the corner pixel, which therefore differs from all the
    // rest.
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 20), static_cast<uint8_t>(y * 20), 64);
    b.At(0, h - 1) = RGB(255, 0, 255);
    return b;
}

// The window as a designer writes it: PixelsPerInch after the sizes.
std::string DesignedWindow(const std::string& scaling)
{
    const std::string bmp10x5 = PictureValue("TBitmap", EncodeBmp(Pattern(10, 5)));
    const std::string bmp10x10 = PictureValue("TBitmap", EncodeBmp(Pattern(10, 10)));
    // The scaling text goes in after the client size and the window font but before the objects,
    // so some values have already been read when the density is met. Values such as 13, 101 and 3
    // do not scale to whole pixels at 120, which makes the rounding visible. An empty text leaves
    // the density out.
    return "  ClientHeight = 400\r\n  ClientWidth = 500\r\n  Font.Height = -15\r\n"
           "  Font.Name = 'MS Sans Serif'\r\n"
        + scaling
        + "  TextHeight = 16\r\n"
          "  object L: TLabel\r\n    Left = 10\r\n    Top = 13\r\n    Width = 101\r\n    Height = 17\r\n"
          "    AutoSize = False\r\n  end\r\n"
          "  object S: TShape\r\n    Left = 3\r\n    Top = 3\r\n    Width = 3\r\n    Height = 3\r\n  end\r\n"
          "  object P: TPanel\r\n    Left = 100\r\n    Top = 100\r\n    Width = 200\r\n    Height = 100\r\n"
          "    BevelOuter = bvNone\r\n"
          "    object B: TButton\r\n      Left = 10\r\n      Top = 10\r\n      Width = 75\r\n      Height = "
          "25\r\n"
          "    end\r\n  end\r\n"
          "  object Own: TLabel\r\n    Left = 0\r\n    Top = 300\r\n    Caption = 'x'\r\n    Font.Height = "
          "-11\r\n"
          "    ParentFont = False\r\n  end\r\n"
          "  object Points: TLabel\r\n    Left = 0\r\n    Top = 320\r\n    Caption = 'x'\r\n    Font.Size = "
          "12\r\n"
          "    ParentFont = False\r\n  end\r\n"
          "  object Inherits: TLabel\r\n    Left = 0\r\n    Top = 340\r\n    Caption = 'x'\r\n  end\r\n"
          "  object I: TImage\r\n    Left = 0\r\n    Top = 200\r\n    AutoSize = True\r\n    Picture.Data = "
        + bmp10x5
        + "\r\n  end\r\n"
          "  object M: TMyButton\r\n    Left = 300\r\n    Top = 0\r\n    Width = 10\r\n    Height = 10\r\n"
          "    ButtonUp.Data = "
        + bmp10x10
        + "\r\n  end\r\n"
          "  object T: TQLThumbnail2\r\n    Left = 0\r\n    Top = 250\r\n    Width = 300\r\n    Height = "
          "40\r\n"
          "    PictureWidth = 100\r\n    PictureHeight = 75\r\n  end\r\n";
}

// The test cases fill this by position, so a change in the order of the fields must be made in the
// cases and in Measure as well.
struct Geometry {
    int clientWidth, clientHeight;
    std::map<std::string, Rect> bounds; // in window pixels
    int windowFont, ownFont, pointsFont;
    int pictureWidth, pictureHeight; // of the thumbnail grid
};

Geometry Measure(const TfmQLCOnfigWindow& w)
{
    Geometry g { w.ClientWidth(), w.ClientHeight(), {}, 0, 0, 0, 0, 0 };
    for (const char* name : { "L", "S", "P", "B", "I", "M" })
        g.bounds[name] = w.FindComponent(name)->WindowBounds();
    g.windowFont = RootOf(w)->font().pixelSize();
    g.ownFont = Widget(w, "Own")->font().pixelSize();
    g.pointsFont = Widget(w, "Points")->font().pixelSize();
    // Inherits sets no font, so it must follow the scaled font of the window. Checking it here
    // covers every case without another field in Geometry.
    EXPECT_EQ(Widget(w, "Inherits")->font().pixelSize(), g.windowFont);
    g.pictureWidth = w.FindComponent("T")->Thumbnail()->PictureWidth();
    g.pictureHeight = w.FindComponent("T")->Thumbnail()->PictureHeight();
    return g;
}

} // namespace

TEST_F(WindowScaling, DesignDensityScalesEdgesFontsAndPictures)
{
    struct Case {
        const char* scaling;
        Geometry expected;
    };
    const std::map<std::string, Rect> at96
        = { { "L", { 10, 13, 111, 30 } }, { "S", { 3, 3, 6, 6 } }, { "P", { 100, 100, 300, 200 } },
              { "B", { 110, 110, 185, 135 } }, { "I", { 0, 200, 10, 205 } }, { "M", { 300, 0, 310, 10 } } };
    // 96 / 120: every edge at four fifths, rounded; a width follows its two
    // edges (the shape's 3 pixels from 3 to 6 stay 3 wide, from 2 to 5).
    const std::map<std::string, Rect> at120
        = { { "L", { 8, 10, 89, 24 } }, { "S", { 2, 2, 5, 5 } }, { "P", { 80, 80, 240, 160 } },
              { "B", { 88, 88, 148, 108 } }, { "I", { 0, 160, 8, 164 } }, { "M", { 240, 0, 248, 8 } } };
    // At 144 the factor is two thirds: 500 becomes 333, 400 becomes 267, font 11 becomes 7 and 75
    // becomes 50. At 120, 11 * 0.8 = 8.8 gives 9. Scaled = False turns scaling off whether it
    // stands before or after the density, and a density of 0 or none counts as 96.
    const Case cases[] = {
        { "  PixelsPerInch = 96\r\n", { 500, 400, at96, 15, 11, 16, 100, 75 } },
        { "  PixelsPerInch = 120\r\n", { 400, 320, at120, 12, 9, 16, 80, 60 } },
        // Font.Size is in points: the same pixels at any design density.
        { "  PixelsPerInch = 144\r\n", { 333, 267, {}, 10, 7, 16, 67, 50 } },
        { "  PixelsPerInch = 120\r\n  Scaled = False\r\n", { 500, 400, at96, 15, 11, 16, 100, 75 } },
        { "  Scaled = False\r\n  PixelsPerInch = 120\r\n", { 500, 400, at96, 15, 11, 16, 100, 75 } },
        { "  PixelsPerInch = 0\r\n", { 500, 400, at96, 15, 11, 16, 100, 75 } },
        { "", { 500, 400, at96, 15, 11, 16, 100, 75 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scaling);
        auto w = ReadBody(DesignedWindow(c.scaling));
        const Geometry g = Measure(*w);
        EXPECT_EQ(g.clientWidth, c.expected.clientWidth);
        EXPECT_EQ(g.clientHeight, c.expected.clientHeight);
        // Only the expected names are compared, so the 144 case with its empty map checks client
        // size, fonts and thumbnail size but no bounds.
        for (const auto& [name, r] : c.expected.bounds)
            EXPECT_EQ(g.bounds.at(name), r) << name;
        EXPECT_EQ(g.windowFont, c.expected.windowFont);
        EXPECT_EQ(g.ownFont, c.expected.ownFont);
        EXPECT_EQ(g.pointsFont, c.expected.pointsFont);
        EXPECT_EQ(g.pictureWidth, c.expected.pictureWidth);
        EXPECT_EQ(g.pictureHeight, c.expected.pictureHeight);
    }
}

TEST_F(WindowScaling, TransparentPicturesKeepTheirColoursExact)
{
    // The 10 by 10 button picture shrinks to 8 by 8 at 120, so two columns and two rows have to
    // go.
    auto w = ReadBody(DesignedWindow("  PixelsPerInch = 120\r\n"));
    const Bitmap& up = w->FindComponent("M")->MyButton()->ButtonUp();
    ASSERT_EQ(up.Width(), 8);
    ASSERT_EQ(up.Height(), 8);
    const Bitmap source = Pattern(10, 10);
    // Every scaled pixel must be one of the source's colours. A smoothing scaler would mix
    // neighbours into new ones, and a mix near the corner would no longer equal the transparent
    // colour.
    std::set<Pixel> colours;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            colours.insert(source.At(x, y));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_TRUE(colours.count(up.At(x, y))) << x << "," << y;
    EXPECT_EQ(up.At(0, 7), RGB(255, 0, 255)); // the transparent colour is still the bottom-left pixel
}

TEST_F(WindowScaling, BackgroundPictureStillCoversTheScaledWindow)
{
    // Left half red, right half blue, drawn at 120 pixels per inch.
    Bitmap picture(50, 25, RGB(255, 0, 0));
    for (int y = 0; y < 25; ++y)
        for (int x = 25; x < 50; ++x)
            picture.At(x, y) = RGB(0, 0, 255);
    // Everything shrinks by 96 / 120: the window from 50 by 25 to 40 by 20, and the seam between
    // red and blue from column 25 to 20. L is transparent, so the picture under it shows in the
    // shot.
    auto w = ReadBody(
        "  ClientWidth = 50\r\n  ClientHeight = 25\r\n  PixelsPerInch = 120\r\n"
        "  object I: TImage\r\n    Left = 0\r\n    Top = 0\r\n    Width = 50\r\n    Height = 25\r\n"
        "    Picture.Data = "
        + PictureValue("TBitmap", EncodeBmp(picture))
        + "\r\n  end\r\n"
          "  object L: TLabel\r\n    Left = 25\r\n    Top = 0\r\n    Width = 25\r\n    Height = 25\r\n"
          "    AutoSize = False\r\n    Transparent = True\r\n  end\r\n");
    const Bitmap shot = w->RenderToImage();
    ASSERT_EQ(shot.Width(), 40);
    ASSERT_EQ(shot.Height(), 20);
    EXPECT_EQ(shot.At(0, 0), RGB(255, 0, 0));
    // Columns 18 and 21 lie just beside the seam at 20; 19 and 20 are not compared, so a blended
    // seam would pass.
    EXPECT_EQ(shot.At(18, 19), RGB(255, 0, 0));
    EXPECT_EQ(shot.At(21, 0), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(39, 19), RGB(0, 0, 255));
    // The click area laid over the blue half still starts where the blue does.
    EXPECT_EQ(w->FindComponent("L")->WindowBounds(), (Rect { 20, 0, 40, 20 }));
}

TEST_F(WindowScaling, DensityOutsideTheScaledRangeIsAnError)
{
    const std::pair<std::string, std::string> cases[] = {
        { "  ClientWidth = 10\r\n  PixelsPerInch = 20\r\n",
            "line 3: value 20 out of range for PixelsPerInch (48 to 960)" },
        { "  PixelsPerInch = 5000\r\n", "line 2: value 5000 out of range for PixelsPerInch (48 to 960)" },
        { "  PixelsPerInch = 'x'\r\n", "line 2: Integer expected for PixelsPerInch" },
        { "  PixelsPerInch = 120\r\n  Scaled = 1\r\n", "line 3: Boolean expected for Scaled" },
    };
    for (const auto& [body, message] : cases) {
        try {
            ReadBody(body);
            ADD_FAILURE() << "no error for " << body;
        } catch (const WindowReadError& e) {
            // The whole text is compared, with line, property and range. An exception of another
            // type is not caught here and fails the test.
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}
