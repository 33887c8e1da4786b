#pragma once
// A test fixture that builds a screensaver file from a small project folder
// of its own: SetUp calls StartProject(), writes the project's files into
// Project() and ends with WriteSaver(name).
#include "app/TestProcess.h"
#include "package/PackageWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace qlc::test {

class SaverFixture : public ::testing::Test {
protected:
    // Finds the engine and makes the empty project folder; call it through
    // ASSERT_NO_FATAL_FAILURE.
    void StartProject()
    {
        m_exe = Exe("QLCSAVER_EXE");
        ASSERT_FALSE(m_exe.empty());
        std::filesystem::create_directory(Project());
    }
    std::string Project() const { return m_folder.Path() + "/project/"; }
    // The engine with the project appended, as `name` in the test's folder.
    void WriteSaver(const std::string& name)
    {
        m_saver = m_folder.Path() + "/" + name;
        WriteSaverFile(m_saver, ReadProjectFolder(Project()), { m_exe, false });
    }

    TestFolder m_folder;
    std::string m_exe, m_saver;
};

} // namespace qlc::test
