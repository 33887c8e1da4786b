#pragma once
// Text helpers. Texts inside packages and containers are 8-bit Windows-1252;
// they stay bytes until they become a file name or are shown, where
// Cp1252ToUtf8 converts them. Path helpers treat both '\' and '/' as
// separators, since packaged names come from another platform.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlc {

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// ASCII-only case mapping, byte for byte.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Removes blanks and control characters (<= ' ') at both ends.
std::string Trim(std::string_view s);

inline bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}
// The part after the last separator.
std::string ExtractFileName(std::string_view path);
// Everything up to and including the last separator.
std::string ExtractFilePath(std::string_view path);
// From the last '.' of the file-name part, dot included; empty without one.
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);

// Splits at LF, CR LF or a lone CR. A final line ending adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Splits at every occurrence of sep; keeps empty fields.
std::vector<std::string> Split(std::string_view text, char sep);

// Appends code point cp encoded as UTF-8.
void AppendUtf8(std::string& out, uint32_t cp);

// A text as printed to a terminal: quoted, with line ends, tabs, quotes,
// backslashes and every other control character escaped, so that no escape
// sequence in a file reaches the terminal raw.
std::string QuotedForTerminal(const std::string& utf8);
// The same escapes without the quotes, for messages and key=value lines:
// control characters (C0, DEL and the C1 range U+0080..U+009F, which some
// terminals obey too) become \r, \n, \t or \xNN (\u0080..\u009F for C1);
// everything else, backslashes and quotes included, is kept.
std::string EscapedForTerminal(std::string_view utf8);

} // namespace qlc
