// The classic faces descriptions name are drawn with free faces installed
// beside the program, and a caption keeps the width it was designed with.
#include "config_ui/WindowTestSupport.h"

#include "platform/ui/widgets/ControlPainting.h"

#include <QFontInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace qlc;
using namespace qlc::windowtest;

namespace {

class FontMapping : public ::testing::Test {
protected:
    void SetUp() override { EnsureWidgetApp(); }
};

// The width of an auto-sized label showing the caption in that face and height.
int CaptionWidth(const std::string& face, int height, const std::string& caption)
{
    auto w = ReadBody("  object L: TLabel\r\n    Caption = '" + caption
        + "'\r\n    Font.Height = " + std::to_string(height) + "\r\n    Font.Name = '" + face
        + "'\r\n    ParentFont = False\r\n  end\r\n");
    return w->FindComponent("L")->Bounds().Width();
}

} // namespace

TEST_F(FontMapping, ClassicFacesResolveToInstalledFreeFaces)
{
    const std::pair<const char*, const char*> cases[] = {
        { "MS Sans Serif", "Liberation Sans" },
        { "Tahoma", "Liberation Sans" },
        { "Arial", "Liberation Sans" },
        { "Verdana", "DejaVu Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
        { "times new roman", "Liberation Serif" }, // names match in any letter case
        { "No Such Face", "Liberation Sans" },
    };
    for (const auto& [name, family] : cases) {
        // The face actually drawn with, not only the name asked for: the
        // free faces must be installed.
        const QFontInfo info(MakeFont(name, -11, FontStyle {}));
        EXPECT_EQ(info.family().toStdString(), family) << name;
    }
}

TEST_F(FontMapping, CaptionsKeepTheirDesignedWidth)
{
    // "Hello World" in the classic faces' published advance widths, in
    // thousandths of the height: Arial 5167, Times New Roman 5027, Courier
    // New 11 x 600. At 100 pixels each stand-in must give the same width,
    // with no kerning pairs narrowing it ("Wo" would).
    const std::pair<const char*, double> cases[] = {
        { "Arial", 516.7 },
        { "Times New Roman", 502.7 },
        { "Courier New", 660.0 },
    };
    for (const auto& [face, expected] : cases) {
        const int width = CaptionWidth(face, -100, "Hello World");
        EXPECT_NEAR(width, expected, expected * 0.005) << face;
    }
    // At the usual -11 pixels the Arial caption is still within a pixel or two.
    EXPECT_NEAR(CaptionWidth("Arial", -11, "Hello World"), 56.8, 2.5);
    // Verdana is far wider than Arial, and so is its stand-in.
    EXPECT_GT(
        CaptionWidth("Verdana", -100, "Hello World"), CaptionWidth("Arial", -100, "Hello World") * 1.08);
}
