#pragma once
// Animated GIF playback on giflib: decoding every frame of a file
// (GifAnimation), composing the frames one after another with their disposal
// methods and transparency onto a canvas of the logical screen's size
// (GifPlayback), and a background painter that plays the animation in real
// time, looping, and hands every finished frame to its owner (GifPainter).
// A small writer for animated GIFs (EncodeAnimatedGif) serves the demo and
// the tests.
//
// Canvas pixels are words 0x00RRGGBB. Pixels that no frame has covered, or
// that a frame's "restore to background" cleared, hold the playback's
// background word, which the owner chooses (sprites use a key colour that is
// never drawn).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/gfx/Bitmap.h"

namespace qlc {

class GifError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum GifDisposal : int {
    GifDisposeUnspecified = 0,
    GifDisposeKeep = 1, // leave the frame in place
    GifDisposeBackground = 2, // restore the frame's rectangle to the background
    GifDisposePrevious = 3, // restore what was there before the frame
};

// A frame's graphic control extension (or the defaults where it has none).
struct GifControl {
    bool present = false; // the frame carries an extension
    bool transparent = false; // pixels of transparentIndex are not drawn
    int transparentIndex = 0;
    int disposal = GifDisposeUnspecified;
    int delayCs = 0; // hundredths of a second
};

struct GifFrame {
    Rect bounds; // on the logical screen; may reach beyond it
    std::vector<uint8_t> indices; // bounds.Width() x bounds.Height(), rows top-down, deinterlaced
    std::vector<Pixel> localColours; // empty: the global colour table applies
    GifControl control;
};

class GifAnimation {
public:
    // Largest logical screen or frame side accepted.
    static constexpr int MaxDimension = 16384;
    // Largest total of frame pixels accepted (all frames together).
    static constexpr uint64_t MaxTotalPixels = 256ull * 1024 * 1024;

    // Decodes every frame. Throws GifError naming the file and the reason. A
    // file that breaks off after at least one complete frame keeps the
    // frames before the break.
    static GifAnimation LoadFromFile(const std::string& path);
    static GifAnimation LoadFromMemory(std::span<const uint8_t> data, std::string_view name);

    int Width = 0;
    int Height = 0;
    std::vector<Pixel> GlobalColours; // empty when the file has no global table
    std::vector<GifFrame> Frames;

    const std::vector<Pixel>& ColoursOf(const GifFrame& frame) const
    {
        return frame.localColours.empty() ? GlobalColours : frame.localColours;
    }
    // The first entry of the global table equal to rgb (0x00RRGGBB), or -1.
    int FindGlobalColour(Pixel rgb) const;
    // The colour of the frame's own pixel (x, y) (frame coordinates); nullopt
    // outside the frame or for an index beyond its colour table.
    std::optional<Pixel> FramePixel(size_t frame, int x, int y) const;
};

// The frame delay used for a stored delay: delays of 0 and 1 hundredths
// (which many files carry meaning "as fast as possible") play at 100 ms.
uint32_t GifFrameDelayMs(int delayCs);

class GifPlayback {
public:
    static constexpr int MaxSpeedPercent = 1000;
    // The shortest time a frame stays, whatever the speed.
    static constexpr uint32_t MinFrameMs = 10;

    // Composes frame 0 at once. speedPercent is kept within 0..1000; at 0 the
    // animation stands still.
    GifPlayback(std::shared_ptr<const GifAnimation> animation, Pixel background, int speedPercent);

    const Bitmap& Canvas() const { return m_canvas; }
    size_t FrameIndex() const { return m_index; }
    int SpeedPercent() const { return m_speed; }
    const GifAnimation& Animation() const { return *m_animation; }
    // How long the current frame stays at the current speed; nullopt when the
    // picture never changes (one frame, or speed 0).
    std::optional<uint32_t> CurrentFrameMs() const;
    // Time left until the next frame; nullopt when never.
    std::optional<uint32_t> TimeToNextFrame() const;
    // Moves playback on by ms, composing every frame passed on the way and
    // looping after the last. True when the canvas changed.
    bool Advance(uint32_t ms);
    // Back to frame 0 on a clean canvas.
    void Restart();

private:
    void DisposeCurrent();
    void DrawFrame(size_t index);

    std::shared_ptr<const GifAnimation> m_animation;
    Pixel m_background;
    int m_speed;
    Bitmap m_canvas;
    Bitmap m_saved; // the canvas under the current frame when it restores to previous
    Rect m_savedRect;
    size_t m_index = 0;
    uint32_t m_elapsed = 0; // time spent on the current frame
};

// Plays a GifPlayback in the background. Whenever a new frame is composed it
// calls deliver(canvas); deliver returns false when the frame cannot be taken
// right now (its target is busy), and the painter offers it again about a
// millisecond later until it is taken or the painter is stopped. The painter
// never blocks on its owner, so the owner may stop it while holding the lock
// that deliver tries to take.
class GifPainter {
public:
    using Deliver = std::function<bool(const Bitmap& canvas)>;

    GifPainter(std::unique_ptr<GifPlayback> playback, Deliver deliver);
    // Stops the painter.
    ~GifPainter();
    GifPainter(const GifPainter&) = delete;
    GifPainter& operator=(const GifPainter&) = delete;

    // Asks the painter to stop and waits for it; idempotent.
    void Stop();

private:
    void Run();

    std::unique_ptr<GifPlayback> m_playback;
    Deliver m_deliver;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    std::thread m_thread; // last: started once everything above is ready
};

// ---------------------------------------------------------------- writing

struct GifWriteFrame {
    Rect bounds; // on the logical screen
    std::vector<uint8_t> indices; // bounds.Width() x bounds.Height()
    std::vector<Pixel> localColours; // optional local table (at most 256 entries)
    int delayCs = 10;
    int disposal = GifDisposeKeep;
    int transparentIndex = -1; // -1: no transparency
    bool control = true; // write a graphic control extension
    bool interlaced = false; // store the rows in the four interlace passes
};

struct GifWriteSpec {
    int width = 0;
    int height = 0;
    std::vector<Pixel> globalColours; // at most 256 entries; may be empty
    int backgroundIndex = 0;
    bool loop = true; // write the looping application extension
    std::vector<GifWriteFrame> frames;
};

// Encodes an animated GIF. Throws GifError when the frames cannot be encoded (impossible sizes or palettes).
std::vector<uint8_t> EncodeAnimatedGif(const GifWriteSpec& spec);
// Writes the file atomically; GifError on failure.
void SaveAnimatedGif(const GifWriteSpec& spec, const std::string& path);

} // namespace qlc
