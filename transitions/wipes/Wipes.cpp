// Block-copy wipes: every frame is one to four rectangular copies, unscaled
// or nearest-neighbour scaled, from the incoming picture (the pushes also
// from the work bitmap itself, read whole before it is written), drawn
// together row by row (ComposeRows).
#include "transitions/wipes/Wipes.h"

#include <array>
#include <span>

#include "platform/gfx/Blit.h"

namespace qlc {

namespace {

template <int Id>
void Wipe(Bitmap& T, const Bitmap& I, int32_t W, int32_t H, int32_t X, int32_t Y, int32_t /*P*/)
{
    // copy(dx, dy, w, h <- sx, sy) and stretch(dx, dy, dw, dh <- sx, sy, sw, sh),
    // gathered and drawn row by row at the end.
    std::array<BlitStep, 4> steps {};
    size_t count = 0;
    auto copy = [&](int dx, int dy, int w, int h, int sx, int sy) {
        steps[count++] = CopyStep(I, dx, dy, w, h, sx, sy);
    };
    auto copyT = [&](int dx, int dy, int w, int h, int sx, int sy) {
        steps[count++] = CopyStep(T, dx, dy, w, h, sx, sy);
    };
    auto stretch = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        steps[count++] = StretchStep(I, dx, dy, dw, dh, sx, sy, sw, sh);
    };
    auto stretchT = [&](int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
        steps[count++] = StretchStep(T, dx, dy, dw, dh, sx, sy, sw, sh);
    };
    const int X2 = X / 2, Y2 = Y / 2, W2 = W / 2, H2 = H / 2;
    if constexpr (Id == 4) // Expand from right
        stretch(W - X, 0, X, H, 0, 0, W, H);
    else if constexpr (Id == 5) // Expand from left
        stretch(0, 0, X, H, 0, 0, W, H);
    else if constexpr (Id == 6) // Slide in from right
        copy(W - X, 0, W, H, 0, 0);
    else if constexpr (Id == 7) // Slide in from left
        copy(X - W, 0, W, H, 0, 0);
    else if constexpr (Id == 8) // Reveal from left
        copy(0, 0, X, H, 0, 0);
    else if constexpr (Id == 9) // Reveal from right
        copy(W - X, 0, X, H, W - X, 0);
    else if constexpr (Id == 10) // Expand in from right
        stretch(0, 0, 2 * W - X, H, 0, 0, X, H);
    else if constexpr (Id == 11) // Expand in from left
        stretch(X - W, 0, 2 * W - X, H, W - X, 0, X, H);
    else if constexpr (Id == 12) // Expand in to middle
        stretch(X - W, 0, 3 * W - 2 * X, H, (W - X) / 2, 0, X, H);
    else if constexpr (Id == 13) // Expand out from middle
        stretch((W - X) / 2, 0, X, H, 0, 0, W, H);
    else if constexpr (Id == 14) // Reveal out from middle
        copy((W - X) / 2, 0, X, H, (W - X) / 2, 0);
    else if constexpr (Id == 15) { // Reveal in from sides
        copy(0, 0, X2, H, 0, 0);
        copy(W - X2, 0, X2, H, W - X2, 0);
    } else if constexpr (Id == 16) { // Expand in from sides
        stretch(0, 0, X2, H, 0, 0, W2, H);
        stretch(W - X2, 0, X2, H, W2, 0, W2, H);
    } else if constexpr (Id == 21) // Expand from bottom
        stretch(0, H - Y, W, Y, 0, 0, W, H);
    else if constexpr (Id == 22) // Expand from top
        stretch(0, 0, W, Y, 0, 0, W, H);
    else if constexpr (Id == 23) // Slide in from bottom
        copy(0, H - Y, W, H, 0, 0);
    else if constexpr (Id == 24) // Slide in from top
        copy(0, Y - H, W, H, 0, 0);
    else if constexpr (Id == 25) // Reveal from top
        copy(0, 0, W, Y, 0, 0);
    else if constexpr (Id == 26) // Reveal from bottom
        copy(0, H - Y, W, Y, 0, H - Y);
    else if constexpr (Id == 27) // Expand in from bottom
        stretch(0, 0, W, 2 * H - Y, 0, 0, W, Y);
    else if constexpr (Id == 28) // Expand in from top
        stretch(0, Y - H, W, 2 * H - Y, 0, H - Y, W, Y);
    else if constexpr (Id == 29) // Expand in to middle (horiz)
        stretch(0, Y - H, W, 3 * H - 2 * Y, 0, (H - Y) / 2, W, Y);
    else if constexpr (Id == 30) // Expand out from middle (horiz)
        stretch(0, (H - Y) / 2, W, Y, 0, 0, W, H);
    else if constexpr (Id == 31) // Reveal from middle (horiz)
        copy(0, (H - Y) / 2, W, Y, 0, (H - Y) / 2);
    else if constexpr (Id == 32) { // Slide in from top / bottom
        copy(0, 0, W, Y2, 0, 0);
        copy(0, H - Y2, W, Y2, 0, H - Y2);
    } else if constexpr (Id == 33) { // Expand in from top / bottom
        stretch(0, 0, W, Y2, 0, 0, W, H2);
        stretch(0, H - Y2, W, Y2, 0, H2, W, H2);
    } else if constexpr (Id == 38) // Expand from bottom right
        stretch(W - X, H - Y, X, Y, 0, 0, W, H);
    else if constexpr (Id == 39) // Expand from top right
        stretch(W - X, 0, X, Y, 0, 0, W, H);
    else if constexpr (Id == 40) // Expand from top left
        stretch(0, 0, X, Y, 0, 0, W, H);
    else if constexpr (Id == 41) // Expand from bottom left
        stretch(0, H - Y, X, Y, 0, 0, W, H);
    else if constexpr (Id == 42) // Slide in from bottom right
        copy(W - X, H - Y, W, H, 0, 0);
    else if constexpr (Id == 43) // Slide in from top right
        copy(W - X, Y - H, W, H, 0, 0);
    else if constexpr (Id == 44) // Slide in from top left
        copy(X - W, Y - H, W, H, 0, 0);
    else if constexpr (Id == 45) // Slide in from bottom left
        copy(X - W, H - Y, W, H, 0, 0);
    else if constexpr (Id == 46) // Reveal from top left
        copy(0, 0, X, Y, 0, 0);
    else if constexpr (Id == 47) // Reveal from bottom left
        copy(0, H - Y, X, Y, 0, H - Y);
    else if constexpr (Id == 48) // Reveal from bottom right
        copy(W - X, H - Y, X, Y, W - X, H - Y);
    else if constexpr (Id == 49) // Reveal from top right
        copy(W - X, 0, X, Y, W - X, 0);
    else if constexpr (Id == 50) // Appear and Contract to top left
        stretch(0, 0, 2 * W - X, 2 * H - Y, 0, 0, X, Y);
    else if constexpr (Id == 51) // Appear and Contract to bottom left
        stretch(0, Y - H, 2 * W - X, 2 * H - Y, 0, H - Y, X, Y);
    else if constexpr (Id == 52) // Appear and Contract to bottom right
        stretch(X - W, Y - H, 2 * W - X, 2 * H - Y, W - X, H - Y, X, Y);
    else if constexpr (Id == 53) // Appear and Contract to top right
        stretch(X - W, 0, 2 * W - X, 2 * H - Y, W - X, 0, X, Y);
    else if constexpr (Id == 54) // Appear and Contract to middle
        stretch(X - W, Y - H, 3 * W - 2 * X, 3 * H - 2 * Y, (W - X) / 2, (H - Y) / 2, X, Y);
    else if constexpr (Id == 55) // Expand out from centre
        stretch((W - X) / 2, (H - Y) / 2, X, Y, 0, 0, W, H);
    else if constexpr (Id == 56) // Reveal out from centre
        copy((W - X) / 2, (H - Y) / 2, X, Y, (W - X) / 2, (H - Y) / 2);
    else if constexpr (Id == 58) { // Quarters Reveal in to middle
        copy(0, 0, X2, Y2, 0, 0);
        copy(0, H - Y2, X2, Y2, 0, H - Y2);
        copy(W - X2, H - Y2, X2, Y2, W - X2, H - Y2);
        copy(W - X2, 0, X2, Y2, W - X2, 0);
    } else if constexpr (Id == 59) { // Quarters Expand to middle
        stretch(0, 0, X2, Y2, 0, 0, W2, H2);
        stretch(0, H - Y2, X2, Y2, 0, H2, W2, H2);
        stretch(W - X2, H - Y2, X2, Y2, W2, H2, W2, H2);
        stretch(W - X2, 0, X2, Y2, W2, 0, W2, H2);
    } else if constexpr (Id == 60) { // Quarters Slide in to middle
        copy(X2 - W2, 0, W2, H2, 0, 0);
        copy(W2, Y2 - H2, W2, H2, W2, 0);
        copy(W - X2, H2, W2, H2, W2, H2);
        copy(0, H - Y2, W2, H2, 0, H2);
    } else if constexpr (Id == 130) { // Push right
        copyT(X, 0, W - X, H, 0, 0);
        copy(0, 0, X, H, W - X, 0);
    } else if constexpr (Id == 131) { // Push left
        copyT(0, 0, W - X, H, X, 0);
        copy(W - X, 0, X, H, 0, 0);
    } else if constexpr (Id == 132) { // Push and squeeze right
        stretchT(X, 0, W - X, H, 0, 0, W, H);
        copy(0, 0, X, H, W - X, 0);
    } else if constexpr (Id == 133) { // Push and squeeze left
        stretchT(0, 0, W - X, H, 0, 0, W, H);
        copy(W - X, 0, X, H, 0, 0);
    } else if constexpr (Id == 134) { // Push down
        copyT(0, Y, W, H - Y, 0, 0);
        copy(0, 0, W, Y, 0, H - Y);
    } else if constexpr (Id == 135) { // Push up
        copyT(0, 0, W, H - Y, 0, Y);
        copy(0, H - Y, W, Y, 0, 0);
    } else if constexpr (Id == 136) { // Push and sqeeze down
        stretchT(0, Y, W, H - Y, 0, 0, W, H);
        copy(0, 0, W, Y, 0, H - Y);
    } else if constexpr (Id == 137) { // Push and sqeeze up
        stretchT(0, 0, W, H - Y, 0, 0, W, H);
        copy(0, H - Y, W, Y, 0, 0);
    } else
        static_assert(Id < 0, "not a wipe");
    ComposeRows(T, std::span<const BlitStep>(steps.data(), count));
}

template <int... Ids> constexpr std::array<TEffectEntry, sizeof...(Ids)> WipeTable()
{
    return { TEffectEntry { Ids, &Wipe<Ids> }... };
}

constexpr auto kWipes = WipeTable<4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26, 27,
    28, 29, 30, 31, 32, 33, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 58,
    59, 60, 130, 131, 132, 133, 134, 135, 136, 137>();

} // namespace

std::span<const TEffectEntry> WipeEffects()
{
    return kWipes;
}

} // namespace qlc
