/*
 * Resamples a bitmap in two ways, both working out the source columns of the target columns once
 * and reusing them for every row. The averaging path adds a band of source rows into per-column
 * sums, then joins neighbouring sums into target pixels. The nearest path copies whole words, top
 * byte included, where averaging rebuilds each pixel from its three colours.
 */
#include "platform/gfx/Scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qlc {

namespace {

// Source span [first, last) of target index i when n source cells map onto m.
inline void Span(int i, int n, int m, int& first, int& last)
{
    // Five cells onto two give [0, 2) and [2, 5): neighbours share a boundary, so shrinking counts
    // each source cell once.
    first = static_cast<int>(static_cast<int64_t>(i) * n / m);
    last = static_cast<int>(static_cast<int64_t>(i + 1) * n / m);
    // Enlarging can leave a span empty, as 0 to 0 for i = 0, n = 2, m = 4. Taking one cell keeps
    // the later division from being by zero, and first is below n, so that cell exists.
    if (last <= first)
        last = first + 1;
}

} // namespace

Bitmap ScaleBitmapArea(const Bitmap& source, int width, int height)
{
    Bitmap out;
    if (source.Empty() || width < 1 || height < 1)
        return out;
    out.Resize(width, height);
    const int sw = source.Width();
    const int sh = source.Height();
    // Column sums of the current band of source rows, per channel.
    std::vector<uint32_t> sums(static_cast<size_t>(sw) * 3);
    std::vector<int> x0(static_cast<size_t>(width)), x1(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        Span(x, sw, width, x0[static_cast<size_t>(x)], x1[static_cast<size_t>(x)]);
    for (int y = 0; y < height; ++y) {
        int y0, y1;
        Span(y, sh, height, y0, y1);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int sy = y0; sy < y1; ++sy) {
            const Pixel* row = source.Row(sy);
            uint32_t* s = sums.data();
            for (int sx = 0; sx < sw; ++sx, s += 3) {
                s[0] += RedOf(row[sx]);
                s[1] += GreenOf(row[sx]);
                s[2] += BlueOf(row[sx]);
            }
        }
        Pixel* target = out.Row(y);
        const uint32_t rows = static_cast<uint32_t>(y1 - y0);
        for (int x = 0; x < width; ++x) {
            const int a = x0[static_cast<size_t>(x)], b = x1[static_cast<size_t>(x)];
            uint64_t r = 0, g = 0, bl = 0;
            for (int sx = a; sx < b; ++sx) {
                r += sums[static_cast<size_t>(sx) * 3];
                g += sums[static_cast<size_t>(sx) * 3 + 1];
                bl += sums[static_cast<size_t>(sx) * 3 + 2];
            }
            const uint64_t n = static_cast<uint64_t>(b - a) * rows;
            // Adding n / 2 rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
            target[x] = RGB(static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
                static_cast<uint8_t>((bl + n / 2) / n));
        }
    }
    return out;
}

void StretchNearest(const Bitmap& src, Bitmap& dst)
{
    const int sw = src.Width(), sh = src.Height();
    const int dw = dst.Width(), dh = dst.Height();
    if (dw <= 0 || dh <= 0)
        return;
    if (sw <= 0 || sh <= 0) {
        dst.Fill(0);
        return;
    }
    // 2x + 1 stays below 2 * dw, so each index is below sw: 4 columns onto 2 take columns 1 and 3.
    std::vector<int> cols(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x)
        cols[static_cast<size_t>(x)] = NearestSourceIndex(x, dw, sw);
    for (int y = 0; y < dh; ++y) {
        const Pixel* s = src.Row(NearestSourceIndex(y, dh, sh));
        Pixel* out = dst.Row(y);
        for (int x = 0; x < dw; ++x)
            out[x] = s[cols[static_cast<size_t>(x)]];
    }
}

} // namespace qlc
