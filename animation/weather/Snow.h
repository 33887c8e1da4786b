#pragma once
// TSnow: flakes that drift down and sideways over the picture, drawn as small
// white blended dots of three sizes. The engine sets SpeedIndex,
// SpeedPercent, Elapsed and Opacity before every Step.
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace qlc {

struct TSnowFlake {
    double X = 0;
    double Y = 0;
    int32_t Size = 2; // 2..4: fall speed factor and drawn size
    int32_t Drift = 0; // -1, 0 or 1: sideways speed factor
};

class TSnow {
public:
    virtual ~TSnow() = default;

    // Count = the smaller of n and 1000 (never below 0).
    void SetCount(int32_t n);
    // (Re)creates Count flakes spread over the target.
    void Scatter();
    // Moves every flake by the frame's time, then draws them all on Target.
    void Step();

    // Pixels per unit of flake size for the current frame.
    double StepSize() const;
    // Draws one flake on Target.
    void DrawFlake(const TSnowFlake& flake);

    int32_t Count = 0;
    TBitmap32* Target = nullptr;
    std::vector<TSnowFlake> Flakes;
    int32_t SpeedIndex = 2; // into SpeedTable; outside 0..20 it is clamped
    int32_t SpeedPercent = 100;
    int32_t Elapsed = 0; // milliseconds since the previous frame
    int32_t Opacity = 10; // tenths of full opacity; above 10 counts as 10
};

// round(k x opacity / 10), kept within 0..255.
uint8_t WeatherAlpha(int32_t k, int32_t opacity);

} // namespace qlc
