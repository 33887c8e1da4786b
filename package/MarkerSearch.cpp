#include "package/MarkerSearch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace qlc {
namespace {

// The first piece is small, as a nested package starts with its marker;
// the pieces then grow to one large enough that the reads cost little
// beside the search and small enough to stay in the cache.
constexpr size_t kFirstSearchPiece = 4 * 1024;
constexpr size_t kSearchPiece = 256 * 1024;

} // namespace

std::optional<size_t> MarkerScanner::Feed(const uint8_t* bytes, size_t n)
{
    const std::array<uint8_t, 13>& marker = PackageMarker();
    size_t i = 0;
    while (i < n) {
        if (m_matched == 0) {
            // Without a partial match only the marker's first byte matters.
            const void* first = std::memchr(bytes + i, marker[0], n - i);
            if (!first)
                return std::nullopt;
            i = static_cast<size_t>(static_cast<const uint8_t*>(first) - bytes) + 1;
            m_matched = 1;
            continue;
        }
        // The byte that breaks a partial match is used up with it.
        if (bytes[i++] != marker[m_matched]) {
            m_matched = 0;
            continue;
        }
        if (++m_matched == marker.size())
            return i;
    }
    return std::nullopt;
}

std::optional<int64_t> FindMarker(int fd, int64_t begin, int64_t end)
{
    MarkerScanner scanner;
    std::vector<uint8_t> buffer;
    size_t piece = kFirstSearchPiece;
    for (int64_t pos = begin; pos < end; piece = std::min(piece * 4, kSearchPiece)) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(end - pos, static_cast<int64_t>(piece)));
        if (buffer.size() < want)
            buffer.resize(want);
        const ssize_t n = ::pread(fd, buffer.data(), want, pos);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        if (const std::optional<size_t> found = scanner.Feed(buffer.data(), static_cast<size_t>(n)))
            return pos + static_cast<int64_t>(*found);
        pos += n;
    }
    return std::nullopt;
}

} // namespace qlc
