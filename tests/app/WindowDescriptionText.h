#pragma once
// Pieces of UI descriptions for the tests that run the program on them: a
// block of lines with its count in front, and a picture property's value.
#include <cstdint>
#include <string>
#include <vector>

namespace qlc::test {

// The count, then the lines, each ending in CR LF.
inline std::string Lines(const std::vector<std::string>& lines)
{
    std::string out = std::to_string(lines.size()) + "\r\n";
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// A picture value on one line: class name, 32-bit count, file, in hexadecimal.
inline std::string CountedPicture(const std::string& cls, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> bytes { static_cast<uint8_t>(cls.size()) };
    bytes.insert(bytes.end(), cls.begin(), cls.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(file.size() >> (8 * i)));
    bytes.insert(bytes.end(), file.begin(), file.end());
    static const char* digits = "0123456789ABCDEF";
    std::string hex = "{";
    for (const uint8_t b : bytes) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex + "}";
}

} // namespace qlc::test
