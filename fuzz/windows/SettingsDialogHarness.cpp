// The user settings file as the configuration window loads it into the
// settings dialog: read with the configuration side's defaults, put into
// the dialog's controls, its music list shown as rows; then "OK" and the
// save, whose file must read back with the same music list, and the check
// marks of a grid restored from the file and saved into it.
#include <string>
#include <unordered_set>
#include <vector>

#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "config_ui/settings/SettingsDialog.h"
#include "config_ui/settings/UserSettings.h"
#include "fuzz/Harnesses.h"
#include "fuzz/ScratchFolder.h"
#include "fuzz/windows/WidgetApplication.h"
#include "package/settings/ProjectSettings.h"

namespace qlc::fuzz {

void RunSettingsDialog(Input data)
{
    EnsureWidgetApplication();
    const std::string path = WriteScratchFile(ScratchFolder() + "dialog.ini", data);
    TQLCProject project;
    std::vector<std::string> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(ScratchFolder() + "missing" + std::to_string(i) + ".jpg");
    project.FileList.Files = pictures;
    project.FileList.Included.assign(pictures.size(), "TRUE");
    const TUserSettingsStore store(path, true);
    IgnoringInputErrors([&] {
        TUserSettings values;
        store.ReadUserSettings(project, values);
        TfmSettingWindow dialog;
        dialog.PutValues(values);
        dialog.FormShow();
        if (dialog.MusicRows() != values.MusicList)
            Fail("the dialog's rows are not the music list read");
        dialog.Button1Click();
        if (dialog.ModalResult() != TModalResult::Ok || dialog.MusicList != values.MusicList)
            Fail("\"OK\" changed the music list");
        const TUserSettings collected = dialog.CollectValues();
        store.WriteUserSettings(collected);
        TUserSettings again;
        store.ReadUserSettings(project, again);
        for (const std::string& path : again.MusicList)
            if (std::find(collected.MusicList.begin(), collected.MusicList.end(), path)
                == collected.MusicList.end())
                Fail("the saved music list holds a path the dialog did not");
        // A list written and read back holds the entries that can be keys,
        // of those differing only in case the first: written again, it is
        // the same.
        store.WriteUserSettings(again);
        TUserSettings third;
        store.ReadUserSettings(project, third);
        if (third.MusicList != again.MusicList)
            Fail("a music list read back changes when it is saved again");
        ApplyUserSettings(again, project);

        TQLThumbnail2 grid;
        grid.SetItems(pictures);
        store.RestoreCheckedPictures(grid);
        store.SaveUncheckedPictures(grid);
        grid.WaitForThumbnails();
    });
    DeletePostedWidgets();
}

} // namespace qlc::fuzz
