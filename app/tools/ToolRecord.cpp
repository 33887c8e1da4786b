// qlcsaver [--package FILE] --record DIR [--seconds S] [--size WxH] [--fps N] [--seed S]
// Runs the real slideshow of a screensaver (playlist, timing, transitions,
// animation, user settings) against an off-screen screen on a simulated
// clock and writes what the screen shows as PNG pictures, N per second of
// slideshow time. Sprites move with the simulated clock too, and every
// reseeding of the shared generator takes the seed (--seed S), so a
// recording is the same every time. Needs no display.
#include "app/PackageStart.h"
#include "app/Signals.h"
#include "app/tools/ToolArguments.h"
#include "app/tools/ToolCommands.h"
#include "display/slideshow/SlideshowWindow.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "package/settings/UserSettingsFile.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/ui/Application.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace qlc {

namespace {

// Holds the parsed command line. The initial values stand for options that were not given; an
// empty dir is refused by ParseRecordOptions, while an empty package means that no --package was
// named.
struct RecordOptions {
    std::string dir;
    std::string package;
    int seconds = 10;
    int width = 1024;
    int height = 768;
    int fps = 10;
    uint32_t seed = 20261215; // every reseeding of the shared generator takes it
    bool verbose = false;
};

// Accepts whole numbers from 1 to max and throws std::invalid_argument for the rest, with what
// naming the option in the message.
int ParsePositive(const std::string& text, const char* what, int max)
{
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (...) {
        used = 0;
    }
    // std::stoi stops at the first character that is no digit, so "12abc" gives 12 with used = 2
    // against a size of 5 and is refused. For an empty text used equals the size, and the value of
    // 0 refuses it.
    if (used != text.size() || value <= 0 || value > max)
        throw std::invalid_argument(std::string("bad ") + what + ": " + text);
    return value;
}

// Reads the options from left to right, so a repeated option takes its last value. Errors leave as
// exceptions, which RunRecordTool turns into exit code 2.
RecordOptions ParseRecordOptions(const std::vector<std::string>& args)
{
    RecordOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--record") {
            o.dir = NextValue(args, i);
        } else if (a == "--package") {
            o.package = PackageFileArgument(NextValue(args, i));
        } else if (a == "--seconds") {
            o.seconds = ParsePositive(NextValue(args, i), "--seconds", 24 * 3600);
        } else if (a == "--fps") {
            o.fps = ParsePositive(NextValue(args, i), "--fps", 30);
        } else if (a == "--size") {
            const std::string& s = NextValue(args, i);
            // For "640x480" x is 3, which gives "640" and "480". A second x stays in the height
            // part, where ParsePositive refuses it.
            const size_t x = s.find_first_of("xX");
            if (x == std::string::npos)
                throw std::invalid_argument("bad --size (WxH): " + s);
            o.width = ParsePositive(s.substr(0, x), "--size width", 16384);
            o.height = ParsePositive(s.substr(x + 1), "--size height", 16384);
        } else if (a == "--seed") {
            const std::string& text = NextValue(args, i);
            size_t used = 0;
            unsigned long long v = 0;
            try {
                v = std::stoull(text, &used);
            } catch (...) {
                used = 0;
            }
            // std::stoull accepts a minus sign and wraps the number round, so
            // "-18446744073709551615" would pass as 1; the sign is therefore tested on the text
            // itself. Zero is a valid seed.
            if (text.empty() || text[0] == '-' || used != text.size() || v > 0xFFFFFFFFull)
                throw std::invalid_argument("bad --seed: " + text);
            o.seed = static_cast<uint32_t>(v);
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            throw std::invalid_argument("unknown option for --record: " + a);
        }
    }
    if (o.dir.empty())
        throw std::invalid_argument("--record needs a folder");
    return o;
}

// The off-screen screen: a bitmap of the chosen size, a presenter that
// stretches its surface over it, and a simulated clock on which every shown
// frame takes one pacing period.
class TRecordTarget final : public TSlideshowTarget {
public:
    // Keeps references to the options and the clock, so both must outlive the target. The interval
    // is cut to whole milliseconds: 30 fps gives 33 and 7 fps gives 142. The first shot is due at
    // once, so the first frame shown is also the first one written.
    TRecordTarget(const RecordOptions& o, ManualClock& clock)
        : m_options(o)
        , m_clock(clock)
        , m_screen(o.width, o.height, 0)
        , m_interval(1000u / static_cast<uint32_t>(o.fps))
        , m_nextShot(clock.TickCount())
    {
    }

    int ScreenWidth() const override { return m_screen.Width(); }
    int ScreenHeight() const override { return m_screen.Height(); }
    // Clips the frame to the screen before copying. A frame 100 wide at x = -10 has left = 0 and
    // right = 90, so its columns 10 to 99 are copied. A frame wholly outside copies nothing but
    // still takes its pacing period.
    void DrawOpaque(const FrameView& frame, int x, int y) override
    {
        const int left = std::max(x, 0), top = std::max(y, 0);
        const int right = std::min(x + frame.width, m_screen.Width());
        const int bottom = std::min(y + frame.height, m_screen.Height());
        for (int row = top; row < bottom && left < right; ++row)
            std::copy(
                frame.Row(row - y) + (left - x), frame.Row(row - y) + (right - x), m_screen.Row(row) + left);
        FrameShown();
    }
    // Clips like DrawOpaque but does not move the clock: a fill is no frame of its own and reaches
    // a picture with the next shot.
    void FillRect(const Rect& r, Pixel colour) override
    {
        const int left = std::max(r.left, 0), top = std::max(r.top, 0);
        const int right = std::min(r.right, m_screen.Width()), bottom = std::min(r.bottom, m_screen.Height());
        for (int row = top; row < bottom && left < right; ++row)
            std::fill(m_screen.Row(row) + left, m_screen.Row(row) + right, colour);
    }
    void CopyClientArea(Bitmap& out) override { out = m_screen; }
    bool InitPresenter(int, int, int) override { return true; }
    bool PresenterCanDraw() override { return true; }
    // Keeps the frame at its own size in m_surface, which Surface() hands out, and shows the
    // stretched copy on m_screen, from which the shots are taken.
    void PresentFrame(const FrameView& frame) override
    {
        m_surface.Resize(frame.width, frame.height);
        for (int row = 0; row < frame.height; ++row)
            std::copy(frame.Row(row), frame.Row(row) + frame.width, m_surface.Row(row));
        // Stretched over the whole screen, as the presenter's GPU does.
        SmoothResize(m_surface, m_screen);
        FrameShown();
    }
    const Bitmap& Surface() const override { return m_surface; }
    void ProcessMessages() override { TApplication::Instance().ProcessMessages(); }
    // Nothing really waits here. The pause passes on the simulated clock, and the shots that fall
    // into it are written from the unchanged screen: 500 ms at 10 fps gives five equal pictures.
    void Sleep(uint32_t ms) override
    {
        m_clock.Advance(ms);
        CatchUp();
    }

    int Written() const { return m_written; }
    bool Failed() const { return m_failed; }

private:
    void FrameShown()
    {
        // One pacing period per frame shown.
        m_clock.Advance(33);
        CatchUp();
    }
    // Writes what the screen shows for every shot time that has passed.
    void CatchUp()
    {
        // The signed difference keeps the comparison right when the 32-bit tick count wraps: a
        // count of 0x10 against a shot due at 0xFFFFFFF0 gives 32, which is due. Several shots can
        // be due after one step.
        while (static_cast<int32_t>(m_clock.TickCount() - m_nextShot) >= 0) {
            WriteShot();
            // Moves on by the interval and not to the current time, so rounding to frame times
            // does not add up. It also moves on after a failed write, which lets the loop end.
            m_nextShot += m_interval;
        }
    }
    void WriteShot()
    {
        const std::string path = (std::filesystem::path(m_options.dir) / FrameName(m_written)).string();
        // The image only borrows the pixels of m_screen, so it must be written before the screen
        // changes. The fourth byte of each pixel is ignored by this format.
        const QImage image(reinterpret_cast<const uchar*>(m_screen.Bits()), m_screen.Width(),
            m_screen.Height(), m_screen.Width() * 4, QImage::Format_RGB32);
        QImageWriter writer(QString::fromStdString(path), "png");
        // PNG is lossless, so this changes only the compression effort and the file size, not the
        // picture.
        writer.setQuality(80);
        if (!writer.write(image)) {
            // Only the first failure is reported. The flag is not cleared again, and it ends the
            // loop in RunRecordTool.
            if (!m_failed)
                PrintError("qlcsaver: cannot write %s\n", path.c_str());
            m_failed = true;
            return;
        }
        // Counts successful writes only, so the picture numbers have no gaps.
        ++m_written;
    }

    const RecordOptions& m_options;
    ManualClock& m_clock;
    Bitmap m_screen;
    Bitmap m_surface;
    uint32_t m_interval;
    uint32_t m_nextShot;
    int m_written = 0;
    bool m_failed = false;
};

} // namespace

// Returns 2 for a bad command line, 1 for a failure while preparing or recording, and 128 plus the
// signal number when a signal ended the run.
int RunRecordTool(const std::vector<std::string>& args)
{
    RecordOptions options;
    try {
        options = ParseRecordOptions(args);
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        return 2;
    }
    if (options.verbose)
        SetVerbose(true);
    std::error_code ec;
    std::filesystem::create_directories(options.dir, ec);
    // This test decides, not the error code above, so a folder that already exists is accepted.
    if (!std::filesystem::is_directory(options.dir)) {
        PrintError("qlcsaver: cannot create the folder %s\n", options.dir.c_str());
        return 1;
    }
    // Recording plays no sound.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);

    std::unique_ptr<QCoreApplication> app;
    // Qt keeps a reference to argc and the argv pointer for the life of the application, hence the
    // static storage.
    static int qtArgc = 1;
    static char qtName[] = "qlcsaver";
    static char* qtArgv[] = { qtName, nullptr };
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);

    const std::optional<std::string> programFile = ToolProgramFile(options.package);
    if (!programFile)
        return 1;
    const std::string& longName = *programFile;

    TQLCProject project;
    if (const auto failed = StartFromPackage(project, longName, !options.package.empty()))
        return *failed;

    int rc = 0;
    try {
        if (project.FileList.Files.empty()) {
            PrintError("qlcsaver: This screensaver does not contain any image.\n");
            rc = 1;
        } else {
            // Every file starts as included. This comes before the user settings, since afterwards
            // it would overwrite what they had chosen.
            project.FileList.Included.assign(project.FileList.Files.size(), "TRUE");
            ApplyUserSettingsFile(project, UserSettingsFileName(longName));
            // Set after the user settings so that they cannot turn the music on again.
            project.Setting.Music = false;

            ManualClock clock(1000, options.seed);
            TRecordTarget target(options, clock);
            // The clock starts at 1000, so ten seconds end at 11000.
            const uint32_t end = clock.TickCount() + static_cast<uint32_t>(options.seconds) * 1000u;
            {
                // The inner scope destroys the form before the result is read, while the project,
                // target and clock it was given still exist.
                TQLfmScrSvr form(project, target, clock);
                form.DriveSpritesByClock(true);
                form.FormShow();
                // Each pass depends on the form to show a frame or sleep through the target, which
                // is what moves the clock towards the end.
                while (form.IdleInstalled() && static_cast<int32_t>(clock.TickCount() - end) < 0
                    && !TerminationSignal() && !target.Failed()) {
                    target.ProcessMessages();
                    form.IdleStep();
                }
                form.FormClose();
            }
            if (target.Failed())
                rc = 1;
            PrintOutput("qlcsaver: wrote %d pictures to %s\n", target.Written(), options.dir.c_str());
        }
    } catch (const std::exception& e) {
        PrintError("qlcsaver: %s\n", e.what());
        rc = 1;
    }
    // Reached after success, an empty file list and a caught exception alike, so the package's
    // files are removed in each of these cases.
    RemovePackageFiles(project);
    if (TerminationSignal())
        return 128 + TerminationSignal();
    return rc;
}

} // namespace qlc
