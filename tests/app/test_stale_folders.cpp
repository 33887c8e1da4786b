// Whole runs: the package folder of a run killed with SIGKILL goes at the
// next start, while the folder of a run that still lives stays.
#include "app/TestProcess.h"
#include "package/PackageWriter.h"
#include "package/StalePackageFolders.h"

#include <QImage>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// The package folders in the test's $TMPDIR.
std::vector<std::string> PackageFolders(const TestFolder& folder)
{
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder.Tmp()))
        found.push_back(e.path().filename().string());
    return found;
}

// Waits until the run has made and marked its package folder.
bool WaitForMarkedFolder(const TestFolder& folder, size_t count)
{
    for (int i = 0; i < 3000; ++i) {
        size_t marked = 0;
        for (const auto& e : fs::directory_iterator(folder.Tmp()))
            marked += fs::exists(e.path() / kPackageFolderMarkName) ? 1 : 0;
        if (marked >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

TEST(StaleFolders, KilledRunsFolderGoesAtTheNextStartAndLiveOnesStay)
{
    const std::string exe = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(exe.empty());
    TestFolder folder;
    const std::string project = folder.Path() + "/project/";
    fs::create_directory(project);
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(qRgb(0, 90, 200));
    ASSERT_TRUE(picture.save(QString::fromStdString(project + "one.jpg"), "JPEG"));
    WriteFile(project + "project.ini", "[General]\nProductName=Stale\n[FileList]\none.jpg=1\n");
    const std::string package = folder.Path() + "/Stale.pkg";
    WriteSaverFile(package, ReadProjectFolder(project), {});
    auto env = folder.Env();
    env["SDL_AUDIODRIVER"] = "dummy";
    // A recording of a day of simulated time: it runs for longer than the
    // test however fast the machine draws.
    auto longRun = [&](const char* out) {
        return std::make_unique<Process>(
            std::vector<std::string> { exe, "--package", package, "--record", folder.Path() + "/" + out,
                "--seconds", "86400", "--size", "32x24" },
            env, folder.Path());
    };

    // Killed: nothing of its own can remove its folder.
    auto killed = longRun("rec1");
    ASSERT_TRUE(WaitForMarkedFolder(folder, 1));
    const std::vector<std::string> left = PackageFolders(folder);
    ASSERT_EQ(left.size(), 1u);
    killed->Signal(SIGKILL);
    killed->Wait();
    EXPECT_EQ(PackageFolders(folder), left);

    // The next start removes it and makes its own.
    auto live = longRun("rec2");
    const fs::path killedFolder = fs::path(folder.Tmp()) / left[0];
    for (int i = 0; i < 3000 && fs::exists(killedFolder); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(fs::exists(killedFolder));
    ASSERT_TRUE(WaitForMarkedFolder(folder, 1));
    const std::vector<std::string> running = PackageFolders(folder);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_NE(running[0], left[0]);

    // A start beside a live run keeps the live run's folder.
    const ProcessResult dump = folder.Run({ exe, "--package", package, "--dump" });
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(PackageFolders(folder), running);
    EXPECT_TRUE(fs::exists(fs::path(folder.Tmp()) / running[0] / kPackageFolderMarkName));

    // The live run ends in order and takes its own folder with it.
    live->Signal(SIGTERM);
    EXPECT_EQ(live->Wait().signal, SIGTERM);
    EXPECT_TRUE(folder.TmpEmpty());
}
