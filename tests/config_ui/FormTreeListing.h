/*
 * Turns a form tree into text that can be compared byte for byte, and counts what the tree holds.
 * ListTree starts one string, and the listing functions append to it as they walk down through
 * objects, properties and nested values. Fingerprint then reduces such a text to a short hash, so
 * any change to the wording, spacing or order of the listing changes every stored fingerprint.
 * CountTree walks the same tree on its own and does not use the listing.
 */
#pragma once
// A plain listing of a parsed form tree, one line per object, property and
// value, and a 64-bit fingerprint of it. The corpus test compares these
// fingerprints with ones taken from an independent reader of the notation.
#include "config_ui/forms/FormText.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace qlc::form::testing {

// Declared ahead because properties hold values and the items of a collection hold properties
// again.
inline void ListValue(std::string& out, const Value& v);

inline void ListProperty(std::string& out, const Property& p)
{
    out += "P " + p.Path + " = ";
    ListValue(out, p.GetValue());
}

// A letter for the kind opens each value, so the integer 5 (I 5) and the string 5 (S 5) stay
// different. Text is written as it is, without escapes.
inline void ListValue(std::string& out, const Value& v)
{
    switch (v.Kind) {
    case ValueKind::Integer:
        out += "I " + std::to_string(v.Integer) + "\n";
        break;
    case ValueKind::Real: {
        char buf[40];
        // Fifteen significant digits survive in a double, so 0.1 is listed as 0.1 and not with the
        // noise of its last bits.
        std::snprintf(buf, sizeof buf, "R %.15g\n", static_cast<double>(v.Real));
        out += buf;
        break;
    }
    case ValueKind::String:
        out += (v.Wide ? "W " : "S ") + v.Text + "\n";
        break;
    case ValueKind::Identifier: {
        // True, False and nil are values of their own, in any case.
        std::string t = v.Text;
        // Setting bit 0x20 turns an ASCII capital into its small letter, T (0x54) into t (0x74).
        // The length is compared first, so std::equal cannot run past the end of the word. Other
        // identifiers keep their case.
        for (const char* word : { "true", "false", "nil" })
            if (t.size() == std::char_traits<char>::length(word)
                && std::equal(t.begin(), t.end(), word, [](char a, char b) { return (a | 0x20) == b; }))
                t = word;
        out += "N " + t + "\n";
        break;
    }
    case ValueKind::Set:
        out += "T [";
        for (size_t i = 0; i < v.SetMembers.size(); ++i)
            out += (i ? "," : "") + v.SetMembers[i];
        out += "]\n";
        break;
    case ValueKind::List:
        out += "L " + std::to_string(v.Items.size()) + "\n";
        for (const Value& item : v.Items) {
            out += "- ";
            ListValue(out, item);
        }
        break;
    case ValueKind::Collection:
        out += "C " + std::to_string(v.CollectionItems.size()) + "\n";
        for (const CollectionItem& item : v.CollectionItems) {
            // A dash marks an item without an index, which keeps it apart from one with index 0.
            out += "item " + (item.Index ? std::to_string(*item.Index) : std::string("-")) + "\n";
            for (const Property& p : item.Properties)
                ListProperty(out, p);
            out += "end\n";
        }
        break;
    case ValueKind::Binary: {
        static const char digits[] = "0123456789ABCDEF";
        out += "B " + std::to_string(v.Bytes.size()) + " ";
        for (uint8_t b : v.Bytes) {
            // High half first: the bytes 0A FF are listed as B 2 0AFF.
            out += digits[b >> 4];
            out += digits[b & 15];
        }
        out += "\n";
        break;
    }
    }
}

inline void ListObject(std::string& out, const Object& o)
{
    // Indexed by the value of o.Kind, so the order here must follow that of the enumeration.
    static const char* const keywords[] = { "object", "inherited", "inline" };
    out += std::string("O ") + keywords[static_cast<int>(o.Kind)] + " " + o.Name + " : " + o.ClassName + " "
        + (o.ChildPosition ? std::to_string(*o.ChildPosition) : std::string("-")) + "\n";
    // Properties come before children, and the closing E shows where an object ends; without it a
    // child and a sibling would read the same.
    for (const Property& p : o.Properties)
        ListProperty(out, p);
    for (const Object& child : o.Children)
        ListObject(out, child);
    out += "E\n";
}

inline std::string ListTree(const Object& root)
{
    std::string out;
    ListObject(out, root);
    return out;
}

// FNV-1a, 64 bits, as 16 lower-case hexadecimal digits.
inline std::string Fingerprint(const std::string& text)
{
    // The byte is mixed in before the multiplication, which wraps at 64 bits as FNV-1a requires.
    // The loop reads unsigned chars, since a negative char would set the upper bits as well. An
    // empty text gives the starting value.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits, padded with zeros, and the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

struct TreeCounts {
    int Objects = 0;
    int Properties = 0;
};

inline void CountProperties(TreeCounts& c, const std::vector<Property>& props);

// The value itself adds nothing; only properties inside collection items count. A property holding
// two items of three properties each makes 1 + 6 = 7.
inline void CountValue(TreeCounts& c, const Value& v)
{
    for (const Value& item : v.Items)
        CountValue(c, item);
    for (const CollectionItem& item : v.CollectionItems)
        CountProperties(c, item.Properties);
}

inline void CountProperties(TreeCounts& c, const std::vector<Property>& props)
{
    for (const Property& p : props) {
        ++c.Properties;
        CountValue(c, p.GetValue());
    }
}

// The object counts itself, then adds the totals of each child, so a form with two plain controls
// gives three objects.
inline TreeCounts CountTree(const Object& o)
{
    TreeCounts c;
    c.Objects = 1;
    CountProperties(c, o.Properties);
    for (const Object& child : o.Children) {
        const TreeCounts sub = CountTree(child);
        c.Objects += sub.Objects;
        c.Properties += sub.Properties;
    }
    return c;
}

} // namespace qlc::form::testing
