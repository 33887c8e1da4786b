// The next picture prepared in the background changes nothing the user sees:
// in random order the same pictures come in the same order with the same
// transitions as when every picture is prepared on the spot (the next one is
// drawn right after each change, with or without the fetcher), every change
// finds its picture prepared, and a picture that fails in the background is
// reported as one that fails on the spot.
#include "display/slideshow/SlideshowWindow.h"
#include "package/container/ContainerWriter.h"
#include "platform/core/text/Log.h"
#include "platform/ui/windows/MessageBox.h"
#include "tests/package/ContainerFixtures.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

Bitmap Pattern(int w, int h, int seed)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 5 + seed * 40), static_cast<uint8_t>(y * 7 + seed * 90),
                static_cast<uint8_t>((x ^ y) * 3 + seed * 20));
    return b;
}

// A container with water in its lower half and snow: every engine step
// draws from the shared generator.
std::string WriteSnowyContainer(const TempFolder& dir, const std::string& name, int seed)
{
    const Bitmap picture = Pattern(40, 30, seed);
    ContainerContents c = MakeContainer("snow", picture, test::WaterBelow(40, 30, 15), 16);
    c.Waves = { test::Ripple(3) };
    test::AddSnow(c, 30);
    const std::string path = dir.File(name);
    SaveContainer(c, path);
    return path;
}

// What a run showed: the picture of every change, and a checksum of every
// frame drawn or presented.
struct Recording {
    std::vector<std::string> shown;
    std::vector<uint64_t> frames;
    int transitions = 0;
    int foreseen = 0;
    int notForeseen = 0;
};

uint64_t Checksum(const Bitmap& b)
{
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(b.Width() * 65536 + b.Height());
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            h = (h ^ b.At(x, y)) * 1099511628211ull;
    return h;
}

class PictureFetcherSlideshow : public SlideshowLogTest {
protected:
    Recording Run(TQLCProject& project, bool prefetch, bool presenter, uint32_t ms)
    {
        ManualClock clock { 5000, 4321 };
        FakeTarget target(48, 36, clock, presenter);
        Recording r;
        target.onDraw = [&] { r.frames.push_back(Checksum(target.screen)); };
        target.onPresent = [&] { r.frames.push_back(Checksum(target.surface)); };
        TQLfmScrSvr form(project, target, clock);
        form.DriveSpritesByClock(true);
        form.SetPrefetch(prefetch);
        form.FormShow();
        const uint32_t end = clock.TickCount() + ms;
        while (static_cast<int32_t>(clock.TickCount() - end) < 0) {
            form.IdleStep();
            if (r.shown.empty() || r.shown.back() != form.ShownPath())
                r.shown.push_back(form.ShownPath());
        }
        r.transitions = form.TransitionsPlayed();
        r.foreseen = form.ChangesForeseen();
        r.notForeseen = form.ChangesNotForeseen();
        form.FormClose();
        return r;
    }

    TempFolder dir { "prefetch" };
    RecordingMessageBox boxes;
    ScopedMessageBoxService boxGuard { boxes };
};

} // namespace

TEST_F(PictureFetcherSlideshow, RandomOrderShowsTheSameWithAndWithoutPrefetch)
{
    std::vector<std::string> plain, mixed;
    for (int i = 0; i < 5; ++i) {
        const std::string path = dir.File("p" + std::to_string(i) + ".bmp");
        SaveBmp(Pattern(30 + i * 4, 24 + i * 2, i), path);
        plain.push_back(path);
    }
    mixed = { plain[0], plain[1], WriteSnowyContainer(dir, "snow1.qlp", 7),
        WriteSnowyContainer(dir, "snow2.qlp", 8), WriteSnowyContainer(dir, "snow3.qlp", 9) };
    struct Case {
        const char* name;
        const std::vector<std::string>* files;
        int mode;
        bool stretch, presenter;
    };
    // Snow draws from the generator while a container shows: the next
    // picture is drawn right after a change, so that changes nothing.
    const Case cases[] = {
        { "plain pictures, random order", &plain, 0, false, false },
        { "plain pictures, random order, stretched", &plain, 2, true, false },
        { "plain pictures, random order, presenter", &plain, 0, true, true },
        { "with snowy containers, random order", &mixed, 0, true, false },
        { "with snowy containers, random order, presenter", &mixed, 2, false, true },
        { "with snowy containers, list order", &mixed, 1, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQLCProject project;
        MakeProject(project, *c.files);
        project.Setting.ShowImageMode = c.mode;
        project.Setting.Duration = 1;
        project.Setting.Stretch = c.stretch;
        project.Setting.DirectX = c.presenter;
        project.Setting.DirectXQuality = 2;
        project.Setting.TransitionEffects = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
        const Recording on = Run(project, true, c.presenter, 20000);
        const Recording off = Run(project, false, c.presenter, 20000);
        EXPECT_GE(on.transitions, 8);
        EXPECT_EQ(on.transitions, off.transitions);
        EXPECT_EQ(on.shown, off.shown);
        EXPECT_TRUE(on.frames == off.frames) << on.frames.size() << " frames against " << off.frames.size();
        EXPECT_EQ(off.foreseen, 0);
        EXPECT_EQ(on.foreseen, on.transitions);
        EXPECT_EQ(on.notForeseen, 0);
    }
}

// A container or picture that fails while it is prepared in the background
// is named and skipped exactly as one that fails on the spot, with the same
// reason, and the good pictures around it go on.
TEST_F(PictureFetcherSlideshow, APictureFailingInTheBackgroundIsReportedAsOnTheSpot)
{
    std::vector<uint8_t> cut = WriteContainer(MakeContainer("cut", Pattern(40, 30, 1), Bitmap(), 16));
    cut.resize(cut.size() / 4);
    const std::string cutPath = dir.File("cut.qlp");
    std::ofstream(cutPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
    const std::string gone = dir.File("gone.qlp");
    const std::string broken = dir.File("broken.jpg");
    std::ofstream(broken) << "not a picture";
    const std::string good1 = dir.File("a.bmp"), good2 = dir.File("b.bmp");
    SaveBmp(Pattern(48, 36, 1), good1);
    SaveBmp(Pattern(48, 36, 2), good2);

    std::string messages[2];
    Recording runs[2];
    for (const bool prefetch : { true, false }) {
        ResetVerboseOnce();
        SetVerbose(true);
        TQLCProject project;
        MakeProject(project, { good1, cutPath, gone, broken, good2 }); // list order: always foreseen
        testing::internal::CaptureStderr();
        runs[prefetch] = Run(project, prefetch, false, 9000);
        const std::string err = testing::internal::GetCapturedStderr();
        std::string& lines = messages[prefetch];
        for (size_t at = err.find("qlcsaver: cannot show"); at != std::string::npos;
             at = err.find("qlcsaver: cannot show", at + 1))
            lines += err.substr(at, err.find('\n', at) - at) + "\n";
    }
    EXPECT_EQ(messages[true], messages[false]);
    EXPECT_NE(
        messages[true].find("cannot show the picture " + gone + ": there is no such file"), std::string::npos)
        << messages[true];
    EXPECT_NE(messages[true].find("cannot show the picture " + cutPath + ": "), std::string::npos);
    EXPECT_NE(messages[true].find("cannot show the picture " + broken + ": "), std::string::npos);
    EXPECT_EQ(runs[true].shown, runs[false].shown);
    // a, b, a again: every bad one skipped.
    ASSERT_GE(runs[true].shown.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(runs[true].shown.begin(), runs[true].shown.begin() + 3),
        (std::vector<std::string> { good1, good2, good1 }));
    EXPECT_TRUE(runs[true].frames == runs[false].frames);
    EXPECT_TRUE(boxes.Shown().empty());
}
