// The start of every mode: the screensaver package found in the program
// file and unpacked into the package folder, as wall time of one
// LoadSaverPackage (the removal afterwards is not timed); the marker search
// alone; and the completeness walk that --dump and --extract add.
//
//   QLC_BENCH_SAVER="build/demo/Demo Landscapes.scr" taskset -c 2 build/bench/bench_package_load
// (one command line; scripts/demo writes the demo screensaver)
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"

using namespace qlc;

namespace {

std::string Saver()
{
    const char* v = std::getenv("QLC_BENCH_SAVER");
    return v && *v ? v : "demo/Demo Landscapes.scr";
}

bool HaveSaver(benchmark::State& state, const std::string& saver)
{
    struct stat st { };
    if (::stat(saver.c_str(), &st) == 0)
        return true;
    state.SkipWithError(("no screensaver file " + saver + " (set QLC_BENCH_SAVER)").c_str());
    return false;
}

void BM_LoadSaverPackage(benchmark::State& state)
{
    const std::string saver = Saver();
    if (!HaveSaver(state, saver))
        return;
    SetProgramFilePath(saver);
    for (auto _ : state) {
        TQLCProject project;
        const auto start = std::chrono::steady_clock::now();
        LoadSaverPackage(project, saver);
        const auto end = std::chrono::steady_clock::now();
        RemovePackageFiles(project);
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_FindPackage(benchmark::State& state)
{
    const std::string saver = Saver();
    if (!HaveSaver(state, saver))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPackage(saver));
}

void BM_CheckPackageCompleteness(benchmark::State& state)
{
    const std::string saver = Saver();
    if (!HaveSaver(state, saver))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPackageCompleteness(saver));
}

BENCHMARK(BM_LoadSaverPackage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindPackage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckPackageCompleteness)->Unit(benchmark::kMillisecond);

} // namespace
