/*
 * Turns a folder of pictures into the content of a screensaver package. ReadPhotoFolder leads: it
 * lists and sorts the folder, checks the title, registers music and then pictures with one
 * SaverFileSet, and writes the names it gets back into the file list and settings texts. The
 * listing recurses through ListInto and sorts only once the whole tree is gathered. Problems the
 * user can mend leave as PackageWriteError, some naming the command line option that helps.
 */
#include "tools/authoring/PhotoFolder.h"

#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/Picture.h"
#include "tools/authoring/TransitionChoice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace qlc::authoring {
namespace {

// Changes only A to Z, whatever the locale, so the bytes of UTF-8 letters pass through unaltered.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1, 0 or 1 as a sorts before, with or after b, case and digit runs as in
// NaturalLess, without the byte fallback.
int NaturalCompare(std::string_view a, std::string_view b)
{
    // Two positions are needed because equal numbers may differ in length, as in "a007" and "a7".
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the numbers: without leading zeros, a longer run is a
            // larger number; runs of one length compare digit by digit.
            size_t ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            size_t si = i, sj = j;
            // Stops before the last digit, so "000" is compared as "0" and not as an empty run.
            while (si + 1 < ei && a[si] == '0')
                ++si;
            while (sj + 1 < ej && b[sj] == '0')
                ++sj;
            // Comparing lengths and then digits avoids converting to an integer, so a run of any
            // length cannot overflow. "2" sorts before "10" because 1 is less than 2.
            if (ei - si != ej - sj)
                return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Where char is signed, bytes from 128 up would be negative and sort before ASCII letters;
        // the cast puts them after.
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[j]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool HasExtension(const std::string& name, const std::vector<std::string>& extensions)
{
    // Only the name is lowered, so the lists must hold their extensions in lower case.
    const std::string ext = LowerCase(ExtractFileExt(name));
    return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

[[noreturn]] void CannotRead(const std::string& folder, const std::error_code& ec)
{
    throw PackageWriteError("cannot read the folder " + folder + ": " + ec.message());
}

// Appends entries in whatever order the directory yields them. The prefix is empty for the top
// folder and otherwise ends in "/", so that names deeper down stay relative to the top.
void ListInto(const std::string& folder, const std::string& prefix, bool recursive, PhotoFolderListing& out)
{
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        CannotRead(folder, ec);
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec)
            CannotRead(folder, ec);
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        const std::string relative = prefix + name;
        std::error_code statError;
        const bool link = it->is_symlink(statError);
        // A status that cannot be had is neither a directory nor a regular file, so such an entry
        // goes to the others and does not end the listing.
        const fs::file_status status = it->status(statError); // a link's target
        if (fs::is_directory(status)) {
            // Following a link to a parent folder could recurse without end. Links to files are
            // kept, since the status is that of their target.
            if (link)
                continue;
            // Counted even when not entered: ReadPhotoFolder uses the number to decide whether to
            // suggest --recursive.
            ++out.subfolders;
            if (recursive)
                ListInto(it->path().string(), relative + "/", recursive, out);
        } else if (!fs::is_regular_file(status)) {
            out.others.push_back(relative); // a dangling link, a pipe, a device, ...
        } else if (HasExtension(name, PhotoExtensions())) {
            out.pictures.push_back(relative);
        } else if (HasExtension(name, MusicExtensions())) {
            out.music.push_back(relative);
        } else {
            out.others.push_back(relative);
        }
    }
}

std::string JoinedExtensions(const std::vector<std::string>& extensions)
{
    std::string text;
    // The first entry is tested before the last, so a single extension gets no "and"; three read
    // as ".jpg, .png and .qlp".
    for (size_t i = 0; i < extensions.size(); ++i)
        text += (i == 0 ? "" : i + 1 == extensions.size() ? " and " : ", ") + extensions[i];
    return text;
}

// The product name checked: one line the package's character set can hold.
std::string CheckedTitle(const std::string& title)
{
    const std::string trimmed = Trim(title);
    if (trimmed.empty())
        throw PackageWriteError("the screensaver needs a name: give one with --title");
    // A line break in the name would end the ProductName line of the settings text. The cast keeps
    // UTF-8 bytes from counting as negative and so as below 32.
    for (const char ch : trimmed)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127)
            throw PackageWriteError(
                "the name \"" + trimmed + "\" holds a control character: give one with --title");
    // A character the code page lacks does not survive the way there and back, so the texts
    // differ. The name returned is still UTF-8.
    if (Cp1252ToUtf8(Utf8ToCp1252(trimmed)) != trimmed)
        throw PackageWriteError(
            "the name \"" + trimmed + "\" cannot be written in Windows-1252: give another with --title");
    return trimmed;
}

} // namespace

bool NaturalLess(std::string_view a, std::string_view b)
{
    const int c = NaturalCompare(a, b);
    // "a01" and "a1" tie as numbers, and the bytes then put "a01" first. Without this, sorting
    // could leave such names in either order.
    return c != 0 ? c < 0 : a < b;
}

bool NaturalPathLess(std::string_view a, std::string_view b)
{
    for (;;) {
        // Splitting at "/" keeps a folder's entries together: as plain text "a b/x" sorts before
        // "a/x", since a space is below "/", but by parts "a" comes before "a b".
        const size_t ea = a.find('/'), eb = b.find('/');
        const std::string_view pa = a.substr(0, ea), pb = b.substr(0, eb);
        if (pa != pb)
            return NaturalLess(pa, pb);
        // With equal parts so far, the path that ends first is less. If both end, they are the
        // same path and the answer must be false, as std::sort requires.
        if (ea == std::string_view::npos || eb == std::string_view::npos)
            return ea == std::string_view::npos && eb != std::string_view::npos;
        a.remove_prefix(ea + 1);
        b.remove_prefix(eb + 1);
    }
}

const std::vector<std::string>& PhotoExtensions()
{
    static const std::vector<std::string> extensions = [] {
        std::vector<std::string> plain;
        // Asks the engine about a made-up name such as "x.jpg", so an extension it does not take
        // as a plain picture is left out here and in the error message.
        for (const char* ext : { ".jpg", ".jpeg", ".jpe", ".png", ".bmp", ".gif" })
            if (IsPlainPictureFile(std::string("x") + ext))
                plain.push_back(ext);
        plain.push_back(".qlp");
        return plain;
    }();
    return extensions;
}

const std::vector<std::string>& MusicExtensions()
{
    static const std::vector<std::string> extensions
        = { ".mp3", ".ogg", ".oga", ".opus", ".flac", ".wav", ".mid", ".midi" };
    return extensions;
}

PhotoFolderListing ListPhotoFolder(const std::string& folder, bool recursive)
{
    PhotoFolderListing listing;
    ListInto(folder, "", recursive, listing);
    for (auto* list : { &listing.pictures, &listing.music, &listing.others })
        std::sort(list->begin(), list->end(),
            [](const std::string& a, const std::string& b) { return NaturalPathLess(a, b); });
    return listing;
}

std::string FolderTitle(const std::string& folder)
{
    std::error_code ec;
    fs::path path = fs::absolute(folder, ec).lexically_normal();
    // A path such as "photos/" or "." ends in a separator once normalised and has no last part, so
    // the parent path supplies it. A root folder still gives an empty title, which CheckedTitle
    // refuses.
    if (path.filename().empty())
        path = path.parent_path();
    return path.filename().string();
}

PhotoProject ReadPhotoFolder(
    const std::string& folderArg, const PhotoFolderOptions& options, const PictureFilter& filter)
{
    // The delimiter lets relative names be appended directly; messages keep the folder as the user
    // typed it.
    const std::string folder = IncludeTrailingPathDelimiter(folderArg);
    PhotoProject project;
    project.listing = ListPhotoFolder(folder, options.recursive);
    const PhotoFolderListing& listing = project.listing;
    if (listing.pictures.empty()) {
        std::string message = "no pictures in " + folderArg + " (pictures are "
            + JoinedExtensions(PhotoExtensions()) + " files";
        if (!options.recursive && listing.subfolders > 0)
            message += "; --recursive takes the subfolders too";
        throw PackageWriteError(message + ")");
    }
    project.title = CheckedTitle(options.title.empty() ? FolderTitle(folderArg) : options.title);

    SaverFileSet files;
    std::string musicList;
    auto addMusic = [&](const std::string& source, const std::string& listed) {
        const std::string name = files.Add(source, listed, "MusicFile");
        musicList += (musicList.empty() ? "" : ";") + name;
    };
    for (const std::string& music : listing.music)
        addMusic(folder + music, music);
    for (const std::string& music : options.music)
        addMusic(music, music);

    std::string fileList = "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\n";
    std::string preview;
    for (const std::string& picture : listing.pictures) {
        const std::string source = folder + picture;
        if (filter && !filter(source, picture))
            continue;
        const std::string name = files.Add(source, picture, "picture");
        fileList += name + "=1\r\n";
        // The first accepted picture that is a plain picture file becomes the preview; with none,
        // PreviewFile stays empty.
        if (preview.empty() && IsPlainPictureFile(picture))
            preview = name;
        ++project.pictures;
    }
    // The earlier check saw only the listing; the filter may since have refused every picture.
    if (project.pictures == 0)
        throw PackageWriteError("no picture of " + folderArg + " is left to pack");

    std::string settings = "[General]\r\nProductName=" + Utf8ToCp1252(project.title)
        + "\r\n[Default]\r\nStretch=1\r\nProportional=1\r\n";
    // Tests for presence, not value, so a duration of 0 is written too.
    if (options.duration)
        settings += "Duration=" + std::to_string(*options.duration) + "\r\n";
    if (!options.transitions.empty())
        settings
            += "Transition=1\r\nTransitionEffects=" + TransitionEffectsValue(options.transitions) + "\r\n";
    settings += "[Advance]\r\nMusicFile=" + musicList + "\r\nPreviewFile=" + preview + "\r\n";

    project.content.files = files.TakeFiles();
    project.content.fileListIni = fileList;
    project.content.settingsIni = settings;
    project.content.uiSettingsIni = "[UI]\r\nUIFile=\r\n";
    return project;
}

} // namespace qlc::authoring
