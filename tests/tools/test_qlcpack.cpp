// qlcpack and qlcdemo from the command line: the demo packs and reads back
// exactly, packages appended after other binaries, and refusals.
#include "app/TestProcess.h"
#include "tools/test_tool_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

// Runs the demo generator, the packer and the saver as separate programs and judges them by exit
// code, printed text and the files they leave. The packing tests put a project folder inside
// m_folder, pack it and let the saver dump or extract the result, so the package is checked by the
// program that reads it. SetUp fetches the program paths before a test body starts.
// ExpectExtractMatches takes the packed names from a dump, extracts the same package and compares
// the bytes with the project's files.
class ToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saverExe = Exe("QLCSAVER_EXE");
        m_packExe = Exe("QLCPACK_EXE");
        m_demoExe = Exe("QLCDEMO_EXE");
        // A fatal failure in SetUp keeps the test body from running, so no test tries to start a
        // program with an empty path.
        ASSERT_FALSE(m_saverExe.empty() || m_packExe.empty() || m_demoExe.empty());
    }
    std::string P(const std::string& name) const { return m_folder.Path() + "/" + name; }
    // The files named in a --dump output's PackedFiles lines.
    static std::vector<std::string> PackedFiles(const std::string& dump)
    {
        // Keeps the text after the first '=', so PackedFiles.1=a.jpg gives a.jpg and a name that
        // itself holds '=' stays whole. The Size and Count lines share the prefix and are skipped,
        // since their values are numbers.
        std::vector<std::string> names;
        std::istringstream in(dump);
        std::string line;
        while (std::getline(in, line))
            if (line.starts_with("PackedFiles.") && line.find(".Size=") == std::string::npos
                && !line.starts_with("PackedFiles.Count="))
                names.push_back(line.substr(line.find('=') + 1));
        return names;
    }
    // saverArgs is handed over as one argument, the path after --package. The ASSERT checks return
    // from this helper only; the calling test carries on after a failure here.
    void ExpectExtractMatches(const std::string& saverArgs, const std::string& project)
    {
        const std::string out = P("out");
        // A test may call this more than once, so files from an earlier extraction must go or they
        // could hide one that was not written this time. Removing a folder that does not exist is
        // no error.
        fs::remove_all(out);
        const ProcessResult dump = m_folder.Run({ m_saverExe, "--package", saverArgs, "--dump" });
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        const auto names = PackedFiles(dump.out);
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(names.empty());
        const ProcessResult r = m_folder.Run({ m_saverExe, "--package", saverArgs, "--extract", out });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const auto& name : names) {
            // The project folder may keep a file in a subfolder; find it by name.
            std::string source;
            // Extracted files lie side by side in out, so only the last part of the path is
            // compared. If two project files shared that name, the last one visited would be used;
            // projects given to this helper need distinct file names.
            for (const auto& e : fs::recursive_directory_iterator(project))
                if (e.path().filename() == name)
                    source = e.path();
            ASSERT_FALSE(source.empty()) << name;
            EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(source)) << name;
        }
        EXPECT_TRUE(m_folder.TmpEmpty());
    }

    // The framework builds a new fixture object for each test, so tests share no folder object and
    // can reuse names such as p.
    TestFolder m_folder;
    std::string m_saverExe, m_packExe, m_demoExe;
};

} // namespace

TEST_F(ToolsTest, DemoPacksAndReadsBackExactly)
{
    // The folder and its missing parents are created.
    ProcessResult r = m_folder.Run({ m_demoExe, "--small", P("new/parent/demo") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Packing happens after the move, so the project has to work from a folder other than the one
    // it was generated in.
    fs::rename(P("new/parent/demo"), P("demo"));
    EXPECT_TRUE(fs::exists(P("demo/project.ini")));
    r = m_folder.Run({ m_packExe, "--engine", m_saverExe, P("demo"), P("Demo.scr") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat st { };
    ASSERT_EQ(::stat(P("Demo.scr").c_str(), &st), 0);
    // The next step starts the file directly, which needs the owner's execute bit.
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);

    // Run as a screensaver file of its own.
    r = m_folder.Run({ P("Demo.scr"), "--dump" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newline at the end of the searched text pins the whole value: a longer product name with
    // the same beginning would not match.
    EXPECT_NE(r.out.find("General.ProductName=Demo Landscapes\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Windows.1=MainWindow\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FileList.1.Included=TRUE\n"), std::string::npos) << r.out;
    EXPECT_TRUE(m_folder.TmpEmpty());
    ExpectExtractMatches(P("Demo.scr"), P("demo"));

    // The same project as a bare package file.
    r = m_folder.Run({ m_packExe, P("demo"), P("demo.pkg") });
    // Without --engine the output is read through --package, by the same helper as the screensaver
    // file.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectExtractMatches(P("demo.pkg"), P("demo"));
}

TEST_F(ToolsTest, DemoPicturesAreLargeLandscapes)
{
    ProcessResult r = m_folder.Run({ m_demoExe, P("full") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // A JPEG picture of at least 1600x900: read the frame header.
    const std::string jpeg = ReadFile(P("full/Dawn_Lake.jpg"));
    ASSERT_GT(jpeg.size(), 4u);
    // Skips the two-byte start marker. Each segment then begins with 0xFF, a marker byte and a
    // two-byte length, high byte first.
    size_t at = 2;
    int width = 0, height = 0;
    // The furthest byte read below is at + 8, so this bound keeps a damaged or short file from
    // being read past its end.
    while (at + 9 < jpeg.size()) {
        // The casts matter because char may be signed: a byte such as 0xC0 would otherwise turn
        // negative and spoil the comparison and the shifts.
        const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
        const size_t len = static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]);
        // These three markers are the baseline, extended and progressive frame headers. The
        // Huffman table marker 0xC4 lies just outside the range.
        if (marker >= 0xC0 && marker <= 0xC2) {
            // The byte at + 4 holds the sample precision, then come height and width in that
            // order. Bytes 0x03 0x84 give 3 * 256 + 132 = 900.
            height = static_cast<uint8_t>(jpeg[at + 5]) << 8 | static_cast<uint8_t>(jpeg[at + 6]);
            width = static_cast<uint8_t>(jpeg[at + 7]) << 8 | static_cast<uint8_t>(jpeg[at + 8]);
            break;
        }
        // The length counts its own two bytes but not the marker's two. A segment at 2 with length
        // 16 puts the next one at 20.
        at += 2 + len;
    }
    // When no frame header is found both sizes are still 0, so these checks fail too.
    EXPECT_GE(width, 1600);
    EXPECT_GE(height, 900);
}

TEST_F(ToolsTest, PackageAppendedToAnotherBinary)
{
    fs::create_directory(P("p"));
    WritePicture(P("p/a.jpg"), 40, 30, 0x102030);
    WritePicture(P("p/b.gif"), 30, 40, 0x405060);
    WriteFile(P("p/project.ini"), "[General]\nProductName=Appended\n[FileList]\na.jpg=1\nb.gif=0\n");
    // A copy of a real program as the "engine".
    ProcessResult r = m_folder.Run({ m_packExe, "--engine", m_packExe, P("p"), P("appended.bin") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The engine is copied without its debug information.
    const std::string appended = ReadFile(P("appended.bin"));
    // The literal is split because a hex escape takes every hex digit that follows: written in one
    // piece, the E of ELF would be read as part of it.
    EXPECT_EQ(appended.substr(0, 4),
        "\x7F"
        "ELF");
    EXPECT_EQ(appended.find(".debug_info"), std::string::npos);
    EXPECT_NE(r.out.find("qlcpack: wrote " + P("appended.bin") + " (2 files)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("no UI description in the project: using the built-in configuration window"),
        std::string::npos)
        << r.out;
    r = m_folder.Run({ m_saverExe, "--package", P("appended.bin"), "--dump" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("General.ProductName=Appended\n"), std::string::npos);
    // b.gif=0 makes the second picture not included, yet it is packed: the packer counts 2 files
    // and the extraction below compares both.
    EXPECT_NE(r.out.find("FileList.2.Included=FALSE\n"), std::string::npos);
    EXPECT_NE(r.out.find("Windows.Count=2\n"), std::string::npos);
    ExpectExtractMatches(P("appended.bin"), P("p"));
}

TEST_F(ToolsTest, RefusalsAreClear)
{
    fs::create_directory(P("p"));
    WritePicture(P("p/a.jpg"), 4, 3, 0x808080);
    fs::create_directory(P("p/sub"));
    // The two names differ in folder and case only, so they coexist on disk but collide once the
    // packer drops the folder and ignores case.
    WritePicture(P("p/sub/A.JPG"), 4, 3, 0x404040);
    struct Case {
        const char* ini;
        std::vector<std::string> args; // after qlcpack
        int exitCode;
        const char* err;
    };
    // Exit code 1 stands for a project or engine that cannot be used, 2 for a command line that
    // cannot be understood.
    const std::vector<Case> cases = {
        { "[FileList]\nnone.jpg=1\n", { P("p"), P("o1") }, 1, "qlcpack: missing file (FileList): " },
        { "[FileList]\na.jpg=1\n[Files]\nsub/A.JPG=\n", { P("p"), P("o2") }, 1, "names collide" },
        { "[FileList]\na.jpg=1\n", { P("p") }, 2, "expected PROJECT_DIR and OUTPUT" },
        { "[FileList]\na.jpg=1\n", { "--what", P("p"), P("o3") }, 2, "unknown option --what" },
        { "[FileList]\na.jpg=1\n", { "-x", P("p"), P("o3") }, 2, "unknown option -x" },
        { "[FileList]\na.jpg=1\n", { "--engine", P("none"), P("p"), P("o4") }, 1, "missing engine" },
    };
    for (const auto& c : cases) {
        // The rows share folder p, so its project.ini is written again before each run.
        WriteFile(P("p/project.ini"), c.ini);
        std::vector<std::string> args = { m_packExe };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ProcessResult r = m_folder.Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.err << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(P("o1")) || fs::exists(P("o2")) || fs::exists(P("o4")));

    // An existing output needs --force; a saver that already holds a package is no engine.
    WriteFile(P("p/project.ini"), "[FileList]\na.jpg=1\n");
    // This run must come first: s.scr then serves as the existing output, as the refused engine
    // and as the file that --force replaces.
    ASSERT_EQ(m_folder.Run({ m_packExe, "--engine", m_saverExe, P("p"), P("s.scr") }).exitCode, 0);
    ProcessResult r = m_folder.Run({ m_packExe, P("p"), P("s.scr") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("use --force"), std::string::npos) << r.err;
    r = m_folder.Run({ m_packExe, "--engine", P("s.scr"), P("p"), P("t.scr") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("already holds a screensaver package"), std::string::npos) << r.err;
    EXPECT_EQ(m_folder.Run({ m_packExe, "--force", P("p"), P("s.scr") }).exitCode, 0);

    // One file is one file; a project without pictures is packed with a warning.
    WriteFile(P("p/project.ini"), "[Files]\na.jpg=\n");
    r = m_folder.Run({ m_packExe, P("p"), P("nopics.pkg") });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("(1 file)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("qlcpack: warning: " + P("p") + " names no pictures"), std::string::npos) << r.err;

    // The version line must begin with the program's own file name and a space, so the expected
    // text is taken from the path.
    for (const std::string& exe : { m_packExe, m_demoExe }) {
        r = m_folder.Run({ exe, "--version" });
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.starts_with(fs::path(exe).filename().string() + " ")) << r.out;
    }
    r = m_folder.Run({ m_demoExe, "--bogus", P("d") });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("qlcdemo: unknown option --bogus"), std::string::npos) << r.err;

    r = m_folder.Run({ m_packExe, "--help" });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("project.ini"), std::string::npos);
    EXPECT_NE(r.out.find("[FileList]"), std::string::npos);
}

TEST_F(ToolsTest, ProjectPicturesAreDecodedBeforeTheyArePacked)
{
    fs::create_directory(P("p"));
    WritePicture(P("p/good.jpg"), 16, 9, 0x204060);
    // The data ends before the picture's height, so the signature is right but nothing can be
    // decoded.
    WriteFile(P("p/cut.gif"), "GIF89a\x10\x00");
    // PNG data behind a JPEG name: the hint says what the file holds.
    WritePicture(P("p/x.png"), 8, 8, 0x204060);
    // WritePicture chooses the encoder by extension, so the file is written as .png first and
    // renamed afterwards.
    fs::rename(P("p/x.png"), P("p/really a png.jpg"));
    WriteFile(P("p/project.ini"), "[FileList]\ngood.jpg=1\ncut.gif=1\nreally a png.jpg=0\n");
    ProcessResult r = m_folder.Run({ m_packExe, P("p"), P("p.pkg") });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("qlcpack: cannot show cut.gif: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("qlcpack: cannot show really a png.jpg: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(the file holds PNG data: give it the extension of its kind)"), std::string::npos)
        << r.err;
    // The misnamed picture is listed with 0 and still counts here: pictures that are not included
    // are decoded as well.
    EXPECT_NE(r.err.find("2 pictures cannot be shown; nothing written"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("good.jpg"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(P("p.pkg")));

    // The same output name works without --force because the refused run wrote nothing.
    r = m_folder.Run({ m_packExe, "--skip-bad", P("p"), P("p.pkg") });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("qlcpack: left out cut.gif: "), std::string::npos) << r.err;
    r = m_folder.Run({ m_saverExe, "--package", P("p.pkg"), "--dump" });
    EXPECT_NE(r.out.find("FileList.Count=1\nFileList.1=good.jpg\n"), std::string::npos) << r.out;
    // The bad pictures must be missing from the packed data too, not just from the list.
    EXPECT_NE(r.out.find("PackedFiles.Count=1\n"), std::string::npos) << r.out;
}

TEST_F(ToolsTest, ProjectsWithoutAWindowOfTheirOwnGetTheBuiltInOne)
{
    fs::create_directory(P("p"));
    WritePicture(P("p/a.jpg"), 16, 9, 0x204060);
    struct Case {
        const char* ini;
        bool ownWindow;
        bool website;
    };
    const Case cases[] = {
        { "[General]\nProductName=Plain\n[FileList]\na.jpg=1\n", false, false },
        { "[General]\nProductName=Web\nWebsite=https://example.com/\n[FileList]\na.jpg=1\n", false, true },
        { "[General]\nProductName=Own\n[FileList]\na.jpg=1\n[UI]\nUIFile=own.qui\n", true, false },
    };
    // A description of its own with one bare window.
    WriteFile(P("p/own.qui"), "1\r\n2\r\nobject MainWindow: TfmForm\r\nend\r\n0\r\n0\r\n");
    for (const Case& c : cases) {
        WriteFile(P("p/project.ini"), c.ini);
        // All rows write the same p.pkg, so the second and third need --force.
        ProcessResult r = m_folder.Run({ m_packExe, "--force", P("p"), P("p.pkg") });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Compares two truth values, so one line checks both that the notice appears and that it
        // stays away when the project has its own window.
        EXPECT_EQ(r.out.find("using the built-in configuration window") != std::string::npos, !c.ownWindow)
            << c.ini << r.out;
        r = m_folder.Run({ m_saverExe, "--package", P("p.pkg"), "--dump" });
        EXPECT_NE(r.out.find(c.ownWindow ? "Windows.Count=1\n" : "Windows.Count=2\n"), std::string::npos)
            << c.ini << r.out;
        r = m_folder.Run({ m_saverExe, "--package", P("p.pkg"), "--dump-window", "MainWindow" });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The built-in window carries this label only when the project names a web site, which
        // separates the first two rows.
        EXPECT_EQ(r.out.find("\"lblWebsite\"") != std::string::npos, c.website) << c.ini << r.out;
        EXPECT_EQ(r.out.find("TQLThumbnail2") != std::string::npos, !c.ownWindow) << c.ini << r.out;
    }
}
