// Pictures that cannot be shown: the picture on screen stays and is never
// changed into itself, the next one follows at once, a list of which nothing
// can be shown asks the user to configure, and --verbose names each failure.
#include "display/slideshow/SlideshowWindow.h"
#include "package/container/ContainerWriter.h"
#include "platform/core/text/Log.h"
#include "platform/ui/screens/ScreenWindow.h"
#include "platform/ui/windows/MessageBox.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

// Each test writes good and bad picture files into a temporary folder, lists them in a project and
// plays them through a real slideshow form. The form draws into a fake target and reads a
// hand-driven clock, so whole durations pass without waiting. FormShow must come first; single
// idle steps or RunFor then carry the show forward. Results are read from the form's own state,
// pixels of the fake screen, the recorded message boxes and, in the verbose test, captured stderr.
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;

// The ways a picture of the list can be bad.
enum class Bad { Empty, Undecodable, HugeJpeg, CutContainer, MissingContainer, MissingPicture };

const char* Name(Bad b)
{
    switch (b) {
    case Bad::Empty:
        return "0-byte picture";
    case Bad::Undecodable:
        return "undecodable picture";
    case Bad::HugeJpeg:
        return "JPEG claiming 65500 x 65500";
    case Bad::CutContainer:
        return "container cut short";
    case Bad::MissingContainer:
        return "missing container";
    case Bad::MissingPicture:
        return "missing picture";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "?";
}

// The tests loop over this list, so a new kind of bad picture is covered only once it is added
// here as well as to Name and WriteBad.
constexpr Bad kEveryBad[] = { Bad::Empty, Bad::Undecodable, Bad::HugeJpeg, Bad::CutContainer,
    Bad::MissingContainer, Bad::MissingPicture };

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete on disk before the caller goes on. A failed open or write is not reported.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ContainerContents SolidContainer(int w, int h, Pixel colour)
{
    // The second bitmap is left empty, so the container holds one flat colour and no water mask.
    // Any pixel of it can then stand for the whole picture.
    return MakeContainer("solid", Bitmap(w, h, colour), Bitmap(), 16);
}

std::string WriteSolidContainer(const TempFolder& dir, const std::string& name, int w, int h, Pixel colour)
{
    const std::string path = dir.File(name);
    SaveContainer(SolidContainer(w, h, colour), path);
    return path;
}

// Returns the path of a picture of the given kind, written to the folder except for the missing
// kinds. The name depends only on stem and kind, so a repeated call overwrites the earlier file,
// and a list that needs separate files must pass different stems.
std::string WriteBad(const TempFolder& dir, Bad kind, const std::string& stem = "bad")
{
    switch (kind) {
    case Bad::Empty: {
        const std::string path = dir.File(stem + "-empty.jpg");
        // Opening for output creates or truncates the file, and nothing is written, which leaves
        // exactly 0 bytes.
        std::ofstream(path, std::ios::binary).flush();
        return path;
    }
    case Bad::Undecodable: {
        const std::string path = dir.File(stem + "-noise.bmp");
        // The two letters BM are the signature of a bitmap file, so a check of the first bytes
        // alone would accept this one; the headers after them are only text.
        std::ofstream(path, std::ios::binary) << "BM but nothing of a bitmap follows";
        return path;
    }
    case Bad::HugeJpeg: {
        // A real JPEG whose frame header claims 65500 x 65500.
        std::vector<uint8_t> jpeg = EncodeJpeg(Bitmap(8, 8, kRed));
        // Looks for the baseline frame header, marker FF C0. After the marker come two length
        // bytes and one precision byte, so the height lies at i + 5 and i + 6 and the width at i +
        // 7 and i + 8, high byte first. The bound i + 8 keeps all of them inside the buffer.
        for (size_t i = 0; i + 8 < jpeg.size(); ++i)
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                // 0xFFDC is 65500. The compressed data still describes 8 x 8 pixels; only the
                // claimed size changes.
                jpeg[i + 5] = jpeg[i + 7] = 0xFF;
                jpeg[i + 6] = jpeg[i + 8] = 0xDC;
                break;
            }
        const std::string path = dir.File(stem + "-huge.jpg");
        WriteBytes(path, jpeg);
        return path;
    }
    case Bad::CutContainer: {
        std::vector<uint8_t> bytes = WriteContainer(SolidContainer(40, 30, kRed));
        // Keeps the first quarter, so the file begins like a real container and ends in the middle
        // of its data.
        bytes.resize(bytes.size() / 4);
        const std::string path = dir.File(stem + "-cut.qlp");
        WriteBytes(path, bytes);
        return path;
    }
    case Bad::MissingContainer:
        // Nothing is created: the path is missing as long as no other helper writes a file of that
        // name.
        return dir.File(stem + "-gone.qlp");
    case Bad::MissingPicture:
        return dir.File(stem + "-gone.jpg");
    }
    return {};
}

class SlideshowFailureTest : public SlideshowLogTest {
protected:
    void RunFor(TQLfmScrSvr& form, uint32_t ms)
    {
        // The end time may wrap past the 32-bit limit. The signed difference still orders the two
        // times: with end at 10 and the clock at 0xFFFFFFF0 it is -26, so the loop goes on.
        const uint32_t end = clock.TickCount() + ms;
        while (static_cast<int32_t>(clock.TickCount() - end) < 0)
            form.IdleStep();
    }

    size_t ConfigureBoxes() const
    {
        size_t n = 0;
        // Counts only boxes with exactly this text. A test that allows no message of any kind
        // checks that Shown() is empty instead.
        for (const auto& box : boxes.Shown())
            if (box.text == "Unable to run screensaver.\r\nPlease configure!")
                ++n;
        return n;
    }

    // These members last for one whole test, so the cases looped over inside it share the folder,
    // the running clock and the recorded boxes. boxGuard refers to boxes and must stay declared
    // after it, so that it is destroyed first.
    TempFolder dir { "fail" };
    ManualClock clock { 5000, 99 };
    RecordingMessageBox boxes;
    ScopedMessageBoxService boxGuard { boxes };
};

bool Near(Pixel a, Pixel b)
{
    // Each channel may differ by at most 23: a red of 232 still passes for 255, 231 does not.
    // Black and blue are far outside the range of kRed.
    return std::abs(RedOf(a) - RedOf(b)) < 24 && std::abs(GreenOf(a) - GreenOf(b)) < 24
        && std::abs(BlueOf(a) - BlueOf(b)) < 24;
}

} // namespace

// With one good picture (plain or container) and one bad one, the good one
// stays on screen: no transition into itself, however long the run.
TEST_F(SlideshowFailureTest, AFailedPictureNeverChangesTheShownOneIntoItself)
{
    for (const bool container : { false, true }) {
        for (const Bad bad : kEveryBad) {
            SCOPED_TRACE(std::string(container ? "container, " : "plain, ") + Name(bad));
            const std::string good = container ? WriteSolidContainer(dir, "good.qlp", 20, 20, kRed)
                                               : WriteBmp(dir, "good.bmp", 20, 20, kRed);
            TQLCProject project;
            MakeProject(project, { good, WriteBad(dir, bad) });
            FakeTarget target(20, 20, clock);
            TQLfmScrSvr form(project, target, clock);
            form.FormShow();
            form.IdleStep();
            EXPECT_TRUE(Near(target.screen.At(10, 10), kRed));
            // Taken after the first picture is up, to be compared with the engine at the end of
            // the run.
            TAnimEngine* engine = form.Engine();
            RunFor(form, 9000); // four durations
            EXPECT_EQ(form.TransitionsPlayed(), 0);
            EXPECT_EQ(form.ShownPath(), good);
            // An unchanged engine shows that the good picture was not prepared and swapped in
            // again, which the transition count alone might not reveal.
            EXPECT_EQ(form.Engine(), engine);
            EXPECT_TRUE(Near(target.screen.At(10, 10), kRed));
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

// A bad picture first: the next one is on screen within the first idle
// steps, without a transition out of black.
TEST_F(SlideshowFailureTest, ABadFirstPictureIsFollowedAtOnceByTheNext)
{
    for (const bool transition : { true, false }) {
        for (const Bad bad : kEveryBad) {
            SCOPED_TRACE(std::string(transition ? "transition, " : "no transition, ") + Name(bad));
            TQLCProject project;
            MakeProject(project, { WriteBad(dir, bad), WriteBmp(dir, "blue.bmp", 20, 20, kBlue) });
            project.Setting.Transition = transition;
            FakeTarget target(20, 20, clock);
            TQLfmScrSvr form(project, target, clock);
            // Read before FormShow, so the limit of 100 ms below covers both the failed picture
            // and the loading of the next.
            const uint32_t start = clock.TickCount();
            form.FormShow();
            form.IdleStep();
            EXPECT_EQ(form.ShownPath(), dir.File("blue.bmp"));
            EXPECT_EQ(target.screen.At(10, 10), kBlue);
            EXPECT_LT(clock.TickCount() - start, 100u);
            EXPECT_EQ(form.TransitionsPlayed(), 0);
            // It then stays its whole duration.
            RunFor(form, 1900);
            EXPECT_EQ(form.ShownPath(), dir.File("blue.bmp"));
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

// No picture of the list can be shown: the user is told once, as for an
// empty list, the cursor stays visible and nothing more is tried.
TEST_F(SlideshowFailureTest, WhenNoPictureCanBeShownTheUserIsToldToConfigure)
{
    struct Case {
        const char* name;
        std::vector<Bad> list;
        int mode;
    };
    const Case cases[] = {
        { "one bad picture", { Bad::Empty }, 1 },
        { "every kind, list order", std::vector<Bad>(std::begin(kEveryBad), std::end(kEveryBad)), 1 },
        { "every kind, random order", std::vector<Bad>(std::begin(kEveryBad), std::end(kEveryBad)), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQLCProject project;
        std::vector<std::string> files;
        // The index in the stem gives every entry its own path, such as b0-empty.jpg and
        // b1-noise.bmp.
        for (size_t i = 0; i < c.list.size(); ++i)
            files.push_back(WriteBad(dir, c.list[i], "b" + std::to_string(i)));
        MakeProject(project, files);
        project.Setting.ShowImageMode = c.mode;
        FakeTarget target(20, 20, clock);
        // The boxes of the previous case are still recorded; without this the count of exactly one
        // would fail from the second case on.
        boxes.Clear();
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        // The limit of 200 steps ends the loop even if the form never gives up, so that such a
        // failure shows in the check below and not as a hang.
        for (int i = 0; i < 200 && form.IdleInstalled(); ++i)
            form.IdleStep();
        EXPECT_FALSE(form.IdleInstalled());
        EXPECT_EQ(ConfigureBoxes(), 1u);
        EXPECT_FALSE(target.cursorHidden);
        EXPECT_TRUE(form.ShownPath().empty());
        // Later idle steps try nothing more and tell nothing more.
        RunFor(form, 5000);
        EXPECT_EQ(ConfigureBoxes(), 1u);
        EXPECT_EQ(target.screen.At(10, 10), 0u);
    }
}

// The cursor is hidden exactly when the slideshow has pictures to show.
TEST_F(SlideshowFailureTest, TheCursorIsHiddenOnlyWhenThereArePicturesToShow)
{
    struct Case {
        const char* name;
        bool included;
        bool bad;
        bool hidden;
    };
    for (const Case c : { Case { "a picture", true, false, true }, Case { "empty list", false, false, false },
             Case { "only a bad picture", true, true, false } }) {
        SCOPED_TRACE(c.name);
        TQLCProject project;
        MakeProject(
            project, { c.bad ? WriteBad(dir, Bad::Undecodable) : WriteBmp(dir, "r.bmp", 8, 8, kRed) });
        // The picture file exists and is listed, but its only entry is marked as not included,
        // which makes the list count as empty.
        if (!c.included)
            project.FileList.Included = { "FALSE" };
        FakeTarget target(20, 20, clock);
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        // Checked before any idle step: FormShow alone must already have found out whether
        // something can be shown.
        EXPECT_EQ(target.cursorHidden, c.hidden);
        EXPECT_EQ(ConfigureBoxes() > 0, !c.hidden);
        boxes.Clear();
        form.FormClose();
        // Closing must give the cursor back in the case where it was hidden.
        EXPECT_FALSE(target.cursorHidden);
    }
}

// The real window leaves the cursor to the slideshow: showing it hides
// nothing by itself.
TEST_F(SlideshowFailureTest, TheWindowShowsWithTheCursorAsTheSlideshowLeftIt)
{
    ScreenWindow window(ScreenPlacement::Windowed, 64, 48, 0);
    window.ShowSlideshow();
    EXPECT_FALSE(window.CursorHidden());
    window.SetCursorHidden(true);
    EXPECT_TRUE(window.CursorHidden());
    window.SetCursorHidden(false);
    EXPECT_FALSE(window.CursorHidden());
    window.Hide();
}

// A 0-byte picture between two good ones is skipped; --verbose names it and
// why, and without --verbose nothing is written.
TEST_F(SlideshowFailureTest, ABadPictureBetweenTwoGoodOnesIsSkippedAndNamedUnderVerbose)
{
    for (const bool verbose : { true, false }) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        // The verbose setting outlives a pass and both passes use the same file paths, so each
        // pass sets its state afresh before the form exists.
        ResetVerboseOnce();
        SetVerbose(verbose);
        TQLCProject project;
        const std::string empty = WriteBad(dir, Bad::Empty);
        const std::string gone = WriteBad(dir, Bad::MissingContainer);
        MakeProject(project,
            { WriteBmp(dir, "red.bmp", 20, 20, kRed), empty, gone,
                WriteBmp(dir, "blue.bmp", 20, 20, kBlue) });
        FakeTarget target(20, 20, clock);
        testing::internal::CaptureStderr();
        {
            TQLfmScrSvr form(project, target, clock);
            form.FormShow();
            // Red must still be untouched at 1990 ms. The further 600 ms cover the end of its
            // duration, the two skipped pictures and the full transition, since the pixel must
            // then be exactly blue.
            RunFor(form, 1990);
            EXPECT_EQ(target.screen.At(5, 5), kRed);
            RunFor(form, 600);
            EXPECT_EQ(form.ShownPath(), dir.File("blue.bmp"));
            EXPECT_EQ(form.TransitionsPlayed(), 1); // red to blue, nothing else
            EXPECT_EQ(target.screen.At(5, 5), kBlue);
            form.FormClose();
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (verbose) {
            // For the empty picture only the path and the presence of a reason are fixed; for the
            // missing container below the wording of the reason is checked as well.
            EXPECT_NE(err.find("qlcsaver: cannot show the picture " + empty + ": "), std::string::npos)
                << err;
            EXPECT_NE(err.find("qlcsaver: cannot show the picture " + gone + ": there is no such file"),
                std::string::npos)
                << err;
        } else {
            // Looks only for the program's own prefix, so unrelated output on stderr does not fail
            // the quiet pass.
            EXPECT_EQ(err.find("qlcsaver:"), std::string::npos) << err;
        }
    }
}
