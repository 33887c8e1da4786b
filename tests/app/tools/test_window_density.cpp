// The window tools on windows designed at different densities, on screens
// of different pixel ratios, and with a picture that does not decode.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/WindowDescriptionText.h"
#include "package/PackageReader.h"
#include "platform/gfx/pictures/Picture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// Eight by four pixels, every one of another colour.
Bitmap Distinct()
{
    Bitmap b(8, 4);
    // The largest values are 30 * 7 = 210 and 60 * 3 = 180, so nothing wraps at 256 and no two
    // pixels can end up alike.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(30 * x), static_cast<uint8_t>(60 * y), 200);
    return b;
}

// The numbers stay the same whatever the density; only the PixelsPerInch line and the name change.
// Differences between two dumps therefore come from the scaling alone. AutoSize is off so that the
// label's size does not hang on the fonts of the machine.
std::vector<std::string> Designed(const std::string& name, int pixelsPerInch)
{
    return {
        "object " + name + ": TfmForm",
        "  ClientHeight = 400",
        "  ClientWidth = 500",
        "  Visible = True",
        "  PixelsPerInch = " + std::to_string(pixelsPerInch),
        "  TextHeight = 13",
        "  object L: TLabel",
        "    Left = 10",
        "    Top = 13",
        "    Width = 101",
        "    Height = 17",
        "    AutoSize = False",
        "    OnClick = LClick",
        "  end",
        "  object P: TPanel",
        "    Left = 100",
        "    Top = 100",
        "    Width = 200",
        "    Height = 100",
        "    object B: TButton",
        "      Left = 10",
        "      Top = 10",
        "      Width = 75",
        "      Height = 25",
        "    end",
        "  end",
        "end",
    };
}

// Packs four windows into one screensaver: the same layout designed at 120 and at 96, one that is
// nothing but a picture, and one whose picture is broken. Each test then runs the program on that
// package through Saver().
class WindowDensity : public SaverFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside a helper only returns from the helper. The wrapper makes SetUp
        // stop too, before it writes files into a project that was not set up.
        ASSERT_NO_FATAL_FAILURE(StartProject());
        // File names are appended to this directly, so it has to end in a separator.
        const std::string project = Project();
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(0, 128, 0));
        ASSERT_TRUE(picture.save(QString::fromStdString(project + "one.jpg"), "JPEG", 95));
        const std::vector<std::string> pixels = {
            "object Pixels: TfmForm",
            "  ClientHeight = 4",
            "  ClientWidth = 8",
            "  PixelsPerInch = 96",
            "  object I: TImage",
            "    Left = 0",
            "    Top = 0",
            "    Width = 8",
            "    Height = 4",
            "    Tag = 1", // shown: the render shows what /C shows
            "    Picture.Data = " + CountedPicture("TBitmap", EncodeBmp(Distinct())),
            "  end",
            "end",
        };
        // A JPEG picture that begins as one and then is not.
        const std::vector<uint8_t> notJpeg = { 0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0x12, 0x34, 0x56, 0x78 };
        const std::vector<std::string> bad = {
            "object BadPicture: TfmForm",
            "  ClientHeight = 40",
            "  ClientWidth = 80",
            "  object L: TLabel",
            "    Caption = 'fine'",
            "  end",
            "  object I: TImage",
            "    Left = 0",
            "    Picture.Data = " + CountedPicture("TJPEGImage", notJpeg),
            "  end",
            "end",
        };
        // Two empty counted lists follow each window: no actions, and nothing in the list after
        // them.
        const std::string none = "0\r\n0\r\n";
        // The leading 4 is the number of windows and must agree with the blocks that follow, each
        // made of the window's text and its two lists.
        WriteFile(project + "QLGUI.qui",
            "4\r\n" + Lines(Designed("At120", 120)) + none + Lines(Designed("At96", 96)) + none
                + Lines(pixels) + none + Lines(bad) + none);
        WriteFile(project + "project.ini",
            "[General]\nProductName=Density Saver\n[FileList]\none.jpg=1\n[UI]\nUIFile=QLGUI.qui\n");
        WriteSaver("Density Saver.scr");
    }
    // Puts the program and the package in front of the arguments, so a test names only what it is
    // about. The environment entries are passed on to that one run.
    ProcessResult Saver(const std::vector<std::string>& args, std::map<std::string, std::string> env = {})
    {
        std::vector<std::string> all = { m_exe, "--package", m_saver };
        all.insert(all.end(), args.begin(), args.end());
        return m_folder.Run(all, std::move(env));
    }
};

} // namespace

TEST_F(WindowDensity, WindowsDesignedAt120AreScaledTo96)
{
    // The reference case: 96 is left unscaled. The button shows that places are given within the
    // window and not within the parent, 100 + 10 = 110.
    const ProcessResult at96 = Saver({ "--dump-window", "At96" });
    ASSERT_EQ(at96.exitCode, 0) << at96.err;
    EXPECT_EQ(at96.out,
        "TLabel \"L\" at 10,13 size 101x17 visible enabled tag 0 text \"\"\n"
        "TPanel \"P\" at 100,100 size 200x100 visible enabled tag 0 text \"\"\n"
        "TButton \"B\" at 110,110 size 75x25 visible enabled tag 0 text \"\"\n");

    // Every edge at four fifths: the label from 10 to 111 runs from 8 to 89.
    const ProcessResult at120 = Saver({ "--dump-window", "At120" });
    ASSERT_EQ(at120.exitCode, 0) << at120.err;
    // Downwards the label runs from 13 to 30, at four fifths 10.4 to 24, rounded to 10 and 24: a
    // height of 14. The button starts at 110 * 4 / 5 = 88.
    EXPECT_EQ(at120.out,
        "TLabel \"L\" at 8,10 size 81x14 visible enabled tag 0 text \"\"\n"
        "TPanel \"P\" at 80,80 size 160x80 visible enabled tag 0 text \"\"\n"
        "TButton \"B\" at 88,88 size 60x20 visible enabled tag 0 text \"\"\n");

    const std::string png = m_folder.Path() + "/at120.png";
    const ProcessResult shot = Saver({ "--render-window", "At120", "--out", png });
    ASSERT_EQ(shot.exitCode, 0) << shot.err;
    // The client area shrinks as well: 500 x 400 becomes 400 x 320.
    EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(400, 320));
}

TEST_F(WindowDensity, PicturesFollowTheScreensPixelRatio)
{
    const Bitmap picture = Distinct();
    for (int factor : { 1, 2 }) {
        SCOPED_TRACE(factor);
        const std::string png = m_folder.Path() + "/pixels" + std::to_string(factor) + ".png";
        // Qt reads QT_SCALE_FACTOR when the program starts, so each ratio needs a run of its own.
        const ProcessResult r = Saver(
            { "--render-window", "Pixels", "--out", png }, { { "QT_SCALE_FACTOR", std::to_string(factor) } });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage shot(QString::fromStdString(png));
        // Has to hold before the loop, which takes its bounds from the shot: a larger one would
        // read past the edge of the 8 x 4 picture.
        ASSERT_EQ(shot.size(), QSize(8 * factor, 4 * factor));
        // Each pixel of the picture covers factor x factor pixels, exactly.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFFu, picture.At(x / factor, y / factor)) << x << "," << y;
    }
}

TEST_F(WindowDensity, PictureThatDoesNotDecodeStopsTheToolsWithTheLine)
{
    const std::string png = m_folder.Path() + "/bad.png";
    const ProcessResult render = Saver({ "--render-window", "BadPicture", "--out", png });
    EXPECT_EQ(render.exitCode, 1);
    EXPECT_NE(render.err.find("line 9: the picture of Picture.Data does not decode"), std::string::npos)
        << render.err;
    // The picture has to be decoded before the output file is created, so that a failure leaves no
    // half-made file behind.
    EXPECT_FALSE(fs::exists(png));

    const ProcessResult dump = Saver({ "--dump-window", "BadPicture" });
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find("line 9: the picture of Picture.Data does not decode"), std::string::npos)
        << dump.err;
    // The sound label comes before the broken picture in the description, yet it must not be
    // listed: either the whole window is printed or nothing.
    EXPECT_EQ(dump.out, "");
    EXPECT_TRUE(m_folder.TmpEmpty());
}
