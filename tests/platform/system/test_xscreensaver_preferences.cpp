// xscreensaver's preferences file: its programs list read as the host reads
// it, and edits that leave every other line as it was; shell words checked
// against the real /bin/sh.
#include "platform/system/ShellWords.h"
#include "platform/system/XScreenSaverPreferences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace qlc;

namespace {

// A file as xscreensaver-settings writes it, with a user's own entries: a
// label, a visual, disabled ones, one wrapped over two lines, comments and
// other settings before and after.
const std::string kUserFile = "# XScreenSaver Preferences File\n"
                              "# Written by xscreensaver-settings 6.06 for me on Mon Jan  1.\n"
                              "\n"
                              "timeout:\t0:10:00\n"
                              "mode:\t\tone\n"
                              "selected:\t3\n"
                              "\n"
                              "programs:\t\t\t\t\t\t\t\t      \\\n"
                              "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                              "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                              "  \"My photos\"  glslideshow --root --duration 30   \\n\\\n"
                              "-\t\t\t\tpyro --root\t\t\t\t    \\n\\\n"
                              "\t\t\t\tphosphor --root --program 'fortune -s'   \\\n"
                              "\t\t\t\t  --scale 2\t\t\t\t    \\n\\\n"
                              "\t\t\t\tdeco --root\n"
                              "\n"
                              "! a comment of the user's\n"
                              "pointerPollTime:    0:00:05\n";

std::vector<std::string> Commands(const XScreenSaverPreferences& prefs)
{
    std::vector<std::string> out;
    for (const auto& e : prefs.Programs())
        out.push_back(e.command);
    return out;
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

XsProgramEntry Ours(const std::string& label, const std::string& command)
{
    XsProgramEntry e;
    e.label = label;
    e.command = command;
    return e;
}

} // namespace

TEST(XScreenSaverPreferences, ReadsTheProgramsAsTheHostDoes)
{
    const XScreenSaverPreferences prefs(kUserFile);
    ASSERT_TRUE(prefs.HasProgramList());
    EXPECT_EQ(Commands(prefs),
        (std::vector<std::string> { "maze --root", "superquadrics --root", "glslideshow --root --duration 30",
            "pyro --root", "phosphor --root --program 'fortune -s'   \t\t\t\t  --scale 2", "deco --root" }));
    const auto& p = prefs.Programs();
    EXPECT_TRUE(p[0].enabled);
    EXPECT_FALSE(p[1].enabled);
    EXPECT_EQ(p[1].visual, "GL");
    EXPECT_EQ(p[2].label, "My photos");
    EXPECT_FALSE(p[3].enabled);
    EXPECT_EQ(prefs.Value("selected"), "3");
    EXPECT_EQ(prefs.Value("pointerPollTime"), "0:00:05");
    EXPECT_FALSE(prefs.Value("lock").has_value());
}

TEST(XScreenSaverPreferences, EditsTouchOnlyTheirEntry)
{
    const std::string command = "/usr/bin/qlcsaver --package '/home/me/My Saver.scr' --root";
    XScreenSaverPreferences prefs(kUserFile);
    prefs.AppendProgram(Ours("My Saver", command));
    // At the end, so that "selected: 3" still names the same entry.
    ASSERT_EQ(prefs.Programs().size(), 7u);
    EXPECT_EQ(prefs.Programs()[6], Ours("My Saver", command));
    EXPECT_EQ(prefs.Programs()[3].command, "pyro --root");
    // Every line stays but the one the new entry follows.
    const auto before = LinesOf(kUserFile);
    const auto after = LinesOf(prefs.Text());
    ASSERT_EQ(after.size(), before.size() + 1);
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != "\t\t\t\tdeco --root") {
            EXPECT_EQ(after[i < 14 ? i : i + 1], before[i]) << i;
        }
    // Read back by a fresh reader, too.
    EXPECT_EQ(XScreenSaverPreferences(prefs.Text()).Programs(), prefs.Programs());

    // Replaced where it stands, and taken out again: the file as it was.
    prefs.ReplaceProgram(6, Ours("My Saver 2", command));
    EXPECT_EQ(prefs.Programs()[6].label, "My Saver 2");
    EXPECT_EQ(prefs.Programs().size(), 7u);
    prefs.RemoveProgram(6);
    EXPECT_EQ(prefs.Text(), kUserFile);

    // An entry in the middle, with the selection that follows it.
    prefs.RemoveProgram(2);
    prefs.SetValue("selected", "2");
    EXPECT_EQ(Commands(prefs)[2], "pyro --root");
    EXPECT_EQ(prefs.Value("selected"), "2");
    std::string expected = kUserFile;
    expected.erase(expected.find("  \"My photos\""),
        std::string("  \"My photos\"  glslideshow --root --duration 30   \\n\\\n").size());
    expected.replace(expected.find("selected:\t3"), 11, "selected:\t2");
    EXPECT_EQ(prefs.Text(), expected);

    // The wrapped entry goes with both its lines.
    prefs.RemoveProgram(3);
    EXPECT_EQ(Commands(prefs),
        (std::vector<std::string> { "maze --root", "superquadrics --root", "pyro --root", "deco --root" }));
    EXPECT_EQ(prefs.Text().find("--scale"), std::string::npos);
}

TEST(XScreenSaverPreferences, ListsOfEveryShape)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> commands; // before the edit
    };
    const std::vector<Case> cases = {
        { "no list", "timeout: 0:10:00\nlock: False", {} },
        { "empty list", "programs:\nlock: False\n", {} },
        { "last entry with a line break",
            "programs: \\\n  maze --root \\n\\\n  deco --root \\n\n\nlock: False\n",
            { "maze --root", "deco --root" } },
        { "no line end at the end", "programs: \\\n  maze --root", { "maze --root" } },
        { "blank lines inside", "programs: \\\n\\n\\\n  maze --root \\n\\\n\\n\\\n  deco --root\n",
            { "maze --root", "deco --root" } },
        { "CR LF lines", "lock: False\r\nprograms: \\\n  maze --root \\n\\\n  deco --root\r\n",
            { "maze --root", "deco --root" } },
    };
    for (const auto& c : cases) {
        XScreenSaverPreferences prefs(c.text);
        EXPECT_EQ(Commands(prefs), c.commands) << c.name;
        const XScreenSaverPreferences original = prefs;
        prefs.AppendProgram(Ours("Mine", "qlcsaver --package /a.scr --root"));
        std::vector<std::string> more = c.commands;
        more.push_back("qlcsaver --package /a.scr --root");
        EXPECT_EQ(Commands(prefs), more) << c.name;
        EXPECT_EQ(prefs.Value("lock"), original.Value("lock")) << c.name;
        prefs.RemoveProgram(more.size() - 1);
        EXPECT_EQ(Commands(prefs), c.commands) << c.name;
        EXPECT_EQ(prefs.Value("lock"), original.Value("lock")) << c.name;
        if (original.HasProgramList() && !original.Programs().empty() && original.Text().back() == '\n'
            && original.Text().find("\\n\n") == std::string::npos) {
            EXPECT_EQ(prefs.Text(), original.Text()) << c.name;
        }
    }
}

TEST(XScreenSaverPreferences, RefusesWhatItCannotEditCleanly)
{
    // An entry on the line of the key, and a file setting the list twice.
    XScreenSaverPreferences sharing("programs: maze --root \\n\\\n  deco --root\n");
    const std::string text = sharing.Text();
    EXPECT_THROW(sharing.RemoveProgram(0), XsEditError);
    EXPECT_EQ(sharing.Text(), text);
    sharing.RemoveProgram(1); // on a line of its own
    EXPECT_EQ(Commands(sharing), std::vector<std::string> { "maze --root" });

    XScreenSaverPreferences twice("programs: maze --root\nprograms: deco --root\n");
    EXPECT_TRUE(twice.HasSeveralProgramLists());
    EXPECT_THROW(twice.AppendProgram(Ours("Mine", "qlcsaver")), XsEditError);

    // A list whose last line joins nothing still takes an entry; a setting
    // that runs on at the end of the file would swallow a new list: refused.
    XScreenSaverPreferences dangling("programs: \\\n  maze --root \\n\\\n");
    EXPECT_NO_THROW(dangling.AppendProgram(Ours("Mine", "qlcsaver")));
    EXPECT_EQ(Commands(dangling), (std::vector<std::string> { "maze --root", "qlcsaver" }));
    EXPECT_THROW(
        XScreenSaverPreferences("timeout: 1 \\\n").AppendProgram(Ours("Mine", "qlcsaver")), XsEditError);

    // Labels cannot hold the quote that ends them.
    XScreenSaverPreferences prefs(kUserFile);
    EXPECT_THROW(prefs.AppendProgram(Ours("My \"best\"", "qlcsaver")), XsEditError);
    EXPECT_EQ(prefs.Text(), kUserFile);
}

TEST(XScreenSaverPreferences, TakesOutALastEntryEndedByALineBreak)
{
    // xscreensaver-settings ends its last entry with an escaped line break
    // and a line that joins an empty one; an entry of ours that it wrapped
    // over three lines stands last after --register.
    const std::string head = "programs:\t\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "- GL: \t\t\t\tsquirtorus --root\t\t\t    \\n\\\n";
    const std::string ours = "\t     \"Mine\" \t/usr/bin/qlcsaver --package\t      \\\n"
                             "\t\t\t\t  /home/me/Mine.scr\t      \\\n"
                             "\t\t\t\t  --root\t\t\t\t    \\n\\\n";
    const std::string tail = "\n\npointerHysteresis:  10\n";
    struct Case {
        const char* name;
        std::string text;
        std::string expected; // after ours is taken out
    };
    const std::vector<Case> cases = {
        { "as the settings tool writes it", head + ours + tail, head + tail },
        { "a last line that joins nothing",
            head + "\t\t\t\t/usr/bin/qlcsaver --package /home/me/Mine.scr --root \\n\n" + tail,
            "programs:\t\t\t\t\t\t\t\t      \\\n"
            "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
            "- GL: \t\t\t\tsquirtorus --root\n"
                + tail },
    };
    for (const auto& c : cases) {
        XScreenSaverPreferences prefs(c.text);
        ASSERT_EQ(prefs.Programs().size(), 3u) << c.name;
        EXPECT_EQ(prefs.Programs()[2].command, "/usr/bin/qlcsaver --package /home/me/Mine.scr --root")
            << c.name;
        ASSERT_NO_THROW(prefs.RemoveProgram(2)) << c.name;
        EXPECT_EQ(Commands(prefs), (std::vector<std::string> { "maze --root", "squirtorus --root" }))
            << c.name;
        EXPECT_EQ(prefs.Text(), c.expected) << c.name;
        EXPECT_EQ(prefs.Value("pointerHysteresis"), "10") << c.name;
    }
}

TEST(XScreenSaverPreferences, BackslashesAreEscapedInTheFile)
{
    XScreenSaverPreferences prefs(kUserFile);
    const std::string command = "qlcsaver --package '/home/me/back\\slash.scr' --root";
    prefs.AppendProgram(Ours("Mine", command));
    EXPECT_NE(prefs.Text().find("back\\\\slash"), std::string::npos);
    EXPECT_EQ(XScreenSaverPreferences(prefs.Text()).Programs().back().command, command);
}

TEST(XScreenSaverPreferences, NewFileAndTheHostsOwnList)
{
    const std::vector<XsProgramEntry> programs
        = { ParseProgramEntry("maze --root"), ParseProgramEntry("- GL: superquadrics --root"),
              Ours("Mine", "qlcsaver --package '/a b.scr' --root") };
    const std::string text = XScreenSaverPreferences::NewFile({ "made by a test" }, programs);
    EXPECT_EQ(text.rfind("# made by a test\n", 0), 0u);
    EXPECT_EQ(XScreenSaverPreferences(text).Programs(), programs);

    // The installed host's defaults (keys written "*programs").
    const char* defaults = "/etc/X11/app-defaults/XScreenSaver";
    if (!std::filesystem::exists(defaults))
        GTEST_SKIP() << "xscreensaver is not installed";
    std::ifstream in(defaults);
    std::stringstream s;
    s << in.rdbuf();
    const XScreenSaverPreferences host(s.str(), true);
    ASSERT_GT(host.Programs().size(), 20u);
    EXPECT_EQ(host.Programs()[0].command.substr(0, 5), "maze ");
    EXPECT_FALSE(XScreenSaverPreferences(s.str()).HasProgramList()); // not a user's key
}

TEST(ShellWords, QuotedWordsReachTheProgramUnchanged)
{
    const std::vector<std::string> words = { "plain", "/usr/local/bin/qlcsaver", "My Saver.scr", "it's",
        "\"double\"", "back\\slash", "$HOME `id` $(id)", "tab\there", "*.scr", "semi;colon & amp", "", "'" };
    {
        std::string line = "printf '%s\\n'";
        for (const auto& w : words)
            line += " " + QuoteShellWord(w);
        // The real shell reads them back.
        FILE* sh = ::popen(("/bin/sh -c " + QuoteShellWord(line)).c_str(), "r");
        ASSERT_NE(sh, nullptr);
        std::string out;
        char buf[256];
        while (size_t n = std::fread(buf, 1, sizeof buf, sh))
            out.append(buf, n);
        ASSERT_EQ(WEXITSTATUS(::pclose(sh)), 0);
        std::string expected;
        for (const auto& w : words)
            expected += w + "\n";
        EXPECT_EQ(out, expected);
        // So does the splitter.
        EXPECT_EQ(SplitShellWords(line.substr(line.find(' ', 7) + 1)), words);
    }
    // Single quotes add no backslash of their own.
    for (const auto& w : words)
        if (w.find('\\') == std::string::npos) {
            EXPECT_EQ(QuoteShellWord(w).find('\\'), std::string::npos) << w;
        }
    EXPECT_EQ(QuoteShellWord("plain-word_1.scr"), "plain-word_1.scr");

    EXPECT_EQ(SplitShellWords("a \"b \\\" c\" d\\ e"), (std::vector<std::string> { "a", "b \" c", "d e" }));
    EXPECT_FALSE(SplitShellWords("a 'open").has_value());
    EXPECT_FALSE(SplitShellWords("a \"open").has_value());
}
