#pragma once
// Packages written byte by byte for the tests: the marker, a count and
// records, with any count and any content, also ones no writer would make.
#include <cstdint>
#include <string>
#include <vector>

#include "package/PackageReader.h"

namespace qlc::test {

// A 32-bit little-endian value.
inline std::string Int32(int32_t v)
{
    std::string s(4, '\0');
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        s[static_cast<size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

// The shifted marker bytes.
inline std::string Marker()
{
    const auto& m = PackageMarker();
    return std::string(reinterpret_cast<const char*>(m.data()), m.size());
}

// A package from raw parts: count then (length, bytes) pairs.
inline std::string RawPackage(int32_t count, const std::vector<std::string>& records)
{
    std::string s = Marker() + Int32(count);
    for (const auto& r : records)
        s += Int32(static_cast<int32_t>(r.size())) + r;
    return s;
}

} // namespace qlc::test
