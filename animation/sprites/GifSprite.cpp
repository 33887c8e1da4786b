/*
 * Plays an animated GIF as a sprite by copying each composed canvas into Frame. LoadFromText only
 * stores settings; Reset then finds and decodes the file, and playback follows one of two paths. A
 * driven sprite is stepped by Advance, while any other gets a painter that delivers canvases
 * through a callback. Both paths end in TakeCanvas, and StopPainting tears down whichever is in
 * use.
 */
#include "animation/sprites/GifSprite.h"

#include <algorithm>
#include <cstring>

#include "platform/core/text/Log.h"

namespace qlc {

TGifObject::TGifObject()
{
    TransparentType = 0;
    Painting = false;
    SetCombine(Frame, false);
    SetCombine(MirrorFrame, true);
}

TGifObject::~TGifObject()
{
    EndWorker();
    StopPainting();
}

// Both formulas give 100 at 10, so the curve has no jump there: 5 gives 50, 12 gives 200, and 28
// already reaches 1000. Negative values clamp to 0. The 64-bit arithmetic keeps large settings
// from overflowing before the clamp.
int TGifObject::PlaybackSpeedPercent(int32_t animSpeed)
{
    const int64_t speed
        = animSpeed > 10 ? static_cast<int64_t>(animSpeed) * 50 - 400 : static_cast<int64_t>(animSpeed) * 10;
    return static_cast<int>(std::clamp<int64_t>(speed, 0, GifPlayback::MaxSpeedPercent));
}

void TGifObject::ApplyFrameSettings(GifAnimation& gif) const
{
    for (size_t i = 0; i < gif.Frames.size(); ++i) {
        GifFrame& frame = gif.Frames[i];
        GifControl& control = frame.control;
        if (control.present) {
            control.transparent = Transparent;
            int idx = -1;
            if (TransparentType == 1) {
                // Type 1 takes the colour of the frame's bottom-left pixel.
                const auto corner = gif.FramePixel(i, 0, frame.bounds.Height() - 1);
                idx = corner ? gif.FindGlobalColour(*corner) : -1;
            } else if (TransparentType == 2) {
                idx = gif.FindGlobalColour(SettingsColorToColor32(TransparentColor) & 0x00FFFFFFu);
            }
            // Type 0 keeps the index stored in the file. For other types, a colour missing from
            // the global table turns transparency off for this frame, as does a type above 2,
            // which leaves idx at -1.
            if (TransparentType != 0) {
                if (idx < 0)
                    control.transparent = false;
                else
                    control.transparentIndex = idx;
            }
            // Only frames with an extension of their own restore the
            // background; the others keep their disposal.
            if (RefreshFrame)
                control.disposal = GifDisposeBackground;
        }
    }
}

void TGifObject::StopPainting()
{
    if (Painter) {
        Painter->Stop();
        Painter.reset();
    }
    m_drivenPlayback.reset();
    Painting = false;
}

void TGifObject::TakeCanvas(const Bitmap& canvas)
{
    // The copy below assumes equal sizes, so a canvas of another size is dropped and Frame keeps
    // its picture.
    if (Frame.Width() != canvas.Width() || Frame.Height() != canvas.Height())
        return;
    std::memcpy(Frame.Bits(), canvas.Bits(), canvas.PixelCount() * sizeof(Pixel));
}

void TGifObject::LoadGif()
{
    try {
        // The old painter must be gone before Frame is replaced, since its callback writes there.
        // If decoding then fails, the previous picture stays but no longer moves.
        StopPainting();
        auto gif = std::make_shared<GifAnimation>(GifAnimation::LoadFromFile(FilePath()));
        ApplyFrameSettings(*gif);
        GifImage = gif;
        const int speed = PlaybackSpeedPercent(AnimSpeed);
        const int w = gif->Width;
        const int h = gif->Height;

        TBitmap32 frame(w, h, FillKey);
        SetCombine(frame, false);
        TBitmap32 mirror(w, h, FillKey);
        SetCombine(mirror, true);
        Frame = std::move(frame);
        MirrorFrame = std::move(mirror);
        TransparentKey = FillKey;

        auto playback = std::make_unique<GifPlayback>(gif, FillKey, speed);
        // The first frame at once, so the sprite has a picture from the start.
        TakeCanvas(playback->Canvas());
        if (Driven) {
            m_drivenPlayback = std::move(playback);
        } else {
            Painter = std::make_unique<GifPainter>(std::move(playback), [this](const Bitmap& canvas) {
                // Never waits: Stop holds Lock while it stops the painter, so a callback blocked
                // here could keep that from finishing. False reports that the canvas was not
                // taken.
                std::unique_lock lk(Lock, std::try_to_lock);
                if (!lk.owns_lock())
                    return false;
                TakeCanvas(canvas);
                return true;
            });
        }
        Painting = true;
        FrameWidth = w;
        FrameHeight = h;
    } catch (const std::exception& e) {
        // A GIF that cannot be loaded leaves the sprite as far as it got.
        VerboseOnce("cannot load the sprite GIF " + FilePath() + ": " + e.what());
    }
}

void TGifObject::Reset()
{
    if (!FindFile())
        return;
    LoadGif();
    // Must follow LoadGif, which replaces both bitmaps and with them their master alpha.
    SetOpacity();
    TAnimObject::Reset();
}

void TGifObject::Stop()
{
    TAnimObject::Stop();
    std::lock_guard lk(Lock);
    StopPainting();
}

void TGifObject::Advance(uint32_t ms)
{
    TAnimObject::Advance(ms);
    if (m_drivenPlayback && m_drivenPlayback->Advance(ms))
        TakeCanvas(m_drivenPlayback->Canvas());
}

void TGifObject::LoadFromText(std::string_view text)
{
    Settings = IniFile::FromText(text);
    const std::string s = Section();
    Filename = Settings.ReadString(s, "Filename", "");
    AnimSpeed = Settings.ReadInteger(s, "AnimSpeed", 10);
    Transparent = Settings.ReadBool(s, "Transparent", true);
    // Only the low byte counts, so 258 is read as 2.
    TransparentType = static_cast<uint8_t>(Settings.ReadInteger(s, "TransparentType", 0) & 0xFF);
    TransparentColor = Settings.ReadInteger(s, "TransparentColor", 0);
    RefreshFrame = Settings.ReadBool(s, "RefreshFrame", false);
    LoadCommon(text);
}

std::string TGifObject::SaveToText()
{
    WriteCommon();
    const std::string s = Section();
    Settings.WriteString(s, "ObjType", "GIF");
    Settings.WriteString(s, "Filename", Filename);
    Settings.WriteInteger(s, "AnimSpeed", AnimSpeed);
    Settings.WriteBool(s, "Transparent", Transparent);
    Settings.WriteInteger(s, "TransparentType", TransparentType);
    Settings.WriteInteger(s, "TransparentColor", TransparentColor);
    Settings.WriteBool(s, "RefreshFrame", RefreshFrame);
    return Settings.Text();
}

} // namespace qlc
