#pragma once
// What the window tools know of a UI description, shared with --dump.
#include <string>

namespace qlc {

class TQLForms;

// Every window of the description as its text gives it (caption, controls
// by class and name) and its actions, as "Windows.N.*" lines for --dump.
// Builds no window and needs no toolkit.
std::string DescribeWindows(const TQLForms& forms);

} // namespace qlc
