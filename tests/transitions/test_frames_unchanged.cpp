// Every effect's frames on two screen sizes, hashed and held against recorded
// tables: one at P = 25, 50 and 75, one at the ends, where the extents are a
// pixel or two from nothing or from the whole picture. The fast paths are compared with their
// plain forms elsewhere; this catches a change that moves both at once, so
// that speed work can never alter what an effect shows. An intended change
// of an effect's look regenerates its line: run the test with
// QLC_PRINT_FRAME_HASHES=1 and copy the printed table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/core/numbers/Random.h"
#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace qlc {
namespace {

struct FrameHash {
    int id;
    uint64_t hash;
};

#include "tests/transitions/FrameHashes.inc"
#include "tests/transitions/FrameHashesAtTheEnds.inc"

constexpr int kMiddleProgress[] = { 25, 50, 75 };
constexpr int kEndProgress[] = { 0, 1, 2, 3, 5, 10, 90, 95, 97, 98, 99, 100 };

Bitmap Outgoing(int w, int h)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = (static_cast<Pixel>(x * 7) ^ static_cast<Pixel>(y * 13)) & 0xFFFFFFu;
    return b;
}

Bitmap Incoming(int w, int h)
{
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = (static_cast<Pixel>(x * 5 + y * 3) * 2654435761u) & 0xFFFFFFu;
    return b;
}

void Mix(uint64_t& h, uint64_t v)
{
    // FNV-1a over the value's eight bytes.
    for (int i = 0; i < 8; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 1099511628211ull;
    }
}

// FNV-1a over whole pixels: a step per pixel instead of eight keeps the
// table of many progress values quick, and still tells every single changed
// pixel (both steps are one-to-one).
void MixPixel(uint64_t& h, uint64_t v)
{
    h ^= v;
    h *= 1099511628211ull;
}

using MixFunction = void (*)(uint64_t&, uint64_t);

uint64_t EffectFramesHash(int id, std::span<const int> progresses, MixFunction mix)
{
    uint64_t h = 14695981039346656037ull;
    // An even and an odd size, so that centred and halved extents round
    // both ways.
    for (auto [w, h2] : { std::pair { 320, 200 }, std::pair { 641, 359 } }) {
        const Bitmap out = Outgoing(w, h2);
        const Bitmap in = Incoming(w, h2);
        for (int progress : progresses) {
            Bitmap target = out;
            SetRandSeed(static_cast<uint32_t>(0x5EED0000 + id * 100 + progress));
            const ProgressExtent xy = ProgressExtents(w, h2, progress);
            FindEffect(id)->Proc(target, in, w, h2, xy.X, xy.Y, progress);
            for (int y = 0; y < h2; ++y) {
                const Pixel* row = target.Row(y);
                for (int x = 0; x < w; ++x)
                    mix(h, row[x] & 0xFFFFFFu);
            }
        }
    }
    return h;
}

void ExpectUnchanged(std::span<const FrameHash> table, std::span<const int> progresses, MixFunction mix)
{
    const bool print = std::getenv("QLC_PRINT_FRAME_HASHES") != nullptr;
    int checked = 0;
    for (const FrameHash& expected : table) {
        ASSERT_TRUE(EffectAvailable(expected.id)) << expected.id;
        const uint64_t got = EffectFramesHash(expected.id, progresses, mix);
        if (print)
            std::printf("    { %d, 0x%016llxull },\n", expected.id, static_cast<unsigned long long>(got));
        EXPECT_EQ(got, expected.hash) << "effect " << expected.id << " " << FindEffect(expected.id)->Name;
        ++checked;
    }
    int available = 0;
    for (int id = 1; id <= kEffectCount; ++id)
        available += EffectAvailable(id) ? 1 : 0;
    EXPECT_EQ(checked, available) << "an available effect has no hash in the table";
}

TEST(EffectFrames, UnchangedFromTheCheckedLook)
{
    ExpectUnchanged(kFrameHashes, kMiddleProgress, Mix);
}

TEST(EffectFrames, UnchangedAtTheEndsOfTheirProgress)
{
    ExpectUnchanged(kFrameHashesAtTheEnds, kEndProgress, MixPixel);
}

} // namespace
} // namespace qlc
