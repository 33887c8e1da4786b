/*
 * Interprets two texts that a screensaver host supplies: the id of the window to draw into, and
 * the index that settles whether this instance plays sound. The functions share no state.
 */
#include "platform/ui/screens/ScreenSaverHost.h"

#include <cerrno>
#include <cstdlib>

namespace qlc {

std::optional<uint64_t> ParseWindowId(const std::string& text)
{
    std::string digits = text;
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
        base = 16;
    }
    if (digits.empty())
        return std::nullopt;
    // strtoull would take leading blanks and signs, so each character is checked first; a bare
    // "0x" stays decimal and fails at its x.
    for (char c : digits) {
        const bool ok = base == 10
            ? (c >= '0' && c <= '9')
            : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
        if (!ok)
            return std::nullopt;
    }
    errno = 0;
    const unsigned long long v = std::strtoull(digits.c_str(), nullptr, base);
    if (errno == ERANGE || v > 0xFFFFFFFFull)
        return std::nullopt;
    return v;
}

bool HostedInstanceHeard(const char* saverIndex, const std::function<bool()>& onPrimaryMonitor)
{
    if (saverIndex && *saverIndex) {
        char* end = nullptr;
        errno = 0;
        const long index = std::strtol(saverIndex, &end, 10);
        // Text such as "0a" is not a number as a whole and falls through to the monitor question.
        if (errno == 0 && end && *end == '\0')
            return index == 0;
    }
    return !onPrimaryMonitor || onPrimaryMonitor();
}

} // namespace qlc
