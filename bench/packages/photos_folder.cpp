// qlcpack --photos on a folder of many tiny pictures (generated once per
// size into a temporary folder, removed at the end): the time the whole
// packing takes, with the check of every picture, and the most memory the
// packer held (its peak resident size), which must not grow with the
// number of pictures beyond their names.
//
//   build/bench/bench_photos_folder                 (1,000 and 50,000 pictures)
//   QLC_BENCH_QLCPACK=/path/to/qlcpack build/bench/bench_photos_folder
#include <benchmark/benchmark.h>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Qlcpack()
{
    const char* v = std::getenv("QLC_BENCH_QLCPACK");
    return v && *v ? v : QLC_BINARY_DIR "/tools/qlcpack";
}

// A folder of n pictures of 4 x 3 pixels, each of its own colour, in the
// three plain kinds in turn.
class PictureFolder {
public:
    explicit PictureFolder(int n)
    {
        char tmpl[] = "/tmp/qlc-bench-photos-XXXXXX";
        if (!::mkdtemp(tmpl))
            return;
        m_root = tmpl;
        m_dir = m_root + "/Pictures";
        fs::create_directory(m_dir);
        const char* kinds[] = { ".bmp", ".gif", ".jpg" };
        for (int i = 0; i < n; ++i) {
            const qlc::Bitmap picture(4, 3, static_cast<qlc::Pixel>(i * 2654435761u) & 0xFFFFFF);
            const char* ext = kinds[i % 3];
            const std::vector<uint8_t> bytes = ext[1] == 'b' ? qlc::EncodeBmp32(picture)
                : ext[1] == 'g'                              ? qlc::EncodeGif(picture)
                                                             : qlc::EncodeJpeg(picture);
            const std::string path = m_dir + "/IMG_" + std::to_string(i) + ext;
            std::FILE* f = std::fopen(path.c_str(), "wb");
            if (!f)
                return;
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m_ok = true;
    }
    ~PictureFolder()
    {
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }
    bool Ok() const { return m_ok; }
    const std::string& Dir() const { return m_dir; }
    std::string Output() const { return m_root + "/out.pkg"; }

private:
    std::string m_root, m_dir;
    bool m_ok = false;
};

// Runs qlcpack once; its exit status and peak resident size in KiB.
bool RunQlcpack(const PictureFolder& folder, long& maxRssKiB)
{
    const std::string exe = Qlcpack(), out = folder.Output();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(exe.c_str(), exe.c_str(), "--force", "--photos", folder.Dir().c_str(), out.c_str(),
            static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return false;
    maxRssKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_PackPhotoFolder(benchmark::State& state)
{
    const PictureFolder folder(static_cast<int>(state.range(0)));
    if (!folder.Ok()) {
        state.SkipWithError("cannot write the pictures");
        return;
    }
    long peak = 0;
    for (auto _ : state) {
        long rss = 0;
        if (!RunQlcpack(folder, rss)) {
            state.SkipWithError(("qlcpack failed: " + Qlcpack()).c_str());
            return;
        }
        peak = std::max(peak, rss);
    }
    state.counters["pictures"] = static_cast<double>(state.range(0));
    state.counters["peak_rss_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["package_MiB"] = static_cast<double>(fs::file_size(folder.Output())) / (1024.0 * 1024.0);
}

BENCHMARK(BM_PackPhotoFolder)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
