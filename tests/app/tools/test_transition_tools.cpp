// The transition tools of the program: --list-transitions,
// --render-transition and --transition-sheet.
#include "platform/core/numbers/Random.h"
#include "platform/gfx/pictures/Picture.h"
#include "tests/app/TestProcess.h"
#include "transitions/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

using namespace qlc;
using namespace qlc::test;

namespace {

// The same arguments give the same picture again, so a test can rebuild what it saved instead of
// loading it. The salt shifts two of the channels, which keeps the two pictures of a transition
// apart. Values wrap at 256: with salt 1 the last argument at (47, 29) is 7 + 1363 = 1370, stored
// as 90.
Bitmap Pattern(int w, int h, int salt)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 3 + salt), static_cast<uint8_t>(y * 5),
                static_cast<uint8_t>(salt * 7 + x * y));
    return b;
}

// Gives each test the path of the program and a folder of its own. Skipping in SetUp also keeps
// the test body from running, so the bodies can rely on m_exe being set.
class TransitionTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_exe = Exe("QLCSAVER_EXE");
        if (m_exe.empty())
            GTEST_SKIP() << "QLCSAVER_EXE not set";
    }
    std::string m_exe;
    TestFolder m_dir;
};

} // namespace

TEST_F(TransitionTools, ListShowsEveryIdNameAndAvailability)
{
    const auto r = m_dir.Run({ m_exe, "--list-transitions" });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("1\tFade\tavailable\n"), std::string::npos);
    EXPECT_NE(r.out.find("136\tPush and sqeeze down\tavailable\n"), std::string::npos);
    // The last field is left open: this test does not fix whether effect 169 is available.
    EXPECT_NE(r.out.find("169\tRandom Bars Vertical\t"), std::string::npos);
    // One line break for each effect and none besides, so a heading or a closing line in the
    // listing would fail here.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 169);
}

TEST_F(TransitionTools, RenderWritesOneFramePerProgressExactlyAsTheEffectDrawsIt)
{
    const std::string a = m_dir.Path() + "/a.png", b = m_dir.Path() + "/b.bmp",
                      out = m_dir.Path() + "/frames";
    // PNG and BMP both keep every pixel, so the program starts from exactly the pictures that
    // Pattern builds below.
    SavePng(Pattern(48, 30, 1), a);
    SaveBmp(Pattern(48, 30, 2), b);
    const auto r = m_dir.Run({ m_exe, "--render-transition", "3", "--from", a, "--to", b, "--seed", "12345",
        "--progress", "0,40,100", "--out", out });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int progress[] = { 0, 40, 100 };
    for (int i = 0; i < 3; ++i) {
        const int p = progress[i];
        // Frames are numbered by their place in the --progress list, not by the progress:
        // frame-00001 is the one at 40.
        const Bitmap frame = LoadPicture(out + "/frame-0000" + std::to_string(i) + ".png");
        // RunEffect draws into this picture, so each progress starts again from an untouched first
        // picture.
        Bitmap expect = Pattern(48, 30, 1);
        // Seeded anew for each frame. The frames match only if the program also restarts its
        // random numbers per frame and does not let them run on from the one before.
        SetRandSeed(12345);
        RunEffect(3, expect, Pattern(48, 30, 2), p);
        EXPECT_EQ(frame, expect) << p;
    }
    // --size scales both pictures first.
    const auto s = m_dir.Run({ m_exe, "--render-transition", "130", "--from", a, "--to", b, "--size", "20x10",
        "--progress", "50", "--out", out });
    ASSERT_EQ(s.exitCode, 0) << s.err;
    // The same name as the first frame of the run above, in the same folder; a width of 20 instead
    // of 48 shows that the file was replaced.
    const Bitmap scaled = LoadPicture(out + "/frame-00000.png");
    EXPECT_EQ(scaled.Width(), 20);
    EXPECT_EQ(scaled.Height(), 10);
}

TEST_F(TransitionTools, RenderRefusesBadArguments)
{
    const std::string a = m_dir.Path() + "/a.png";
    SavePng(Pattern(8, 8, 1), a);
    // One fault per entry: an effect number below the first, a progress above 100, an empty item
    // at the end of the progress list, a width of zero, no --out, and a second picture that does
    // not exist.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>> {
             { "--render-transition", "0", "--from", a, "--to", a, "--progress", "5", "--out", m_dir.Path() },
             { "--render-transition", "12", "--from", a, "--to", a, "--progress", "101", "--out",
                 m_dir.Path() },
             { "--render-transition", "12", "--from", a, "--to", a, "--progress", "5,", "--out",
                 m_dir.Path() },
             { "--render-transition", "12", "--from", a, "--to", a, "--progress", "5", "--size", "0x3",
                 "--out", m_dir.Path() },
             { "--render-transition", "12", "--from", a, "--to", a, "--progress", "5" },
             { "--render-transition", "12", "--from", a, "--to", m_dir.Path() + "/missing.png", "--progress",
                 "5", "--out", m_dir.Path() } }) {
        std::vector<std::string> full = { m_exe };
        full.insert(full.end(), args.begin(), args.end());
        const auto r = m_dir.Run(full);
        // Each entry has at least eight strings with the progress value at index 7, which this
        // message relies on. Keep that order when adding one.
        EXPECT_NE(r.exitCode, 0) << args[1] << " " << args[7];
        EXPECT_FALSE(r.err.empty());
    }
}

TEST_F(TransitionTools, SheetShowsEveryAvailableEffect)
{
    const std::string out = m_dir.Path() + "/sheet.png";
    const auto r = m_dir.Run({ m_exe, "--transition-sheet", out, "--size", "40x30" }, {}, 120000);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int available = 0;
    // Counted from the catalogue rather than written down, so the test follows when effects become
    // available.
    for (int id = 1; id <= kEffectCount; ++id)
        available += EffectAvailable(id) ? 1 : 0;
    EXPECT_NE(r.out.find(std::to_string(available) + " effects"), std::string::npos) << r.out;
    const Bitmap sheet = LoadPicture(out);
    EXPECT_GT(sheet.Width(), 3 * 40);
    // Room for at least three 40 x 30 pictures per effect, with something to spare for gaps or
    // text. The product is taken in 64 bits so that a large sheet cannot overflow an int.
    EXPECT_GT(static_cast<int64_t>(sheet.Width()) * sheet.Height(), int64_t(available) * 3 * 40 * 30);
}
