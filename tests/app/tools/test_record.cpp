// --record runs the whole slideshow on a simulated clock, sprites included:
// two recordings of the demo with the same seed are the same picture for
// picture.
#include "app/TestProcess.h"
#include "package/PackageWriter.h"
#include "platform/gfx/pictures/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

std::vector<std::string> Pictures(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> contents;
    for (const auto& n : names)
        contents.push_back(n + ":" + ReadFile(dir + "/" + n));
    return contents;
}

// Packs the project's pictures shown in list order, one second each with
// short fades. Packed without qlcpack, whose checks would refuse the
// broken pictures these tests bring on purpose.
void PackInListOrder(
    const std::string& project, const std::vector<std::string>& pictures, const std::string& package)
{
    std::string ini = "[General]\nProductName=List\n"
                      "[Default]\nStretch=1\nRandom=1\nDuration=1\nTransition=1\nTransitionTime=200\n"
                      "TransitionEffects=1\nShowImageMode=1\nMusic=0\nSound=0\n[FileList]\n";
    for (const std::string& picture : pictures)
        ini += picture + "=1\n";
    WriteFile(project + "/project.ini", ini);
    qlc::WriteSaverFile(package, qlc::ReadProjectFolder(project), {});
}

} // namespace

TEST(Record, SameSeedSamePictures)
{
    const std::string saver = Exe("QLCSAVER_EXE"), pack = Exe("QLCPACK_EXE"), demo = Exe("QLCDEMO_EXE");
    ASSERT_FALSE(saver.empty() || pack.empty() || demo.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project", package = folder.Path() + "/demo.pkg";
    ASSERT_EQ(folder.Run({ demo, project }).exitCode, 0);
    ASSERT_EQ(folder.Run({ pack, project, package }).exitCode, 0);

    std::vector<std::vector<std::string>> runs;
    for (const char* seed : { "7", "7" }) {
        const std::string out = folder.Path() + "/rec" + std::to_string(runs.size());
        const ProcessResult r = folder.Run({ saver, "--package", package, "--record", out, "--seconds", "4",
            "--size", "160x90", "--fps", "5", "--seed", seed });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        runs.push_back(Pictures(out));
    }
    ASSERT_EQ(runs[0].size(), 21u); // 5 a second, the first at 0
    EXPECT_TRUE(runs[0] == runs[1]) << "two recordings with the same seed differ";

    const ProcessResult bad
        = folder.Run({ saver, "--package", package, "--record", folder.Path() + "/x", "--seed", "-1" });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad --seed"), std::string::npos) << bad.err;
}

// A 0-byte picture between two good ones in a real package: the slideshow
// goes from the first to the third, and --verbose names the empty one.
TEST(Record, AnEmptyPictureIsSkippedAndNamedUnderVerbose)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project", package = folder.Path() + "/p.pkg";
    fs::create_directory(project);
    qlc::SaveBmp(qlc::Bitmap(16, 12, 0xFF0000), project + "/a.bmp");
    WriteFile(project + "/b.jpg", "");
    qlc::SaveBmp(qlc::Bitmap(16, 12, 0x0000FF), project + "/c.bmp");
    PackInListOrder(project, { "a.bmp", "b.jpg", "c.bmp" }, package);
    for (const bool verbose : { true, false }) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        std::vector<std::string> args
            = { saver, "--package", package, "--record", folder.Path() + "/rec" + std::to_string(verbose),
                  "--seconds", "3", "--size", "32x24", "--fps", "2" };
        if (verbose)
            args.push_back("--verbose");
        const ProcessResult r = folder.Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const bool named = r.err.find("qlcsaver: cannot show the picture ") != std::string::npos
            && r.err.find("b.jpg: the JPEG data is empty\n") != std::string::npos;
        EXPECT_EQ(named, verbose) << r.err;
        if (verbose) {
            // Once only, although the list comes round again.
            EXPECT_EQ(r.err.find("b.jpg: "), r.err.rfind("b.jpg: ")) << r.err;
        }
    }
}

// A PNG between two JPEGs is shown like them; a PNG cut short is passed
// over, and --verbose gives its own reason, not a container's.
TEST(Record, PngPicturesAreShownAndABrokenOneSaysWhy)
{
    const std::string saver = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(saver.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project", package = folder.Path() + "/p.pkg";
    fs::create_directory(project);
    const qlc::Pixel red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;
    qlc::SaveJpeg(qlc::Bitmap(16, 12, red), project + "/a.jpg", 95);
    qlc::SavePng(qlc::Bitmap(16, 12, green), project + "/b.png");
    qlc::SaveJpeg(qlc::Bitmap(16, 12, blue), project + "/c.JPEG", 95);
    const std::vector<uint8_t> png = qlc::EncodePng(qlc::Bitmap(16, 12, 0xFFFFFF));
    WriteFile(project + "/d.PNG", std::string(png.begin(), png.end() - 20));
    PackInListOrder(project, { "a.jpg", "b.png", "c.JPEG", "d.PNG" }, package);
    const std::string out = folder.Path() + "/rec";
    const ProcessResult r = folder.Run({ saver, "--package", package, "--record", out, "--seconds", "8",
        "--size", "32x24", "--fps", "4", "--verbose" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("d.PNG: the PNG data is cut short\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Incorrect Project File!"), std::string::npos) << r.err;
    // JPEG keeps a colour within a few steps.
    auto near = [](qlc::Pixel a, qlc::Pixel b) {
        for (const int shift : { 0, 8, 16 })
            if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 8)
                return false;
        return true;
    };
    std::vector<qlc::Pixel> shown;
    for (const auto& e : fs::directory_iterator(out)) {
        const qlc::Pixel centre = qlc::LoadPicture(e.path().string()).At(16, 12);
        for (const qlc::Pixel colour : { red, green, blue })
            if (near(centre, colour) && std::find(shown.begin(), shown.end(), colour) == shown.end())
                shown.push_back(colour);
    }
    EXPECT_EQ(shown.size(), 3u);
}
