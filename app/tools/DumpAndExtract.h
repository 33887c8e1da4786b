#pragma once
// --dump and --extract: the tools that read a package where it lies in the
// program file. They unpack nothing into a package folder and start no
// toolkit; only --extract writes, and only into the folder it is given.
#include <string>
#include <vector>

namespace qlc {

class PackageContents;
struct CommandLine;
struct PackedFile;
class TQLCProject;
class TQLForms;

// What --dump prints, one key=value per line: the program file, every
// setting, the pictures with their Included values, every packed file with
// its size ("missing" where nothing is unpacked under its name), the UI
// description and each of its windows.
std::string DumpText(
    const TQLCProject& project, const TQLForms& forms, const std::vector<PackedFile>& packed);

// Reads the package's UI description into forms; throws UIDescriptionError
// when the package ends before it or it cannot be read.
void LoadUIDescription(const PackageContents& contents, TQLForms& forms);

// Runs --dump, then --extract, as the command line asks, on the package of
// programFile; returns the exit code (1 also for a package that ends early).
int RunDumpAndExtract(const CommandLine& cl, const std::string& programFile, bool packageGiven);

} // namespace qlc
