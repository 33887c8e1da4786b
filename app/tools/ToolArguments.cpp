/*
 * Strict parsing of numbers, sizes and option values, plus the naming of frame files. The parsers
 * write their outputs only on success, so a caller's defaults survive bad input.
 */
#include "app/tools/ToolArguments.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "platform/gfx/pictures/Picture.h"

namespace qlc {

bool ParseInt(const std::string& text, long long low, long long high, long long& value)
{
    long long v = 0;
    const char* end = text.data() + text.size();
    // from_chars skips no blanks and takes no plus sign. Overflow sets ec, and "12a" stops before
    // end, so both are refused.
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || v < low || v > high)
        return false;
    value = v;
    return true;
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(text.substr(0, x), 1, MaxPictureDimension, w)
        || !ParseInt(text.substr(x + 1), 1, MaxPictureDimension, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::optional<std::string> OptionValue(const std::vector<std::string>& args, const char* name, bool& missing)
{
    // The first occurrence wins, and the argument after it is returned even if it looks like an
    // option itself.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) {
            if (i + 1 >= args.size()) {
                missing = true;
                return std::nullopt;
            }
            return args[i + 1];
        }
    return std::nullopt;
}

const std::string& NextValue(const std::vector<std::string>& args, size_t& i)
{
    if (i + 1 >= args.size())
        throw std::invalid_argument(args[i] + " needs a value");
    return args[++i];
}

std::string FrameName(int index)
{
    char name[32];
    // Five digits are a minimum: index 7 gives frame-00007.png, 123456 gives frame-123456.png.
    std::snprintf(name, sizeof name, "frame-%05d.png", index);
    return name;
}

} // namespace qlc
