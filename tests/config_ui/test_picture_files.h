#pragma once
// Shared pieces of the thumbnail grid and preview tests: small picture files
// and containers written into a temporary folder, and a GUI application on
// the off-screen platform for the tests that draw text.
#include "display/test_slideshow_support.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"

#include <QApplication>

#include <cstdlib>
#include <string>

namespace qlc::picturetest {

// Made once per process; a widget application, so the window tests in the
// same program can use it too.
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "test_config_ui";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

using slideshowtest::TempFolder;

// A picture whose left half is `left` and right half `right`.
inline Bitmap TwoHalves(int width, int height, Pixel left, Pixel right)
{
    Bitmap b(width, height, left);
    b.FillRect(Rect { width / 2, 0, width, height }, right);
    return b;
}

inline std::string WriteBmp(const TempFolder& folder, const std::string& name, const Bitmap& picture)
{
    const std::string path = folder.File(name);
    SaveBmp(picture, path);
    return path;
}

inline std::string WriteContainer(
    const TempFolder& folder, const std::string& name, const std::string& title, const Bitmap& picture)
{
    const std::string path = folder.File(name);
    SaveContainer(MakeContainer(title, picture, Bitmap {}), path);
    return path;
}

// Channels within tol of each other (for JPEG-coded pictures).
inline bool Near(Pixel a, Pixel b, int tol)
{
    return std::abs(int(RedOf(a)) - int(RedOf(b))) <= tol
        && std::abs(int(GreenOf(a)) - int(GreenOf(b))) <= tol
        && std::abs(int(BlueOf(a)) - int(BlueOf(b))) <= tol;
}

} // namespace qlc::picturetest
