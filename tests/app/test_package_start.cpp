// The common start: the package unpacked on the caller or beside it, its
// outcome only taken up by Finish, and nothing left behind when nobody
// takes it up.
#include "app/PackageStart.h"
#include "package/PackageReader.h"
#include "package/PackageTestFolder.h"
#include "package/PackageWriter.h"
#include "package/settings/ProjectSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace qlc;

namespace {

// Each test runs once per way of loading, and GetParam() is passed straight to PackageStart, so
// both ways are held to the same results.
class PackageStartTest : public ::testing::TestWithParam<PackageStart::Run> {
protected:
    test::PackageTestFolder m_folder;
    // These are initialised from m_folder and so have to be declared after it.
    const std::string m_root = m_folder.Root(), m_tmp = m_folder.Tmp(), m_program = m_folder.Program();

    void WriteProgram(const std::string& bytes) { std::ofstream(m_program, std::ios::binary) << bytes; }
    std::string Package()
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // PackageBytes needs it. The content is no real JPEG; the load is expected to succeed all
        // the same.
        std::ofstream(m_root + "/a.jpg") << "picture";
        SaverContent c;
        c.fileListIni = "[FileList]\r\na.jpg=1\r\n";
        c.settingsIni = "[General]\r\nProductName=Sample\r\n";
        c.uiSettingsIni = "[UI]\r\n";
        c.files = { { "a.jpg", m_root + "/a.jpg" } };
        // The package follows other bytes, as in a saver file, so its start has to be found.
        return "program bytes" + PackageBytes(SaverRecords(c));
    }
    bool TmpEmpty() const { return fs::is_empty(m_tmp); }
};

TEST_P(PackageStartTest, FinishHandsTheLoadedPackageOver)
{
    WriteProgram(Package());
    TQLCProject project;
    {
        // The inner scope destroys start before the checks: after a successful Finish, the
        // unpacked files must outlive it.
        PackageStart start(project, m_program, true, GetParam());
        EXPECT_EQ(start.Finish(), std::nullopt);
    }
    EXPECT_EQ(project.Setting.ProductName, "Sample");
    const std::string folder = m_tmp + "/Sea Dream4711/";
    EXPECT_EQ(project.FileList.Files, (std::vector<std::string> { folder + "a.jpg" }));
    EXPECT_TRUE(fs::exists(folder + "a.jpg")); // the caller's to remove now
    RemovePackageFiles(project);
    EXPECT_TRUE(TmpEmpty());
}

TEST_P(PackageStartTest, ALoadNobodyTakesUpLeavesNothingBehind)
{
    WriteProgram(Package());
    TQLCProject project;
    {
        // Finish is not called, so the destructor alone has to clean up, and be done with it when
        // it returns. project is declared outside and outlives the load that fills it.
        PackageStart start(project, m_program, true, GetParam());
    }
    EXPECT_TRUE(TmpEmpty());
}

TEST_P(PackageStartTest, FailuresAreSaidByFinishWithTheirExitCodes)
{
    struct Case {
        const char* what;
        std::optional<std::string> program; // nullopt: no file at all
        bool packageGiven;
        int code;
        const char* message;
    };
    // The first two cases differ only in packageGiven: the hint at --package is given only to a
    // user who has not used it.
    const Case cases[] = {
        { "no marker, own file", std::string(5000, 'x'), false, 2,
            "qlcsaver: no screensaver package in PATH (use --package FILE)\n" },
        { "no marker, --package", std::string(5000, 'x'), true, 2,
            "qlcsaver: no screensaver package in PATH\n" },
        { "no file", std::nullopt, true, 2, "qlcsaver: no screensaver package in PATH\n" },
    };
    for (const Case& c : cases) {
        // Removing a file that is not there is no error. In the last case this leaves no program
        // file at all.
        fs::remove(m_program);
        if (c.program)
            WriteProgram(*c.program);
        TQLCProject project;
        PackageStart start(project, m_program, c.packageGiven, GetParam());
        // Capturing starts only after the constructor, so a message printed there would be missed
        // and the comparison would fail. That pins the output to Finish.
        testing::internal::CaptureStderr();
        EXPECT_EQ(start.Finish(), c.code) << c.what;
        std::string expected = c.message;
        // The path is known only at run time, so it replaces the four letters of the placeholder.
        expected.replace(expected.find("PATH"), 4, m_program);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected) << c.what;
        EXPECT_TRUE(TmpEmpty()) << c.what;
    }
    // A package folder that cannot be made: any other error, exit 1.
    WriteProgram(Package());
    ::setenv("TMPDIR", (m_root + "/no such folder").c_str(), 1);
    TQLCProject project;
    PackageStart start(project, m_program, true, GetParam());
    testing::internal::CaptureStderr();
    EXPECT_EQ(start.Finish(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("qlcsaver: cannot create the package folder"),
        std::string::npos);
}

// The names become the end of each test's name, as in FinishHandsTheLoadedPackageOver/Here; gtest
// wants them unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(HereAndBeside, PackageStartTest,
    ::testing::Values(PackageStart::Run::Here, PackageStart::Run::Beside),
    [](const auto& info) { return info.param == PackageStart::Run::Here ? "Here" : "Beside"; });

} // namespace
