#pragma once
// Picture preparation: the presenter's frame sizes, the proportional fit and
// centring, the colour mix and Lanczos resampling. None of it needs a window,
// so the slideshow window and the configuration side share it and tests run
// it on plain bitmaps.
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Bitmap32.h"

#include <cstdint>
#include <string>

namespace qlc {

// The presenter's frame size for a quality: 0 is 1024 x 768, 1 is 800 x 600,
// 2 is 640 x 480; false for any other value.
bool QualityFrameSize(int32_t quality, int& width, int& height);
// A plain picture in presenter mode with a quality outside the table uses 800 x 600.
void PlainPictureFrameSize(int32_t quality, int& width, int& height);

// The presenter stretches every frame over the whole screen, so its frames
// take the screen's proportions: a quality's frame size shrunk on one side to
// the proportions of a screenW x screenH screen (800 x 600 on a 16:9 screen
// is 800 x 450), as few pixels as the quality asks for or fewer.
void FrameOfScreenProportions(int w, int h, int screenW, int screenH, int& width, int& height);
// The smallest frame of the screen's proportions that holds a w x h picture
// (for a container the quality does not fit).
void FrameAround(int w, int h, int screenW, int screenH, int& width, int& height);

// How a picture is sized for the screen: what plain pictures (PlainSizing)
// and containers (ContainerSizing) share.
struct ScreenSizing {
    // Sized for the presenter's frame (frameW x frameH, of the screen's
    // proportions), which it stretches over the screen.
    bool presenter = false;
    int frameW = 0, frameH = 0;
    bool stretch = false; // else shown at its own size
    bool proportional = false;
    int screenW = 0, screenH = 0;
    bool transition = false; // the picture comes with a transition
    friend bool operator==(const ScreenSizing&, const ScreenSizing&) = default;
};

// Stretching with the proportional rule: a w x h picture on a screen of
// screenW x screenH. When h * screenW div screenH < w the picture is
// relatively wider: the height becomes screenW / (w / h); otherwise the width
// becomes (w / h) * screenH; halves round to even.
void ProportionalSize(int w, int h, int screenW, int screenH, int& outW, int& outH);

// Centring offsets: (screen - image) div 2 on each axis (negative when the
// picture is larger than the screen).
inline int CentreOffset(int screen, int image)
{
    return (screen - image) / 2;
}

// A colour as the configuration side names it: 0x00BBGGRR, or 0xFF000000 plus
// a system colour index.
using TColor = int32_t;
// The RGB value of a colour (system colours resolved), 0x00BBGGRR.
TColor ColorToRGB(TColor c);
// For each channel a of c1 and b of c2:
// 255 - ((255 - a) * p + (255 - b) * 100) div 100, limited to 0..255.
TColor Mix(TColor c1, TColor c2, int32_t p);

// Bilinear resampling (SmoothResize) is shared with the animation engine
// (animation/AnimationEngine.h).

// Lanczos resampling (3 lobes) of the whole source into the destination's
// current size. The source's stretch filter becomes Lanczos; a picture
// bitmap is copied into a TBitmap32 first.
void StretchLanczos(TBitmap32& source, Bitmap& destination);
void StretchLanczos(const Bitmap& source, Bitmap& destination);

} // namespace qlc
