// The animated GIF player: every frame decoded, then played through once
// and on into the loop, so every frame's disposal is applied (the last one
// when playback wraps to frame 0); each frame's own pixels and the global
// colours looked up as sprites look them up; and, for one input in sixteen
// (the painter waits a frame's time), the background painter started and
// stopped.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "fuzz/Harnesses.h"
#include "platform/gfx/pictures/GifPlayer.h"

namespace qlc::fuzz {
namespace {

void LookUpColours(const GifAnimation& animation, const Bitmap& canvas)
{
    for (size_t f = 0; f <= animation.Frames.size(); ++f) {
        const bool exists = f < animation.Frames.size();
        const int w = exists ? animation.Frames[f].bounds.Width() : 1;
        const int h = exists ? animation.Frames[f].bounds.Height() : 1;
        const int points[][2]
            = { { 0, 0 }, { w - 1, h - 1 }, { w / 2, h / 2 }, { -1, 0 }, { 0, -1 }, { w, 0 }, { 0, h } };
        for (const auto& p : points) {
            const std::optional<Pixel> colour = animation.FramePixel(f, p[0], p[1]);
            const bool inside = exists && p[0] >= 0 && p[1] >= 0 && p[0] < w && p[1] < h;
            if (colour && !inside)
                Fail("a pixel outside its frame has a colour");
            if (colour
                && animation.FindGlobalColour(*colour) >= static_cast<int>(animation.GlobalColours.size()))
                Fail("a global colour index beyond the table");
        }
    }
    if (!canvas.Empty())
        for (const Pixel p : { canvas.At(0, 0), canvas.At(canvas.Width() - 1, canvas.Height() - 1) })
            if (const int i = animation.FindGlobalColour(p);
                i >= 0 && animation.GlobalColours[static_cast<size_t>(i)] != (p & 0x00FFFFFFu))
                Fail("FindGlobalColour names another colour");
}

void Paint(const std::shared_ptr<const GifAnimation>& animation)
{
    std::mutex lock;
    std::condition_variable delivered;
    int offers = 0;
    {
        GifPainter painter(std::make_unique<GifPlayback>(animation, 0x00FF00FF, GifPlayback::MaxSpeedPercent),
            [&](const Bitmap& canvas) {
                std::lock_guard lk(lock);
                // The first offer is turned down, as a busy sprite does.
                if (++offers == 1 || canvas.Width() != animation->Width)
                    return false;
                delivered.notify_all();
                return true;
            });
        std::unique_lock lk(lock);
        delivered.wait_for(lk, std::chrono::milliseconds(40), [&] { return offers >= 2; });
    }
}

} // namespace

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
        LookUpColours(*animation, playback.Canvas());
        if (data.size() % 16 == 0)
            Paint(animation);
    });
}

} // namespace qlc::fuzz
