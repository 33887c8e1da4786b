#pragma once
// PNG data built chunk by chunk, for the tests of the PNG reader and of the
// places pictures come from: headers that claim huge pictures, and chunks
// whose length fields claim more than the data holds.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlc::pngtest {

inline void Put32BE(std::vector<uint8_t>& d, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        d.push_back(static_cast<uint8_t>(v >> shift));
}

inline uint32_t Crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

inline void PngChunk(std::vector<uint8_t>& d, const char* type, const std::vector<uint8_t>& body)
{
    Put32BE(d, static_cast<uint32_t>(body.size()));
    const size_t start = d.size();
    d.insert(d.end(), type, type + 4);
    d.insert(d.end(), body.begin(), body.end());
    Put32BE(d, Crc32(d.data() + start, d.size() - start));
}

// The signature and an IHDR for width x height, 8-bit grey.
inline std::vector<uint8_t> PngHeader(int width, int height)
{
    std::vector<uint8_t> d = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::vector<uint8_t> ihdr;
    Put32BE(ihdr, static_cast<uint32_t>(width));
    Put32BE(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), { 8, 0, 0, 0, 0 });
    PngChunk(d, "IHDR", ihdr);
    return d;
}

// A PNG whose header claims width x height (8-bit grey) with a token IDAT.
inline std::vector<uint8_t> TinyPng(int width, int height)
{
    std::vector<uint8_t> d = PngHeader(width, height);
    PngChunk(d, "IDAT", { 0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01 });
    PngChunk(d, "IEND", {});
    return d;
}

// 41 bytes: the header of a 1 x 1 picture, then a chunk of the given type
// ("tEXt", "zTXt") whose length field claims 0x7FFFFFFF bytes, and nothing
// after it. A reader that sizes a buffer by the field takes 2 GiB.
inline std::vector<uint8_t> ChunkClaimingTwoGigabytes(const char* type)
{
    std::vector<uint8_t> d = PngHeader(1, 1);
    Put32BE(d, 0x7FFFFFFFu);
    d.insert(d.end(), type, type + 4);
    return d;
}

} // namespace qlc::pngtest
