// The single-picture run ("Show picture" in the configuration window): the
// picture asked for is the one shown, whatever the user settings file says
// about which pictures of the whole list the slideshow plays, while the
// file's display settings still apply.
#include "display/pictures/Playlist.h"
#include "display/slideshow/SlideshowRuns.h"
#include "display/slideshow/SlideshowWindow.h"
#include "platform/ui/windows/MessageBox.h"

#include "test_slideshow_support.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace qlc;
using namespace qlc::slideshowtest;

namespace {

// One distinct colour per picture, at the same index as in the file list, so a single screen pixel
// tells which picture was drawn.
constexpr Pixel kColours[] = { 0xC81E1E, 0x1EA028, 0x1E1EC8, 0xDCB414, 0x7828A0 };

class SingleImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        // The input state is shared by the whole process; resetting it keeps one test's mouse or
        // key state out of the next.
        ScrSvrInput() = TScrSvrInputState {};
        std::vector<std::string> files;
        for (int i = 0; i < 5; ++i)
            files.push_back(WriteBmp(dir, "p" + std::to_string(i) + ".bmp", 16, 12, kColours[i]));
        MakeProject(project, files);
        project.Setting.Speed = 100;
    }
    std::string Ini() const { return dir.File("Ocean.ini"); }
    // Binary mode writes the \r\n line ends of the test texts unchanged.
    void WriteIni(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }

    TempFolder dir { "single" };
    TQLCProject project;
    ManualClock clock { 5000, 99 };
    RecordingMessageBox boxes;
    // Declared after boxes because it refers to it: members are destroyed in reverse order, so the
    // guard goes first.
    ScopedMessageBoxService boxGuard { boxes };
};

} // namespace

TEST_F(SingleImage, TheChosenPictureIsShownWhateverThePictureChoiceOfTheFile)
{
    struct Case {
        const char* what;
        const char* ini; // nullptr: no file
        // Zero-based index into the project's file list of the picture asked for; the second case
        // asks for 2 although the file unticks that very entry.
        int picture;
    };
    const Case cases[] = {
        // The new user's steps: the first picture unticked, favourites
        // chosen, a ticked picture selected.
        { "favourites, first unticked", "[Setting]\r\nImageMode=2\r\nIndex=3\r\n[Files]\r\n0=\r\n", 3 },
        { "favourites, the chosen one unticked", "[Setting]\r\nImageMode=2\r\n[Files]\r\n0=\r\n2=\r\n", 2 },
        { "single, another selected", "[Setting]\r\nImageMode=3\r\nIndex=4\r\n", 1 },
        { "single, index beyond the list", "[Setting]\r\nImageMode=3\r\nIndex=9\r\n", 4 },
        { "all in random order", "[Setting]\r\nImageMode=0\r\n", 2 },
        { "no file", nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file, so that the last case really runs without one; removing
        // a file that does not exist is no error.
        std::filesystem::remove(Ini());
        if (c.ini)
            WriteIni(c.ini);
        const std::string path = project.FileList.Files[static_cast<size_t>(c.picture)];
        TQLCProject single;
        MakeSingleImageProject(project, path, Ini(), single);
        EXPECT_EQ(BuildPlaylist(single), std::vector<std::string> { path });

        // The screen has the pictures' own 16 x 12 size, so the pixel at (8, 6) lies inside the
        // picture.
        FakeTarget target(16, 12, clock);
        TQLfmScrSvr form(single, target, clock);
        form.FormShow();
        ASSERT_TRUE(form.IdleInstalled());
        form.IdleStep();
        EXPECT_EQ(form.ShownPath(), path);
        EXPECT_EQ(target.screen.At(8, 6), kColours[c.picture]);
        form.FormClose();
        // The streamed message is evaluated only when the expectation fails, so Shown()[0] is not
        // read from an empty list.
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].text;
    }
}

TEST_F(SingleImage, TheFilesDisplaySettingsApplyAndTheProjectIsLeftAlone)
{
    // Both start off, so the true values expected below cannot simply be the project's own.
    project.Setting.Stretch = false;
    project.Setting.Sound = false;
    WriteIni("[Setting]\r\nImageMode=2\r\nImageSize=2\r\nSpeed=15\r\nDuration=45\r\nMusic=1\r\n"
             "Transition=0\r\n[Files]\r\n0=\r\n");
    // Copied before the call, to show afterwards that building the run of one left its source
    // project unchanged.
    const std::vector<std::string> files = project.FileList.Files, included = project.FileList.Included;
    const int duration = project.Setting.Duration;
    TQLCProject single;
    MakeSingleImageProject(project, project.FileList.Files[1], Ini(), single);
    EXPECT_TRUE(single.Setting.Stretch);
    EXPECT_TRUE(single.Setting.Proportional);
    // The file's Speed=15 arrives as 200, which also differs from the 100 set in SetUp, so neither
    // the raw number nor the project's value would pass.
    EXPECT_EQ(single.Setting.Speed, 200);
    EXPECT_EQ(single.Setting.Duration, 45);
    EXPECT_TRUE(single.Setting.Music);
    EXPECT_TRUE(single.Setting.Sound); // on for the run of one, as the file does not say
    EXPECT_FALSE(single.Setting.Transition);
    EXPECT_EQ(project.FileList.Files, files);
    EXPECT_EQ(project.FileList.Included, included);
    EXPECT_EQ(project.Setting.Duration, duration);
}
