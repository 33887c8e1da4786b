// Time from process start to the configuration window on the screen: a
// screensaver file is started with "/C" and the clock stops when a viewable
// top-level window captioned with its product name appears on the X server
// (the thumbnails load on their own afterwards). The program is then ended
// with SIGTERM.
//
//   DISPLAY=:72 QLC_BENCH_SAVER="build/demo/Demo Landscapes.scr"
//     QLC_BENCH_TITLE="Demo Landscapes" build/bench/bench_config_start
// (one command line)
//
// Needs a running X server (Xvfb) in DISPLAY; skipped without one.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string Env(const char* name, const char* fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

bool WindowShown(xcb_connection_t* c, xcb_window_t root, const std::string& title)
{
    bool found = false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count && !found; ++i) {
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
        if (name) {
            const std::string text(static_cast<const char*>(xcb_get_property_value(name)),
                static_cast<size_t>(xcb_get_property_value_length(name)));
            if (text == title) {
                xcb_get_window_attributes_reply_t* a
                    = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
                found = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                std::free(a);
            }
            std::free(name);
        }
    }
    std::free(tree);
    return found;
}

void BM_ConfigWindowShown(benchmark::State& state)
{
    const std::string saver = Env("QLC_BENCH_SAVER", "demo/Demo Landscapes.scr");
    const std::string title = Env("QLC_BENCH_TITLE", "Demo Landscapes");
    int screenNumber = 0;
    xcb_connection_t* d = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(d)) {
        xcb_disconnect(d);
        state.SkipWithError("no X server in DISPLAY");
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(d));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    double childCpu = 0;
    auto childSeconds = [] {
        rusage u {};
        ::getrusage(RUSAGE_CHILDREN, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
            + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    for (auto _ : state) {
        const double cpuBefore = childSeconds();
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(saver.c_str(), saver.c_str(), "/C", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        bool shown = false;
        while (!shown && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            shown = WindowShown(d, root, title);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        const auto end = std::chrono::steady_clock::now();
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        childCpu += childSeconds() - cpuBefore;
        if (!shown) {
            state.SkipWithError("the window did not appear");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    xcb_disconnect(d);
    // The program's own processor time (up to its end after SIGTERM): what
    // the wall time comes to on an idle machine, loaded or not.
    state.counters["program_cpu_ms"]
        = benchmark::Counter(childCpu * 1000 / double(std::max<int64_t>(1, state.iterations())));
}

BENCHMARK(BM_ConfigWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
