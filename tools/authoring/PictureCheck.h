#pragma once
// The check a packer runs on every picture before it packs it, so that no
// screensaver ships a picture that stays black: the file is taken as the
// engine takes it (a plain picture or an image container, by its extension)
// and decoded by the engine's own decoders, one file at a time.
#include <string>

namespace qlc::authoring {

// Why the engine could not show the picture file at path (a reason a user
// can act on, without the file's name), or empty when it can. A JPEG is
// decoded at a reduced scale, which reads all of its data at a fraction of
// the cost; everything else is decoded as the slideshow decodes it.
std::string WhyPictureCannotBeShown(const std::string& path);

} // namespace qlc::authoring
