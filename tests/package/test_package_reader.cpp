// The saver package reader: marker search, record extraction, the package
// folder, long file names and the whole load and removal.
#include "package/PackageReader.h"
#include "package/PackageTestFolder.h"
#include "package/PackageWriter.h"
#include "package/RawPackage.h"
#include "package/StalePackageFolders.h"
#include "package/settings/ProjectSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qlc;
using qlc::test::Int32;
using qlc::test::Marker;
using qlc::test::RawPackage;

namespace {

// A file that can't be opened gives the same empty string as an empty file, so checks on
// zero-length or absent files use fs::exists as well.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The stream closes on return, so the data is written out before
// a caller opens the path again.
void WriteAll(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// Lists one level only and includes names that start with a dot. A folder that doesn't exist makes
// the iterator throw.
std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // The iterator gives no fixed order. Sorting by byte value puts ".qlcsaver-run" before the
    // upper-case names and those before the lower-case ones, which is the order the expected lists
    // are written in.
    std::sort(names.begin(), names.end());
    return names;
}

// Each test works in its own folder, which is also $TMPDIR.
class PackageTest : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with a new root and an empty temporary folder.
    void SetUp() override
    {
        m_folder.emplace();
        m_root = m_folder->Root();
        m_tmp = m_folder->Tmp();
    }
    void TearDown() override
    {
        // The package folder is remembered by the process, not by the project, so an empty project
        // is enough to clear what a test left. This must come before the reset, while the folder
        // around it still exists.
        TQLCProject p;
        RemovePackageFiles(p);
        m_folder.reset();
    }
    // Writing the same name again replaces the earlier file, which lets the tables below reuse "p"
    // or "case.bin" for each case.
    std::string File(const std::string& name, const std::string& data)
    {
        const std::string path = m_root + "/" + name;
        WriteAll(path, data);
        return path;
    }

    // Optional, so that the folder is made in SetUp and taken down at a chosen point in TearDown,
    // not when the fixture object is built and destroyed.
    std::optional<test::PackageTestFolder> m_folder;
    std::string m_root, m_tmp;
};

} // namespace

TEST(PackageMarker, IsTheShiftedMarkerText)
{
    // The length of 13 is the base of the offsets expected below. The first byte, 7C, occurs
    // nowhere else in the marker, so a match can only begin at a 7C.
    const std::array<uint8_t, 13> expected
        = { 0x7C, 0x52, 0x4D, 0x53, 0x46, 0x54, 0x53, 0x50, 0x56, 0x53, 0x44, 0x46, 0x7E };
    EXPECT_EQ(PackageMarker(), expected);
}

TEST_F(PackageTest, FindPackageCases)
{
    // The offset is that of the first byte behind the marker, where the count is stored, so a
    // marker at byte 0 gives 13.
    struct Case {
        const char* what;
        std::string data;
        bool found;
        int64_t offset;
        int32_t count;
    };
    const std::string m = Marker();
    const std::string partial = m.substr(0, 5);
    // The offsets are the bytes before the marker plus 13. For the block case, 995 + 13 = 1008:
    // six marker bytes lie in the first 1001 and seven behind them. For the partial marker, 5 + 2
    // + 13 = 20. A marker with fewer than four bytes behind it is still found, with a count of 0.
    const std::vector<Case> cases = {
        { "at the start", m + Int32(4), true, 13, 4 },
        { "behind zero bytes", std::string(3000, '\0') + m + Int32(7), true, 3013, 7 },
        { "across a 1001-byte block", std::string(995, 'x') + m + Int32(2), true, 1008, 2 },
        { "behind a partial marker", partial + "zz" + m + Int32(3), true, 20, 3 },
        { "negative count", m + Int32(-5), true, 13, -5 },
        { "no count behind it", m + "\x01", true, 13, 0 },
        { "none", std::string(5000, 'a'), false, 0, 0 },
        { "empty file", "", false, 0, 0 },
        // The 7C before the marker starts a partial match that the marker's
        // first byte breaks; that byte is not tested again.
        { "7C directly before", "\x7C" + m + Int32(1), false, 0, 0 },
        { "7C before, a second marker later", "\x7C" + m + Int32(1) + m + Int32(9), true, 1 + 13 + 4 + 13,
            9 },
    };
    for (const auto& c : cases) {
        const PackageLocation loc = FindPackage(File("case.bin", c.data));
        EXPECT_EQ(loc.found, c.found) << c.what;
        // Offset and count are compared only for a hit; the zeros in the other rows are
        // placeholders.
        if (c.found) {
            EXPECT_EQ(loc.offset, c.offset) << c.what;
            EXPECT_EQ(loc.count, c.count) << c.what;
        }
    }
    // A file that can't be opened is reported as no package, not as an error.
    EXPECT_FALSE(FindPackage(m_root + "/no such file").found);
}

TEST_F(PackageTest, ExtractRecordsCases)
{
    const std::string out = m_root + "/out";
    fs::create_directory(out);
    // Builds the targets r0, r1 and so on; a record is written to the name at its own position in
    // this list.
    auto names = [&](int n) {
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i)
            v.push_back(out + "/r" + std::to_string(i));
        return v;
    };
    // Each case needs an empty folder, because by default a file left by the case before would
    // make its record be skipped.
    auto reset = [&] {
        fs::remove_all(out);
        fs::create_directory(out);
    };

    // Zero-length record and ordinary ones; more names than records.
    const std::string big(5000, 'B');
    // The result is the number of records written, not the number of names: five names meet three
    // records, so 3. The bytes in front of the marker are passed over.
    EXPECT_EQ(ExtractRecords(File("p", "junk" + RawPackage(3, { "abc", "", big })), names(5)), 3);
    EXPECT_EQ(ReadAll(out + "/r0"), "abc");
    // The empty record must still create its file, and ReadAll could not tell that file from a
    // missing one.
    EXPECT_TRUE(fs::exists(out + "/r1"));
    EXPECT_EQ(fs::file_size(out + "/r1"), 0u);
    EXPECT_EQ(ReadAll(out + "/r2"), big);
    EXPECT_FALSE(fs::exists(out + "/r3"));

    // Fewer names than records.
    reset();
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(3, { "a", "b", "c" })), names(2)), 2);
    EXPECT_EQ(Entries(out), (std::vector<std::string> { "r0", "r1" }));

    // An empty name skips its record.
    reset();
    // The skipped record isn't counted, but its bytes must still be stepped over, or "keep" would
    // not land in r1.
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(2, { "skip", "keep" })), { "", out + "/r1" }), 1);
    EXPECT_EQ(ReadAll(out + "/r1"), "keep");

    // Negative and huge counts; a count larger than the records present.
    reset();
    // A negative count gives no records, although a whole one follows it.
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(-1, { "a" })), names(3)), 0);
    // The count is only an upper limit: the walk ends with the file after one record, and the
    // result tells what was really written.
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(0x7FFFFFFF, { "a" })), names(3)), 1);
    EXPECT_EQ(ReadAll(out + "/r0"), "a");

    // A negative length ends the extraction.
    reset();
    // Built by hand, since the second length must be wrong: the count says 3, the first record
    // holds "x", then the length -7 stops the walk. The result is 1 and the third name gets no
    // file.
    EXPECT_EQ(
        ExtractRecords(File("p", Marker() + Int32(3) + Int32(1) + "x" + Int32(-7) + "yyyy"), names(3)), 1);
    EXPECT_EQ(Entries(out), (std::vector<std::string> { "r0" }));

    // A huge length: the record is cut at the end of the file, and nothing follows.
    reset();
    // The cut record counts as written, with the seven bytes that are there.
    EXPECT_EQ(ExtractRecords(File("p", Marker() + Int32(2) + Int32(0x7FFFFFF0) + "partial"), names(2)), 1);
    EXPECT_EQ(ReadAll(out + "/r0"), "partial");

    // An existing file is neither replaced nor written through.
    reset();
    WriteAll(out + "/r0", "old");
    // The first record is skipped and not counted, while the second is still extracted, so a name
    // that is taken doesn't end the walk.
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(2, { "new0", "new1" })), names(2)), 1);
    EXPECT_EQ(ReadAll(out + "/r0"), "old");
    EXPECT_EQ(ReadAll(out + "/r1"), "new1");
    // ... unless asked to, and then a link is replaced, not followed.
    WriteAll(m_root + "/victim", "safe");
    // The link takes the place of r1, and r0 still holds "old", so the next call meets both an
    // existing file and a link.
    fs::remove(out + "/r1");
    fs::create_symlink(m_root + "/victim", out + "/r1");
    EXPECT_EQ(
        ExtractRecords(File("p", RawPackage(2, { "new0", "new1" })), names(2), ExtractOptions { true }), 2);
    // Both targets now hold new content, while the file the link pointed to is unchanged because
    // the link itself was removed first.
    EXPECT_EQ(ReadAll(out + "/r0"), "new0");
    EXPECT_EQ(ReadAll(m_root + "/victim"), "safe");
    EXPECT_FALSE(fs::is_symlink(out + "/r1"));
}

TEST_F(PackageTest, LaterRecordOfTheSameNameReplacesTheEarlier)
{
    const std::string a = m_root + "/a", b = m_root + "/b";
    // The names repeat within one call. The extraction has to tell a file it wrote itself, which a
    // later record replaces, from one that was there before, which stays. The count includes
    // replaced writes, so a, b, a gives 3 for two files.
    const struct {
        std::string before; // content of a before extracting; empty: no file
        std::vector<std::string> names;
        int written;
        std::string a;
    } cases[] = {
        { "", { a, b, a }, 3, "third" },
        { "", { a, a, a }, 3, "third" },
        { "", { a, a, "" }, 2, "second" },
        // A file that was there before is not ours: every record of its name is skipped.
        { "old", { a, b, a }, 1, "old" },
    };
    for (const auto& c : cases) {
        // Files written by the case before would otherwise count as files that were already there.
        fs::remove(a);
        fs::remove(b);
        if (!c.before.empty())
            WriteAll(a, c.before);
        EXPECT_EQ(
            ExtractRecords(File("p", RawPackage(3, { "first", "second", "third" })), c.names), c.written);
        EXPECT_EQ(ReadAll(a), c.a);
    }
}

TEST_F(PackageTest, ExtractNeverFollowsALink)
{
    WriteAll(m_root + "/victim", "safe");
    fs::create_symlink(m_root + "/victim", m_root + "/link");
    // The link counts as an existing name, so its record is skipped and the result is 0.
    EXPECT_EQ(ExtractRecords(File("p", RawPackage(1, { "evil" })), { m_root + "/link" }), 0);
    EXPECT_EQ(ReadAll(m_root + "/victim"), "safe");
}

TEST_F(PackageTest, PackageFolderIsPrivateAndNeverReused)
{
    // The folder of the first number exists (somebody else's), the next is a link.
    fs::create_directory(m_tmp + "/Sea Dream4711");
    fs::create_symlink(m_root, m_tmp + "/Sea Dream4712");
    // The number is counted up until a name is free: 4711 is taken by a folder, 4712 by a link, so
    // 4713 is made. A name that is taken is passed over whatever kind of entry it is.
    const std::string folder = PackageFolder();
    EXPECT_EQ(folder, m_tmp + "/Sea Dream4713/");
    struct stat st { };
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits; what remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(PackageFolder(), folder); // the same for the whole run
}

TEST_F(PackageTest, PackageFolderNames)
{
    struct Case {
        const char* program;
        int32_t number;
        const char* folder;
    };
    // The folder name is the last path part up to its first dot, followed by the number in decimal
    // with its sign, so "/x/a.b.c" with -9999 gives "a-9999".
    const Case cases[] = {
        { "/x/Sea Dream.scr", 4711, "Sea Dream4711" },
        { "/x/noext", 12, "noext12" },
        { "/x/a.b.c", -9999, "a-9999" },
        { "/x/a.b.c", 9999, "a9999" },
    };
    for (const auto& c : cases) {
        // Program path and number must be set before PackageFolder is called, since the first call
        // makes the folder and later ones return it.
        SetProgramFilePath(c.program);
        ResetPackageFolderForTesting(c.number);
        EXPECT_EQ(PackageFolder(), m_tmp + "/" + c.folder + "/") << c.program;
        TQLCProject p;
        // Removes this case's folder, so that the next case starts without one and the temporary
        // folder is empty at the end.
        RemovePackageFiles(p);
    }
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, PackagedFileNameKeepsOnlyTheLastPart)
{
    // Slash and backslash both separate parts, whatever the platform. A last part of "." or ".."
    // gives the empty name, which the extraction takes as a record to skip.
    const std::pair<const char*, const char*> cases[] = {
        { "C:\\Pictures\\Sea.qlp", "Sea.qlp" },
        { "../../etc/passwd", "passwd" },
        { "a/b\\c.jpg", "c.jpg" },
        { "..", "" },
        { ".", "" },
        { "", "" },
        { "dir\\", "" },
        { "dir\\..", "" },
        { "plain.wav", "plain.wav" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(PackagedFileName(in), out) << in;
    // The name as the file system sees it ends at its first NUL byte.
    using namespace std::string_literals;
    // The s suffix keeps the bytes behind the NUL in the string. The cut must come before the path
    // is split: "ok.jpg\0/../.." gives "ok.jpg", while splitting first would leave "..", and so no
    // name.
    const std::pair<std::string, std::string> withNul[] = {
        { "..\0evil.jpg"s, "" },
        { ".\0"s, "" },
        { "a/..\0/b.jpg"s, "" },
        { "dir\\\0x.jpg"s, "" },
        { "ok.jpg\0/../.."s, "ok.jpg" },
        { "..\\sea.jpg\0\\.."s, "sea.jpg" },
    };
    for (const auto& [in, out] : withNul)
        EXPECT_EQ(PackagedFileName(in), out) << in.substr(0, in.find('\0'));
}

TEST_F(PackageTest, GetLongFileNameCases)
{
    const std::string file = File("real.scr", "x");
    // The working folder belongs to the whole process, so it is put back before the tests go on
    // with absolute paths.
    const std::string cwd = fs::current_path();
    fs::current_path(m_root);
    EXPECT_EQ(GetLongFileName("real.scr"), file);
    // The same path fails while "sub" is missing and works once it exists, so the parts are looked
    // up on disk and ".." isn't just struck out of the text.
    EXPECT_EQ(GetLongFileName("./sub/../real.scr"), "");
    fs::create_directory(m_root + "/sub");
    EXPECT_EQ(GetLongFileName("./sub/../real.scr"), file);
    fs::current_path(cwd);
    EXPECT_EQ(GetLongFileName(file), file);
    EXPECT_EQ(GetLongFileName(m_root + "/missing.scr"), "");
    EXPECT_EQ(GetLongFileName(m_root), ""); // a folder is no program file
    // The star and the question mark are not used as patterns, though both of these would match
    // "real.scr".
    EXPECT_EQ(GetLongFileName(m_root + "/re*l.scr"), "");
    EXPECT_EQ(GetLongFileName(m_root + "/re?l.scr"), "");
    EXPECT_EQ(GetLongFileName("\\\\server\\share\\real.scr"), "");
    EXPECT_EQ(GetLongFileName(""), "");
}

namespace {

// Writes the source files into the folder and describes a package made of them. The caller must
// have created the folder.
SaverContent SampleContent(const std::string& dir)
{
    WriteAll(dir + "/a.jpg", std::string(3000, 'A'));
    WriteAll(dir + "/b.qlp", "container");
    WriteAll(dir + "/s.wav", "");
    WriteAll(dir + "/QLGUI.qui", "1\r\n2\r\nobject MainWindow: TfmForm\r\nend\r\n0\r\n1\r\nDummy\r\n");
    SaverContent c;
    // Only two of the three files are listed here. The sound file is packaged without being in the
    // list, so the load gives three unpacked files but two list entries.
    c.fileListIni = "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\na.jpg=1\r\nb.qlp=0\r\n";
    c.settingsIni = "[General]\r\nProductName=Sample\r\n[Default]\r\nduration=7\r\n[Advance]\r\nPreviewFile="
                    "C:\\x\\a.jpg\r\n";
    c.uiSettingsIni = "[UI]\r\nUIFile=C:\\authoring\\QLGUI.qui\r\n";
    // Each pair is the name stored in the package and the path its content is read from. The first
    // stored name has a Windows folder, which the load must drop.
    c.files
        = { { "C:\\pics\\a.jpg", dir + "/a.jpg" }, { "b.qlp", dir + "/b.qlp" }, { "s.wav", dir + "/s.wav" } };
    c.uiDescription = dir + "/QLGUI.qui";
    return c;
}

} // namespace

TEST_F(PackageTest, LoadAndRemoveTheWholePackage)
{
    fs::create_directory(m_root + "/src");
    const SaverContent content = SampleContent(m_root + "/src");
    // Appended behind other content, as the engine's image would be.
    const std::string program
        = File("Sea Dream.scr", std::string(4096, '\0') + "ELF" + PackageBytes(SaverRecords(content)));

    TQLCProject project;
    LoadSaverPackage(project, program);
    const std::string folder = m_tmp + "/Sea Dream4711/";
    EXPECT_EQ(Entries(m_tmp), (std::vector<std::string> { "Sea Dream4711" }));
    // The eight entries are the folder's mark, the four top-level records under their own names
    // and the three files of the bundle.
    EXPECT_EQ(Entries(folder),
        (std::vector<std::string> { ".qlcsaver-run", "QLC.res", "QLFilenames.res", "QLFiles.res", "QLGUI.qui",
            "a.jpg", "b.qlp", "s.wav" }));
    EXPECT_EQ(ReadAll(folder + "a.jpg"), std::string(3000, 'A'));
    EXPECT_EQ(ReadAll(folder + "b.qlp"), "container");

    // The list keeps its own order, and each name gets the package folder in front of it.
    EXPECT_EQ(project.FileList.Files, (std::vector<std::string> { folder + "a.jpg", folder + "b.qlp" }));
    EXPECT_EQ(project.FileList.Included, (std::vector<std::string> { "TRUE", "FALSE" }));
    EXPECT_EQ(project.Setting.ProductName, "Sample");
    EXPECT_EQ(project.Setting.Duration, 7);
    // The folder in the stored path, "C:\x\", is replaced by the package folder, as is the one of
    // the UI file below.
    EXPECT_EQ(project.Setting.PreviewFile, folder + "a.jpg");
    EXPECT_EQ(project.UISetting.UIFile, folder + "QLGUI.qui");

    RemovePackageFiles(project);
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, NamesWithPathPartsStayInsideTheFolder)
{
    fs::create_directory(m_root + "/src");
    SaverContent c = SampleContent(m_root + "/src");
    // Names with path parts, ".." and empty names, and a name of the package's own.
    c.files = { { "..\\..\\escape.jpg", m_root + "/src/a.jpg" }, { "..", m_root + "/src/b.qlp" },
        { "", m_root + "/src/s.wav" }, { "QLC.res", m_root + "/src/s.wav" },
        { ".qlcsaver-run", m_root + "/src/s.wav" } };
    // All five records are in the bundle, but only "escape.jpg" becomes a file. The two reserved
    // names point at an empty file, so a replaced project record would lose the product name and a
    // replaced mark would read as empty.
    std::string package = PackageBytes(SaverRecords(c));
    // Add a fifth name to the name list without a record.
    TQLCProject project;
    const std::string program = File("Sea Dream.scr", package);
    LoadSaverPackage(project, program);
    const std::string folder = m_tmp + "/Sea Dream4711/";
    EXPECT_TRUE(fs::exists(folder + "escape.jpg"));
    // Two levels up from the package folder is the root, one level up is the temporary folder; the
    // file must be in neither.
    EXPECT_FALSE(fs::exists(m_root + "/escape.jpg"));
    EXPECT_FALSE(fs::exists(m_tmp + "/escape.jpg"));
    // The project record was not replaced by the packaged file of that name.
    EXPECT_EQ(project.Setting.ProductName, "Sample");
    // Nor the folder's mark.
    EXPECT_NE(ReadAll(folder + ".qlcsaver-run"), ReadAll(m_root + "/src/s.wav"));
    EXPECT_EQ(Entries(m_tmp), (std::vector<std::string> { "Sea Dream4711" }));
    RemovePackageFiles(project);
    EXPECT_TRUE(Entries(m_tmp).empty());
    EXPECT_TRUE(fs::exists(m_root + "/src/a.jpg"));
}

TEST_F(PackageTest, MoreNamesThanRecords)
{
    const std::string names = "one.jpg\r\ntwo.jpg\r\nthree.jpg";
    const std::string bundle = RawPackage(2, { "1", "2" });
    // The project record is a package in itself, with three records: the file list and two
    // settings texts, here empty.
    const std::string projectRecord = RawPackage(3, { "[FileList]\r\none.jpg=1\r\n", "", "" });
    // The top-level order is fixed: project record, name list, file bundle, UI description.
    const std::string program = File("Sea Dream.scr", RawPackage(4, { projectRecord, names, bundle, "0" }));
    TQLCProject project;
    LoadSaverPackage(project, program);
    const std::string folder = m_tmp + "/Sea Dream4711/";
    EXPECT_EQ(ReadAll(folder + "two.jpg"), "2");
    EXPECT_FALSE(fs::exists(folder + "three.jpg"));
    RemovePackageFiles(project);
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, NameListIsReadOnlyAsFarAsTheBundleHasRecords)
{
    using namespace std::string_literals;
    // Two records; a NUL-cut "..", then 16 MiB of line ends naming nothing.
    const std::string names = "one.jpg\r\n..\0two.jpg\r\n"s + std::string(16u << 20, '\n') + "late.jpg\r\n";
    // Two records mean that two names are enough: "one.jpg" and the line cut to "..", which
    // becomes empty. The line ends and "late.jpg" must not be turned into names.
    const std::string bundle = RawPackage(2, { "1", "2" });
    const std::string projectRecord = RawPackage(3, { "[FileList]\r\none.jpg=1\r\n", "", "" });
    const std::string program = File("Sea Dream.scr", RawPackage(4, { projectRecord, names, bundle, "0" }));
    TQLCProject project;
    LoadSaverPackage(project, program);
    const std::string folder = m_tmp + "/Sea Dream4711/";
    // The unusable name stays in the list as an empty string, since names and records are paired
    // by position.
    EXPECT_EQ(ReadPackagedNames(folder), (std::vector<std::string> { "one.jpg", "" }));
    EXPECT_EQ(Entries(folder),
        (std::vector<std::string> {
            ".qlcsaver-run", "QLC.res", "QLFilenames.res", "QLFiles.res", "QLGUI.qui", "one.jpg" }));
    EXPECT_EQ(Entries(m_tmp), (std::vector<std::string> { "Sea Dream4711" }));
    // A bundle that claims more records than it holds pairs with those it holds.
    WriteAll(folder + kFilesRecordName, RawPackage(1000000, { "1", "2", "3" }));
    // The count says 1000000, but three records are there, so three names are read; the third is
    // one of the blank lines.
    EXPECT_EQ(ReadPackagedNames(folder).size(), 3u);
    RemovePackageFiles(project);
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, SixtyThousandPictures)
{
    constexpr int Count = 60000;
    std::string names, list = "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\n";
    std::vector<std::string> records;
    for (int i = 0; i < Count; ++i) {
        const std::string name = "QLImage" + std::to_string(i) + ".qlp";
        // The name list has full paths, the project's file list bare names; the two meet in the
        // package folder.
        names += "C:\\pictures\\" + name + "\r\n";
        list += name + "=" + (i % 3 ? "1" : "0") + "\r\n";
        records.push_back(std::to_string(i));
    }
    const std::string projectRecord = RawPackage(3, { list, "", "" });
    const std::string program
        = File("Sea Dream.scr", RawPackage(4, { projectRecord, names, RawPackage(Count, records), "0" }));
    TQLCProject project;
    LoadSaverPackage(project, program);
    const std::string folder = m_tmp + "/Sea Dream4711/";
    // The limit on unpacked files doesn't shorten the project's list, so entries beyond it name
    // files that don't exist.
    ASSERT_EQ(project.FileList.Files.size(), static_cast<size_t>(Count));
    // 1023 and 1024 are the last index below the limit of 1024 and the first one beyond it.
    for (int i : { 0, 1, 2, 1023, 1024, 31337, Count - 1 }) {
        const auto at = static_cast<size_t>(i);
        EXPECT_EQ(project.FileList.Files[at], folder + "QLImage" + std::to_string(i) + ".qlp");
        EXPECT_EQ(project.FileList.Included[at], i % 3 ? "TRUE" : "FALSE");
        // Only the first kMaxPackagedFiles records are unpacked.
        if (at < kMaxPackagedFiles)
            EXPECT_EQ(ReadAll(project.FileList.Files[at]), std::to_string(i));
        else
            EXPECT_FALSE(fs::exists(project.FileList.Files[at])) << i;
    }
    EXPECT_EQ(ReadPackagedNames(folder).size(), kMaxPackagedFiles);
    RemovePackageFiles(project);
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, NoMarkerLeavesNothingBehind)
{
    const std::string program = File("Sea Dream.scr", std::string(10000, 'x'));
    TQLCProject project;
    EXPECT_THROW(LoadSaverPackage(project, program), NoPackageError);
    // The search for the marker fails before a folder is made or remembered.
    EXPECT_FALSE(HasPackageFolder());
    EXPECT_TRUE(Entries(m_tmp).empty());
}

TEST_F(PackageTest, EveryTruncationLoadsCleanly)
{
    fs::create_directory(m_root + "/src");
    const std::string full = PackageBytes(SaverRecords(SampleContent(m_root + "/src")));
    // Cut the package at many lengths and flip a length field to hostile values.
    for (size_t cut = 0; cut <= full.size(); cut += (cut < 200 ? 1 : 97)) {
        // Every length up to 200 is tried, which covers the marker, the count and the first fields
        // byte by byte; from there the steps are 97 bytes.
        const std::string program = File("Sea Dream.scr", full.substr(0, cut));
        TQLCProject project;
        try {
            LoadSaverPackage(project, program);
        } catch (const NoPackageError&) {
            // From 13 bytes on the marker is whole, so the package counts as present even with no
            // count behind it, and the load must not throw.
            EXPECT_LT(cut, 13u);
        }
        // The two lists run in parallel by index. This holds after a failed load too, when both
        // are empty.
        EXPECT_EQ(project.FileList.Files.size(), project.FileList.Included.size());
        RemovePackageFiles(project);
        ASSERT_TRUE(Entries(m_tmp).empty()) << "cut at " << cut;
    }
    for (int32_t bad : { -1, INT32_MIN, INT32_MAX, 0 }) {
        std::string hostile = full;
        // 13 marker bytes and 4 count bytes put the first length field at byte 17.
        hostile.replace(13 + 4, 4, Int32(bad)); // the project record's length
        TQLCProject project;
        // There is no catch here: the marker is whole, so a bad length must lead to a poorer
        // project and not to an exception.
        LoadSaverPackage(project, File("Sea Dream.scr", hostile));
        RemovePackageFiles(project);
        ASSERT_TRUE(Entries(m_tmp).empty()) << bad;
    }
}

TEST_F(PackageTest, ProjectRecordFilesStayInsideTheFolder)
{
    // The short-lived record files are created inside the package folder:
    // a link planted in the temporary directory is not written through.
    WriteAll(m_root + "/victim", "safe");
    fs::create_symlink(m_root + "/victim", m_tmp + "/QLQLC.~1.tmp");
    fs::create_directory(m_root + "/src");
    const std::string program
        = File("Sea Dream.scr", PackageBytes(SaverRecords(SampleContent(m_root + "/src"))));
    TQLCProject project;
    LoadSaverPackage(project, program);
    // Two entries show that the project record was really read through its temporary files,
    // despite the link of the same name.
    EXPECT_EQ(project.FileList.Files.size(), 2u);
    RemovePackageFiles(project);
    EXPECT_EQ(ReadAll(m_root + "/victim"), "safe");
    // The planted link is still there and is the only entry left, so the removal touches nothing
    // outside the package folder.
    EXPECT_EQ(Entries(m_tmp), (std::vector<std::string> { "QLQLC.~1.tmp" }));
}

namespace {

// Every file in a folder with its content, but the mark of the run that
// made it.
std::map<std::string, std::string> Snapshot(const std::string& dir)
{
    // Keyed by file name, so two folders compare equal when they hold the same names with the same
    // bytes. The mark is left out because the plain road makes none.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != kPackageFolderMarkName)
            files[e.path().filename().string()] = ReadAll(e.path().string());
    return files;
}

// The package folder as the plain road makes it: the four records written
// out, the file-name list and the bundle read back from the folder, the
// bundle's records extracted from the written "QLFiles.res".
std::map<std::string, std::string> PlainRoad(const std::string& program, const std::string& dir)
{
    // Extraction skips files that exist, so leftovers of an earlier variant would show up in the
    // result.
    fs::remove_all(dir);
    fs::create_directory(dir);
    const std::string folder = dir + "/";
    // The names stand in the order of the top-level records. If the program has no marker nothing
    // is written, and the steps below work on an empty folder.
    ExtractRecords(program,
        { folder + kProjectRecordName, folder + kFileNamesRecordName, folder + kFilesRecordName,
            folder + kUIRecordName });
    // Reads the name list and the bundle from the files just written, so it can't come before the
    // extraction.
    std::vector<std::string> targets = ReadPackagedNames(folder);
    for (std::string& name : targets) {
        // These names belong to the package itself. A bundle file called "QLFiles.res" would
        // otherwise overwrite the very file that is being read.
        const bool reserved = name == kProjectRecordName || name == kFileNamesRecordName
            || name == kFilesRecordName || name == kUIRecordName
            || (name.starts_with("QLQLC.~") && name.ends_with(".tmp"));
        // A name that can't be used is emptied, not erased: erasing it would move each later name
        // onto the record before its own.
        name = name.empty() || reserved ? std::string() : folder + name;
    }
    ExtractRecords(folder + kFilesRecordName, targets);
    return Snapshot(dir);
}

} // namespace

// The load splits the file bundle where it lies in the program file; the
// folder must hold exactly what writing the bundle out and extracting from
// it gives, for whole, cut and odd packages.
TEST_F(PackageTest, LoadGivesTheFolderOfThePlainRoad)
{
    const std::string m = Marker();
    std::string big(700 * 1024, 'b'); // several copy pieces
    // Every 4099th byte gets the low byte of its position, giving 0, 3, 6 and so on, so a piece
    // that is lost, repeated or misplaced changes the content.
    for (size_t i = 0; i < big.size(); i += 4099)
        big[i] = static_cast<char>(i);
    const std::string projectRecord = RawPackage(3, { "[FileList]\r\none.jpg=1\r\n", "", "" });
    // Seven names for the seven records below: the blank line skips "skipped", the reserved name
    // skips "not the bundle", the second "two.bin" replaces the big record with "two again", and
    // "four" has no line end.
    const std::string names = "C:\\one.jpg\r\ntwo.bin\r\n\r\nQLFiles.res\r\nthree.txt\r\ntwo.bin\r\nfour";
    const std::vector<std::string> contents = { "1", big, "skipped", "not the bundle", "", "two again", "4" };
    const std::string bundle = RawPackage(7, contents);
    struct Variant {
        const char* what;
        std::string package;
    };
    // The oversized bundle is built by hand because its length field must not match its content.
    // With the 7C in front, the search goes on to the later package, so "inner" goes to "one.jpg".
    // Behind the program bytes the "E" ends the match begun by the last 7C, so the marker is still
    // found.
    const std::vector<Variant> variants = {
        { "whole", RawPackage(4, { projectRecord, names, bundle, "ui" }) },
        { "junk before the bundle's marker", RawPackage(4, { projectRecord, names, "junk" + bundle, "ui" }) },
        // A 7C swallows the bundle's marker: the first marker inside a file is taken.
        { "7C before the bundle's marker",
            RawPackage(4, { projectRecord, names, "\x7C" + bundle + RawPackage(1, { "inner" }), "ui" }) },
        { "bundle without a marker", RawPackage(4, { projectRecord, names, "no marker", "ui" }) },
        { "bundle claiming more than it holds",
            RawPackage(4, { projectRecord, names, RawPackage(0x7FFFFFFF, { "1", "2" }), "ui" }) },
        { "bundle of a negative count",
            RawPackage(4, { projectRecord, names, RawPackage(-3, { "1" }), "ui" }) },
        { "bundle record longer than the file",
            Marker() + Int32(4) + Int32(static_cast<int32_t>(projectRecord.size())) + projectRecord
                + Int32(static_cast<int32_t>(names.size())) + names + Int32(0x7FFFFFF0) + bundle },
        { "two top-level records", RawPackage(2, { projectRecord, names }) },
        { "behind program bytes",
            std::string(5000, '\x7C') + "ELF" + RawPackage(4, { projectRecord, names, bundle, "ui" }) },
    };
    // Lies beside the temporary folder, not in it, so it can't get in the way of the package
    // folder.
    const std::string road = m_root + "/road";
    int compared = 0;
    for (const Variant& v : variants) {
        // The whole variant and cuts across it, through the big record too.
        for (size_t cut = v.package.size();; cut = cut > 2000 ? cut - 1 - cut / 7 : cut - 37) {
            // Above 2000 bytes each cut drops about a seventh, for instance 7000 to 5999, and
            // below that 37 bytes. The size is unsigned, so the loop must be left when the cut is
            // under 37, before the subtraction could wrap.
            const std::string program = File("Sea Dream.scr", v.package.substr(0, cut));
            const std::map<std::string, std::string> plain = PlainRoad(program, road);
            TQLCProject project;
            try {
                LoadSaverPackage(project, program);
            } catch (const NoPackageError&) {
                // The load may refuse a package only where the plain road wrote nothing either.
                EXPECT_TRUE(plain.empty()) << v.what << " cut at " << cut;
                // The check is needed here as well, because continue goes straight to the
                // subtraction in the loop header.
                if (cut < 37)
                    break;
                continue;
            }
            EXPECT_EQ(Snapshot(PackageFolder()), plain) << v.what << " cut at " << cut;
            // The folder is remembered between loads, so it must go before the next cut is loaded.
            RemovePackageFiles(project);
            ++compared;
            if (cut < 37)
                break;
        }
    }
    // Guards against a loop that passes because nearly every load was refused.
    EXPECT_GT(compared, 200);
}

// The completeness walk counts what is unpacked: at most kMaxPackagedFiles
// bundle records and the UI description, in a type that does not overflow,
// without walking records that are never unpacked.
TEST_F(PackageTest, CompletenessOfBundlesThatClaimTooMuch)
{
    const std::string projectRecord = RawPackage(3, { "", "", "" });
    struct Case {
        const char* what;
        std::string package;
        int64_t files, shortFiles;
        const char* text;
    };
    // A record of length 0 is just its four-byte length field, so 20000 zero bytes make 5000 whole
    // records.
    const std::string many(5000 * 4, '\0'); // 5000 empty records
    // The file count is the bundle's records, at most 1024, plus one for the UI description: 2 + 1
    // = 3 in the first case. In the second, 1024 + 1 = 1025 are expected and 1024 - 3 = 1021 are
    // short. The walk must stop at the bundle's own end, or the UI record behind it would pass for
    // a fourth bundle record. A zero-length record is whole, not short.
    const std::vector<Case> cases = {
        { "whole", RawPackage(4, { projectRecord, "a\r\nb", RawPackage(2, { "1", "2" }), "ui" }), 3, 0,
            "package ends early: 0 of 3 files are short" },
        { "bundle declares 0x7FFFFFFF records, holds 3",
            RawPackage(4, { projectRecord, "a\r\nb\r\nc", RawPackage(0x7FFFFFFF, { "1", "2", "3" }), "ui" }),
            int64_t { kMaxPackagedFiles } + 1, int64_t { kMaxPackagedFiles } - 3,
            "package ends early: 1021 of 1025 files are short" },
        { "5000 whole empty records",
            RawPackage(4, { projectRecord, "", Marker() + Int32(5000) + many, "ui" }),
            int64_t { kMaxPackagedFiles } + 1, 0, nullptr },
        { "top level declares 0x7FFFFFFF records",
            RawPackage(0x7FFFFFFF, { projectRecord, "a", RawPackage(1, { "1" }), "ui", "", "" }), 2, 0,
            nullptr },
        { "empty file", "", 0, 0, nullptr },
        { "an empty UI description", RawPackage(4, { projectRecord, "a", RawPackage(1, { "abc" }), "" }), 2,
            0, nullptr },
    };
    for (const Case& c : cases) {
        const PackageCompleteness got = CheckPackageCompleteness(File("p.scr", c.package));
        EXPECT_EQ(got.files, c.files) << c.what;
        EXPECT_EQ(got.shortFiles, c.shortFiles) << c.what;
        // A null text means that only the numbers are checked for this case.
        if (c.text) {
            EXPECT_EQ(PackageEndsEarlyText(got), c.text) << c.what;
        }
    }
    // One file of one: the singular.
    const std::string one = RawPackage(4, { projectRecord, "a", RawPackage(1, { "abc" }), "ui" });
    // The UI record is the last six bytes, a length field and "ui". Cutting four leaves half of
    // the length field, so this record is short while the bundle stays whole.
    const PackageCompleteness cut = CheckPackageCompleteness(File("p.scr", one.substr(0, one.size() - 4)));
    // The wording follows the total and not the number of short files, so one short file of two
    // still takes the plural.
    EXPECT_EQ(PackageEndsEarlyText(cut), "package ends early: 1 of 2 files are short");
    // With only two top-level records there is no bundle to count, but the UI description is still
    // expected and is counted as short.
    const PackageCompleteness onlyUi
        = CheckPackageCompleteness(File("p.scr", RawPackage(2, { projectRecord, "a" })));
    EXPECT_EQ(PackageEndsEarlyText(onlyUi), "package ends early: 1 of 1 file is short");
}
