// GIF pictures through giflib: the first frame composed over the logical
// screen, and 8-bit pictures of a fixed palette written.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/PictureOnBlack.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include "platform/gfx/pictures/GifMemory.h"

#include <algorithm>
#include <array>
#include <memory>

#include <gif_lib.h>

namespace qlc {

namespace {

// The first frame of a GIF over its logical screen, which starts filled with
// the background colour (onBackground) or with zero words.
Bitmap DecodeGifFirstFrame(ByteSpan data, std::string_view name, bool onBackground)
{
    // Refused here so that giflib is never opened on an empty span and the error can say exactly
    // what is wrong.
    if (data.empty())
        throw PictureError(std::string(name), "the GIF data is empty");
    GifMemorySource src(data);
    int error = 0;
    GifDecoder gif = src.Open(&error);
    if (!gif)
        throw PictureError(std::string(name), "not a valid GIF picture: " + GifErrorText(error));
    // Copies, because a screen of zero size is replaced below by one that fits the frame.
    int screenW = gif->SWidth;
    int screenH = gif->SHeight;

    // -1 means no transparent colour: pixel indices run from 0 to 255, so the comparison in
    // putLine never matches it.
    int transparent = -1;
    // Steps through the records up to the first image, which returns from inside the loop.
    // Reaching the terminator first, or any read error, throws.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            throw PictureError(std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
        if (type == TERMINATE_RECORD_TYPE)
            throw PictureError(std::string(name), "the GIF data holds no image");
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR)
                throw PictureError(
                    std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
            // ext[0] is the block's length, so at least 4 bytes must follow before ext[4] is read.
            // Bit 0 of the flags in ext[1] says whether ext[4] names a transparent index. A later
            // control block replaces an earlier one, also back to none.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                transparent = (ext[1] & 1) ? ext[4] : -1;
            // The remaining sub-blocks must be read off, or the next DGifGetRecordType would start
            // in the middle of the extension. giflib sets ext to null after the last one.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR)
                    throw PictureError(
                        std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            throw PictureError(std::string(name), "cannot read the GIF data: " + GifErrorText(gif->Error));
        const GifImageDesc& desc = gif->Image;
        // Bounds the frame before its sides are added to its offsets and before a line buffer is
        // sized from its width.
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > MaxPictureDimension
            || desc.Height > MaxPictureDimension)
            throw PictureError(std::string(name),
                "invalid GIF frame size (" + std::to_string(desc.Width) + " x " + std::to_string(desc.Height)
                    + ")");
        // A screen without a size grows to the frame's far corner: a 100 x 50 frame at (10, 20)
        // gives 110 x 70.
        if (screenW <= 0 || screenH <= 0) {
            screenW = desc.Left + desc.Width;
            screenH = desc.Top + desc.Height;
        }
        CheckPictureSize(screenW, screenH, name);
        CheckPlausiblePixels(desc.Width, desc.Height, data.size(), name);
        // A screen the frame does not cover holds only background beside
        // it: it is taken as far as the data could plausibly describe. (A
        // frame placed at or past the screen's far corner covers none of it.)
        if (desc.Left > 0 || desc.Top > 0 || screenW > desc.Left + desc.Width
            || screenH > desc.Top + desc.Height)
            CheckPlausiblePixels(screenW, screenH, data.size(), name);
        // The frame's own palette takes precedence over the global one.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        // The palette as pixel words; indices beyond the palette are black.
        std::array<Pixel, 256> palette {};
        if (map && map->Colors)
            for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
                palette[static_cast<size_t>(i)]
                    = RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
        // The background index refers to the global palette even when the frame brings its own. An
        // index outside that palette leaves the background black.
        Pixel background = 0;
        if (onBackground && gif->SColorMap && gif->SColorMap->Colors && gif->SBackGroundColor >= 0
            && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
            const GifColorType& c = gif->SColorMap->Colors[gif->SBackGroundColor];
            background = RGB(c.Red, c.Green, c.Blue);
        }
        Bitmap out;
        try {
            // The fill is what remains wherever putLine writes nothing, beside the frame and under
            // its transparent pixels.
            out.Resize(screenW, screenH, background);
        } catch (const std::bad_alloc&) {
            throw PictureError(std::string(name), "not enough memory for the picture");
        }
        std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
        // Visible columns of the frame on the screen.
        const int x0 = std::max(0, desc.Left);
        // The frame is clipped to the screen: 60 columns at Left 70 on a screen 100 wide give x0 =
        // 70 and x1 = 100, so 30 are drawn. A frame wholly to the right gives x0 >= x1 and draws
        // nothing.
        const int x1 = std::min(screenW, desc.Left + desc.Width);
        auto putLine = [&](int frameRow) {
            const int y = desc.Top + frameRow;
            if (y < 0 || y >= screenH || x0 >= x1)
                return;
            Pixel* row = out.Row(y);
            const GifPixelType* src = line.data() + (x0 - desc.Left);
            for (int x = x0; x < x1; ++x, ++src)
                if (*src != transparent)
                    row[x] = palette[*src];
        };
        // Fills the shared line buffer that putLine then draws, so it has to run first. Rows
        // outside the screen are read too, since the compressed rows can only be decoded in
        // sequence.
        auto readLine = [&] {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR)
                throw PictureError(
                    std::string(name), "cannot decode the GIF image: " + GifErrorText(gif->Error));
        };
        // Interlaced rows are stored in four passes. With 10 rows the order is 0, 8, then 4, then
        // 2, 6, then 1, 3, 5, 7, 9.
        if (desc.Interlace) {
            static constexpr int start[] = { 0, 4, 2, 1 };
            static constexpr int step[] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int r = start[pass]; r < desc.Height; r += step[pass]) {
                    readLine();
                    putLine(r);
                }
        } else {
            for (int r = 0; r < desc.Height; ++r) {
                readLine();
                putLine(r);
            }
        }
        return out;
    }
}

// 6 x 7 x 6 colour cube: red and blue in 6 levels, green in 7.
constexpr int GifRedLevels = 6, GifGreenLevels = 7, GifBlueLevels = 6;

} // namespace

Bitmap DecodeGif(ByteSpan data, std::string_view name)
{
    return DecodeGifFirstFrame(data, name, true);
}

// Differs from DecodeGif only in the fill; pixels the frame draws come out the same.
Bitmap DecodeGifOnBlack(ByteSpan data, std::string_view name)
{
    return DecodeGifFirstFrame(data, name, false);
}

std::vector<uint8_t> EncodeGif(const Bitmap& bitmap)
{
    // GIF stores width and height in 16 bits.
    if (bitmap.Empty() || bitmap.Width() > 65535 || bitmap.Height() > 65535)
        throw PictureError("(bitmap)", "cannot write this bitmap as GIF");
    std::vector<uint8_t> bytes;
    // giflib hands its output to this callback, which appends it to the vector passed as UserData.
    // Returning n reports everything as written.
    auto write = [](GifFileType* gif, const GifByteType* buf, int n) -> int {
        auto* outBytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
        outBytes->insert(outBytes->end(), buf, buf + n);
        return n;
    };
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, write, &error);
    if (!gif)
        throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(error));
    // Closes the encoder when an exception leaves the function. It is declared after bytes and so
    // destroyed before it, which matters because closing still writes through the callback.
    struct Closer {
        GifFileType* gif;
        ~Closer()
        {
            if (gif) {
                int err = 0;
                EGifCloseFile(gif, &err);
            }
        }
    } closer { gif };
    struct MapFree {
        void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
    };
    // giflib accepts only powers of two as palette sizes, hence 256 entries for the 252 colours of
    // the cube.
    std::unique_ptr<ColorMapObject, MapFree> map(GifMakeMapObject(256, nullptr));
    if (!map)
        throw PictureError("(bitmap)", "cannot encode GIF: out of memory");
    // Blue varies fastest, then green, then red. The index computed for each pixel below relies on
    // this order.
    int i = 0;
    for (int r = 0; r < GifRedLevels; ++r)
        for (int g = 0; g < GifGreenLevels; ++g)
            for (int b = 0; b < GifBlueLevels; ++b, ++i) {
                map->Colors[i].Red = static_cast<GifByteType>(r * 255 / (GifRedLevels - 1));
                map->Colors[i].Green = static_cast<GifByteType>(g * 255 / (GifGreenLevels - 1));
                map->Colors[i].Blue = static_cast<GifByteType>(b * 255 / (GifBlueLevels - 1));
            }
    for (; i < 256; ++i)
        map->Colors[i] = GifColorType { 0, 0, 0 };
    const int w = bitmap.Width(), h = bitmap.Height();
    auto fail = [&] { throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(gif->Error)); };
    if (EGifPutScreenDesc(gif, w, h, 8, 0, map.get()) == GIF_ERROR)
        fail();
    // Without a palette of its own, the image uses the global one just written.
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_ERROR)
        fail();
    static constexpr int bayer[4][4]
        = { { 0, 8, 2, 10 }, { 12, 4, 14, 6 }, { 3, 11, 1, 9 }, { 15, 7, 13, 5 } };
    std::vector<GifPixelType> line(static_cast<size_t>(w));
    // For value 100 and 6 levels, scaled is 8000 + threshold * 255, divided by 4080: threshold 0
    // gives level 1, thresholds 1 to 15 give level 2. The mix across a tile approximates the exact
    // 1.96.
    auto quantize = [](int value, int levels, int threshold) {
        // value 0..255 to a level with ordered dithering; threshold 0..15.
        const int scaled = value * (levels - 1) * 16 + threshold * 255;
        return std::min(levels - 1, scaled / (255 * 16));
    };
    for (int y = 0; y < h; ++y) {
        const Pixel* row = bitmap.Row(y);
        for (int x = 0; x < w; ++x) {
            // The threshold depends only on the position within a 4 x 4 tile, and all three
            // channels share it.
            const int t = bayer[y & 3][x & 3];
            const int r = quantize(RedOf(row[x]), GifRedLevels, t);
            const int g = quantize(GreenOf(row[x]), GifGreenLevels, t);
            const int b = quantize(BlueOf(row[x]), GifBlueLevels, t);
            // The palette position follows directly from the levels, without a colour search. The
            // largest is (5 * 7 + 6) * 6 + 5 = 251, which fits a byte.
            line[static_cast<size_t>(x)]
                = static_cast<GifPixelType>((r * GifGreenLevels + g) * GifBlueLevels + b);
        }
        if (EGifPutLine(gif, line.data(), w) == GIF_ERROR)
            fail();
    }
    // The explicit close frees the encoder, so closer must let go first or it would be closed
    // twice. Closing here rather than in the destructor lets a failure be reported, and bytes is
    // complete only afterwards.
    closer.gif = nullptr;
    if (EGifCloseFile(gif, &error) == GIF_ERROR)
        throw PictureError("(bitmap)", "cannot encode GIF: " + GifErrorText(error));
    return bytes;
}

// Encoding finishes before SaveBytes is called, so a failed encode leaves an existing file
// untouched.
void SaveGif(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeGif(bitmap), path);
}

} // namespace qlc
