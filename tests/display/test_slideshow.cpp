#include "display/slideshow/SlideshowWindow.h"
#include "package/container/ContainerWriter.h"
#include "platform/ui/Application.h"
#include "platform/ui/windows/MessageBox.h"
#include "tests/package/ContainerFixtures.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kBlue = 0x0000FF;

class SlideshowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // The input state is shared and outlives a form, so it is reset to keep mouse counts and
        // the F1 toggle of one test out of the next.
        ScrSvrInput() = TScrSvrInputState {};
    }

    // Runs idle steps until the clock has moved by ms.
    void RunFor(TQLfmScrSvr& form, uint32_t ms)
    {
        // The sum may pass the largest 32-bit value and start again near 0. The signed difference
        // below still compares correctly then, where a plain "less than" would end the loop at
        // once or far too late.
        const uint32_t end = clock.TickCount() + ms;
        // A step is never cut short, so the clock can end up later than asked, by a whole
        // transition if the last step plays one.
        while (static_cast<int32_t>(clock.TickCount() - end) < 0)
            form.IdleStep();
    }

    TempFolder dir { "show" };
    ManualClock clock { 5000, 99 };
    // Collects message boxes instead of showing them. It is declared before the guard that refers
    // to it, so it is destroyed after the guard.
    RecordingMessageBox boxes;
    ScopedMessageBoxService boxGuard { boxes };
};

} // namespace

TEST_F(SlideshowTest, FirstPictureIsDrawnCentredByTheFirstIdleStep)
{
    TQLCProject project;
    MakeProject(
        project, { WriteBmp(dir, "red.bmp", 40, 30, kRed), WriteBmp(dir, "blue.bmp", 40, 30, kBlue) });
    FakeTarget target(100, 80, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    EXPECT_TRUE(form.IdleInstalled());
    EXPECT_EQ(target.draws, 0); // nothing before the first idle step
    form.IdleStep();
    EXPECT_EQ(form.ShownPath(), dir.File("red.bmp"));
    // Not stretched: at its own size, centred at (30, 25).
    EXPECT_EQ(target.screen.At(30, 25), kRed);
    // The last pixel inside the picture: 30 + 40 - 1 = 69 and 25 + 30 - 1 = 54. The two checks
    // below look one pixel outside, where the screen stays black.
    EXPECT_EQ(target.screen.At(69, 54), kRed);
    EXPECT_EQ(target.screen.At(29, 25), 0u);
    EXPECT_EQ(target.screen.At(70, 54), 0u);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SlideshowTest, PictureChangesWithATransitionAfterItsDuration)
{
    TQLCProject project;
    MakeProject(
        project, { WriteBmp(dir, "red.bmp", 100, 80, kRed), WriteBmp(dir, "blue.bmp", 100, 80, kBlue) });
    FakeTarget target(100, 80, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // Just short of the two seconds the first picture stands.
    RunFor(form, 1900);
    EXPECT_EQ(form.TransitionsPlayed(), 0);
    EXPECT_EQ(target.screen.At(50, 40), kRed);

    // Record every frame of the change.
    std::vector<Pixel> centre;
    // Crosses the two seconds, and the step that does so plays the whole transition.
    RunFor(form, 200);
    EXPECT_EQ(form.TransitionsPlayed(), 1);
    EXPECT_EQ(form.ShownPath(), dir.File("blue.bmp"));
    EXPECT_EQ(target.screen.At(50, 40), kBlue);
    // 500 ms at 33 ms a frame: frame 0 and 500 / 34 = 14 further frames.
    EXPECT_GE(target.draws, 15);

    // The picture's time starts after the transition.
    const int played = form.TransitionsPlayed();
    // If the time were counted from the start of the transition, its 500 ms and these 1900 ms
    // would already bring the next change.
    RunFor(form, 1900);
    EXPECT_EQ(form.TransitionsPlayed(), played);
    RunFor(form, 200);
    EXPECT_EQ(form.TransitionsPlayed(), played + 1);
    EXPECT_EQ(form.ShownPath(), dir.File("red.bmp"));
}

// Input in the middle of a transition closes the window after it, whole; a
// program asked to end stops the transition at its next frame instead, and
// the window closes in order just the same.
TEST_F(SlideshowTest, ATerminationStopsATransitionInputWaitsForItsEnd)
{
    enum class During { Nothing, Input, Termination };
    struct Result {
        int frames = 0; // drawn by the step that changed the picture
        bool closeAsked = false;
        bool terminated = false;
    };
    auto change = [&](During during) {
        TQLCProject project;
        MakeProject(
            project, { WriteBmp(dir, "red.bmp", 40, 30, kRed), WriteBmp(dir, "blue.bmp", 40, 30, kBlue) });
        project.Setting.TransitionTime = 2000;
        FakeTarget target(40, 30, clock);
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        RunFor(form, 1990);
        Result r;
        const int before = target.draws;
        target.onDraw = [&] {
            if (target.draws - before != 5)
                return;
            if (during == During::Input)
                form.FormKeyPress();
            else if (during == During::Termination)
                TApplication::Instance().RequestTerminate();
        };
        while (form.TransitionsPlayed() == 0)
            form.IdleStep();
        target.onDraw = nullptr;
        r.frames = target.draws - before;
        r.closeAsked = form.CloseRequested();
        r.terminated = TApplication::Instance().TerminateRequested();
        TApplication::Instance().ClearTerminate();
        // The picture after the change stands, whole.
        EXPECT_EQ(target.screen.At(20, 15), kBlue);
        form.FormClose();
        EXPECT_TRUE(form.Closed());
        return r;
    };
    const Result plain = change(During::Nothing);
    ASSERT_GT(plain.frames, 20);
    const Result input = change(During::Input);
    EXPECT_EQ(input.frames, plain.frames);
    EXPECT_TRUE(input.closeAsked);
    const Result ended = change(During::Termination);
    EXPECT_TRUE(ended.terminated);
    // Frame 5 asked; the transition's frames stop there, and the step draws
    // the new picture once.
    EXPECT_EQ(ended.frames, 5 + 1);
}

TEST_F(SlideshowTest, FadeShowsMixedColoursDuringTheChange)
{
    TQLCProject project;
    MakeProject(
        project, { WriteBmp(dir, "red.bmp", 20, 20, kRed), WriteBmp(dir, "blue.bmp", 20, 20, kBlue) });
    FakeTarget target(20, 20, clock);
    std::vector<Pixel> seen;
    // Notes the centre pixel after every draw, which catches the frames that come and go within a
    // single idle step.
    target.onDraw = [&] { seen.push_back(target.screen.At(10, 10)); };
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // The last step begins before the two seconds are over, so no change has started yet; the draw
    // of the first picture is then cleared from the list.
    RunFor(form, 1990);
    seen.clear();
    while (form.TransitionsPlayed() == 0)
        form.IdleStep();
    ASSERT_GE(seen.size(), 5u);
    // Pure red and pure blue each have one channel at 0, so only a blend of the two falls between
    // 60 and 200 in both.
    const bool mixed = std::any_of(seen.begin(), seen.end(),
        [](Pixel p) { return RedOf(p) > 60 && RedOf(p) < 200 && BlueOf(p) > 60 && BlueOf(p) < 200; });
    EXPECT_TRUE(mixed);
    // After the fade the new picture stands.
    EXPECT_EQ(target.screen.At(10, 10), kBlue);
}

TEST_F(SlideshowTest, WithoutTransitionsTheScreenIsClearedBeforeASmallerPicture)
{
    TQLCProject project;
    MakeProject(
        project, { WriteBmp(dir, "big.bmp", 100, 80, kRed), WriteBmp(dir, "small.bmp", 10, 10, kBlue) });
    project.Setting.Transition = false;
    FakeTarget target(100, 80, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    RunFor(form, 2100);
    EXPECT_EQ(form.ShownPath(), dir.File("small.bmp"));
    EXPECT_EQ(form.TransitionsPlayed(), 0);
    // The small picture covers columns 45 to 54 and rows 35 to 44, so the centre is inside it.
    EXPECT_EQ(target.screen.At(50, 40), kBlue);
    // The corners were red from the large picture; they are black only if the screen was cleared.
    EXPECT_EQ(target.screen.At(0, 0), 0u);
    EXPECT_EQ(target.screen.At(99, 79), 0u);
}

TEST_F(SlideshowTest, BrokenPicturesAndContainersAreSkippedAtOnce)
{
    // Puts one broken file of each kind, a plain picture and a container, between two good
    // pictures.
    TQLCProject project;
    const std::string broken = dir.File("broken.jpg");
    std::ofstream(broken, std::ios::binary) << "not a jpeg at all";
    const std::string badContainer = dir.File("bad.qlp");
    std::ofstream(badContainer, std::ios::binary) << "QL060697 and then nothing sensible";
    MakeProject(project,
        { WriteBmp(dir, "red.bmp", 20, 20, kRed), broken, badContainer,
            WriteBmp(dir, "blue.bmp", 20, 20, kBlue) });
    project.Setting.Transition = false;
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    RunFor(form, 1990);
    EXPECT_EQ(target.screen.At(5, 5), kRed);
    // The change: the two broken entries go by within a few idle steps.
    RunFor(form, 200);
    EXPECT_EQ(form.ShownPath(), dir.File("blue.bmp"));
    EXPECT_EQ(target.screen.At(5, 5), kBlue);
    // And the slideshow goes round again normally.
    RunFor(form, 2100);
    EXPECT_EQ(form.ShownPath(), dir.File("red.bmp"));
}

TEST_F(SlideshowTest, AStillPictureIsNotDrawnAgainButTheLoopStillSleeps)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    form.IdleStep();
    // Counted after the first step, which draws the picture once.
    const int draws = target.draws;
    const uint64_t slept = target.slept;
    for (int i = 0; i < 30; ++i)
        form.IdleStep();
    EXPECT_EQ(target.draws, draws);
    // Every idle step waits out its 33 ms.
    EXPECT_GE(target.slept - slept, 30u * 33u);
}

TEST_F(SlideshowTest, OnePictureIsNeverPreparedAgainAndNeverTransitions)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // More than three picture times, so the change to the next index comes due several times and
    // leads back to the same picture.
    RunFor(form, 7000);
    EXPECT_EQ(form.TransitionsPlayed(), 0);
    EXPECT_EQ(target.draws, 1);
}

TEST_F(SlideshowTest, RandomOffKeepsTheFirstPicture)
{
    TQLCProject project;
    MakeProject(
        project, { WriteBmp(dir, "red.bmp", 20, 20, kRed), WriteBmp(dir, "blue.bmp", 20, 20, kBlue) });
    // Switching this off does not mean list order: the pictures stop changing altogether, even
    // over five picture times.
    project.Setting.Random = false;
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    RunFor(form, 10000);
    EXPECT_EQ(form.ShownPath(), dir.File("red.bmp"));
    EXPECT_EQ(form.TransitionsPlayed(), 0);
}

TEST_F(SlideshowTest, NoPicturesToShowTellsTheUserToConfigure)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    // The project still has a file, but it is not included, so the playlist ends up empty.
    project.FileList.Included = { "FALSE" };
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // Without an idle handler the slideshow never begins; the single message is all the user gets.
    EXPECT_FALSE(form.IdleInstalled());
    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Unable to run screensaver.\r\nPlease configure!");
    EXPECT_EQ(shown[0].buttons, MessageBoxButtons::Ok);
}

// The presenter stretches its frames over the screen, so they take the
// screen's proportions at no more pixels than the quality's size; a picture
// fills the frame, or with Proportional keeps its own proportions inside it
// (black around).
TEST_F(SlideshowTest, PresenterFramesHaveTheQualitysSizeInTheScreensProportions)
{
    struct Case {
        int quality, screenW, screenH;
        bool proportional;
        int w, h; // the frame
        Rect picture; // where the 50 x 40 picture lies in it
    };
    const Case cases[] = {
        { 1, 320, 240, false, 800, 600, { 0, 0, 800, 600 } },
        { 1, 384, 216, false, 800, 450, { 0, 0, 800, 450 } }, // 16:9
        { 0, 300, 200, false, 1024, 683, { 0, 0, 1024, 683 } }, // 3:2
        { 2, 300, 200, false, 640, 427, { 0, 0, 640, 427 } },
        { 7, 300, 200, false, 800, 533, { 0, 0, 800, 533 } }, // outside the table: 800 x 600
        { 1, 216, 384, false, 338, 600, { 0, 0, 338, 600 } }, // upright
        { 1, 384, 216, true, 800, 450, { 119, 0, 681, 450 } }, // 562 x 450, centred
        { 1, 320, 240, true, 800, 600, { 25, 0, 775, 600 } }, // 750 x 600
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << c.quality << " on " << c.screenW << "x" << c.screenH
                                        << (c.proportional ? ", proportional" : ""));
        TQLCProject project;
        MakeProject(project, { WriteBmp(dir, "red.bmp", 50, 40, kRed) });
        project.Setting.DirectX = true;
        project.Setting.DirectXQuality = c.quality;
        project.Setting.Proportional = c.proportional;
        FakeTarget target(c.screenW, c.screenH, clock, true);
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        EXPECT_TRUE(form.UseDirectX());
        form.IdleStep();
        ASSERT_EQ(target.surface.Width(), c.w);
        ASSERT_EQ(target.surface.Height(), c.h);
        EXPECT_EQ(target.draws, 0);
        const Rect& r = c.picture;
        EXPECT_EQ(target.surface.At((r.left + r.right) / 2, c.h / 2), kRed);
        EXPECT_EQ(target.surface.At(r.left, 0), kRed);
        EXPECT_EQ(target.surface.At(r.right - 1, c.h - 1), kRed);
        if (r.left > 0) {
            EXPECT_EQ(target.surface.At(r.left - 1, c.h / 2), 0u);
            EXPECT_EQ(target.surface.At(r.right, c.h / 2), 0u);
        }
        // Drawn for the whole screen by the presenter.
        EXPECT_EQ(form.ImageWidth(), c.screenW);
        EXPECT_EQ(form.ImageHeight(), c.screenH);
    }
}

TEST_F(SlideshowTest, APresenterThatFailsLeavesTheWindowDrawingItself)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    project.Setting.DirectX = true;
    // The settings ask for the presenter, but it cannot start here, and the form has to notice
    // that in FormShow.
    FakeTarget target(20, 20, clock, false);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    EXPECT_FALSE(form.UseDirectX());
    form.IdleStep();
    EXPECT_EQ(target.screen.At(3, 3), kRed);
}

TEST_F(SlideshowTest, StretchedPicturesFillOrFitTheScreen)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "wide.bmp", 160, 90, kRed) });
    project.Setting.Stretch = true;
    {
        FakeTarget target(100, 100, clock);
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        form.IdleStep();
        // Without proportions the 160 x 90 picture is pulled to the full square.
        EXPECT_EQ(form.PlainPicture().Width(), 100);
        EXPECT_EQ(form.PlainPicture().Height(), 100);
        EXPECT_EQ(target.screen.At(0, 0), kRed);
    }
    // The form and target above are gone by now, so a new form picks up the changed setting.
    project.Setting.Proportional = true;
    {
        FakeTarget target(100, 100, clock);
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        form.IdleStep();
        // 100 / (16 / 9) = 56.25 -> 56, centred at y = 22.
        EXPECT_EQ(form.PlainPicture().Width(), 100);
        EXPECT_EQ(form.PlainPicture().Height(), 56);
        EXPECT_EQ(target.screen.At(50, 21), 0u);
        EXPECT_EQ(target.screen.At(50, 22), kRed);
        // The last row of the picture: 22 + 56 - 1 = 77.
        EXPECT_EQ(target.screen.At(50, 77), kRed);
        EXPECT_EQ(target.screen.At(50, 78), 0u);
    }
}

TEST_F(SlideshowTest, ContainerWithWaterAndSnowMoves)
{
    // A picture with horizontal stripes, its lower half water, and snow.
    Bitmap picture(64, 48);
    // Stripes three rows high, so a ripple that shifts rows up or down changes what is seen; a
    // single flat colour would hide it.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            picture.At(x, y) = (y / 3) % 2 ? RGB(20, 60, 200) : RGB(230, 230, 40);
    ContainerContents c = MakeContainer("water", picture, test::WaterBelow(64, 48, 24), 32);
    c.Waves = { test::Ripple(3) };
    test::AddSnow(c, 50);
    const std::string path = dir.File("water.qlp");
    SaveContainer(c, path);

    TQLCProject project;
    MakeProject(project, { path });
    FakeTarget target(64, 48, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // FormShow alone is enough to know the kind of picture, before anything is drawn.
    EXPECT_FALSE(form.IsPlain());
    form.IdleStep();
    // A copy, because the target goes on drawing into its own screen.
    const Bitmap first = target.screen;
    RunFor(form, 500);
    // Unlike a still picture, a container is drawn again and again while it stands.
    EXPECT_GT(target.draws, 5);
    EXPECT_NE(target.screen, first);
}

// ---- input ----

TEST_F(SlideshowTest, SmallMouseMovesDoNotCloseAThreePixelJumpDoes)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // The first five moves are ignored, however far they jump.
    for (int i = 0; i < 5; ++i)
        form.FormMouseMove(100 * i, 7);
    EXPECT_FALSE(form.CloseRequested());
    // The first of these moves goes to x = 11 right after an ignored one at x = 400 and still does
    // not close the form.
    int x = 10;
    for (int i = 0; i < 20; ++i) {
        // Each move is at most 2 pixels in either direction, though x travels 30 pixels in all.
        // The limit therefore applies from one move to the next and not to the distance from the
        // start.
        x += (i % 2) ? 2 : 1;
        form.FormMouseMove(x, 7 + (i % 3));
    }
    EXPECT_FALSE(form.CloseRequested());
    form.FormMouseMove(x + 3, 7);
    EXPECT_TRUE(form.CloseRequested());

    // After a close attempt the next five moves are ignored again.
    form.ClearCloseRequest();
    // Agreeing to close also sets the count of ignored moves back to five.
    EXPECT_TRUE(form.FormCloseQuery());
    EXPECT_EQ(ScrSvrInput().MouseIgnoreCount, 5);
    for (int i = 0; i < 5; ++i)
        form.FormMouseMove(500 + 50 * i, 0);
    EXPECT_FALSE(form.CloseRequested());
    // The sixth move, and the first that counts again.
    form.FormMouseMove(500 + 50 * 4, 3);
    EXPECT_TRUE(form.CloseRequested());
}

TEST_F(SlideshowTest, KeysAndButtons)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    // F1 switches its flag on and off without closing the slideshow.
    form.FormKeyDown(VK_F1);
    EXPECT_TRUE(ScrSvrInput().F1Toggle);
    form.FormKeyDown(VK_F1);
    EXPECT_FALSE(ScrSvrInput().F1Toggle);
    form.FormKeyDown(0); // other keys going down do nothing
    // Only a pressed button closes; letting one go does not.
    form.FormMouseUp();
    EXPECT_FALSE(form.CloseRequested());
    form.FormKeyPress();
    EXPECT_TRUE(form.CloseRequested());
    // Cleared so that the next check depends on the mouse button alone.
    form.ClearCloseRequest();
    form.FormMouseDown();
    EXPECT_TRUE(form.CloseRequested());
}

TEST_F(SlideshowTest, CloseReleasesEverythingOnce)
{
    TQLCProject project;
    MakeProject(project, { WriteBmp(dir, "red.bmp", 20, 20, kRed) });
    FakeTarget target(20, 20, clock);
    TQLfmScrSvr form(project, target, clock);
    form.FormShow();
    form.IdleStep();
    form.FormClose();
    EXPECT_TRUE(form.Closed());
    EXPECT_TRUE(form.Playlist().empty());
    EXPECT_EQ(form.Engine(), nullptr);
    // A second close finds everything already released and must pass without harm.
    form.FormClose();
}

// ---- pictures of different frame sizes ----

namespace {

constexpr Pixel kGreen = 0x00FF00;

// Allows 40 per channel for the blur of scaling. Red, green and blue differ by 255 in two
// channels, so they cannot be confused.
bool Near(Pixel a, Pixel b)
{
    return std::abs(RedOf(a) - RedOf(b)) < 40 && std::abs(GreenOf(a) - GreenOf(b)) < 40
        && std::abs(BlueOf(a) - BlueOf(b)) < 40;
}

// Red over green: squashing or a band moves the border or shows black.
Bitmap Halves(int w, int h)
{
    Bitmap b(w, h, kRed);
    for (int y = h / 2; y < h; ++y)
        std::fill(b.Row(y), b.Row(y) + w, kGreen);
    return b;
}

// The extension alone decides the kind of file: ".qlp", in lower case, gives a container with an
// empty mask, and any other name a bitmap.
std::string WritePicture(const TempFolder& dir, const std::string& name, const Bitmap& picture)
{
    const std::string path = dir.File(name);
    if (name.ends_with(".qlp"))
        SaveContainer(MakeContainer("p", picture, Bitmap(), 16), path);
    else
        SaveBmp(picture, path);
    return path;
}

} // namespace

// Through the presenter every frame is stretched over the screen, so a
// transition's frames take the presenter's frame for the screen (800 x 600
// on a 4:3 screen) whatever the pictures' sizes: the outgoing frame is shown
// as it was, the incoming picture centred as it will be shown, and neither
// is squashed (Proportional on: black bands where a picture does not fill).
TEST_F(SlideshowTest, PresenterTransitionsKeepEveryPicturesProportions)
{
    struct Case {
        const char* name;
        const char* from; // red over green, then
        int fromW, fromH;
        const char* to; // blue
        int toW, toH;
        Rect fromAt, toAt; // where each picture shows in the 800 x 600 frames
    };
    const Rect whole { 0, 0, 800, 600 }, band { 0, 75, 800, 525 };
    const Case cases[] = {
        { "4:3 picture to 16:9 container", "a.bmp", 40, 30, "b.qlp", 160, 90, whole, band },
        { "16:9 container to 4:3 picture", "a.qlp", 160, 90, "b.bmp", 40, 30, band, whole },
        { "4:3 container to 16:9 container", "a.qlp", 160, 120, "b.qlp", 160, 90, whole, band },
        { "16:9 picture to 4:3 container", "a.bmp", 160, 90, "b.qlp", 160, 120, band, whole },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQLCProject project;
        MakeProject(project,
            { WritePicture(dir, c.from, Halves(c.fromW, c.fromH)),
                WritePicture(dir, c.to, Bitmap(c.toW, c.toH, kBlue)) });
        project.Setting.DirectX = true;
        project.Setting.DirectXQuality = 1;
        project.Setting.Proportional = true;
        FakeTarget target(320, 240, clock, true);
        std::vector<Bitmap> frames;
        target.onPresent = [&] { frames.push_back(target.surface); };
        TQLfmScrSvr form(project, target, clock);
        form.FormShow();
        while (form.TransitionsPlayed() == 0) {
            frames.clear();
            form.IdleStep();
        }
        ASSERT_GE(frames.size(), 3u);
        for (size_t i = 0; i < frames.size(); ++i) {
            ASSERT_EQ(frames[i].Width(), 800) << "frame " << i;
            ASSERT_EQ(frames[i].Height(), 600) << "frame " << i;
        }
        // The first frame is the outgoing picture as it was shown, the last
        // the incoming one as it now shows.
        const Bitmap& first = frames.front();
        const Bitmap& last = frames.back();
        const Rect& f = c.fromAt;
        const int mid = (f.top + f.bottom) / 2, quarter = (f.bottom - f.top) / 4;
        EXPECT_TRUE(Near(first.At(400, mid - quarter), kRed));
        EXPECT_TRUE(Near(first.At(400, mid + quarter), kGreen));
        EXPECT_TRUE(Near(first.At(400, f.bottom - 1), kGreen));
        EXPECT_TRUE(Near(first.At(400, f.top), kRed));
        for (const auto& [frame, r] : { std::pair { &first, c.fromAt }, std::pair { &last, c.toAt } })
            if (r.top > 0) {
                EXPECT_EQ(frame->At(400, r.top - 1), 0u);
                EXPECT_EQ(frame->At(400, r.bottom), 0u);
            }
        EXPECT_TRUE(Near(last.At(400, c.toAt.top), kBlue));
        EXPECT_TRUE(Near(last.At(400, c.toAt.bottom - 1), kBlue));
        EXPECT_TRUE(Near(last.At(0, 300), kBlue));
    }
}

// A transition into a picture that does not cover the screen draws it into
// black at its centring offsets, whether its black bitmap was prepared with it
// in the background or on the spot; one that covers the screen is the
// incoming picture itself. Fade from a red screen: the border darkens to
// black, the picture turns blue, and the last frame is the picture as shown.
// Frames drawn straight into the screen's pixels are the frames drawn apart
// and copied there.
TEST_F(SlideshowTest, TransitionsIntoPicturesThatDoNotCoverTheScreenFadeTheBorderToBlack)
{
    struct Case {
        const char* name;
        const char* file;
        int w, h; // the incoming picture on the 60 x 40 screen
    };
    const Case cases[] = {
        { "smaller plain picture", "b.bmp", 30, 20 },
        { "smaller container", "b.qlp", 30, 20 },
        { "plain picture covering the screen", "b.bmp", 60, 40 },
        { "container covering the screen", "b.qlp", 60, 40 },
    };
    for (const Case& c : cases) {
        std::vector<Bitmap> first;
        for (const auto& [prefetch, lend] :
            { std::pair { true, true }, std::pair { false, true }, std::pair { true, false } }) {
            SCOPED_TRACE(testing::Message()
                << c.name << (prefetch ? ", prepared in advance" : ", on the spot")
                << (lend ? ", into the screen" : ", drawn apart"));
            TQLCProject project;
            MakeProject(project,
                { WritePicture(dir, "a.bmp", Bitmap(60, 40, kRed)),
                    WritePicture(dir, c.file, Bitmap(c.w, c.h, kBlue)) });
            FakeTarget target(60, 40, clock);
            target.lendCanvas = lend;
            std::vector<Bitmap> frames;
            target.onDraw = [&] { frames.push_back(target.screen); };
            TQLfmScrSvr form(project, target, clock);
            form.SetPrefetch(prefetch);
            form.FormShow();
            while (form.TransitionsPlayed() == 0) {
                frames.clear();
                form.IdleStep();
            }
            ASSERT_GE(frames.size(), 4u);
            const int x0 = (60 - c.w) / 2, y0 = (40 - c.h) / 2;
            int lastBorder = 256, lastInside = -1;
            for (size_t i = 0; i < frames.size(); ++i) {
                const Bitmap& f = frames[i];
                if (x0 > 0) {
                    EXPECT_EQ(BlueOf(f.At(0, 0)), 0) << "frame " << i;
                    EXPECT_LE(RedOf(f.At(0, 0)), lastBorder) << "frame " << i;
                    lastBorder = RedOf(f.At(0, 0));
                }
                EXPECT_GE(BlueOf(f.At(30, 20)), lastInside) << "frame " << i;
                lastInside = BlueOf(f.At(30, 20));
            }
            // The transition's last frame is the screen as the picture then
            // shows (the same idle step draws it once more).
            const Bitmap& last = frames[frames.size() - 2];
            EXPECT_TRUE(last == frames.back());
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 60; ++x) {
                    const bool inside = x >= x0 && x < x0 + c.w && y >= y0 && y < y0 + c.h;
                    ASSERT_TRUE(inside ? Near(last.At(x, y), kBlue) : last.At(x, y) == 0u) << x << "," << y;
                }
            if (first.empty())
                first = frames;
            else
                EXPECT_TRUE(frames == first);
        }
    }
}
