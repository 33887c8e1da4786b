// The sound schedule runs on every idle call of the slideshow: SoundTick
// over a container's eight sounds must cost next to nothing (no file-system
// work, no allocation).
#include "animation/sound/SoundEffects.h"
#include "animation/sound/SoundSchedule.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

using namespace qlc;

namespace {

// Times SoundTick with players that make no sound, so the schedule's own work is measured and not
// audio output. The benchmark writes small files to a temporary folder, loads records naming them,
// then advances a manual clock and ticks once per iteration. The players report themselves as
// initialized and count their plays in one static counter shared by all of them.
class SilentPlayer final : public EffectPlayer {
public:
    bool Initialized() const override { return true; }
    void Load(const std::string&) override { }
    void SetVolume(int) override { }
    void Play(bool) override { ++plays; }
    void Stop() override { }
    static inline int64_t plays = 0;
};

void BM_SoundTickEightSounds(benchmark::State& state)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qlc-bench-sounds";
    std::filesystem::create_directories(dir);
    TSoundRecords records {};
    for (int i = 0; i < SoundRecordCount; ++i) {
        const std::string name = "s" + std::to_string(i) + ".wav";
        // The temporary stream closes at the end of the statement, so the one-byte file is
        // complete before LoadSounds runs.
        std::ofstream((dir / name).string()) << "x";
        records[static_cast<size_t>(i)].SetFileName(name);
        // Modes cycle through 0, 1 and 2, and the ranges shift with the index: 2 to 6 seconds for
        // the first record, 3 to 7 for the second.
        records[static_cast<size_t>(i)].Mode = i % 3;
        records[static_cast<size_t>(i)].MinSeconds = 2 + i;
        records[static_cast<size_t>(i)].MaxSeconds = 6 + i;
    }
    TSoundEffect fx([](int) { return std::make_unique<SilentPlayer>(); });
    ManualClock clock(0);
    TSoundSchedule schedule(fx, clock);
    schedule.SetProcessMessages(nullptr);
    schedule.LoadSounds(records, TSoundFolders { dir.string() + "/", "", "" });
    for (auto _ : state) {
        clock.Advance(33); // one frame
        schedule.SoundTick();
    }
    benchmark::DoNotOptimize(SilentPlayer::plays);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SoundTickEightSounds);

} // namespace
