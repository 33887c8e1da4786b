// Reading a typical window description: a 400x319 window whose background
// is a 155,108-byte JPEG picture written as "Picture.Data = { ... }", with
// nine labels and six timers.
#include "config_ui/FormText.h"
#include "config_ui/UIDescription.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// Builds one synthetic window description in memory and times how fast it is turned into an object
// tree. HexLines writes the picture bytes as hex text, TypicalWindowText wraps them in the
// window's properties and adds the labels and timers, and both benchmarks start from that text.
// One parses it as it stands, the other sends it through PrepareWindowText before each parse. The
// text is built before the timed loops, so its cost stays out of the results.
std::string HexLines(const std::vector<uint8_t>& bytes, const std::string& indent)
{
    // 32 bytes a line, as a form designer writes them.
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // True for byte 0 as well, so the data starts on its own line after the opening brace;
        // empty input gives an empty string.
        if (i % 32 == 0)
            out += "\r\n" + indent;
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string TypicalWindowText()
{
    const uint32_t jpegSize = 155108;
    // A length byte and the 10 letters it counts, followed by the picture size in four bytes,
    // lowest first: 155108 is 0x25DE4, written E4 5D 02 00.
    std::vector<uint8_t> data = { 10, 'T', 'J', 'P', 'E', 'G', 'I', 'm', 'a', 'g', 'e' };
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<uint8_t>(jpegSize >> (8 * i)));
    data.push_back(0xFF);
    data.push_back(0xD8);
    uint32_t state = 1;
    // The 15 bytes are the name with its length (11) and the size field (4). The FF D8 start
    // marker counts as part of the picture, so 155,106 filler bytes follow.
    while (data.size() < 15 + jpegSize) {
        // A fixed seed gives the same text on every run. The top byte is taken because the low
        // bits of such a generator repeat after short periods.
        state = state * 134775813u + 1;
        data.push_back(static_cast<uint8_t>(state >> 24));
    }

    std::string t
        = "object MainWindow: TfmQLCOnfigWindow\r\n"
          "  Left = 192\r\n  Top = 114\r\n  BorderStyle = bsNone\r\n  Caption = 'My Screensaver'\r\n"
          "  ClientHeight = 319\r\n  ClientWidth = 400\r\n  Color = clBtnFace\r\n"
          "  Font.Charset = DEFAULT_CHARSET\r\n  Font.Color = clWindowText\r\n  Font.Height = -11\r\n"
          "  Font.Name = 'MS Sans Serif'\r\n  Font.Style = []\r\n  OldCreateOrder = False\r\n"
          "  Visible = True\r\n  PixelsPerInch = 96\r\n  TextHeight = 13\r\n"
          "  object Image1: TImage\r\n    Left = 0\r\n    Top = 0\r\n    Width = 400\r\n"
          "    Height = 319\r\n    Align = alClient\r\n    Picture.Data = {"
        + HexLines(data, "      ") + "}\r\n  end\r\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        t += "  object Label" + n + ": TLabel\r\n    Left = " + std::to_string(16 + 10 * i)
            + "\r\n    Top = " + std::to_string(20 * i)
            + "\r\n    Width = 120\r\n    Height = 13\r\n    Cursor = crHandPoint\r\n"
            + "    Caption = 'Label '#233' number " + n + "'\r\n    Font.Charset = ANSI_CHARSET\r\n"
            + "    Font.Color = clWhite\r\n    Font.Height = -11\r\n    Font.Name = 'Tahoma'\r\n"
            + "    Font.Style = [fsBold, fsUnderline]\r\n    ParentFont = False\r\n    Transparent = True\r\n"
            + "    OnClick = Label" + n + "Click\r\n  end\r\n";
    }
    for (int i = 1; i <= 6; ++i) {
        t += "  object Timer" + std::to_string(i) + ": TTimer\r\n    Interval = " + std::to_string(500 * i)
            + "\r\n    OnTimer = Timer" + std::to_string(i)
            + "Timer\r\n    Left = " + std::to_string(8 + 32 * i) + "\r\n    Top = 280\r\n  end\r\n";
    }
    return t + "end\r\n";
}

void BM_ParseTypicalWindow(benchmark::State& state)
{
    const std::string text = TypicalWindowText();
    for (auto _ : state) {
        qlc::form::Object root = qlc::form::ParseFormText(text);
        benchmark::DoNotOptimize(root);
    }
    // Reports throughput in bytes of description text, hex digits included, not in bytes of the
    // decoded picture.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseTypicalWindow)->Unit(benchmark::kMillisecond);

// What showing a window costs before any control is built: the rewrite and the parse.
void BM_PrepareAndParseTypicalWindow(benchmark::State& state)
{
    qlc::TQLForm form;
    // The form is filled once; the loop then repeats the rewrite from the same form on every pass.
    form.SetText(TypicalWindowText());
    for (auto _ : state) {
        qlc::form::Object root = qlc::form::ParseFormText(qlc::PrepareWindowText(form));
        benchmark::DoNotOptimize(root);
    }
}
BENCHMARK(BM_PrepareAndParseTypicalWindow)->Unit(benchmark::kMillisecond);

} // namespace
