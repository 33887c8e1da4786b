// --record runs the whole slideshow on a simulated clock, sprites included:
// two recordings of the demo with the same seed are the same picture for
// picture.
#include "app/TestProcess.h"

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
