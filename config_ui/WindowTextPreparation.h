#pragma once
// The window text in the form the window reader is given: the root always
// the configuration window class, and everything taken out that would clash
// with the program's own window handling.
#include <string>

namespace qlc {

class TQLForm;

// The first line becomes "object <Name>: TfmQLConfigWindow". Of the other
// lines (tested with their blanks trimmed, kept as they are) these go:
// event bindings ("On" not followed by a lower-case letter), lines starting
// with BORDERICONS, BORDERSTYLE or FORMSTYLE in any case, and the first line
// starting with VISIBLE in any case (the window's own). Lines are joined
// with CR LF.
std::string PrepareWindowText(const TQLForm& form);

} // namespace qlc
