// The picture loader from memory, one harness per format. JPEG also goes
// through the scaled decode the thumbnails use.
#include "fuzz/Harnesses.h"
#include "fuzz/QuietMessages.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc::fuzz {
namespace {

void Decode(Input data, PictureFormat format)
{
    QuietToolkitMessages();
    IgnoringInputErrors([&] {
        const Bitmap picture = DecodePicture(data, format, "fuzz");
        if (picture.Width() < 1 || picture.Height() < 1 || picture.Width() > MaxPictureDimension
            || picture.Height() > MaxPictureDimension || picture.PixelCount() > MaxDecodePixels)
            Fail("a decoded picture is outside the picture limits");
    });
}

} // namespace

void RunPictureJpeg(Input data)
{
    Decode(data, PictureFormat::Jpeg);
    IgnoringInputErrors([&] { (void)DecodeJpegScaled(data, "fuzz", 160, 120); });
}

void RunPictureBmp(Input data)
{
    Decode(data, PictureFormat::Bmp);
}

void RunPictureGif(Input data)
{
    Decode(data, PictureFormat::Gif);
}

void RunPicturePng(Input data)
{
    Decode(data, PictureFormat::Png);
}

} // namespace qlc::fuzz
