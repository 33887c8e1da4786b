// Sounds and music for the demo: to be written by the audio work; adds
// nothing yet.
#include "tools/demo/Demo.h"

namespace qlc::demo {

void AddDemoSounds(DemoProject&) { }

} // namespace qlc::demo
