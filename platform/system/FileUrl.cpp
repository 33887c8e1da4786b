/*
 * Turns absolute paths into file URLs and back, and lets a command-line argument be either form.
 * Encoding escapes bytes outside a small plain set; decoding strips the scheme and an optional
 * local host, refuses what it cannot map to a path, then undoes the escapes in one pass. Failures
 * leave as a FileUrlError made by Refused, with the URL in front of the reason.
 */
#include "platform/system/FileUrl.h"

#include <strings.h>

namespace qlc {
namespace {

constexpr char kScheme[] = "file:";
// sizeof counts the closing NUL, so this is 6 - 1 = 5.
constexpr size_t kSchemeLength = sizeof kScheme - 1;

bool Unescaped(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '/';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

FileUrlError Refused(const std::string& url, const std::string& why)
{
    return FileUrlError(url + ": not a local file URL (" + why + ")");
}

} // namespace

std::string FileUrlFromPath(const std::string& absolutePath)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char ch : absolutePath) {
        // A negative char would index outside kHex; as unsigned, a blank (0x20) gives the digits 2
        // and 0: %20.
        const auto c = static_cast<unsigned char>(ch);
        if (Unescaped(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool IsFileUrl(const std::string& text)
{
    return text.size() >= kSchemeLength && ::strncasecmp(text.c_str(), kScheme, kSchemeLength) == 0;
}

std::string PathFromFileUrl(const std::string& url)
{
    if (!IsFileUrl(url))
        throw Refused(url, "it does not begin with file:");
    std::string rest = url.substr(kSchemeLength);
    if (rest.compare(0, 2, "//") == 0) {
        // In //localhost/a the slash is at 11, so the host is the 9 characters from 2 and the path
        // starts at 11.
        const size_t slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!host.empty() && ::strcasecmp(host.c_str(), "localhost") != 0)
            throw Refused(url, "it names the host " + host + "; only files of this computer can be opened");
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        throw Refused(url, "no absolute path: write file:///PATH");
    // Checked before decoding, so %3F and %23 still pass and become ? and #.
    if (rest.find_first_of("?#") != std::string::npos)
        throw Refused(url, "a ? or # begins a query or a fragment: write them as %3F and %23");
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // The second digit, at i + 2, must still lie in the text: a closing %4 is refused.
        const int high = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (high < 0 || low < 0)
            throw Refused(url, "a % not followed by two hexadecimal digits: write % itself as %25");
        const char c = static_cast<char>(high * 16 + low);
        if (c == '/')
            throw Refused(url, "an escaped slash, %2F, cannot stand in a file name");
        if (c == '\0')
            throw Refused(url, "%00 cannot stand in a file name");
        path += c;
        // Steps over the two digits; the decoded byte is not scanned again, so %2541 gives %41.
        i += 2;
    }
    return path;
}

std::string PathFromFileArgument(const std::string& argument)
{
    return IsFileUrl(argument) ? PathFromFileUrl(argument) : argument;
}

} // namespace qlc
