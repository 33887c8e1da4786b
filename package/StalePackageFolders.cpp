#include "package/StalePackageFolders.h"

#include <cctype>

namespace qlc {
namespace {

// Package folders are named after the program file plus a number from
// -9999 to 9999.
bool LooksLikePackageFolderName(const std::string& name)
{
    size_t digits = 0;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits])))
        ++digits;
    return digits >= 1 && digits <= 4;
}

constexpr MarkedFolderKind kPackageFolders { "qlcsaver package folder", LooksLikePackageFolderName };

} // namespace

std::string PackageTempDirectory()
{
    return TemporaryDirectory();
}

bool MarkPackageFolder(const std::string& folder)
{
    return MarkFolderOfThisRun(folder, kPackageFolders);
}

int RemoveStalePackageFolders(const std::string& dir)
{
    return RemoveFoldersOfEndedRuns(dir, kPackageFolders);
}

} // namespace qlc
