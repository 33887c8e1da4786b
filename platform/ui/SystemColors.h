#pragma once
// The system colours by their classic index (button face, window, highlight
// ...), taken from the toolkit's current palette where it has a match and
// from the classic scheme where it has none.
#include "platform/gfx/Bitmap.h"

namespace qlc {

// The colour of system colour index (0 .. 30) as 0x00RRGGBB; an index
// outside the table gives black.
Pixel GetSysColor(int index);

} // namespace qlc
