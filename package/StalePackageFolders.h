#pragma once
// Package folders left behind by runs that were killed (SIGKILL, a crash, a
// power cut of the session): every package folder carries a mark naming
// the process that made it, and a later start removes the folders whose
// process is gone.
//
// A folder counts only when everything about it says this program made it
// for this user: a real folder (never a link) named like a package folder,
// owned by the user, private (mode 0700, as package folders are made), with
// a mark that is a regular file of the user's, in the mark's format. The
// process is gone when the mark was written in an earlier boot, or when no
// process of that id runs now, or the one that does started at another
// time (the id was reused). A folder whose process lives, whose mark names
// a process of another pid namespace (a container sharing the folder), or
// that cannot be judged (no /proc) is kept. Nothing is ever followed
// through a link: the folder is opened without following, and its files
// are removed relative to the opened folder.
#include <string>

namespace qlc {

// The mark's file name inside a package folder.
inline constexpr const char* kPackageFolderMarkName = ".qlcsaver-run";

// The folder package folders are made in: $TMPDIR, else /tmp (without a
// trailing '/').
std::string PackageTempDirectory();

// Writes this process's mark into folder, a package folder it has just
// made. False when the mark cannot be written (the folder is then never
// taken for a stale one).
bool MarkPackageFolder(const std::string& folder);

// Removes the stale package folders in dir (see above); says so under
// --verbose. Returns how many were removed.
int RemoveStalePackageFolders(const std::string& dir);

} // namespace qlc
