#pragma once
// Pictures as the slideshow shows a plain picture file: the picture drawn at
// (0, 0) into a new bitmap of its size whose words start at zero. Only a GIF
// differs from the decoded picture: what its first frame leaves uncovered or
// transparent stays black (0) instead of taking the background colour.
#include <string>
#include <string_view>

#include "platform/gfx/pictures/Picture.h"

namespace qlc {

Bitmap DecodeGifOnBlack(ByteSpan data, std::string_view name);
// As LoadPicture, with a GIF decoded by DecodeGifOnBlack.
Bitmap LoadPictureOnBlack(const std::string& path);

} // namespace qlc
