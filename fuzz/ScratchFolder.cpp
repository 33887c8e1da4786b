/*
 * Makes one scratch folder per process, writes input files for readers that need a path, and
 * redirects TMPDIR for a scope. The folder is a function-local static, so its place is fixed at
 * the first call and a later ScopedTmpDir does not move it.
 */
#include "fuzz/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qlc::fuzz {
namespace {

struct Folder {
    std::string path;
    Folder()
    {
        const char* env = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        std::string pattern = std::string(env && *env ? env : "/tmp") + "/qlcfuzz-XXXXXX";
        // mkdtemp replaces the X's in place, so pattern then holds the real name.
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("cannot create a scratch folder in " + pattern);
        path = pattern + "/";
    }
    ~Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::string& ScratchFolder()
{
    static Folder folder;
    return folder.path;
}

std::string WriteScratchFile(const std::string& path, Input data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    // Checked after close, whose flush can fail too.
    if (!out)
        Fail("cannot write " + path);
    return path;
}

ScopedTmpDir::ScopedTmpDir(const std::string& dir)
{
    if (const char* old = std::getenv("TMPDIR"))
        m_old = old;
    ::setenv("TMPDIR", dir.c_str(), 1);
}

ScopedTmpDir::~ScopedTmpDir()
{
    if (m_old)
        ::setenv("TMPDIR", m_old->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

} // namespace qlc::fuzz
