#pragma once
// Dissolve and Random Bars Vertical pick their row loops by the processor:
// wide vector registers where the machine has them, portable loops
// elsewhere. Tests force the portable loops to check both against each other.

namespace qlc {

// true: always use the portable loops; false (the default): use the best the
// processor offers.
void ForcePortablePixelRows(bool portable);

} // namespace qlc
