// What a window text may make the reader build: the number of controls and
// the memory its pictures keep. Each case is a small hostile text; a window
// beyond a limit is refused with its line and what did not fit, before the
// memory is taken, and nothing of it stays around.
#include "config_ui/controls/MyButton.h"
#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/WindowLimits.h"
#include "config_ui/window/WindowReader.h"

#include "config_ui/RunLengthBmp.h"
#include "config_ui/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

class WindowLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
    void TearDown() override
    {
        // Nothing of a refused window stays around.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), "MainWindow");
    }
};

std::string Image(const std::string& name, const std::vector<uint8_t>& bmp)
{
    return "  object " + name
        + ": TImage\r\n    Left = 0\r\n    Top = 0\r\n    Width = 20\r\n    Height = 20\r\n"
        + "    Picture.Data = " + PictureValue("TBitmap", bmp) + "\r\n  end\r\n";
}

std::string Labels(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "  object L" + std::to_string(i) + ": TLabel\r\n    Left = " + std::to_string(i % 300)
            + "\r\n    Top = " + std::to_string(i % 200) + "\r\n    Caption = 'x'\r\n  end\r\n";
    return body;
}

std::string Text(const std::string& body)
{
    return "object MainWindow: TfmQLConfigWindow\r\n" + body + "end\r\n";
}

// The fault of reading the text, or none when the window is built.
std::optional<std::string> Fault(const std::string& body, const WindowReadOptions& options = {})
{
    try {
        ReadWindow(Text(body), options);
        return std::nullopt;
    } catch (const WindowReadError& e) {
        return std::string(e.what());
    }
}

} // namespace

TEST_F(WindowLimitsTest, TooManyControlsAreRefusedBeforeAnyIsBuilt)
{
    // 30,000 sibling labels (about 2 MB of text) overflow the toolkit's painting.
    const std::string labels = Labels(30000);
    const auto fault = Fault(labels);
    ASSERT_TRUE(fault.has_value());
    // The first object beyond the limit: line 2 of the text, five lines a label.
    const int line = 2 + 5 * static_cast<int>(kMaxWindowComponents);
    EXPECT_EQ(*fault,
        "line " + std::to_string(line) + ": more than " + std::to_string(kMaxWindowComponents)
            + " controls; a window holds at most that many");
    // A timer counts as much as a control; the limit itself is built.
    EXPECT_TRUE(Fault(Labels(static_cast<int>(kMaxWindowComponents) - 1) + "  object TTimer\r\n  end\r\n")
                    .value_or("")
                    .empty());
    EXPECT_TRUE(
        Fault(Labels(static_cast<int>(kMaxWindowComponents)) + "  object TTimer\r\n  end\r\n").has_value());
}

TEST_F(WindowLimitsTest, PicturesAreCountedIntoTheBudgetBeforeTheyAreMade)
{
    // 256 x 256 pixels keep 256 KiB; while one is made, its decoded copy
    // needs as much again.
    const std::vector<uint8_t> bmp = RunLengthBmp(256, 256);
    const std::string button = "  object Btn: TMyButton\r\n    ButtonUp.Data = "
        + PictureValue("TBitmap", bmp) + "\r\n    ButtonDown.Data = " + PictureValue("TBitmap", bmp)
        + "\r\n    ButtonOver.Data = " + PictureValue("TBitmap", bmp)
        + "\r\n    ButtonDisable.Data = " + PictureValue("TBitmap", bmp) + "\r\n  end\r\n";
    const std::string glyphs = "  object Glyphs: TBitBtn\r\n    Glyph.Data = "
        + PictureValue("TBitmap", RunLengthBmp(1024, 256)) + "\r\n    NumGlyphs = 4\r\n  end\r\n";
    struct Case {
        const char* what;
        std::string body;
        const char* fault; // nullptr: built
    };
    // A client area of 64 x 64 pixels (16 KiB), which counts too.
    const std::string small = "  ClientWidth = 64\r\n  ClientHeight = 64\r\n";
    const Case cases[] = {
        { "three pictures fit", small + Image("Image1", bmp) + Image("Image2", bmp) + Image("Image3", bmp),
            nullptr },
        { "the fourth does not",
            small + Image("Image1", bmp) + Image("Image2", bmp) + Image("Image3", bmp) + Image("Image4", bmp),
            "line 39: Image4's Picture.Data (256 x 256 pixels) would take the window's pictures past 1 MiB" },
        { "a client area of 2 MiB", "  ClientWidth = 1024\r\n  ClientHeight = 512\r\n",
            "the client area (1024 x 512 pixels) would take the window's pictures past 1 MiB" },
        { "a preview's picture at the preview's size",
            small + "  object Preview: TQLPreview\r\n    Width = 512\r\n    Height = 512\r\n  end\r\n",
            "Preview's picture (512 x 512 pixels) would take the window's pictures past 1 MiB" },
        { "drawn at twice the size by the design scale", "  PixelsPerInch = 48\r\n" + Image("Image1", bmp),
            "line 8: Image1's Picture.Data (256 x 256 pixels, 512 x 512 at the window's design scale) would "
            "take the window's pictures past 1 MiB" },
        { "drawn at half the size, made at the full one", "  PixelsPerInch = 192\r\n" + small + button,
            "line 18: Btn's ButtonDisable.Data (256 x 256 pixels, 128 x 128 at the window's design scale) "
            "would "
            "take the window's pictures past 1 MiB" },
        { "picture button states", small + button,
            "line 17: Btn's ButtonDisable.Data (256 x 256 pixels) would take the window's pictures past 1 "
            "MiB" },
        { "a glyph of four parts", small + glyphs,
            "line 5: Glyphs's Glyph.Data (1024 x 256 pixels) would take the window's pictures past 1 MiB" },
    };
    WindowReadOptions options;
    options.pictureBudget = 1 << 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fault = Fault(c.body, options);
        if (c.fault)
            EXPECT_EQ(fault.value_or("(built)"), c.fault);
        else
            EXPECT_EQ(fault.value_or(""), "");
    }
}

TEST_F(WindowLimitsTest, PicturesOfAFewKilobytesClaimingGigabytesAreRefused)
{
    // 8192 x 3600 pixels in 1.8 KB: 118 MB each, twice that while decoded.
    const std::vector<uint8_t> bmp = RunLengthBmp(8192, 3600, 900);
    const auto scaled = Fault("  PixelsPerInch = 48\r\n" + Image("Image1", bmp));
    EXPECT_EQ(scaled.value_or(""),
        "line 8: Image1's Picture.Data (8192 x 3600 pixels, 16384 x 7200 at the window's design scale) would "
        "take the window's pictures past 256 MiB");
}

TEST_F(WindowLimitsTest, GridThumbnailsAreCountedAtTheirCellSize)
{
    const std::string grid = "  object Grid: TQLThumbnail2\r\n    PictureWidth = 2147483647\r\n"
                             "    PictureHeight = 100000\r\n  end\r\n";
    WindowReadOptions options;
    options.gridPictures = 8;
    // Cells larger than a screen are taken as the largest a grid draws.
    EXPECT_EQ(Fault(grid, options).value_or(""),
        "line 2: Grid's thumbnails (8 of 4096 x 4096 pixels) would take the window's pictures past 256 MiB");
    options.gridPictures = 2;
    const auto window = ReadWindow(Text(grid), options);
    const TQLThumbnail2* thumbnails = window->FindComponent("Grid")->Thumbnail();
    EXPECT_EQ(thumbnails->PictureWidth(), TQLThumbnail2::MaxPictureSide);
    EXPECT_EQ(thumbnails->PictureHeight(), TQLThumbnail2::MaxPictureSide);
    // Without pictures to show (a window listed, not shown), nothing is counted.
    EXPECT_EQ(Fault(grid).value_or(""), "");
}

TEST_F(WindowLimitsTest, FaultsOfADescribedWindowNameIt)
{
    TQLForms forms;
    forms.Add("object Broken: TfmForm\r\n  Caption = 'x'\r\n  object A: TFoo\r\n  end\r\nend\r\n", "");
    forms.Add(
        "object Crowded: TfmForm\r\n" + Labels(static_cast<int>(kMaxWindowComponents) + 1) + "end\r\n", "");
    const std::pair<const char*, std::string> cases[] = {
        { "Broken", "window \"Broken\", line 3: class TFoo is not available" },
        { "Crowded",
            "window \"Crowded\", line " + std::to_string(2 + 5 * static_cast<int>(kMaxWindowComponents))
                + ": more than 4096 controls; a window holds at most that many" },
    };
    for (const auto& [name, message] : cases) {
        try {
            ReadDescribedWindow(forms.Find(name));
            ADD_FAILURE() << name << " was built";
        } catch (const WindowReadError& e) {
            EXPECT_EQ(std::string(e.what()), message);
            EXPECT_EQ(e.Window(), name);
        }
    }
}
