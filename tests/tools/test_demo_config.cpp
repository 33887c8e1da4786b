// The demo screensaver's configuration mode as a user starts it: "/C", a
// host's "/c:1234" and a bare start (no arguments) open the window
// "MainWindow" captioned with the product name on the X server; ending the
// program closes the window as the system would, which writes the selected
// picture beside the screensaver file and removes the package files.
#include "app/TestProcess.h"
#include "app/VirtualScreen.h"

#include <gtest/gtest.h>

// After the test framework: the X headers define names it uses.
#include "tools/ShownWindows.h"

#include <filesystem>
#include <memory>

using namespace qlc::test;

namespace {

class DemoConfig : public ::testing::Test {
protected:
    // Builds the demo project and packs it onto the engine once for the whole suite, which is why
    // the folder and the path are static.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestFolder>();
        const std::string demo = s_folder->Path() + "/demo";
        s_saver = s_folder->Path() + "/Demo Landscapes.scr";
        ProcessResult r = s_folder->Run({ Exe("QLCDEMO_EXE"), "--small", demo });
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = s_folder->Run({ Exe("QLCPACK_EXE"), "--engine", Exe("QLCSAVER_EXE"), demo, s_saver });
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static std::unique_ptr<TestFolder> s_folder;
    static std::string s_saver;
};

std::unique_ptr<TestFolder> DemoConfig::s_folder;
std::string DemoConfig::s_saver;

} // namespace

TEST_F(DemoConfig, ConfigurationModeOpensTheMainWindowAndKeepsTheSelection)
{
    if (!X().ok || !std::filesystem::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "no libX11 or Xvfb";
    VirtualScreen server;
    ASSERT_TRUE(server.Ok());
    const std::string ini = s_folder->Path() + "/Demo Landscapes.ini";
    for (const std::vector<std::string>& extra : { std::vector<std::string> { "/C" },
             std::vector<std::string> { "/c:1234" }, std::vector<std::string> {} }) {
        const std::string what = extra.empty() ? "(none)" : extra[0];
        std::filesystem::remove(ini);
        std::vector<std::string> args = { s_saver };
        args.insert(args.end(), extra.begin(), extra.end());
        auto env = s_folder->Env();
        env["QT_QPA_PLATFORM"] = "xcb";
        env["DISPLAY"] = server.Name();
        env["SDL_AUDIODRIVER"] = "dummy";
        Process run(args, env, s_folder->Path());
        bool shown = false;
        for (int i = 0; i < 2000 && !shown; ++i) {
            shown = WindowShown(server.Name(), "Demo Landscapes");
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(shown) << what;
        run.Signal(SIGTERM);
        const ProcessResult r = run.Wait(20000);
        EXPECT_EQ(r.signal, SIGTERM) << what << ": exit " << r.exitCode << ": " << r.err;
        EXPECT_EQ(r.err.find("not built"), std::string::npos) << r.err;
        // Closed as by the system: the selected picture is kept.
        EXPECT_NE(ReadFile(ini).find("Index=0"), std::string::npos) << what << ": " << ReadFile(ini);
        EXPECT_TRUE(s_folder->TmpEmpty()) << what;
    }
}
