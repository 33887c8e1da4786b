// A container's sprite settings text, read into the sprite list as the
// animation engine does and written back by each sprite; then the sprites
// start over a picture and move for a while, as the slideshow runs them,
// so every value read is used: the start (Reset, StartCoordinate for the
// position types), the ticks with their wandering, the display times and
// durations passed by jumps of the clock, and a restart at another size.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "animation/sprites/Sprite.h"
#include "fuzz/Harnesses.h"
#include "fuzz/QuietMessages.h"
#include "fuzz/animation/SpritePictures.h"
#include "platform/core/cpu/Ticks.h"

namespace qlc::fuzz {
namespace {

void CheckPlaces(const TAnimObjects& sprites)
{
    for (const auto& sprite : sprites.Items) {
        if (!sprite)
            continue;
        const int32_t left = sprite->GetLeft();
        const int32_t top = sprite->GetTop();
        if (left < -TAnimObject::FarOff || left > TAnimObject::FarOff || top < -TAnimObject::FarOff
            || top > TAnimObject::FarOff)
            Fail("a sprite is drawn farther off than FarOff");
    }
}

} // namespace

void RunSprites(Input data)
{
    QuietToolkitMessages();
    TAnimObjects sprites;
    LoadFromText(sprites, { reinterpret_cast<const char*>(data.data()), data.size() });
    for (auto& sprite : sprites.Items)
        if (sprite)
            (void)sprite->SaveToText();
    if (sprites.Items.empty())
        return;

    UseScratchSpritePictures(sprites);
    // The seed the sprites reseed from follows the input, so a run repeats.
    uint32_t seed = 2166136261u;
    for (const uint8_t b : data.first(std::min<size_t>(data.size(), 64)))
        seed = (seed ^ b) * 16777619u;
    ManualClock clock(1000, seed);
    SetSpritesDriven(sprites, true);
    StartSprites(sprites, 320, 240, 640, 480, clock);
    for (int step = 0; step < 8; ++step) {
        // Long jumps pass the display times and durations (a minute by default).
        clock.Advance(step % 2 == 0 ? 40 : 61000);
        AdvanceSprites(sprites, 40);
        CheckPlaces(sprites);
    }
    for (const auto& sprite : sprites.Items)
        for (uint8_t type = 0; sprite && type <= 6; ++type) {
            (void)StartCoordinate(type, sprite->Area.left, sprite->Area.right, sprite->PosLeft);
            (void)StartCoordinate(type, sprite->Area.top, sprite->Area.bottom, sprite->PosTop);
        }
    // Started again over a picture without a design size.
    StartSprites(sprites, 1, 1, 0, 0, clock);
    AdvanceSprites(sprites, 20);
    CheckPlaces(sprites);
}

} // namespace qlc::fuzz
