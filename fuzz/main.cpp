// The libFuzzer program of one harness (QLC_FUZZ_TARGET names it).
#include <cstdio>
#include <cstdlib>

#include "fuzz/Harnesses.h"

namespace {
// Set before the first input, because libFuzzer calls LLVMFuzzerInitialize first; the run below
// relies on it being non-null.
const qlc::fuzz::Harness* g_harness = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_harness = qlc::fuzz::FindHarness(QLC_FUZZ_TARGET);
    // A wrong name stops the program here, before any input is run.
    if (g_harness == nullptr) {
        std::fprintf(stderr, "fuzz: no harness named %s\n", QLC_FUZZ_TARGET);
        std::abort();
    }
    qlc::fuzz::PrepareProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_harness->run(qlc::fuzz::Input(data, size));
    return 0;
}
