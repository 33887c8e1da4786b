#pragma once
// Helpers shared by the tests of the bar, shape, tile and rotation effects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Bitmap.h"
#include "transitions/Catalogue.h"

namespace qlc::testing2 {

// Outgoing pixels are 0; incoming pixels are distinct and never 0, so a pixel
// of the result shows which source it came from.
inline Bitmap MakeIncoming(int W, int H)
{
    Bitmap b(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            b.At(x, y) = 0x800000u | (static_cast<Pixel>(y) << 12) | static_cast<Pixel>(x);
    return b;
}

struct Frame {
    Bitmap target;
    Bitmap incoming;
    bool Shown(int x, int y) const { return target.At(x, y) != 0; }
    // '#' where the incoming picture shows, '.' where the outgoing one stays.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < target.Height(); ++y) {
            std::string row;
            for (int x = 0; x < target.Width(); ++x)
                row += Shown(x, y) ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }
    int64_t ShownCount() const
    {
        int64_t n = 0;
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                n += Shown(x, y) ? 1 : 0;
        return n;
    }
    // Every shown pixel is the incoming pixel at the same place.
    bool InPlace() const
    {
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                if (Shown(x, y) && target.At(x, y) != incoming.At(x, y))
                    return false;
        return true;
    }
};

// One frame of an effect procedure with X and Y from P, as the caller computes them.
inline Frame RunFrame(TEffectProc proc, int W, int H, int P)
{
    Frame f { Bitmap(W, H), MakeIncoming(W, H) };
    const ProgressExtent e = ProgressExtents(W, H, P);
    proc(f.target, f.incoming, W, H, e.X, e.Y, P);
    return f;
}

// The same with X and Y given.
inline Frame RunFrameXY(TEffectProc proc, int W, int H, int X, int Y, int P)
{
    Frame f { Bitmap(W, H), MakeIncoming(W, H) };
    proc(f.target, f.incoming, W, H, X, Y, P);
    return f;
}

} // namespace qlc::testing2
