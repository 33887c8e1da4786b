// Reading a typical window description: a 400x319 window whose background
// is a JPEG picture of about 155 KB written as "Picture.Data = { ... }", nine
// transparent click-area labels without text and six disabled, unnamed
// timers; one window in the file, with its 46-line action table and the
// reserved "Dummy" line.
#include "config_ui/forms/FormText.h"
#include "config_ui/forms/UIDescription.h"
#include "config_ui/window/DescribedWindow.h"
#include "config_ui/window/WindowReader.h"
#include "platform/gfx/pictures/Picture.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kJpegBytes = 155108;

std::string HexLines(const std::vector<uint8_t>& bytes, const std::string& indent)
{
    // 32 bytes a line, as a form designer writes them.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 32 == 0)
            out += "\r\n" + indent;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// A designed picture: gradients under grain, the grain's strength chosen
// so that the JPEG file comes close to kJpegBytes.
std::vector<uint8_t> BackgroundJpeg()
{
    auto encode = [](int grain) {
        qlc::Bitmap b(400, 319);
        uint32_t state = 1;
        auto noisy = [&](int v) {
            state = state * 134775813u + 1;
            const int n = static_cast<int>(state >> 24) * grain / 255 - grain / 2;
            return static_cast<uint8_t>(std::clamp(v + n, 0, 255));
        };
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                const uint8_t r = noisy(x * 255 / 400), g = noisy(y * 255 / 319),
                              bl = noisy(128 + (x - y) / 4);
                b.At(x, y) = qlc::RGB(r, g, bl);
            }
        return qlc::EncodeJpeg(b, 97);
    };
    int lo = 0, hi = 255;
    std::vector<uint8_t> best = encode(hi);
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        std::vector<uint8_t> jpeg = encode(mid);
        if (jpeg.size() < kJpegBytes)
            lo = mid + 1;
        else
            hi = mid, best = std::move(jpeg);
    }
    return best;
}

const std::vector<uint8_t>& Jpeg()
{
    static const std::vector<uint8_t> jpeg = BackgroundJpeg();
    return jpeg;
}

std::string TypicalWindowText()
{
    const std::vector<uint8_t>& jpeg = Jpeg();
    std::vector<uint8_t> data = { 10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e' };
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(jpeg.size() >> (8 * i)));
    data.insert(data.end(), jpeg.begin(), jpeg.end());

    std::string t
        = "object MainWindow: TfmForm\r\n"
          "  Left = 192\r\n  Top = 114\r\n  BorderStyle = bsNone\r\n  Caption = 'My Screensaver'\r\n"
          "  ClientHeight = 319\r\n  ClientWidth = 400\r\n  Color = clBtnFace\r\n"
          "  Font.Charset = DEFAULT_CHARSET\r\n  Font.Color = clWindowText\r\n  Font.Height = -11\r\n"
          "  Font.Name = 'MS Sans Serif'\r\n  Font.Style = []\r\n  OldCreateOrder = False\r\n"
          "  Visible = True\r\n  NoFrame = True\r\n  Tag = 7\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n"
          "  object Image1: TImage\r\n    Tag = 7\r\n    Left = 0\r\n    Top = 0\r\n    Width = 400\r\n"
          "    Height = 319\r\n    Align = alClient\r\n    Picture.Data = {"
        + HexLines(data, "      ") + "}\r\n  end\r\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        t += "  object Label" + n + ": TLabel\r\n    Tag = 7\r\n    Left = " + std::to_string(16 + 10 * i)
            + "\r\n    Top = " + std::to_string(20 * i)
            + "\r\n    Width = 120\r\n    Height = 13\r\n    Cursor = crHandPoint\r\n"
            + (i % 3 == 0 ? "    Hint = 'Visit our website'\r\n    ParentShowHint = False\r\n    ShowHint = "
                            "True\r\n"
                          : "")
            + "    AutoSize = False\r\n    Transparent = True\r\n    OnClick = Label" + n
            + "Click\r\n  end\r\n";
    }
    for (int i = 1; i <= 6; ++i)
        t += "  object TTimer\r\n    Enabled = False\r\n    OnTimer = Timer" + std::to_string(i)
            + "Timer\r\n    Left = " + std::to_string(8 + 32 * i) + "\r\n    Top = 280\r\n  end\r\n";
    return t + "end";
}

// The whole description file: one window, its action table (nine actions
// of five lines) and one reserved line.
std::string TypicalDescription()
{
    const std::string window = TypicalWindowText();
    size_t lines = 1;
    for (char c : window)
        lines += c == '\n';
    std::string file = "1\r\n" + std::to_string(lines) + "\r\n" + window + "\r\n46\r\n9\r\n";
    for (int i = 1; i <= 9; ++i)
        file += "Label" + std::to_string(i) + "\r\n"
            + (i == 1        ? "4"
                    : i == 2 ? "6"
                             : "0")
            + "\r\nhttp://example.com/\r\n \r\n \r\n";
    return file + "1\r\nDummy\r\n";
}

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_forms";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

void BM_ParseTypicalWindow(benchmark::State& state)
{
    const std::string text = TypicalWindowText();
    for (auto _ : state) {
        qlc::form::Object root = qlc::form::ParseFormText(text);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTypicalWindow)->Unit(benchmark::kMillisecond);

// What showing a window costs before any control is built: the rewrite and the parse.
void BM_PrepareAndParseTypicalWindow(benchmark::State& state)
{
    qlc::TQLForm form;
    form.SetText(TypicalWindowText());
    for (auto _ : state) {
        qlc::form::Object root = qlc::form::ParseFormText(qlc::PrepareWindowText(form));
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_PrepareAndParseTypicalWindow)->Unit(benchmark::kMillisecond);

// The background picture alone: the part of building the window that
// decoding takes.
void BM_DecodeBackgroundJpeg(benchmark::State& state)
{
    const std::vector<uint8_t>& jpeg = Jpeg();
    for (auto _ : state) {
        qlc::Bitmap b = qlc::DecodeJpeg(qlc::ByteSpan(jpeg.data(), jpeg.size()), "background");
        benchmark::DoNotOptimize(b);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_DecodeBackgroundJpeg)->Unit(benchmark::kMillisecond);

// From the description file to the built window: LoadFromFile, Find,
// PrepareWindowText and ReadWindow (releasing the window is not timed).
void BM_LoadAndBuildTypicalWindow(benchmark::State& state)
{
    EnsureApplication();
    const std::string path = (std::filesystem::temp_directory_path()
        / ("qlc-bench-forms-" + std::to_string(::getpid()) + ".qui"))
                                 .string();
    const std::string description = TypicalDescription();
    std::ofstream(path, std::ios::binary) << description;
    for (auto _ : state) {
        qlc::TQLForms forms;
        forms.LoadFromFile(path);
        auto window = qlc::ReadWindow(qlc::PrepareWindowText(forms.Find("MainWindow")));
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.counters["file_bytes"] = static_cast<double>(description.size());
    state.counters["jpeg_bytes"] = static_cast<double>(Jpeg().size());
}
BENCHMARK(BM_LoadAndBuildTypicalWindow)->Unit(benchmark::kMillisecond);

} // namespace
