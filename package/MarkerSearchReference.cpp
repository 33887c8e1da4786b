// The marker search as plainly as it can be said: the file read 1001 bytes
// at a time, each byte less one compared with the next character of the
// marker text.
#include "package/MarkerSearch.h"

#include <unistd.h>

#include "platform/core/files/Files.h"

namespace qlc::reference {

PackageLocation FindPackage(const std::string& path)
{
    PackageLocation loc;
    const UniqueFd fd = OpenForReading(path);
    if (!fd.Valid())
        return loc;
    const std::array<uint8_t, 13>& marker = PackageMarker();
    uint8_t buf[1001];
    int64_t count = 0;
    size_t m = 1;
    for (;;) {
        const size_t n = ReadFully(fd.Get(), buf, sizeof buf);
        if (n == 0)
            return loc;
        for (size_t i = 0; i < n; ++i) {
            ++count;
            // The byte that breaks a partial match is not tested again as a
            // possible first marker character.
            if (static_cast<uint8_t>(buf[i] - 1) == static_cast<uint8_t>(marker[m - 1] - 1)) {
                if (m == marker.size()) {
                    loc.found = true;
                    loc.offset = count;
                    uint8_t b[4];
                    if (::pread(fd.Get(), b, 4, count) == 4)
                        loc.count = static_cast<int32_t>(static_cast<uint32_t>(b[0])
                            | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
                            | static_cast<uint32_t>(b[3]) << 24);
                    return loc;
                }
                ++m;
            } else {
                m = 1;
            }
        }
    }
}

} // namespace qlc::reference
