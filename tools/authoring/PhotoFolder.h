#pragma once
// A screensaver made from a folder of pictures: every picture in the folder
// (and, when asked, its subfolders) in name order, shown stretched to the
// screen in its own proportions, with the music found beside them.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "package/PackageWriter.h"

namespace qlc::authoring {

// Names compared as people sort them: letter case ignored and runs of
// digits compared as numbers ("IMG_2" before "IMG_10"); names equal in that
// sense fall back to their bytes, so the order is total.
bool NaturalLess(std::string_view a, std::string_view b);
// Paths relative to one folder compared part by part with NaturalLess.
bool NaturalPathLess(std::string_view a, std::string_view b);

// The extensions (any case) a folder's pictures are recognised by: the
// engine's plain pictures and its image containers.
const std::vector<std::string>& PhotoExtensions();
// The extensions (any case) a folder's music is recognised by.
const std::vector<std::string>& MusicExtensions();

// What a folder holds, as paths relative to it with "/" between folders,
// each list in name order. Entries whose names begin with "." are passed
// over, and so are links to folders.
struct PhotoFolderListing {
    std::vector<std::string> pictures;
    std::vector<std::string> music;
    std::vector<std::string> others; // neither pictures nor music
    size_t subfolders = 0; // subfolders seen (entered only when recursive)
};
// Throws PackageWriteError when the folder, or a subfolder it enters,
// cannot be read.
PhotoFolderListing ListPhotoFolder(const std::string& folder, bool recursive);

struct PhotoFolderOptions {
    bool recursive = false;
    std::string title; // the product name; empty: the folder's own name
    std::optional<int> duration; // seconds each picture stays
    std::vector<int> transitions; // empty: every transition
    std::vector<std::string> music; // more music files, played after the folder's own
};

struct PhotoProject {
    SaverContent content; // without a UI description (the built-in window goes in later)
    PhotoFolderListing listing;
    std::string title;
    size_t pictures = 0; // packed (the filter may leave some out)
};

// The folder's name as a product name: the last part of its absolute path.
std::string FolderTitle(const std::string& folder);

// The screensaver content for a folder of pictures. Each picture goes
// through the filter (when one is given). Throws PackageWriteError with a
// message a user can act on: a folder that cannot be read, no picture in
// it (or none left), a title the package cannot hold, names that collide
// or cannot be listed, a missing music file.
PhotoProject ReadPhotoFolder(
    const std::string& folder, const PhotoFolderOptions& options, const PictureFilter& filter = {});

} // namespace qlc::authoring
