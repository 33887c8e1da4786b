// The BMP reader: every form of the format (each header, depth, palette,
// colour mask, run-length coding and row order) decodes to the picture it
// was written from, and to the pixels the toolkit's reader gave for the
// forms that reader could read; broken and lying files are refused with
// their reason, before any pixel memory is allocated.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace qlc;

namespace {

void Put16(std::vector<uint8_t>& d, uint32_t v)
{
    d.push_back(static_cast<uint8_t>(v));
    d.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& d, uint32_t v)
{
    Put16(d, v);
    Put16(d, v >> 16);
}

uint32_t Hash(int x, int y, int salt)
{
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u
        ^ static_cast<uint32_t>(salt) * 97u;
    h ^= h >> 13;
    return h * 0x9E3779B1u ^ h >> 7;
}

// A colour of 8-bit channels, different for every (x, y).
Pixel ColourAt(int x, int y)
{
    return Hash(x, y, 1) & 0xFFFFFF;
}

enum class Toolkit {
    Same, // the toolkit's reader gave these very pixels
    Other, // it refused the form, or got it wrong (see the form)
};

enum class Holes {
    None,
    Some, // run-length data that leaves a block, the ends of rows and the top rows out
};

struct BmpForm {
    const char* what;
    uint32_t header; // 12, 40, 52, 56, 64, 108 or 124 bytes
    int width, height; // a negative height stores the rows top-down
    int bits;
    uint32_t compression = 0;
    std::array<uint32_t, 4> masks {}; // red, green, blue, alpha: with bit fields
    int colours = 0; // palette entries written; 0: as many as the bits index
    bool counted = true; // the header gives the number of palette entries
    Toolkit toolkit = Toolkit::Same;
    Holes holes = Holes::None;
};

struct Written {
    std::vector<uint8_t> file;
    Bitmap expected;
};

// The 8-bit value e as a channel of the mask holds it, and what that
// channel reads back as: the top bits of e for a narrow channel (zeros
// below), e itself for a wide one (whose low bits are filler).
uint32_t Stored(uint32_t mask, uint32_t e, uint32_t filler, uint32_t& readBack)
{
    if (mask == 0) {
        readBack = 0;
        return 0;
    }
    const int low = std::countr_zero(mask), width = std::popcount(mask);
    uint32_t value = 0;
    if (width <= 8) {
        value = e >> (8 - width);
        readBack = value << (8 - width);
    } else {
        value = e << (width - 8) | (filler & ((1u << (width - 8)) - 1));
        readBack = e;
    }
    return value << low;
}

// Run-length codes for the stored rows (-1: a pixel left out): runs of
// one index, absolute runs (padded to 16 bits), jumps over the gaps inside
// a row, line ends, and the end of the picture after the last row that
// holds a pixel. At 4 bits each run repeats one index.
std::vector<uint8_t> RunLengthCodes(const std::vector<std::vector<int>>& rows, bool four)
{
    auto empty = [](const std::vector<int>& row) {
        return std::all_of(row.begin(), row.end(), [](int i) { return i < 0; });
    };
    size_t last = rows.size();
    while (last > 0 && empty(rows[last - 1]))
        --last;
    std::vector<uint8_t> out;
    for (size_t r = 0; r < last; ++r) {
        const std::vector<int>& row = rows[r];
        const int width = static_cast<int>(row.size());
        for (int x = 0; x < width;) {
            int end = x + 1;
            if (row[x] < 0) {
                while (end < width && row[end] < 0)
                    ++end;
                if (end == width)
                    break; // the line end leaves the rest out
                out.insert(out.end(), { 0, 2, static_cast<uint8_t>(end - x), 0 });
            } else {
                while (end < width && end - x < 255 && row[end] == row[x])
                    ++end;
                if (end - x == 1) { // what differs from its neighbours, absolute
                    while (end < width && end - x < 255 && row[end] >= 0
                        && (end + 1 == width || row[end + 1] != row[end]))
                        ++end;
                }
                const int n = end - x;
                if (n >= 3 && row[x + 1] != row[x]) {
                    out.insert(out.end(), { 0, static_cast<uint8_t>(n) });
                    std::vector<uint8_t> bytes;
                    for (int i = 0; i < n; ++i) {
                        const auto index = static_cast<uint8_t>(row[static_cast<size_t>(x + i)]);
                        if (!four)
                            bytes.push_back(index);
                        else if (i % 2 == 0)
                            bytes.push_back(static_cast<uint8_t>(index << 4));
                        else
                            bytes.back() |= index;
                    }
                    if (bytes.size() % 2 == 1)
                        bytes.push_back(0);
                    out.insert(out.end(), bytes.begin(), bytes.end());
                } else {
                    if (row[x + 1 < width ? x + 1 : x] != row[x])
                        end = x + 1; // a short stretch: one run a pixel
                    const int v = row[static_cast<size_t>(x)];
                    out.insert(out.end(),
                        { static_cast<uint8_t>(end - x), static_cast<uint8_t>(four ? v * 17 : v) });
                }
            }
            x = end;
        }
        out.insert(out.end(), { 0, 0 });
    }
    out.insert(out.end(), { 0, 1 });
    return out;
}

// Writes the BMP the form describes and the picture it must decode to.
Written WriteBmp(const BmpForm& f)
{
    const int w = f.width, h = f.height < 0 ? -f.height : f.height;
    const bool core = f.header == 12;
    const bool runLength = f.compression == 1 || f.compression == 2;
    const bool fields = f.compression == 3 || f.compression == 6;
    Written out;
    out.expected = Bitmap(w, h);

    // The palette: entries beyond it read as black.
    const int entries = f.bits <= 8 ? (f.colours > 0 ? f.colours : 1 << f.bits) : 0;
    std::vector<uint8_t> palette;
    for (int i = 0; i < entries; ++i) {
        const Pixel c = ColourAt(i, 1000);
        palette.insert(palette.end(), { BlueOf(c), GreenOf(c), RedOf(c) });
        if (!core)
            palette.push_back(static_cast<uint8_t>(i)); // ignored
    }
    auto colour = [&](int index) { return index < entries ? ColourAt(index, 1000) : Pixel(0); };

    std::array<uint32_t, 4> masks = f.masks;
    if (!fields && f.bits == 16)
        masks = { 0x7C00, 0x03E0, 0x001F, 0 };
    if (!fields && f.bits == 32)
        masks = { 0xFF0000, 0xFF00, 0xFF, 0 };

    // Stored rows, the first one at the bottom unless top-down.
    std::vector<uint8_t> pixels;
    std::vector<std::vector<int>> indexRows;
    const size_t stride = (static_cast<size_t>(w) * static_cast<size_t>(f.bits) + 31) / 32 * 4;
    for (int s = 0; s < h; ++s) {
        const int y = f.height < 0 ? s : h - 1 - s;
        std::vector<uint8_t> row(stride, 0);
        std::vector<int> indices(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) {
            Pixel& e = out.expected.At(x, y);
            if (f.bits <= 8) {
                // Indices past a short palette too, when there is one.
                const int range = entries < (1 << f.bits) ? std::min(entries + 2, 1 << f.bits) : entries;
                int index = static_cast<int>(Hash(x, y, 2) % static_cast<uint32_t>(range));
                if (runLength && x >= w / 3 && x < w / 2 + 1)
                    index = 1; // a run
                const bool hole = f.holes == Holes::Some
                    && ((x >= 2 && x < 5 && y >= 1 && y < 3) || (x >= w - 2 && y == 3) || y == 0);
                indices[static_cast<size_t>(x)] = hole ? -1 : index;
                e = hole ? 0 : colour(index);
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(f.bits);
                row[bit / 8] |= static_cast<uint8_t>(index << (8 - f.bits - static_cast<int>(bit % 8)));
            } else if (f.bits == 24) {
                e = ColourAt(x, y);
                row[static_cast<size_t>(x) * 3] = BlueOf(e);
                row[static_cast<size_t>(x) * 3 + 1] = GreenOf(e);
                row[static_cast<size_t>(x) * 3 + 2] = RedOf(e);
            } else {
                const Pixel c = ColourAt(x, y);
                uint32_t r = 0, g = 0, b = 0;
                uint32_t v = Stored(masks[0], RedOf(c), Hash(x, y, 3), r)
                    | Stored(masks[1], GreenOf(c), Hash(x, y, 4), g)
                    | Stored(masks[2], BlueOf(c), Hash(x, y, 5), b);
                // The bits no colour mask covers (alpha, or nothing) hold noise.
                v |= Hash(x, y, 6) & ~(masks[0] | masks[1] | masks[2]);
                e = r << 16 | g << 8 | b;
                for (int i = 0; i < f.bits / 8; ++i)
                    row[static_cast<size_t>(x) * static_cast<size_t>(f.bits / 8) + static_cast<size_t>(i)]
                        = static_cast<uint8_t>(v >> (8 * i));
            }
        }
        for (size_t i = (static_cast<size_t>(w) * static_cast<size_t>(f.bits) + 7) / 8; i < stride; ++i)
            row[i] = 0xEE; // padding, ignored
        pixels.insert(pixels.end(), row.begin(), row.end());
        indexRows.push_back(std::move(indices));
    }
    if (runLength)
        pixels = RunLengthCodes(indexRows, f.compression == 2);

    std::vector<uint8_t> info;
    Put32(info, f.header);
    if (core) {
        Put16(info, static_cast<uint32_t>(w));
        Put16(info, static_cast<uint32_t>(h));
        Put16(info, 1);
        Put16(info, static_cast<uint32_t>(f.bits));
    } else {
        Put32(info, static_cast<uint32_t>(w));
        Put32(info, static_cast<uint32_t>(f.height));
        Put16(info, 1);
        Put16(info, static_cast<uint32_t>(f.bits));
        Put32(info, f.compression);
        Put32(info, static_cast<uint32_t>(pixels.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, f.counted ? static_cast<uint32_t>(f.colours) : 0);
        Put32(info, 0);
        // Masks in the header from 52 bytes on, after a 40-byte one.
        const int maskCount = f.header >= 52 ? (f.header >= 56 ? 4 : 3)
            : fields                         ? (f.compression == 6 ? 4 : 3)
                                             : 0;
        if (f.header != 64)
            for (int i = 0; i < maskCount; ++i)
                Put32(info, f.masks[static_cast<size_t>(i)]);
        info.resize(std::max(info.size(), static_cast<size_t>(f.header)), 0);
    }
    std::vector<uint8_t>& d = out.file;
    const uint32_t offBits = static_cast<uint32_t>(14 + info.size() + palette.size());
    d = { 'B', 'M' };
    Put32(d, offBits + static_cast<uint32_t>(pixels.size()));
    Put32(d, 0);
    Put32(d, offBits);
    d.insert(d.end(), info.begin(), info.end());
    d.insert(d.end(), palette.begin(), palette.end());
    d.insert(d.end(), pixels.begin(), pixels.end());
    return out;
}

constexpr std::array<uint32_t, 4> k565 { 0xF800, 0x07E0, 0x001F, 0 };
constexpr std::array<uint32_t, 4> kArgb { 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000 };

const BmpForm kForms[] = {
    { "core, 1 bit", 12, 13, 5, 1 },
    { "core, 4 bits", 12, 13, 5, 4 },
    { "core, 8 bits", 12, 13, 5, 8 },
    { "core, 24 bits", 12, 13, 5, 24 },
    { "1 bit", 40, 13, 5, 1 },
    { "1 bit, 33 wide", 40, 33, 3, 1 },
    { "2 bits", 40, 13, 5, 2, 0, {}, 0, true, Toolkit::Other }, // the toolkit refused them
    { "4 bits", 40, 13, 5, 4 },
    { "8 bits", 40, 13, 5, 8 },
    { "4 bits, palette of 5", 40, 13, 5, 4, 0, {}, 5 },
    { "8 bits, palette of 20", 40, 13, 5, 8, 0, {}, 20 },
    // A palette shorter than the bits index, uncounted: the pixels' offset
    // shows where it ends (the toolkit read 256 colours and failed).
    { "8 bits, palette of 20, uncounted", 40, 13, 5, 8, 0, {}, 20, false, Toolkit::Other },
    { "16 bits (5-5-5)", 40, 13, 5, 16 },
    { "16 bits, bit fields 5-6-5", 40, 13, 5, 16, 3, k565 },
    { "16 bits, bit fields 4-4-4", 40, 13, 5, 16, 3, { 0x0F00, 0x00F0, 0x000F, 0 } },
    { "16 bits, bit fields 1-5-5 with gaps", 40, 7, 3, 16, 3, { 0x8000, 0x3E00, 0x001F, 0 } },
    { "24 bits", 40, 13, 5, 24 },
    { "24 bits, one pixel", 40, 1, 1, 24 },
    { "32 bits", 40, 13, 5, 32 },
    { "32 bits, bit fields blue-green-red", 40, 13, 5, 32, 3, { 0xFF, 0xFF00, 0xFF0000, 0 } },
    { "32 bits, bit fields without blue", 40, 13, 5, 32, 3, { 0xFF0000, 0xFF00, 0, 0 } },
    // The toolkit read channels wider than 8 bits as black.
    { "32 bits, bit fields 10-10-10", 40, 13, 5, 32, 3, { 0x3FF00000, 0x000FFC00, 0x000003FF, 0 }, 0, true,
        Toolkit::Other },
    { "32 bits, bit fields 16-16-0", 40, 5, 2, 32, 3, { 0xFFFF0000, 0x0000FFFF, 0, 0 }, 0, true,
        Toolkit::Other },
    { "32 bits, alpha bit fields", 40, 13, 5, 32, 6, kArgb, 0, true, Toolkit::Other },
    { "16 bits, alpha bit fields 1-5-5-5", 40, 13, 5, 16, 6, { 0x7C00, 0x03E0, 0x001F, 0x8000 }, 0, true,
        Toolkit::Other },
    { "run-length, 8 bits", 40, 13, 5, 8, 1 },
    { "run-length, 4 bits", 40, 13, 5, 4, 2 },
    { "run-length, 8 bits, palette of 6", 40, 13, 5, 8, 1, {}, 6 },
    // Pixels the runs leave out are black (the toolkit left them unset).
    { "run-length, 8 bits, with gaps", 40, 13, 5, 8, 1, {}, 0, true, Toolkit::Other, Holes::Some },
    { "run-length, 4 bits, with gaps", 40, 13, 5, 4, 2, {}, 0, true, Toolkit::Other, Holes::Some },
    { "V2 header, 32 bits, bit fields", 52, 13, 5, 32, 3, { 0xFF0000, 0xFF00, 0xFF, 0 }, 0, true,
        Toolkit::Other },
    { "V2 header, 16 bits, bit fields 5-6-5", 52, 13, 5, 16, 3, k565, 0, true, Toolkit::Other },
    { "V3 header, 32 bits with alpha", 56, 13, 5, 32, 3, kArgb, 0, true, Toolkit::Other },
    { "V3 header, 24 bits", 56, 13, 5, 24, 0, {}, 0, true, Toolkit::Other },
    { "OS/2 64-byte header, 8 bits", 64, 13, 5, 8 },
    { "OS/2 64-byte header, 24 bits", 64, 13, 5, 24 },
    { "OS/2 64-byte header, run-length 4 bits", 64, 13, 5, 4, 2 },
    { "V4 header, 16 bits, bit fields 5-6-5", 108, 13, 5, 16, 3, k565 },
    { "V4 header, 32 bits with alpha", 108, 13, 5, 32, 3, kArgb },
    { "V4 header, 8 bits", 108, 13, 5, 8 },
    { "V5 header, 32 bits with alpha", 124, 13, 5, 32, 3, kArgb },
    { "V5 header, 32 bits", 124, 13, 5, 32 },
    { "V5 header, 4 bits, palette of 3", 124, 13, 5, 4, 0, {}, 3 },
    { "V5 header, 24 bits", 124, 13, 5, 24 },
    // Top-down: the toolkit reported a negative height, which was refused.
    { "top-down, 1 bit", 40, 13, -5, 1, 0, {}, 0, true, Toolkit::Other },
    { "top-down, 8 bits", 40, 13, -5, 8, 0, {}, 0, true, Toolkit::Other },
    { "top-down, 16 bits", 40, 13, -5, 16, 0, {}, 0, true, Toolkit::Other },
    { "top-down, 24 bits, V5 header", 124, 13, -5, 24, 0, {}, 0, true, Toolkit::Other },
    { "top-down, 32 bits, bit fields, V3 header", 56, 13, -5, 32, 3, kArgb, 0, true, Toolkit::Other },
    { "top-down, run-length 8 bits, with gaps", 40, 13, -5, 8, 1, {}, 0, true, Toolkit::Other, Holes::Some },
    { "top-down, one row", 40, 13, -1, 24, 0, {}, 0, true, Toolkit::Other },
};

int DifferingPixels(const Bitmap& a, const Bitmap& b, const std::string& what)
{
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y) && differ++ < 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << a.At(x, y)
                              << " instead of " << b.At(x, y);
    return differ;
}

std::string Reason(const std::vector<uint8_t>& data)
{
    try {
        const Bitmap b = DecodeBmp(data, "x.bmp");
        return "(decoded " + std::to_string(b.Width()) + " x " + std::to_string(b.Height()) + ")";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.FileName(), "x.bmp");
        return e.Reason();
    }
}

std::vector<uint8_t> Seed(const char* name)
{
    std::ifstream in(std::string(QLC_SOURCE_DIR) + "/fuzz/corpus/picture_bmp/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Set32(std::vector<uint8_t>& d, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        d[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

TEST(BmpReader, EveryFormDecodesToThePictureItWasWrittenFrom)
{
    for (const BmpForm& form : kForms) {
        const Written w = WriteBmp(form);
        Bitmap decoded;
        try {
            decoded = DecodeBmp(w.file, form.what);
        } catch (const PictureError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        ASSERT_EQ(decoded.Width(), w.expected.Width()) << form.what;
        ASSERT_EQ(decoded.Height(), w.expected.Height()) << form.what;
        EXPECT_EQ(DifferingPixels(decoded, w.expected, form.what), 0) << form.what;
    }
}

TEST(BmpReader, FormsTheToolkitsReaderReadDecodeAsItDecodedThem)
{
    for (const BmpForm& form : kForms) {
        if (form.toolkit != Toolkit::Same)
            continue;
        const Written w = WriteBmp(form);
        const Bitmap before = DecodeWithQt(w.file, "bmp", "BMP", form.what);
        EXPECT_EQ(DifferingPixels(DecodeBmp(w.file, form.what), before, form.what), 0) << form.what;
    }
    // Our own writers' pictures, which the demo and the wallpaper use.
    Bitmap pattern(37, 11);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            pattern.At(x, y) = ColourAt(x, y);
    for (const std::vector<uint8_t>& file : { EncodeBmp(pattern), EncodeBmp32(pattern) })
        EXPECT_EQ(DecodeBmp(file, "ours.bmp"), DecodeWithQt(file, "bmp", "BMP", "ours.bmp"));
}

TEST(BmpReader, TheShippedSeedsDecode)
{
    // 4 x 4 at 8 bits, top-down: index 4y + x, colour i = (255 - 16i, 0, 16i).
    const Bitmap pal8 = DecodeBmp(Seed("pal8-top-down.bmp"), "pal8-top-down.bmp");
    ASSERT_EQ(pal8.Width(), 4);
    ASSERT_EQ(pal8.Height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int i = 4 * y + x;
            EXPECT_EQ(pal8.At(x, y), RGB(static_cast<uint8_t>(255 - 16 * i), 0, static_cast<uint8_t>(16 * i)))
                << x << "," << y;
        }
    // 2 x 2 at 32 bits, bit fields with alpha in a 56-byte header.
    EXPECT_EQ(DecodeBmp(Seed("bitfields32.bmp"), "bitfields32.bmp"), Bitmap(2, 2, RGB(0x33, 0x22, 0x11)));
}

TEST(BmpReader, RunLengthCodesDrawWhereTheySay)
{
    // 4 x 3 pictures at 8 bits; the palette's index i is the colour 0x010101 * (i + 1)
    // and the expected rows are given top first (-1: black).
    struct Case {
        const char* what;
        std::vector<uint8_t> codes;
        std::array<int, 12> expected;
        int height = 3;
    };
    const Case cases[] = {
        { "runs and line ends", { 4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 1, 4, 0, 1 },
            { 4, -1, -1, -1, 2, 2, 3, 3, 1, 1, 1, 1 } },
        { "a run past the row's end stops there", { 9, 1, 0, 0, 1, 2, 0, 1 },
            { -1, -1, -1, -1, 2, -1, -1, -1, 1, 1, 1, 1 } },
        { "absolute runs, odd ones padded", { 0, 3, 5, 6, 7, 0, 1, 2, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 1 },
            { -1, -1, -1, -1, 1, 2, 3, 4, 5, 6, 7, 2 } },
        { "jumps right and up", { 1, 1, 0, 2, 2, 1, 1, 3, 0, 0, 0, 2, 3, 0, 1, 4, 0, 1 },
            { -1, -1, -1, 4, -1, -1, -1, 3, 1, -1, -1, -1 } },
        { "a jump out of the picture ends it", { 1, 1, 0, 2, 1, 9, 2, 2, 0, 1 },
            { -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1 } },
        { "a jump past the row's end draws nothing there", { 0, 2, 9, 0, 2, 3, 0, 0, 2, 4, 0, 1 },
            { -1, -1, -1, -1, 4, 4, -1, -1, -1, -1, -1, -1 } },
        { "the end of the picture leaves the rest black", { 4, 1, 0, 1, 4, 2 },
            { -1, -1, -1, -1, -1, -1, -1, -1, 1, 1, 1, 1 } },
        { "data that ends without an end mark", { 4, 1, 0, 0, 2, 2 },
            { -1, -1, -1, -1, 2, 2, -1, -1, 1, 1, 1, 1 } },
        { "rows beyond the picture are left out", { 2, 1, 0, 0, 2, 2, 0, 0, 2, 3, 0, 0, 2, 4, 0, 1 },
            { 3, 3, -1, -1, 2, 2, -1, -1, 1, 1, -1, -1 } },
        { "top-down", { 4, 1, 0, 0, 2, 2, 0, 1 }, { 1, 1, 1, 1, 2, 2, -1, -1, -1, -1, -1, -1 }, -3 },
    };
    std::vector<uint8_t> palette;
    for (int i = 0; i < 8; ++i)
        palette.insert(palette.end(),
            { static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 1), static_cast<uint8_t>(i + 1), 0 });
    for (const Case& c : cases) {
        std::vector<uint8_t> d = { 'B', 'M' };
        const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(palette.size());
        Put32(d, offBits + static_cast<uint32_t>(c.codes.size()));
        Put32(d, 0);
        Put32(d, offBits);
        for (const uint32_t v : { 40u, 4u, static_cast<uint32_t>(c.height) })
            Put32(d, v);
        Put16(d, 1);
        Put16(d, 8);
        for (const uint32_t v : { 1u, static_cast<uint32_t>(c.codes.size()), 0u, 0u, 8u, 0u })
            Put32(d, v);
        d.insert(d.end(), palette.begin(), palette.end());
        d.insert(d.end(), c.codes.begin(), c.codes.end());
        Bitmap expected(4, 3);
        for (int i = 0; i < 12; ++i)
            expected.At(i % 4, i / 4) = c.expected[static_cast<size_t>(i)] < 0
                ? 0
                : 0x010101u * static_cast<Pixel>(c.expected[static_cast<size_t>(i)] + 1);
        EXPECT_EQ(DifferingPixels(DecodeBmp(d, c.what), expected, c.what), 0) << c.what;
    }
    // At 4 bits a run alternates the two indices of its byte, an absolute
    // run takes one index a nibble.
    std::vector<uint8_t> d = WriteBmp({ "rle4", 40, 8, 1, 4, 2, {}, 8 }).file;
    d.resize(d[10] | d[11] << 8); // the header and palette, without the writer's codes
    d.insert(d.end(), { 3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1 });
    Bitmap expected(8, 1);
    for (int x = 0; x < 8; ++x)
        expected.At(x, 0) = ColourAt(x < 3 ? 1 + x % 2 : x, 1000);
    EXPECT_EQ(DifferingPixels(DecodeBmp(d, "rle4"), expected, "rle4"), 0);
}

TEST(BmpReader, BrokenAndLyingFilesNameTheirReason)
{
    const std::vector<uint8_t> rgb = WriteBmp({ "24", 40, 13, 5, 24 }).file;
    const std::vector<uint8_t> pal8 = WriteBmp({ "8", 40, 4, 2, 8, 0, {}, 4 }).file;
    const std::vector<uint8_t> rle
        = WriteBmp({ "rle", 40, 13, 5, 8, 1, {}, 0, true, Toolkit::Same, Holes::Some }).file;
    auto with = [](std::vector<uint8_t> d, size_t at, uint32_t v) {
        Set32(d, at, v);
        return d;
    };
    auto with16 = [](std::vector<uint8_t> d, size_t at, uint32_t v) {
        d[at] = static_cast<uint8_t>(v);
        d[at + 1] = static_cast<uint8_t>(v >> 8);
        return d;
    };
    auto cut = [](const std::vector<uint8_t>& d, size_t n) {
        return std::vector<uint8_t>(d.begin(), d.begin() + n);
    };
    // Run-length codes at offset 54 + 1024 of a 16 x 16 picture.
    auto codes = [](std::vector<uint8_t> c) {
        std::vector<uint8_t> d = WriteBmp({ "codes", 40, 16, 16, 8, 1, {}, 0, true, Toolkit::Same }).file;
        d.resize(14 + 40 + 1024);
        d.insert(d.end(), c.begin(), c.end());
        return d;
    };
    const std::vector<uint8_t> bitfields = WriteBmp({ "565", 40, 13, 5, 16, 3, k565 }).file;
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        std::string reason;
    };
    const Case cases[] = {
        { "no data", {}, "the BMP data is empty" },
        { "another format", { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            "not a valid BMP picture (no BMP signature)" },
        { "only the file header", cut(rgb, 14), "the BMP data is cut short" },
        { "cut inside the header", cut(rgb, 40), "the BMP data is cut short (in its header)" },
        { "cut inside the colour masks", cut(bitfields, 60),
            "the BMP data is cut short (in its colour masks)" },
        { "cut inside the pixels", cut(rgb, rgb.size() - 4),
            "the BMP data is cut short (13 x 5 pixels need 199 bytes, 196 are there)" },
        { "cut inside the palette", cut(pal8, 60),
            "the BMP data is cut short (its pixels would start at byte 70" },
        { "pixels past the end", with(rgb, 10, 5000),
            "the BMP data is cut short (its pixels would start at byte 5000" },
        { "more rows than there are", with(rgb, 22, 6), "the BMP data is cut short (13 x 6 pixels need" },
        { "cut inside an absolute run", codes({ 0, 9, 1, 2, 3 }),
            "the BMP data is cut short (inside a run)" },
        { "cut inside a jump", codes({ 0, 2, 5 }), "the BMP data is cut short (inside a jump)" },
        { "cut inside a code", codes({ 4, 1, 0 }), "the BMP data is cut short (inside a run)" },
        { "header of 20 bytes", with(rgb, 14, 20), "unsupported BMP header size 20" },
        { "JPEG inside", with(rgb, 30, 4), "unsupported BMP compression 4 (JPEG)" },
        { "PNG inside", with(rgb, 30, 5), "unsupported BMP compression 5 (PNG)" },
        { "CMYK", with(rgb, 30, 11), "unsupported BMP compression 11 (CMYK)" },
        { "an unknown compression", with(rgb, 30, 9), "unsupported BMP compression 9" },
        { "OS/2 Huffman", with(with(rgb, 14, 64), 30, 3), "unsupported BMP compression 3 (OS/2 Huffman)" },
        { "run-length 8 at 24 bits", with(rgb, 30, 1),
            "unsupported BMP compression 1 (RLE8) at 24 bits a pixel" },
        { "run-length 4 at 8 bits", with(pal8, 30, 2),
            "unsupported BMP compression 2 (RLE4) at 8 bits a pixel" },
        { "bit fields at 24 bits", with(rgb, 30, 3),
            "unsupported BMP compression 3 (bit fields) at 24 bits a pixel" },
        { "7 bits a pixel", with16(rgb, 28, 7), "unsupported BMP depth (7 bits a pixel)" },
        { "0 bits a pixel", with16(rgb, 28, 0), "unsupported BMP depth (0 bits a pixel)" },
        { "a mask in two pieces", with(bitfields, 54, 0xF00F),
            "unsupported BMP colour mask 0x0000F00F (its bits are not contiguous)" },
        { "no width", with(rgb, 18, 0), "the picture has no pixels (0 x 5)" },
        { "a negative width", with(rgb, 18, static_cast<uint32_t>(-13)),
            "the picture has no pixels (-13 x 5)" },
        { "no height", with(rgb, 22, 0), "the picture has no pixels (13 x 0)" },
        { "the most negative height", with(rgb, 22, 0x80000000u), "the picture is too large (13 x 16385" },
        { "too wide", with(rgb, 18, 16385), "the picture is too large (16385 x 5" },
        // Run-length data is held to what its bytes can describe, and every
        // picture to the decode budget, before the bitmap is allocated.
        { "run-length data claiming 16384 x 16384", with(with(rle, 18, 16384), 22, 16384),
            "the picture needs more memory than allowed (16384 x 16384)" },
        { "run-length data claiming 8000 x 8000", with(with(rle, 18, 8000), 22, 8000),
            "the data is too short for a 8000 x 8000 picture" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Reason(c.data).rfind(c.reason, 0), 0u) << c.what << ": " << Reason(c.data);
}

TEST(BmpReader, PaletteAndPixelOffsetsThatDisagree)
{
    // Pixels at offset 0, or inside the header: they follow the colour
    // masks and the palette. An offset inside the declared palette cuts the
    // palette there.
    const Written w = WriteBmp({ "8 bits, palette of 4", 40, 4, 2, 8, 0, {}, 4 });
    for (const BmpForm& form : { BmpForm { "8 bits, palette of 4", 40, 4, 2, 8, 0, {}, 4 },
             BmpForm { "bit fields", 40, 4, 2, 16, 3, k565 },
             BmpForm { "alpha bit fields", 40, 4, 2, 32, 6, kArgb } }) {
        const Written written = WriteBmp(form);
        std::vector<uint8_t> d = written.file;
        for (const uint32_t offBits : { 0u, 20u, 54u }) {
            Set32(d, 10, offBits);
            EXPECT_EQ(DecodeBmp(d, form.what), written.expected) << form.what << ", offset " << offBits;
        }
    }
    std::vector<uint8_t> d;
    // 256 colours declared (a count of 0 at 8 bits), 4 written: each index
    // beyond them is black.
    d = w.file;
    Set32(d, 46, 0);
    Set32(d, 10, 14 + 40 + 16);
    EXPECT_EQ(DecodeBmp(d, "short palette"), w.expected);
    Set32(d, 46, 1000); // more colours than 8 bits index
    EXPECT_EQ(DecodeBmp(d, "counted past 256"), w.expected);
    Set32(d, 10, 14 + 40 + 8); // two colours before the pixels
    std::vector<uint8_t> two(d.begin(), d.begin() + 14 + 40 + 8);
    two.insert(two.end(), w.file.begin() + 14 + 40 + 16, w.file.end());
    Bitmap expected = w.expected;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            if (expected.At(x, y) != ColourAt(0, 1000) && expected.At(x, y) != ColourAt(1, 1000))
                expected.At(x, y) = 0;
    EXPECT_EQ(DecodeBmp(two, "palette of two"), expected);
}
