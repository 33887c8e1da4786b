/*
 * Writes a word so that a POSIX shell reads it back as one word, and takes a simple command line
 * apart in a single left-to-right scan. Neighbouring quoted and bare pieces gather in one word
 * until an unquoted blank or the end closes it.
 */
#include "platform/system/ShellWords.h"

namespace qlc {
namespace {

bool Literal(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == '.' || c == '/' || c == ',' || c == '+' || c == '@' || c == '%';
}

bool Plain(const std::string& word)
{
    // An empty word is not plain: it must come out as '' or it would vanish from the command line.
    bool plain = !word.empty();
    for (const char c : word)
        plain = plain && Literal(c);
    return plain;
}

} // namespace

std::string QuoteShellWord(const std::string& word)
{
    if (Plain(word))
        return word;
    std::string out = "'";
    for (const char c : word) {
        if (c == '\'')
            out += "'\"'\"'";
        else
            out += c;
    }
    out += '\'';
    return out;
}

std::optional<std::vector<std::string>> SplitShellWords(const std::string& commandLine)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty(), so that '' still yields an empty word.
    bool inWord = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has no promised content; clearing it gives the next word a known
            // start.
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const size_t end = commandLine.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            word.append(commandLine, i + 1, end - i - 1);
            // Left on the closing quote, which the loop's ++i passes; the word goes on, so a'b c'd
            // reads as ab cd.
            i = end;
        } else if (c == '"') {
            // Inside double quotes a backslash quotes only $ ` " \ and a line end.
            size_t j = i + 1;
            for (; j < commandLine.size() && commandLine[j] != '"'; ++j) {
                const char d = commandLine[j];
                if (d == '\\' && j + 1 < commandLine.size()) {
                    const char e = commandLine[j + 1];
                    if (e == '$' || e == '`' || e == '"' || e == '\\') {
                        word += e;
                        ++j;
                        continue;
                    }
                    if (e == '\n') {
                        ++j;
                        continue;
                    }
                }
                // A backslash before some other character stays: "\x" gives both characters.
                word += d;
            }
            if (j >= commandLine.size())
                return std::nullopt;
            i = j;
        } else if (c == '\\') {
            // A backslash at the very end has nothing to quote and counts as unfinished quoting.
            if (i + 1 >= commandLine.size())
                return std::nullopt;
            if (commandLine[i + 1] != '\n')
                word += commandLine[i + 1];
            ++i;
        } else {
            word += c;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

} // namespace qlc
