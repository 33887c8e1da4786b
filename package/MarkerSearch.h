#pragma once
// The search for the package marker. A partial match that breaks swallows
// the byte that broke it: that byte is not tested again as the start of a
// marker, so a marker directly behind the start of one (its first byte
// behind 7C, say) is not found there. The fast search keeps this: it looks
// for the marker's first byte with memchr and matches byte by byte from
// there, carrying the partial match from one piece of the file to the next.
// The plain search, reading 1001 bytes at a time, stays in namespace
// reference as the measure of what the fast one must find.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "package/PackageReader.h"

namespace qlc {

class MarkerScanner {
public:
    // Takes the next n bytes of the file. When the marker ends within them,
    // returns how many of them up to and including its last byte; the
    // scanner is then spent.
    std::optional<size_t> Feed(const uint8_t* bytes, size_t n);

private:
    size_t m_matched = 0; // marker bytes matched so far
};

// The position just behind the first marker in the bytes [begin, end) of
// fd, read in large pieces; nullopt when there is none.
std::optional<int64_t> FindMarker(int fd, int64_t begin, int64_t end);

namespace reference {

// The marker search read 1001 bytes at a time, one byte compared after the
// other.
PackageLocation FindPackage(const std::string& path);

} // namespace reference
} // namespace qlc
