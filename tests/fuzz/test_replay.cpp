// Replays every regression file (fuzz/regressions/<target>/) and every seed
// (fuzz/corpus/<target>/) through the harness the fuzzer runs, so a fault
// once found stays fixed. A harness ends the process on a fault, which fails
// the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fuzz/Harnesses.h"

namespace fs = std::filesystem;
using namespace qlc::fuzz;

namespace {

const fs::path kFuzzDir = fs::path(QLC_SOURCE_DIR) / "fuzz";

std::vector<std::string> TargetList()
{
    std::vector<std::string> names;
    std::ifstream in(kFuzzDir / "targets.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Runs every file of folder through the harness; returns how many there were.
int ReplayFolder(const Harness& harness, const fs::path& folder)
{
    if (!fs::is_directory(folder))
        return 0;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.is_regular_file())
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        harness.run(ReadAll(file));
    }
    return static_cast<int>(files.size());
}

class Replay : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { PrepareProcess(); }
};

} // namespace

TEST(FuzzTargets, EveryListedTargetHasAHarnessAndASeed)
{
    const std::vector<std::string> names = TargetList();
    ASSERT_EQ(names.size(), Harnesses().size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(Harnesses()[i].name, names[i]);
        EXPECT_TRUE(fs::is_directory(kFuzzDir / "corpus" / names[i])) << names[i];
    }
}

TEST_P(Replay, RegressionFilesAndSeeds)
{
    const Harness* harness = FindHarness(GetParam());
    ASSERT_NE(harness, nullptr);
    ReplayFolder(*harness, kFuzzDir / "regressions" / GetParam());
    EXPECT_GT(ReplayFolder(*harness, kFuzzDir / "corpus" / GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(TargetList()),
    [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
