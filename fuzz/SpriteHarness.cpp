// A container's sprite settings text, read into the sprite list as the
// animation engine does, then written back by each sprite.
#include <string_view>

#include "animation/Sprite.h"
#include "fuzz/Harnesses.h"

namespace qlc::fuzz {

void RunSprites(Input data)
{
    TAnimObjects sprites;
    LoadFromText(sprites, { reinterpret_cast<const char*>(data.data()), data.size() });
    for (auto& sprite : sprites.Items)
        if (sprite)
            (void)sprite->SaveToText();
}

} // namespace qlc::fuzz
