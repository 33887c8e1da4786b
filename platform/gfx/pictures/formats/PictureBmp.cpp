// BMP pictures: our own reader, and writers at 24 and 32 bits.
//
// The reader takes every form of the format: the OS/2 core header (12
// bytes, palette entries of 3 bytes), the Windows headers of 40, 52, 56,
// 108 and 124 bytes and OS/2's 64-byte header; palettes of 1, 2, 4 and 8
// bits (shorter than the bits could index, or none: the missing colours
// are black), 16 and 32 bits with the default colour masks or their own
// (bit fields, with or without alpha), 24 bits, run-length data of 8 and 4
// bits, rows stored bottom-up or top-down.
//
// Everything the header promises is checked before any pixel memory is
// allocated: stored rows must all be in the data (only the last row's
// padding may be missing), run-length data is held to the compressed
// ratio, and every picture to the decode budget. Pixels come out as Qt's
// reader gives them (the tests hold the two to each other): a channel of
// fewer than 8 bits has its bits moved to the top (31 of 5 bits is 248), a
// wider one keeps its top 8, and alpha is dropped, each pixel keeping its
// own colour.
#include "platform/gfx/pictures/Picture.h"
#include "platform/gfx/pictures/formats/PictureCodec.h"

#include "platform/core/numbers/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <new>

namespace qlc {

namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12, InfoHeaderBytes = 40, Os2HeaderBytes = 64;

enum Compression : uint32_t {
    Uncompressed = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    AlphaBitFields = 6,
};

uint16_t ReadU16LE(ByteSpan d, size_t at)
{
    return ReadUInt16LE(d.data() + at);
}

uint32_t ReadU32LE(ByteSpan d, size_t at)
{
    return ReadUInt32LE(d.data() + at);
}

[[noreturn]] void Refuse(std::string_view name, const std::string& reason)
{
    throw PictureError(std::string(name), reason);
}

[[noreturn]] void CutShort(std::string_view name, const std::string& detail = {})
{
    Refuse(name, "the BMP data is cut short" + (detail.empty() ? "" : " (" + detail + ")"));
}

std::string CompressionName(uint32_t compression, bool os2)
{
    if (os2 && compression == 3)
        return "3 (OS/2 Huffman)";
    if (os2 && compression == 4)
        return "4 (OS/2 RLE24)";
    switch (compression) {
    case Rle8:
        return "1 (RLE8)";
    case Rle4:
        return "2 (RLE4)";
    case BitFields:
        return "3 (bit fields)";
    case 4:
        return "4 (JPEG)";
    case 5:
        return "5 (PNG)";
    case AlphaBitFields:
        return "6 (alpha bit fields)";
    case 11:
        return "11 (CMYK)";
    case 12:
        return "12 (CMYK RLE8)";
    case 13:
        return "13 (CMYK RLE4)";
    default:
        return std::to_string(compression);
    }
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", v);
    return text;
}

// One colour channel of a 16- or 32-bit pixel, brought to 8 bits by
// shifting: a narrow channel's bits move to the top, a wide one keeps its
// top 8. An empty mask gives 0.
struct Channel {
    uint32_t mask = 0;
    int right = 0;
    int left = 0;

    uint32_t Take(uint32_t pixel) const { return (pixel & mask) >> right << left; }
};

Channel ChannelOf(uint32_t mask, std::string_view name)
{
    if (mask == 0)
        return {};
    const int low = std::countr_zero(mask);
    const uint32_t bits = mask >> low;
    if ((bits & (bits + 1)) != 0)
        Refuse(name, "unsupported BMP colour mask " + Hex(mask) + " (its bits are not contiguous)");
    const int width = std::popcount(bits);
    return width >= 8 ? Channel { mask, low + width - 8, 0 } : Channel { mask, low, 8 - width };
}

// What the header says, checked against the data.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false; // the first stored row is the top one
    int bits = 0;
    uint32_t compression = Uncompressed;
    Channel red, green, blue; // 16 and 32 bits
    Pixel palette[256] = {}; // up to 8 bits; missing colours stay black
    size_t pixelsAt = 0;

    bool RunLength() const { return compression == Rle8 || compression == Rle4; }
    uint64_t Stride() const
    {
        return (static_cast<uint64_t>(width) * static_cast<uint64_t>(bits) + 31) / 32 * 4;
    }
};

bool ValidDepth(int bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

BmpLayout ReadLayout(ByteSpan data, std::string_view name)
{
    if (data.empty())
        Refuse(name, "the BMP data is empty");
    if (data.size() < 2 || data[0] != 'B' || data[1] != 'M')
        Refuse(name, "not a valid BMP picture (no BMP signature)");
    if (data.size() < FileHeaderBytes + 4)
        CutShort(name);
    const uint32_t offBits = ReadU32LE(data, 10);
    const uint32_t headerBytes = ReadU32LE(data, FileHeaderBytes);
    const bool core = headerBytes == CoreHeaderBytes;
    const bool os2 = headerBytes == Os2HeaderBytes;
    if (!core && !os2 && headerBytes != InfoHeaderBytes && headerBytes != 52 && headerBytes != 56
        && headerBytes != 108 && headerBytes != 124)
        Refuse(name, "unsupported BMP header size " + std::to_string(headerBytes));
    if (data.size() < FileHeaderBytes + headerBytes)
        CutShort(name, "in its header");

    BmpLayout l;
    const size_t h = FileHeaderBytes;
    int64_t height = 0;
    uint32_t colours = 0;
    if (core) {
        l.width = ReadU16LE(data, h + 4);
        height = ReadU16LE(data, h + 6);
        l.bits = ReadU16LE(data, h + 10);
    } else {
        l.width = ReadInt32LE(data.data() + h + 4);
        height = ReadInt32LE(data.data() + h + 8);
        l.bits = ReadU16LE(data, h + 14);
        l.compression = ReadU32LE(data, h + 16);
        colours = ReadU32LE(data, h + 32);
    }
    l.topDown = height < 0;
    height = height < 0 ? -height : height;
    CheckPictureSize(l.width, static_cast<int>(std::min<int64_t>(height, MaxPictureDimension + 1)), name);
    l.height = static_cast<int>(height);

    // The depth each compression allows.
    const std::string depth = std::to_string(l.bits) + " bits a pixel";
    const bool known = l.compression == Uncompressed || l.compression == Rle8 || l.compression == Rle4
        || l.compression == BitFields || l.compression == AlphaBitFields;
    if (!known || (os2 && l.compression > Rle4))
        Refuse(name, "unsupported BMP compression " + CompressionName(l.compression, os2));
    if (l.compression == Uncompressed && !ValidDepth(l.bits))
        Refuse(name, "unsupported BMP depth (" + depth + ")");
    if ((l.compression == Rle8 && l.bits != 8) || (l.compression == Rle4 && l.bits != 4)
        || ((l.compression == BitFields || l.compression == AlphaBitFields) && l.bits != 16 && l.bits != 32))
        Refuse(name, "unsupported BMP compression " + CompressionName(l.compression, os2) + " at " + depth);

    // Colour masks: in the header from 52 bytes on, after a 40-byte one.
    size_t paletteAt = h + headerBytes;
    uint32_t masks[3] = { 0x7C00, 0x03E0, 0x001F };
    if (l.bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (l.compression == BitFields || l.compression == AlphaBitFields) {
        const size_t masksAt = h + InfoHeaderBytes;
        if (headerBytes == InfoHeaderBytes) {
            paletteAt += l.compression == AlphaBitFields ? 16 : 12;
            if (data.size() < paletteAt)
                CutShort(name, "in its colour masks");
        }
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadU32LE(data, masksAt + 4 * static_cast<size_t>(i));
    }
    if (l.bits == 16 || l.bits == 32) {
        l.red = ChannelOf(masks[0], name);
        l.green = ChannelOf(masks[1], name);
        l.blue = ChannelOf(masks[2], name);
    }

    // The palette ends where the pixels start: an offset inside the
    // declared palette cuts it there; an offset inside the header (or none)
    // means the pixels follow the whole palette.
    const size_t entryBytes = core ? 3 : 4;
    uint64_t entries = colours;
    if (l.bits <= 8) {
        const uint32_t most = 1u << l.bits;
        entries = core || colours == 0 || colours > most ? most : colours;
    }
    const uint64_t paletteEnd = paletteAt + entries * entryBytes;
    uint64_t pixelsAt = offBits;
    if (offBits < paletteEnd) {
        if (offBits > paletteAt)
            entries = (offBits - paletteAt) / entryBytes;
        else
            pixelsAt = paletteEnd;
    }
    if (pixelsAt > data.size())
        CutShort(name,
            "its pixels would start at byte " + std::to_string(pixelsAt) + " of "
                + std::to_string(data.size()));
    l.pixelsAt = static_cast<size_t>(pixelsAt);
    if (l.bits <= 8)
        for (size_t i = 0; i < entries; ++i) {
            const uint8_t* e = data.data() + paletteAt + i * entryBytes;
            l.palette[i] = RGB(e[2], e[1], e[0]);
        }

    const uint64_t available = data.size() - l.pixelsAt;
    if (!l.RunLength()) {
        // Rows are padded to 4 bytes; the last row's padding may be missing.
        const uint64_t rowBytes = (static_cast<uint64_t>(l.width) * static_cast<uint64_t>(l.bits) + 7) / 8;
        const uint64_t need = l.Stride() * static_cast<uint64_t>(l.height - 1) + rowBytes;
        if (need > available)
            CutShort(name,
                std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels need "
                    + std::to_string(need) + " bytes, " + std::to_string(available) + " are there");
    }
    CheckPlausiblePixels(l.width, l.height, available, name);
    return l;
}

Pixel* RowOf(Bitmap& out, const BmpLayout& l, int64_t stored)
{
    return out.Row(l.topDown ? static_cast<int>(stored) : l.height - 1 - static_cast<int>(stored));
}

void PaletteRow(const uint8_t* in, Pixel* out, const BmpLayout& l)
{
    if (l.bits == 8) {
        for (int x = 0; x < l.width; ++x)
            out[x] = l.palette[in[x]];
        return;
    }
    const int perByte = 8 / l.bits;
    const unsigned index = (1u << l.bits) - 1;
    for (int x = 0; x < l.width; ++x) {
        const int shift = 8 - l.bits * (x % perByte + 1);
        out[x] = l.palette[in[x / perByte] >> shift & index];
    }
}

void MaskedRow(const uint8_t* in, Pixel* out, const BmpLayout& l)
{
    const size_t bytes = static_cast<size_t>(l.bits / 8);
    for (int x = 0; x < l.width; ++x, in += bytes) {
        const uint32_t v = bytes == 2 ? ReadUInt16LE(in) : ReadUInt32LE(in);
        out[x] = l.red.Take(v) << 16 | l.green.Take(v) << 8 | l.blue.Take(v);
    }
}

void DecodeRows(ByteSpan data, const BmpLayout& l, Bitmap& out)
{
    const size_t stride = static_cast<size_t>(l.Stride());
    for (int stored = 0; stored < l.height; ++stored) {
        const uint8_t* in = data.data() + l.pixelsAt + static_cast<size_t>(stored) * stride;
        Pixel* row = RowOf(out, l, stored);
        if (l.bits <= 8) {
            PaletteRow(in, row, l);
        } else if (l.bits == 24) {
            for (int x = 0; x < l.width; ++x, in += 3)
                row[x] = RGB(in[2], in[1], in[0]);
        } else {
            MaskedRow(in, row, l);
        }
    }
}

// Run-length data: runs of one index (two alternating ones at 4 bits),
// absolute runs padded to 16 bits, line ends, jumps and the end of the
// picture. Pixels no run reaches stay black; what falls outside the
// picture (a run past the row's end, a jump beyond it) is left out. Data
// that ends between two codes ends the picture there.
void DecodeRunLength(ByteSpan data, const BmpLayout& l, Bitmap& out, std::string_view name)
{
    const bool four = l.compression == Rle4;
    auto indexAt = [&](const uint8_t* in, unsigned i) {
        return four ? (in[i / 2] >> (i % 2 == 0 ? 4 : 0) & 0x0F) : in[i];
    };
    size_t at = l.pixelsAt;
    int64_t x = 0, stored = 0;
    while (stored < l.height && at < data.size()) {
        if (data.size() - at < 2)
            CutShort(name, "inside a run");
        const unsigned count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            const Pixel even = l.palette[four ? value >> 4 : value];
            const Pixel odd = l.palette[four ? value & 0x0F : value];
            Pixel* row = RowOf(out, l, stored);
            for (unsigned i = 0; i < count && x + i < l.width; ++i)
                row[x + i] = i % 2 == 0 ? even : odd;
            x += count;
        } else if (value == 0) { // end of line
            x = 0;
            ++stored;
        } else if (value == 1) { // end of picture
            break;
        } else if (value == 2) { // a jump: right, and rows on
            if (data.size() - at < 2)
                CutShort(name, "inside a jump");
            x += data[at];
            stored += data[at + 1];
            at += 2;
        } else { // absolute run
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (data.size() - at < bytes)
                CutShort(name, "inside a run");
            Pixel* row = RowOf(out, l, stored);
            for (unsigned i = 0; i < value && x + i < l.width; ++i)
                row[x + i] = l.palette[indexAt(data.data() + at, i)];
            x += value;
            at += bytes + bytes % 2;
        }
    }
}

} // namespace

Bitmap DecodeBmp(ByteSpan data, std::string_view name)
{
    const BmpLayout l = ReadLayout(data, name);
    Bitmap out;
    try {
        if (l.RunLength())
            out.Resize(l.width, l.height, 0);
        else
            out.ResizeForOverwrite(l.width, l.height);
    } catch (const std::bad_alloc&) {
        Refuse(name, "not enough memory for the picture");
    }
    if (l.RunLength())
        DecodeRunLength(data, l, out, name);
    else
        DecodeRows(data, l, out);
    return out;
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap)
{
    return EncodeWithQt(bitmap, "bmp");
}

std::vector<uint8_t> EncodeBmp32(const Bitmap& bitmap)
{
    constexpr size_t HeaderBytes = 14 + 40;
    const uint64_t pixelBytes
        = static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height()) * 4;
    if (bitmap.Empty() || pixelBytes + HeaderBytes > 0x7FFFFFFFu)
        throw PictureError("(bitmap)", "cannot write this bitmap as BMP");
    std::vector<uint8_t> bytes(HeaderBytes + static_cast<size_t>(pixelBytes), 0);
    uint8_t* h = bytes.data();
    h[0] = 'B';
    h[1] = 'M';
    WriteInt32LE(h + 2, static_cast<int32_t>(bytes.size()));
    WriteInt32LE(h + 10, static_cast<int32_t>(HeaderBytes));
    WriteInt32LE(h + 14, 40);
    WriteInt32LE(h + 18, bitmap.Width());
    WriteInt32LE(h + 22, bitmap.Height()); // positive: bottom row first
    h[26] = 1; // planes
    h[28] = 32; // bits per pixel; compression 0 (none)
    WriteInt32LE(h + 34, static_cast<int32_t>(pixelBytes));
    WriteInt32LE(h + 38, 2835); // 72 dots per inch
    WriteInt32LE(h + 42, 2835);
    uint8_t* out = h + HeaderBytes;
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const Pixel* row = bitmap.Row(y);
        for (int x = 0; x < bitmap.Width(); ++x, out += 4) {
            out[0] = static_cast<uint8_t>(row[x]);
            out[1] = static_cast<uint8_t>(row[x] >> 8);
            out[2] = static_cast<uint8_t>(row[x] >> 16);
        }
    }
    return bytes;
}

void SaveBmp(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp(bitmap), path);
}

void SaveBmp32(const Bitmap& bitmap, const std::string& path)
{
    SaveBytes(EncodeBmp32(bitmap), path);
}

} // namespace qlc
