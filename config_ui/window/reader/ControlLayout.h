#pragma once
// Where the controls go: aligned and anchored controls laid out in their
// containers, and auto-sized labels and images.
#include "config_ui/window/reader/ReaderState.h"

namespace qlc::windowreader {

// Lays out the controls of one container: aligned ones docked in the order
// top, bottom, left, right, client (each kind in creation order), anchored
// ones keeping their distances to the anchored sides. A container lays
// itself out again whenever it is resized (FinishState watches it).
void LayoutChildren(ControlState& container);

// A label that sizes itself to its caption, and an image to its picture.
void AutoSizeLabel(ControlState& s);
void AutoSizeImage(ControlState& s);

} // namespace qlc::windowreader
