// The INI reader: every section and key read back, integers and Booleans as
// the settings readers take them, then a few changes made in memory.
#include <string>

#include "fuzz/Harnesses.h"
#include "platform/core/text/IniFile.h"

namespace qlc::fuzz {

void RunIni(Input data)
{
    IniFile ini = IniFile::FromText({ reinterpret_cast<const char*>(data.data()), data.size() });
    const std::vector<std::string> sections = ini.ReadSections();
    for (const std::string& section : sections) {
        if (!ini.SectionExists(section))
            Fail("a listed section does not exist: " + section);
        for (const std::string& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key))
                Fail("a listed key does not exist: " + key);
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
        }
    }
    const std::string first = sections.empty() ? std::string("Setting") : sections.front();
    ini.WriteString(first, "Index", "7");
    if (ini.ReadInteger(first, "Index", 0) != 7)
        Fail("a written key does not read back");
    ini.DeleteKey(first, "Index");
    if (sections.size() > 1)
        ini.EraseSection(sections.back());
    (void)ini.Text();
}

} // namespace qlc::fuzz
