// Image containers for the demo: to be written by the container work; adds
// nothing yet.
#include "tools/demo/Demo.h"

namespace qlc::demo {

void AddDemoContainers(DemoProject&) { }

} // namespace qlc::demo
