// A screensaver of one's own photos, made by qlcpack --photos from a
// generated folder of mixed formats and sizes with one broken file: the
// pictures in name order, the broken file named at pack time, the built-in
// configuration window with the product name and a thumbnail per picture,
// and a slideshow that shows every good picture in its own proportions.
#include "app/TestProcess.h"
#include "app/VirtualScreen.h"
#include "tools/test_tool_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

// After the test framework: the X headers define names it uses.
#include "tools/ShownWindows.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using namespace qlc::test;

namespace {

// A picture of one flat colour, so a single pixel tells which photo is shown, and its size gives
// the proportions to expect.
struct Photo {
    const char* name;
    int width, height;
    qlc::Pixel color; // 0x00RRGGBB, a colour the GIF palette holds exactly
};

// In the order qlcpack sorts them: "IMG_2" before "IMG_10".
const Photo kPhotos[] = {
    { "a portrait.jpg", 300, 500, 0xFF0000 },
    { "b landscape.png", 800, 400, 0x00FF00 },
    { "IMG_2.bmp", 640, 480, 0x0000FF },
    { "IMG_10.gif", 3, 2, 0xFFFF00 },
};

// Channels within tol of each other.
bool Near(QRgb a, qlc::Pixel b, int tol = 40)
{
    // Compares red, green and blue one by one and ignores alpha. The default tolerance leaves room
    // for JPEG loss and scaling: a pixel of 230, 20, 10 is off by 25, 20 and 10 from 0xFF0000 and
    // passes, while a half-faded 128, 0, 0 does not.
    return std::abs(qRed(a) - static_cast<int>(b >> 16 & 0xFF)) <= tol
        && std::abs(qGreen(a) - static_cast<int>(b >> 8 & 0xFF)) <= tol
        && std::abs(qBlue(a) - static_cast<int>(b & 0xFF)) <= tol;
}

std::string Line(const std::string& key, const std::string& value)
{
    // The newline makes the value match to its end: a count of 4 is not found in a line that says
    // 40.
    return key + "=" + value + "\n";
}

// Packs one photo folder for the whole suite and keeps the packer's result, so that the tests can
// examine its messages and the finished screensaver. Setup itself asserts nothing about that
// result; the tests that need the screensaver check the exit code first.
class Photos : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestFolder>();
        // No --title is given, so the folder's name becomes the product name, which the dump and
        // the window caption are checked for.
        const std::string dir = s_folder->Path() + "/Holiday";
        fs::create_directory(dir);
        for (const Photo& p : kPhotos)
            WritePicture(dir + "/" + p.name, p.width, p.height, p.color);
        // One file has a picture's extension but no picture in it, the other is of a kind the
        // packer does not take. They are reported in different ways, and just the first can stop
        // the packing.
        WriteFile(dir + "/broken.jpg", "this is no picture");
        WriteFile(dir + "/notes.txt", "taken in May");
        s_saver = s_folder->Path() + "/Holiday.scr";
        // --skip-bad is what lets this succeed despite broken.jpg. One second per picture and a
        // single kind of transition let the recording below go through the pictures several times.
        s_pack = s_folder->Run({ Exe("QLCPACK_EXE"), "--engine", Exe("QLCSAVER_EXE"), "--photos",
            "--skip-bad", "--duration", "1", "--transitions", "fade", dir, s_saver });
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static ProcessResult Saver(std::vector<std::string> args)
    {
        // The engine is packed into the file, so the screensaver runs by itself and needs no
        // --package.
        args.insert(args.begin(), s_saver);
        return s_folder->Run(args);
    }
    // Takes the screensaver as a parameter because one test compares two of them. If rendering
    // fails, the image is null and the size check in the caller stops the test.
    static QImage RenderMainWindow(const std::string& saver, const std::string& png)
    {
        const ProcessResult r = s_folder->Run({ saver, "--render-window", "MainWindow", "--out", png });
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return QImage(QString::fromStdString(png));
    }

    static std::unique_ptr<TestFolder> s_folder;
    static std::string s_saver;
    static ProcessResult s_pack;
};

std::unique_ptr<TestFolder> Photos::s_folder;
std::string Photos::s_saver;
ProcessResult Photos::s_pack;

} // namespace

TEST_F(Photos, FolderPacksInNameOrderAndTheBrokenFileIsNamed)
{
    ASSERT_EQ(s_pack.exitCode, 0) << s_pack.err;
    // The search ends at the colon, so the reason given for the broken file may change its
    // wording.
    EXPECT_NE(s_pack.err.find("qlcpack: left out broken.jpg: "), std::string::npos) << s_pack.err;
    EXPECT_NE(s_pack.err.find("neither pictures nor music: notes.txt"), std::string::npos) << s_pack.err;
    EXPECT_NE(s_pack.out.find("qlcpack: using the built-in configuration window\n"), std::string::npos)
        << s_pack.out;

    const ProcessResult dump = Saver({ "--dump" });
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    for (const std::string& line : { Line("General.ProductName", "Holiday"), Line("Default.Stretch", "1"),
             Line("Default.Proportional", "1"), Line("Default.Duration", "1"),
             Line("Default.TransitionEffects", "1"), Line("Advance.PreviewFile", "a portrait.jpg"),
             Line("FileList.Count", "4"), Line("Windows.Count", "2"), Line("Windows.1", "MainWindow") })
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << dump.out;
    // The list counts from 1, so the third photo has to be FileList.3=IMG_2.bmp. Plain byte order
    // would put the capital IMG names first, and IMG_10.gif before IMG_2.bmp.
    for (size_t i = 0; i < std::size(kPhotos); ++i)
        EXPECT_NE(
            dump.out.find(Line("FileList." + std::to_string(i + 1), kPhotos[i].name)), std::string::npos)
            << kPhotos[i].name << "\n"
            << dump.out;
    // A picture that was left out must not turn up anywhere, neither in the file list nor among
    // the packed files.
    EXPECT_EQ(dump.out.find("broken.jpg"), std::string::npos);
    EXPECT_TRUE(s_folder->TmpEmpty());
}

TEST_F(Photos, WithoutSkipBadTheBrokenFileStopsThePacking)
{
    // The same folder as in the setup, now without --skip-bad; the output has a name of its own,
    // so its absence shows that nothing was written.
    const std::string out = s_folder->Path() + "/refused.scr";
    const ProcessResult r
        = s_folder->Run({ Exe("QLCPACK_EXE"), "--photos", s_folder->Path() + "/Holiday", out });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("qlcpack: cannot show broken.jpg: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 picture cannot be shown; nothing written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(Photos, WhatTheWriterRefusesIsSaidBeforeThePicturesAreRead)
{
    // The folder holds a broken picture: had its pictures been read, it
    // would be named, and the built-in window announced.
    const std::string existing = s_folder->Path() + "/existing.scr";
    // Known content, compared again at the end, shows that a refused run leaves the user's file
    // untouched.
    WriteFile(existing, "the user's own file");
    struct Case {
        std::vector<std::string> options;
        std::string output;
        std::string err;
    };
    // The messages are complete, down to the newline, because the test compares the whole of
    // standard error and not a part of it.
    const std::vector<Case> cases = {
        { {}, existing, "qlcpack: " + existing + " exists (use --force to replace it)\n" },
        { { "--engine", s_folder->Path() + "/no-engine" }, s_folder->Path() + "/new.scr",
            "qlcpack: missing engine: " + s_folder->Path() + "/no-engine\n" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = { Exe("QLCPACK_EXE"), "--photos" };
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), { s_folder->Path() + "/Holiday", c.output });
        const ProcessResult r = s_folder->Run(args);
        EXPECT_EQ(r.exitCode, 1) << c.err;
        // Being equal, not just containing the message, is the point: one more line about
        // broken.jpg would show that the pictures had been read first.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(existing), "the user's own file");
    EXPECT_FALSE(fs::exists(s_folder->Path() + "/new.scr"));
}

TEST_F(Photos, BuiltInWindowShowsTheProductNameAndAThumbnailPerPicture)
{
    ASSERT_EQ(s_pack.exitCode, 0) << s_pack.err;
    const QImage shot = RenderMainWindow(s_saver, s_folder->Path() + "/main.png");
    ASSERT_EQ(shot.size(), QSize(400, 319));

    // The grid's cells, 100 x 110 (80 x 60 thumbnails with titles), from its
    // corner; the thumbnail sits 15 pixels in.
    const ProcessResult dump = Saver({ "--dump-window", "MainWindow" });
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const size_t at = dump.out.find("TQLThumbnail2 \"Thumbnails\" at ");
    // Has to come before the position is added to the pointer below, which would otherwise lead
    // outside the text.
    ASSERT_NE(at, std::string::npos) << dump.out;
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(std::sscanf(dump.out.c_str() + at, "TQLThumbnail2 \"Thumbnails\" at %d,%d size %dx%d", &left,
                  &top, &width, &height),
        4);
    // Rows whose thumbnails are in sight, if only in part.
    const int columns = width / 100, rows = (height - 75) / 110 + 1;
    // Makes sure that the loop below looks at cells inside the grid. A row counts from 75 pixels
    // on, 15 of margin and 60 of thumbnail: a height of 185 gives (185 - 75) / 110 + 1 = 2 rows, a
    // height of 184 gives 1.
    ASSERT_GE(columns * rows, static_cast<int>(std::size(kPhotos)));
    for (size_t i = 0; i < std::size(kPhotos); ++i) {
        // Aims at the middle of the thumbnail, half of 80 and of 60 beyond the margin, which the
        // picture covers whatever its proportions. With two columns, picture 3 is in column 1 and
        // row 1, so the point is 155 right of and 155 below the grid's corner.
        const int x = left + static_cast<int>(i) % columns * 100 + 15 + 40;
        const int y = top + static_cast<int>(i) / columns * 110 + 15 + 30;
        EXPECT_TRUE(Near(shot.pixel(x, y), kPhotos[i].color)) << kPhotos[i].name;
    }
    // lblWebsite is not in this list, because the folder was packed without a web site.
    for (const char* control : { "lblShow", "lblWallpaper", "lblOptions", "lblPrevious", "lblNext",
             "lblAbout", "lblSettings", "btnClose", "Preview" })
        EXPECT_NE(dump.out.find(std::string("\"") + control + "\""), std::string::npos) << control;
    // No web site: nothing offers to visit one.
    EXPECT_EQ(dump.out.find("Visit web site"), std::string::npos) << dump.out;
    EXPECT_EQ(dump.out.find("(Open URL)"), std::string::npos) << dump.out;

    // The product name is drawn in the title: another name changes the
    // title and nothing but the title and the memo that names it too.
    const std::string other = s_folder->Path() + "/Other.scr";
    // Packs the same folder under another title. Duration and transitions are not given this time,
    // so the comparison below also requires that they leave no trace in the window.
    const ProcessResult r = s_folder->Run({ Exe("QLCPACK_EXE"), "--engine", Exe("QLCSAVER_EXE"), "--photos",
        "--skip-bad", "--title", "Summer by the Lake", s_folder->Path() + "/Holiday", other });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage renamed = RenderMainWindow(other, s_folder->Path() + "/other.png");
    // The loop reads both pictures at the same positions, so they have to be equally large.
    ASSERT_EQ(renamed.size(), shot.size());
    // Position and size, not two corners: the title covers x from 12 to 241 and y from 6 to 29.
    const QRect title(12, 6, 230, 24), memo(14, 270, 286, 44);
    int titleDiffers = 0, elsewhere = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) != renamed.pixel(x, y)) {
                // Differences in the memo are allowed but not counted, so the test does not depend
                // on how much of its text changes.
                if (title.contains(x, y))
                    ++titleDiffers;
                else if (!memo.contains(x, y))
                    ++elsewhere;
            }
    // More than a few stray pixels are asked for, so that a real change of the lettering is needed
    // to pass.
    EXPECT_GT(titleDiffers, 50);
    EXPECT_EQ(elsewhere, 0);
}

TEST_F(Photos, SlideshowShowsEveryGoodPictureInItsOwnProportions)
{
    ASSERT_EQ(s_pack.exitCode, 0) << s_pack.err;
    const std::string frames = s_folder->Path() + "/frames";
    // About 160 frames, 40 seconds at 4 a second. The fixed seed keeps the run repeatable.
    const ProcessResult r
        = Saver({ "--record", frames, "--seconds", "40", "--size", "320x180", "--fps", "4", "--seed", "7" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::set<std::string> seen;
    for (const auto& entry : fs::directory_iterator(frames)) {
        const QImage frame(QString::fromStdString(entry.path().string()));
        ASSERT_EQ(frame.size(), QSize(320, 180));
        // The lit part of the frame, centred on black.
        int x0 = 320, y0 = 180, x1 = -1, y1 = -1;
        // Finds the smallest rectangle around the lit pixels. The sum of the channels has to
        // exceed 90, so nearly black pixels do not widen it, while a pure blue, with a sum of 255,
        // counts.
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x)
                if (qRed(frame.pixel(x, y)) + qGreen(frame.pixel(x, y)) + qBlue(frame.pixel(x, y)) > 90) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // x1 is still -1 when no pixel was lit; a black frame has no rectangle to measure.
        if (x1 < 0)
            continue;
        // Both ends belong to the rectangle: from 0 to 319 is a width of 320.
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        for (const Photo& p : kPhotos) {
            // A frame between two pictures mixes colours; a settled one
            // shows one picture's colour all over its rectangle.
            bool settled = true;
            // Tries the middle and four points one pixel inside the corners, because scaling may
            // blend the outermost pixels with the black around them.
            for (const QPoint at : { QPoint(x0 + 1, y0 + 1), QPoint(x1 - 1, y1 - 1),
                     QPoint(x0 + w / 2, y0 + h / 2), QPoint(x0 + 1, y1 - 1), QPoint(x1 - 1, y0 + 1) })
                settled = settled && Near(frame.pixel(at), p.color);
            if (!settled)
                continue;
            seen.insert(p.name);
            // Stretched until it meets two sides of the screen, its sides in
            // the proportions of the picture (within a pixel of rounding),
            // and centred.
            EXPECT_TRUE(w == 320 || h == 180) << p.name << ": " << w << "x" << h;
            // Cross-multiplying compares the proportions without division. The 300 x 500 portrait
            // fills the height as 108 x 180, and 108 * 500 - 180 * 300 is 0. A width off by one
            // pixel changes this by the picture's height, a height off by one by its width, so the
            // larger of the two is the tolerance.
            EXPECT_LE(std::abs(w * p.height - h * p.width), std::max(p.width, p.height))
                << p.name << ": " << w << "x" << h;
            // Compares the margins left and right, then above and below. The portrait lies from
            // 106 to 213 and leaves 106 on both sides; an odd remainder cannot be split evenly,
            // hence the 1.
            EXPECT_LE(std::abs(x0 - (320 - x1 - 1)), 1) << p.name;
            EXPECT_LE(std::abs(y0 - (180 - y1 - 1)), 1) << p.name;
        }
    }
    // Without this the test would pass when no frame ever settled, as the checks above would not
    // have run.
    EXPECT_EQ(seen.size(), std::size(kPhotos));
}

TEST_F(Photos, ConfigurationModeOpensTheBuiltInWindow)
{
    ASSERT_EQ(s_pack.exitCode, 0) << s_pack.err;
    if (!X().ok || !fs::exists("/usr/bin/Xvfb"))
        GTEST_SKIP() << "no libX11 or Xvfb";
    VirtualScreen server;
    ASSERT_TRUE(server.Ok());
    auto env = s_folder->Env();
    // Overrides the platform so that a real window appears on the virtual server, and the dummy
    // audio driver does without a sound device.
    env["QT_QPA_PLATFORM"] = "xcb";
    env["DISPLAY"] = server.Name();
    env["SDL_AUDIODRIVER"] = "dummy";
    Process run({ s_saver, "/C" }, env, s_folder->Path());
    bool shown = false;
    // Polls for at least 20 seconds, 2000 times 10 milliseconds, and goes on as soon as the window
    // is there.
    for (int i = 0; i < 2000 && !shown; ++i) {
        shown = WindowShown(server.Name(), "Holiday");
        if (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(shown);
    // Sent even if no window was found, so that the program is asked to end before the wait.
    run.Signal(SIGTERM);
    const ProcessResult r = run.Wait(20000);
    // The program has to end by the signal itself, not with an exit code, and still have removed
    // its temporary files by then.
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exitCode << ": " << r.err;
    EXPECT_TRUE(s_folder->TmpEmpty());
}

TEST(PhotoFolders, RefusalsNameWhatIsWrongAndWriteNothing)
{
    TestFolder folder;
    const std::string root = folder.Path();
    // One refusal: the files to create, the options to pass, and the exit code and part of the
    // message to expect. The exit code is 2 where an option's value is wrong and 1 where the
    // files, their names or the title are the trouble.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // name: "jpg" for a picture, else the content
        std::vector<std::string> options;
        int exitCode;
        std::string message;
    };
    // The order matters: the folders are numbered by it, and the third one, with the colliding
    // names, is used again after the loop.
    const std::vector<Case> cases = {
        { "empty folder", {}, {}, 1, "no pictures in " },
        { "no picture", { { "notes.txt", "x" }, { "sub/a.jpg", "jpg" } }, {}, 1,
            "; --recursive takes the subfolders too)" },
        { "names collide in subfolders", { { "a/x.jpg", "jpg" }, { "b/X.JPG", "jpg" } }, { "--recursive" }, 1,
            "names collide: \"a/x.jpg\" and \"b/X.JPG\" would both be packed as X.JPG" },
        { "name outside Windows-1252", { { "\xE5\x86\x99.jpg", "jpg" } }, {}, 1,
            "cannot be stored in Windows-1252: \xE5\x86\x99.jpg" },
        { "name the file list cannot hold", { { "a=b.jpg", "jpg" } }, {}, 1, "\"a=b.jpg\" (it holds \"=\")" },
        { "title outside Windows-1252", { { "a.jpg", "jpg" } }, { "--title", "\xE5\x86\x99" }, 1,
            "cannot be written in Windows-1252: give another with --title" },
        { "every picture broken", { { "a.jpg", "no" }, { "b.gif", "no" } }, { "--skip-bad" }, 1,
            "is left to pack" },
        { "missing music", { { "a.jpg", "jpg" } }, { "--music", root + "/none.ogg", "--" }, 1,
            "missing file (MusicFile): " + root + "/none.ogg" },
        { "no such duration", { { "a.jpg", "jpg" } }, { "--duration", "0" }, 2, "--duration takes" },
        { "no such transition", { { "a.jpg", "jpg" } }, { "--transitions", "Fade,Nope" }, 2,
            "no transition named \"Nope\"" },
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string dir = root + "/case" + std::to_string(++n);
        fs::create_directories(dir);
        for (const auto& [name, content] : c.files) {
            fs::create_directories(fs::path(dir + "/" + name).parent_path());
            // The content decides, not the name: "jpg" stands for a real picture, and other
            // content is written as it is, which is how the broken pictures are made.
            if (content == "jpg")
                WritePicture(dir + "/" + name, 8, 6, 0x336699);
            else
                WriteFile(dir + "/" + name, content);
        }
        std::vector<std::string> args = { Exe("QLCPACK_EXE"), "--photos" };
        // Options go before the folder, so the music case ends its own with "--"; otherwise
        // --music would take the folder and the output as further music files.
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir);
        args.push_back(root + "/out.scr");
        const ProcessResult r = folder.Run(args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        // The cases share one output path, so a file written by mistake would make the later cases
        // fail as well.
        EXPECT_FALSE(fs::exists(root + "/out.scr")) << c.what;
    }

    // A folder that is not there, and options that only go with --photos.
    ProcessResult r = folder.Run({ Exe("QLCPACK_EXE"), "--photos", root + "/none", root + "/out.scr" });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.err.find("cannot read the folder " + root + "/none/: No such file or directory"), std::string::npos)
        << r.err;
    // Without --photos the option is refused as wrong usage, with exit code 2, and not passed
    // over.
    r = folder.Run({ Exe("QLCPACK_EXE"), "--recursive", root + "/case3", root + "/out.scr" });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("go with --photos"), std::string::npos) << r.err;
    // --music takes the files up to the next option.
    r = folder.Run(
        { Exe("QLCPACK_EXE"), "--photos", "--music", "a.ogg", root + "/case3", root + "/out.scr" });
    // Here --music has taken the folder and the output along with a.ogg, leaving nothing for
    // either, and the message says how to order them.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("give DIR and OUTPUT before it"), std::string::npos) << r.err;

    // A picture nobody may read (the test means nothing to root, who may).
    if (::geteuid() != 0) {
        const std::string dir = root + "/unreadable";
        fs::create_directories(dir);
        WritePicture(dir + "/a.jpg", 8, 6, 0x336699);
        // Without permissions the file is still found in the folder but cannot be opened, so the
        // message has to give the system's reason and not call it a broken picture.
        fs::permissions(dir + "/a.jpg", fs::perms::none);
        r = folder.Run({ Exe("QLCPACK_EXE"), "--photos", dir, root + "/out.scr" });
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("cannot show a.jpg: cannot open the file: Permission denied"), std::string::npos)
            << r.err;
        EXPECT_FALSE(fs::exists(root + "/out.scr"));
    }
}

TEST(PhotoFolders, MusicInTheFolderAndGivenBecomesTheMusicList)
{
    TestFolder folder;
    const std::string dir = folder.Path() + "/Trip";
    // One subfolder that --recursive has to enter and one whose name begins with a dot, which it
    // has to leave alone.
    fs::create_directories(dir + "/day 2");
    fs::create_directories(dir + "/.cache");
    WritePicture(dir + "/a.jpg", 8, 6, 0x336699);
    WritePicture(dir + "/day 2/b.jpg", 8, 6, 0x996633);
    WritePicture(dir + "/.cache/hidden.jpg", 8, 6, 0x996633);
    // Has a picture's extension but a name that begins with a dot. Were it read as a picture, the
    // packing would fail, as --skip-bad is not given.
    WriteFile(dir + "/._a.jpg", "a resource fork, not a picture");
    // The extension in capitals has to be recognised as music as well.
    WriteFile(dir + "/song.OGG", "music bytes");
    WriteFile(folder.Path() + "/z.mp3", "more music bytes");
    const std::string out = folder.Path() + "/trip.pkg";
    // --music comes last, after the folder and the output, so its list simply ends with the
    // command line and needs no "--".
    const ProcessResult r = folder.Run(
        { Exe("QLCPACK_EXE"), "--photos", "--recursive", dir, out, "--music", folder.Path() + "/z.mp3" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ProcessResult dump = folder.Run({ Exe("QLCSAVER_EXE"), "--package", out, "--dump" });
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    // The folder's own music comes before the file given by option. The picture from "day 2" is
    // listed as b.jpg, without its folder, which is why equal names in different subfolders are
    // refused. Two pictures and two pieces of music make 4 packed files.
    for (const std::string& line : { Line("General.ProductName", "Trip"),
             Line("Advance.MusicFile", "song.OGG;z.mp3"), Line("FileList.Count", "2"),
             Line("FileList.1", "a.jpg"), Line("FileList.2", "b.jpg"), Line("PackedFiles.Count", "4") })
        EXPECT_NE(dump.out.find(line), std::string::npos) << line << dump.out;
    EXPECT_EQ(dump.out.find("hidden.jpg"), std::string::npos) << dump.out;
    // Files with a leading dot are passed over in silence, not reported as something left out.
    EXPECT_EQ(r.err.find("._a.jpg"), std::string::npos) << r.err;
}
