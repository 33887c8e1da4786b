/*
 * Renders a bound project frame by frame: each step runs the water pass into WaterBuffer, advances
 * the wave phases by the elapsed time and, when there is weather or a sprite, copies the water
 * into ComposeBuffer and draws sprites, then snow or rain, on top. The water carries over from one
 * frame to the next, which is why the overlays go into a second buffer. Binding stores pointers
 * into the project, so the project must outlive the binding, and Start must size the buffers and
 * lay out the water before frames are stepped. The fitting functions at the end work without the
 * engine.
 */
#include "animation/AnimationEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "animation/water/Water.h"
#include "animation/weather/Rain.h"
#include "animation/weather/Snow.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"

namespace qlc {
namespace {

// The length comes from the source alone, so the destination must already have at least as many
// pixels.
void CopyPixels(const Bitmap& from, Bitmap& to)
{
    // Both have the same size; whole words, rows one after the other.
    if (from.PixelCount() != 0)
        std::memcpy(to.Bits(), from.Bits(), from.PixelCount() * sizeof(Pixel));
}

} // namespace

TAnimEngine::TAnimEngine(Clock& clock)
    : TheClock(clock)
{
}

TAnimEngine::~TAnimEngine() = default;

std::unique_ptr<TAnimObjects> TAnimEngine::SetProject(TProject& project)
{
    // Built into a local list before any member changes, so a description that throws leaves the
    // old binding intact.
    auto sprites = std::make_unique<TAnimObjects>();
    LoadFromText(*sprites, project.SpriteDescription);
    Project = &project;
    Picture = &project.Picture;
    Mask = &project.Mask;
    Waves = &project.Waves;
    SpeedPercent = project.SpeedPercent;
    // The local now holds the previous sprites for the caller. Layout, phases and frame buffers
    // still belong to the previous picture until Start.
    std::swap(Sprites, sprites);
    return sprites;
}

void TAnimEngine::ReleaseProject()
{
    // The list is emptied, not dropped, because HasSprites dereferences it without a null check.
    Sprites->Clear();
    Layout = TWaterLayout(); // nothing reads it until the next start
    Project = nullptr;
    Picture = nullptr;
    Mask = nullptr;
    Waves = nullptr;
}

void TAnimEngine::SetWeather(bool on)
{
    // Set even when no generator follows: with an unknown kind, or no project, the output is still
    // taken from ComposeBuffer.
    WeatherOn = on;
    Snow.reset();
    Rain.reset();
    if (!on || Project == nullptr)
        return;
    const TWeatherParam& weather = Project->Weather;
    if (weather.Kind == WeatherSnow) {
        Snow = std::make_unique<TSnow>();
        Snow->Target = &ComposeBuffer;
        Snow->SetCount(weather.Count);
        Snow->Scatter();
    } else if (weather.Kind == WeatherRain) {
        Rain = std::make_unique<TRain>();
        // Only an initial value; Step replaces it with weather.Length before each rain step.
        Rain->Length = 10;
        Rain->Target = &ComposeBuffer;
        Rain->SetCount(weather.Count);
        Rain->Scatter();
    }
}

bool TAnimEngine::HasSprites() const
{
    return Sprites->Count() > 0;
}

void TAnimEngine::ReserveFor(int width, int height)
{
    // A bound project may have its frame in these buffers, and the resize to zero would discard
    // it.
    if (Project != nullptr || width <= 0 || height <= 0)
        return;
    // Each buffer is written once at the full size, so its pages exist, and
    // then emptied: emptying keeps the memory, and Start's sizing reuses it.
    // (The water's layout comes with the prepared container.)
    for (Bitmap* buffer : { static_cast<Bitmap*>(&WaterBuffer), static_cast<Bitmap*>(&ComposeBuffer) }) {
        buffer->Resize(width, height);
        buffer->Resize(0, 0);
    }
}

void TAnimEngine::PointRowsAtPictures()
{
    // The pointers are cached, so this must run again whenever the picture, the layout or
    // WaterBuffer's storage changes. Height must be set by then.
    const size_t rows = static_cast<size_t>(Height);
    SourceRows.assign(rows, nullptr);
    WaterRows.assign(rows, nullptr);
    for (int y = 0; y < Height; ++y) {
        SourceRows[static_cast<size_t>(y)] = Layout.ReflectedRow(*Picture, y);
        WaterRows[static_cast<size_t>(y)] = WaterBuffer.Row(y);
    }
}

Bitmap TAnimEngine::GetReflectedPicture() const
{
    if (Picture == nullptr)
        return Bitmap();
    // A full copy, so the rows overwritten below leave the project's own picture untouched.
    Bitmap whole = *Picture;
    // The size test skips a layout left over from a picture of another size, whose rows would not
    // fit.
    if (Layout.HasReflection && whole.Width() == Layout.Width && whole.Height() == Layout.Height)
        for (int y = 0; y < whole.Height(); ++y)
            std::memcpy(whole.Row(y), Layout.ReflectedRow(*Picture, y),
                static_cast<size_t>(whole.Width()) * sizeof(Pixel));
    return whole;
}

void TAnimEngine::Start(TWaterLayout* prepared)
{
    if (Project == nullptr)
        return;
    // Without this the Step below would count the time since the previous picture's last frame as
    // elapsed.
    LastTick = TheClock.TickCount();
    Width = Picture->Width();
    Height = Picture->Height();
    // Both buffers are written whole before a frame is shown (the picture
    // copied into the water, the water into the composition), so a buffer
    // that has the size already is not cleared first.
    if (WaterBuffer.Width() != Width || WaterBuffer.Height() != Height)
        WaterBuffer.SetSize(Width, Height);
    // Tests the project's weather kind, not WeatherOn, because weather is normally switched on
    // only after Start.
    if ((Project->Weather.Kind > 0 || HasSprites())
        && (ComposeBuffer.Width() != Width || ComposeBuffer.Height() != Height))
        ComposeBuffer.SetSize(Width, Height);
    SetRandSeed(TheClock.SeedValue());
    Phase.fill(0);

    // The regions and the reflections: taken over when laid out beforehand.
    if (prepared != nullptr && prepared->Width == Width && prepared->Height == Height)
        std::swap(Layout, *prepared);
    else
        LayOutWater(*Picture, *Mask, *Waves, Layout);
    // Has to follow the layout, since source rows may point into its reflected picture.
    PointRowsAtPictures();
    BuildJitter(*this);

    // The sprites (display rectangle, design size, start) are started here.
    StartSprites(*Sprites, Width, Height, Project->DesignWidth, Project->DesignHeight, TheClock);

    Step();
    // Whatever the first pass left in the water is replaced, so accumulation begins from the plain
    // picture. The phases that Step advanced are kept.
    CopyPixels(*Picture, WaterBuffer);
}

void TAnimEngine::Step()
{
    if (Project == nullptr || Picture == nullptr)
        return;
    const uint32_t now = TheClock.TickCount();
    // Unsigned subtraction stays right when the tick counter wraps: 5 after 4294967290 gives 11.
    const uint32_t elapsed = now - LastTick;
    LastTick = TheClock.TickCount();

    // Runs before the phases advance, so it sees those left by the previous step.
    WaterPass(*this);

    for (size_t r = 0; r < 4; ++r) {
        const TWaveParam& wave = (*Waves)[r];
        const double product
            = static_cast<double>(static_cast<int64_t>(wave.Speed) * static_cast<int64_t>(elapsed));
        // Speed 20 over 40 ms at 150 percent gives 800 / 50 * 150 / 100 = 24 phase units,
        // subtracted when Direction is 0. The clamp keeps the value inside the 64-bit range before
        // rounding.
        const double d = product / 50.0 * SpeedPercent / 100.0;
        const int64_t delta = Round64(std::clamp(d, -4.0e18, 4.0e18));
        Phase[r] = AdvancePhase(Phase[r], wave.Direction != 0 ? delta : -delta, wave.Period);
    }

    const bool compose = WeatherOn || HasSprites();
    if (compose) {
        // Sized by Start whenever the picture has weather or sprites; weather
        // switched on for a picture without it gets its buffer here, once.
        if (ComposeBuffer.Width() != WaterBuffer.Width() || ComposeBuffer.Height() != WaterBuffer.Height())
            ComposeBuffer.SetSize(WaterBuffer.Width(), WaterBuffer.Height());
        CopyPixels(WaterBuffer, ComposeBuffer);
    }

    // The sprites are drawn here, over the water and under the weather.
    if (HasSprites())
        DrawSprites(*Sprites, ComposeBuffer, SpriteRows);

    if (WeatherOn) {
        const TWeatherParam& weather = Project->Weather;
        // A gap above INT32_MAX milliseconds, about 24.8 days, would turn negative in the cast.
        const int32_t elapsedMs = static_cast<int32_t>(std::min<uint32_t>(elapsed, INT32_MAX));
        // The kind comes from the current project but the generator from the last SetWeather, so
        // both must agree before it runs.
        if (weather.Kind == WeatherSnow && Snow) {
            Snow->Elapsed = elapsedMs;
            Snow->SpeedPercent = SpeedPercent;
            Snow->SpeedIndex = weather.SpeedIndex;
            Snow->Opacity = weather.Opacity;
            Snow->Step();
        } else if (weather.Kind == WeatherRain && Rain) {
            Rain->Elapsed = elapsedMs;
            Rain->SpeedPercent = SpeedPercent;
            Rain->SpeedIndex = weather.SpeedIndex;
            Rain->Length = weather.Length;
            Rain->Opacity = weather.Opacity;
            // An angle of 30 becomes 150, and 200 becomes -20. The subtraction is done in 64 bits
            // and clamped so that extreme angles cannot overflow.
            Rain->Direction = static_cast<int32_t>(
                std::clamp<int64_t>(180 - static_cast<int64_t>(weather.Angle), INT32_MIN, INT32_MAX));
            Rain->Step();
        }
    }
}

TBitmap32& TAnimEngine::GetOutput()
{
    // Same condition as in Step, so this is the buffer the last Step finished, provided the
    // weather was not switched since.
    return (WeatherOn || HasSprites()) ? ComposeBuffer : WaterBuffer;
}

void TAnimEngine::Reset()
{
    if (Picture == nullptr || Picture->Width() != Width || Picture->Height() != Height)
        return; // not started on this picture
    CopyPixels(*Picture, WaterBuffer);
    if (Layout.HasReflection) {
        // The reflections are stored in Layout, so the cached row pointers are taken again
        // afterwards. ComposeBuffer is not touched and follows at the next Step.
        DrawReflections(*Picture, *Waves, Layout);
        PointRowsAtPictures();
    }
}

// ---------------------------------------------------------------- fitting

void SmoothResize(const Bitmap& src, Bitmap& dst)
{
    const int sw = src.Width(), sh = src.Height();
    const int dw = dst.Width(), dh = dst.Height();
    if (dw <= 0 || dh <= 0)
        return;
    if (sw == dw && sh == dh) {
        dst = src;
        return;
    }
    if (sw <= 0 || sh <= 0) {
        dst.Fill(0);
        return;
    }
    constexpr int kBits = 15;
    constexpr int32_t kOne = 1 << kBits;
    // Source position of destination pixel d, centre on centre, clamped to
    // the first and last source pixel, with 15 fractional bits.
    auto position = [](int d, int s, int dsize) {
        // Computes (2d + 1) * s / (2 * dsize) - 1/2 in fixed point. Stretching 2 pixels to 4, d =
        // 1 gives 24576 - 16384 = 8192, a quarter of the way from pixel 0 to pixel 1; d = 0 gives
        // -8192 and is clamped to 0.
        const int64_t p
            = ((static_cast<int64_t>(2 * d + 1) * s) << kBits) / (2 * static_cast<int64_t>(dsize)) - kOne / 2;
        return std::clamp<int64_t>(p, 0, static_cast<int64_t>(s - 1) << kBits);
    };
    // Column positions are the same for every row, so they are worked out once: left pixel, right
    // pixel and weight of the right one.
    std::vector<int> x0(static_cast<size_t>(dw)), x1(static_cast<size_t>(dw));
    std::vector<int32_t> fx(static_cast<size_t>(dw));
    for (int x = 0; x < dw; ++x) {
        const int64_t p = position(x, sw, dw);
        x0[static_cast<size_t>(x)] = static_cast<int>(p >> kBits);
        // At the last source pixel there is no right neighbour; the index is held there, and the
        // fraction is 0, so it has no weight.
        x1[static_cast<size_t>(x)] = std::min(static_cast<int>(p >> kBits) + 1, sw - 1);
        fx[static_cast<size_t>(x)] = static_cast<int32_t>(p & (kOne - 1));
    }
    for (int y = 0; y < dh; ++y) {
        const int64_t p = position(y, sh, dh);
        const int r0 = static_cast<int>(p >> kBits);
        const Pixel* a = src.Row(r0);
        const Pixel* b = src.Row(std::min(r0 + 1, sh - 1));
        const int32_t fy = static_cast<int32_t>(p & (kOne - 1));
        Pixel* out = dst.Row(y);
        for (int x = 0; x < dw; ++x) {
            const size_t i = static_cast<size_t>(x);
            const int32_t f = fx[i];
            Pixel word = 0;
            for (int shift = 0; shift < 24; shift += 8) { // blue, green, red; the fourth byte stays 0
                const int32_t a0 = (a[x0[i]] >> shift) & 0xFF, a1 = (a[x1[i]] >> shift) & 0xFF;
                const int32_t b0 = (b[x0[i]] >> shift) & 0xFF, b1 = (b[x1[i]] >> shift) & 0xFF;
                // Adding half of kOne rounds to nearest: from 100 to 200 with f = 8192 the step is
                // 25 and the result 125. Each result lies between its two inputs, so v stays
                // within 0..255 and cannot spill into the next channel.
                const int32_t top = a0 + (((a1 - a0) * f + kOne / 2) >> kBits);
                const int32_t bot = b0 + (((b1 - b0) * f + kOne / 2) >> kBits);
                const int32_t v = top + (((bot - top) * fy + kOne / 2) >> kBits);
                word |= static_cast<Pixel>(v) << shift;
            }
            out[x] = word;
        }
    }
}

void FitProjectToSize(bool keepAspect, TProject& project, int width, int height)
{
    const int W = project.Picture.Width();
    const int H = project.Picture.Height();
    if (W <= 0 || H <= 0 || width <= 0 || height <= 0)
        return; // nothing to fit, or nowhere to fit it
    FitPictureToSize(keepAspect, project, width, height);
    // Uses the picture's new size, because keepAspect may have changed one of the requested sides.
    Bitmap mask(project.Picture.Width(), project.Picture.Height());
    StretchNearest(project.Mask, mask);
    project.Mask = std::move(mask);
}

void FitPictureToSize(bool keepAspect, TProject& project, int width, int height)
{
    const int W = project.Picture.Width();
    const int H = project.Picture.Height();
    if (W <= 0 || H <= 0 || width <= 0 || height <= 0)
        return; // nothing to fit, or nowhere to fit it
    if (keepAspect) {
        const double ratio = static_cast<double>(W) / H;
        // A 400 x 300 picture in 800 x 800 compares 400 with 300, is the wider shape and becomes
        // 800 x 600; a 300 x 400 one becomes 600 x 800. The minimum of 1 keeps very narrow shapes
        // from vanishing.
        if (W > static_cast<int64_t>(H) * width / height)
            height = std::max(1, Round(width / ratio));
        else
            width = std::max(1, Round(height * ratio));
    }
    for (auto& wave : project.Waves) {
        // Amplitude follows the width and JitterRange the height: amplitude 6 at width 400 becomes
        // 12 at 800. The waves are changed in place, so a second fit starts from the rounded
        // values.
        wave.Amplitude = Round(std::clamp(static_cast<double>(wave.Amplitude) * width / W, -2.0e9, 2.0e9));
        wave.JitterRange
            = Round(std::clamp(static_cast<double>(wave.JitterRange) * height / H, -2.0e9, 2.0e9));
    }
    Bitmap picture(width, height);
    SmoothResize(project.Picture, picture);
    project.Picture = std::move(picture);
}

} // namespace qlc
