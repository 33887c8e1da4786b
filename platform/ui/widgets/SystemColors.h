#pragma once
// The desktop's system colours by their classic index (5 window, 8 window
// text, 13 highlight, 14 highlight text, 15 button face, ...). With a GUI
// application running they come from its palette; without one, from the
// usual desktop defaults (highlight 0, 120, 215 and highlight text white).
#include "platform/gfx/Bitmap.h"

namespace qlc {

enum SystemColorIndex : int {
    SystemColorWindow = 5,
    SystemColorWindowText = 8,
    SystemColorHighlight = 13,
    SystemColorHighlightText = 14,
    SystemColorButtonFace = 15,
    SystemColorButtonText = 18,
};

// 0x00RRGGBB. An index outside 0 to 30 gives black.
Pixel SystemColor(int index);
// The fixed default of an index, whatever the running application's palette.
Pixel DefaultSystemColor(int index);

} // namespace qlc
