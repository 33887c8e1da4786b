#pragma once
// A fresh folder for a test that unpacks packages: the test's own files go
// into Root(), $TMPDIR is Tmp() (Root() + "/tmp") while it lives, the
// program file is named Root() + "/Sea Dream.scr" and the package folder
// takes the number 4711. Everything goes with it, and $TMPDIR is put back.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "package/PackageReader.h"

namespace qlc::test {

class PackageTestFolder {
public:
    PackageTestFolder()
    {
        char tmpl[] = "/tmp/qlc-package-test-XXXXXX";
        if (!::mkdtemp(tmpl))
            throw std::runtime_error("cannot make a test folder");
        m_root = tmpl;
        m_tmp = m_root + "/tmp";
        std::filesystem::create_directory(m_tmp);
        if (const char* old = std::getenv("TMPDIR"))
            m_oldTmp = old;
        ::setenv("TMPDIR", m_tmp.c_str(), 1);
        m_program = m_root + "/Sea Dream.scr";
        SetProgramFilePath(m_program);
        ResetPackageFolderForTesting(4711);
    }
    ~PackageTestFolder()
    {
        if (m_oldTmp)
            ::setenv("TMPDIR", m_oldTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    PackageTestFolder(const PackageTestFolder&) = delete;
    PackageTestFolder& operator=(const PackageTestFolder&) = delete;

    const std::string& Root() const { return m_root; }
    const std::string& Tmp() const { return m_tmp; }
    const std::string& Program() const { return m_program; }

private:
    std::string m_root, m_tmp, m_program;
    std::optional<std::string> m_oldTmp;
};

} // namespace qlc::test
