// The three settings texts of the project record (file list, display
// settings, where the UI description lies), each read from the same text.
#include "fuzz/Harnesses.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/text/IniFile.h"

namespace qlc::fuzz {

void RunSettings(Input data)
{
    const IniFile ini = IniFile::FromText({ reinterpret_cast<const char*>(data.data()), data.size() });
    TQLCProject project;
    project.FileList.Load(ini);
    project.Setting.Load(ini);
    project.UISetting.Load(ini);
    if (project.FileList.Files.size() != project.FileList.Included.size())
        Fail("the file list and its Included values differ in length");
    (void)project.Setting.Entries();
}

} // namespace qlc::fuzz
