// --record runs the whole slideshow on a simulated clock, sprites included:
// two recordings of the demo with the same seed are the same picture for
// picture.
#include "app/TestProcess.h"
#include "platform/gfx/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

// Reads a recording into one "name:bytes" string per file, so comparing two results covers file
// names as well as contents. The names are sorted first because directory_iterator promises no
// order.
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

} // namespace

TEST(Record, SameSeedSamePictures)
{
    const std::string saver = Exe("QLCSAVER_EXE"), pack = Exe("QLCPACK_EXE"), demo = Exe("QLCDEMO_EXE");
    ASSERT_FALSE(saver.empty() || pack.empty() || demo.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project", package = folder.Path() + "/demo.pkg";
    // The order matters: the demo tool fills the project folder, and the pack tool turns that into
    // the package recorded below.
    ASSERT_EQ(folder.Run({ demo, project }).exitCode, 0);
    ASSERT_EQ(folder.Run({ pack, project, package }).exitCode, 0);

    std::vector<std::vector<std::string>> runs;
    for (const char* seed : { "7", "7" }) {
        // The number of finished runs names the folder, rec0 then rec1, so the second recording
        // cannot mix with the first.
        const std::string out = folder.Path() + "/rec" + std::to_string(runs.size());
        const ProcessResult r = folder.Run({ saver, "--package", package, "--record", out, "--seconds", "4",
            "--size", "160x90", "--fps", "5", "--seed", seed });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        runs.push_back(Pictures(out));
    }
    // 4 seconds at 5 a second make 20 steps, and the picture at 0 makes 21. Checking the count
    // first also keeps two empty recordings from passing as equal.
    ASSERT_EQ(runs[0].size(), 21u); // 5 a second, the first at 0
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the raw picture bytes on a
    // mismatch.
    EXPECT_TRUE(runs[0] == runs[1]) << "two recordings with the same seed differ";

    // A negative seed is refused as a usage error, with exit code 2.
    const ProcessResult bad
        = folder.Run({ saver, "--package", package, "--record", folder.Path() + "/x", "--seed", "-1" });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("bad --seed"), std::string::npos) << bad.err;
}

// A 0-byte picture between two good ones in a real package: the slideshow
// goes from the first to the third, and --verbose names the empty one.
TEST(Record, AnEmptyPictureIsSkippedAndNamedUnderVerbose)
{
    const std::string saver = Exe("QLCSAVER_EXE"), pack = Exe("QLCPACK_EXE");
    ASSERT_FALSE(saver.empty() || pack.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project", package = folder.Path() + "/p.pkg";
    fs::create_directory(project);
    qlc::SaveBmp(qlc::Bitmap(16, 12, 0xFF0000), project + "/a.bmp");
    WriteFile(project + "/b.jpg", "");
    qlc::SaveBmp(qlc::Bitmap(16, 12, 0x0000FF), project + "/c.bmp");
    // b.jpg stands in the list between two pictures that load. The short Duration lets the list
    // come round again within the 3 recorded seconds, which the once-only check below relies on.
    WriteFile(project + "/project.ini",
        "[General]\nProductName=Empty\n"
        "[Default]\nStretch=1\nRandom=1\nDuration=1\nTransition=1\nTransitionTime=200\n"
        "TransitionEffects=1\nShowImageMode=1\nMusic=0\nSound=0\n"
        "[FileList]\na.bmp=1\nb.jpg=1\nc.bmp=1\n");
    ASSERT_EQ(folder.Run({ pack, project, package }).exitCode, 0);
    for (const bool verbose : { true, false }) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // to_string turns the bool into 1 or 0, so the two runs record into rec1 and rec0.
        std::vector<std::string> args
            = { saver, "--package", package, "--record", folder.Path() + "/rec" + std::to_string(verbose),
                  "--seconds", "3", "--size", "32x24", "--fps", "2" };
        if (verbose)
            args.push_back("--verbose");
        const ProcessResult r = folder.Run(args);
        // An unreadable picture must not fail the run, whether or not it is reported.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The message is matched in two parts, leaving out the path between them, which depends on
        // the temporary folder.
        const bool named = r.err.find("qlcsaver: cannot show the picture ") != std::string::npos
            && r.err.find("b.jpg: the JPEG data is empty\n") != std::string::npos;
        EXPECT_EQ(named, verbose) << r.err;
        // Equal first and last positions mean a single mention. Two npos results would be equal
        // too, but the check above has already required the name to be there.
        if (verbose) {
            // Once only, although the list comes round again.
            EXPECT_EQ(r.err.find("b.jpg: "), r.err.rfind("b.jpg: ")) << r.err;
        }
    }
}
