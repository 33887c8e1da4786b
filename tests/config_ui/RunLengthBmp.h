#pragma once
// An 8-bit run-length BMP that claims many pixels in few bytes: a few runs,
// then the end of the picture (every pixel not reached takes the first of
// its two palette colours). The hostile pictures of the window tests.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qlc::windowtest {

inline std::vector<uint8_t> RunLengthBmp(int width, int height, size_t runs = 8)
{
    std::vector<uint8_t> data;
    for (size_t i = 0; i < runs; ++i)
        data.insert(data.end(), { 255, 1 });
    data.insert(data.end(), { 0, 1 }); // the end of the picture
    std::vector<uint8_t> b = { 'B', 'M' };
    auto put = [&b](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const uint32_t offset = 14 + 40 + 8;
    put(offset + static_cast<uint32_t>(data.size()), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(8, 2);
    put(1, 4); // run-length, 8 bits a pixel
    put(static_cast<uint32_t>(data.size()), 4);
    put(2835, 4);
    put(2835, 4);
    put(2, 4);
    put(0, 4);
    put(0x00336699, 4);
    put(0x00FFFFFF, 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

} // namespace qlc::windowtest
