#pragma once
// The animated GIF sprite (settings type "GIF"): the GIF is decoded once per
// load and played by a background painter that composes each frame and hands
// it over into Frame under the sprite's lock, so the engine never draws a
// half-painted frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "animation/sprites/ImageSprite.h"
#include "platform/gfx/pictures/GifPlayer.h"

namespace qlc {

class TGifObject : public TAnimImgObject {
public:
    TGifObject();
    // Ends the worker and the painter before the bitmaps are freed.
    ~TGifObject() override;

    // Finds and loads the GIF, starts its painter, then the base reset. A
    // missing file ends the reset at once (the sprite draws nothing).
    void Reset() override;
    // Stops the worker, then the painter.
    void Stop() override;
    std::string SaveToText() override;
    void LoadFromText(std::string_view text) override;
    // Driven sprites also play the GIF on by ms.
    void Advance(uint32_t ms) override;

    bool SkipsPixel(Color32 f) const override { return f == TransparentKey; }

    // The playback speed in percent for an "AnimSpeed" value: AnimSpeed x 50
    // - 400 above 10, otherwise AnimSpeed x 10; kept within 0..1000.
    static int PlaybackSpeedPercent(int32_t animSpeed);
    // Applies the sprite's transparency settings and RefreshFrame to the
    // frames of a decoded GIF.
    void ApplyFrameSettings(GifAnimation& gif) const;

    // The loaded animation (frames as adjusted by ApplyFrameSettings).
    std::shared_ptr<const GifAnimation> GifImage;
    int32_t AnimSpeed = 10;
    bool Painting = false; // a painter runs; changed under Lock
    bool RefreshFrame = false;

private:
    // Loads the GIF at FilePath() and starts playing it; failures are
    // swallowed and leave the sprite as far as it got. The caller holds Lock.
    void LoadGif();
    // Stops and frees the painter (no lock taken).
    void StopPainting();
    // Copies a composed canvas into Frame; the caller holds Lock.
    void TakeCanvas(const Bitmap& canvas);

    std::unique_ptr<GifPainter> Painter;
    std::unique_ptr<GifPlayback> m_drivenPlayback; // driven sprites play here instead
};

} // namespace qlc
