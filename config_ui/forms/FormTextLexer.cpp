/*
 * Cuts a form text into tokens, on demand, for a parser that looks one token ahead. The
 * constructor settles the encoding for the whole text; Next then skips blanks and chooses a reader
 * by the first byte. The readers share pos_ and line_, which only move forward, and mostly rely on
 * Peek giving 0 past the end to stop their loops. ReadBinaryData bypasses the tokens and must be
 * called directly after Next has returned '{', before any further token is read. Malformed input
 * throws FormTextError with the line reached.
 */
#include "config_ui/forms/FormTextLexer.h"

#include "config_ui/forms/FormText.h"
#include "platform/core/text/Text.h"

#include <array>
#include <charconv>

namespace qlc::form {
namespace {

bool IsDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// The value of each byte as a hexadecimal digit, -1 for the others.
constexpr std::array<int8_t, 256> kHexDigits = [] {
    // One entry for each possible byte lets callers index with an unsigned char without a range
    // check.
    std::array<int8_t, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[c] = c >= '0' && c <= '9' ? static_cast<int8_t>(c - '0')
            : c >= 'a' && c <= 'f'      ? static_cast<int8_t>(c - 'a' + 10)
            : c >= 'A' && c <= 'F'      ? static_cast<int8_t>(c - 'A' + 10)
                                        : int8_t { -1 };
    return table;
}();

int HexDigit(unsigned char c)
{
    return kHexDigits[c];
}

// Names may hold letters of any script: every byte above 127 counts as a letter.
bool IsNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || IsDigit(c);
}

bool IsBlank(unsigned char c)
{
    // Control characters count as blanks, including the 0 that Peek gives past the end, so a loop
    // over blanks must test AtEnd as well.
    return c <= ' ';
}

std::string Quoted(unsigned char c)
{
    // Printable ASCII is shown as itself, other bytes in hexadecimal: a tab becomes "byte $09".
    if (c >= ' ' && c < 0x7F)
        return std::string("'") + static_cast<char>(c) + "'";
    static const char digits[] = "0123456789ABCDEF";
    return std::string("byte $") + digits[c >> 4] + digits[c & 15];
}

constexpr uint32_t kReplacement = 0xFFFD;

} // namespace

bool Token::IsKeyword(std::string_view keyword) const
{
    // The kind is tested as well as the text, so a quoted 'end' remains a string and closes
    // nothing.
    return Kind == TokenKind::Identifier && SameText(Text, keyword);
}

bool IsValidUtf8(std::string_view bytes)
{
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 could only start overlong forms and bytes from F5 only values above U+10FFFF,
        // so they fall through to the refusal, as does a stray continuation byte.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            cp = b & 0x07;
        } else {
            return false;
        }
        if (n - i < len)
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 130 to 8364, which is
            // U+20AC.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Two-byte forms need no overlong test, since a first byte of C2 or more already means at
        // least U+0080.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

FormTextLexer::FormTextLexer(std::string_view text)
    : text_(text)
    , utf8_(IsValidUtf8(text))
{
}

std::string FormTextLexer::Decode(std::string_view raw) const
{
    return utf8_ ? std::string(raw) : Cp1252ToUtf8(raw);
}

bool FormTextLexer::SkipLineEnd()
{
    // CR LF is taken as a pair so that it counts as one line; a lone CR counts as one too.
    if (Peek() == '\r') {
        ++pos_;
        if (Peek() == '\n')
            ++pos_;
        ++line_;
        return true;
    }
    if (Peek() == '\n') {
        ++pos_;
        ++line_;
        return true;
    }
    return false;
}

void FormTextLexer::SkipBlanks()
{
    while (!AtEnd() && IsBlank(Peek()))
        if (!SkipLineEnd())
            ++pos_;
}

Token FormTextLexer::Next()
{
    SkipBlanks();
    Token token;
    // Taken after the blanks, so it is the line on which the token begins.
    token.Line = line_;
    if (AtEnd()) {
        token.Kind = TokenKind::EndOfText;
        return token;
    }
    const unsigned char c = Peek();
    if (IsNameStart(c))
        ReadIdentifier(token);
    else if (IsDigit(c) || (c == '-' && IsDigit(Peek(1))))
        ReadNumber(token);
    else if (c == '$')
        ReadHexNumber(token);
    else if (c == '\'' || c == '#')
        ReadString(token);
    else {
        // Any other byte is passed on as a symbol, and the parser decides whether it fits there.
        token.Kind = TokenKind::Symbol;
        token.Text.assign(1, static_cast<char>(c));
        ++pos_;
    }
    return token;
}

void FormTextLexer::ReadIdentifier(Token& token)
{
    // A dotted name ("Form1.Timer1", "Font.Name") written without blanks is one token.
    const size_t start = pos_;
    for (;;) {
        while (IsNameChar(Peek()))
            ++pos_;
        // The dot is taken only if a name can start right after it: in "Font.1" the token ends at
        // "Font".
        if (Peek() == '.' && IsNameStart(Peek(1)))
            ++pos_;
        else
            break;
    }
    token.Kind = TokenKind::Identifier;
    token.Text = Decode(text_.substr(start, pos_ - start));
}

void FormTextLexer::ReadNumber(Token& token)
{
    const size_t start = pos_;
    if (Peek() == '-')
        ++pos_;
    while (IsDigit(Peek()))
        ++pos_;
    bool real = false;
    if (Peek() == '.') {
        real = true;
        ++pos_;
        while (IsDigit(Peek()))
            ++pos_;
    }
    if (Peek() == 'e' || Peek() == 'E') {
        real = true;
        ++pos_;
        if (Peek() == '+' || Peek() == '-')
            ++pos_;
        // An exponent needs a digit, so "1e" and "2E+" are refused here.
        if (!IsDigit(Peek()))
            throw FormTextError(
                line_, "invalid real number '" + std::string(text_.substr(start, pos_ - start)) + "'");
        while (IsDigit(Peek()))
            ++pos_;
    }
    // Marks the end of the digits before a suffix is taken: "12c" converts "12" and becomes a real
    // with suffix 'c', while Text keeps all three characters.
    const size_t end = pos_;
    const unsigned char suffix = Peek();
    if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D') {
        real = true;
        // Setting bit 0x20 lowers an ASCII letter, so 'S' and 's' give the same suffix.
        token.RealSuffix = static_cast<char>(suffix | 0x20);
        ++pos_;
    }
    token.Text = std::string(text_.substr(start, pos_ - start));
    const char* first = text_.data() + start;
    const char* last = text_.data() + end;
    if (real) {
        token.Kind = TokenKind::Real;
        // from_chars ignores the locale, so the decimal separator is a point on every system.
        const auto [ptr, ec] = std::from_chars(first, last, token.Real);
        if (ec == std::errc::result_out_of_range)
            throw FormTextError(line_, "real number out of range: " + token.Text);
        if (ec != std::errc() || ptr != last)
            throw FormTextError(line_, "invalid real number '" + token.Text + "'");
    } else {
        token.Kind = TokenKind::Integer;
        const auto [ptr, ec] = std::from_chars(first, last, token.Integer);
        // Decimal values must fit a signed 64-bit integer: 9223372036854775808 is refused, though
        // $8000000000000000 is accepted as a bit pattern.
        if (ec == std::errc::result_out_of_range)
            throw FormTextError(line_, "integer out of range: " + token.Text);
        if (ec != std::errc() || ptr != last)
            throw FormTextError(line_, "invalid integer '" + token.Text + "'");
    }
}

void FormTextLexer::ReadHexNumber(Token& token)
{
    // Up to 64 bits; sixteen digits fill all of them, so $FFFFFFFFFFFFFFFF is -1.
    const size_t start = pos_++;
    uint64_t value = 0;
    int significant = 0;
    while (HexDigit(Peek()) >= 0) {
        const int d = HexDigit(Peek());
        // Leading zeros are not counted, so a long zero-padded number passes as long as at most
        // sixteen digits remain from the first nonzero one.
        if (significant || d)
            ++significant;
        value = (value << 4) | static_cast<uint64_t>(d);
        ++pos_;
    }
    token.Kind = TokenKind::Integer;
    token.Text = std::string(text_.substr(start, pos_ - start));
    if (pos_ == start + 1)
        throw FormTextError(line_, "expected hexadecimal digits after '$'");
    // Excess digits merely shift the top bits out of the unsigned value, so the count, not the
    // value, reveals the overflow.
    if (significant > 16)
        throw FormTextError(line_, "integer out of range: " + token.Text);
    token.Integer = static_cast<int64_t>(value);
}

void FormTextLexer::ReadString(Token& token)
{
    // Quoted pieces and #codes written without blanks between them form one
    // string. #codes are UTF-16 units: a high and a low surrogate in a row
    // make one character; a surrogate on its own becomes U+FFFD.
    token.Kind = TokenKind::String;
    std::string& out = token.Text;
    uint32_t pendingHigh = 0;
    // A high surrogate waits in pendingHigh for the next code; if no low one follows directly,
    // this writes U+FFFD in its place. Zero can mean "none" because no surrogate is 0.
    auto flushHigh = [&] {
        if (pendingHigh) {
            AppendUtf8(out, kReplacement);
            pendingHigh = 0;
        }
    };
    for (;;) {
        if (Peek() == '\'') {
            // Done before the quoted text is added, to keep the order. Even an empty piece
            // separates surrogates: #55357''#56832 gives two U+FFFD.
            flushHigh();
            ++pos_;
            for (;;) {
                const size_t start = pos_;
                while (!AtEnd() && Peek() != '\'' && Peek() != '\r' && Peek() != '\n')
                    ++pos_;
                out += Decode(text_.substr(start, pos_ - start));
                // The scan also stops at a line end or the end of the text, so a quoted piece
                // cannot run over to the next line.
                if (Peek() != '\'')
                    throw FormTextError(line_, "unterminated string");
                ++pos_;
                // A doubled quote stands for one quote and the piece goes on: 'it''s' gives it's.
                if (Peek() != '\'')
                    break;
                out += '\'';
                ++pos_;
            }
        } else if (Peek() == '#') {
            ++pos_;
            if (!IsDigit(Peek()))
                throw FormTextError(line_, "expected a decimal character code after '#'");
            uint32_t code = 0;
            while (IsDigit(Peek())) {
                code = code * 10 + (Peek() - '0');
                // Checked after each digit, so the next multiplication by ten cannot overflow 32
                // bits however many digits follow.
                if (code > 0x10FFFF)
                    throw FormTextError(line_, "character code out of range");
                ++pos_;
            }
            if (code > 127)
                token.Wide = true;
            if (code >= 0xDC00 && code <= 0xDFFF && pendingHigh) {
                // For #55357#56832 the high part is 0x3D shifted to 0xF400 and the low part 0x200,
                // which with 0x10000 makes U+1F600.
                AppendUtf8(out, 0x10000 + ((pendingHigh - 0xD800) << 10) + (code - 0xDC00));
                pendingHigh = 0;
                continue;
            }
            // A high surrogate still waiting is given up here, also when the new code is another
            // high one.
            flushHigh();
            if (code >= 0xD800 && code <= 0xDBFF)
                pendingHigh = code;
            else if (code >= 0xDC00 && code <= 0xDFFF)
                AppendUtf8(out, kReplacement);
            else
                AppendUtf8(out, code);
        } else {
            break;
        }
    }
    // A high surrogate at the very end has no partner left. Since this runs for each token, a pair
    // split by '+' is not joined.
    flushHigh();
}

std::vector<uint8_t> FormTextLexer::ReadBinaryData(int openLine)
{
    // Hexadecimal digits, two to a byte; blanks and line ends between any
    // two digits are ignored.
    std::vector<uint8_t> bytes;
    // The search only sizes the buffer; blanks make the estimate too large, and an absent '}' is
    // reported further down.
    const size_t close = text_.find('}', pos_);
    if (close != std::string_view::npos)
        bytes.reserve((close - pos_) / 2);
    for (;;) {
        // The common case first: a run of whole bytes up to the next blank.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text_.data()) + pos_;
        const unsigned char* const end = reinterpret_cast<const unsigned char*>(text_.data()) + text_.size();
        while (end - p >= 2) {
            const int high = kHexDigits[p[0]];
            const int low = kHexDigits[p[1]];
            // -1 has every bit set and real digits are 0 to 15, so the combined value is negative
            // exactly when either byte is no digit.
            if ((high | low) < 0)
                break;
            bytes.push_back(static_cast<uint8_t>((high << 4) | low));
            p += 2;
        }
        // The fast loop moves only its own pointer, so the position is written back before
        // SkipBlanks and Peek use it.
        pos_ = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(text_.data()));

        SkipBlanks();
        if (AtEnd())
            throw FormTextError(
                line_, "binary data opened on line " + std::to_string(openLine) + " is not closed with '}'");
        const unsigned char c = Peek();
        if (c == '}') {
            ++pos_;
            return bytes;
        }
        // Handles a single byte the fast loop could not take, then returns to that loop. With "4",
        // a line end and "1", the high digit is 4, the line end is skipped and counted, and the
        // low digit 1 makes $41.
        const int high = HexDigit(c);
        if (high < 0)
            throw FormTextError(line_, "invalid character " + Quoted(c) + " in binary data");
        ++pos_;
        // The byte's second digit may stand after blanks and line ends too.
        SkipBlanks();
        const unsigned char c2 = Peek();
        const int low = HexDigit(c2);
        if (low < 0) {
            // Peek gives 0 at the end of the text, so a text that breaks off after a lone digit is
            // reported as an odd count, not as an absent '}'.
            if (c2 == '}' || AtEnd())
                throw FormTextError(line_, "odd number of hexadecimal digits in binary data");
            throw FormTextError(line_, "invalid character " + Quoted(c2) + " in binary data");
        }
        ++pos_;
        bytes.push_back(static_cast<uint8_t>((high << 4) | low));
    }
}

} // namespace qlc::form
