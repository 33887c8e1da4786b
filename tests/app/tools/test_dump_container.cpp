// qlcsaver --dump-container: prints every field and writes the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "package/container/Container.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/pictures/Picture.h"

using namespace qlc;

namespace {

// Runs the command through the shell and returns what it prints on standard output. *status is
// written only once the pipe has opened, so callers must give it a starting value. What lands
// there is the raw value of pclose, not a plain exit code, which is why the test only asks whether
// it is 0.
std::string RunCapture(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

// Single quotes keep the shell from splitting or expanding a path. The string itself must hold no
// single quote, as that would end the quoting early.
std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

} // namespace

TEST(DumpContainer, PrintsEveryFieldAndWritesPictures)
{
    const char* exe = std::getenv("QLCSAVER_EXE");
    ASSERT_NE(exe, nullptr);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/qlc-dump-XXXXXX";
    const std::string dir = mkdtemp(tmpl);

    Bitmap picture(64, 48, RGB(10, 120, 200));
    Bitmap mask(64, 48, 0);
    // Right and bottom edges are exclusive: rows 30 to 47 over the full width make 18 * 64 = 1152
    // pixels.
    mask.FillRect(Rect { 0, 30, 64, 48 }, RegionMaskColors[0]);
    // 5 * 2 = 10 pixels, which leaves 64 * 48 - 1152 - 10 = 1910 without a region.
    mask.FillRect(Rect { 0, 0, 5, 2 }, RegionMaskColors[2]);
    // The title holds the single byte E9, and the dump has to print it as UTF-8, C3 A9. The
    // thumbnail keeps the picture's shape: 16 wide gives 16 x 12.
    ContainerContents c = MakeContainer("Dump \xE9", picture, mask, 16);
    c.SecondText = "two";
    TWaveParam w;
    w.Amplitude = 4;
    w.Reflect = 1;
    w.Period = 360;
    // One record is stored, yet the dump is expected to list wave 3 as well, with zeros.
    c.Waves = { w };
    c.Weather = TWeatherParam { 1, 250, 9, 0, 0, 0 };
    // Kept apart from Sounds, but the dump lists it after bird.wav as a looping sound of its own,
    // hence two sounds in use.
    c.SingleSound = "loop.wav";
    c.Sounds[0].SetFileName("bird.wav");
    c.Sounds[0].Mode = 1;
    c.Sounds[0].MinSeconds = 3;
    c.Sounds[0].MaxSeconds = 9;
    c.SpriteDescription = "[Obj0]\r\nObjType=IMG";
    TExtraInfo info;
    info.BuildScr.Filename = "a.scr";
    c.BuildInformation = JoinBuildInformation(info);
    SaveContainer(c, dir + "/c.qlp");

    int status = -1;
    const std::string out = RunCapture(
        Quote(exe) + " --dump-container " + Quote(dir + "/c.qlp") + " --out " + Quote(dir + "/out"), &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* want :
        { "Title: \"Dump \xC3\xA9\"", "Second text: \"two\"", "Thumbnail: 16 x 12", "Picture: 64 x 48",
            "Wave records stored: 1", "Wave 0: Amplitude=4", "Reflect=1", "Wave 3: Amplitude=0",
            "Mask: 64 x 48", "Region 0 (0x0000FF): 1152 pixels", "Region 2 (0xFF0000): 10 pixels",
            "No region: 1910 pixels", "Weather: Kind=1 (snow) Count=250 SpeedIndex=9 (90 %)",
            "Opacity=9 (stored 0)", "Single sound: \"loop.wav\"", "Sounds in use: 2",
            "Sound 0: \"bird.wav\" Mode=1 (random pause) MinSeconds=3 MaxSeconds=9",
            "Sound 1: \"loop.wav\" Mode=0 (loop)", "  | [Obj0]", "  | ObjType=IMG",
            "[BuildScr] Filename=\"a.scr\"" })
        EXPECT_NE(out.find(want), std::string::npos) << "missing: " << want << "\n" << out;

    EXPECT_EQ(LoadPicture(dir + "/out/picture.png").Width(), 64);
    EXPECT_EQ(LoadPicture(dir + "/out/thumbnail.png").Width(), 16);
    Bitmap loadedMask = LoadPicture(dir + "/out/mask.png");
    EXPECT_EQ(loadedMask, mask);

    // A damaged container: an error naming the file, and a failure status.
    std::filesystem::resize_file(dir + "/c.qlp", 20);
    // The redirection stays outside the quotes so that the shell acts on it and the error text
    // arrives in the captured output.
    const std::string err
        = RunCapture(Quote(exe) + " --dump-container " + Quote(dir + "/c.qlp") + " 2>&1", &status);
    EXPECT_NE(status, 0);
    EXPECT_NE(err.find(dir + "/c.qlp"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}
