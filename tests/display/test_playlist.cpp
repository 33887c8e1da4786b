/*
 * Checks how the slideshow picks its pictures: BuildPlaylist filters the project's file list, and
 * NextIndex steps through the result. NextIndex is given the current index, the count and the
 * mode, so the tests feed each result back in, starting from -1 for "nothing shown yet". Random
 * modes draw from the generator seeded by SetRandSeed, which makes every run repeatable.
 */
#include "display/pictures/Playlist.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/numbers/Random.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qlc;

TEST(Playlist, KeepsIncludedPicturesInFileOrder)
{
    TQLCProject project;
    project.FileList.Files = { "a.jpg", "b.qlp", "c.bmp", "d.gif", "e.qlp" };
    project.FileList.Included = { "TRUE", "FALSE", "TRUE", "true", "TRUE" };
    // Only the exact text "TRUE" includes a picture.
    EXPECT_EQ(BuildPlaylist(project), (std::vector<std::string> { "a.jpg", "c.bmp", "e.qlp" }));

    project.FileList.Included.assign(5, "FALSE");
    EXPECT_TRUE(BuildPlaylist(project).empty());
}

TEST(Playlist, ListOrderWrapsAndStartsAtTheFirst)
{
    // Unknown modes such as -1 and 99 fall back to list order; only 0 and 2 are tested as random,
    // below.
    for (const int mode : { 1, 3, 4, -1, 99 }) {
        EXPECT_EQ(NextIndex(-1, 3, mode), 0) << mode;
        EXPECT_EQ(NextIndex(0, 3, mode), 1) << mode;
        EXPECT_EQ(NextIndex(2, 3, mode), 0) << mode;
        EXPECT_EQ(NextIndex(0, 1, mode), 0) << mode;
    }
}

TEST(Playlist, TwoPicturesInRandomOrderAlternateStrictly)
{
    for (const int mode : { 0, 2 }) {
        for (uint32_t seed : { 1u, 7u, 12345u, 0xFFFFFFFFu }) {
            SetRandSeed(seed);
            int index = -1;
            index = NextIndex(index, 2, mode);
            for (int i = 0; i < 50; ++i) {
                const int next = NextIndex(index, 2, mode);
                ASSERT_NE(next, index) << "mode " << mode << " seed " << seed;
                index = next;
            }
        }
    }
}

TEST(Playlist, RandomOrderNeverRepeatsAndReachesEveryPicture)
{
    SetRandSeed(42);
    int index = -1;
    std::vector<int> seen(5);
    for (int i = 0; i < 500; ++i) {
        const int next = NextIndex(index, 5, 0);
        ASSERT_NE(next, index);
        ASSERT_GE(next, 0);
        ASSERT_LT(next, 5);
        ++seen[static_cast<size_t>(next)];
        index = next;
    }
    // 500 draws over 5 pictures average 100 each, so 50 leaves room for uneven luck.
    for (int n : seen)
        EXPECT_GT(n, 50);
    // Fewer than two pictures: always the first.
    EXPECT_EQ(NextIndex(-1, 1, 0), 0);
    EXPECT_EQ(NextIndex(0, 1, 2), 0);
    EXPECT_EQ(NextIndex(-1, 0, 0), 0);
}
