#pragma once
// TRain: drops that fall at an angle over the picture, drawn as grey blended
// streaks with a brighter lower part. The engine sets SpeedIndex,
// SpeedPercent, Elapsed, Direction, Length and Opacity before every Step.
#include <cstdint>
#include <vector>

#include "platform/gfx/Bitmap32.h"

namespace qlc {

struct TRainDrop {
    double X = 0;
    double Y = 0;
    int32_t Size = 2; // 2..4: fall speed, grey level and opacity
    int32_t LengthFactor = 1; // 1..4: streak length
};

class TRain {
public:
    virtual ~TRain() = default;

    // Count = the smaller of n and 1000 (never below 0).
    void SetCount(int32_t n);
    // (Re)creates Count drops spread over the target.
    void Scatter();
    // Moves every drop by the frame's time, then draws them all on Target.
    void Step();

    // Pixels a drop of size 1 falls this frame, before the factor 3.
    double StepSize() const;
    // Draws one drop on Target.
    void DrawDrop(const TRainDrop& drop);

    int32_t Count = 0;
    TBitmap32* Target = nullptr;
    std::vector<TRainDrop> Drops;
    int32_t SpeedIndex = 2; // into SpeedTable; outside 0..20 it is clamped
    int32_t Elapsed = 0; // milliseconds since the previous frame
    int32_t Direction = 90; // degrees; 90 falls straight down
    int32_t SpeedPercent = 100;
    int32_t Length = 10; // streak length factor in tenths
    int32_t Opacity = 10; // tenths of full opacity; above 10 counts as 10

private:
    // DrawDrop with the cosine of Direction worked out once for the frame.
    void DrawDrop(const TRainDrop& drop, double lean);
};

} // namespace qlc
