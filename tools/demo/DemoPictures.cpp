// Landscape pictures drawn by code: a sky with a sun, layers of hills and a
// lake that mirrors them. Written as plain JPEG and BMP pictures.
#include "tools/demo/Demo.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace qlc::demo {
namespace {

// Paints a fixed list of scenes with Qt images and stores each as an ordinary picture file in the
// project folder. Paint draws sky, sun and hills first and then builds the lake from those
// finished rows; Encode turns the image into file bytes in memory, and WriteDemoFile stores them.
// The position in the list matters: the first scene also supplies the preview picture, and the
// last is saved as a bitmap. A picture is added to project.pictures only after its file has been
// written.
struct Rgb {
    int r, g, b;
};

// Does not clamp t, unlike the Mix in DemoColor.h. Callers must keep t within 0..range and range
// above zero, or the channels leave 0..255.
Rgb Mix(Rgb a, Rgb b, int t, int range)
{
    return { a.r + (b.r - a.r) * t / range, a.g + (b.g - a.g) * t / range, a.b + (b.b - a.b) * t / range };
}

struct Hill {
    Rgb color;
    double base; // height above the horizon, fraction of the picture height
    double amplitude;
    double frequency;
    double phase;
};

struct Scene {
    const char* name;
    Rgb skyTop, skyHorizon;
    double sunX, sunY; // fractions of width and height
    Rgb sun;
    std::vector<Hill> hills; // back to front
    Rgb water;
};

QImage Paint(const Scene& s, int width, int height)
{
    // Format_RGB32 stores one 32-bit QRgb per pixel, which the scan line casts below rely on. The
    // new image is uninitialised; the sky loop and the lake loop together fill every row.
    QImage img(width, height, QImage::Format_RGB32);
    const int horizon = height * 62 / 100;
    const int sunX = static_cast<int>(s.sunX * width);
    const int sunY = static_cast<int>(s.sunY * height);
    const int sunR = std::max(8, height / 14);

    // Per column: the top row of each hill layer.
    std::vector<std::vector<int>> tops(s.hills.size(), std::vector<int>(static_cast<size_t>(width)));
    for (size_t k = 0; k < s.hills.size(); ++k) {
        const Hill& h = s.hills[k];
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            // The second sine is about 2.4 times as fast as the first, not a whole multiple, so
            // the hills look irregular. The result stays within base plus or minus amplitude.
            const double v = h.base
                + h.amplitude
                    * (0.6 * std::sin(u * h.frequency * 6.2832 + h.phase)
                        + 0.4 * std::sin(u * h.frequency * 15.1 + 2 * h.phase));
            tops[k][static_cast<size_t>(x)] = horizon - static_cast<int>(v * height);
        }
    }

    // Sky and hills above the lake.
    for (int y = 0; y < horizon; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const Rgb sky = Mix(s.skyTop, s.skyHorizon, y, horizon);
        for (int x = 0; x < width; ++x) {
            Rgb c = sky;
            const int dx = x - sunX, dy = y - sunY;
            const int d2 = dx * dx + dy * dy;
            if (d2 < sunR * sunR)
                c = s.sun;
            else if (d2 < 16 * sunR * sunR) {
                // Glow around the sun, fading with distance.
                const int d = static_cast<int>(std::sqrt(static_cast<double>(d2)));
                // Between one and four radii from the centre, t runs from 0 to just under 3 *
                // sunR, so the glow meets the sky without an edge. With sunR 64, a distance of 160
                // gives 96 of 192, an even blend.
                c = Mix(s.sun, sky, d - sunR, 3 * sunR);
            }
            for (size_t k = 0; k < s.hills.size(); ++k)
                if (y >= tops[k][static_cast<size_t>(x)]) {
                    // Slightly lighter towards the ridge.
                    const int depth = std::min(y - tops[k][static_cast<size_t>(x)], 60);
                    // The cap at 255 matters because qRgb keeps only the low eight bits of a
                    // channel: 260 would turn into 4.
                    c = Mix({ std::min(255, s.hills[k].color.r + 30), std::min(255, s.hills[k].color.g + 30),
                                std::min(255, s.hills[k].color.b + 30) },
                        s.hills[k].color, depth, 60);
                }
            row[x] = qRgb(c.r, c.g, c.b);
        }
    }
    // The lake: the scene mirrored, with ripples, tinted by the water.
    for (int y = horizon; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        const int depth = y - horizon;
        // The first lake row copies the row just above the horizon, and each further row one
        // higher. Source rows always lie above the horizon, so the loop never reads a lake row it
        // has already changed.
        const int src = std::clamp(horizon - 1 - depth, 0, horizon - 1);
        const auto* from = reinterpret_cast<const QRgb*>(img.constScanLine(src));
        // The integer division makes the ripple grow in steps: at height 900 it is at most 3
        // columns up to depth 224 and at most 6 from depth 225 on.
        const int shift = static_cast<int>(3.0 * std::sin(depth * 0.35) * (1 + depth * 4 / height));
        // Percentage of water colour, from 40 at the horizon to 89 on the last row at height 900.
        const int tint = std::min(40 + depth * 50 / std::max(1, height - horizon), 90);
        for (int x = 0; x < width; ++x) {
            const QRgb p = from[std::clamp(x + shift, 0, width - 1)];
            const Rgb c = Mix({ qRed(p), qGreen(p), qBlue(p) }, s.water, tint, 100);
            row[x] = qRgb(c.r, c.g, c.b);
        }
    }
    return img;
}

// Encodes into memory and throws if Qt cannot write the format. The string is built with an
// explicit size because picture data contains zero bytes.
std::string Encode(const QImage& img, const char* format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, format, quality))
        throw std::runtime_error(std::string("cannot encode a ") + format + " picture");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Built on the first call and kept for the whole run. Appending a scene makes the new one the
// bitmap and turns "Evening" into a JPEG.
const std::vector<Scene>& Scenes()
{
    static const std::vector<Scene> scenes = {
        { "Dawn Lake", { 40, 60, 120 }, { 250, 170, 120 }, 0.70, 0.50, { 255, 240, 200 },
            { { { 90, 80, 120 }, 0.16, 0.05, 1.3, 0.4 }, { { 50, 90, 70 }, 0.08, 0.04, 2.1, 1.7 },
                { { 30, 70, 40 }, 0.02, 0.03, 3.2, 2.9 } },
            { 30, 60, 90 } },
        { "Green Hills", { 70, 130, 220 }, { 190, 220, 250 }, 0.25, 0.18, { 255, 255, 230 },
            { { { 110, 140, 170 }, 0.20, 0.06, 1.1, 2.2 }, { { 70, 150, 60 }, 0.10, 0.05, 1.8, 0.3 },
                { { 40, 120, 40 }, 0.03, 0.03, 2.7, 1.1 } },
            { 40, 90, 110 } },
        { "Evening", { 30, 20, 60 }, { 230, 110, 60 }, 0.45, 0.55, { 255, 200, 120 },
            { { { 70, 40, 80 }, 0.14, 0.06, 1.6, 1.0 }, { { 40, 30, 50 }, 0.05, 0.04, 2.4, 2.5 } },
            { 40, 30, 60 } },
    };
    return scenes;
}

} // namespace

void AddDemoPictures(DemoProject& project)
{
    const int width = project.small ? 320 : 1600;
    const int height = project.small ? 180 : 900;
    const auto& scenes = Scenes();
    for (size_t i = 0; i < scenes.size(); ++i) {
        const QImage img = Paint(scenes[i], width, height);
        // The last picture is a bitmap, the others JPEG pictures.
        const bool bmp = i + 1 == scenes.size();
        std::string name = std::string(scenes[i].name);
        std::replace(name.begin(), name.end(), ' ', '_');
        name += bmp ? ".bmp" : ".jpg";
        WriteDemoFile(project, name, Encode(img, bmp ? "BMP" : "JPEG", 90));
        project.pictures.push_back({ name, true });
        if (i == 0) {
            // The preview goes into previewFile alone, so it does not appear as a slide. Scaling
            // ignores the aspect ratio: the 16:9 picture is squeezed to fill exactly 152x112.
            project.previewFile = "preview.jpg";
            WriteDemoFile(project, project.previewFile,
                Encode(img.scaled(152, 112, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), "JPEG", 90));
        }
    }
}

} // namespace qlc::demo
