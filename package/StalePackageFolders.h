#pragma once
// Package folders left behind by runs that were killed: every package
// folder carries the mark of the process that made it (platform/core/
// MarkedFolders), and the common start removes the folders whose process
// is gone. Only a folder named like a package folder counts.
#include "platform/core/files/MarkedFolders.h"

#include <string>

namespace qlc {

// The mark's file name inside a package folder.
inline constexpr const char* kPackageFolderMarkName = kRunMarkName;

// The folder package folders are made in: $TMPDIR, else /tmp (without a
// trailing '/').
std::string PackageTempDirectory();

// Writes this process's mark into folder, a package folder it has just
// made. False when the mark cannot be written (the folder is then never
// taken for a stale one).
bool MarkPackageFolder(const std::string& folder);

// Removes the stale package folders in dir; says so under --verbose.
// Returns how many were removed.
int RemoveStalePackageFolders(const std::string& dir);

} // namespace qlc
