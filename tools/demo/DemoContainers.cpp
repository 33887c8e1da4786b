// Image containers for the demo, drawn by code: lake landscapes whose water
// is marked as regions (one lake reflecting with perspective next to a pond
// without either, a bay that ripples without a reflection), a winter lake
// with snow and a lake in the rain. Also a plain GIF picture.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "package/SpeedTable.h"
#include "package/container/Container.h"
#include "package/container/ContainerRecords.h"
#include "package/container/ContainerWriter.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/pictures/Picture.h"
#include "tools/authoring/PaintColor.h"
#include "tools/demo/Demo.h"

namespace qlc::demo {
namespace {

using authoring::Color;
using authoring::FromPixel;
using authoring::Mix;
using authoring::ToPixel;

// One line of hills. Paint puts its top edge at base plus or minus amplitude above the horizon,
// both as fractions of the picture height. The frequency counts full waves of the main sine across
// the picture width, and the phase, in radians, shifts the outline sideways.
struct Ridge {
    Color color;
    double base; // height above the horizon, fraction of the picture height
    double amplitude;
    double frequency;
    double phase;
};

// The Dark lakes below are paired with waves that reflect. The Mirrored ones already have the
// reflection painted into the picture, so their waves are created with reflect off.
enum class Lake { Dark, Mirrored }; // how the painted lake looks

struct Landscape {
    Color skyTop, skyHorizon;
    // Fractions of the picture width and height, so one landscape works at both demo sizes. Values
    // outside 0 to 1 put the sun outside the picture.
    double sunX, sunY;
    Color sun;
    std::vector<Ridge> ridges; // back to front
    Color water;
    Lake lake;
    Color meadow; // foreground below the lake
    bool pond; // a small pond in the foreground meadow
};

// The picture together with the geometry it was painted from. WaterMask builds the regions from
// these same numbers, which keeps the mask aligned with the painted water.
struct Painted {
    Bitmap picture;
    int horizon; // first lake row
    int shore; // first meadow row (the lake's bottom)
    Rect pond; // the pond's bounding box (empty without one)
};

bool InPond(const Rect& pond, int x, int y)
{
    // Besides giving the right answer without a pond, this keeps the divisions below away from
    // zero radii.
    if (pond.IsEmpty())
        return false;
    const double cx = (pond.left + pond.right) / 2.0, cy = (pond.top + pond.bottom) / 2.0;
    const double rx = pond.Width() / 2.0, ry = pond.Height() / 2.0;
    // Pixel centres are tested, hence the 0.5, against the ellipse that touches the four sides of
    // the box.
    const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// Paints from top to bottom: sky with ridges, then lake, then meadow. The order matters because a
// mirrored lake copies rows that must already be painted above the horizon.
Painted Paint(const Landscape& s, int width, int height)
{
    Painted out;
    out.picture.Resize(width, height);
    // Integer percentages round down: 900 rows give horizon 522 and shore 774, 180 rows give 104
    // and 154.
    out.horizon = height * 58 / 100;
    out.shore = height * 86 / 100;
    // The box starts below the shore, so the pond never overlaps the lake. At 1600 x 900 it spans
    // columns 128 to 480 and rows 799 to 879.
    if (s.pond)
        out.pond = Rect { width * 8 / 100, out.shore + (height - out.shore) / 5, width * 30 / 100,
            height - (height - out.shore) / 6 };
    const int horizon = out.horizon;
    const int sunX = static_cast<int>(s.sunX * width), sunY = static_cast<int>(s.sunY * height);
    const int sunR = std::max(6, height / 16);

    // The top row of each ridge for each column, worked out once so that the pixel loop needs no
    // sines.
    std::vector<std::vector<int>> tops(s.ridges.size(), std::vector<int>(static_cast<size_t>(width)));
    for (size_t k = 0; k < s.ridges.size(); ++k)
        for (int x = 0; x < width; ++x) {
            const Ridge& r = s.ridges[k];
            const double u = static_cast<double>(x) / width;
            // The weights 0.6 and 0.4 add up to 1, so v stays within base plus or minus amplitude.
            // A ridge with 0.22 and 0.07 rises about 135 to 261 rows above the horizon in a
            // 900-row picture. The second sine is not a whole multiple of the first, which makes
            // the outline less regular.
            const double v = r.base
                + r.amplitude
                    * (0.6 * std::sin(u * r.frequency * 6.2832 + r.phase)
                        + 0.4 * std::sin(u * r.frequency * 14.7 + 2 * r.phase));
            tops[k][static_cast<size_t>(x)] = horizon - static_cast<int>(v * height);
        }

    for (int y = 0; y < horizon; ++y) {
        Pixel* row = out.picture.Row(y);
        const Color sky = Mix(s.skyTop, s.skyHorizon, y, horizon);
        for (int x = 0; x < width; ++x) {
            Color c = sky;
            const int dx = x - sunX, dy = y - sunY, d2 = dx * dx + dy * dy;
            // Squared distances decide between disc, glow and plain sky, so the root is taken only
            // inside the glow. With sunR 56 the glow ends about 194 pixels from the centre. The
            // disc is tested first, so the glow's distance minus sunR is never negative.
            if (d2 < sunR * sunR)
                c = s.sun;
            else if (d2 < 12 * sunR * sunR)
                c = Mix(s.sun, sky, static_cast<int>(std::sqrt(static_cast<double>(d2))) - sunR, 3 * sunR);
            // Ridges are stored back to front, so a nearer one overwrites those behind it, and any
            // of them covers the sun. Each starts lighter at its crest and takes on its own colour
            // over 50 rows.
            for (size_t k = 0; k < s.ridges.size(); ++k) {
                const int top = tops[k][static_cast<size_t>(x)];
                if (y >= top) {
                    const Color& rc = s.ridges[k].color;
                    c = Mix({ rc.r + 35, rc.g + 35, rc.b + 35 }, rc, y - top, 50);
                }
            }
            row[x] = ToPixel(c);
        }
    }
    for (int y = horizon; y < out.shore; ++y) {
        Pixel* row = out.picture.Row(y);
        const int depth = y - horizon;
        const int lakeHeight = out.shore - horizon;
        if (s.lake == Lake::Mirrored) {
            // The scene above mirrored in the water, darker with depth.
            const Pixel* from = out.picture.Row(std::clamp(horizon - 1 - depth, 0, horizon - 1));
            // The share of water colour in percent: 35 at the horizon, rising to 79 in the last
            // row of a lake 252 rows high.
            const int tint = 35 + depth * 45 / lakeHeight;
            for (int x = 0; x < width; ++x)
                row[x] = ToPixel(Mix(FromPixel(from[x]), s.water, tint, 100));
        } else {
            // A dark lake has one colour per row, starting with 30 percent of the horizon colour
            // and fading to plain water.
            const Color c = Mix(Mix(s.water, s.skyHorizon, 30, 100), s.water, depth, lakeHeight);
            for (int x = 0; x < width; ++x)
                row[x] = ToPixel(c);
        }
    }
    for (int y = out.shore; y < height; ++y) {
        Pixel* row = out.picture.Row(y);
        const Color grass
            = Mix(Mix(s.meadow, { 255, 255, 255 }, 15, 100), s.meadow, y - out.shore, height - out.shore);
        for (int x = 0; x < width; ++x) {
            // A little texture so the meadow is not flat.
            const int n = ((x * 7919 + y * 104729) >> 3) % 17 - 8;
            // The texture n lies between -8 and 8 and depends only on the position, so each run
            // paints the same meadow. The pond uses the same InPond test as WaterMask, so painted
            // and marked pixels agree.
            row[x] = InPond(out.pond, x, y) ? ToPixel(Mix(s.water, s.skyHorizon, 25, 100))
                                            : ToPixel({ grass.r + n, grass.g + n, grass.b + n });
        }
    }
    return out;
}

// The water regions: the lake is region 0, the pond (when there is one) region 1.
Bitmap WaterMask(const Painted& p)
{
    Bitmap mask(p.picture.Width(), p.picture.Height(), 0);
    // Mask colour 0 marks the lake and colour 1 the pond. The wave lists passed to AddContainer
    // follow the same order.
    mask.FillRect(Rect { 0, p.horizon, p.picture.Width(), p.shore }, RegionMaskColors[0]);
    for (int y = p.pond.top; y < p.pond.bottom; ++y)
        for (int x = p.pond.left; x < p.pond.right; ++x)
            if (InPond(p.pond, x, y))
                mask.At(x, y) = RegionMaskColors[1];
    return mask;
}

// Fills in what all the demo's waters share; callers vary only strength, wave count, speed and the
// two flags, which are stored as 0 or 1.
TWaveParam Waves(int amplitude, int waveCount, int speed, bool reflect, bool perspective)
{
    TWaveParam w;
    w.Amplitude = amplitude;
    w.WaveCount = waveCount;
    w.Speed = speed;
    w.Direction = 1;
    w.Horizontal = 1;
    w.Vertical = 1;
    w.Perspective = perspective ? 1 : 0;
    w.Period = 360;
    w.JitterRange = 3;
    w.Reflect = reflect ? 1 : 0;
    return w;
}

// Works on a copy, so the container's own title keeps its spaces: "Mirror Lake" becomes
// "Mirror_Lake.qlp".
std::string FileNameOf(const std::string& title, const char* ext)
{
    std::string name = title;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name + ext;
}

// Builds, writes and then lists one container. The waves go by region: the first entry is for the
// lake, the second for the pond if there is one.
void AddContainer(DemoProject& project, const std::string& title, const Painted& painted,
    const std::vector<TWaveParam>& waves, const TWeatherParam& weather)
{
    ContainerContents c = MakeContainer(title, painted.picture, WaterMask(painted), 160, 90);
    c.SecondText = "Demo landscape";
    c.Waves = waves;
    c.Weather = weather;
    c.SingleSound = "<NO SOUND>";
    TExtraInfo info;
    info.BuildScr.Filename = "Demo Landscapes.scr";
    info.BuildExe.Filename = "Demo Landscapes.exe";
    c.BuildInformation = JoinBuildInformation(info);
    const std::string name = FileNameOf(title, ".qlp");
    const std::vector<uint8_t> bytes = WriteContainer(c);
    WriteDemoFile(project, name, std::string(bytes.begin(), bytes.end()));
    // Listed only after the write, which throws on failure, so no entry is added for a container
    // that could not be written.
    project.pictures.push_back({ name, true });
}

} // namespace

// The order of the calls matters beyond the slideshow: the sound and sprite parts count the
// containers in project.pictures and choose their contents by that count.
void AddDemoContainers(DemoProject& project)
{
    const int width = project.small ? 320 : 1600;
    const int height = project.small ? 180 : 900;
    const int amp = project.small ? 2 : 5; // wave amplitude in pixels scales with the picture

    const Landscape mirrorLake { { 50, 110, 200 }, { 200, 225, 245 }, 0.72, 0.20, { 255, 250, 215 },
        { { { 120, 140, 175 }, 0.22, 0.07, 1.2, 0.8 }, { { 70, 130, 80 }, 0.11, 0.05, 1.9, 2.4 },
            { { 35, 95, 45 }, 0.04, 0.03, 3.1, 0.2 } },
        { 25, 70, 105 }, Lake::Dark, { 70, 140, 55 }, true };
    // The pond gets half the lake's amplitude, 2 at full size and 1 in the small demo; the lower
    // limit of 1 keeps it from rounding down to no movement.
    AddContainer(project, "Mirror Lake", Paint(mirrorLake, width, height),
        { Waves(amp, 40, 30, true, true), Waves(std::max(1, amp / 2), 60, 45, false, false) }, {});

    const Landscape quietBay { { 30, 40, 90 }, { 245, 160, 110 }, 0.30, 0.48, { 255, 225, 170 },
        { { { 95, 75, 115 }, 0.15, 0.05, 1.5, 1.9 }, { { 45, 60, 55 }, 0.06, 0.04, 2.6, 0.6 } },
        { 35, 45, 80 }, Lake::Mirrored, { 60, 90, 50 }, false };
    AddContainer(
        project, "Quiet Bay", Paint(quietBay, width, height), { Waves(amp, 30, 20, false, false) }, {});

    const Landscape winter { { 120, 135, 160 }, { 225, 230, 238 }, 0.55, 0.25, { 245, 245, 240 },
        { { { 205, 212, 225 }, 0.20, 0.06, 1.4, 0.3 }, { { 235, 238, 245 }, 0.08, 0.04, 2.3, 1.5 } },
        { 70, 90, 115 }, Lake::Dark, { 232, 236, 242 }, false };
    TWeatherParam snow;
    snow.Kind = WeatherSnow;
    snow.Count = project.small ? 150 : 600;
    snow.SpeedIndex = NominalSpeedIndex;
    snow.Opacity = 9;
    AddContainer(
        project, "Winter Lake", Paint(winter, width, height), { Waves(amp, 35, 20, true, true) }, snow);

    // A sunY of -1.0 puts the sun a whole picture height above the top edge, so neither disc nor
    // glow reaches a pixel.
    const Landscape rainy { { 70, 78, 88 }, { 150, 158, 165 }, 0.5, -1.0, { 150, 158, 165 },
        { { { 90, 100, 105 }, 0.17, 0.05, 1.3, 2.8 }, { { 55, 80, 60 }, 0.07, 0.04, 2.2, 1.2 } },
        { 50, 62, 72 }, Lake::Mirrored, { 55, 95, 50 }, false };
    TWeatherParam rain;
    rain.Kind = WeatherRain;
    rain.Count = project.small ? 200 : 700;
    rain.SpeedIndex = 12;
    rain.Angle = 80;
    rain.Length = 12;
    rain.Opacity = 0; // loads as the rain default
    AddContainer(
        project, "Rainy Lake", Paint(rainy, width, height), { Waves(amp, 50, 40, false, true) }, rain);

    // A plain GIF picture of the evening lake.
    const Landscape sunset { { 40, 30, 80 }, { 240, 130, 70 }, 0.5, 0.5, { 255, 210, 130 },
        { { { 90, 50, 90 }, 0.13, 0.05, 1.7, 0.9 }, { { 50, 35, 60 }, 0.05, 0.04, 2.5, 2.1 } },
        { 50, 35, 70 }, Lake::Mirrored, { 50, 60, 40 }, false };
    // Only the picture is used here; a plain GIF has no water mask, so the horizon and shore are
    // dropped.
    const std::vector<uint8_t> gif = EncodeGif(Paint(sunset, width, height).picture);
    const std::string gifName = "Sunset_Lake.gif";
    WriteDemoFile(project, gifName, std::string(gif.begin(), gif.end()));
    project.pictures.push_back({ gifName, true });
}

} // namespace qlc::demo
