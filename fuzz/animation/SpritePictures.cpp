/*
 * Gives image sprites small picture files to load in place of the names their settings text held.
 * The first call writes three stills and a two-frame GIF to the scratch folder; later calls only
 * hand out the same paths. Sprites of other kinds are left as they are.
 */
#include "fuzz/animation/SpritePictures.h"

#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "fuzz/ScratchFolder.h"
#include "platform/gfx/pictures/GifPlayer.h"
#include "platform/gfx/pictures/Picture.h"

#include <array>
#include <string>

namespace qlc::fuzz {
namespace {

struct Pictures {
    std::array<std::string, 3> stills;
    std::string animation;

    Pictures()
    {
        const std::array<std::pair<int, int>, 3> sizes { { { 1, 1 }, { 7, 5 }, { 64, 40 } } };
        for (size_t i = 0; i < sizes.size(); ++i) {
            Bitmap b(sizes[i].first, sizes[i].second);
            // Colours vary with position: (1, 0) gives 37 * 0x010203, which is 0x254A6F.
            for (int y = 0; y < b.Height(); ++y)
                for (int x = 0; x < b.Width(); ++x)
                    b.At(x, y) = static_cast<Pixel>((x * 37 + y * 91) * 0x010203u) & 0xFFFFFFu;
            stills[i] = ScratchFolder() + "sprite" + std::to_string(i) + ".bmp";
            SaveBmp(b, stills[i]);
        }
        GifWriteSpec spec;
        spec.width = 6;
        spec.height = 4;
        spec.globalColours = { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF };
        for (int f = 0; f < 2; ++f) {
            GifWriteFrame frame;
            frame.bounds = Rect { f, 0, 6, 4 };
            // Frame 0 is filled with index 1 and frame 1 with index 2, so the transparent index 0
            // matches no pixel of either.
            frame.indices.assign(static_cast<size_t>(frame.bounds.Width() * 4), static_cast<uint8_t>(f + 1));
            frame.transparentIndex = f == 1 ? 0 : -1;
            frame.disposal = f == 0 ? GifDisposeBackground : GifDisposeKeep;
            frame.delayCs = 2;
            spec.frames.push_back(frame);
        }
        animation = ScratchFolder() + "sprite.gif";
        SaveAnimatedGif(spec, animation);
    }
};

} // namespace

void UseScratchSpritePictures(TAnimObjects& sprites)
{
    static const Pictures pictures;
    size_t n = 0;
    // Only stills advance n, so GIF sprites between them do not disturb the rotation: the fourth
    // still sprite gets the 1 by 1 picture again.
    for (auto& item : sprites.Items)
        if (auto* sprite = dynamic_cast<TAnimImgObject*>(item.get()))
            sprite->Filename = dynamic_cast<TGifObject*>(sprite)
                ? pictures.animation
                : pictures.stills[n++ % pictures.stills.size()];
}

} // namespace qlc::fuzz
