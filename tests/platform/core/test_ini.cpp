/*
 * Checks the INI reader and writer from two sides: what lookups answer for a given text, and what
 * text is on disk after changes. Read-only cases parse a string through FromText. Cases that write
 * mostly bind an IniFile to a path in a temporary folder, where a change reaches the file during
 * the call, and then compare its bytes or open it again. Ordinary lookups ignore letter case and
 * let the first duplicate key or section win; the exact-key calls keep names apart by case.
 */
#include "platform/core/text/IniFile.h"
#include "platform/core/text/Text.h"
#include "platform/test_file_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qlc;
namespace fs = std::filesystem;

using test::ReadAll;
using test::TempDir;

TEST(IniFile, ReadsAsTheProfileFunctionsDo)
{
    auto ini = IniFile::FromText("; comment\r\n"
                                 "[Setting]\r\n"
                                 "  Duration = 5 \r\n"
                                 "duration=9\r\n"
                                 "Quoted=\"  hi  \"\r\n"
                                 "Mixed='x\"\r\n"
                                 "NoEquals\r\n"
                                 "Empty=\r\n"
                                 ";Hidden=1\r\n"
                                 "[setting]\r\n"
                                 "Other=1\r\n"
                                 "[ Files ]\r\n"
                                 "b.qlp=\r\n"
                                 "A.jpg=\r\n");
    // Blanks around key and value are dropped, and the first of two equal keys wins, so the 9
    // further down is not seen.
    EXPECT_EQ(ini.ReadString("SETTING", "duration", "d"), "5");
    // One matching pair of quotes is taken off and the blanks inside it stay. In the next check
    // the quotes differ, so both are kept.
    EXPECT_EQ(ini.ReadString("Setting", "Quoted", "d"), "  hi  ");
    EXPECT_EQ(ini.ReadString("Setting", "Mixed", "d"), "'x\"");
    // A line without '=' is no key, so the default comes back. "Empty=" is a key with an empty
    // value and gives "" instead.
    EXPECT_EQ(ini.ReadString("Setting", "NoEquals", "d"), "d");
    EXPECT_EQ(ini.ReadString("Setting", "Empty", "d"), "");
    EXPECT_EQ(ini.ReadString("Setting", "Hidden", "d"), "d");
    EXPECT_EQ(ini.ReadString("Setting", "Other", "d"), "d"); // second [setting] is shadowed
    // The blanks inside "[ Files ]" do not belong to the name. Keys come in file order, not
    // sorted, and keep their spelling.
    EXPECT_EQ(ini.ReadSection("files"), (std::vector<std::string> { "b.qlp", "A.jpg" }));
    // Each key is listed once, as first spelled. The second "duration", the line without '=' and
    // the comment are left out.
    EXPECT_EQ(
        ini.ReadSection("Setting"), (std::vector<std::string> { "Duration", "Quoted", "Mixed", "Empty" }));
}

TEST(IniFile, ConvertsIntegersLikeTheRuntime)
{
    // -99 stands for "not a number" and is the default passed in. Hexadecimal may fill the whole
    // 32 bits, so $FFFFFFFF reads as -1, while decimal 2147483648 is one past the range and gives
    // the default. A prefix or sign without digits is no number either.
    struct Case {
        const char* text;
        int32_t want;
    } cases[] = {
        { "12", 12 },
        { "  +7", 7 },
        { "-15", -15 },
        { "$10", 16 },
        { "0x1f", 31 },
        { "0X1F", 31 },
        { "$FFFFFFFF", -1 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", -99 },
        { "True", -99 },
        { "1.5", -99 },
        { "", -99 },
        { "12abc", -99 },
        { "$", -99 },
        { "-", -99 },
    };
    for (const auto& c : cases) {
        auto ini = IniFile::FromText(std::string("[S]\r\nk=") + c.text + "\r\n");
        EXPECT_EQ(ini.ReadInteger("S", "k", -99), c.want) << "'" << c.text << "'";
    }
    auto ini = IniFile::FromText("[S]\r\nyes=2\r\nno=0\r\nword=True\r\n");
    // A bool is read as an integer, and any value other than 0 counts as true, here 2. "True" is
    // no integer, so the answer below follows the default both ways.
    EXPECT_TRUE(ini.ReadBool("S", "yes", false));
    EXPECT_FALSE(ini.ReadBool("S", "no", true));
    EXPECT_TRUE(ini.ReadBool("S", "word", true));
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
}

TEST(IniFile, WritesInPlaceAndKeepsEveryOtherLine)
{
    TempDir dir;
    const fs::path file = dir.path / "user.ini";
    {
        std::ofstream out(file, std::ios::binary);
        out << "; keep me\n[Setting]\nDuration=5\n\n[Files]\nA=\n";
    }
    IniFile ini(file.string());
    // The line is rewritten where it stands: it takes the new spelling of the key but keeps its
    // own "\n".
    ini.WriteString("setting", "DURATION", "9");
    // A new key goes behind the section's last entry, before the blank line, and ends in "\r\n"
    // even where the neighbours use "\n".
    ini.WriteString("Setting", "Sound", "1");
    ini.WriteString("MusicList", "/m/a.mp3", "");
    EXPECT_EQ(ReadAll(file),
        "; keep me\n[Setting]\nDURATION=9\nSound=1\r\n\n[Files]\nA=\n"
        "[MusicList]\r\n/m/a.mp3=\r\n");
    // Takes out the header with its entries, whatever the letter case, and leaves the sections on
    // either side as they were.
    ini.EraseSection("files");
    EXPECT_EQ(ReadAll(file), "; keep me\n[Setting]\nDURATION=9\nSound=1\r\n\n[MusicList]\r\n/m/a.mp3=\r\n");
    IniFile again(file.string());
    EXPECT_EQ(again.ReadInteger("Setting", "Duration", 0), 9);
    EXPECT_EQ(again.ReadSection("MusicList"), (std::vector<std::string> { "/m/a.mp3" }));
    // No temporary sibling is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(IniFile, WriteToAnUnwritableFolderThrowsAndLeavesNothing)
{
    // A file that cannot be opened is no error here: the object simply starts without content, and
    // only the write throws.
    IniFile ini("/nonexistent-dir/qlc.ini");
    EXPECT_THROW(ini.WriteString("S", "k", "v"), IniWriteError);
}

TEST(IniFile, LargeSectionsKeepFirstDuplicateAndCaseRules)
{
    // 60,000 keys, every tenth one repeated in another letter case with
    // another value further down, and a second section of the same name.
    constexpr int Keys = 60000;
    std::string text = "[FileList]\r\n";
    for (int i = 0; i < Keys; ++i)
        text += "QLImage" + std::to_string(i) + ".qlp=" + std::to_string(i % 2) + "\r\n";
    // The repeats carry 7, a value the first run of keys never has (those are 0 or 1), so a lookup
    // that took the later line would show.
    for (int i = 0; i < Keys; i += 10)
        text += "qlimage" + std::to_string(i) + ".QLP=7\r\n";
    text += "[filelist]\r\nShadowed=1\r\n[Other]\r\nQLImage5.qlp=9\r\n";
    const IniFile ini = IniFile::FromText(text);

    const std::vector<std::string> keys = ini.ReadSection("FILELIST");
    // 60000 and not 66000: the 6000 repeats differ in case only and are the same keys.
    ASSERT_EQ(keys.size(), static_cast<size_t>(Keys));
    for (int i = 0; i < Keys; ++i) {
        const std::string key = "QLImage" + std::to_string(i) + ".qlp";
        ASSERT_EQ(keys[static_cast<size_t>(i)], key);
        // Asks with a third spelling, in capitals. The default -1 is no value of the section, so a
        // missed key cannot pass for a found one.
        ASSERT_EQ(ini.ReadInteger("filelist", UpperCase(key), -1), i % 2) << key;
    }
    EXPECT_FALSE(ini.ValueExists("FileList", "Shadowed"));
    EXPECT_EQ(ini.ReadInteger("Other", "qlimage5.qlp", -1), 9);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string> { "FileList", "Other" }));
}

TEST(IniFile, LookupsFollowEveryChange)
{
    TempDir dir;
    const std::string path = (dir.path / "u.ini").string();
    IniFile ini(path);
    ini.WriteString("A", "k1", "1");
    ini.WriteString("B", "k2", "2");
    ini.WriteString("a", "K3", "3"); // into the existing section A, before [B]
    // K3 was added under "a" and joined the section spelled "A". That pushed the lines of [B]
    // down, so the next lookup shows that B is still found where it now stands.
    EXPECT_EQ(ini.ReadSection("A"), (std::vector<std::string> { "k1", "K3" }));
    EXPECT_EQ(ini.ReadString("b", "K2", ""), "2");
    // Deleted under another letter case than it was written with. The entry after it moves up and
    // must still be found.
    ini.DeleteKey("A", "K1");
    EXPECT_FALSE(ini.ValueExists("A", "k1"));
    EXPECT_EQ(ini.ReadString("A", "k3", ""), "3");
    ini.EraseSection("a");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(ini.ReadString("B", "k2", ""), "2");
    ini.WriteString("A", "k1", "new");
    // A was erased and then written again, so it now stands behind B.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string> { "B", "A" }));
    // What was written reads back the same from the file.
    const IniFile again(path);
    EXPECT_EQ(again.Text(), ini.Text());
    EXPECT_EQ(again.ReadString("A", "K1", ""), "new");
}

// The index follows every write as the text would read afresh: a long
// run of writes of new and existing keys into old and new sections, among
// them names that cannot be kept as they are written (a key with '=', one
// that reads as a comment or a section header, a section name with ']').
TEST(IniFile, EveryWriteReadsAsTheTextReadAfresh)
{
    // Starts with awkward text: a line before the first header, a second [Setting] that is
    // shadowed, and a last line without a line end.
    IniFile ini = IniFile::FromText("junk before\r\n[Setting]\r\nIndex=1\r\n\r\n; "
                                    "note\r\n[files]\r\n0=\r\n[Setting]\r\nDup=1\r\n[Last]\r\nk=v");
    const std::vector<std::string> sections { "Setting", "FILES", "Last", "New", "new", "Odd]x", " Spaced " };
    const std::vector<std::string> keys { "Index", "INDEX", "0", "7", "a=b", ";c", "[d]", " e ", "Dup", "" };
    // A fixed start value makes the same 600 steps run each time, so a step number in a failure
    // message can be reproduced. Unsigned arithmetic wraps around without harm.
    uint32_t state = 12345;
    const auto next = [&state](size_t n) {
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after few steps, so they are shifted away
        // before the remainder is taken.
        return static_cast<size_t>((state >> 8) % n);
    };
    for (int step = 0; step < 600; ++step) {
        const std::string& section = sections[next(sections.size())];
        const std::string& key = keys[next(keys.size())];
        // Of eight equal chances six write, one deletes a key, and one erases a section in a
        // quarter of its cases, so the text grows faster than it is cleared.
        switch (next(8)) {
        case 0:
            ini.DeleteKey(section, key);
            break;
        case 1:
            if (next(4) == 0)
                ini.EraseSection(section);
            break;
        default:
            ini.WriteString(section, key, "v" + std::to_string(step));
        }
        // A fresh parse of the current text is the measure: whatever the changed object answers
        // must match it, even for names that cannot be read back as they were given.
        const IniFile afresh = IniFile::FromText(ini.Text());
        ASSERT_EQ(ini.ReadSections(), afresh.ReadSections()) << "step " << step;
        for (const std::string& s : sections) {
            ASSERT_EQ(ini.ReadSection(s), afresh.ReadSection(s)) << "step " << step << " [" << s << "]";
            ASSERT_EQ(ini.SectionText(s), afresh.SectionText(s)) << "step " << step;
            for (const std::string& k : keys)
                ASSERT_EQ(ini.Find(s, k), afresh.Find(s, k)) << "step " << step << " [" << s << "] " << k;
        }
    }
}

namespace qlc {

// One section's text reads back with that section's values: the first of
// duplicate sections, any letter case, nothing of its neighbours.
TEST(IniFile, SectionTextHoldsThatSectionAlone)
{
    // Each section has its own value for k, so the 2 below proves the text came from the first
    // section named b. The texts mix "\n" and "\r\n" on purpose of the check.
    const IniFile ini = IniFile::FromText("[A]\nk=1\n[b]\r\nk=2\r\nx = 'q'\r\n[B]\nk=3\n[C]\nk=4");
    const IniFile b = IniFile::FromText(ini.SectionText("B"));
    EXPECT_EQ(b.ReadSections(), std::vector<std::string> { "b" });
    EXPECT_EQ(b.ReadInteger("B", "k", 0), 2);
    EXPECT_EQ(b.ReadString("b", "x", ""), "q");
    EXPECT_EQ(ini.SectionText("C"), "[C]\nk=4\r\n"); // a last line gets a line end
    EXPECT_EQ(ini.SectionText("D"), "");
}

} // namespace qlc

// Keys that name files: differing in case they are different keys; added
// together after the section's last entry, read back in file order.
TEST(IniFile, ExactKeysAreAddedAndReadWithTheirCase)
{
    TempDir dir;
    const std::string path = (dir.path / "u.ini").string();
    {
        std::ofstream out(path, std::ios::binary);
        // Two keys differ only in case, one is repeated exactly, a comment stands between them,
        // and the last line has no line end.
        out << "[MusicList]\n/m/a.mp3=\n; a note\n/M/A.MP3=\n/m/a.mp3=again\n\n[Files]\n2=";
    }
    IniFile ini(path);
    // Only the exact repeat of "/m/a.mp3" is dropped. The ordinary ReadSection below folds case,
    // so it sees one key in all three lines.
    EXPECT_EQ(ini.ReadSectionExactKeys("musiclist"), (std::vector<std::string> { "/m/a.mp3", "/M/A.MP3" }));
    EXPECT_EQ(ini.ReadSection("MusicList"), std::vector<std::string> { "/m/a.mp3" });

    ini.AppendKeys("MUSICLIST", { "/m/A.mp3", "/m/b.mp3" });
    ini.AppendKeys("Files", { "5" }); // after a last line without a line end
    ini.AppendKeys("New", { "/x" });
    ini.AppendKeys("Empty", {});
    // Added lines end in "\r\n" and old ones keep their "\n". The unfinished "2=" gets a line end
    // first, as "5=" would otherwise run on in the same line. The empty list made no section.
    EXPECT_EQ(ReadAll(path),
        "[MusicList]\n/m/a.mp3=\n; a note\n/M/A.MP3=\n/m/a.mp3=again\n/m/A.mp3=\r\n/m/b.mp3=\r\n\n"
        "[Files]\n2=\r\n5=\r\n[New]\r\n/x=\r\n");
    const IniFile again(path);
    EXPECT_EQ(again.ReadSectionExactKeys("MusicList"),
        (std::vector<std::string> { "/m/a.mp3", "/M/A.MP3", "/m/A.mp3", "/m/b.mp3" }));
    EXPECT_EQ(again.ReadSection("Files"), (std::vector<std::string> { "2", "5" }));
    EXPECT_EQ(again.ReadSectionExactKeys("New"), std::vector<std::string> { "/x" });
    EXPECT_FALSE(again.SectionExists("Empty"));
    EXPECT_TRUE(again.ReadSectionExactKeys("Missing").empty());
}
