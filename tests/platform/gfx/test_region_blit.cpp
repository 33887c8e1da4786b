// Block copies and nearest-neighbour stretches: the platform's source-pixel
// choice, clipping on both sides, and copies whose source is the destination.
#include "platform/core/cpu/FastPaths.h"
#include "platform/gfx/Blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace qlc;

namespace {

Bitmap Numbered(int w, int h, uint32_t tag)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = (tag << 24) | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y);
    return b;
}

// The platform's grouping written out literally: every source index joins a
// destination group; a destination takes the last visible member
// horizontally and the first vertically.
std::vector<int> GroupModel(int s, int d, int s0, int size, bool vertical)
{
    if (d == 1 && s > 1)
        s -= 1;
    std::vector<std::vector<int>> groups(static_cast<size_t>(d));
    if (s <= d) {
        for (int j = 0; j < d; ++j)
            groups[static_cast<size_t>(j)].push_back(((2 * j + 1) * s + 2 * d - 1) / (2 * d) - 1);
    } else {
        for (int i = 0; i < s; ++i)
            groups[static_cast<size_t>(((2 * i + 1) * d + 2 * s - 1) / (2 * s) - 1)].push_back(i);
    }
    std::vector<int> out;
    for (const auto& g : groups) {
        int pick = -1;
        for (int i : g)
            if (s0 + i >= 0 && s0 + i < size && (pick < 0 || (vertical ? false : true)))
                pick = s0 + i;
        out.push_back(pick);
    }
    return out;
}

} // namespace

TEST(Blit, StretchMapsMatchThePlatform)
{
    struct Case {
        int s, d;
        std::vector<int> h, v;
    };
    // Measured on the platform's colour-on-colour stretch.
    const std::vector<Case> cases = {
        { 10, 4, { 2, 4, 7, 9 }, { 0, 3, 5, 8 } },
        { 4, 10, { 0, 0, 0, 1, 1, 2, 2, 2, 3, 3 }, { 0, 0, 0, 1, 1, 2, 2, 2, 3, 3 } },
        { 7, 3, { 1, 4, 6 }, { 0, 2, 5 } },
        { 3, 7, { 0, 0, 1, 1, 1, 2, 2 }, { 0, 0, 1, 1, 1, 2, 2 } },
        { 5, 1, { 3 }, { 0 } },
        { 1, 5, { 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, 0 } },
        { 9, 9, { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8 } },
        { 13, 6, { 1, 3, 6, 8, 10, 12 }, { 0, 2, 4, 7, 9, 11 } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StretchAxisMap(c.s, c.d, 0, c.s, false, 0, c.d), c.h) << c.s << "->" << c.d;
        EXPECT_EQ(StretchAxisMap(c.s, c.d, 0, c.s, true, 0, c.d), c.v) << c.s << "->" << c.d;
    }
    for (int s = 1; s <= 40; ++s)
        for (int d = 1; d <= 40; ++d)
            for (int s0 : { 0, -3, 2 }) {
                const int size = s + 1;
                ASSERT_EQ(StretchAxisMap(s, d, s0, size, false, 0, d), GroupModel(s, d, s0, size, false));
            }
}

TEST(Blit, ClippedStretchMatchesThePlatformCase)
{
    // 5x4 source, (1, 0, 4, 4) stretched to (-3, -2, 14, 9) in an 8x6 bitmap:
    // measured source columns 1 2 2 2 3 3 3 3 and rows 1 1 1 2 2 3.
    const Bitmap src = Numbered(5, 4, 1);
    Bitmap dst(8, 6, 0);
    StretchRect(dst, -3, -2, 14, 9, src, 1, 0, 4, 4);
    const int cols[8] = { 1, 2, 2, 2, 3, 3, 3, 3 };
    const int rows[6] = { 1, 1, 1, 2, 2, 3 };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst.At(x, y), src.At(cols[x], rows[y])) << x << "," << y;
}

TEST(Blit, FastCopiesMatchThePlainOnesIncludingSelfCopies)
{
    const ScopedFastPaths fast(true); // the fast forms, whatever QLC_PLAIN_PIXELS says
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pos(-14, 20), size(-2, 30);
    for (int round = 0; round < 3000; ++round) {
        const bool self = round % 3 == 0;
        const Bitmap original = Numbered(17, 13, 2);
        const Bitmap other = Numbered(11, 9, 3);
        Bitmap a = original, b = original;
        const int dx = pos(rng), dy = pos(rng), dw = size(rng), dh = size(rng);
        const int sx = pos(rng), sy = pos(rng), sw = size(rng), sh = size(rng);
        if (round % 2 == 0) {
            CopyRect(a, dx, dy, dw, dh, self ? a : other, sx, sy);
            reference::CopyRect(b, dx, dy, dw, dh, self ? b : other, sx, sy);
        } else {
            StretchRect(a, dx, dy, dw, dh, self ? a : other, sx, sy, sw, sh);
            reference::StretchRect(b, dx, dy, dw, dh, self ? b : other, sx, sy, sw, sh);
        }
        ASSERT_EQ(a, b) << round << ": " << dx << " " << dy << " " << dw << " " << dh << " <- " << sx << " "
                        << sy << " " << sw << " " << sh;
    }
}

TEST(Blit, WideScaledRowsMatchThePlainOnes)
{
    // Rows wide enough for the planned vector blocks: enlarging, shrinking by
    // up to two and by more, sources ending at the row's edge, self copies.
    const ScopedFastPaths fast(true);
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> width(20, 260), pos(-60, 200), size(1, 420);
    for (int round = 0; round < 600; ++round) {
        const int w = width(rng), h = 7;
        const bool self = round % 2 == 0;
        const Bitmap original = Numbered(w, h, 2);
        const Bitmap other = Numbered(w + round % 5, h, 3);
        Bitmap a = original, b = original;
        const int dx = pos(rng) % w, dw = size(rng), sx = pos(rng) % (w / 2 + 1), sw = size(rng);
        const int dy = round % 3 - 1, sy = round % 4 - 1;
        StretchRect(a, dx, dy, dw, h, self ? a : other, sx, sy, sw, h);
        reference::StretchRect(b, dx, dy, dw, h, self ? b : other, sx, sy, sw, h);
        ASSERT_EQ(a, b) << round << ": " << w << " " << dx << " " << dw << " <- " << sx << " " << sw;
    }
}

TEST(Blit, SelfStretchReadsTheWholeSourceFirst)
{
    // Squeezing a picture into its own right part and downward part, and a
    // stretch whose rows move both ways (needs a temporary copy).
    const Bitmap original = Numbered(64, 48, 4);
    for (auto [dx, dy, dw, dh] : { std::array { 20, 0, 44, 48 }, std::array { 0, 10, 64, 38 },
             std::array { 0, 0, 30, 48 }, std::array { -10, -5, 90, 70 } }) {
        Bitmap a = original, b = original;
        StretchRect(a, dx, dy, dw, dh, a, 0, 0, 64, 48);
        reference::StretchRect(b, dx, dy, dw, dh, original, 0, 0, 64, 48);
        EXPECT_EQ(a, b);
    }
}

TEST(Blit, SelfStretchesAboutAPointMatchThePlainOnes)
{
    // A part of a bitmap stretched onto the bitmap itself about a point
    // inside it, as a zoom into the picture does: enlarged (rows above the
    // point read further down, rows below it further up, and the rows at it
    // themselves) and shrunk, with the point anywhere, sources reaching past
    // the edges, and rows wide enough for the vector blocks.
    const ScopedFastPaths fast(true);
    std::mt19937 rng(29);
    std::uniform_int_distribution<int> any(0, 1 << 20);
    for (int round = 0; round < 600; ++round) {
        const int w = 8 + any(rng) % 200, h = 2 + any(rng) % 60;
        const Bitmap original = Numbered(w, h, 7);
        Bitmap a = original, b = original;
        const int sx = any(rng) % w - 2, sy = any(rng) % h - 2;
        const int sw = 1 + any(rng) % w, sh = 1 + any(rng) % h;
        // Destination: the source scaled by up to four (or down to a
        // quarter) about a point of it.
        const int num = 1 + any(rng) % 16, den = 4;
        const int cx = sx + any(rng) % sw, cy = sy + any(rng) % sh;
        const int dw = std::max(1, sw * num / den), dh = std::max(1, sh * num / den);
        const int dx = cx - (cx - sx) * num / den, dy = cy - (cy - sy) * num / den;
        StretchRect(a, dx, dy, dw, dh, a, sx, sy, sw, sh);
        reference::StretchRect(b, dx, dy, dw, dh, b, sx, sy, sw, sh);
        ASSERT_EQ(a, b) << round << ": " << w << "x" << h << " " << dx << " " << dy << " " << dw << " " << dh
                        << " <- " << sx << " " << sy << " " << sw << " " << sh;
    }
}

TEST(Blit, NothingIsDrawnForEmptySizesOrOutsideRectangles)
{
    const Bitmap src = Numbered(8, 8, 5);
    const Bitmap before = Numbered(8, 8, 6);
    Bitmap dst = before;
    CopyRect(dst, 0, 0, 0, 8, src, 0, 0);
    CopyRect(dst, 0, 0, 8, -1, src, 0, 0);
    CopyRect(dst, 8, 0, 8, 8, src, 0, 0);
    CopyRect(dst, 0, 0, 8, 8, src, 8, 0);
    StretchRect(dst, 0, 0, 0, 8, src, 0, 0, 8, 8);
    StretchRect(dst, 0, 0, 8, 8, src, 0, 0, 8, 0);
    StretchRect(dst, -20, 0, 20, 8, src, 0, 0, 8, 8);
    EXPECT_EQ(dst, before);
}

TEST(Blit, RowsStretchedOntoThemselvesMatchThePlainOnes)
{
    // Same-row stretches of a bitmap onto itself: sources all right of their
    // pixels (drawn forward in place), all left (backward in place), or both
    // (through a row buffer), wide enough for the vector blocks of one to
    // four loads and for single reads.
    const ScopedFastPaths fast(true);
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> width(8, 700), any(0, 1 << 20);
    for (int round = 0; round < 800; ++round) {
        const int w = width(rng), h = 3;
        const Bitmap original = Numbered(w, h, 2);
        Bitmap a = original, b = original;
        const int dx = any(rng) % (w + 20) - 10, dw = 1 + any(rng) % (2 * w);
        const int sx = any(rng) % (w + 20) - 10, sw = 1 + any(rng) % (6 * w);
        StretchRect(a, dx, 0, dw, h, a, sx, 0, sw, h);
        reference::StretchRect(b, dx, 0, dw, h, b, sx, 0, sw, h);
        ASSERT_EQ(a, b) << round << ": " << w << " " << dx << " " << dw << " <- " << sx << " " << sw;
    }
}

TEST(Blit, ComposedRowsMatchTheStepsOneAfterAnother)
{
    // One to four copies and stretches, from another bitmap or from the
    // destination itself (same rows, other rows, overlapping steps), drawn
    // row by row and by the plain stretches one after another; a hash of
    // each result is compared.
    const ScopedFastPaths fast(true);
    auto hash = [](const Bitmap& b) {
        uint64_t v = 1469598103934665603u;
        for (size_t i = 0; i < b.PixelCount(); ++i)
            v = (v ^ b.Bits()[i]) * 1099511628211u;
        return v;
    };
    std::mt19937 rng(23);
    std::uniform_int_distribution<int> any(0, 1 << 20);
    for (int round = 0; round < 1500; ++round) {
        const int w = 1 + any(rng) % 300, h = 1 + any(rng) % 20;
        const Bitmap original = Numbered(w, h, 2);
        const Bitmap other = Numbered(w + any(rng) % 3, h + any(rng) % 3, 3);
        Bitmap a = original, b = original;
        std::vector<BlitStep> stepsA, stepsB;
        const int count = 1 + any(rng) % 4;
        for (int i = 0; i < count; ++i) {
            const int kind = any(rng) % 4; // 0, 1: from other; 2: same rows of dst; 3: any rows of dst
            const int dx = any(rng) % (w + 10) - 5, dy = any(rng) % (h + 4) - 2;
            const int dw = 1 + any(rng) % (2 * w), dh = 1 + any(rng) % (2 * h);
            const int sx = any(rng) % (w + 10) - 5, sw = 1 + any(rng) % (3 * w);
            int sy = any(rng) % (h + 4) - 2, sh = 1 + any(rng) % (2 * h);
            if (kind == 2) {
                sy = dy;
                sh = dh;
            }
            const bool copy = any(rng) % 3 == 0;
            auto step = [&](const Bitmap& src) {
                return copy ? CopyStep(src, dx, dy, dw, dh, sx, sy)
                            : StretchStep(src, dx, dy, dw, dh, sx, sy, sw, sh);
            };
            stepsA.push_back(step(kind < 2 ? other : a));
            stepsB.push_back(step(kind < 2 ? other : b));
        }
        ComposeRows(a, stepsA);
        reference::ComposeRows(b, stepsB);
        ASSERT_EQ(hash(a), hash(b)) << "round " << round << " (" << w << "x" << h << ", " << count
                                    << " steps)";
    }
}
