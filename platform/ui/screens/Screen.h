#pragma once
// Questions about the screen the program shows its windows on.

namespace qlc {

// Bits per pixel of the primary screen; 16 when it cannot be found out (no
// graphical application, no screen).
int ScreenBitsPerPixel();

} // namespace qlc
