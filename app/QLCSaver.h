#pragma once
// The program entry: options, mode dispatch, and the common start.
namespace qlc {
int QLCSaverMain(int argc, char** argv);
}
