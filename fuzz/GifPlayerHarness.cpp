// The animated GIF player: every frame decoded, then played through once
// and on into the loop, so every frame's disposal is applied (the last one
// when playback wraps to frame 0).
#include <memory>

#include "fuzz/Harnesses.h"
#include "platform/gfx/GifPlayer.h"

namespace qlc::fuzz {

void RunGifPlayer(Input data)
{
    IgnoringInputErrors([&] {
        auto animation = std::make_shared<const GifAnimation>(GifAnimation::LoadFromMemory(data, "fuzz.gif"));
        // The key colour sprites use for pixels no frame covers.
        GifPlayback playback(animation, 0x00FF00FF, 100);
        for (size_t i = 0; i <= animation->Frames.size(); ++i) {
            const std::optional<uint32_t> next = playback.TimeToNextFrame();
            if (!next)
                break;
            playback.Advance(*next);
        }
        if (playback.Canvas().Width() != animation->Width || playback.Canvas().Height() != animation->Height)
            Fail("the canvas is not the logical screen's size");
    });
}

} // namespace qlc::fuzz
