#pragma once
// Splits a form text into tokens: identifiers (dotted ones kept whole),
// integers, reals, strings and one-character symbols.
//
// A string token is already one string: its quoted pieces and #codes are
// joined (joins with '+' are the parser's business). Binary data is read
// only where the parser expects a value: after it has taken a '{' symbol
// there, it asks for the bytes with ReadBinaryData. Line ends are LF, CR LF
// or a lone CR.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qlc::form {

enum class TokenKind {
    Identifier,
    Integer,
    Real,
    String,
    Symbol,
    EndOfText,
};

struct Token {
    TokenKind Kind = TokenKind::EndOfText;
    int Line = 1;
    // Identifier: the name in UTF-8. String: the text in UTF-8. Integer and
    // Real: the spelling as written. Symbol: the one character.
    std::string Text;
    int64_t Integer = 0;
    long double Real = 0;
    char RealSuffix = '\0';
    bool Wide = false;

    bool IsSymbol(char c) const { return Kind == TokenKind::Symbol && Text.size() == 1 && Text[0] == c; }
    // An identifier equal to the keyword, ignoring case.
    bool IsKeyword(std::string_view keyword) const;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

class FormTextLexer {
public:
    // The text must outlive the lexer. Quoted text and names are taken as
    // UTF-8 when the whole text is valid UTF-8, else as Windows-1252.
    explicit FormTextLexer(std::string_view text);

    // Reads the next token; throws FormTextError for a malformed one.
    Token Next();
    // Reads the bytes of binary data up to and including the closing '}',
    // right after Next() returned the opening '{' (on line openLine).
    std::vector<uint8_t> ReadBinaryData(int openLine);

private:
    bool AtEnd() const { return pos_ >= text_.size(); }
    unsigned char Peek(size_t ahead = 0) const
    {
        return pos_ + ahead < text_.size() ? static_cast<unsigned char>(text_[pos_ + ahead]) : 0;
    }
    // Skips one line end at the position if there is one.
    bool SkipLineEnd();
    void SkipBlanks();
    std::string Decode(std::string_view raw) const;

    void ReadIdentifier(Token& token);
    void ReadNumber(Token& token);
    void ReadHexNumber(Token& token);
    void ReadString(Token& token);

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
    bool utf8_ = true;
};

} // namespace qlc::form
