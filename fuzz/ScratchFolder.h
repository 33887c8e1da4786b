#pragma once
// A private folder for one fuzz process ($TMPDIR or /tmp, mode 0700, removed
// when the process ends), for the readers that take a path.
#include <optional>
#include <string>

#include "fuzz/Harnesses.h"

namespace qlc::fuzz {

// The folder, with a trailing '/'; created on first use.
const std::string& ScratchFolder();

// Writes data to a file of that name in path's folder (replacing it) and
// returns its path.
std::string WriteScratchFile(const std::string& path, Input data);

// TMPDIR set to dir for the life of the object, so a package folder is made there.
class ScopedTmpDir {
public:
    explicit ScopedTmpDir(const std::string& dir);
    ~ScopedTmpDir();
    ScopedTmpDir(const ScopedTmpDir&) = delete;
    ScopedTmpDir& operator=(const ScopedTmpDir&) = delete;

private:
    std::optional<std::string> m_old;
};

} // namespace qlc::fuzz
