// Bitmap copies and resampling; picture decoding and writing.
#include <gtest/gtest.h>

#include <gif_lib.h>
#include <jpeglib.h>

#include <cstdlib>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Scale.h"
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/PictureOnBlack.h"
#include "platform/test_png_chunks.h"

using namespace qlc;
using namespace qlc::pngtest;

namespace {

// A bitmap whose every pixel is distinct: (x, y) -> RGB(x, y, x ^ y).
Bitmap Pattern(int w, int h)
{
    Bitmap b(w, h);
    // The casts keep the low eight bits, so the colours are distinct only up to 256 x 256 pixels
    // and repeat beyond that.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x ^ y));
    return b;
}

// A smooth picture that JPEG keeps close.
Bitmap Gradient(int w, int h)
{
    Bitmap b(w, h);
    // The last column and row reach exactly 255: at width 97, x = 96 gives 96 * 255 / 96. A side
    // of one pixel divides by 1 instead of 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.At(x, y) = RGB(static_cast<uint8_t>(x * 255 / std::max(1, w - 1)),
                static_cast<uint8_t>(y * 255 / std::max(1, h - 1)), 128);
    return b;
}

// Walks the size of the first bitmap, so the second must be at least as large. The fourth byte is
// left out of the comparison; FourthBytesClear covers it.
int MaxChannelDifference(const Bitmap& a, const Bitmap& b)
{
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Pixel p = a.At(x, y), q = b.At(x, y);
            worst = std::max({ worst, std::abs(RedOf(p) - RedOf(q)), std::abs(GreenOf(p) - GreenOf(q)),
                std::abs(BlueOf(p) - BlueOf(q)) });
        }
    return worst;
}

bool FourthBytesClear(const Bitmap& b)
{
    for (size_t i = 0; i < b.PixelCount(); ++i)
        if (b.Bits()[i] >> 24)
            return false;
    return true;
}

// Owns a fresh directory for one test. The destructor removes it with its contents, also when an
// ASSERT leaves the test early.
class TempDir {
public:
    TempDir()
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/qlc-gfx-XXXXXX";
        m_path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& data)
{
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before a caller loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Rewrites the frame size in a baseline JPEG's SOF0 marker.
void PatchJpegSize(std::vector<uint8_t>& jpeg, int width, int height)
{
    // The search starts after the two-byte start marker, and the bound keeps the highest index
    // used, i + 8, inside the data. After the marker come two length bytes and one precision byte,
    // then height and width, each with the high byte first.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return;
        }
    // FAIL returns from this function only, which is why it has to return void; the calling test
    // carries on.
    FAIL() << "no SOF0 marker";
}

} // namespace

// ------------------------------------------------------------------ Bitmap

TEST(BitmapCopy, CopyRectClipsBothSides)
{
    struct Case {
        int x, y;
        Rect src;
        Rect expectTarget; // where pixels land
        int srcLeft, srcTop; // source pixel that lands at expectTarget's corner
    };
    // Clipping one side moves the other along. With the target at (-2, -1), two columns and one
    // row are lost, so source pixel (2, 1) lands at (0, 0) and 2 x 3 pixels remain. A source rect
    // starting at (-3, -2) moves the target corner to (3, 2) in the same way.
    const Case cases[] = {
        { 2, 3, { 0, 0, 4, 4 }, { 2, 3, 6, 7 }, 0, 0 }, // plain copy inside
        { -2, -1, { 0, 0, 4, 4 }, { 0, 0, 2, 3 }, 2, 1 }, // target above and left
        { 8, 8, { 0, 0, 4, 4 }, { 8, 8, 10, 10 }, 0, 0 }, // target past right and bottom
        { 0, 0, { -3, -2, 2, 2 }, { 3, 2, 5, 4 }, 0, 0 }, // source rect starts outside the source
        { 1, 1, { 14, 14, 20, 20 }, { 1, 1, 3, 3 }, 14, 14 }, // source rect ends outside the source
    };
    const Bitmap src = Pattern(16, 16);
    for (const Case& c : cases) {
        // This fill colour does not occur in the 16 x 16 pattern, so a pixel written outside the
        // expected target is noticed.
        Bitmap dst(10, 10, 0xABCDEF);
        dst.CopyRect(c.x, c.y, src, c.src);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.expectTarget.left && x < c.expectTarget.right
                    && y >= c.expectTarget.top && y < c.expectTarget.bottom;
                const Pixel want = inside
                    ? src.At(c.srcLeft + x - c.expectTarget.left, c.srcTop + y - c.expectTarget.top)
                    : Pixel { 0xABCDEF };
                ASSERT_EQ(dst.At(x, y), want)
                    << "case at " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
}

TEST(BitmapCopy, NothingOutsideAndEmptyCases)
{
    Bitmap dst(4, 4, 7);
    const Bitmap before = dst;
    dst.CopyRect(100, 100, Pattern(8, 8), Rect { 0, 0, 8, 8 });
    // Eight columns starting at -8 end exactly at column 0: the block touches the bitmap without
    // covering a pixel of it.
    dst.CopyRect(-8, 0, Pattern(8, 8), Rect { 0, 0, 8, 8 });
    // Left equals right, so this rect is empty although it is four rows high.
    dst.CopyRect(0, 0, Pattern(8, 8), Rect { 5, 5, 5, 9 });
    dst.CopyRect(0, 0, Bitmap(), Rect { 0, 0, 3, 3 });
    EXPECT_EQ(dst, before);
}

TEST(BitmapCopy, OverlappingCopyInsideOneBitmap)
{
    // Each shift is smaller than the 7 x 7 block, so source and target overlap. Both signs are
    // needed: a copy running in one fixed direction would overwrite rows or columns it has yet to
    // read for one of them.
    for (const auto& [dx, dy] :
        std::vector<std::pair<int, int>> { { 0, 3 }, { 0, -3 }, { 3, 0 }, { -3, 0 }, { 2, 2 }, { -2, -2 } }) {
        Bitmap b = Pattern(16, 16);
        // The expected pixels come from this earlier copy, because the call changes part of its
        // own source.
        const Bitmap original = b;
        b.CopyRect(4 + dx, 4 + dy, b, Rect { 4, 4, 11, 11 });
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(b.At(4 + dx + x, 4 + dy + y), original.At(4 + x, 4 + y)) << dx << "," << dy;
    }
}

TEST(BitmapCopy, CropFillRectAndSetSizeKeep)
{
    const Bitmap src = Pattern(8, 6);
    // The rect reaches past the 8 x 6 source and is cut to columns 5 to 7 and rows 4 to 5, so the
    // result is 3 x 2 and not the requested size.
    const Bitmap crop = src.Crop(Rect { 5, 4, 20, 20 });
    ASSERT_EQ(crop.Width(), 3);
    ASSERT_EQ(crop.Height(), 2);
    EXPECT_EQ(crop.At(0, 0), src.At(5, 4));
    EXPECT_EQ(crop.At(2, 1), src.At(7, 5));
    EXPECT_TRUE(src.Crop(Rect { 9, 0, 12, 3 }).Empty());

    Bitmap f(5, 5, 1);
    // Only columns 0 and 1 of rows 3 and 4 lie inside, four pixels. Counting over the whole bitmap
    // also catches strays elsewhere.
    f.FillRect(Rect { -2, 3, 2, 9 }, 9);
    int nines = 0;
    for (size_t i = 0; i < f.PixelCount(); ++i)
        nines += f.Bits()[i] == 9;
    EXPECT_EQ(nines, 4);
    EXPECT_EQ(f.At(1, 4), 9u);
    EXPECT_EQ(f.At(2, 4), 1u);

    Bitmap k = Pattern(4, 4);
    // The width grows while the height shrinks, so the row length changes and kept pixels have to
    // stay at their (x, y), not at their position in the buffer. New columns get the fill value.
    k.SetSizeKeep(6, 2, 0x55);
    EXPECT_EQ(k.Width(), 6);
    EXPECT_EQ(k.At(3, 1), Pattern(4, 4).At(3, 1));
    EXPECT_EQ(k.At(4, 0), 0x55u);
}

TEST(Scale, AreaAverageAndEnlarge)
{
    Bitmap b(4, 2);
    b.Fill(RGB(0, 0, 0));
    b.At(0, 0) = RGB(200, 100, 40);
    b.At(1, 1) = RGB(200, 100, 40);
    // Each result pixel averages a 2 x 2 block. Both bright pixels fall in the left block, two of
    // four, so 200 becomes 100; the right block is all black.
    const Bitmap half = ScaleBitmapArea(b, 2, 1);
    ASSERT_EQ(half.Width(), 2);
    EXPECT_EQ(half.At(0, 0), RGB(100, 50, 20));
    EXPECT_EQ(half.At(1, 0), RGB(0, 0, 0));
    // Each source pixel covers a 2 x 2 block when enlarged, so (1, 2) comes from source (0, 1).
    const Bitmap big = ScaleBitmapArea(Pattern(2, 2), 4, 4);
    EXPECT_EQ(big.At(3, 3), Pattern(2, 2).At(1, 1));
    EXPECT_EQ(big.At(1, 2), Pattern(2, 2).At(0, 1));
    EXPECT_TRUE(ScaleBitmapArea(Bitmap(), 3, 3).Empty());
}

// ------------------------------------------------------------------ formats

TEST(PictureFormat, ByExtension)
{
    // Only the part after the last dot of the file name counts, in any letter case: a dot in a
    // directory name is ignored, "a.jpg.txt" is not a JPEG, and "jpg" without a dot has no
    // extension.
    const std::pair<const char*, PictureFormat> cases[] = {
        { "a.jpg", PictureFormat::Jpeg },
        { "C:\\x\\B.JPEG", PictureFormat::Jpeg },
        { "a.JpE", PictureFormat::Jpeg },
        { "dir.gif/a.bmp", PictureFormat::Bmp },
        { "a.GIF", PictureFormat::Gif },
        { "a.png", PictureFormat::Png },
        { "a.qlp", PictureFormat::Unknown },
        { "jpg", PictureFormat::Unknown },
        { "a.jpg.txt", PictureFormat::Unknown },
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(PictureFormatFromExtension(path), format) << path;
    EXPECT_TRUE(IsPlainPictureFile("x/Y.Jpg"));
    EXPECT_TRUE(IsPlainPictureFile("x/Y.jpeg"));
    EXPECT_TRUE(IsPlainPictureFile("x/Y.PNG"));
    EXPECT_FALSE(IsPlainPictureFile("x/Y.QLP"));
    EXPECT_FALSE(IsPlainPictureFile("x/Y.jfif"));
}

TEST(PictureFormat, PlainPictureFilesByExtension)
{
    // Plain pictures, in any letter case; every other extension is a container.
    for (const char* plain :
        { "/x/a.JPG", "/x/a.bmp", "C:\\x\\a.Gif", "/x/a.jpeg", "/x/a.JPE", "/x/a.png", "/x/a.b.PnG" })
        EXPECT_TRUE(IsPlainPictureFile(plain)) << plain;
    for (const char* container :
        { "/x/a.qlp", "/x.jpg/a", "/x/a.jfif", "/x/a.dib", "/x/a.tif", "/x/png", "/x/a.png.qlp" })
        EXPECT_FALSE(IsPlainPictureFile(container)) << container;
}

TEST(Jpeg, RoundTripAndFourthByte)
{
    const Bitmap src = Gradient(97, 61); // odd sizes: partial MCUs
    const std::vector<uint8_t> jpeg = EncodeJpeg(src, 95);
    EXPECT_EQ(ReadJpegSize(jpeg, "x"), (PictureSize { 97, 61 }));
    const Bitmap back = DecodeJpeg(jpeg, "x");
    ASSERT_EQ(back.Width(), 97);
    ASSERT_EQ(back.Height(), 61);
    // JPEG loses some detail even at quality 95, so channels may be off by up to 8.
    EXPECT_LE(MaxChannelDifference(src, back), 8);
    EXPECT_TRUE(FourthBytesClear(back));
}

namespace {

// Encodes a flat picture in the given colour space straight through libjpeg.
std::vector<uint8_t> FlatJpeg(J_COLOR_SPACE space, int components, const uint8_t* sample, int w, int h)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0, jpeg_mem_dest lets libjpeg allocate the output with malloc.
    // The caller owns that memory, hence the std::free after the copy.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = components;
    // The colour space must be set before jpeg_set_defaults, which chooses the file's colour space
    // and component settings from it.
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w * components));
    for (int x = 0; x < w; ++x)
        std::copy(sample, sample + components, row.begin() + x * components);
    // The same prepared row is written h times, since the picture is flat.
    for (int y = 0; y < h; ++y) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The final pointer and size are stored by jpeg_finish_compress, as the buffer may move while
    // it grows, so the copy has to wait until then.
    std::vector<uint8_t> out(buf, buf + size);
    std::free(buf);
    return out;
}

} // namespace

TEST(Jpeg, GrayscaleAndCmykDecodeToPixelWords)
{
    const uint8_t gray[] = { 77 };
    const Bitmap g = DecodeJpeg(FlatJpeg(JCS_GRAYSCALE, 1, gray, 16, 8), "g.jpg");
    EXPECT_EQ(g.At(3, 3), RGB(77, 77, 77));
    // Adobe-style (inverted) CMYK: 255 means no ink; full magenta ink only.
    const uint8_t cmyk[] = { 255, 0, 255, 255 };
    const Bitmap c = DecodeJpeg(FlatJpeg(JCS_CMYK, 4, cmyk, 16, 16), "c.jpg");
    const Pixel p = c.At(5, 5);
    // Magenta ink absorbs green, so red and blue stay full. The margin of 2 allows for JPEG
    // rounding.
    EXPECT_NEAR(RedOf(p), 255, 2);
    EXPECT_NEAR(GreenOf(p), 0, 2);
    EXPECT_NEAR(BlueOf(p), 255, 2);
    EXPECT_TRUE(FourthBytesClear(c));
}

TEST(Jpeg, ScaledDecodingPicksTheSmallestSufficientScale)
{
    const Bitmap src = Gradient(800, 600);
    const std::vector<uint8_t> jpeg = EncodeJpeg(src, 90);
    struct Case {
        int minW, minH, w, h;
    };
    // The scales in play are 1/8, 1/4, 1/2 and 1, and the smallest one that falls below neither
    // minimum wins. For 101 x 75, one eighth is 100 wide, one pixel short, so a quarter gives 200
    // x 150. A request beyond the full size yields the full size, and 0 x 0 yields the smallest
    // scale.
    const Case cases[] = {
        { 100, 75, 100, 75 },
        { 101, 75, 200, 150 },
        { 150, 100, 200, 150 },
        { 300, 10, 400, 300 },
        { 500, 10, 800, 600 },
        { 2000, 2000, 800, 600 },
        { 0, 0, 100, 75 },
    };
    for (const Case& c : cases) {
        const Bitmap b = DecodeJpegScaled(jpeg, "x", c.minW, c.minH);
        EXPECT_EQ(b.Width(), c.w) << c.minW << "x" << c.minH;
        EXPECT_EQ(b.Height(), c.h) << c.minW << "x" << c.minH;
        // The size computed without decoding must agree with what the decoder really returns.
        EXPECT_EQ(JpegScaledSize({ 800, 600 }, c.minW, c.minH), (PictureSize { c.w, c.h }));
    }
    // The reduced picture still looks like the original.
    const Bitmap small = DecodeJpegScaled(jpeg, "x", 100, 75);
    EXPECT_LE(MaxChannelDifference(ScaleBitmapArea(src, 100, 75), small), 12);
}

TEST(Jpeg, OversizedDimensionsRefusedBeforeDecoding)
{
    std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(16, 16), 90);
    // One more than 16384, the largest side that the second half of this test still gets past the
    // size check.
    PatchJpegSize(jpeg, 16385, 16);
    try {
        DecodeJpeg(jpeg, "big.jpg");
        FAIL() << "decoded an oversized picture";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.FileName(), "big.jpg");
        EXPECT_NE(e.Reason().find("too large"), std::string::npos) << e.Reason();
    }
    // An allowed size, but far too little data for it: refused before the
    // gigabyte of pixels is allocated.
    PatchJpegSize(jpeg, 16384, 16384);
    try {
        DecodeJpeg(jpeg, "bomb.jpg");
        FAIL() << "decoded a picture its data cannot hold";
    } catch (const PictureError& e) {
        EXPECT_NE(e.Reason().find("too short"), std::string::npos) << e.Reason();
    }
}

TEST(Jpeg, TruncatedDataDecodesWhatIsThere)
{
    const Bitmap src = Gradient(256, 256);
    std::vector<uint8_t> jpeg = EncodeJpeg(src, 90);
    // Baseline JPEG stores its blocks from the top down, so two thirds of the data surely hold the
    // top quarter of the picture. Only those 64 rows are compared; what the rest looks like is
    // left open.
    jpeg.resize(jpeg.size() * 2 / 3);
    const Bitmap b = DecodeJpeg(jpeg, "cut.jpg");
    ASSERT_EQ(b.Width(), 256);
    EXPECT_LE(MaxChannelDifference(src.Crop(Rect { 0, 0, 256, 64 }), b.Crop(Rect { 0, 0, 256, 64 })), 8);
}

TEST(Jpeg, DamagedDataNamesFileAndReason)
{
    // In order: no data at all, no start marker, data that ends right after the start marker, and
    // a complete frame header whose height is 0 with width 16.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        { 0x00, 0x01, 0x02, 0x03 },
        { 0xFF, 0xD8, 0xFF },
        { 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x00, 0x00, 0x10, 0x01, 0x01, 0x11, 0x00 },
    };
    for (const auto& data : bad) {
        try {
            DecodeJpeg(data, "pic.jpg");
            ADD_FAILURE() << "no error for " << data.size() << " bytes";
        } catch (const PictureError& e) {
            EXPECT_EQ(e.FileName(), "pic.jpg");
            EXPECT_FALSE(e.Reason().empty());
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("pic.jpg: ", 0), 0u) << e.what();
        }
    }
}

TEST(Bmp, RoundTripsAndRefusesHugeHeaders)
{
    // At 24 bits a row of 13 pixels takes 39 bytes and is padded to 40, so an odd width also tests
    // that padding is skipped on reading.
    const Bitmap src = Pattern(13, 7);
    const std::vector<uint8_t> bmp = EncodeBmp(src);
    const Bitmap back = DecodeBmp(bmp, "x.bmp");
    EXPECT_EQ(back, src);

    // A 54-byte header claiming 20000 x 20000 at 24 bits, with no pixel data.
    std::vector<uint8_t> header(54, 0);
    // Stores the value with its low byte first, as BMP header fields require.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The offsets hold the file size (2), pixel data offset (10), info header size (14), width
    // (18), height (22), planes (26) and bits per pixel (28). The claimed picture would need 1.2
    // GB of pixel data.
    header[0] = 'B';
    header[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    header[26] = 1;
    header[28] = 24;
    EXPECT_THROW(DecodeBmp(header, "huge.bmp"), PictureError);
    EXPECT_THROW(DecodeBmp(std::vector<uint8_t> { 'B', 'M', 1, 2 }, "cut.bmp"), PictureError);
}

TEST(Png, WriteAndReadBackExactly)
{
    TempDir dir;
    Bitmap src = Pattern(9, 5);
    src.At(0, 0) |= 0xFF000000u; // the fourth byte is ignored
    SavePng(src, dir / "a.png");
    const Bitmap back = LoadPicture(dir / "a.png");
    // Loaded pixels have a zero fourth byte, so the source must drop its own before the exact
    // comparison.
    src.At(0, 0) &= 0x00FFFFFFu;
    EXPECT_EQ(back, src);
    SaveBmp(src, dir / "a.bmp");
    EXPECT_EQ(LoadPicture(dir / "a.bmp"), src);
}

// ------------------------------------------------------------------ GIF

namespace {

// Builds a GIF with giflib directly: a logical screen, a background index,
// and one frame at (left, top) with an optional transparent index.
std::vector<uint8_t> MakeGif(int screenW, int screenH, int bg, int left, int top, int w, int h,
    const std::vector<uint8_t>& indices, int transparent, bool interlace = false)
{
    std::vector<uint8_t> out;
    int err = 0;
    // giflib passes the first argument back as UserData, which is how the callback, unable to
    // capture, finds the vector. It returns n to report that every byte was taken.
    GifFileType* gif = EGifOpen(
        &out,
        [](GifFileType* g, const GifByteType* b, int n) {
            auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
            v->insert(v->end(), b, b + n);
            return n;
        },
        &err);
    GifColorType colors[4] = { { 10, 20, 30 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    ColorMapObject* map = GifMakeMapObject(4, colors);
    // Selects version 89a, which graphics control extensions need. It has to come before
    // EGifPutScreenDesc, which writes the version into the file.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 2, bg, map);
    // A negative index means no transparency. The extension applies to the image that follows it,
    // so it is written before the image descriptor.
    if (transparent >= 0) {
        GraphicsControlBlock gcb {};
        gcb.TransparentColor = transparent;
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    }
    EGifPutImageDesc(gif, left, top, w, h, interlace, nullptr);
    // A copy is needed because EGifPutLine takes a pointer to non-const pixels.
    std::vector<GifPixelType> rows(indices.begin(), indices.end());
    if (interlace) {
        // Interlaced GIFs store rows in four passes. For ten rows the order is 0, 8, then 4, then
        // 2, 6, then 1, 3, 5, 7, 9.
        const int start[] = { 0, 4, 2, 1 }, step[] = { 8, 8, 4, 2 };
        for (int p = 0; p < 4; ++p)
            for (int r = start[p]; r < h; r += step[p])
                EGifPutLine(gif, rows.data() + r * w, w);
    } else {
        for (int r = 0; r < h; ++r)
            EGifPutLine(gif, rows.data() + r * w, w);
    }
    // Closing writes the end of the file through the callback, so it must come before the vector
    // is returned. giflib works on its own copy of the colour map, so ours is freed separately.
    EGifCloseFile(gif, &err);
    GifFreeMapObject(map);
    return out;
}

} // namespace

TEST(Gif, FirstFrameComposedOverLogicalScreen)
{
    // 4x3 screen, background index 0; a 2x2 frame at (1,1) whose index 3 is transparent.
    const std::vector<uint8_t> gif = MakeGif(4, 3, 0, 1, 1, 2, 2, { 1, 3, 2, 1 }, 3);
    const Bitmap b = DecodeGif(gif, "x.gif");
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 3);
    const Pixel bg = RGB(10, 20, 30), red = RGB(255, 0, 0), green = RGB(0, 255, 0);
    // The frame's first row is index 1, then 3: red at (1, 1), and the background showing through
    // at (2, 1). Its second row is green, then red.
    const Pixel want[3][4] = { { bg, bg, bg, bg }, { bg, red, bg, bg }, { bg, green, red, bg } };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(b.At(x, y), want[y][x]) << x << "," << y;
}

TEST(Gif, PlainPictureLeavesTransparentAndUncoveredPixelsBlack)
{
    // 4x3 screen, background index 2 (green); a 2x2 frame at (1,1) whose index 3 is transparent.
    const std::vector<uint8_t> gif = MakeGif(4, 3, 2, 1, 1, 2, 2, { 1, 3, 0, 1 }, 3);
    const Pixel bg = RGB(0, 255, 0), red = RGB(255, 0, 0), dark = RGB(10, 20, 30);
    // Both decoders read the same file and may differ only where the frame leaves a pixel open.
    // Index 0 inside the frame is an ordinary palette colour and must be drawn under both.
    const struct {
        Bitmap (*decode)(ByteSpan, std::string_view);
        Pixel fill;
    } cases[] = { { &DecodeGif, bg }, { &DecodeGifOnBlack, 0 } };
    for (const auto& c : cases) {
        const Bitmap b = c.decode(gif, "x.gif");
        ASSERT_EQ(b.Width(), 4);
        ASSERT_EQ(b.Height(), 3);
        const Pixel f = c.fill;
        const Pixel want[3][4] = { { f, f, f, f }, { f, red, f, f }, { f, dark, red, f } };
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(b.At(x, y), want[y][x]) << x << "," << y << " fill " << f;
    }
}

TEST(Gif, LoadingOnBlackChangesOnlyGifs)
{
    // The process id keeps test runs that share the temporary directory apart.
    const auto dir = std::filesystem::temp_directory_path() / ("qlc_onblack_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string gifPath = (dir / "p.gif").string(), bmpPath = (dir / "p.bmp").string();
    // Three cases in one row: pixel 0 is red, pixel 1 is transparent, and pixel 2 lies on the
    // screen but outside the two-pixel frame.
    const std::vector<uint8_t> gif = MakeGif(3, 1, 2, 0, 0, 2, 1, { 1, 3 }, 3);
    std::ofstream(gifPath, std::ios::binary)
        .write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    const Bitmap onBlack = LoadPictureOnBlack(gifPath);
    EXPECT_EQ(onBlack.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(onBlack.At(1, 0), 0u);
    EXPECT_EQ(onBlack.At(2, 0), 0u);
    EXPECT_EQ(LoadPicture(gifPath).At(2, 0), RGB(0, 255, 0));
    Bitmap still(2, 2, RGB(0, 255, 0));
    SaveBmp(still, bmpPath);
    EXPECT_EQ(LoadPictureOnBlack(bmpPath), LoadPicture(bmpPath));
    std::filesystem::remove_all(dir);
}

TEST(Gif, InterlacedRowsLandInOrder)
{
    std::vector<uint8_t> idx(1 * 10);
    // Neighbouring rows get different colours, so rows left in stored order would show: the second
    // stored row is row 8 with index 0, while row 1 needs index 1.
    for (int r = 0; r < 10; ++r)
        idx[static_cast<size_t>(r)] = static_cast<uint8_t>(r % 4);
    const Bitmap b = DecodeGif(MakeGif(1, 10, 0, 0, 0, 1, 10, idx, -1, true), "i.gif");
    const Pixel colors[4] = { RGB(10, 20, 30), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(b.At(0, r), colors[r % 4]) << r;
}

TEST(Gif, FrameBeyondScreenIsClippedAndHugeScreenRefused)
{
    // Only the frame's top-left pixel falls on the 3 x 3 screen, at (2, 2); the other three are
    // dropped without an error.
    const Bitmap b = DecodeGif(MakeGif(3, 3, 0, 2, 2, 2, 2, { 1, 1, 1, 1 }, -1), "c.gif");
    EXPECT_EQ(b.At(2, 2), RGB(255, 0, 0));
    EXPECT_EQ(b.At(1, 1), RGB(10, 20, 30));
    EXPECT_THROW(DecodeGif(MakeGif(20000, 20, 0, 0, 0, 1, 1, { 1 }, -1), "h.gif"), PictureError);
    std::vector<uint8_t> cut = MakeGif(8, 8, 0, 0, 0, 8, 8, std::vector<uint8_t>(64, 2), -1);
    // The lost bytes include the file's end marker and compressed pixel data. Unlike a cut JPEG, a
    // cut GIF is refused.
    cut.resize(cut.size() - 8);
    EXPECT_THROW(DecodeGif(cut, "cut.gif"), PictureError);
    EXPECT_THROW(DecodeGif(std::vector<uint8_t> { 'G', 'I', 'F' }, "t.gif"), PictureError);
}

TEST(Gif, EncoderKeepsPaletteColoursExact)
{
    Bitmap src(6, 4, RGB(255, 0, 0));
    src.At(1, 1) = RGB(0, 0, 255);
    src.At(2, 2) = RGB(255, 255, 255);
    src.At(3, 3) = RGB(0, 0, 0);
    const Bitmap back = DecodeGif(EncodeGif(src), "e.gif");
    EXPECT_EQ(back, src);
    // Other colours come back close on average (dithered).
    const Bitmap grad = Gradient(64, 64);
    const Bitmap approx = DecodeGif(EncodeGif(grad), "g.gif");
    // Dithering scatters the error over neighbouring pixels, so single pixels may be far off.
    // Averaging 4 x 4 blocks first compares what the eye would see.
    EXPECT_LE(MaxChannelDifference(ScaleBitmapArea(grad, 16, 16), ScaleBitmapArea(approx, 16, 16)), 16);
}

TEST(LoadPicture, ByExtensionAndErrorsNameTheFile)
{
    TempDir dir;
    const Bitmap src = Gradient(40, 30);
    WriteBytes(dir / "p.JPG", EncodeJpeg(src));
    WriteBytes(dir / "p.gif", EncodeGif(src));
    EXPECT_EQ(LoadPicture(dir / "p.JPG").Width(), 40);
    EXPECT_EQ(LoadPicture(dir / "p.gif").Height(), 30);
    // One eighth of 40 x 30, rounded up, is 5 x 4, so the smallest JPEG scale already meets the
    // request.
    EXPECT_EQ(LoadPictureThumbnail(dir / "p.JPG", 5, 4).Width(), 5);

    WriteBytes(dir / "wrong.bmp", EncodeJpeg(src)); // content does not match the extension
    const std::string missing = dir / "missing.jpg";
    // Three different failures, content of another format, a file that does not exist and an
    // extension that is not supported, must end in the same exception type with the full path as
    // the file name.
    for (const std::string& path : { dir / "wrong.bmp", missing, dir / "p.txt" }) {
        try {
            LoadPicture(path);
            ADD_FAILURE() << path;
        } catch (const PictureError& e) {
            EXPECT_EQ(e.FileName(), path);
        }
    }
}

TEST(BitmapStorage, LargeBlocksCopyCompareAndResize)
{
    // 1200 x 1000 pixels: large enough for the huge-page storage path.
    Bitmap big(1200, 1000, 0x112233);
    // Marks the very last pixel, so a copy or comparison that stops short would be noticed.
    big.At(1199, 999) = 7;
    Bitmap copy = big;
    EXPECT_EQ(copy, big);
    // Changing the copy must leave the original alone; shared storage would keep the two equal.
    copy.At(0, 0) = 8;
    EXPECT_NE(copy, big);
    // Nothing may be assumed about the pixels after this call, so the test checks only sizes until
    // it has filled the bitmap again.
    copy.ResizeForOverwrite(10, 10);
    EXPECT_EQ(copy.PixelCount(), 100u);
    copy.Fill(3);
    copy.ResizeForOverwrite(1300, 1100);
    EXPECT_EQ(copy.Width(), 1300);
    copy.FillRect(copy.Bounds(), 5);
    EXPECT_EQ(copy.At(1299, 1099), 5u);
    big.Resize(2, 2, 9); // Resize still fills
    EXPECT_EQ(big.At(1, 1), 9u);
    EXPECT_THROW(big.ResizeForOverwrite(-1, 3), std::invalid_argument);
}

// ------------------------------------------------------------------ decode budget

namespace {

// Low byte first; bits above the lower 16 are dropped. Put32 builds on this, writing the low half
// before the high half.
void Put16(std::vector<uint8_t>& d, uint32_t v)
{
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& d, uint32_t v)
{
    Put16(d, v & 0xFFFF);
    Put16(d, v >> 16);
}

// 35 bytes: a two-colour logical screen of screenW x screenH and one 1 x 1
// frame at (0, 0).
std::vector<uint8_t> TinyGif(int screenW, int screenH)
{
    std::vector<uint8_t> d = { 'G', 'I', 'F', '8', '9', 'a' };
    Put16(d, static_cast<uint32_t>(screenW));
    Put16(d, static_cast<uint32_t>(screenH));
    d.insert(d.end(), { 0x80, 0, 0, /* palette */ 10, 20, 30, 255, 0, 0 });
    // An image descriptor: marker, left, top, width and height in two bytes each, and flags. In
    // the data that follows, codes are packed from the lowest bit: 4 + 1 * 8 + 5 * 64 = 332 =
    // 0x014C, stored as 0x4C, 0x01.
    d.insert(d.end(), { 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0 });
    // Minimum code size 2; the codes clear (4), 1, end (5) in 3 bits each.
    d.insert(d.end(), { 2, 2, 0x4C, 0x01, 0, 0x3B });
    return d;
}

// TinyGif with its one-pixel frame placed at (left, top) of the screen.
std::vector<uint8_t> TinyGifFrameAt(int screenW, int screenH, int left, int top)
{
    std::vector<uint8_t> d = TinyGif(screenW, screenH);
    // Signature, screen descriptor and palette take 6 + 7 + 6 = 19 bytes and the frame marker one
    // more, so left starts at byte 20 and top at byte 22. A change to TinyGif's layout must be
    // followed here.
    d[20] = static_cast<uint8_t>(left);
    d[21] = static_cast<uint8_t>(left >> 8);
    d[22] = static_cast<uint8_t>(top);
    d[23] = static_cast<uint8_t>(top >> 8);
    return d;
}

// A BMP header (54 bytes) for width x height at bits per pixel with the
// given compression, followed by `pixelBytes` bytes of pixel data.
std::vector<uint8_t> BmpFile(int width, int height, int bits, uint32_t compression, size_t pixelBytes)
{
    std::vector<uint8_t> d = { 'B', 'M' };
    Put32(d, static_cast<uint32_t>(54 + pixelBytes));
    Put32(d, 0);
    Put32(d, 54);
    Put32(d, 40);
    Put32(d, static_cast<uint32_t>(width));
    // A negative height keeps its two's complement bits in the cast, which is how BMP marks rows
    // stored from the top down.
    Put32(d, static_cast<uint32_t>(height));
    Put16(d, 1);
    Put16(d, static_cast<uint32_t>(bits));
    Put32(d, compression);
    Put32(d, static_cast<uint32_t>(pixelBytes));
    Put32(d, 2835);
    Put32(d, 2835);
    Put32(d, 0);
    Put32(d, 0);
    // The data may be shorter than the width and height call for, which is what the refusal cases
    // use.
    d.resize(d.size() + pixelBytes, 0);
    return d;
}

// Encodes a width x height JPEG row by row (no bitmap of its size is held):
// row y has the colour (y % 256, 64, 192).
std::vector<uint8_t> StreamedJpeg(int width, int height)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which ends the loop. Only one row is held at a
    // time, 36,000 bytes for a width of 12000.
    while (cinfo.next_scanline < cinfo.image_height) {
        // Red changes once every 64 rows, so a band is still 8 rows high at one-eighth scale and
        // its colour can be recognised there. 9000 rows make 141 bands, so red does not wrap
        // around.
        const uint8_t r = static_cast<uint8_t>(cinfo.next_scanline / 64 % 256);
        for (int x = 0; x < width; ++x) {
            row[static_cast<size_t>(x) * 3] = r;
            row[static_cast<size_t>(x) * 3 + 1] = 64;
            row[static_cast<size_t>(x) * 3 + 2] = 192;
        }
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

} // namespace

TEST(DecodeBudget, SmallFilesClaimingHugePicturesAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        PictureFormat format;
    };
    // No side exceeds 16384, so a plain limit on the sides would not stop these. "short.bmp" lacks
    // just 100 of its 3,000,000 pixel bytes, and "past-frame.gif" puts its frame wholly outside
    // the screen.
    const Case cases[] = {
        { "screen.gif", TinyGif(16384, 16384), PictureFormat::Gif },
        { "wide.gif", TinyGif(16384, 200), PictureFormat::Gif },
        { "corner-frame.gif", TinyGifFrameAt(16384, 16384, 16383, 16383), PictureFormat::Gif },
        { "past-frame.gif", TinyGifFrameAt(16384, 16384, 18176, 17993), PictureFormat::Gif },
        { "header.bmp", BmpFile(16384, 16384, 24, 0, 10), PictureFormat::Bmp },
        { "topdown.bmp", BmpFile(16384, -16384, 32, 0, 10), PictureFormat::Bmp },
        { "short.bmp", BmpFile(1000, 1000, 24, 0, 1000 * 3000 - 100), PictureFormat::Bmp },
        { "rle.bmp", BmpFile(16384, 16384, 8, 1, 16), PictureFormat::Bmp },
        { "header.png", TinyPng(16384, 16384), PictureFormat::Png },
        // Found by fuzzing: a header too short for the BMP checks (Qt reads
        // 9481 x 2563 one-bit pixels from 27 bytes), and GIF data read as PNG.
        { "tiny-header.bmp",
            { 'B', 'M', 0x46, 0, 0, 0, 0, 'B', 'M', 0, 0, 0, 0, 0, 2, 0, 0, 0, 9, 0x25, 3, 0x0A, 1, 0, 1, 0,
                0 },
            PictureFormat::Bmp },
        { "gif-data.png", TinyGif(64, 48), PictureFormat::Png },
    };
    for (const Case& c : cases) {
        try {
            DecodePicture(c.data, c.format, c.name);
            ADD_FAILURE() << c.name << " decoded";
        } catch (const PictureError& e) {
            EXPECT_EQ(e.FileName(), c.name);
        }
    }
    // Guards the length that TinyGif's comment states and TinyGifFrameAt's byte offsets depend on.
    EXPECT_EQ(TinyGif(1, 1).size(), 35u);
}

TEST(DecodeBudget, RealPicturesWithinTheBoundsLoadAsBefore)
{
    // A screen-sized 24-bit BMP (rows padded to 4 bytes).
    const Bitmap src = Pattern(1923, 1080);
    // 1923 pixels take 5769 bytes, padded to 5772, so three padding bytes per row have to be
    // counted without the file being taken for too short.
    const std::vector<uint8_t> bmp = EncodeBmp(src);
    EXPECT_EQ(DecodeBmp(bmp, "full.bmp"), src);
    // Byte 28 holds the bits per pixel; this confirms that the padded 24-bit layout was really the
    // one tested.
    ASSERT_EQ(bmp[28], 24);
    // A small screen around a small frame: background beyond the frame.
    const Bitmap gif = DecodeGif(TinyGif(64, 48), "small.gif");
    ASSERT_EQ(gif.Width(), 64);
    EXPECT_EQ(gif.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(gif.At(63, 47), RGB(10, 20, 30));
    // A JPEG within the budget is decoded whole, whatever the target.
    const std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(1920, 1080), 90);
    const Bitmap whole = DecodeJpeg(jpeg, "photo.jpg");
    ASSERT_EQ(whole.Width(), 1920);
    // Half scale, 960 x 540, would already cover this target, so equality shows that a target
    // alone does not cause a reduction.
    EXPECT_EQ(DecodeJpegForTarget(jpeg, "photo.jpg", 640, 480), whole);
    EXPECT_EQ(DecodeJpegForTarget(jpeg, "photo.jpg", 0, 0), whole);
}

TEST(DecodeBudget, PhotographAboveTheBudgetDecodesAtAReducedScale)
{
    TempDir dir;
    // 108 megapixels: 432 MiB as 32-bit pixels.
    const std::vector<uint8_t> jpeg = StreamedJpeg(12000, 9000);
    struct Case {
        int targetW, targetH; // 0: no target
        int w, h;
    };
    // The possible reductions are 6000 x 4500, 3000 x 2250 and 1500 x 1125. For 1920 x 1080 the
    // last is too narrow, so 3000 x 2250 is taken; one pixel more than 3000 in width moves the
    // choice up to 6000 x 4500.
    const Case cases[] = {
        { 0, 0, 6000, 4500 }, // the largest scale within the budget
        { 1920, 1080, 3000, 2250 }, // the smallest result not below the screen
        { 1500, 1125, 1500, 1125 }, { 3001, 1000, 6000, 4500 },
        { 8000, 6000, 6000, 4500 }, // the full size would not fit
    };
    for (const Case& c : cases) {
        // Without a target the plain decoder runs, so DecodeJpeg has to keep to the budget by
        // itself.
        const Bitmap b = c.targetW ? DecodeJpegForTarget(jpeg, "big.jpg", c.targetW, c.targetH)
                                   : DecodeJpeg(jpeg, "big.jpg");
        ASSERT_EQ(b.Width(), c.w) << c.targetW;
        ASSERT_EQ(b.Height(), c.h) << c.targetW;
        // Row bands keep their colours at every scale.
        const int y = b.Height() * 5 / 8; // source row 5625, band 87
        // Five eighths of the height hits the same source band at each scale: row 2812 at half
        // scale and row 703 at one eighth both fall in source rows 5568 to 5631, where red is 87.
        EXPECT_NEAR(RedOf(b.At(b.Width() / 2, y)), 5625 / 64, 3) << c.targetW;
        EXPECT_NEAR(BlueOf(b.At(b.Width() / 2, y)), 192, 3);
    }
    WriteBytes(dir / "big.jpg", jpeg);
    // Loading from disk must pass the target on to the JPEG decoder and so reach the same
    // 3000-wide result as decoding from memory.
    const Bitmap loaded = LoadPictureForTarget(dir / "big.jpg", 1920, 1080);
    EXPECT_EQ(loaded.Width(), 3000);
}
