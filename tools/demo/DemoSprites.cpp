// The demo's sprites: a small animated bird (a GIF with four wing frames,
// written with giflib) and a still hot-air balloon, placed on the demo's
// containers with different motions, facing and display cycles. Runs after
// the containers are written and puts the sprite settings into each of them.
#include "tools/demo/Demo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/core/files/Files.h"
#include "platform/core/text/Text.h"
#include "platform/gfx/pictures/GifPlayer.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc::demo {
namespace {

// Where the authoring tool had the sprite files; the slideshow finds
// them in the package folder by their file names.
constexpr char AuthoredFolder[] = "C:\\Program Files\\QLDemo\\Sprites\\";
// The names serve twice: AddDemoSprites writes the files under them, and Bird and BalloonSprite
// put them into the sprite settings. Both uses must stay the same.
constexpr char BirdFile[] = "bird.gif";
constexpr char BalloonFile[] = "balloon.bmp";

// ------------------------------------------------------------ pictures

void FillTriangle(std::vector<uint8_t>& px, int w, int h, double x0, double y0, double x1, double y1,
    double x2, double y2, uint8_t index)
{
    // The cross product of the edge and the vector to the point; its sign tells on which side of
    // the edge the point lies.
    auto edge = [](double ax, double ay, double bx, double by, double px, double py) {
        return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double e0 = edge(x0, y0, x1, y1, cx, cy), e1 = edge(x1, y1, x2, y2, cx, cy),
                         e2 = edge(x2, y2, x0, y0, cx, cy);
            // Accepting either sign lets the corners come in any order. The wing needs this: its
            // root edge from 18 to 28 gives -160 for the raised tip at row 1, but 130 for the
            // lowered tip at row 30. Centres lying exactly on an edge count as inside.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
                px[static_cast<size_t>(y * w + x)] = index;
        }
}

// Centre and radii are in pixels and may be fractions, but the radii must not be zero. The loops
// cover only the picture, so a shape reaching past its border is simply cut off.
void FillEllipse(
    std::vector<uint8_t>& px, int w, int h, double cx, double cy, double rx, double ry, uint8_t index)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0)
                px[static_cast<size_t>(y * w + x)] = index;
        }
}

// A bird flying to the right, 48 x 32, wings up, level, down, level.
GifWriteSpec BirdGif()
{
    constexpr int W = 48, H = 32;
    GifWriteSpec spec;
    spec.width = W;
    spec.height = H;
    // The drawing code below refers to these colours by position, so reordering them repaints the
    // bird. Eight entries also fill a GIF colour table exactly, as its size is a power of two.
    spec.globalColours = {
        RGB(0, 0, 0), // 0: transparent
        RGB(46, 52, 64), // 1: body
        RGB(88, 98, 118), // 2: wing
        RGB(236, 150, 40), // 3: beak
        RGB(250, 250, 245), // 4: eye
        RGB(30, 30, 30), // 5: pupil
        RGB(210, 214, 222), // 6: belly
        RGB(70, 78, 94), // 7: wing edge
    };
    // Where the wing tip lies in each of the four frames. The two level positions differ slightly,
    // and the last one leads back to the raised wing when the animation repeats.
    const double tips[4][2] = { { 16, 1 }, { 8, 14 }, { 15, 30 }, { 8, 16 } };
    for (int f = 0; f < 4; ++f) {
        // Each frame starts filled with index 0, so whatever is not drawn stays transparent. Later
        // shapes overwrite earlier ones: the belly goes over the body, and the wing over both.
        std::vector<uint8_t> px(W * H, 0);
        FillTriangle(px, W, H, 6, 17, 14, 15, 14, 20, 1); // tail
        FillEllipse(px, W, H, 23, 18, 11, 5.5, 1); // body
        FillEllipse(px, W, H, 24, 20, 8, 2.5, 6); // belly
        FillEllipse(px, W, H, 35, 15, 4.5, 4.5, 1); // head
        FillTriangle(px, W, H, 39, 13.5, 45, 15.5, 39, 17, 3); // beak
        // Eye and pupil are single pixels inside the head, so they must be set after it is filled.
        px[static_cast<size_t>(14 * W + 36)] = 4;
        px[static_cast<size_t>(14 * W + 37)] = 5;
        FillTriangle(px, W, H, 18, 17, 28, 17, tips[f][0], tips[f][1], 2); // wing
        // A narrow triangle with the same tip and rear root corner as the wing, painted over it to
        // darken its rear edge.
        FillTriangle(px, W, H, 18, 17, 20, 17, tips[f][0], tips[f][1], 7);
        GifWriteFrame frame;
        frame.bounds = Rect { 0, 0, W, H };
        frame.indices = std::move(px);
        frame.transparentIndex = 0;
        // GIF delays count hundredths of a second, so one wing beat of four frames takes 0.36
        // seconds.
        frame.delayCs = 9;
        // Each frame is a whole picture with transparent ground. Without clearing in between, the
        // wing of the previous frame would show through it.
        frame.disposal = GifDisposeBackground;
        spec.frames.push_back(std::move(frame));
    }
    return spec;
}

// A striped hot-air balloon on a white ground (the white is its key colour).
Bitmap Balloon()
{
    constexpr int W = 44, H = 64;
    Bitmap b(W, H, RGB(255, 255, 255));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double dx = (x + 0.5 - 22) / 19.5, dy = (y + 0.5 - 22) / 21.0;
            // An ellipse for the upper part, joined with a cone from row 22 down to row 45. The
            // cone's half width shrinks from 17.55 pixels to about 0.7, which closes the envelope
            // just above the ropes.
            const bool envelope = dx * dx + dy * dy <= 1.0
                || (y >= 22 && y < 46 && std::abs(x + 0.5 - 22) < 19.5 * (46 - y) / 24.0 * 0.9);
            if (envelope) {
                // The stripe depends only on the column, so stripes run straight down; the arc
                // tangent makes them narrower in the middle and wider towards the sides. Adding
                // 1.6 keeps the value positive, so the remainder is 0 or 1: the numbers run from 2
                // at the left to 7 at the right, and odd ones are red.
                const int stripe = static_cast<int>((std::atan2(dx, 1.2) + 1.6) * 3.2) % 2;
                b.At(x, y) = stripe ? RGB(214, 48, 49) : RGB(253, 203, 70);
            }
        }
    // Two ropes that move inwards by one column every three rows, from columns 14 and 29 to 16 and
    // 27, where they meet the basket.
    for (int y = 46; y < 55; ++y) {
        b.At(14 + (y - 46) / 3, y) = RGB(90, 70, 50);
        b.At(29 - (y - 46) / 3, y) = RGB(90, 70, 50);
    }
    for (int y = 55; y < 63; ++y)
        for (int x = 15; x < 29; ++x)
            b.At(x, y) = y == 55 ? RGB(120, 80, 40) : RGB(150, 100, 55);
    return b;
}

// ------------------------------------------------------------ containers

struct Reader {
    // Only a reference, so the bytes must outlive the reader and must not be resized while it is
    // in use.
    const std::vector<uint8_t>& bytes;
    size_t pos = 0;
    int32_t Int()
    {
        if (pos + 4 > bytes.size())
            throw std::runtime_error("container too short");
        // Low byte first, put together as unsigned so that a high top byte does not overflow a
        // signed shift. The bytes 2C 01 00 00 give 300.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(bytes[pos])
            | (static_cast<uint32_t>(bytes[pos + 1]) << 8) | (static_cast<uint32_t>(bytes[pos + 2]) << 16)
            | (static_cast<uint32_t>(bytes[pos + 3]) << 24));
        pos += 4;
        return v;
    }
    void Skip(int64_t n)
    {
        // The sign has to be tested before the cast: -1 would become the largest 64-bit value, the
        // sum would wrap to pos - 1 and the range test would pass.
        if (n < 0 || pos + static_cast<uint64_t>(n) > bytes.size())
            throw std::runtime_error("container damaged");
        pos += static_cast<size_t>(n);
    }
};

// The counterpart of Reader::Int, low byte first, so a written value reads back unchanged,
// negative ones included.
void PutInt(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

struct ContainerFacts {
    int width = 0, height = 0; // design size
    int waterTop = -1; // first row with a water region, -1 without
};

// Replaces the sprite description of the container at path; returns what
// the placement needs to know about the picture.
ContainerFacts ReadFacts(const std::vector<uint8_t>& bytes, const std::string& path)
{
    ContainerFacts facts;
    Reader r { bytes };
    // The fields have no index; each is found only by stepping over those before it. The order
    // must therefore match the container layout and the same walk in WriteSprites.
    r.Skip(8);
    r.Skip(r.Int()); // title
    r.Skip(r.Int()); // second text
    r.Skip(r.Int()); // thumbnail
    r.Skip(static_cast<int64_t>(r.Int()) * 32); // waves
    const int32_t m = r.Int();
    std::vector<int32_t> mask;
    for (int32_t i = 0; i < m; ++i)
        mask.push_back(r.Int());
    const int32_t pictureSize = r.Int();
    // The start is noted before the skip, and the skip checks the size before the span below is
    // built from it. A negative or oversized value throws there.
    const size_t pictureAt = r.pos;
    r.Skip(pictureSize);
    const PictureSize size
        = ReadJpegSize(ByteSpan(bytes.data() + pictureAt, static_cast<size_t>(pictureSize)), path);
    facts.width = size.width;
    facts.height = size.height;
    // The first entry is the row width and serves as the divisor below; the runs start at the
    // third entry. Shorter lists, or a width of zero, leave waterTop at -1.
    if (mask.size() > 2 && mask[0] > 0) {
        int64_t pixel = 0;
        for (size_t i = 2; i < mask.size(); ++i) {
            // Each run packs its length times ten plus a region number, where 1 to 4 are water.
            // With width 320, the runs 332800 and 3201 mean 33280 pixels without water and then
            // 320 of region 1, so waterTop is 33280 / 320 = 104.
            const int32_t count = mask[i] / 10, index = mask[i] % 10;
            if (index >= 1 && index <= 4 && count > 0) {
                facts.waterTop = static_cast<int>(pixel / mask[0]);
                break;
            }
            pixel += std::max(count, 0);
        }
    }
    return facts;
}

// Rebuilds the file from four pieces: everything up to the end of the weather, the sound records,
// the new description and the old build information. Running it again replaces the description
// instead of adding a second one.
void WriteSprites(const std::string& path, const std::string& description)
{
    std::vector<uint8_t> bytes = ReadWholeFileBytes(path, SIZE_MAX);
    Reader r { bytes };
    r.Skip(8);
    r.Skip(r.Int());
    r.Skip(r.Int());
    r.Skip(r.Int());
    r.Skip(static_cast<int64_t>(r.Int()) * 32);
    r.Skip(static_cast<int64_t>(r.Int()) * 4);
    r.Skip(r.Int()); // picture
    r.Skip(r.Int()); // single sound
    r.Skip(24); // weather
    std::vector<uint8_t> out(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(r.pos));
    std::string build;
    // The block at this position holds the sound records that WriteSounds fills in. It is copied
    // as it is, so sounds already placed there survive.
    if (r.pos + 8 * 268 <= bytes.size()) {
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(r.pos),
            bytes.begin() + static_cast<std::ptrdiff_t>(r.pos + 8 * 268));
        r.Skip(8 * 268);
        try {
            r.Skip(r.Int()); // the old sprite description
            const int32_t n = r.Int();
            const size_t at = r.pos;
            // Skipping first checks n, so the assignment below never reads past the end. If the
            // tail is cut short, the reader throws before that and build stays empty.
            r.Skip(n);
            build.assign(reinterpret_cast<const char*>(bytes.data() + at), static_cast<size_t>(n));
        } catch (const std::exception&) {
        }
    } else {
        // A container that ends before the sound records gets zeroed ones, so that the description
        // still lands at the right offset.
        out.insert(out.end(), 8 * 268, 0);
    }
    PutInt(out, static_cast<int32_t>(description.size()));
    out.insert(out.end(), description.begin(), description.end());
    PutInt(out, static_cast<int32_t>(build.size()));
    out.insert(out.end(), build.begin(), build.end());
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
}

// ------------------------------------------------------------ placement

struct Sprite {
    // A list, not a map: the settings are written in the order they were set, and setting a key
    // twice writes two lines. The helpers and Placement therefore have to keep their keys apart.
    std::vector<std::pair<std::string, std::string>> keys;
    void Set(const std::string& k, int v) { keys.emplace_back(k, std::to_string(v)); }
    void Set(const std::string& k, const std::string& v) { keys.emplace_back(k, v); }
};

Sprite Bird(int motion, int speed, int animSpeed)
{
    Sprite s;
    s.Set("ObjType", "GIF");
    s.Set("Filename", std::string(AuthoredFolder) + BirdFile);
    s.Set("Motion", motion);
    s.Set("MotionSpeed", speed);
    s.Set("AnimSpeed", animSpeed);
    s.Set("DirFlip", 1);
    s.Set("ObjFacing", 1); // the picture faces right
    return s;
}

Sprite BalloonSprite(int motion, int speed)
{
    Sprite s;
    s.Set("ObjType", "IMG");
    s.Set("Filename", std::string(AuthoredFolder) + BalloonFile);
    // Only the balloon sets this; the bird's GIF names its own transparent index.
    s.Set("TransparentType", 1);
    s.Set("Motion", motion);
    s.Set("MotionSpeed", speed);
    s.Set("ObjFacing", 2); // symmetric: never mirrored
    return s;
}

void SkyArea(Sprite& s, const ContainerFacts& f)
{
    // The area ends at the middle of the picture, or at the water if that begins higher up. With
    // 900 rows, water at row 522 gives 450, while water at row 300 would give 300. The test also
    // covers -1, the value for no water.
    const int bottom = f.waterTop > 0 ? std::min(f.waterTop, f.height / 2) : f.height / 2;
    s.Set("MotionAreaType", 1);
    s.Set("MoveAreaRectleft", 0);
    s.Set("MoveAreaRecttop", f.height / 20);
    s.Set("MoveAreaRectright", f.width);
    s.Set("MoveAreaRectbottom", bottom);
}

// Chooses one of four arrangements by k, starting over after the fourth. Positions are fractions
// of the design size, so they suit both the small and the full demo. The order in the list becomes
// the object number in Description.
std::vector<Sprite> Placement(int k, const ContainerFacts& f)
{
    std::vector<Sprite> list;
    const int W = f.width, H = f.height;
    switch (k % 4) {
    case 0: {
        Sprite b = Bird(1, 25, 12); // roams the sky
        SkyArea(b, f);
        b.Set("PosLeft", W / 3);
        b.Set("PosTop", H / 4);
        list.push_back(b);
        Sprite l = BalloonSprite(4, 3); // rises and sinks slowly
        // Multiplying first matters with integers: 1600 * 3 / 4 is 1200, while 3 / 4 alone would
        // be 0.
        l.Set("PosLeft", W * 3 / 4);
        l.Set("PosTop", H / 3);
        l.Set("InitialDir", 3);
        l.Set("Opacity", 9);
        list.push_back(l);
        break;
    }
    case 1: {
        Sprite b = Bird(5, 30, 10); // crosses the picture, again and again
        SkyArea(b, f);
        b.Set("InitialDir", 2);
        b.Set("PosTop", H / 5);
        b.Set("PosLeftType", 1);
        b.Set("RestrictArea", 0);
        b.Set("DisplaySec", 2);
        b.Set("DisplayDurationType", 1);
        b.Set("DisplayDurationSec", 12);
        list.push_back(b);
        Sprite c = Bird(7, 12, 15); // circles, smaller and further away
        SkyArea(c, f);
        c.Set("WidthSize", 60);
        c.Set("HeightSize", 60);
        c.Set("Opacity", 8);
        list.push_back(c);
        break;
    }
    case 2: {
        Sprite b = Bird(2, 20, 14); // drifts and bounces
        SkyArea(b, f);
        b.Set("RefreshFrame", 1);
        b.Set("PosLeftType", 4);
        b.Set("PosTopType", 4);
        b.Set("InitialDir", 6);
        list.push_back(b);
        Sprite l = BalloonSprite(9, 10); // hovers, trembling in the wind
        l.Set("PosLeft", W / 5);
        l.Set("PosTop", H / 4);
        l.Set("Opacity", 7);
        l.Set("DisplaySec", 3);
        l.Set("DisplayDurationType", 1);
        l.Set("DisplayDurationSec", 15);
        l.Set("Redisplay", 1);
        l.Set("ResetPos", 0);
        list.push_back(l);
        break;
    }
    // Reached only when k % 4 is 3, as k counts up from 0.
    default: {
        Sprite l = BalloonSprite(3, 4); // drifts across and back
        SkyArea(l, f);
        l.Set("PosLeftType", 3);
        l.Set("PosTop", H / 4);
        l.Set("WidthSize", 130);
        l.Set("HeightSize", 130);
        list.push_back(l);
        Sprite b = Bird(1, 35, 18);
        SkyArea(b, f);
        b.Set("PosLeftType", 2);
        b.Set("PosTop", H / 6);
        b.Set("DisplaySec", 5);
        b.Set("DisplayDurationType", 1);
        b.Set("DisplayDurationSec", 20);
        b.Set("Redisplay", 0);
        list.push_back(b);
        break;
    }
    }
    return list;
}

// Produces INI text with one section per sprite, numbered from 0: "[Obj0]", then lines such as
// "ObjType=GIF". Values are written as they are, so they must not contain line breaks.
std::string Description(const std::vector<Sprite>& sprites)
{
    std::string text;
    for (size_t i = 0; i < sprites.size(); ++i) {
        text += "[Obj" + std::to_string(i) + "]\r\n";
        for (const auto& [k, v] : sprites[i].keys)
            text += k + "=" + v + "\r\n";
    }
    return text;
}

} // namespace

// Needs the containers on disk and listed in project.pictures. For each one it reads the picture
// size and water line, picks an arrangement to fit, and rewrites the file with it.
void AddDemoSprites(DemoProject& project)
{
    SaveAnimatedGif(BirdGif(), project.folder + BirdFile);
    SaveBmp(Balloon(), project.folder + BalloonFile);
    project.files.push_back(BirdFile);
    project.files.push_back(BalloonFile);

    // Counts only containers that could be read, so a skipped entry does not use up an
    // arrangement.
    int k = 0;
    for (const auto& picture : project.pictures) {
        if (IsPlainPictureFile(picture.file))
            continue;
        const std::string path = project.folder + picture.file;
        std::vector<uint8_t> bytes;
        try {
            bytes = ReadWholeFileBytes(path, SIZE_MAX);
        } catch (const FileError&) {
            // Only a failed read is passed over. A container that is read but turns out damaged
            // throws from ReadFacts, outside this try, and ends the whole step.
            continue;
        }
        const ContainerFacts facts = ReadFacts(bytes, path);
        WriteSprites(path, Description(Placement(k++, facts)));
    }
}

} // namespace qlc::demo
