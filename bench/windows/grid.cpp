// Thumbnail grid costs: SetItems over 300 image containers of 1920 x 1080
// pictures (time to the first paint, and until every thumbnail has been
// loaded on the worker thread), and one paint of a full 1920 x 1080 view of
// loaded cells with check boxes, with and without titles.
//
// Run: build/bench/bench_grid   (divide the all-loaded time by 300 for the
// cost of one thumbnail)
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "config_ui/controls/pictures/ThumbnailGrid.h"
#include "package/container/ContainerWriter.h"

using namespace qlc;

namespace {

constexpr int kPictures = 300;

// A picture with gradients and noise, so its JPEG is of a realistic size.
Bitmap PhotoLike(int w, int h)
{
    Bitmap b(w, h);
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> noise(0, 15);
    for (int y = 0; y < h; ++y) {
        Pixel* row = b.Row(y);
        for (int x = 0; x < w; ++x)
            row[x] = RGB(static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h),
                static_cast<uint8_t>(128 + noise(gen)));
    }
    return b;
}

// 300 containers in a temporary folder, made once (one written, the rest
// copies) and removed at exit.
class ContainerFolder {
public:
    ContainerFolder()
    {
        char tmpl[] = "/tmp/qlc-bench-grid-XXXXXX";
        m_dir = mkdtemp(tmpl);
        const std::filesystem::path first = m_dir / "picture000.qlp";
        SaveContainer(MakeContainer("Picture", PhotoLike(1920, 1080), Bitmap {}), first.string());
        m_paths.push_back(first.string());
        for (int i = 1; i < kPictures; ++i) {
            const std::filesystem::path copy
                = m_dir / ("picture" + std::to_string(1000 + i).substr(1) + ".qlp");
            std::filesystem::copy_file(first, copy, std::filesystem::copy_options::overwrite_existing);
            m_paths.push_back(copy.string());
        }
    }
    ~ContainerFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    std::filesystem::path m_dir;
    std::vector<std::string> m_paths;
};

const std::vector<std::string>& Containers()
{
    static const ContainerFolder folder;
    return folder.Paths();
}

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_grid";
    static char* argv[] = { name, nullptr };
    new QGuiApplication(argc, argv);
}

void BM_GridSetItemsToFirstPaint(benchmark::State& state)
{
    const auto& paths = Containers();
    Bitmap view(1920, 1080);
    for (auto _ : state) {
        auto grid = std::make_unique<TQLThumbnail2>();
        grid->SetSize(1920, 1080);
        grid->SetShowCheckBox(true);
        grid->SetItems(paths);
        grid->Paint(view, 0, 0);
        benchmark::DoNotOptimize(view.Bits());
        state.PauseTiming();
        grid.reset(); // stops the worker
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridSetItemsToFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GridSetItemsToAllLoaded(benchmark::State& state)
{
    const auto& paths = Containers();
    for (auto _ : state) {
        TQLThumbnail2 grid;
        grid.SetItems(paths);
        grid.WaitForThumbnails();
        benchmark::DoNotOptimize(grid.LoadedThumbnailCount());
    }
}
BENCHMARK(BM_GridSetItemsToAllLoaded)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: titles off (0) or on (1).
void BM_GridPaint1080p(benchmark::State& state)
{
    const bool titles = state.range(0) != 0;
    if (titles)
        EnsureGuiApplication();
    TQLThumbnail2 grid;
    grid.SetColor(0x00FFFFFF);
    grid.SetSize(1920, 1080);
    grid.SetShowCheckBox(true);
    grid.SetShowTitle(titles);
    grid.SetItems(Containers());
    grid.WaitForThumbnails();
    for (int i = 0; i < kPictures; i += 3)
        grid.SetChecked(i, true);
    grid.SelectIndex(5);
    Bitmap view(1920, 1080);
    for (auto _ : state) {
        grid.Paint(view, 0, 0);
        benchmark::DoNotOptimize(view.Bits());
    }
    state.counters["cells"] = static_cast<double>(grid.ColCount() * (1080 / grid.DefaultRowHeight() + 1));
}
BENCHMARK(BM_GridPaint1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
