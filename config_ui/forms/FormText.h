#pragma once
// The form text of a described window, parsed into a tree: the component
// streaming notation a form designer saves ("object Name: TClass ... end").
//
// Parsing knows nothing of classes or properties; it only checks the
// notation and keeps every value as written. Building a window from the
// tree (classes, property meanings) is the window reader's job.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qlc::form {

// A fault in a form text. what() reads "line N: <fault>", for example
// "line 12: expected '=' after property name".
class FormTextError : public std::runtime_error {
public:
    FormTextError(int line, const std::string& fault);
    int Line() const { return line_; }
    const std::string& Fault() const { return fault_; }

private:
    int line_;
    std::string fault_;
};

struct Value;

// Path = Value; the path is one or more identifiers joined by '.', kept as written.
struct Property {
    std::string Path;
    std::vector<std::string> PathParts;
    std::vector<Value> ValueHolder; // exactly one element; a vector so Value may be incomplete here
    int Line = 0;

    const Value& GetValue() const { return ValueHolder.front(); }
};

// One "item ... end" of a collection value.
struct CollectionItem {
    std::optional<int64_t> Index; // "item [n]"
    std::vector<Property> Properties;
    int Line = 0;
};

enum class ValueKind {
    Integer, // decimal with optional '-', or '$' hexadecimal
    Real, // digits with a decimal point and/or exponent, optional suffix
    String, // quoted pieces and #codes, joined by '+' across line ends
    Identifier, // an enumeration value, True/False, a colour or cursor name, a component name (may be dotted)
    Set, // [a, b, 1]
    List, // ( v v v )
    Collection, // < item ... end ... >
    Binary, // { hex digits }
};

struct Value {
    ValueKind Kind = ValueKind::Integer;
    int Line = 0;

    int64_t Integer = 0;
    long double Real = 0;
    char RealSuffix = '\0'; // 's' single, 'c' currency, 'd' date, or '\0'

    // String: the text in UTF-8. Quoted bytes are taken as UTF-8 when the
    // whole form text is valid UTF-8, else as Windows-1252; a #n code is the
    // character with code point n (a UTF-16 surrogate pair written as two
    // codes is one character; a lone surrogate becomes U+FFFD). Wide is true
    // when a #n code above 127 occurs.
    // Identifier: the identifier as written (dotted names joined by '.'),
    // in UTF-8 like strings. Names, classes and paths are UTF-8 as well:
    // names may hold letters outside ASCII.
    std::string Text;
    bool Wide = false;

    std::vector<std::string> SetMembers; // identifiers or integers as written
    std::vector<Value> Items; // List
    std::vector<CollectionItem> CollectionItems; // Collection
    std::vector<uint8_t> Bytes; // Binary
};

// One "object"/"inherited"/"inline" block.
struct Object {
    enum class Keyword { Object, Inherited, Inline };
    Keyword Kind = Keyword::Object;
    std::string Name; // empty for an unnamed object ("object TTimer")
    std::string ClassName;
    std::optional<int64_t> ChildPosition; // "[n]" after the class
    std::vector<Property> Properties; // in text order
    std::vector<Object> Children; // in text order
    int Line = 0;
};

// Limits that keep any text from taking unbounded time or memory.
struct ParseLimits {
    size_t MaxTextBytes = 64u << 20; // larger texts are refused before parsing
    int MaxDepth = 64; // objects, lists, collections and sets nested deeper are refused
};

// Parses one form text: the root object and everything in it. A leading
// UTF-8 byte-order mark is skipped; line ends may be LF, CR LF or a lone CR.
// Text after the root's final "end" is ignored, as the platform's reader
// does, except that the one token right after it is read: a malformed one
// there (an unterminated string) is a fault. Throws FormTextError for any
// fault in the notation, and for a text longer than limits.MaxTextBytes
// (line 1).
Object ParseFormText(std::string_view text, const ParseLimits& limits = {});

} // namespace qlc::form
