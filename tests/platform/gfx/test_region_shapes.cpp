/*
 * Regions made from polygons, a rounded rectangle and a union are turned into text pictures, '#'
 * for a covered pixel and '.' for a bare one, and compared with the listed rows. The regions are
 * built while the case table is set up; the loop then probes each one through Coverage, so only
 * the W x H window at the origin is compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/regions/Region.h"

// Region coverage cases the transition shapes lean on (self-crossing
// polygons under the winding rule, vertices far outside the picture,
// degenerate polygons, a corner ellipse larger than its rectangle, polygons
// that share an edge), each pixel as the platform's own region calls give it.

using namespace qlc;

namespace {

Region Poly(std::vector<Point> pts)
{
    return Region::Polygon(pts);
}

struct ShapeCase {
    const char* name;
    int W, H;
    Region region;
    std::vector<std::string> rows;
};

// The rows of a W x H picture whose every pixel is c.
std::vector<std::string> Uniform(int W, int H, char c)
{
    return std::vector<std::string>(static_cast<size_t>(H), std::string(static_cast<size_t>(W), c));
}

// Contains is asked once per pixel, rows outermost, so string y is picture row y and a mismatch
// prints as a picture.
std::vector<std::string> Coverage(const Region& r, int W, int H)
{
    std::vector<std::string> rows;
    for (int y = 0; y < H; ++y) {
        std::string row;
        for (int x = 0; x < W; ++x)
            row += r.Contains(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

TEST(RegionShapes, CoverageMatchesThePlatform)
{
    // In "touching" the slanted edges meet the top at x = 6, so row 0 is full; in row 1 they stand
    // at 5.25 and 6.75, which leaves out column 6 alone. The middle of "pentagram" is solid
    // because the outline winds round it twice in one direction; an even-odd count would leave a
    // hole there.
    const ShapeCase cases[] = {
        { "pentagram", 16, 16, Poly({ { 8, 0 }, { 13, 15 }, { 0, 5 }, { 16, 5 }, { 3, 15 } }),
            {
                "................",
                "........#.......",
                "........#.......",
                ".......##.......",
                ".......###......",
                "################",
                "..#############.",
                "...###########..",
                "....#########...",
                ".....######.....",
                ".....#######....",
                ".....#######....",
                "....###...##....",
                "....##.....##...",
                "....#.......#...",
                "................",
            } },
        { "far", 20, 14, Poly({ { -100000, 7 }, { 10, -50000 }, { 100000, 7 }, { 10, 50000 } }),
            Uniform(20, 14, '#') },
        { "collinear", 10, 10, Poly({ { 1, 1 }, { 5, 5 }, { 9, 9 } }), Uniform(10, 10, '.') },
        { "point", 10, 10, Poly({ { 4, 4 }, { 4, 4 }, { 4, 4 }, { 4, 4 } }), Uniform(10, 10, '.') },
        { "bigcorner", 20, 12, Region::RoundRect(-30, 0, 12, 13, 40, 40),
            {
                "....................",
                "####................",
                "#######.............",
                "#########...........",
                "##########..........",
                "###########.........",
                "###########.........",
                "##########..........",
                "#########...........",
                "#######.............",
                "####................",
                "....................",
            } },
        { "touching", 12, 8,
            Region::Union(Poly({ { 0, 0 }, { 6, 0 }, { 0, 8 } }), Poly({ { 6, 0 }, { 12, 0 }, { 12, 8 } })),
            {
                "############",
                "######.#####",
                "#####...####",
                "####.....###",
                "###......###",
                "###.......##",
                "##.........#",
                "#...........",
            } },
    };
    for (const ShapeCase& c : cases) {
        EXPECT_EQ(Coverage(c.region, c.W, c.H), c.rows) << c.name;
        // The comparison above is an EXPECT, so Validate also runs on a shape whose rows differ.
        c.region.Validate();
    }
}

} // namespace
