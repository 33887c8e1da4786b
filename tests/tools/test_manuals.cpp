// The manual pages and the shell completion against each program's --help:
// every option --help names is in the manual page and is completed, and the
// manual page names no option --help does not.
#include "app/TestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

using namespace qlc::test;

namespace {

// The options a text names: words beginning with one or two dashes and a
// letter, standing on their own (not "frame-00000.png", nor another
// program's option quoted in parentheses, "(for qlcsaver --package)").
std::set<std::string> OptionsIn(const std::string& text)
{
    auto isOptionChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; };
    std::set<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' || (i > 0 && std::string_view(" \t\n,[(").find(text[i - 1]) == std::string::npos))
            continue;
        const size_t dashes = i + 1 < text.size() && text[i + 1] == '-' ? 2 : 1;
        size_t end = i + dashes;
        if (end >= text.size() || text[end] < 'a' || text[end] > 'z')
            continue;
        while (end < text.size() && isOptionChar(text[end]))
            ++end;
        if (end == text.size() || std::string_view(" \t\n,]").find(text[end]) != std::string::npos)
            found.insert(text.substr(i, end - i));
        i = end;
    }
    return found;
}

// Every occurrence of from in text replaced by to.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A manual page's text without its EXAMPLES section (whose commands may
// use other programs' options), with roff's dashes and font changes undone.
std::string ManualText(const std::string& path)
{
    std::string roff = ReadFile(path);
    const size_t examples = roff.find("\n.SH EXAMPLES");
    if (examples != std::string::npos) {
        const size_t next = roff.find("\n.SH ", examples + 1);
        roff.erase(examples, next == std::string::npos ? std::string::npos : next - examples);
    }
    roff = Replaced(roff, "\\-", "-");
    for (const char* font : { "\\fB", "\\fI", "\\fR", "\\fP" })
        roff = Replaced(roff, font, "");
    return roff;
}

std::string Sorted(const std::set<std::string>& s)
{
    std::string out;
    for (const auto& x : s)
        out += x + " ";
    return out;
}

std::string Difference(const std::set<std::string>& a, const std::set<std::string>& b)
{
    std::set<std::string> d;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(d, d.begin()));
    return Sorted(d);
}

struct Program {
    const char* name;
    const char* exeVariable;
};
const Program kPrograms[]
    = { { "qlcsaver", "QLCSAVER_EXE" }, { "qlcpack", "QLCPACK_EXE" }, { "qlcdemo", "QLCDEMO_EXE" } };

// The options of a program's --help, without its "Examples:" block (up to
// the next empty line), whose commands may use other programs' options.
std::set<std::string> HelpOptions(const TestFolder& folder, const Program& p)
{
    const ProcessResult r = folder.Run({ Exe(p.exeVariable), "--help" });
    EXPECT_EQ(r.exitCode, 0) << p.name;
    std::string help = r.out;
    const size_t examples = help.find("\nExamples:\n");
    if (examples != std::string::npos) {
        const size_t end = help.find("\n\n", examples + 1);
        help.erase(examples, end == std::string::npos ? std::string::npos : end - examples);
    }
    return OptionsIn(help);
}

// What the completion offers after the words given, one entry a line.
std::string Complete(const TestFolder& folder, const std::vector<std::string>& words)
{
    std::string script = "source '" QLC_SOURCE_DIR "/dist/completion/qlcsaver.bash'\nCOMP_WORDS=(";
    for (const auto& w : words)
        script += "'" + w + "' ";
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1)
        + "\n_qlcsaver_complete_command\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    const ProcessResult r = folder.Run({ "/bin/bash", "-c", script });
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

std::set<std::string> Lines(const std::string& text)
{
    std::set<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        if (end > at)
            lines.insert(text.substr(at, end - at));
    return lines;
}

} // namespace

TEST(Manuals, ManualPagesNameExactlyTheOptionsOfHelp)
{
    TestFolder folder;
    for (const Program& p : kPrograms) {
        const std::set<std::string> help = HelpOptions(folder, p);
        ASSERT_TRUE(help.count("--help") && help.count("--version")) << p.name << ": " << Sorted(help);
        const std::set<std::string> manual
            = OptionsIn(ManualText(std::string(QLC_SOURCE_DIR "/dist/man/") + p.name + ".1.in"));
        EXPECT_EQ(Difference(help, manual), "") << p.name << ": in --help, missing from the manual page";
        EXPECT_EQ(Difference(manual, help), "") << p.name << ": in the manual page, not in --help";
    }
}

TEST(Manuals, ManualPagesFormatWithoutWarnings)
{
    TestFolder folder;
    for (const Program& p : kPrograms) {
        const ProcessResult r = folder.Run({ "/usr/bin/groff", "-man", "-ww", "-z", "-Tutf8",
            std::string(QLC_SOURCE_DIR "/dist/man/") + p.name + ".1.in" });
        EXPECT_EQ(r.exitCode, 0) << p.name;
        EXPECT_EQ(r.err, "") << p.name;
    }
}

TEST(Manuals, CompletionOffersEveryOptionOfHelp)
{
    TestFolder folder;
    for (const Program& p : kPrograms) {
        const std::set<std::string> help = HelpOptions(folder, p);
        EXPECT_EQ(Sorted(Lines(Complete(folder, { Exe(p.exeVariable), "-" }))), Sorted(help)) << p.name;
    }
    // Values: files after --package, folders only after --extract, nothing
    // to guess after --window; modes for the engine's first word.
    const std::string exe = Exe("QLCSAVER_EXE");
    WriteFile(folder.Path() + "/saver.scr", "");
    const std::string base = folder.Path() + "/";
    EXPECT_EQ(Complete(folder, { exe, "--package", base + "sav" }), base + "saver.scr\n");
    EXPECT_EQ(Complete(folder, { Exe("QLCPACK_EXE"), "--music", base + "sav" }), base + "saver.scr\n");
    EXPECT_EQ(Lines(Complete(folder, { exe, "--extract", base })),
        (std::set<std::string> { base + "tmp", base + "runtime" }));
    EXPECT_EQ(Complete(folder, { exe, "--window", "" }), "\n");
    EXPECT_EQ(Lines(Complete(folder, { exe, "/" })), (std::set<std::string> { "/S", "/C", "/P", "/A" }));
}
