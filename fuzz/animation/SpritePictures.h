#pragma once
// Pictures for the sprites of a fuzzed description, so that starting a
// sprite loads a picture and its motion runs: the names in the description
// would find nothing in the fuzzer's folder.
#include "animation/sprites/Sprite.h"

namespace qlc::fuzz {

// Points every picture sprite of the list at one of a few small pictures in
// the scratch folder (written on first use): a GIF sprite at a two-frame
// animation, a picture sprite at a still picture of 1 x 1, 7 x 5 or
// 64 x 40 pixels by its place in the list.
void UseScratchSpritePictures(TAnimObjects& sprites);

} // namespace qlc::fuzz
