// The user settings file beside the screensaver: read with the screensaver's
// defaults, and applied to a project of a few pictures as the slideshow's
// start does.
#include <string>

#include "fuzz/Harnesses.h"
#include "fuzz/ScratchFolder.h"
#include "package/settings/ProjectSettings.h"
#include "package/settings/UserSettingsFile.h"

namespace qlc::fuzz {

void RunUserSettings(Input data)
{
    const std::string path = WriteScratchFile(ScratchFolder() + "saver.ini", data);
    TQLCProject project;
    for (int i = 0; i < 4; ++i) {
        project.FileList.Files.push_back("picture" + std::to_string(i) + ".jpg");
        project.FileList.Included.push_back("TRUE");
    }
    {
        const TUserSettingsFile file(path);
        (void)file.Read(ScreenSaverUserSettingsDefaults(project.Setting));
        (void)file.ReadSelectedIndex();
        (void)file.UncheckedPictureKeys();
    }
    ApplyUserSettingsFile(project, path);
    if (project.FileList.Files.size() != project.FileList.Included.size())
        Fail("the file list and its Included values differ in length");
}

} // namespace qlc::fuzz
