#pragma once
// TAnimEngine: turns one loaded image container into a moving picture. Every
// Step renders one frame: the water regions displaced by their travelling
// waves (Water), the sprites over them and the snow or rain over
// everything; GetOutput hands out the frame.
//
// Order of use per container picture: SetProject, SetWeather(false), Start,
// SetWeather(kind > 0), then Step and GetOutput once per frame. Motion follows
// the elapsed milliseconds of the engine's clock.
//
// The engine owns the live sprites of the container it animates: SetProject
// builds them from the container's sprite description, Start starts them,
// Step draws them.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "animation/sprites/ImageSprite.h"
#include "animation/sprites/Sprite.h"
#include "animation/water/WaterLayout.h"
#include "package/container/Container.h"
#include "package/container/ContainerRecords.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/gfx/Bitmap32.h"
#include "platform/gfx/Scale.h"

namespace qlc {

class TSnow;
class TRain;
class TAnimEngine;

void BuildJitter(TAnimEngine& engine);
void WaterPass(TAnimEngine& engine);
namespace reference {
// WaterPass without the run table: every pixel of every row looked up in the
// region map.
void WaterPass(TAnimEngine& engine);
} // namespace reference

class TAnimEngine {
public:
    // The clock gives the frame times and the values the shared generator is
    // reseeded from when a picture starts.
    explicit TAnimEngine(Clock& clock = SystemClock::Instance());
    virtual ~TAnimEngine();
    TAnimEngine(const TAnimEngine&) = delete;
    TAnimEngine& operator=(const TAnimEngine&) = delete;

    // Binds project: while bound the engine reads its picture, mask, waves,
    // speed and weather, and it builds the project's sprites from its sprite
    // description, paused until Start. Returns the sprites of the previous
    // binding, still running: they stop when the returned list is destroyed,
    // so a caller may keep them until the new picture is up. A description
    // that cannot be built leaves the previous binding as it was.
    std::unique_ptr<TAnimObjects> SetProject(TProject& project);
    // Lets go of the bound project, its water's layout, and stops and
    // destroys its sprites.
    void ReleaseProject();
    // The sprites of the bound project, for the owner to adjust before Start
    // (file locations, driven motion) and to advance when driven.
    TAnimObjects& GetSprites() { return *Sprites; }
    void SetWeather(bool on);
    // Starts the bound picture. A layout of its water made beforehand
    // (LayOutWater from the same picture, mask and waves, for instance on
    // another thread) is taken over instead of laying it out here; `prepared`
    // then holds the previous picture's layout. One made for another size is
    // left alone.
    void Start(TWaterLayout* prepared = nullptr);
    // Takes the memory of the picture-sized frame buffers for pictures of up
    // to width x height now, so that binding the first container of that size
    // later writes into pages already there instead of waiting for fresh
    // ones. Only while no container is bound; changes nothing it shows.
    void ReserveFor(int width, int height);
    void Step();
    // ComposeBuffer when the weather is on or the project has sprites,
    // otherwise WaterBuffer. Valid until the next Step or Start.
    TBitmap32& GetOutput();
    // Drops the accumulated water pixels: WaterBuffer becomes the picture
    // again, with the reflections rebuilt.
    void Reset();

    // Read access for tools and tests.
    int GetWidth() const { return Width; }
    int GetHeight() const { return Height; }
    int32_t GetPhase(int region) const { return Phase[static_cast<size_t>(region)]; }
    int32_t GetRegionTop(int region) const { return Layout.RegionTop[static_cast<size_t>(region)]; }
    int32_t GetRegionBottom(int region) const { return Layout.RegionBottom[static_cast<size_t>(region)]; }
    int16_t RegionAt(int x, int y) const
    {
        return Layout.RegionMap[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)];
    }
    const std::vector<int32_t>& GetJitter(int region) const { return Jitter[static_cast<size_t>(region)]; }
    bool GetHasReflection() const { return Layout.HasReflection; }
    bool GetWeatherOn() const { return WeatherOn; }
    // The picture with its reflections drawn in (made whole for the asking).
    Bitmap GetReflectedPicture() const;
    const TWaterLayout& GetLayout() const { return Layout; }
    const TBitmap32& GetWaterBuffer() const { return WaterBuffer; }
    const TBitmap32& GetComposeBuffer() const { return ComposeBuffer; }
    TSnow* GetSnow() const { return Snow.get(); }
    TRain* GetRain() const { return Rain.get(); }

private:
    friend void BuildJitter(TAnimEngine&);
    friend void WaterPass(TAnimEngine&);
    friend void reference::WaterPass(TAnimEngine&);

    bool HasSprites() const;
    // The rows the water pass reads: the picture's, and with reflections
    // the reflected rows where the reflecting regions reach.
    void PointRowsAtPictures();

    int32_t Height = 0;
    int32_t Width = 0;
    std::array<int32_t, 4> Phase {};
    const Bitmap* Picture = nullptr;
    const Bitmap* Mask = nullptr;
    TBitmap32 WaterBuffer;
    TBitmap32 ComposeBuffer;
    int32_t SpeedPercent = 100;
    // The regions, their runs and rows, and the reflected picture.
    TWaterLayout Layout;
    using RegionRun = TWaterLayout::RegionRun;
    std::vector<const Pixel*> SourceRows;
    std::vector<Pixel*> WaterRows;
    std::array<std::vector<int32_t>, 4> Jitter;
    // The least and greatest value of each region's jitter (0 for none).
    std::array<int32_t, 4> JitterLow {}, JitterHigh {};
    const std::array<TWaveParam, WaveRecordCount>* Waves = nullptr;
    TProject* Project = nullptr;
    std::unique_ptr<TSnow> Snow;
    std::unique_ptr<TRain> Rain;
    bool WeatherOn = false;
    std::unique_ptr<TAnimObjects> Sprites = std::make_unique<TAnimObjects>();
    SpriteScratch SpriteRows; // work rows for drawing stretched sprites
    uint32_t LastTick = 0;

    Clock& TheClock;
};

// Adapts a container to the size it is shown at: with keepAspect the size
// shrinks to the picture's proportions; wave amplitudes and jitter ranges
// scale with the picture; the picture is resampled bilinearly and the mask
// stretched without blending (StretchNearest, platform/gfx/Scale.h).
// DesignWidth and DesignHeight stay as loaded.
void FitProjectToSize(bool keepAspect, TProject& project, int width, int height);
// FitProjectToSize without the mask, which keeps its size: for a caller that
// lays the water out from it stretched as FitProjectToSize would stretch it
// (LayOutStretchedWater), without a mask of the new size in between.
void FitPictureToSize(bool keepAspect, TProject& project, int width, int height);

// Bilinear resampling of src into dst's current size, in fixed point with 15
// fractional bits, through 24-bit colour (the fourth byte of every result
// word is 0). Equal sizes copy unchanged.
void SmoothResize(const Bitmap& src, Bitmap& dst);
namespace reference {
// SmoothResize with every weight recomputed in floating point per pixel; it
// may differ from the fixed-point version by rounding, so it checks it
// rather than stands in for it.
void SmoothResize(const Bitmap& src, Bitmap& dst);
} // namespace reference
} // namespace qlc
