/*
 * Byte-level text helpers: conversion between Windows-1252 and UTF-8, case folding, trimming, path
 * and line splitting, and escaping for terminal output. Case functions change ASCII letters only,
 * and functions that return text build a new string. Both conversions rest on one table for bytes
 * 0x80 to 0x9F, read forwards by CodePoint and searched backwards by ToCp1252. The two terminal
 * functions share one escaping routine and differ only in whether quotes and backslashes are
 * escaped.
 */
#include "platform/core/text/Text.h"

#include <array>
#include <cstdint>

namespace qlc {
namespace {

// Windows-1252 code points for bytes 0x80..0x9F; 0 marks an unassigned byte.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
};

uint32_t CodePoint(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return kHigh[b - 0x80] ? kHigh[b - 0x80] : b; // unassigned bytes map to C1 controls
    return b;
}

// The inverse of CodePoint: 0x20AC is found at index 0 and gives byte 0x80. Code point 0 leaves
// through the first test, so it cannot match the zeros that mark unassigned bytes.
char ToCp1252(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    // Lets unassigned bytes survive a round trip: 0x81 becomes U+0081 and comes back as 0x81.
    if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0)
        return static_cast<char>(cp);
    return '?';
}

size_t LastSeparator(std::string_view path)
{
    // i stays one past the byte examined, so the unsigned counter can stop at 0 without wrapping.
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

} // namespace

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    // Iterating as unsigned char keeps high bytes from turning into huge code points through sign
    // extension.
    for (unsigned char b : bytes)
        AppendUtf8(out, CodePoint(b));
    return out;
}

// The lead byte sets the length and the top bits, and each following byte adds six more. For C3
// A9, cp starts at 3 and becomes 0xE9, which is written as the single byte E9. Characters that
// Windows-1252 lacks become '?'.
std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = b;
        size_t len = 1;
        if (b >= 0xF0) {
            len = 4;
            cp = b & 0x07;
        } else if (b >= 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0x80) {
            // A continuation byte with no lead byte before it costs one '?' and one step, so
            // decoding picks up again at the next byte.
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives a single '?' for all that is left.
        if (i + len > utf8.size()) {
            out += '?';
            break;
        }
        for (size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out += ToCp1252(cp);
        i += len;
    }
    return out;
}

// Bytes outside a to z pass unchanged, so accented letters keep their case and UTF-8 sequences
// stay intact.
std::string UpperCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCase(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Folds the same letters as UpperCase but without building new strings. 32 is the distance between
// the two ASCII cases.
bool SameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Strips control characters as well as spaces, since everything up to 0x20 counts as blank.
std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string ExtractFileName(std::string_view path)
{
    const size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFilePath(std::string_view path)
{
    const size_t sep = LastSeparator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    const size_t sep = LastSeparator(path);
    const size_t start = sep == std::string_view::npos ? 0 : sep + 1;
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a directory: "a.b/c" has no extension. "c.tar.gz"
    // gives ".gz", and a name such as ".rc" is all extension.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::string old = ExtractFileExt(path);
    // ext must bring its own dot: "a/b.jpg" with ".png" gives "a/b.png". A path without an
    // extension simply gets ext appended.
    return std::string(path.substr(0, path.size() - old.size())) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string out(path);
    // An empty path becomes "/".
    if (out.empty() || !IsPathSeparator(out.back()))
        out += '/';
    return out;
}

// "a\r\n\nb" gives "a", "" and "b". Unlike Split, a closing line end adds no empty last item, and
// an empty text gives no lines.
std::vector<std::string> SplitLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> Split(std::string_view text, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    // Running one step past the end emits the last piece, so the result has one item more than
    // there are separators: "a,,b" gives three, and an empty text gives one empty item.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            out.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// The lead byte tells the length and the rest carry six bits each: 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

// Appends c escaped when it is a control character; false when it is not one.
bool AppendControlEscape(std::string& out, unsigned char c)
{
    static const char hex[] = "0123456789ABCDEF";
    if (c == '\r')
        out += "\\r";
    else if (c == '\n')
        out += "\\n";
    else if (c == '\t')
        out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
        // Two hex digits, high half first: byte 0x1B becomes \x1B.
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    } else
        return false;
    return true;
}

// Escapes the control characters of utf8 into out; with quoting, also '"' and '\\'.
void AppendEscaped(std::string& out, std::string_view utf8, bool quoting)
{
    static const char hex[] = "0123456789ABCDEF";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (AppendControlEscape(out, c))
            continue;
        if (quoting && (c == '"' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
            && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // A C1 control character (U+0080..U+009F).
            const auto code = static_cast<unsigned char>(utf8[++i]);
            out += "\\u00";
            out += hex[code >> 4];
            out += hex[code & 15];
        } else if (c >= 0x80 && c <= 0x9F && (i == 0 || static_cast<unsigned char>(utf8[i - 1]) < 0x80)) {
            // A lone 8-bit C1 byte (text that is not UTF-8).
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else
            out += static_cast<char>(c);
    }
}

} // namespace

// Quotes and backslashes inside are escaped, so the closing quote can be told from one in the
// text.
std::string QuotedForTerminal(const std::string& utf8)
{
    std::string out = "\"";
    AppendEscaped(out, utf8, true);
    return out + "\"";
}

std::string EscapedForTerminal(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    // Backslashes already in the text stay single, so ordinary text comes out unchanged.
    AppendEscaped(out, utf8, false);
    return out;
}

} // namespace qlc
