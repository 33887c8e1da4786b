/*
 * Gathers the transitions of seven families into one table indexed by id and runs one of them on a
 * pair of bitmaps. The names are listed here, while the procedures come from the families' own
 * entries and are matched to the names by id. The table is built on first use and is constant
 * afterwards; lookups go through EffectTable. RunEffect checks the id, the procedure and the
 * bitmap sizes, turns the progress into pixel extents, and then hands over to the effect.
 */
#include "transitions/Catalogue.h"

#include <stdexcept>
#include <string>

#include "platform/core/numbers/Arith.h"
#include "transitions/pixels/PixelEffects.h"
#include "transitions/pixels/Rotations.h"
#include "transitions/shapes/Bars.h"
#include "transitions/shapes/Shapes.h"
#include "transitions/shapes/Tiles.h"
#include "transitions/wipes/Unroll.h"
#include "transitions/wipes/Wipes.h"

namespace qlc {

namespace {

// The names as the system shows them, in id order from 1.
constexpr const char* kEffectNames[kEffectCount] = {
    "Fade", // 1
    "Pixelate", // 2
    "Dissolve", // 3
    "Expand from right", // 4
    "Expand from left", // 5
    "Slide in from right", // 6
    "Slide in from left", // 7
    "Reveal from left", // 8
    "Reveal from right", // 9
    "Expand in from right", // 10
    "Expand in from left", // 11
    "Expand in to middle", // 12
    "Expand out from middle", // 13
    "Reveal out from middle", // 14
    "Reveal in from sides", // 15
    "Expand in from sides", // 16
    "Unroll from left", // 17
    "Unroll from right", // 18
    "Build up from right", // 19
    "Build up from left", // 20
    "Expand from bottom", // 21
    "Expand from top", // 22
    "Slide in from bottom", // 23
    "Slide in from top", // 24
    "Reveal from top", // 25
    "Reveal from bottom", // 26
    "Expand in from bottom", // 27
    "Expand in from top", // 28
    "Expand in to middle (horiz)", // 29
    "Expand out from middle (horiz)", // 30
    "Reveal from middle (horiz)", // 31
    "Slide in from top / bottom", // 32
    "Expand in from top / bottom", // 33
    "Unroll from top", // 34
    "Unroll from bottom", // 35
    "Expand gradually from bottom", // 36
    "Expand in gradually from top", // 37
    "Expand from bottom right", // 38
    "Expand from top right", // 39
    "Expand from top left", // 40
    "Expand from bottom left", // 41
    "Slide in from bottom right", // 42
    "Slide in from top right", // 43
    "Slide in from top left", // 44
    "Slide in from bottom left", // 45
    "Reveal from top left", // 46
    "Reveal from bottom left", // 47
    "Reveal from bottom right", // 48
    "Reveal from top right", // 49
    "Appear and Contract to top left", // 50
    "Appear and Contract to bottom left", // 51
    "Appear and Contract to bottom right", // 52
    "Appear and Contract to top right", // 53
    "Appear and Contract to middle", // 54
    "Expand out from centre", // 55
    "Reveal out from centre", // 56
    "Reveal in to centre", // 57
    "Quarters Reveal in to middle", // 58
    "Quarters Expand to middle", // 59
    "Quarters Slide in to middle", // 60
    "Curved Reveal from left", // 61
    "Curved Reveal from right", // 62
    "Bars in from right", // 63
    "Bars in from left", // 64
    "Bars left then right", // 65
    "Bars right then left", // 66
    "Bars from both sides", // 67
    "Uneven shred from right", // 68
    "Uneven shred from left", // 69
    "Uneven shred out from middle (horiz)", // 70
    "Uneven shred in to middle (horiz)", // 71
    "Curved Reveal from top", // 72
    "Curved Reveal from bottom", // 73
    "Bars from bottom", // 74
    "Bars from top", // 75
    "Bars top then bottom", // 76
    "Bars bottom then top", // 77
    "Bars from top and bottom", // 78
    "Uneven shred from bottom", // 79
    "Uneven shred from top", // 80
    "Uneven shred from horizon", // 81
    "Uneven shred in to horizon", // 82
    "Curved reveal from top left", // 83
    "Curved reveal from top right", // 84
    "Curved reveal from bottom left", // 85
    "Curved reveal from bottom right", // 86
    "Elliptic reveal out from centre", // 87
    "Elliptic reveal in to centre", // 88
    "Criss Cross from bottom right", // 89
    "Criss Cross from top right", // 90
    "Criss Cross from bottom left", // 91
    "Criss Cross from top left", // 92
    "Criss Cross bounce from top left", // 93
    "Criss Cross bounce from bottom left", // 94
    "Criss Cross bounce from top right", // 95
    "Criss Cross bounce from bottom right", // 96
    "Criss Cross from right top and bottom", // 97
    "Criss Cross from left top and bottom", // 98
    "Criss Cross from left right and bottom", // 99
    "Criss Cross from left right and top", // 100
    "Criss Cross from top left and bottom", // 101
    "Criss Cross from bottom left top right", // 102
    "Uneven shred from bottom and right", // 103
    "Uneven shred from top and right", // 104
    "Uneven shred from bottom and left", // 105
    "Uneven shred from top and left", // 106
    "Uneven shred from horiz and right", // 107
    "Uneven shred from horiz and left", // 108
    "Uneven shred from bottom and vert middle", // 109
    "Uneven shred from top and vert middle", // 110
    "Uneven shred from centre", // 111
    "Uneven shred to centre", // 112
    "Reveal diagonal from top left", // 113
    "Reveal diagonal from top right", // 114
    "Reveal diagonal from bottom left", // 115
    "Reveal diagonal from bottom right", // 116
    "Diagonal sweep anticlockwise", // 117
    "Diagonal sweep clockwise", // 118
    "Starburst clockwise from center", // 119
    "Triangular shred", // 120
    "Pivot from top left", // 121
    "Pivot from bottom left", // 122
    "Pivot from top right", // 123
    "Pivot from bottom right", // 124
    "Speckle appear from right", // 125
    "Speckle appear from left", // 126
    "Speckle appear from bottom", // 127
    "Speckle appear from top", // 128
    "Random squares appear", // 129
    "Push right", // 130
    "Push left", // 131
    "Push and squeeze right", // 132
    "Push and squeeze left", // 133
    "Push down", // 134
    "Push up", // 135
    "Push and sqeeze down", // 136
    "Push and sqeeze up", // 137
    "Blind vertically", // 138
    "Blind horizontally", // 139
    "Uneven blind from left", // 140
    "Uneven blind from right", // 141
    "Uneven blind from top", // 142
    "Uneven blind from bottom", // 143
    "Rectangular shred", // 144
    "Rectangles from left to right", // 145
    "Rectangles from right to left", // 146
    "Rectangles from up to bottom", // 147
    "Rectangles from bottom to up", // 148
    "Rotational rectangle in center", // 149
    "Rotational star in center", // 150
    "Spiral rectangle", // 151
    "Circular shred", // 152
    "Reveal V from left", // 153
    "Reveal V from right", // 154
    "Reveal V from top", // 155
    "Reveal V from bottom", // 156
    "Bow Tie Horizontal", // 157
    "Bow Tie Vertical", // 158
    "Diagonal Cross In", // 159
    "Diagonal Cross Out", // 160
    "Starburst anticlockwise from center", // 161
    "Zigzag Horizontal", // 162
    "Zigzag Vertical", // 163
    "Diamond shred", // 164
    "Reveal diamond out from centre", // 165
    "Reveal diamond in to centre", // 166
    "Diagonal Box Out", // 167
    "Random Bars Horizontal", // 168
    "Random Bars Vertical", // 169
};

// Works in two passes: first every id gets its name and no procedure, then the families fill in
// the procedures they have. An id that no family covers keeps its name and a null Proc, which
// EffectAvailable reports as not available.
std::array<TEffect, kEffectCount + 1> BuildEffectList()
{
    std::array<TEffect, kEffectCount + 1> list {};
    // Slot 0 is a placeholder that lets an id be used directly as the index; FindEffect never
    // hands it out.
    list[0] = { "", nullptr };
    // Names count from 0 and ids from 1: id 1 takes kEffectNames[0], "Fade", and id 169 takes
    // kEffectNames[168]. The order of the names is therefore part of their meaning. Raising
    // kEffectCount without adding names would still compile and leave null pointers at the end.
    for (int id = 1; id <= kEffectCount; ++id)
        list[static_cast<size_t>(id)] = { kEffectNames[id - 1], nullptr };
    // Entries with an id outside the table are passed over rather than written out of bounds. If
    // two entries share an id, the later one wins, so the order of the families decides between
    // them.
    for (const std::span<const TEffectEntry> family : EffectFamilies())
        for (const TEffectEntry& e : family)
            if (e.Id >= 1 && e.Id <= kEffectCount)
                list[static_cast<size_t>(e.Id)].Proc = e.Proc;
    return list;
}

} // namespace

// The result is a view of a static array, so it stays valid after the call. The inner spans do not
// own their entries either: each family has to keep its table alive for the whole run. A new
// family must be added to this array, with its size raised, to reach the table.
std::span<const std::span<const TEffectEntry>> EffectFamilies()
{
    static const std::array<std::span<const TEffectEntry>, 7> families = { WipeEffects(), UnrollEffects(),
        PixelEffects(), BarsEffects(), ShapeEffects(), TileEffects(), RotationEffects() };
    return families;
}

// Searches one family alone, without the combined table. The first entry with the id is returned,
// and null means that the family has none; ids are not checked against the catalogue's range.
TEffectProc FindInFamily(std::span<const TEffectEntry> family, int id)
{
    for (const TEffectEntry& e : family)
        if (e.Id == id)
            return e.Proc;
    return nullptr;
}

const std::array<TEffect, kEffectCount + 1>& EffectTable()
{
    // A function's static is built when first needed, and C++ makes that happen once even with
    // several threads. Code that runs during the start-up of another source file can therefore
    // call this before EffectList below has been initialised.
    static const std::array<TEffect, kEffectCount + 1> table = BuildEffectList();
    return table;
}

// A separate copy of the table, filled during start-up. Initialisers in other source files may run
// earlier and would find it empty, which is why the functions here use EffectTable instead.
const std::array<TEffect, kEffectCount + 1> EffectList = EffectTable();

const TEffect* FindEffect(int id)
{
    // Id 0 is refused too, although the table has a slot for it.
    if (id < 1 || id > kEffectCount)
        return nullptr;
    return &EffectTable()[static_cast<size_t>(id)];
}

// False both for an id out of range and for a known one without a procedure, the two cases in
// which RunEffect throws.
bool EffectAvailable(int id)
{
    const TEffect* e = FindEffect(id);
    return e && e->Proc;
}

// Takes P as a percentage and measures it along the longer side; the shorter extent is derived
// from that result, not from P, so that the pair keeps the proportions of the picture. For 1920 by
// 1080 at 50, X is 960 and Y is 960 * 1080 / 1920 = 540. P is not clamped here.
ProgressExtent ProgressExtents(int32_t W, int32_t H, int32_t P)
{
    ProgressExtent e {};
    if (W >= H) {
        e.X = MulDiv(W, P, 100);
        // Width 0 gets here when the height is 0 as well, and would otherwise be the divisor.
        e.Y = W == 0 ? 0 : MulDiv(e.X, H, W);
    } else {
        // The upright case, with the roles exchanged: 1080 by 1920 at 25 gives Y = 480 and X = 480
        // * 1080 / 1920 = 270. H is greater than W here, so for real sizes it cannot be zero.
        e.Y = MulDiv(H, P, 100);
        e.X = MulDiv(e.Y, W, H);
    }
    return e;
}

// Every check comes before the effect is called, so Target is untouched when one of them throws.
// std::out_of_range derives from std::logic_error: a caller that wants to tell a wrong id from the
// other failures has to catch it first.
void RunEffect(int id, Bitmap& Target, const Bitmap& Incoming, int32_t P)
{
    const TEffect* e = FindEffect(id);
    if (!e)
        throw std::out_of_range("transition effect id out of range: " + std::to_string(id));
    if (!e->Proc)
        throw std::logic_error(std::string("transition effect not available: ") + e->Name);
    // The effect is given a single width and height for both bitmaps, taken from Target, so the
    // sizes have to agree.
    if (Target.Width() != Incoming.Width() || Target.Height() != Incoming.Height())
        throw std::logic_error("transition bitmaps differ in size");
    const ProgressExtent xy = ProgressExtents(Target.Width(), Target.Height(), P);
    // The effect gets the extents and the plain percentage, and can work from either.
    e->Proc(Target, Incoming, Target.Width(), Target.Height(), xy.X, xy.Y, P);
}

} // namespace qlc
