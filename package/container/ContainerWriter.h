#pragma once
// Writes image containers (".QLP") in the layout TFileLoader reads: the
// older form that ends after the weather record, or the newer one with the
// eight sound records, the sprite description and the build information.
#include <cstdint>
#include <string>
#include <vector>

#include "package/container/ContainerRecords.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

class TExtraInfo;

struct ContainerContents {
    std::string Title; // 8-bit text
    std::string SecondText;
    std::vector<uint8_t> ThumbnailJpeg; // a complete JPEG file
    std::vector<TWaveParam> Waves; // the records written: 0 to 4
    std::vector<int32_t> MaskEntries; // width, height, runs (EncodeMask)
    std::vector<uint8_t> PictureJpeg; // a complete JPEG file
    std::string SingleSound; // empty, "<NO SOUND>" or a sound file
    TWeatherParam Weather {};
    bool NewLayout = true; // write the sound records, sprite description and build information
    TSoundRecords Sounds {};
    std::string SpriteDescription;
    std::string BuildInformation; // comma-joined INI lines (JoinBuildInformation)
};

// The container's bytes. std::invalid_argument for more than 4 wave records,
// or for a text or blob too long for its 32-bit length.
std::vector<uint8_t> WriteContainer(const ContainerContents& contents);
// Writes the container to path, replacing the file atomically.
void SaveContainer(const ContainerContents& contents, const std::string& path);

// Run-length entries of a region mask: width, height, then runs of
// count * 10 + colour index. Pixel words other than the four region colours
// are stored as index 0 (no region); the fourth byte is ignored.
std::vector<int32_t> EncodeMask(const Bitmap& mask);

// The build information text: the INI lines of [BuildScr] and [BuildExe]
// joined by commas.
std::string JoinBuildInformation(const TExtraInfo& info);

// A complete container from pictures: the picture and its thumbnail are
// encoded as JPEG; an empty mask writes no entries; an empty thumbnail is
// made from the picture, thumbnailWidth pixels wide.
ContainerContents MakeContainer(const std::string& title, const Bitmap& picture, const Bitmap& mask,
    int thumbnailWidth = 160, int quality = 90);

} // namespace qlc
