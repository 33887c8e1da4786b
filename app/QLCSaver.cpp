#include "app/QLCSaver.h"

#include <cstdio>

namespace qlc {

int QLCSaverMain(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "qlcsaver: not built yet\n");
    return 3;
}

} // namespace qlc
