// --dump and --extract read a package where it lies in the program file.
// What they print and write must be exactly what unpacking the package into
// its folder gives (the road the modes take), for whole packages, packages
// cut at any point and packages of odd record counts.
#include "app/TestProcess.h"
#include "app/tools/DumpAndExtract.h"
#include "config_ui/forms/UIDescription.h"
#include "package/PackageReader.h"
#include "package/PackageTestFolder.h"
#include "package/RawPackage.h"
#include "package/StalePackageFolders.h"
#include "package/settings/ProjectSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

// The package folder's own files: a packaged file of such a name is never
// unpacked, whatever the folder holds under it.
bool FolderOwnName(const std::string& name)
{
    for (const char* own :
        { kProjectRecordName, kFileNamesRecordName, kFilesRecordName, kUIRecordName, kPackageFolderMarkName })
        if (name == own)
            return true;
    return name.starts_with("QLQLC.~") && name.ends_with(".tmp");
}

struct Listing {
    std::string text; // what --dump prints
    std::string uiError; // why the UI description could not be read; empty when it was
    PackageCompleteness completeness;
};

// --dump's listing as the unpacked folder gives it; nullopt for no package.
std::optional<Listing> UnpackedListing(const std::string& program)
{
    TQLCProject project;
    try {
        LoadSaverPackage(project, program);
    } catch (const NoPackageError&) {
        return std::nullopt;
    }
    Listing l;
    TQLForms forms;
    try {
        forms.LoadFromFile(project.UISetting.UIFile);
    } catch (const UIDescriptionError& e) {
        l.uiError = e.what();
    }
    const std::string folder = PackageFolder();
    std::vector<PackedFile> packed;
    for (const std::string& name : ReadPackagedNames(folder)) {
        PackedFile file { name, std::nullopt };
        if (!name.empty() && !FolderOwnName(name))
            if (const std::optional<int64_t> size = RegularFileSize(folder + name))
                file.bytes = FileBytes { 0, *size };
        packed.push_back(file);
    }
    l.text = DumpText(project, forms, packed);
    RemovePackageFiles(project);
    l.completeness = CheckPackageCompleteness(program);
    return l;
}

// The same read where the package lies.
std::optional<Listing> InPlaceListing(const std::string& program)
{
    std::optional<PackageContents> contents;
    try {
        contents.emplace(program);
    } catch (const NoPackageError&) {
        return std::nullopt;
    }
    Listing l;
    TQLCProject project;
    contents->LoadProject(project);
    TQLForms forms;
    try {
        LoadUIDescription(*contents, forms);
    } catch (const UIDescriptionError& e) {
        l.uiError = e.what();
    }
    l.text = DumpText(project, forms, contents->Files());
    l.completeness = contents->Completeness();
    return l;
}

// Both roads agree on the program file; false (with the reason reported)
// when they do not.
testing::AssertionResult RoadsAgree(const std::string& program)
{
    const std::optional<Listing> unpacked = UnpackedListing(program);
    const std::optional<Listing> inPlace = InPlaceListing(program);
    if (!unpacked || !inPlace) {
        if (unpacked.has_value() != inPlace.has_value())
            return testing::AssertionFailure() << "only one road finds the package";
        return testing::AssertionSuccess();
    }
    if (unpacked->text != inPlace->text)
        return testing::AssertionFailure() << "listings differ:\n"
                                           << unpacked->text << "--- read in place:\n"
                                           << inPlace->text;
    // A description that is not there reads as a file that is not there;
    // one that is there fails alike.
    const char* absent = "cannot read the UI description";
    const bool same = unpacked->uiError.starts_with(absent) ? inPlace->uiError.starts_with(absent)
                                                            : unpacked->uiError == inPlace->uiError;
    if (!same)
        return testing::AssertionFailure()
            << "UI description: \"" << unpacked->uiError << "\" against \"" << inPlace->uiError << "\"";
    if (unpacked->completeness.files != inPlace->completeness.files
        || unpacked->completeness.shortFiles != inPlace->completeness.shortFiles)
        return testing::AssertionFailure() << "completeness differs";
    return testing::AssertionSuccess();
}

// Lengths from the whole size down to 0: every one up to `every`, then
// fewer and fewer.
std::vector<size_t> Cuts(size_t size, size_t every)
{
    std::vector<size_t> cuts;
    for (size_t cut = size;; cut = cut > every ? cut - 1 - (cut - every) / 5 : cut - 1) {
        cuts.push_back(cut);
        if (cut == 0)
            break;
    }
    return cuts;
}

const std::string kUI = "1\r\n2\r\nobject MainWindow: TfmForm\r\nend\r\n0\r\n1\r\nDummy\r\n";

std::string ProjectRecord(int32_t count)
{
    const std::string fileList = "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\nC:\\pics\\one.jpg=1\r\n"
                                 "two.bmp=0\r\ncaf\xE9.jpg=1\r\n..\\..\\up.jpg=1\r\n";
    const std::string settings = "[General]\r\nProductName=Sample\r\n[Default]\r\nDuration=7\r\n"
                                 "[Advance]\r\nPreviewFile=C:\\x\\caf\xE9.jpg\r\n";
    const std::string ui = "[UI]\r\nUIFile=C:\\authoring\\QLGUI.qui\r\n";
    std::vector<std::string> records = { fileList, settings, ui, RawPackage(2, { "", "" }), "fifth" };
    records.resize(static_cast<size_t>(std::clamp(count, 0, 5)));
    return RawPackage(count, records);
}

class DumpRoads : public ::testing::Test {
protected:
    std::string Program(const std::string& bytes)
    {
        WriteFile(m_folder.Program(), bytes);
        return m_folder.Program();
    }
    PackageTestFolder m_folder;
};

} // namespace

// Every kind of odd package, whole and cut at every byte (the first) or
// at many points.
TEST_F(DumpRoads, TheListingIsTheUnpackedFolders)
{
    using namespace std::string_literals;
    const std::string projectRecord = ProjectRecord(4);
    const std::string longName(NAME_MAX + 1, 'n');
    // Names with path parts, duplicates, empty lines, NUL bytes, the
    // folder's own names and one longer than a file name can be.
    const std::string names
        = "C:\\pics\\one.jpg\r\ntwo.bmp\r\n\r\ncaf\xE9.jpg\r\n..\r\none.jpg\r\nQLC.res\r\n"
          "QLGUI.qui\r\n.qlcsaver-run\r\nQLQLC.~2.tmp\r\nnul\0cut.jpg\r\n"s
        + longName + "\r\nlast.wav";
    const std::vector<std::string> contents = { "1", std::string(3000, 't'), "skipped", "cafe", "dots",
        "one again", "q", "u", "m", "t", "z", "long", "" };
    const std::string bundle = RawPackage(static_cast<int32_t>(contents.size()), contents);
    const std::string whole = RawPackage(4, { projectRecord, names, bundle, kUI });

    struct Variant {
        const char* what;
        std::string package;
        size_t every; // cut at every byte below this length
    };
    std::vector<Variant> variants = {
        { "whole", whole, SIZE_MAX },
        { "behind program bytes", std::string(3000, '\x7C') + "ELF" + whole, 200 },
        { "a bad UI description", RawPackage(4, { projectRecord, names, bundle, "2\r\nx\r\n" }), 100 },
    };
    for (int32_t count : { -1, 0, 1, 2, 3, 5, INT32_MAX })
        variants.push_back({ "top-level count", Marker() + Int32(count) + whole.substr(17), 100 });
    for (int32_t count : { -1, 0, 2, 3, 5 })
        variants.push_back(
            { "project record count", RawPackage(4, { ProjectRecord(count), names, bundle, kUI }), 100 });
    const std::vector<std::pair<const char*, std::string>> bundles = {
        { "more records than names",
            RawPackage(15,
                [&] {
                    std::vector<std::string> more = contents;
                    more.insert(more.end(), { "x", "y" });
                    return more;
                }()) },
        { "fewer records than names", RawPackage(3, { "1", "2", "3" }) },
        { "claims more than it holds", RawPackage(INT32_MAX, { "1", "2", "3" }) },
        { "negative count", RawPackage(-3, { "1" }) },
        { "junk before its marker", "junk" + bundle },
        { "7C before its marker", "\x7C" + bundle + RawPackage(1, { "inner" }) },
        { "no marker", "no marker" },
        { "a record longer than the bundle", Marker() + Int32(2) + Int32(5) + "12345" + Int32(1000) + "x" },
    };
    for (const auto& [what, odd] : bundles)
        variants.push_back({ what, RawPackage(4, { projectRecord, names, odd, kUI }), 60 });

    for (const Variant& v : variants)
        for (size_t cut : Cuts(v.package.size(), v.every))
            ASSERT_TRUE(RoadsAgree(Program(v.package.substr(0, cut)))) << v.what << " cut at " << cut;
}

// More files than are unpacked: only the first kMaxPackagedFiles are
// listed, and a cut among the rest counts none of them.
TEST_F(DumpRoads, MoreFilesThanAreUnpacked)
{
    constexpr size_t kFiles = kMaxPackagedFiles + 6;
    std::string names, list = "[FileList]\r\n";
    std::vector<std::string> records;
    for (size_t i = 0; i < kFiles; ++i) {
        names += "QLImage" + std::to_string(i) + ".qlp\r\n";
        list += "QLImage" + std::to_string(i) + ".qlp=1\r\n";
        records.push_back(std::string(i % 5, 'r'));
    }
    const std::string bundle = RawPackage(static_cast<int32_t>(kFiles), records);
    const std::string package = RawPackage(4, { RawPackage(3, { list, "", "" }), names, bundle, kUI });
    const size_t bundleEnd = package.size() - kUI.size() - 4;
    for (size_t cut : { package.size(), package.size() - 1, bundleEnd, bundleEnd - 1, bundleEnd - 9,
             bundleEnd - 6 * 8, package.size() / 2, package.size() / 3 })
        EXPECT_TRUE(RoadsAgree(Program(package.substr(0, cut)))) << "cut at " << cut;
}

namespace {

// Every file in a folder with its content.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
    std::map<std::string, std::string> files;
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            files[e.path().filename().string()] = ReadFile(e.path().string());
    return files;
}

// What --extract wrote when it copied from the unpacked folder: every
// packaged file unpacked, the UI description, and the project record's
// first three records.
std::map<std::string, std::string> ExtractedFromTheFolder(const std::string& program, const std::string& dir)
{
    fs::remove_all(dir);
    fs::create_directory(dir);
    TQLCProject project;
    LoadSaverPackage(project, program);
    const std::string folder = PackageFolder();
    for (const std::string& name : ReadPackagedNames(folder))
        if (!name.empty() && !FolderOwnName(name) && fs::exists(folder + name))
            fs::copy_file(folder + name, dir + "/" + name);
    if (fs::exists(folder + kUIRecordName))
        fs::copy_file(folder + kUIRecordName, dir + "/" + kUIRecordName);
    ExtractRecords(folder + kProjectRecordName,
        { dir + "/FileList.ini", dir + "/Settings.ini", dir + "/UISettings.ini" });
    RemovePackageFiles(project);
    return Snapshot(dir);
}

} // namespace

// The program itself: --dump prints the listing of the unpacked folder and
// fails on a cut package, and --extract writes what the folder held.
// Nothing lands in $TMPDIR.
TEST_F(DumpRoads, TheProgramPrintsAndWritesWhatTheFolderHeld)
{
    const std::string exe = Exe("QLCSAVER_EXE");
    ASSERT_FALSE(exe.empty());
    const std::string names = "one.jpg\r\ntwo.bmp\r\nfour.jpg\r\nQLGUI.qui\r\nthree.wav";
    const std::string whole = RawPackage(
        4, { ProjectRecord(3), names, RawPackage(5, { "1", std::string(300000, 'b'), "1b", "q", "" }), kUI });
    const std::map<std::string, std::string> env
        = { { "TMPDIR", m_folder.Tmp() }, { "XDG_RUNTIME_DIR", "" }, { "QT_QPA_PLATFORM", "offscreen" } };
    for (size_t cut : { whole.size(), whole.size() - 3, whole.size() - kUI.size() - 40, size_t { 150 },
             size_t { 16 }, size_t { 9 } }) {
        const std::string program = Program(whole.substr(0, cut));
        const std::optional<Listing> expected = UnpackedListing(program);
        Process dump({ exe, "--package", program, "--dump" }, env, m_folder.Root());
        const ProcessResult d = dump.Wait(60000);
        if (!expected) {
            EXPECT_EQ(d.exitCode, 2) << cut;
            EXPECT_NE(d.err.find("no screensaver package in"), std::string::npos) << d.err;
            continue;
        }
        EXPECT_EQ(d.out, expected->text) << "cut at " << cut;
        if (cut == whole.size()) { // a packaged file of the folder's own name is never unpacked
            EXPECT_NE(d.out.find("PackedFiles.4=QLGUI.qui\nPackedFiles.4.Size=missing\n"), std::string::npos);
        }
        const bool complete = expected->completeness.Whole();
        EXPECT_EQ(d.exitCode, complete ? 0 : 1) << "cut at " << cut << ": " << d.err;
        EXPECT_EQ(d.err.find(PackageEndsEarlyText(expected->completeness)) != std::string::npos, !complete)
            << d.err;

        const std::string out = m_folder.Root() + "/out";
        const std::map<std::string, std::string> written = ExtractedFromTheFolder(program, out);
        fs::remove_all(out);
        Process extract({ exe, "--package", program, "--extract", out }, env, m_folder.Root());
        const ProcessResult x = extract.Wait(60000);
        EXPECT_EQ(Snapshot(out), written) << "cut at " << cut;
        EXPECT_EQ(x.exitCode, complete ? 0 : 1) << "cut at " << cut << ": " << x.err;
        EXPECT_TRUE(fs::is_empty(m_folder.Tmp())) << "cut at " << cut;
    }
}

namespace {

// Where the top-level records and the first records of the file bundle
// begin (their length fields), for cuts right at and around them.
std::vector<size_t> RecordStarts(const std::string& package)
{
    auto int32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4 && at + i < package.size(); ++i)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(package[at + i])) << (8 * i);
        return static_cast<size_t>(v);
    };
    std::vector<size_t> starts;
    size_t at = 17;
    for (int record = 0; record < 4 && at < package.size(); ++record) {
        starts.push_back(at);
        if (record == 2)
            for (size_t inner = at + 4 + 17, n = 0; n < 6 && inner < package.size(); ++n) {
                starts.push_back(inner);
                inner += 4 + int32(inner);
            }
        at += 4 + int32(at);
    }
    return starts;
}

} // namespace

// The demo screensaver's package and a package of photos, whole and cut
// across every record, in the program and read in-process.
TEST_F(DumpRoads, TheDemoAndAPhotosPackage)
{
    const std::string exe = Exe("QLCSAVER_EXE"), pack = Exe("QLCPACK_EXE"), demo = Exe("QLCDEMO_EXE");
    ASSERT_FALSE(exe.empty() || pack.empty() || demo.empty());
    const std::string root = m_folder.Root();
    const std::map<std::string, std::string> env
        = { { "TMPDIR", m_folder.Tmp() }, { "XDG_RUNTIME_DIR", "" }, { "QT_QPA_PLATFORM", "offscreen" } };
    auto run = [&](const std::vector<std::string>& args) {
        Process p(args, env, root);
        return p.Wait(120000);
    };
    ASSERT_EQ(run({ demo, root + "/demo" }).exitCode, 0);
    ASSERT_EQ(run({ pack, root + "/demo", root + "/demo.pkg" }).exitCode, 0);
    fs::create_directory(root + "/photos");
    for (const char* file :
        { "Dawn_Lake.jpg", "Evening.bmp", "Sunset_Lake.gif", "Mirror_Lake.qlp", "music1.wav" })
        fs::copy_file(root + "/demo/" + file, root + "/photos/" + file);
    ASSERT_EQ(run({ pack, "--photos", root + "/photos", root + "/photos.pkg" }).exitCode, 0);

    for (const char* name : { "demo.pkg", "photos.pkg" }) {
        const std::string package = ReadFile(root + "/" + name);
        std::set<size_t> cuts;
        for (size_t cut : Cuts(package.size(), 0))
            cuts.insert(cut);
        for (size_t start : RecordStarts(package))
            for (size_t cut : { start - 1, start, start + 3, start + 4, start + 5 })
                cuts.insert(std::min(cut, package.size()));
        for (size_t cut : cuts)
            ASSERT_TRUE(RoadsAgree(Program(package.substr(0, cut)))) << name << " cut at " << cut;

        for (size_t cut : { package.size(), package.size() / 2 }) {
            const std::string program = Program(package.substr(0, cut));
            const std::optional<Listing> expected = UnpackedListing(program);
            ASSERT_TRUE(expected);
            const ProcessResult d = run({ exe, "--package", program, "--dump" });
            EXPECT_EQ(d.out, expected->text) << name << " cut at " << cut;
            EXPECT_EQ(d.exitCode, cut == package.size() ? 0 : 1) << d.err;
        }
    }
    EXPECT_TRUE(fs::is_empty(m_folder.Tmp()));
}
