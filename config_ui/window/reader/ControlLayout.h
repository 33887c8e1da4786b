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

// Stacks the controls of one container: those without a window of their
// own (labels, images, previews, shapes, bevels, picture buttons) are drawn
// on the container, under every control that has one (panels, edits,
// memos, grids, page controls, buttons, check boxes), whatever their order
// in the text; within each kind, later controls lie on earlier ones.
void StackChildren(ControlState& container);

// A label that sizes itself to its caption, and an image to its picture.
void AutoSizeLabel(ControlState& s);
void AutoSizeImage(ControlState& s);

} // namespace qlc::windowreader
