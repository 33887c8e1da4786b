// The PNG reader: every kind of PNG a writer makes (greys and palettes of
// every depth, 8 and 16 bits, alpha, tRNS, interlacing, text and gamma
// chunks) decodes to the pixels the toolkit's reader gave; broken and
// hostile data is refused with its reason, and a length field never sizes
// a buffer.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"
#include "platform/test_png_chunks.h"

#include <gtest/gtest.h>

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

using namespace qlc;
using namespace qlc::pngtest;

namespace {

// One picture for WritePng to make. Colour type and depth have to be a pair that PNG permits, such
// as a palette with 1, 2, 4 or 8 bits; libpng rejects others, and WritePng then records a failure
// and returns no data.
struct PngLayout {
    const char* what;
    int width, height;
    int colorType; // PNG_COLOR_TYPE_...
    int depth; // bits a sample
    // The tests set these three switches by position, so their order matters: after the depth,
    // "false, true" asks for tRNS and "false, false, true" for text and gamma.
    bool interlaced = false;
    // Goes only with colour types that have no alpha channel, since PNG forbids a tRNS chunk
    // beside one.
    bool trns = false; // a tRNS chunk (palette alphas, or one transparent colour)
    bool ancillary = false; // tEXt, zTXt and gAMA chunks around the image data
};

// Sample s of pixel (x, y): a spread of values over the whole range of the
// depth, different for every channel.
uint32_t Sample(int x, int y, int s, int depth)
{
    // The value depends on the arguments alone, so the same call gives the same sample wherever it
    // is made. At (0, 0) and depth 8 it is s * 97 for the first three channels: 0, 97 and 194.
    const uint32_t h = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u)
        ^ (static_cast<uint32_t>(s) * 97u);
    // The shift brings higher bits down to where the mask keeps them, which matters most at depth
    // 1, where a single bit is left. The result runs from 0 to 2^depth - 1, so it fits its sample.
    return (h ^ (h >> 13)) & ((1u << depth) - 1);
}

// Writes the PNG that layout describes, with libpng itself.
std::vector<uint8_t> WritePng(const PngLayout& layout)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in any later png call
    // ends in this branch. The empty result is what the decoding test checks for before it goes
    // on.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << layout.what << ": cannot write the PNG";
        return {};
    }
    // libpng hands over its output in pieces. Each is appended to out through the io pointer, so
    // out has to outlive png.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
        layout.depth, layout.colorType, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette gets an entry for every value a sample can take, 4 at depth 2 and 256 at depth 8,
    // so no pixel can index past its end.
    const int entries = 1 << layout.depth;
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(static_cast<size_t>(entries));
        for (int i = 0; i < entries; ++i)
            palette[static_cast<size_t>(i)] = { static_cast<png_byte>(Sample(i, 1, 0, 8)),
                static_cast<png_byte>(Sample(i, 1, 1, 8)), static_cast<png_byte>(Sample(i, 1, 2, 8)) };
        png_set_PLTE(png, info, palette.data(), entries);
        if (layout.trns) {
            // One alpha for each palette entry. Sample is asked for another row and channel than
            // for the colours, so the alphas don't simply repeat them.
            std::vector<png_byte> alphas(static_cast<size_t>(entries));
            for (int i = 0; i < entries; ++i)
                alphas[static_cast<size_t>(i)] = static_cast<png_byte>(Sample(i, 2, 3, 8));
            png_set_tRNS(png, info, alphas.data(), entries, nullptr);
        }
    } else if (layout.trns) {
        png_color_16 transparent {};
        // The transparent colour is that of pixel (0, 0), so at least one pixel of the picture
        // matches it: grey 0, or 0, 97, 194 in RGB at depth 8.
        transparent.red = transparent.gray = static_cast<png_uint_16>(Sample(0, 0, 0, layout.depth));
        transparent.green = static_cast<png_uint_16>(Sample(0, 0, 1, layout.depth));
        transparent.blue = static_cast<png_uint_16>(Sample(0, 0, 2, layout.depth));
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_text texts[2] = {};
    // These have to be in info before png_write_info runs, as that call writes the chunks that
    // come ahead of the image data.
    if (layout.ancillary) {
        png_set_gAMA(png, info, 0.45455);
        texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
        texts[0].key = const_cast<char*>("Title");
        texts[0].text = const_cast<char*>("A picture with text before its image data");
        png_set_text(png, info, texts, 1);
    }
    png_write_info(png, info);
    // A palette pixel is a single index, so it counts as one channel, just like plain grey.
    const int channels = layout.colorType == PNG_COLOR_TYPE_RGB ? 3
        : layout.colorType == PNG_COLOR_TYPE_RGB_ALPHA          ? 4
        : layout.colorType == PNG_COLOR_TYPE_GRAY_ALPHA         ? 2
                                                                : 1;
    // The whole picture is kept in memory because png_write_image takes all rows at once: for an
    // interlaced picture it goes over them again for each pass.
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(layout.height));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < layout.height; ++y) {
        auto& row = rows[static_cast<size_t>(y)];
        // The row starts as zeros because small samples are ORed into it. Its size is rounded up
        // to whole bytes: 37 pixels of 1 bit take 5 bytes, and the last 3 bits stay zero.
        row.assign(png_get_rowbytes(png, info), 0);
        for (int x = 0; x < layout.width; ++x)
            for (int s = 0; s < channels; ++s) {
                const uint32_t v = Sample(x, y, s, layout.depth);
                const size_t bit
                    = (static_cast<size_t>(x) * channels + static_cast<size_t>(s)) * layout.depth;
                if (layout.depth == 16) {
                    // PNG stores 16-bit samples with the high byte first.
                    row[bit / 8] = static_cast<png_byte>(v >> 8);
                    row[bit / 8 + 1] = static_cast<png_byte>(v);
                } else {
                    // The leftmost sample takes the highest bits of a byte. At depth 2, pixel 5 of
                    // a grey row has bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. At depth 8 the
                    // shift is 0.
                    row[bit / 8] |= static_cast<png_byte>(v << (8 - layout.depth - bit % 8));
                }
            }
        rowPointers.push_back(row.data());
    }
    png_write_image(png, rowPointers.data());
    if (layout.ancillary) {
        // Set only after png_write_info has written the first text, so that png_write_end puts
        // this one behind the image data.
        texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        texts[1].key = const_cast<char*>("Comment");
        texts[1].text = const_cast<char*>("A compressed text after the image data, as cameras write them");
        png_set_text(png, info, texts + 1, 1);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Any exception other than PictureError passes through and fails the test. Data that decodes gives
// "(decoded)", a reason no case expects, so broken data that is accepted shows up as a mismatch.
std::string Reason(ByteSpan data)
{
    try {
        DecodePng(data, "x.png");
    } catch (const PictureError& e) {
        return e.Reason();
    }
    return "(decoded)";
}

} // namespace

TEST(PngReader, EveryKindDecodesAsTheToolkitsReaderDecodedIt)
{
    // The width of 37 makes packed rows end inside a byte: 4-bit samples fill 18 and a half. The
    // small interlaced pictures leave Adam7 passes without pixels: at 5 x 3 the third pass, which
    // starts at row 4, is empty, and at 1 x 1 only the first has a pixel.
    const PngLayout specs[] = {
        { "RGB 8", 37, 23, PNG_COLOR_TYPE_RGB, 8 },
        { "RGB 16", 37, 23, PNG_COLOR_TYPE_RGB, 16 },
        { "RGBA 8", 37, 23, PNG_COLOR_TYPE_RGB_ALPHA, 8 },
        { "RGBA 16", 37, 23, PNG_COLOR_TYPE_RGB_ALPHA, 16 },
        { "grey 1", 37, 23, PNG_COLOR_TYPE_GRAY, 1 },
        { "grey 2", 37, 23, PNG_COLOR_TYPE_GRAY, 2 },
        { "grey 4", 37, 23, PNG_COLOR_TYPE_GRAY, 4 },
        { "grey 8", 37, 23, PNG_COLOR_TYPE_GRAY, 8 },
        { "grey 16", 37, 23, PNG_COLOR_TYPE_GRAY, 16 },
        { "grey and alpha 8", 37, 23, PNG_COLOR_TYPE_GRAY_ALPHA, 8 },
        { "grey and alpha 16", 37, 23, PNG_COLOR_TYPE_GRAY_ALPHA, 16 },
        { "palette 1", 37, 23, PNG_COLOR_TYPE_PALETTE, 1 },
        { "palette 2", 37, 23, PNG_COLOR_TYPE_PALETTE, 2 },
        { "palette 4", 37, 23, PNG_COLOR_TYPE_PALETTE, 4 },
        { "palette 8", 37, 23, PNG_COLOR_TYPE_PALETTE, 8 },
        { "palette 8 with tRNS", 37, 23, PNG_COLOR_TYPE_PALETTE, 8, false, true },
        { "palette 2 with tRNS", 37, 23, PNG_COLOR_TYPE_PALETTE, 2, false, true },
        { "grey 8 with tRNS", 37, 23, PNG_COLOR_TYPE_GRAY, 8, false, true },
        { "RGB 8 with tRNS", 37, 23, PNG_COLOR_TYPE_RGB, 8, false, true },
        { "interlaced RGB 8", 37, 23, PNG_COLOR_TYPE_RGB, 8, true },
        { "interlaced RGBA 16", 37, 23, PNG_COLOR_TYPE_RGB_ALPHA, 16, true },
        { "interlaced palette 4", 37, 23, PNG_COLOR_TYPE_PALETTE, 4, true },
        { "interlaced grey 1", 5, 3, PNG_COLOR_TYPE_GRAY, 1, true },
        { "one pixel", 1, 1, PNG_COLOR_TYPE_RGB, 8 },
        { "one pixel interlaced", 1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, true },
        { "text and gamma", 37, 23, PNG_COLOR_TYPE_RGB, 8, false, false, true },
        { "text and gamma, 16 bits", 37, 23, PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true },
    };
    for (const PngLayout& layout : specs) {
        const std::vector<uint8_t> png = WritePng(layout);
        ASSERT_FALSE(png.empty()) << layout.what;
        const Bitmap expected = DecodeWithQt(png, "png", "PNG", layout.what);
        const Bitmap decoded = DecodePng(png, layout.what);
        // The sizes are asserted before the loop, which reads decoded over the whole of the
        // layout's width and height.
        ASSERT_EQ(decoded.Width(), layout.width) << layout.what;
        ASSERT_EQ(decoded.Height(), layout.height) << layout.what;
        // Every mismatch is counted, but only the first three are printed, so a wholly wrong
        // picture doesn't report all of its 851 pixels.
        int differ = 0;
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                if (decoded.At(x, y) != expected.At(x, y) && differ++ < 3)
                    ADD_FAILURE() << layout.what << " at " << x << "," << y << ": " << std::hex
                                  << decoded.At(x, y) << " instead of " << expected.At(x, y);
        EXPECT_EQ(differ, 0) << layout.what;
    }
}

TEST(PngReader, TransparentColourOfSixteenBitRgbLeavesTheColoursAsTheyAre)
{
    // The toolkit's reader garbled these pictures (their samples came out a
    // byte astray); the colours are those of the same picture without tRNS.
    const PngLayout plain { "RGB 16", 37, 23, PNG_COLOR_TYPE_RGB, 16 };
    PngLayout transparent = plain;
    transparent.trns = true;
    // Both pictures hold the same samples and pixel (0, 0) has the transparent colour, so even
    // that pixel has to come out as it does without tRNS.
    EXPECT_EQ(DecodePng(WritePng(transparent), "trns.png"), DecodePng(WritePng(plain), "plain.png"));
}

TEST(PngReader, BrokenDataNamesItsReason)
{
    const std::vector<uint8_t> good = WritePng({ "good", 40, 30, PNG_COLOR_TYPE_RGB, 8 });
    std::vector<uint8_t> badCrc = good;
    // The signature takes 8 bytes, the chunk's length and type 4 each and its data 13, which puts
    // the first checksum byte at offset 29.
    badCrc[29] ^= 0xFF; // IHDR's checksum
    std::vector<uint8_t> noImage = PngHeader(4, 4);
    PngChunk(noImage, "IEND", {});
    std::vector<uint8_t> garbledImage = PngHeader(4, 4);
    // These bytes can't begin a zlib stream: its first two, read as one number, must be a multiple
    // of 31, and 0x0102 is 258.
    PngChunk(garbledImage, "IDAT", { 1, 2, 3, 4, 5, 6, 7, 8 });
    PngChunk(garbledImage, "IEND", {});
    // The start of a GIF file for a 1 x 1 picture: a real signature, but of another format.
    const std::vector<uint8_t> gif = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0 };
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        std::string reason;
    };
    // IHDR ends at byte 33, so the cut at 37 leaves only the length field of the next chunk.
    // Dropping 40 bytes takes the 12 of IEND and 28 before it. A side of 16385 is refused for its
    // size, while 16384 x 16384 gets as far as the memory budget.
    const Case cases[] = {
        { "cut inside the image data", std::vector<uint8_t>(good.begin(), good.end() - 40),
            "the PNG data is cut short" },
        { "cut inside a chunk header", std::vector<uint8_t>(good.begin(), good.begin() + 37),
            "the PNG data is cut short" },
        { "only the signature", std::vector<uint8_t>(good.begin(), good.begin() + 8),
            "the PNG data is cut short" },
        { "no signature", gif, "not a valid PNG picture (no PNG signature)" },
        { "no image data", noImage, "the PNG data holds no image data" },
        { "garbled image data", garbledImage, "cannot decode the PNG data: " },
        { "header checksum wrong", badCrc, "cannot decode the PNG data: " },
        { "too large", TinyPng(16385, 10), "the picture is too large (16385 x 10" },
        { "claims far more than its data", TinyPng(8000, 8000), "the data is too short for a 8000 x 8000" },
        { "over the budget", TinyPng(16384, 16384), "the picture needs more memory than allowed" },
    };
    // A search from the back that may only match at position 0 tests for a prefix. The listed
    // reasons can therefore stop before details such as libpng's own message.
    for (const Case& c : cases)
        EXPECT_EQ(Reason(c.data).rfind(c.reason, 0), 0u) << c.what << ": " << Reason(c.data);
    EXPECT_EQ(Reason({}), "the PNG data is empty");
}

TEST(PngReader, ChunkLengthsNeverSizeABuffer)
{
    // 41 bytes whose text chunk claims 2 GiB: refused from the chunk walk,
    // before the library is asked to read anything.
    for (const char* type : { "tEXt", "zTXt", "iTXt", "IDAT", "abCd" }) {
        const std::vector<uint8_t> bomb = ChunkClaimingTwoGigabytes(type);
        // Signature and IHDR take 33 bytes and a chunk's length and type 8 more, so none of the
        // claimed data is present.
        ASSERT_EQ(bomb.size(), 41u);
        EXPECT_EQ(Reason(bomb), "the PNG data is cut short") << type;
    }
    // The same chunks with their claimed bytes there are no threat, and are
    // passed over: text of any kind before and after the image data.
    std::vector<uint8_t> good = WritePng({ "texts", 8, 8, PNG_COLOR_TYPE_RGB, 8, false, false, true });
    EXPECT_EQ(DecodePng(good, "texts.png").Width(), 8);
}
