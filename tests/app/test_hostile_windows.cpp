// Hostile configuration windows through the real program: a screensaver
// whose description holds a window with too many controls, one whose
// pictures claim more memory than a window may keep, and one whose grid asks
// for thumbnails larger than any screen. Each is refused with a message that
// names the window, the program ends with exit 1 and leaves nothing in its
// temporary folder.
#include "app/TestProcess.h"
#include "app/WindowDescriptionText.h"
#include "config_ui/RunLengthBmp.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;
using qlc::windowtest::RunLengthBmp;

namespace {

std::vector<std::string> WindowLines(const std::string& name, const std::vector<std::string>& body)
{
    std::vector<std::string> lines = { "object " + name + ": TfmForm", "  Caption = '" + name + "'",
        "  ClientWidth = 200", "  ClientHeight = 100" };
    lines.insert(lines.end(), body.begin(), body.end());
    lines.push_back("end");
    return lines;
}

class HostileWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_exe = Exe("QLCSAVER_EXE");
        ASSERT_FALSE(m_exe.empty());
        const std::string project = m_folder.Path() + "/project/";
        fs::create_directory(project);
        std::string fileList;
        // Five listed pictures give Grid its five thumbnails, the 5 in its expected message.
        for (int i = 0; i < 5; ++i) {
            SaveJpeg(Bitmap(8, 8, 0x3366AA), project + "p" + std::to_string(i) + ".jpg");
            fileList += "p" + std::to_string(i) + ".jpg=1\n";
        }
        std::vector<std::string> labels;
        for (int i = 0; i < 30000; ++i) {
            const std::string n = std::to_string(i);
            labels.insert(labels.end(),
                { "  object L" + n + ": TLabel", "    Left = " + std::to_string(i % 180), "    Caption = 'x'",
                    "  end" });
        }
        // At its own size Heavy's picture would need 8192 * 3600 * 4 bytes, 112.5 MiB, and fit
        // into 256 MiB; only the doubling takes it to 450 MiB. Grid's sizes are expected to be cut
        // to 4096 x 4096, 64 MiB a thumbnail, so there the number of pictures decides: four would
        // come to exactly 256 MiB, five come to 320 MiB.
        const std::vector<std::string> windows[] = {
            WindowLines("Crowded", labels),
            // 8192 x 3600 pixels in 1.9 KB, drawn at twice the size: 16384 x 7200, 472 MB.
            WindowLines("Heavy",
                { "  PixelsPerInch = 48", "  object Image1: TImage",
                    "    Picture.Data = " + CountedPicture("TBitmap", RunLengthBmp(8192, 3600, 900)),
                    "  end" }),
            WindowLines("Grid",
                { "  object Grid: TQLThumbnail2", "    PictureWidth = 2147483647",
                    "    PictureHeight = 100000", "  end" }),
        };
        std::string description = std::to_string(std::size(windows)) + "\r\n";
        for (const auto& w : windows)
            description += Lines(w) + "0\r\n1\r\nDummy\r\n";
        WriteFile(project + "QLGUI.qui", description);
        WriteFile(project + "project.ini",
            "[General]\nProductName=Hostile\n[FileList]\n" + fileList + "[UI]\nUIFile=QLGUI.qui\n");
        m_package = m_folder.Path() + "/hostile.pkg";
        WriteSaverFile(m_package, ReadProjectFolder(project), {});
    }
    TestFolder m_folder;
    std::string m_exe, m_package;
};

} // namespace

TEST_F(HostileWindows, EachIsRefusedWithAMessageNamingTheWindow)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const std::string out = m_folder.Path() + "/out.png";
    // Crowded goes through both --render-window and --dump-window and must get the same message
    // from each.
    const Case cases[] = {
        { { "--render-window", "Crowded", "--out", out },
            "qlcsaver: \"window \\\"Crowded\\\", line 16389: more than 4096 controls; a window holds at most "
            "that "
            "many\"\n" },
        { { "--dump-window", "Crowded" },
            "qlcsaver: \"window \\\"Crowded\\\", line 16389: more than 4096 controls; a window holds at most "
            "that "
            "many\"\n" },
        { { "--render-window", "Heavy", "--out", out },
            "qlcsaver: \"window \\\"Heavy\\\", line 7: Image1's Picture.Data (8192 x 3600 pixels, 16384 x "
            "7200 at "
            "the window's design scale) would take the window's pictures past 256 MiB\"\n" },
        { { "--render-window", "Grid", "--out", out },
            "qlcsaver: \"window \\\"Grid\\\", line 5: Grid's thumbnails (5 of 4096 x 4096 pixels) would take "
            "the "
            "window's pictures past 256 MiB\"\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = { m_exe, "--package", m_package };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = m_folder.Run(args);
        EXPECT_EQ(r.exitCode, 1);
        // The whole of standard error is compared, so an extra warning fails the case as well.
        EXPECT_EQ(r.err, c.message);
        // The cases share one output path, so a picture written by one would also fail those after
        // it.
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(m_folder.TmpEmpty());
    }
}
