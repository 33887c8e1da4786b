#pragma once
// Folders a run makes for itself in the temporary folder (the package
// folder, the toolkit's runtime folder) and removes when it ends. A run
// killed with SIGKILL, a crash or a power cut of the session cannot remove
// them, so each such folder carries a mark naming the process that made
// it, and a later start removes the folders whose process is gone.
//
// A folder counts only when everything about it says this program made it
// for this user: a real folder (never a link) whose name fits its kind,
// owned by the user, private (no access for group or others), with a mark
// that is a regular file of the user's, in the mark's format, whose first
// line names the kind. The process is gone when the mark was written in an
// earlier boot, or when no process of that id runs now, or the one that
// does started at another time (the id was reused). A folder whose process
// lives, whose mark names a process of another pid namespace (a container
// sharing the folder), or that cannot be judged (no /proc) is kept. Nothing
// is ever followed through a link: the folder is opened without following,
// and its files are removed relative to the opened folder; a folder inside
// it stays, and so does the folder then.
#include <string>

namespace qlc {

// The mark's file name inside a marked folder.
inline constexpr const char* kRunMarkName = ".qlcsaver-run";

// A kind of marked folder.
struct MarkedFolderKind {
    const char* markHeader; // the mark's first line
    bool (*nameFits)(const std::string& name); // whether a folder of this name may be one
};

// $TMPDIR, else /tmp (without a trailing '/').
std::string TemporaryDirectory();

// Writes this process's mark into folder, a folder of that kind it has just
// made. The mark appears whole or not at all, so that a run killed while it
// writes never leaves a mark that cannot be read. False when the mark
// cannot be written (the folder is then never taken for a stale one).
bool MarkFolderOfThisRun(const std::string& folder, const MarkedFolderKind& kind);

// Removes the folders of that kind in dir whose process is gone (see
// above); says so under --verbose. Returns how many were removed.
int RemoveFoldersOfEndedRuns(const std::string& dir, const MarkedFolderKind& kind);

// Empties the opened folder of the files in it (links are removed, never
// followed; folders inside stay), its mark last so that a removal cut
// short leaves a folder that is still recognised.
void EmptyMarkedFolder(int folderFd);

} // namespace qlc
