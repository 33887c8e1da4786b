#include <gtest/gtest.h>

#include <string>

#include "test_shapes_oracle.h"
#include "tests/transitions/test_bars_helpers.h"
#include "transitions/shapes/Shapes.h"

using namespace qlc;
using namespace qlc::testing2;

namespace {

const int kShapeIds[] = { 57, 61, 62, 72, 73, 83, 84, 85, 86, 87, 88, 113, 114, 115, 116, 117, 118, 119, 153,
    154, 155, 156, 157, 158, 159, 160, 161, 165, 166, 167 };

std::vector<std::string> SplitRows(const OracleCase& c)
{
    const std::string all = c.rows;
    std::vector<std::string> rows;
    for (int y = 0; y < c.H; ++y)
        rows.push_back(all.substr(static_cast<size_t>(y * c.W), static_cast<size_t>(c.W)));
    return rows;
}

TEST(ShapeFamily, AllThirtyMembersAreBuilt)
{
    EXPECT_EQ(std::size(kShapeIds), 30u);
    for (int id : kShapeIds)
        EXPECT_NE(FindInFamily(ShapeEffects(), id), nullptr) << id;
    EXPECT_EQ(FindInFamily(ShapeEffects(), 63), nullptr);
}

// Every frame covers exactly the pixels the platform's region calls give.
TEST(ShapeFamily, CoverageMatchesThePlatform)
{
    for (const OracleCase& c : kShapeOracle) {
        const Frame f = RunFrame(FindInFamily(ShapeEffects(), c.id), c.W, c.H, c.P);
        EXPECT_EQ(f.Rows(), SplitRows(c)) << "id " << c.id << " at P " << c.P;
        EXPECT_TRUE(f.InPlace());
    }
}

TEST(ShapeFamily, EveryMemberCoversEverythingAtHundred)
{
    for (const auto& [W, H] : { std::pair { 1024, 768 }, std::pair { 640, 480 }, std::pair { 600, 800 } })
        for (int id : kShapeIds) {
            const Frame f = RunFrame(FindInFamily(ShapeEffects(), id), W, H, 100);
            EXPECT_EQ(f.ShownCount(), int64_t { W } * H) << id << " at " << W << "x" << H;
        }
}

TEST(ShapeFamily, GrowingShapesShowNothingAtZero)
{
    for (int id : kShapeIds) {
        const Frame f = RunFrame(FindInFamily(ShapeEffects(), id), 1024, 768, 0);
        if (id == 88 || id == 160 || id == 166) {
            // The cut shapes do not quite reach everywhere: slivers at most.
            EXPECT_LT(f.ShownCount(), 1024 * 768 / 50) << id;
        } else {
            EXPECT_EQ(f.ShownCount(), 0) << id;
        }
    }
}

// "Reveal diagonal from top left" at X = 100, Y = 75: the triangle (0, 0),
// (200, 0), (0, 150).
TEST(ShapeEffects, DiagonalFromTopLeftFixture)
{
    const Frame f = RunFrameXY(FindInFamily(ShapeEffects(), 113), 400, 300, 100, 75, 25);
    auto rowWidth = [&](int y) {
        int n = 0;
        while (n < 400 && f.Shown(n, y))
            ++n;
        return n;
    };
    EXPECT_EQ(rowWidth(0), 200);
    EXPECT_EQ(rowWidth(75), 100);
    EXPECT_EQ(rowWidth(149), 2); // right edge at 1.33 -> pixels 0 and 1
    EXPECT_EQ(rowWidth(150), 0);
    int64_t area = 0;
    for (int y = 0; y < 300; ++y)
        area += rowWidth(y);
    EXPECT_EQ(area, f.ShownCount());
}

// "Reveal in to centre" shows a frame that closes towards the centre; on odd
// sizes the last frame still shows the whole picture.
TEST(ShapeEffects, RevealInToCentre)
{
    const Frame f = RunFrameXY(FindInFamily(ShapeEffects(), 57), 100, 80, 40, 32, 40);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 80 && y >= 16 && y < 64;
            ASSERT_EQ(f.Shown(x, y), !inside) << x << "," << y;
        }
    const Frame odd = RunFrame(FindInFamily(ShapeEffects(), 57), 101, 81, 100);
    EXPECT_EQ(odd.ShownCount(), 101 * 81);
    const Frame zero = RunFrame(FindInFamily(ShapeEffects(), 57), 101, 81, 0);
    EXPECT_EQ(zero.ShownCount(), 0);
}

// "Diagonal Cross Out" at P = 0 cuts four triangles that tile the screen.
TEST(ShapeEffects, DiagonalCrossOutStartsClosed)
{
    EXPECT_EQ(RunFrame(FindInFamily(ShapeEffects(), 160), 1024, 768, 0).ShownCount(), 0);
    const Frame f = RunFrame(FindInFamily(ShapeEffects(), 160), 1024, 768, 10);
    // The diagonals open first.
    EXPECT_TRUE(f.Shown(0, 0));
    EXPECT_TRUE(f.Shown(512 - 256, 384 - 192));
    EXPECT_FALSE(f.Shown(0, 384));
    EXPECT_FALSE(f.Shown(512, 0));
}

} // namespace
