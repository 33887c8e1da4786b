// The thumbnail grid of the configuration window prepared from a package:
// the package unpacked as the program unpacks its own, its pictures (image
// containers with their stored thumbnails and titles, plain pictures)
// decoded into the grid's cells at a few cell sizes and painted, and
// everything removed again.
#include <filesystem>
#include <string>

#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "fuzz/Harnesses.h"
#include "fuzz/QuietMessages.h"
#include "fuzz/ScratchFolder.h"
#include "fuzz/windows/WidgetApplication.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"

namespace qlc::fuzz {

void RunThumbnails(Input data)
{
    EnsureWidgetApplication(); // titles are drawn in the toolkit's fonts
    QuietToolkitMessages();
    namespace fs = std::filesystem;
    const std::string run = ScratchFolder() + "thumbnails-run/";
    fs::remove_all(run);
    fs::create_directories(run + "tmp");
    const std::string program = WriteScratchFile(run + "saver.scr", data);
    const ScopedTmpDir scopedTmp(run + "tmp");
    SetProgramFilePath(program);
    ResetPackageFolderForTesting(0);
    TQLCProject project;
    IgnoringInputErrors([&] { LoadSaverPackage(project, program); });
    // The cell sizes: the grid's default, one pixel, and a large cell.
    const int sizes[][2] = { { 80, 60 }, { 1, 1 }, { 320, 240 } };
    for (const auto& size : sizes) {
        TQLThumbnail2 grid;
        grid.SetShowTitle(true);
        grid.SetShowCheckBox(true);
        grid.SetPictureWidth(size[0]);
        grid.SetPictureHeight(size[1]);
        grid.SetItems(project.FileList.Files);
        grid.WaitForThumbnails();
        (void)grid.TakeLoadErrors();
        for (int i = 0; i < grid.ItemCount(); ++i)
            (void)grid.Title(i);
        Bitmap visible(grid.Width(), grid.Height());
        grid.Paint(visible, 0, grid.ContentHeight() / 2);
    }
    RemovePackageFiles(project);
    fs::remove_all(run);
}

} // namespace qlc::fuzz
