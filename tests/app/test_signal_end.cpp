// A termination signal ends a run in order, whatever the run is doing: a
// slideshow in the middle of a long transition stops it and closes as on
// input (its --verbose summary printed), a configuration window with a
// message box open leaves the box unanswered; then the process ends by the
// signal, with nothing left in $TMPDIR. The watchdog, which says so under
// --verbose when it has to end a run, never has to.
#include "app/SaverFixture.h"
#include "app/TestProcess.h"
#include "app/XClient.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

constexpr const char* kWatchdogLine = "did not end within";

class SignalEnd : public SaverFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.Ok()) << "cannot start Xvfb";
        ASSERT_TRUE(m_client.Ok());
        ASSERT_NO_FATAL_FAILURE(StartProject());
        // Two pictures that change every second with a five-second fade.
        const std::string project = Project();
        for (const auto& [name, colour] :
            { std::pair { "red.bmp", qRgb(255, 0, 0) }, { "blue.bmp", qRgb(0, 0, 255) } }) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(picture.save(QString::fromStdString(project + name), "BMP"));
        }
        WriteFile(project + "QLGUI.qui",
            "1\r\n4\r\nobject MainWindow: TfmForm\r\n  Width = 200\r\n  Height = 120\r\nend\r\n0\r\n1\r\n"
            "Dummy\r\n");
        WriteFile(project + "project.ini",
            "[General]\nProductName=Signalled\n[Default]\nDuration=1\nMusic=0\nSound=0\nDirectX=0\n"
            "Stretch=1\nTransition=1\nTransitionTime=5000\nTransitionEffects=1\n"
            "[FileList]\nred.bmp=1\nblue.bmp=1\n");
        WriteSaver("Signalled.scr");
    }
    std::map<std::string, std::string> Env() const
    {
        auto env = m_folder.Env();
        env["DISPLAY"] = m_x.Display();
        env["QT_QPA_PLATFORM"] = "";
        env["WAYLAND_DISPLAY"] = "";
        env["SDL_AUDIODRIVER"] = "dummy";
        return env;
    }
    // A run whose standard error is read while it runs: captured in a
    // folder of its own, which holds nothing of an earlier run's.
    std::unique_ptr<Process> Start(const std::vector<std::string>& args)
    {
        const std::string capture = m_folder.Path() + "/run" + std::to_string(++m_runs);
        fs::create_directory(capture);
        m_errors = capture + "/stderr.txt";
        return std::make_unique<Process>(args, Env(), capture);
    }
    // What the run has written to standard error so far.
    std::string ErrorsSoFar() const { return ReadFile(m_errors); }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    std::vector<xcb_window_t> Shown() const { return m_client.ShownTopLevels(); }

    Xvfb m_x;
    XClient m_client { m_x.Display() };
    int m_runs = 0;
    std::string m_errors;
};

} // namespace

TEST_F(SignalEnd, ASignalInTheMiddleOfATransitionEndsTheRunInOrder)
{
    for (const int sig : { SIGTERM, SIGINT, SIGHUP }) {
        const auto p = Start({ m_exe, "--package", m_saver, "/S", "--window", "--verbose" });
        // The first change of picture, after a second, starts the
        // five-second fade.
        ASSERT_TRUE(WaitUntil(20000, [&] { return Count(ErrorsSoFar(), "picture change: \"") >= 1; }))
            << sig << ": " << ErrorsSoFar();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        p->Signal(sig);
        const ProcessResult r = p->Wait(10000);
        EXPECT_EQ(r.signal, sig) << "exit " << r.exitCode << ": " << r.err;
        EXPECT_NE(r.err.find("stopped early, the program is ending"), std::string::npos)
            << sig << ": " << r.err;
        EXPECT_NE(r.err.find("frames drawn in"), std::string::npos)
            << sig << ": " << r.err; // the close's summary
        EXPECT_EQ(r.err.find(kWatchdogLine), std::string::npos) << sig << ": " << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << sig;
    }
}

// The settings file's place is taken by a folder, so the window's close
// cannot save and says so in a box: open when the signal comes, or opened
// by the close the signal makes.
TEST_F(SignalEnd, AMessageBoxIsLeftUnansweredAndTheRunEndsInOrder)
{
    fs::create_directory(m_folder.Path() + "/Signalled.ini");
    for (const bool boxFirst : { true, false }) {
        const auto p = Start({ m_saver, "/C", "--verbose" });
        ASSERT_TRUE(WaitUntil(20000, [&] { return Shown().size() == 1; })) << boxFirst;
        const xcb_window_t window = Shown().front();
        if (boxFirst) {
            m_client.AskToClose(window);
            ASSERT_TRUE(WaitUntil(10000, [&] {
                const auto shown = Shown();
                return std::any_of(shown.begin(), shown.end(), [&](xcb_window_t w) { return w != window; });
            })) << "no box after the close";
        }
        p->Signal(SIGTERM);
        const ProcessResult r = p->Wait(10000);
        EXPECT_EQ(r.signal, SIGTERM) << boxFirst << ": exit " << r.exitCode << ": " << r.err;
        // The box's message, which nobody answered, is not lost.
        EXPECT_NE(r.err.find("The settings could not be saved:"), std::string::npos)
            << boxFirst << ": " << r.err;
        EXPECT_EQ(r.err.find(kWatchdogLine), std::string::npos) << boxFirst << ": " << r.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << boxFirst;
    }
}
