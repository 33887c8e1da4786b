/*
 * Turns a form text into a tree of objects, properties and values by recursive descent.
 * ParseFormText checks the size, drops a byte-order mark and runs a Parser, which pulls tokens one
 * at a time from a FormTextLexer. Each parse method starts with the first token of its construct
 * in current_ and returns with the token after it there, so the methods can be chained without
 * putting anything back. The nesting depth travels down as an argument and is checked where an
 * object, set, list or collection begins. A fault throws FormTextError, so a caller gets a whole
 * tree or none.
 */
#include "config_ui/forms/FormText.h"

#include "config_ui/forms/FormTextLexer.h"
#include "platform/core/text/Text.h"

namespace qlc::form {

FormTextError::FormTextError(int line, const std::string& fault)
    : std::runtime_error("line " + std::to_string(line) + ": " + fault)
    , line_(line)
    , fault_(fault)
{
}

namespace {

bool IsObjectKeyword(const Token& t)
{
    return t.IsKeyword("object") || t.IsKeyword("inherited") || t.IsKeyword("inline");
}

bool IsPlainName(const Token& t)
{
    // The lexer keeps "Form1.Timer1" as one identifier, so a name that must have a single part
    // needs this test for a dot.
    return t.Kind == TokenKind::Identifier && t.Text.find('.') == std::string::npos;
}

// Recursive descent over the tokens; one token of look-ahead in current_.
class Parser {
public:
    Parser(std::string_view text, const ParseLimits& limits)
        : lexer_(text)
        , limits_(limits)
    {
        // The parse methods expect a token in current_, so the first one is read here; a malformed
        // first token therefore throws from the constructor.
        Advance();
    }

    Object ParseRoot()
    {
        if (!IsObjectKeyword(current_))
            Fail("expected 'object'");
        return ParseObject(1);
        // Past the root's "end" only the one token after it has been read
        // (so a malformed one is still a fault); the rest is ignored.
    }

private:
    // The line reported is that of the look-ahead token, which may stand some lines below the
    // construct it breaks.
    [[noreturn]] void Fail(const std::string& fault) const { throw FormTextError(current_.Line, fault); }

    void Advance() { current_ = lexer_.Next(); }

    void CheckDepth(int depth) const
    {
        // The root counts as level 1, so with a limit of 64 the 64th level passes and the 65th is
        // refused. This also bounds the recursion and with it the stack.
        if (depth > limits_.MaxDepth)
            Fail("nested deeper than " + std::to_string(limits_.MaxDepth) + " levels");
    }

    void Expect(char symbol, const std::string& fault)
    {
        if (!current_.IsSymbol(symbol))
            Fail(fault);
        Advance();
    }

    // "[n]" after an object's class or a collection's "item".
    std::optional<int64_t> ParseOptionalPosition()
    {
        if (!current_.IsSymbol('['))
            return std::nullopt;
        Advance();
        // Whatever the lexer reads as an integer passes, so "[-1]" and "[$0A]" are accepted and no
        // range is checked here.
        if (current_.Kind != TokenKind::Integer)
            Fail("expected an integer position after '['");
        const int64_t position = current_.Integer;
        Advance();
        Expect(']', "expected ']' after the position");
        return position;
    }

    Object ParseObject(int depth)
    {
        CheckDepth(depth);
        Object object;
        object.Line = current_.Line;
        if (current_.IsKeyword("inherited"))
            object.Kind = Object::Keyword::Inherited;
        else if (current_.IsKeyword("inline"))
            object.Kind = Object::Keyword::Inline;
        // Copied because Advance replaces current_, while the message below still needs the
        // keyword as written.
        const std::string keyword = current_.Text;
        Advance();
        if (!IsPlainName(current_))
            Fail("expected a name or class name after '" + keyword + "'");
        // Only the next token tells whether this is the name or the class: "object Timer1: TTimer"
        // has both, while "object TTimer" leaves Name empty.
        std::string first = std::move(current_.Text);
        Advance();
        if (current_.IsSymbol(':')) {
            Advance();
            if (!IsPlainName(current_))
                Fail("expected a class name after ':'");
            object.Name = std::move(first);
            object.ClassName = std::move(current_.Text);
            Advance();
        } else {
            object.ClassName = std::move(first);
        }
        object.ChildPosition = ParseOptionalPosition();

        // Keywords are plain identifiers to the lexer, so they are excluded here; otherwise "end"
        // would be read as a property name. Properties must precede children: after the first
        // child, only another child or "end" is accepted.
        while (current_.Kind == TokenKind::Identifier && !IsObjectKeyword(current_)
            && !current_.IsKeyword("end"))
            object.Properties.push_back(ParseProperty(depth));
        while (IsObjectKeyword(current_))
            object.Children.push_back(ParseObject(depth + 1));
        if (!current_.IsKeyword("end"))
            Fail(current_.Kind == TokenKind::EndOfText || !object.Children.empty()
                    ? "expected 'end'"
                    : "expected a property name, 'object' or 'end'");
        Advance();
        return object;
    }

    Property ParseProperty(int depth)
    {
        Property property;
        property.Line = current_.Line;
        property.Path = std::move(current_.Text);
        Advance();
        // Blanks around the dots of a path are allowed: "Font . Name".
        while (current_.IsSymbol('.')) {
            Advance();
            if (current_.Kind != TokenKind::Identifier)
                Fail("expected a property name after '.'");
            property.Path += '.';
            property.Path += current_.Text;
            Advance();
        }
        // A single token may already hold dots, so the parts are cut from the joined path:
        // "Font.Name" and "Font . Name" end up the same.
        property.PathParts = Split(property.Path, '.');
        Expect('=', "expected '=' after property name");
        // A value counts one level deeper than its owner: a list in a property of the root is at
        // level 2.
        property.ValueHolder.push_back(ParseValue(depth + 1));
        return property;
    }

    Value ParseValue(int depth)
    {
        Value value;
        value.Line = current_.Line;
        switch (current_.Kind) {
        case TokenKind::Integer:
            value.Kind = ValueKind::Integer;
            value.Integer = current_.Integer;
            Advance();
            return value;
        case TokenKind::Real:
            value.Kind = ValueKind::Real;
            value.Real = current_.Real;
            value.RealSuffix = current_.RealSuffix;
            Advance();
            return value;
        case TokenKind::String:
            value.Kind = ValueKind::String;
            value.Text = std::move(current_.Text);
            value.Wide = current_.Wide;
            Advance();
            // Pieces are appended until no '+' follows, and one wide piece makes the whole string
            // wide.
            while (current_.IsSymbol('+')) {
                Advance();
                if (current_.Kind != TokenKind::String)
                    Fail("expected a string after '+'");
                value.Text += current_.Text;
                value.Wide = value.Wide || current_.Wide;
                Advance();
            }
            return value;
        case TokenKind::Identifier:
            value.Kind = ValueKind::Identifier;
            value.Text = std::move(current_.Text);
            Advance();
            return value;
        case TokenKind::Symbol:
            if (current_.IsSymbol('{')) {
                // The lexer stands right after the '{': nothing has been read past it.
                value.Kind = ValueKind::Binary;
                // This must come before Advance, which would split the hexadecimal digits into
                // numbers and names. The current token is still the '{', so its line can be named
                // if the closing brace is absent.
                value.Bytes = lexer_.ReadBinaryData(current_.Line);
                Advance();
                return value;
            }
            // The bracket stays in current_ for the three methods below, which check the depth
            // while its line is still the current one and then step over it. The value passed on
            // already carries its line.
            if (current_.IsSymbol('['))
                return ParseSet(std::move(value), depth);
            if (current_.IsSymbol('('))
                return ParseList(std::move(value), depth);
            if (current_.IsSymbol('<'))
                return ParseCollection(std::move(value), depth);
            break;
        case TokenKind::EndOfText:
            break;
        }
        Fail("expected a value");
    }

    Value ParseSet(Value value, int depth)
    {
        CheckDepth(depth);
        value.Kind = ValueKind::Set;
        Advance();
        // The empty set is settled before the loop, because the loop demands a member after each
        // comma: "[]" is accepted but "[a,]" is a fault.
        if (current_.IsSymbol(']')) {
            Advance();
            return value;
        }
        for (;;) {
            if (!IsPlainName(current_) && current_.Kind != TokenKind::Integer)
                Fail("expected an identifier or integer in a set");
            // Integers are kept by their spelling too, so "$10" stays "$10" and is not turned into
            // 16.
            value.SetMembers.push_back(std::move(current_.Text));
            Advance();
            if (current_.IsSymbol(']')) {
                Advance();
                return value;
            }
            Expect(',', "expected ',' or ']' in a set");
        }
    }

    Value ParseList(Value value, int depth)
    {
        CheckDepth(depth);
        value.Kind = ValueKind::List;
        Advance();
        // Items follow one another without separators, as in "(1 2 3)"; a comma would reach
        // ParseValue and fail as "expected a value".
        while (!current_.IsSymbol(')')) {
            if (current_.Kind == TokenKind::EndOfText)
                Fail("expected ')'");
            value.Items.push_back(ParseValue(depth + 1));
        }
        Advance();
        return value;
    }

    Value ParseCollection(Value value, int depth)
    {
        CheckDepth(depth);
        value.Kind = ValueKind::Collection;
        Advance();
        while (!current_.IsSymbol('>')) {
            if (!current_.IsKeyword("item"))
                Fail("expected 'item' or '>'");
            CollectionItem item;
            item.Line = current_.Line;
            Advance();
            item.Index = ParseOptionalPosition();
            // Item properties get the collection's own depth, and ParseProperty adds one: in a
            // collection at level 2, a list inside an item is at level 3.
            while (current_.Kind == TokenKind::Identifier && !current_.IsKeyword("end"))
                item.Properties.push_back(ParseProperty(depth));
            if (!current_.IsKeyword("end"))
                Fail("expected 'end' after the item's properties");
            Advance();
            value.CollectionItems.push_back(std::move(item));
        }
        Advance();
        return value;
    }

    FormTextLexer lexer_;
    // Held by reference, so the limits must outlive the parser.
    const ParseLimits& limits_;
    // Its Text is often moved out, so after such a move it must not be read again until Advance
    // has replaced the token.
    Token current_;
};

} // namespace

Object ParseFormText(std::string_view text, const ParseLimits& limits)
{
    // Tested before the parser exists, because constructing the lexer already scans the whole
    // text. A byte-order mark counts towards the size, and a text of exactly MaxTextBytes passes.
    if (text.size() > limits.MaxTextBytes)
        throw FormTextError(1,
            "the text has " + std::to_string(text.size()) + " bytes, more than the "
                + std::to_string(limits.MaxTextBytes) + " a form text may have");
    // The lexer takes bytes above 127 as letters, so a mark left in place would fuse with "object"
    // into one unknown name.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Parser parser(text, limits);
    return parser.ParseRoot();
}

} // namespace qlc::form
