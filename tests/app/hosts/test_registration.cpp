// --register and --unregister on a temporary HOME: the xscreensaver list in
// ~/.xscreensaver (a new one from the host's own list, a user's own with
// comments), the quoting of odd paths through the real shell, the
// xsecurelock saver program, and the files that must stay untouched.
#include "app/TestProcess.h"
#include "app/hosts/Registration.h"
#include "package/PackageWriter.h"
#include "platform/system/FileUrl.h"
#include "platform/system/ShellWords.h"
#include "platform/system/XScreenSaverPreferences.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace qlc;
using namespace qlc::test;

namespace {

const std::string kUsersOwn = "# XScreenSaver Preferences File\n"
                              "# Written by xscreensaver-settings 6.06 for me.\n"
                              "\n"
                              "mode:\t\tone\n"
                              "selected:\t2\n"
                              "\n"
                              "programs:\t\t\t\t\t\t\t\t      \\\n"
                              "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                              "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                              "  \"My photos\"  glslideshow --root --duration 30   \\n\\\n"
                              "\t\t\t\tdeco --root\n"
                              "\n"
                              "! mine\n"
                              "pointerPollTime:    0:00:05\n";

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_exe = Exe("QLCSAVER_EXE");
        ASSERT_FALSE(m_exe.empty());
        m_home = m_folder.Path() + "/home";
        fs::create_directory(m_home);
        m_saver = MakeSaver("Test Saver", "Test Saver.scr");
    }
    std::string MakeSaver(const std::string& product, const std::string& name)
    {
        const std::string project = m_folder.Path() + "/project-" + std::to_string(++m_projects) + "/";
        fs::create_directories(project);
        WriteFile(project + "one.bmp", "picture one");
        WriteFile(project + "project.ini", "[General]\nProductName=" + product + "\n[FileList]\none.bmp=1\n");
        const std::string saver = m_folder.Path() + "/" + name;
        fs::create_directories(fs::path(saver).parent_path());
        WriteSaverFile(saver, ReadProjectFolder(project), { m_exe, false });
        return saver;
    }
    ProcessResult Run(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = { m_exe };
        all.insert(all.end(), args.begin(), args.end());
        return m_folder.Run(all, { { "HOME", m_home }, { "XDG_DATA_HOME", "" } });
    }
    std::string Prefs() const { return m_home + "/.xscreensaver"; }
    std::string SaverProgram(const ProcessResult& r) const
    {
        const size_t at = r.out.find("\nXSECURELOCK_SAVER=");
        if (at == std::string::npos)
            return "";
        const size_t begin = at + 19;
        return r.out.substr(begin, r.out.find('\n', begin) - begin);
    }
    std::vector<XsProgramEntry> Ours(const std::string& path) const
    {
        std::vector<XsProgramEntry> out;
        const XScreenSaverPreferences prefs(ReadFile(Prefs()));
        for (const auto& e : prefs.Programs())
            if (CommandRunsFile(e.command, path))
                out.push_back(e);
        return out;
    }

    TestFolder m_folder;
    std::string m_exe, m_home, m_saver;
    int m_projects = 0;
};

} // namespace

TEST_F(Registration, NewListStartsFromTheHostsOwn)
{
    const ProcessResult r = Run({ "--register", m_saver });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const XScreenSaverPreferences prefs(ReadFile(Prefs()));
    const auto& programs = prefs.Programs();
    ASSERT_FALSE(programs.empty());
    // Labelled with the product name, running the installed engine on the file.
    EXPECT_EQ(programs.back().label, "Test Saver");
    const auto words = SplitShellWords(programs.back().command);
    ASSERT_TRUE(words.has_value());
    EXPECT_EQ(fs::canonical((*words)[0]), fs::canonical(m_exe));
    EXPECT_EQ(std::vector<std::string>(words->begin() + 1, words->end()),
        (std::vector<std::string> { "--package", FileUrlFromPath(m_saver), "--root" }));
    EXPECT_TRUE(programs.back().enabled);
    if (fs::exists("/etc/X11/app-defaults/XScreenSaver")) {
        EXPECT_GT(programs.size(), 20u);
        EXPECT_EQ(programs[0].command.substr(0, 5), "maze ");
    }
    EXPECT_FALSE(fs::exists(Prefs() + ".bak")); // there was nothing to keep

    // The xsecurelock saver program: executable, named on standard output.
    const std::string program = SaverProgram(r);
    ASSERT_FALSE(program.empty()) << r.out;
    struct stat st { };
    ASSERT_EQ(::stat(program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(fs::path(program).parent_path(), fs::path(m_home + "/.local/share/qlcsaver"));
    EXPECT_TRUE(m_folder.TmpEmpty());

    // Twice: nothing changes, nothing doubles.
    const std::string once = ReadFile(Prefs());
    const ProcessResult again = Run({ "--register", m_saver });
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("already"), std::string::npos) << again.out;
    EXPECT_EQ(ReadFile(Prefs()), once);
    EXPECT_EQ(Ours(m_saver).size(), 1u);

    // Taken off again: the entry and the saver program go.
    const ProcessResult off = Run({ "--unregister", m_saver });
    EXPECT_EQ(off.exitCode, 0) << off.err;
    EXPECT_TRUE(Ours(m_saver).empty());
    EXPECT_EQ(XScreenSaverPreferences(ReadFile(Prefs())).Programs().size(), programs.size() - 1);
    EXPECT_FALSE(fs::exists(program));
    EXPECT_EQ(ReadFile(Prefs() + ".bak"), once);
}

TEST_F(Registration, AUsersOwnListKeepsEveryLine)
{
    WriteFile(Prefs(), kUsersOwn);
    ::chmod(Prefs().c_str(), 0600);
    const ProcessResult r = Run({ "--register", m_saver });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string registered = ReadFile(Prefs());
    EXPECT_EQ(ReadFile(Prefs() + ".bak"), kUsersOwn);
    // The user's entries, then ours; "selected: 2" still names glslideshow.
    const XScreenSaverPreferences prefs(registered);
    ASSERT_EQ(prefs.Programs().size(), 5u);
    EXPECT_EQ(prefs.Programs()[2].label, "My photos");
    EXPECT_EQ(prefs.Programs()[4].label, "Test Saver");
    EXPECT_EQ(prefs.Value("selected"), "2");
    // Every line but the one the entry follows is there as it was.
    std::string expected = kUsersOwn;
    const std::string last = "\t\t\t\tdeco --root\n";
    const std::string entryLine = registered.substr(registered.find("\t\t\"Test Saver\""));
    expected.replace(expected.find(last), last.size(),
        "\t\t\t\tdeco --root \\n\\\n" + entryLine.substr(0, entryLine.find('\n') + 1));
    EXPECT_EQ(registered, expected);
    struct stat st { };
    ASSERT_EQ(::stat(Prefs().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // the user's permissions stay

    // Taken off again: the user's file as it was.
    ASSERT_EQ(Run({ "--unregister", m_saver }).exitCode, 0);
    EXPECT_EQ(ReadFile(Prefs()), kUsersOwn);
    EXPECT_EQ(ReadFile(Prefs() + ".bak"), registered);
}

TEST_F(Registration, TakingAnEntryOffKeepsTheSelection)
{
    // Ours before the selected one: "selected" follows its entry up.
    WriteFile(Prefs(), "mode: one\nselected: 3\nprograms: \\\n  maze --root\n");
    ASSERT_EQ(Run({ "--register", m_saver }).exitCode, 0); // ours is entry 1
    XScreenSaverPreferences prefs(ReadFile(Prefs()));
    prefs.AppendProgram(ParseProgramEntry("deco --root"));
    prefs.AppendProgram(ParseProgramEntry("pyro --root"));
    WriteFile(Prefs(), prefs.Text());
    ASSERT_EQ(Run({ "--unregister", m_saver }).exitCode, 0);
    const XScreenSaverPreferences after(ReadFile(Prefs()));
    EXPECT_EQ(after.Value("selected"), "2");
    ASSERT_EQ(after.Programs().size(), 3u);
    EXPECT_EQ(after.Programs()[2].command, "pyro --root");
}

TEST_F(Registration, OddPathsSurviveTheShell)
{
    // Spaces, quotes of either kind and shell characters in the folder and
    // the name; the product name's double quotes cannot stand in a label.
    for (const char* name : { "my \"odd\" folder/a $HOME & (saver) #1.scr", "it's mine/a saver; (2).scr",
             "it's \"both\" $HOME/a `touch x` b!.scr", "back\\slash/caf\xc3\xa9 100%.scr" }) {
        const std::string odd = MakeSaver("The \"Best\" Saver", name);
        const ProcessResult r = Run({ "--register", odd });
        ASSERT_EQ(r.exitCode, 0) << name << ": " << r.err;
        const auto ours = Ours(odd);
        ASSERT_EQ(ours.size(), 1u) << name;
        EXPECT_EQ(ours[0].label, "The 'Best' Saver");
        // The path as one word without blanks, quotes or backslashes, as it
        // stands in the file: the host's settings tool breaks long lines at
        // blanks (also inside quotes) and drops backslashes when it writes
        // the file again.
        const std::string text = ReadFile(Prefs());
        const size_t at = text.find(" --package ", text.find("\"The 'Best' Saver\""));
        ASSERT_NE(at, std::string::npos) << text;
        const std::string word = text.substr(at + 11, text.find(" --root", at) - at - 11);
        EXPECT_EQ(word.find_first_of(" \t'\"\\\n"), std::string::npos) << word;
        EXPECT_EQ(word.rfind("file:///", 0), 0u) << word;
        // The host runs it through /bin/sh as "exec COMMAND": the engine gets
        // the path as one argument, and so reads the package (and the user
        // settings file) of that very file.
        std::string command = ours[0].command;
        command.replace(command.rfind("--root"), 6, "--dump");
        const ProcessResult dump
            = m_folder.Run({ "/bin/sh", "-c", "exec " + command }, { { "HOME", m_home } });
        EXPECT_EQ(dump.exitCode, 0) << name << ": " << dump.err;
        EXPECT_NE(dump.out.find("ProgramFile=" + odd + "\n"), std::string::npos) << name << ": " << dump.out;
        EXPECT_NE(dump.out.find("General.ProductName=The \"Best\" Saver"), std::string::npos) << name;

        // The saver program runs it the same way.
        const std::string program = SaverProgram(r);
        const ProcessResult viaProgram = m_folder.Run({ program, "--dump" }, { { "HOME", m_home } });
        EXPECT_NE(viaProgram.out.find("ProgramFile=" + odd + "\n"), std::string::npos)
            << name << viaProgram.err;
        EXPECT_TRUE(m_folder.TmpEmpty()) << name;
    }
}

TEST_F(Registration, WhatCannotBeRegisteredWritesNothing)
{
    const std::string plain = m_folder.Path() + "/plain.scr";
    WriteFile(plain, "no package in here");
    struct Case {
        const char* name;
        std::string prefs; // "" for none
        std::vector<std::string> args;
        int exitCode;
        const char* err;
    };
    const std::vector<Case> cases = {
        { "no package", "", { "--register", plain }, 2, "no screensaver package in" },
        { "no package, own list", kUsersOwn, { "--register", plain }, 2, "no screensaver package in" },
        { "missing file", kUsersOwn, { "--register", m_folder.Path() + "/none.scr" }, 1, "No such file" },
        { "binary data", std::string("programs: maze --root\n\0\1\2", 25), { "--register", m_saver }, 1,
            "binary data" },
        { "two lists", "programs: maze --root\nprograms: deco --root\n", { "--register", m_saver }, 1,
            "more than once" },
        { "entry on the key line", "programs: \"Test\" " + m_exe + " --package '" + m_saver + "' --root\n",
            { "--unregister", m_saver }, 1, "nothing was changed" },
    };
    for (const auto& c : cases) {
        fs::remove_all(m_home);
        fs::create_directory(m_home);
        if (!c.prefs.empty())
            WriteFile(Prefs(), c.prefs);
        const ProcessResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        if (c.prefs.empty())
            EXPECT_FALSE(fs::exists(Prefs())) << c.name;
        else
            EXPECT_EQ(ReadFile(Prefs()), c.prefs) << c.name;
        EXPECT_FALSE(fs::exists(Prefs() + ".bak")) << c.name;
        EXPECT_FALSE(fs::exists(m_home + "/.local")) << c.name;
        EXPECT_TRUE(m_folder.TmpEmpty()) << c.name;
    }
    // A folder where the file should be.
    fs::remove_all(m_home);
    fs::create_directories(Prefs());
    const ProcessResult r = Run({ "--register", m_saver });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
}

TEST_F(Registration, ALinkedFileStaysALink)
{
    const std::string dotfiles = m_folder.Path() + "/dotfiles";
    fs::create_directory(dotfiles);
    WriteFile(dotfiles + "/xscreensaver", kUsersOwn);
    fs::create_symlink(dotfiles + "/xscreensaver", Prefs());
    ASSERT_EQ(Run({ "--register", m_saver }).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(Prefs()));
    EXPECT_EQ(Ours(m_saver).size(), 1u);
    EXPECT_EQ(ReadFile(Prefs() + ".bak"), kUsersOwn);
}

TEST(RegisteredCommand, PlainPathsStayPlainOthersBecomeFileUrls)
{
    EXPECT_EQ(RegisteredCommand("/usr/bin/qlcsaver", "/home/anna/Demo_Landscapes.scr"),
        "/usr/bin/qlcsaver --package /home/anna/Demo_Landscapes.scr --root");
    EXPECT_EQ(RegisteredCommand("/usr/bin/qlcsaver", "/tmp/x/it's my saver dir/Demo Landscapes.scr"),
        "/usr/bin/qlcsaver --package file:///tmp/x/it%27s%20my%20saver%20dir/Demo%20Landscapes.scr --root");
}

TEST(RegisteredCommand, EveryFormOfTheEntryIsRecognised)
{
    const std::string path = "/home/anna/Screensavers/it's my/Demo Landscapes.scr";
    const std::string engine = "/usr/bin/qlcsaver --package ";
    struct Case {
        std::string command;
        bool runsFile;
    };
    const std::vector<Case> cases = {
        { RegisteredCommand("/usr/bin/qlcsaver", path), true },
        { "qlcsaver --package \"" + path + "\" --root", true },
        { engine + "'/home/anna/Screensavers/it'\"'\"'s my/Demo Landscapes.scr' --root", true },
        // The settings tool's own form after "Save" in the entry's settings.
        { "/usr/bin/qlcsaver --root --package \"" + FileUrlFromPath(path) + "\"", true },
        { engine + "file://localhost/home/anna/Screensavers/it%27s%20my/Demo%20Landscapes.scr --root", true },
        // A long line the settings tool broke at a blank inside the quotes:
        // the next line's indentation joined the path.
        { engine + "\"/home/anna/Screensavers/it's my/Demo\t      \t\t\t\t  Landscapes.scr\" --root", true },
        { engine + "\"/home/anna/Screensavers/it's\t\t\t\t\t  my/Demo\t \t\t\t\t  Landscapes.scr\" --root",
            true },
        // Other files.
        { engine + "\"/home/anna/Screensavers/it's my/Demo  Landscapes.scr\" --root", false },
        { engine + "\"/home/anna/Screensavers/it's my/Demo\t\t  Landscape.scr\" --root", false },
        { engine + "\"/home/anna/Screensavers/it's my/DemoLandscapes.scr\" --root", false },
        { engine + "\"/home/anna/Screensavers/it's my/Demo Landscapes.scr \t\t\" --root", false },
        { engine + "file:///home/anna/Screensavers/it%27s%20my/Demo%20Landscapes.scr%20 --root", false },
        { engine + "file://server/home/anna/Screensavers/it%27s%20my/Demo%20Landscapes.scr --root", false },
        { engine + "file:///home/anna/Screensavers/it%27s%20my%2FDemo%20Landscapes.scr --root", false },
        { "/usr/bin/other --package \"" + path + "\" --root", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandRunsFile(c.command, path), c.runsFile) << c.command;
}

TEST_F(Registration, AnEntryTheSettingsToolBrokeIsMended)
{
    // The list as the settings tool leaves it: it broke the quoted path of an
    // entry at a blank, and an earlier --register, not knowing that one, added
    // a second entry, which the user then selected.
    const std::string saver = MakeSaver("Demo Landscapes", "it's my saver dir/Demo Landscapes.scr");
    const std::string folder = saver.substr(0, saver.rfind('/'));
    const std::string engine = fs::canonical(m_exe).string();
    const std::string broken = "# XScreenSaver Preferences File\n"
                               "mode:\t\tone\n"
                               "selected:\t3\n"
                               "\n"
                               "programs:\t\t\t\t\t\t\t\t      \\\n"
                               "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                               "\t     \"Demo Landscapes\" \t"
        + engine + " --package\t\t      \\\n\t\t\t\t  \"" + folder
        + "/Demo\t      \\\n"
          "\t\t\t\t  Landscapes.scr\" --root\t\t    \\n\\\n"
          "\t\t\t\tdeco --root\t\t\t\t    \\n\\\n"
          "\t\t\"Demo Landscapes\"  "
        + engine + " --package \"" + saver + "\" --root\n";
    WriteFile(Prefs(), broken);
    ASSERT_EQ(XScreenSaverPreferences(broken).Programs().size(), 4u);
    ASSERT_EQ(Ours(saver).size(), 2u);

    const ProcessResult r = Run({ "--register", saver });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("updated in"), std::string::npos) << r.out;
    const XScreenSaverPreferences mended(ReadFile(Prefs()));
    ASSERT_EQ(mended.Programs().size(), 3u);
    EXPECT_EQ(mended.Programs()[0].command, "maze --root");
    EXPECT_EQ(mended.Programs()[1].command, RegisteredCommand(engine, saver));
    EXPECT_EQ(mended.Programs()[1].label, "Demo Landscapes");
    EXPECT_EQ(mended.Programs()[2].command, "deco --root");
    EXPECT_EQ(mended.Value("selected"), "1"); // the selection stays with the screensaver
    EXPECT_EQ(ReadFile(Prefs() + ".bak"), broken);

    // --unregister knows the broken form too.
    WriteFile(Prefs(), broken);
    const ProcessResult off = Run({ "--unregister", saver });
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_NE(off.out.find("taken off"), std::string::npos) << off.out;
    const XScreenSaverPreferences after(ReadFile(Prefs()));
    ASSERT_EQ(after.Programs().size(), 2u);
    EXPECT_EQ(after.Programs()[1].command, "deco --root");
    EXPECT_TRUE(m_folder.TmpEmpty());
}
