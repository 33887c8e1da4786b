// The package writer: project folders, refusals and what a written package holds.
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "package/settings/ProjectSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qlc;

namespace {

// Replaces an existing file and writes the bytes unchanged, so CRLF and zero bytes survive. It
// does not create the parent folder; callers do that first.
void Write(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

// A file that cannot be opened reads as an empty string, not as a test failure.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/qlc-writer-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        // The trailing slash matters: the tests append file names directly to m_project.
        m_project = m_dir + "/project/";
        fs::create_directory(m_project);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // Writes project.ini and the named files (with their names as content).
    void Project(const std::string& ini, const std::vector<std::string>& files)
    {
        Write(m_project + "project.ini", ini);
        for (const auto& f : files) {
            // Lets names carry folders, as in "pics/one.jpg". For a plain name the parent is the
            // project folder itself and nothing is created.
            fs::create_directories(fs::path(m_project + f).parent_path());
            Write(m_project + f, "content of " + f);
        }
    }
    // Returns the refusal text, or an empty string when the project is accepted. An empty string
    // contains none of the expected messages, so a project accepted by mistake fails the caller's
    // check. Exceptions of other types pass through and fail the test.
    std::string Error()
    {
        try {
            ReadProjectFolder(m_project);
        } catch (const PackageWriteError& e) {
            return e.what();
        }
        return "";
    }
    std::string m_dir, m_project;
};

} // namespace

TEST_F(WriterTest, RefusesBadProjects)
{
    struct Case {
        const char* ini;
        std::vector<std::string> files;
        const char* message; // part of the expected message
    };
    // Names collide once the folder is dropped and case is ignored: "a/x.jpg" and "b/X.JPG" both
    // become x.jpg. Where the name itself is at fault the path does exist (QLC.res is written,
    // sub/a creates sub), so the refusal cannot be for a missing file. In the MusicFile case the
    // first entry exists, so the error must come from the second one after the ";".
    const Case cases[] = {
        { "[FileList]\nmissing.jpg=1\n", {}, "missing file (FileList)" },
        { "[FileList]\na/x.jpg=1\nb/X.JPG=1\n", { "a/x.jpg", "b/X.JPG" }, "names collide" },
        { "[FileList]\nx.jpg=1\n[Files]\nx.jpg=\n", { "x.jpg" }, "names collide" },
        { "[Files]\nQLC.res=\n", { "QLC.res" }, "reserved" },
        { "[Files]\nsub/..=\n", { "sub/a" }, "bad file name" },
        { "[Advance]\nPreviewFile=none.jpg\n", {}, "missing file (PreviewFile)" },
        { "[Advance]\nMusicFile=a.mp3;none.mp3\n", { "a.mp3" }, "missing file (MusicFile)" },
        { "[UI]\nUIFile=none.qui\n", {}, "missing file (UIFile)" },
    };
    for (const auto& c : cases) {
        // Starts each case from an empty folder, so a file left by an earlier case cannot satisfy
        // a missing-file check.
        fs::remove_all(m_project);
        fs::create_directory(m_project);
        Project(c.ini, c.files);
        EXPECT_NE(Error().find(c.message), std::string::npos) << c.ini << " gave: " << Error();
    }
    fs::remove(m_project + "project.ini");
    EXPECT_NE(Error().find("no project.ini"), std::string::npos);
}

TEST_F(WriterTest, CollectsPicturesFilesPreviewMusicAndUI)
{
    // ProductName is given in UTF-8, where the last letter takes two bytes, C3 A9; the settings
    // text checked below holds the single byte E9. p.jpg is named both as preview and as music,
    // and QLGUI.qui is written without any key naming it.
    Project("[General]\nProductName=Caf\xC3\xA9\n[Advance]\nPreviewFile=p.jpg\nMusicFile=m.mp3;/usr/share/"
            "x.mp3;p.jpg\n"
            "[FileList]\npics/one.jpg=1\ntwo.jpg=0\n[Files]\nsnd/s.wav=\n",
        { "pics/one.jpg", "two.jpg", "snd/s.wav", "p.jpg", "m.mp3", "QLGUI.qui" });
    const SaverContent c = ReadProjectFolder(m_project);
    std::vector<std::string> names;
    for (const auto& f : c.files)
        names.push_back(f.name);
    // The order is pictures, then [Files], preview and music. p.jpg appears once despite its two
    // uses, and the absolute path /usr/share/x.mp3 is left out without an error.
    EXPECT_EQ(names, (std::vector<std::string> { "one.jpg", "two.jpg", "s.wav", "p.jpg", "m.mp3" }));
    // The list is rebuilt with packed names, so pics/one.jpg becomes one.jpg; the 1 and 0 flags
    // are kept and lines end in CRLF although the input used LF.
    EXPECT_EQ(c.fileListIni, "[FileListHeader]\r\nHeader=1\r\n[FileList]\r\none.jpg=1\r\ntwo.jpg=0\r\n");
    // There is no [UI] section in the project, so QLGUI.qui was picked up from the folder alone.
    // Its path is kept in uiDescription, apart from c.files.
    EXPECT_EQ(c.uiSettingsIni, "[UI]\r\nUIFile=QLGUI.qui\r\n");
    EXPECT_EQ(c.uiDescription, m_project + "QLGUI.qui");
    // Texts inside packages are Windows-1252.
    EXPECT_NE(c.settingsIni.find("ProductName=Caf\xE9"), std::string::npos);
}

TEST_F(WriterTest, WrittenSaverLoadsBackExactly)
{
    Project("[General]\nProductName=Round Trip\n[Default]\nDuration=9\n[Advance]\nPreviewFile=p.jpg\n"
            "[FileList]\none.jpg=1\ntwo.jpg=0\n",
        { "one.jpg", "two.jpg", "p.jpg" });
    Write(m_project + "QLGUI.qui", "1\r\n1\r\nobject MainWindow: TfmForm\r\n0\r\n0\r\n");
    // A stand-in engine with ordinary content ahead of the package.
    Write(m_dir + "/engine", std::string(2000, '\0') + "code");
    const std::string saver = m_dir + "/Round Trip.scr";
    WriteSaverFile(saver, ReadProjectFolder(m_project), { m_dir + "/engine", false });
    struct stat st { };
    ASSERT_EQ(::stat(saver.c_str(), &st), 0);
    // 0100 is the owner's execute bit. The engine was created by a plain ofstream, which does not
    // set it, so the writer has to.
    EXPECT_NE(st.st_mode & 0100, 0u);
    // 2000 zero bytes plus the 4 of "code" make 2004: the engine comes first, unchanged, with the
    // package after it.
    EXPECT_EQ(Read(saver).substr(0, 2004), std::string(2000, '\0') + "code");

    // Refused: an existing output, and an engine that already holds a package.
    EXPECT_THROW(
        WriteSaverFile(saver, ReadProjectFolder(m_project), { m_dir + "/engine", false }), PackageWriteError);
    // The saver written above serves as the engine here, because it already holds a package. The
    // refusal must also leave no output file behind.
    EXPECT_THROW(WriteSaverFile(m_dir + "/again.scr", ReadProjectFolder(m_project), { saver, false }),
        PackageWriteError);
    EXPECT_FALSE(fs::exists(m_dir + "/again.scr"));

    // TMPDIR points at this empty folder before anything is loaded, so the emptiness check at the
    // end sees only what loading left behind.
    const std::string tmp = m_dir + "/tmp";
    fs::create_directory(tmp);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    SetProgramFilePath(saver);
    ResetPackageFolderForTesting(1);
    TQLCProject project;
    LoadSaverPackage(project, saver);
    const std::string folder = PackageFolder();
    EXPECT_EQ(project.Setting.ProductName, "Round Trip");
    EXPECT_EQ(project.Setting.Duration, 9);
    EXPECT_EQ(project.FileList.Included, (std::vector<std::string> { "TRUE", "FALSE" }));
    EXPECT_EQ(Read(folder + "one.jpg"), "content of one.jpg");
    // After loading, PreviewFile is a path that opens as it stands, no longer the bare name from
    // the project.
    EXPECT_EQ(Read(project.Setting.PreviewFile), "content of p.jpg");
    EXPECT_EQ(Read(project.UISetting.UIFile), Read(m_project + "QLGUI.qui"));
    // Has to follow the reads above, since it deletes the files they open.
    RemovePackageFiles(project);
    EXPECT_TRUE(fs::is_empty(tmp));
    ::unsetenv("TMPDIR");
}

TEST(PackageListing, NamesThePackageListsCannotHoldAreSaidWhy)
{
    const std::vector<std::pair<std::string, std::string>> refused = {
        { "a\nb.jpg", "line break" },
        { "a\rb.jpg", "line break" },
        { "a.jpg\x1B", "control character" },
        { " a.jpg", "blank" },
        { "a.jpg ", "blank" },
        { "a=b.jpg", "\"=\"" },
        { "[2019] a.jpg", "begins with \"[\"" },
        { ";a.jpg", "begins with \";\"" },
        { "", "empty" },
    };
    for (const auto& [name, why] : refused)
        EXPECT_NE(ListingProblem(name, false).find(why), std::string::npos) << name;
    // Position decides: ";" and "[" are refused only at the start, and a control character passes
    // inside a name though one at the end is refused.
    for (const std::string name :
        { "a b.jpg", "a;b.jpg", "(1) [x].jpg", "Caf\xC3\xA9.jpg", "a\x1B]0;t\x07.jpg" })
        EXPECT_EQ(ListingProblem(name, false), "") << name;
    // With true, a ";" is refused anywhere in the name. MusicFile separates its entries with ";",
    // so "a;b.mp3" would read back as two files.
    EXPECT_NE(ListingProblem("a;b.mp3", true).find("\";\""), std::string::npos);
}

TEST(PackageListing, FileSetNamesBothSidesOfACollision)
{
    char tmpl[] = "/tmp/qlc-fileset-test-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    Write(dir + "/x.jpg", "x");
    SaverFileSet files;
    EXPECT_EQ(files.Add(dir + "/x.jpg", "one/x.jpg", "FileList"), "x.jpg");
    EXPECT_TRUE(files.Contains("X.JPG"));
    EXPECT_FALSE(files.Contains("y.jpg"));
    try {
        // The source on disk is the same file as before; the clash is between the packed names,
        // x.jpg and X.JPG, compared without case.
        files.Add(dir + "/x.jpg", "two/X.JPG", "FileList");
        ADD_FAILURE() << "collision not refused";
    } catch (const PackageWriteError& e) {
        EXPECT_STREQ(
            e.what(), "names collide: \"one/x.jpg\" and \"two/X.JPG\" would both be packed as X.JPG");
    }
    // The refused Add left the set as it was.
    EXPECT_EQ(files.Files().size(), 1u);
    fs::remove_all(dir);
}
