// The demo's configuration windows, read back through the window tools of
// qlcsaver: both windows read, the main window carries the grid, the preview,
// the memo and the picture button, and every click area runs a command.
#include "app/TestProcess.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

// One control as the dump prints it: the parsed parts, and the whole line for checks on text,
// place and state and for failure messages.
struct DumpedControl {
    std::string cls, name, line;
    int actionKind = -1; // -1: no action
    std::string param1;
};

// The controls of a --dump-window output, one a line.
std::vector<DumpedControl> ParseControls(const std::string& dump)
{
    std::vector<DumpedControl> controls;
    std::istringstream in(dump);
    std::string line;
    // An empty dump gives an empty list, which callers check for, and the newline at the end adds
    // no blank control.
    while (std::getline(in, line)) {
        DumpedControl c;
        c.line = line;
        c.cls = line.substr(0, line.find(' '));
        const size_t q = line.find('"');
        // The name lies between the first two quotes of the line, so a text quoted later is not
        // mistaken for it.
        c.name = line.substr(q + 1, line.find('"', q + 1) - q - 1);
        const size_t a = line.find(" action ");
        if (a != std::string::npos) {
            // Skips the 8 characters of " action " and reads the digits that follow. From an
            // ending such as action 1 (...) "AboutWindow" this gives kind 1, and the search for
            // the closing parenthesis and quote then finds the parameter AboutWindow.
            c.actionKind = std::stoi(line.substr(a + 8));
            const size_t p = line.find(") \"", a);
            c.param1 = line.substr(p + 3, line.find('"', p + 3) - p - 3);
        }
        controls.push_back(c);
    }
    return controls;
}

// Generates the small demo and packs it once for the whole suite; the tests then read that package
// through the two helpers, Saver and Controls. The package has no engine in it, so qlcsaver is
// given its path.
class DemoWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestFolder>();
        const std::string demo = s_folder->Path() + "/demo", pkg = s_folder->Path() + "/demo.pkg";
        ProcessResult r = s_folder->Run({ Exe("QLCDEMO_EXE"), "--small", demo });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = s_folder->Run({ Exe("QLCPACK_EXE"), demo, pkg });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Set last, after both programs have succeeded, as a failed ASSERT returns from the
        // function early.
        s_package = pkg;
    }
    // Lets go of the folder when the suite ends instead of leaving it to the destruction of
    // statics at exit.
    static void TearDownTestSuite() { s_folder.reset(); }

    static ProcessResult Saver(std::vector<std::string> args)
    {
        args.insert(args.begin(), { Exe("QLCSAVER_EXE"), "--package", s_package });
        return s_folder->Run(args);
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // failure the caller still gets whatever was printed. A message with "line " on standard error
    // counts as a fault even when the exit code is 0.
    static std::vector<DumpedControl> Controls(const std::string& window)
    {
        const ProcessResult r = Saver({ "--dump-window", window });
        EXPECT_EQ(r.exitCode, 0) << window << ": " << r.err;
        EXPECT_EQ(r.err.find("line "), std::string::npos) << r.err;
        return ParseControls(r.out);
    }

    static std::unique_ptr<TestFolder> s_folder;
    static std::string s_package;
};

std::unique_ptr<TestFolder> DemoWindow::s_folder;
std::string DemoWindow::s_package;

TEST_F(DemoWindow, BothWindowsReadWithoutFault)
{
    const ProcessResult r = Saver({ "--dump" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The newline belongs to the search: without it a count of 20 would match too.
    EXPECT_NE(r.out.find("Windows.Count=2\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(".Error="), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("General.Website=http"), std::string::npos) << r.out;
    EXPECT_TRUE(s_folder->TmpEmpty());
    // Built, too: --dump reads the texts only.
    for (const char* window : { "MainWindow", "AboutWindow" })
        EXPECT_FALSE(Controls(window).empty()) << window;
}

TEST_F(DemoWindow, MainWindowHoldsTheDesignedControls)
{
    const auto controls = Controls("MainWindow");
    ASSERT_FALSE(controls.empty());
    std::map<std::string, int> perClass;
    for (const auto& c : controls)
        ++perClass[c.cls];
    // A class that is missing from the dump reads as 0 here, since the map creates the entry, and
    // so fails like a duplicate does.
    for (const char* cls : { "TImage", "TQLThumbnail2", "TQLPreview", "TMyMemo", "TMyButton" })
        EXPECT_EQ(perClass[cls], 1) << cls;
    EXPECT_GE(perClass["TLabel"], 8);

    for (const auto& c : controls) {
        // Everything is shown: the visibility bit is set on every control.
        EXPECT_NE(c.line.find(" visible enabled tag 7"), std::string::npos) << c.line;
        if (c.cls == "TMyMemo") {
            EXPECT_NE(c.line.find("<ScreensaverName>"), std::string::npos) << c.line;
            EXPECT_NE(c.line.find("<CompanyName>"), std::string::npos) << c.line;
        }
        // Click areas and the picture button all run a command.
        if (c.cls == "TLabel" || c.cls == "TMyButton") {
            EXPECT_GE(c.actionKind, 0) << c.line;
        }
    }
}

TEST_F(DemoWindow, ClickAreasCoverEveryCommand)
{
    const auto controls = Controls("MainWindow");
    std::set<int> kinds;
    for (const auto& c : controls) {
        if (c.actionKind < 0)
            continue;
        kinds.insert(c.actionKind);
        // Commands that name things name the web site placeholder and a
        // window the description holds.
        if (c.actionKind == 0) {
            EXPECT_EQ(c.param1, "<Website>") << c.line;
        }
        if (c.actionKind == 1) {
            // Follows the parameter as a window name and dumps that window as well, so a link to a
            // window that cannot be read fails here.
            EXPECT_FALSE(Controls(c.param1).empty()) << c.line;
        }
    }
    // Compares whole sets, so a kind that is missing and a kind that is not expected both fail.
    EXPECT_EQ(kinds, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 9 }));
}

TEST_F(DemoWindow, AboutWindowNamesTheSaverAndCloses)
{
    const auto controls = Controls("AboutWindow");
    bool name = false, website = false, close = false;
    for (const auto& c : controls) {
        name |= c.line.find("text \"<ScreensaverName> by <CompanyName>\"") != std::string::npos;
        // Text and action have to be on the same control; the name and the closing command may be
        // on different ones.
        website |= c.line.find("text \"<Website>\"") != std::string::npos && c.actionKind == 0;
        close |= c.actionKind == 6;
    }
    EXPECT_TRUE(name);
    EXPECT_TRUE(website);
    EXPECT_TRUE(close);
}

TEST_F(DemoWindow, RenderedButtonLeavesItsCornersTransparent)
{
    const std::string png = s_folder->Path() + "/main.png";
    const ProcessResult r = Saver({ "--render-window", "MainWindow", "--out", png });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage shot(QString::fromStdString(png));
    // Stops before any pixel is read, as the positions below make sense just for a picture of this
    // size.
    ASSERT_EQ(shot.size(), QSize(400, 319));
    // The button's bounds and the key colour of its pictures.
    DumpedControl button;
    for (const auto& c : Controls("MainWindow"))
        if (c.cls == "TMyButton")
            button = c;
    int left = 0, top = 0, width = 0, height = 0;
    // The four numbers are the button's corner and size in the window, which are taken to be pixel
    // positions in the picture.
    ASSERT_EQ(std::sscanf(button.line.c_str() + button.line.find(" at "), " at %d,%d size %dx%d", &left, &top,
                  &width, &height),
        4)
        << button.line;
    const QRgb key = qRgb(255, 0, 255);
    // The last column and row are at width - 1 and height - 1. Setting the alpha bits makes the
    // comparison one of colour alone, as qRgb gives an opaque value.
    for (const QPoint corner : { QPoint(left, top), QPoint(left + width - 1, top),
             QPoint(left, top + height - 1), QPoint(left + width - 1, top + height - 1) })
        EXPECT_NE(shot.pixel(corner) | 0xFF000000u, key) << corner.x() << "," << corner.y();
    // The face itself is drawn: a blue gradient, not the window colour.
    const QColor face = shot.pixelColor(left + 4, top + height / 2);
    // A grey or white has equal red and blue and would fail; the margin of 40 asks for a clear
    // blue.
    EXPECT_GT(face.blue(), face.red() + 40);
}

} // namespace
