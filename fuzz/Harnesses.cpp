/*
 * Ties harness names to their functions in one constant table, which both the full list and the
 * lookup by name read. The environment set-up due before the first input is here too, as is the
 * abort that no catch block can intercept.
 */
#include "fuzz/Harnesses.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace qlc::fuzz {
namespace {

constexpr std::array kHarnesses {
    Harness { "package", RunPackage },
    Harness { "settings", RunSettings },
    Harness { "container", RunContainer },
    Harness { "container_play", RunContainerPlay },
    Harness { "sprites", RunSprites },
    Harness { "picture_jpeg", RunPictureJpeg },
    Harness { "picture_bmp", RunPictureBmp },
    Harness { "picture_gif", RunPictureGif },
    Harness { "picture_png", RunPicturePng },
    Harness { "gif_player", RunGifPlayer },
    Harness { "ini", RunIni },
    Harness { "ui_description", RunUIDescription },
    Harness { "form_parse", RunFormParse },
    Harness { "form_build", RunFormBuild },
    Harness { "user_settings", RunUserSettings },
    Harness { "settings_dialog", RunSettingsDialog },
    Harness { "thumbnails", RunThumbnails },
    Harness { "package_records", RunPackageRecords },
};

} // namespace

std::span<const Harness> Harnesses()
{
    return kHarnesses;
}

const Harness* FindHarness(std::string_view name)
{
    // Names must match exactly, case included; the pointer returned stays valid because the table
    // is static.
    for (const Harness& h : kHarnesses)
        if (h.name == name)
            return &h;
    return nullptr;
}

void PrepareProcess()
{
    // The window reader needs a platform; the fuzzers never have a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The 0 keeps a value the environment already has.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

void Fail(std::string_view what)
{
    // A string_view need not end in a null, so the precision bounds the print.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace qlc::fuzz
