// Reads every file of the form corpus (real form texts from many projects)
// and compares the verdict, the object and property counts and the tree
// fingerprint with form_corpus_verdicts.tsv, where each file is named by the
// fingerprint of its path.
//
// The corpus folder is QLC_FORM_CORPUS from the environment, else the one
// the build names (../shared/corpus/forms beside the repository); the test
// is skipped when it is missing.
#include "config_ui/forms/FormText.h"

#include "config_ui/FormTreeListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace qlc::form;
namespace fs = std::filesystem;

namespace {

struct Verdict {
    std::string Kind; // ok, error or wider
    int Objects = 0;
    int Properties = 0;
    std::string Fingerprint;
    int Line = 0;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream s(line);
    while (std::getline(s, field, '\t'))
        fields.push_back(field);
    return fields;
}

std::map<std::string, Verdict> ReadVerdicts()
{
    std::map<std::string, Verdict> verdicts;
    std::ifstream in(std::string(QLC_SOURCE_DIR) + "/tests/config_ui/form_corpus_verdicts.tsv");
    EXPECT_TRUE(in) << "verdict list missing";
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto f = SplitTabs(line);
        Verdict v;
        v.Kind = f.at(0);
        if (v.Kind == "ok" && f.size() == 5) {
            v.Objects = std::stoi(f[1]);
            v.Properties = std::stoi(f[2]);
            v.Fingerprint = f[3];
        } else if ((v.Kind == "error" || v.Kind == "wider") && f.size() == 3) {
            v.Line = std::stoi(f[1]);
        } else {
            ADD_FAILURE() << "malformed verdict line: " << line;
            continue;
        }
        verdicts[f.back()] = v;
    }
    return verdicts;
}

fs::path CorpusFolder()
{
    if (const char* env = std::getenv("QLC_FORM_CORPUS"); env && *env)
        return env;
    return QLC_FORM_CORPUS;
}

// Every file of the corpus is a form text except its notes and source list.
bool IsFormFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext != ".md" && ext != ".tsv";
}

// The line'th line (from 1) of the text, line ends LF, CR LF or lone CR.
std::string LineOf(const std::string& text, int line)
{
    size_t at = 0;
    for (int n = 1; n < line && at < text.size(); ++n) {
        at = text.find_first_of("\r\n", at);
        if (at == std::string::npos)
            return {};
        at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    }
    return text.substr(at, text.find_first_of("\r\n", at) - at);
}

} // namespace

TEST(FormCorpus, AgreesWithTheVerdictList)
{
    const fs::path folder = CorpusFolder();
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no form corpus at " << folder;
    auto verdicts = ReadVerdicts();
    ASSERT_FALSE(verdicts.empty());

    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && IsFormFile(entry.path()))
            files.push_back(fs::relative(entry.path(), folder).generic_string());
    std::sort(files.begin(), files.end());

    for (const std::string& file : files) {
        const auto found = verdicts.find(qlc::form::testing::Fingerprint(file));
        if (found == verdicts.end()) {
            ADD_FAILURE() << file << ": not in the verdict list";
            continue;
        }
        const Verdict expected = found->second;
        verdicts.erase(found);
        const std::string text = ReadAll(folder / file);
        std::optional<Object> root;
        try {
            root = ParseFormText(text);
        } catch (const FormTextError& e) {
            if (expected.Kind == "error")
                EXPECT_EQ(e.Line(), expected.Line) << file << ": " << e.what();
            else
                ADD_FAILURE() << file << ": refused, " << e.what();
            continue;
        }
        if (expected.Kind == "error") {
            ADD_FAILURE() << file << ": read, but the verdict is an error on line " << expected.Line;
        } else if (expected.Kind == "wider") {
            // Refused elsewhere only for a name written with letters outside ASCII.
            const std::string line = LineOf(text, expected.Line);
            EXPECT_TRUE(std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; }))
                << file << " line " << expected.Line << ": " << line;
        } else {
            const auto counts = qlc::form::testing::CountTree(*root);
            EXPECT_EQ(counts.Objects, expected.Objects) << file;
            EXPECT_EQ(counts.Properties, expected.Properties) << file;
            EXPECT_EQ(
                qlc::form::testing::Fingerprint(qlc::form::testing::ListTree(*root)), expected.Fingerprint)
                << file;
        }
    }
    for (const auto& [key, verdict] : verdicts)
        ADD_FAILURE() << "the file with path key " << key << " is in the verdict list but not in the corpus";
}
