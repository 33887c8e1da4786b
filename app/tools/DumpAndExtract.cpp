/*
 * Lists a package as key=value text and copies its files into a folder, reading both from the
 * program file. RunDumpAndExtract opens the PackageContents, loads the project and the window
 * descriptions, prints DumpText and then calls Extract. Whether the package is complete is judged
 * last, so whatever could be read has been delivered before the exit code turns to 1.
 */
#include "app/tools/DumpAndExtract.h"

#include "app/PackageStart.h"
#include "app/QLCSaver.h"
#include "app/tools/ToolWindows.h"
#include "config_ui/forms/UIDescription.h"
#include "package/PackageReader.h"
#include "package/StalePackageFolders.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/Files.h"
#include "platform/core/text/ErrorText.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace qlc {

namespace {

// Writes bytes of the package into dst, created exclusively and never
// through a link.
bool WriteNewFile(const PackageContents& contents, const FileBytes& bytes, const std::string& dst)
{
    UniqueFd out = CreateNewFile(dst, 0644);
    if (!out.Valid())
        return false;
    const bool ok = contents.CopyTo(bytes, out.Get());
    // Close comes first in the condition so that it runs even after a failed copy; an error that
    // shows up only on closing also makes the file count as not written.
    return out.Close() && ok;
}

int Extract(const PackageContents& contents, const std::string& dirArg, bool force)
{
    const std::string dir = IncludeTrailingPathDelimiter(dirArg);
    // An existing entry is accepted for now. Only the last folder of the path is created, so a
    // missing parent ends here.
    if (::mkdir(dirArg.c_str(), 0755) != 0 && errno != EEXIST) {
        PrintError("qlcsaver: cannot create %s: %s\n", dirArg.c_str(), std::strerror(errno));
        return 1;
    }
    struct stat st { };
    // EEXIST is also what mkdir reports for a plain file, so the kind of entry is checked
    // separately. stat follows links, which lets a link to a folder pass.
    if (::stat(dirArg.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        PrintError("qlcsaver: cannot extract into %s: %s\n", dirArg.c_str(), std::strerror(ENOTDIR));
        return 1;
    }
    // (the bytes, none where the package lacks the file; target name)
    std::vector<std::pair<std::optional<FileBytes>, std::string>> items;
    // A listed file without bytes is left out and is not a failure.
    for (const PackedFile& file : contents.Files())
        if (file.bytes)
            items.emplace_back(file.bytes, file.name);
    // The UI description is added even when it is absent; the empty optional then counts as a
    // failure in the writing loop.
    items.emplace_back(contents.UIDescription(), kUIRecordName);
    const std::vector<std::string> texts = { "FileList.ini", "Settings.ini", "UISettings.ini" };

    // All target names are tested before the first write, so a clash with an existing file ends
    // the extraction with nothing written.
    if (!force) {
        std::vector<std::string> targets = texts;
        for (const auto& it : items)
            targets.push_back(it.second);
        for (const auto& t : targets)
            if (EntryExists(dir + t)) {
                PrintError("qlcsaver: %s exists (use --force to replace it)\n", (dir + t).c_str());
                return 1;
            }
    }
    int failures = 0;
    for (const auto& [bytes, name] : items) {
        // WriteNewFile refuses a name that exists, so the old entry has to go first. unlink
        // removes a link itself, not the file it points to, and its result does not matter because
        // the entry may simply be absent.
        if (force)
            ::unlink((dir + name).c_str());
        // One file that cannot be written does not stop the others; the count only decides the
        // return value.
        if (!bytes || !WriteNewFile(contents, *bytes, dir + name)) {
            PrintError("qlcsaver: cannot write %s\n", (dir + name).c_str());
            ++failures;
        }
    }
    std::vector<std::string> textTargets;
    for (const auto& t : texts)
        textTargets.push_back(dir + t);
    contents.ExtractProjectRecords(textTargets, ExtractOptions { force, 0644 });
    return failures ? 1 : 0;
}

} // namespace

std::string DumpText(const TQLCProject& project, const TQLForms& forms, const std::vector<PackedFile>& packed)
{
    std::string out;
    // Names and values come from the package: no control character of
    // theirs reaches the terminal.
    auto line = [&](const std::string& key, const std::string& value) {
        out += EscapedForTerminal(key) + "=" + EscapedForTerminal(value) + "\n";
    };
    line("ProgramFile", ProgramFilePath());
    for (const auto& e : project.Setting.Entries()) {
        std::string value = Cp1252ToUtf8(e.value);
        if (e.key == "PreviewFile")
            value = ExtractFileName(value); // no folder: the file's name alone
        line(e.section + "." + e.key, value);
    }
    const auto& files = project.FileList.Files;
    line("FileList.Count", std::to_string(files.size()));
    // The printed numbers start at 1, the vectors at 0: files[0] appears as FileList.1. Included
    // is read with the same index, so it must be at least as long as Files.
    for (size_t i = 0; i < files.size(); ++i) {
        line("FileList." + std::to_string(i + 1), ExtractFileName(files[i]));
        line("FileList." + std::to_string(i + 1) + ".Included", project.FileList.Included[i]);
    }
    // Every file the package carries, with its size.
    line("PackedFiles.Count", std::to_string(packed.size()));
    for (size_t i = 0; i < packed.size(); ++i) {
        line("PackedFiles." + std::to_string(i + 1), packed[i].name);
        line("PackedFiles." + std::to_string(i + 1) + ".Size",
            packed[i].bytes ? std::to_string(packed[i].bytes->size) : "missing");
    }
    line("UI.UIFile", ExtractFileName(project.UISetting.UIFile));
    line("Windows.Count", std::to_string(forms.Forms.size()));
    for (size_t i = 0; i < forms.Forms.size(); ++i)
        line("Windows." + std::to_string(i + 1), Cp1252ToUtf8(forms.Forms[i].first));
    out += DescribeWindows(forms);
    return out;
}

void LoadUIDescription(const PackageContents& contents, TQLForms& forms)
{
    // Tested first because the optional is dereferenced in the next step.
    if (!contents.UIDescription())
        throw UIDescriptionError("cannot read the UI description: the package ends before it");
    forms.LoadFromText(contents.Read(*contents.UIDescription()));
}

int RunDumpAndExtract(const CommandLine& cl, const std::string& programFile, bool packageGiven)
{
    RemoveFoldersOfKilledRuns(PackageTempDirectory());
    // An optional lets the opening fail in a try block of its own, with its own report, while the
    // object lives on for the later steps.
    std::optional<PackageContents> contents;
    try {
        contents.emplace(programFile);
    } catch (const std::exception& e) {
        return ReportPackageError(e, programFile, packageGiven);
    }
    int rc = 0;
    try {
        TQLCProject project;
        contents->LoadProject(project);
        TQLForms forms;
        // An unreadable description is reported but leaves rc alone: the listing and the
        // extraction still run, with whatever forms holds by then.
        try {
            LoadUIDescription(*contents, forms);
        } catch (const std::exception& e) {
            PrintError("qlcsaver: %s\n", ErrorText(e, "read the configuration window's description").c_str());
        }
        if (cl.dump) {
            const std::string text = DumpText(project, forms, contents->Files());
            std::fwrite(text.data(), 1, text.size(), stdout);
            // Pushes the listing out before Extract can print its messages.
            std::fflush(stdout);
        }
        if (!cl.extractDir.empty())
            rc = Extract(*contents, cl.extractDir, cl.force);
    } catch (const std::exception& e) {
        PrintError(
            "qlcsaver: %s\n", ErrorText(e, cl.dump ? "list the package" : "extract the package").c_str());
        return 1;
    }
    // A package cut inside its records: say so and fail.
    if (!contents->Completeness().Whole()) {
        PrintError("qlcsaver: %s\n", PackageEndsEarlyText(contents->Completeness()).c_str());
        rc = 1;
    }
    return rc;
}

} // namespace qlc
