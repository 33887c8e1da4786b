/*
 * Decodes GIFs into indexed frames, plays them in real time and encodes new ones, all through
 * giflib. Loading keeps palette indices as stored; colours are looked up when GifPlayback draws a
 * frame onto its canvas. Each step of Advance disposes of the current frame, moves the index on
 * and draws the next, so the canvas is right only when frames are drawn in order. GifPainter
 * drives this on its own thread and releases its mutex while composing and delivering, so that
 * Stop can get through. The encoder stands apart and works from a GifWriteSpec.
 */
#include "platform/gfx/pictures/GifPlayer.h"

#include "platform/gfx/pictures/GifMemory.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

#include "platform/core/files/Files.h"
#include "platform/core/text/IniFile.h"
#include "platform/gfx/pictures/Picture.h"

namespace qlc {
namespace {

// A missing or empty map gives an empty vector, which for a frame means that the global table
// applies (see ColoursOf). Indices are bytes, so entries past 256 could not be addressed and are
// dropped.
std::vector<Pixel> ColoursOfMap(const ColorMapObject* map)
{
    std::vector<Pixel> colours;
    if (!map || !map->Colors || map->ColorCount <= 0)
        return colours;
    const int n = std::min(map->ColorCount, 256);
    colours.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        colours.push_back(RGB(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    return colours;
}

[[noreturn]] void Fail(std::string_view name, const std::string& reason)
{
    throw GifError(std::string(name) + ": " + reason);
}

// Reads one frame's pixels into frame.indices, deinterlacing.
bool ReadFramePixels(GifFileType* gif, GifFrame& frame, bool interlaced)
{
    const int w = frame.bounds.Width();
    const int h = frame.bounds.Height();
    auto row = [&](int y) { return frame.indices.data() + static_cast<size_t>(y) * static_cast<size_t>(w); };
    if (!interlaced) {
        for (int y = 0; y < h; ++y)
            if (DGifGetLine(gif, row(y), w) != GIF_OK)
                return false;
        return true;
    }
    // Interlaced rows arrive in four passes. With 10 rows the file's order is 0, 8, then 4, then
    // 2, 6, then 1, 3, 5, 7, 9; each line is written straight to its final row, so indices end up
    // top-down.
    static constexpr int start[4] = { 0, 4, 2, 1 };
    static constexpr int step[4] = { 8, 8, 4, 2 };
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < h; y += step[pass])
            if (DGifGetLine(gif, row(y), w) != GIF_OK)
                return false;
    return true;
}

} // namespace

// ---------------------------------------------------------------- decoding

GifAnimation GifAnimation::LoadFromFile(const std::string& path)
{
    std::vector<uint8_t> data;
    try {
        // The limit is 2 * 256 MiB = 512 MiB of file data; a FileError carrying EFBIG is reported
        // below as a file that is too large.
        data = ReadWholeFileBytes(path, MaxTotalPixels * 2);
    } catch (const FileError& e) {
        if (e.Action() == "open")
            Fail(path, "cannot open the file");
        Fail(path, e.ErrorNumber() == EFBIG ? "the file is too large" : "cannot read the file");
    }
    return LoadFromMemory(data, path);
}

// Walks the records until the terminator, an unexpected record type or a giflib error. An error
// only sets broken, and becomes an exception only when no frame was completed; impossible or
// oversized frames throw at once, even after good ones.
GifAnimation GifAnimation::LoadFromMemory(std::span<const uint8_t> data, std::string_view name)
{
    // Declared before gif, so the decoder is closed while the source it reads from still exists.
    GifMemorySource src(data);
    int err = 0;
    GifDecoder gif = src.Open(&err);
    if (!gif)
        Fail(name, GifErrorText(err));

    GifAnimation anim;
    anim.GlobalColours = ColoursOfMap(gif->SColorMap);
    int screenW = gif->SWidth;
    int screenH = gif->SHeight;
    if (screenW < 0 || screenH < 0 || screenW > MaxDimension || screenH > MaxDimension)
        Fail(name, "the picture is larger than " + std::to_string(MaxDimension) + " pixels");

    uint64_t totalPixels = 0;
    // The control block precedes the image it belongs to, so its values wait here until the next
    // image descriptor takes them.
    GifControl pending;
    bool broken = false;
    for (bool done = false; !done && !broken;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) {
            broken = true;
            break;
        }
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif.get()) != GIF_OK) {
                // This break leaves only the switch; the broken flag is what ends the record loop.
                broken = true;
                break;
            }
            const GifImageDesc& desc = gif->Image;
            if (desc.Width <= 0 || desc.Height <= 0 || desc.Width > MaxDimension || desc.Height > MaxDimension
                || desc.Left < 0 || desc.Top < 0 || desc.Left > MaxDimension || desc.Top > MaxDimension)
                Fail(name, "a frame has an impossible size");
            // The product is formed in 64 bits. With 3 bytes left the limit below is 3 * 8 / 3 *
            // 4096 + 4096 = 36864 pixels; the extra 4096 leaves room for the rounding of the
            // division.
            const uint64_t pixels = static_cast<uint64_t>(desc.Width) * static_cast<uint64_t>(desc.Height);
            // Every compressed code takes at least 3 bits and stands for at
            // most 4096 pixels: more pixels than the rest of the data can
            // describe are refused before anything is allocated.
            if (pixels > static_cast<uint64_t>(src.Left()) * 8 / 3 * 4096 + 4096)
                Fail(name, "a frame is larger than its data");
            totalPixels += pixels;
            if (totalPixels > MaxTotalPixels)
                Fail(name, "the frames need more memory than allowed");
            GifFrame frame;
            frame.bounds = Rect { desc.Left, desc.Top, desc.Left + desc.Width, desc.Top + desc.Height };
            frame.localColours = ColoursOfMap(desc.ColorMap);
            frame.control = pending;
            // A control block counts for one image only; without the reset, a later frame that has
            // none would inherit this delay, disposal and transparency.
            pending = GifControl {};
            frame.indices.assign(static_cast<size_t>(desc.Width) * static_cast<size_t>(desc.Height), 0);
            if (!ReadFramePixels(gif.get(), frame, desc.Interlace)) {
                broken = true;
                break;
            }
            // Reached only after every row was read, so a frame cut off in the middle is never
            // added.
            anim.Frames.push_back(std::move(frame));
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) != GIF_OK) {
                broken = true;
                break;
            }
            // ext[0] is the length of the block and its data starts at ext[1]; a length of at
            // least 4 is what makes ext[4] readable.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                GraphicsControlBlock gcb {};
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) {
                    pending.present = true;
                    pending.transparent = gcb.TransparentColor != NO_TRANSPARENT_COLOR;
                    // The stored index counts also when the flag is clear:
                    // whoever turns transparency on later uses it.
                    pending.transparentIndex = ext[4];
                    pending.disposal = gcb.DisposalMode;
                    pending.delayCs = gcb.DelayTime;
                }
            }
            // Reads the remaining sub-blocks of any extension, including those not used here,
            // because the next record can be found only after the last of them. giflib sets ext to
            // null at the end.
            while (ext) {
                if (DGifGetExtensionNext(gif.get(), &ext) != GIF_OK) {
                    broken = true;
                    break;
                }
            }
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            done = true;
            break;
        }
    }
    if (anim.Frames.empty())
        Fail(name, broken ? GifErrorText(gif->Error) : "the file holds no picture");

    // A logical screen of 0 takes the extent of the frames.
    if (screenW == 0 || screenH == 0) {
        for (const auto& f : anim.Frames) {
            screenW = std::max(screenW, f.bounds.right);
            screenH = std::max(screenH, f.bounds.bottom);
        }
        screenW = std::min(screenW, MaxDimension);
        screenH = std::min(screenH, MaxDimension);
    }
    // The canvas is as large as the logical screen. Beyond the frames it only
    // ever holds background, so a screen larger than the frames reach is
    // taken only as far as the file's data could plausibly describe it.
    int reachW = 0, reachH = 0;
    // Frames may reach past the logical screen, so reach can exceed it. The data-based limit below
    // applies only if the screen is wider or taller than the reach; MaxDecodePixels applies in
    // every case.
    for (const auto& f : anim.Frames) {
        reachW = std::max(reachW, f.bounds.right);
        reachH = std::max(reachH, f.bounds.bottom);
    }
    const uint64_t canvas = static_cast<uint64_t>(screenW) * static_cast<uint64_t>(screenH);
    if (canvas > MaxDecodePixels
        || ((screenW > reachW || screenH > reachH)
            && canvas > data.size() * MaxPixelsPerDataByte + SmallPictureAllowance))
        Fail(name,
            "the logical screen (" + std::to_string(screenW) + " x " + std::to_string(screenH)
                + ") is larger than its frames and data can fill");
    anim.Width = screenW;
    anim.Height = screenH;
    return anim;
}

int GifAnimation::FindGlobalColour(Pixel rgb) const
{
    // Table entries have a zero top byte, so the caller's top byte is cleared before comparing.
    // When a colour occurs twice, the lower index is returned.
    rgb &= 0x00FFFFFFu;
    for (size_t i = 0; i < GlobalColours.size(); ++i)
        if (GlobalColours[i] == rgb)
            return static_cast<int>(i);
    return -1;
}

std::optional<Pixel> GifAnimation::FramePixel(size_t frame, int x, int y) const
{
    if (frame >= Frames.size())
        return std::nullopt;
    const GifFrame& f = Frames[frame];
    const int w = f.bounds.Width();
    if (x < 0 || y < 0 || x >= w || y >= f.bounds.Height())
        return std::nullopt;
    // Only the frame's own pixel is looked up: transparency is ignored here, so a pixel that
    // playback would skip still returns its colour.
    const uint8_t idx = f.indices[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    const auto& colours = ColoursOf(f);
    if (idx >= colours.size())
        return std::nullopt;
    return colours[idx];
}

// ---------------------------------------------------------------- playback

uint32_t GifFrameDelayMs(int delayCs)
{
    // A stored 5 gives 50 ms, while 0, 1 and negative values give 100 ms.
    return delayCs <= 1 ? 100u : static_cast<uint32_t>(delayCs) * 10u;
}

GifPlayback::GifPlayback(std::shared_ptr<const GifAnimation> animation, Pixel background, int speedPercent)
    : m_animation(std::move(animation))
    , m_background(background)
    , m_speed(std::clamp(speedPercent, 0, MaxSpeedPercent))
{
    // Checked once here, so the other methods may use Frames[m_index] and divide by the number of
    // frames without testing again.
    if (!m_animation || m_animation->Frames.empty() || m_animation->Width <= 0 || m_animation->Height <= 0)
        throw GifError("GIF playback needs a picture with at least one frame");
    m_canvas.Resize(m_animation->Width, m_animation->Height, m_background);
    Restart();
}

std::optional<uint32_t> GifPlayback::CurrentFrameMs() const
{
    if (m_speed == 0 || m_animation->Frames.size() < 2)
        return std::nullopt;
    const uint64_t base = GifFrameDelayMs(m_animation->Frames[m_index].control.delayCs);
    // A stored delay of 10 is 100 ms, which at 200 percent becomes 50 ms. A stored 2 at 1000
    // percent would be 2 ms and is raised to MinFrameMs, 10 ms. Speed 0 has already returned, so
    // the division is defined.
    const uint64_t scaled = base * 100 / static_cast<uint64_t>(m_speed);
    return static_cast<uint32_t>(std::clamp<uint64_t>(scaled, MinFrameMs, 0xFFFFFFFFu));
}

std::optional<uint32_t> GifPlayback::TimeToNextFrame() const
{
    const auto d = CurrentFrameMs();
    if (!d)
        return std::nullopt;
    return *d > m_elapsed ? *d - m_elapsed : 0;
}

bool GifPlayback::Advance(uint32_t ms)
{
    // A still picture discards the time passed in. This also rules out speed 0 before the
    // divisions by m_speed below.
    if (!CurrentFrameMs())
        return false;
    uint64_t elapsed = static_cast<uint64_t>(m_elapsed) + ms;
    // Whole loops change nothing in the end: skip them.
    uint64_t loop = 0;
    {
        const size_t n = m_animation->Frames.size();
        // Adds up one loop with the same scaling and minimum as CurrentFrameMs; if the two
        // differed, skipping whole loops would land on the wrong frame.
        for (size_t i = 0; i < n; ++i) {
            const uint64_t base = GifFrameDelayMs(m_animation->Frames[i].control.delayCs);
            loop += std::max<uint64_t>(base * 100 / static_cast<uint64_t>(m_speed), MinFrameMs);
        }
    }
    // With a loop of 300 ms, 1000 ms becomes 300 + 100 = 400 ms and ends on the same frame. One
    // full loop is kept so that playback still passes through frame 0, where the canvas is cleared
    // and rebuilt. After a long pause this bounds the frames drawn.
    if (elapsed > 2 * loop)
        elapsed = loop + elapsed % loop;
    bool changed = false;
    for (;;) {
        // Has a value on every pass: it depends on speed and frame count for that, and neither
        // changes in this loop.
        const uint32_t d = *CurrentFrameMs();
        if (elapsed < d)
            break;
        elapsed -= d;
        // Must come before m_index moves, since disposal works on the frame that is leaving and on
        // the pixels saved when it was drawn.
        DisposeCurrent();
        m_index = (m_index + 1) % m_animation->Frames.size();
        // Each loop starts on a clean background, so nothing from the last frame shows through the
        // transparent parts of frame 0.
        if (m_index == 0)
            m_canvas.Fill(m_background);
        DrawFrame(m_index);
        changed = true;
    }
    // The loop ended with elapsed below the current frame's duration, which is a 32-bit value, so
    // the cast loses nothing.
    m_elapsed = static_cast<uint32_t>(elapsed);
    return changed;
}

void GifPlayback::Restart()
{
    m_index = 0;
    m_elapsed = 0;
    m_canvas.Fill(m_background);
    DrawFrame(0);
}

namespace {
// Frame bounds may reach beyond the canvas. Every empty result becomes the same default Rect, so
// callers need only test IsEmpty.
Rect ClipTo(const Rect& r, int w, int h)
{
    Rect c { std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w), std::min(r.bottom, h) };
    if (c.IsEmpty())
        return Rect {};
    return c;
}
} // namespace

// Undoes the current frame according to its disposal. Unspecified, keep and unknown values leave
// the canvas as it is. Restoring to previous requires that m_savedRect match this frame's clipped
// rectangle, so that pixels saved for another area are never copied in.
void GifPlayback::DisposeCurrent()
{
    const GifFrame& f = m_animation->Frames[m_index];
    const Rect r = ClipTo(f.bounds, m_canvas.Width(), m_canvas.Height());
    if (r.IsEmpty())
        return;
    if (f.control.disposal == GifDisposeBackground) {
        for (int y = r.top; y < r.bottom; ++y)
            std::fill(m_canvas.Row(y) + r.left, m_canvas.Row(y) + r.right, m_background);
    } else if (f.control.disposal == GifDisposePrevious && m_savedRect == r) {
        const size_t n = static_cast<size_t>(r.Width());
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(m_canvas.Row(y) + r.left, m_saved.Row(y - r.top), n * sizeof(Pixel));
    }
}

void GifPlayback::DrawFrame(size_t index)
{
    const GifFrame& f = m_animation->Frames[index];
    const Rect r = ClipTo(f.bounds, m_canvas.Width(), m_canvas.Height());
    // Forgets the previous frame's saved area first, so a later disposal cannot use pixels that
    // were saved for an older frame.
    m_savedRect = Rect {};
    if (r.IsEmpty())
        return;
    // The copy has to be taken before any pixel of this frame is drawn. Only the clipped rectangle
    // is saved, with its top left corner at (0, 0) of m_saved.
    if (f.control.disposal == GifDisposePrevious) {
        m_saved.Resize(r.Width(), r.Height());
        const size_t n = static_cast<size_t>(r.Width());
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(m_saved.Row(y - r.top), m_canvas.Row(y) + r.left, n * sizeof(Pixel));
        m_savedRect = r;
    }
    const auto& colours = m_animation->ColoursOf(f);
    const size_t ncol = colours.size();
    const bool transparent = f.control.transparent;
    const uint8_t key = static_cast<uint8_t>(f.control.transparentIndex);
    // Without the range test, an index of 256 would turn into 0 in the cast above and hide colour
    // 0.
    const bool keyInRange = f.control.transparentIndex >= 0 && f.control.transparentIndex < 256;
    const int fw = f.bounds.Width();
    for (int y = r.top; y < r.bottom; ++y) {
        // Points at the first visible pixel of the row. For bounds starting at left -2, r.left is
        // 0 and the row is read from its column 2. The stride is the full frame width, not the
        // clipped one.
        const uint8_t* src = f.indices.data()
            + static_cast<size_t>(y - f.bounds.top) * static_cast<size_t>(fw)
            + static_cast<size_t>(r.left - f.bounds.left);
        Pixel* dst = m_canvas.Row(y) + r.left;
        const int n = r.Width();
        for (int x = 0; x < n; ++x) {
            const uint8_t idx = src[x];
            // Skipped pixels keep what earlier frames left on the canvas. An index beyond the
            // colour table is treated like a transparent one; with no table at all nothing is
            // drawn.
            if ((transparent && keyInRange && idx == key) || idx >= ncol)
                continue;
            dst[x] = colours[idx];
        }
    }
}

// ---------------------------------------------------------------- painter

GifPainter::GifPainter(std::unique_ptr<GifPlayback> playback, Deliver deliver)
    : m_playback(std::move(playback))
    , m_deliver(std::move(deliver))
    , m_thread([this] { Run(); })
{
}

GifPainter::~GifPainter()
{
    Stop();
}

void GifPainter::Stop()
{
    {
        // Setting the flag under the mutex keeps Run from testing it and then falling asleep just
        // after the notification. The lock must be gone before the join, because Run needs the
        // mutex to finish.
        std::lock_guard lk(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    // After the first join the thread is no longer joinable, so repeated calls do nothing more.
    // The id test lets deliver call Stop on the painter's own thread, where a join would fail.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

// The thread's loop: sleep until the next frame is due, advance, deliver. Only frames reached by
// Advance are delivered, so frame 0 as composed by the GifPlayback constructor is not handed over
// at the start. The deadline counts from last, the moment up to which playback has been told the
// time.
void GifPainter::Run()
{
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    std::unique_lock lk(m_mutex);
    auto stopped = [this] { return m_stop; };
    while (!m_stop) {
        const auto wait = m_playback->TimeToNextFrame();
        // Nothing will ever change, so the thread just sleeps until Stop.
        if (!wait) {
            m_cv.wait(lk, stopped);
            return;
        }
        if (m_cv.wait_until(lk, last + std::chrono::milliseconds(*wait), stopped))
            return;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - last);
        // Moves on by whole milliseconds instead of to the current time. After 16.7 ms playback
        // gets 16 and the remaining 0.7 ms counts towards the next round, so rounding does not
        // slow the animation.
        last += elapsed;
        lk.unlock();
        const bool changed = m_playback->Advance(static_cast<uint32_t>(elapsed.count()));
        if (changed) {
            // Retries happen without the mutex except during the short wait. Playback stands still
            // meanwhile, but the time is part of the next elapsed value, so it catches up
            // afterwards.
            while (!m_deliver(m_playback->Canvas())) {
                lk.lock();
                if (m_cv.wait_for(lk, std::chrono::milliseconds(1), stopped))
                    return;
                lk.unlock();
            }
        }
        lk.lock();
    }
}

// ---------------------------------------------------------------- writing

namespace {

// giflib takes a returned count smaller than the requested one as a write error; the vector takes
// everything or throws.
int WriteToVector(GifFileType* gif, const GifByteType* data, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + count);
    return count;
}

struct MapDeleter {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// Table sizes in a GIF are powers of two: 5 colours give size 2, 4, then 8, with the last three
// entries black. An empty list returns null, which giflib writes as no table.
ColourMap MakeMap(const std::vector<Pixel>& colours)
{
    if (colours.empty())
        return nullptr;
    if (colours.size() > 256)
        throw GifError("a GIF colour table holds at most 256 colours");
    int size = 2;
    while (size < static_cast<int>(colours.size()))
        size *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(size), GifColorType { 0, 0, 0 });
    for (size_t i = 0; i < colours.size(); ++i)
        entries[i] = GifColorType { RedOf(colours[i]), GreenOf(colours[i]), BlueOf(colours[i]) };
    ColourMap map(GifMakeMapObject(size, entries.data()));
    if (!map)
        throw GifError("cannot create a GIF colour table");
    return map;
}

} // namespace

std::vector<uint8_t> EncodeAnimatedGif(const GifWriteSpec& spec)
{
    if (spec.width <= 0 || spec.height <= 0 || spec.width > 65535 || spec.height > 65535)
        throw GifError("impossible GIF size");
    std::vector<uint8_t> out;
    int err = 0;
    // giflib appends to out through WriteToVector as it goes, so out has to stay in place until
    // gif is closed.
    GifFileType* gif = EGifOpen(&out, &WriteToVector, &err);
    if (!gif)
        throw GifError("cannot start a GIF: " + GifErrorText(err));
    // Closes the encoder before throwing. Callers build the text from gif->Error as the argument,
    // which happens before the close frees gif.
    auto fail = [&](const std::string& what) {
        int e = 0;
        EGifCloseFile(gif, &e);
        throw GifError("cannot write a GIF: " + what);
    };
    // Selects the GIF89a signature, which the extensions below belong to; it must precede the
    // screen descriptor, because the header is written along with it.
    EGifSetGifVersion(gif, true);
    ColourMap global = MakeMap(spec.globalColours);
    if (EGifPutScreenDesc(gif, spec.width, spec.height, 8, spec.backgroundIndex, global.get()) != GIF_OK)
        fail(GifErrorText(gif->Error));
    if (spec.loop) {
        // The name goes out as 11 bytes without its terminating null. The data block is the
        // sub-block id 1 followed by a 16-bit loop count, where 0 means repeat forever.
        static const char app[] = "NETSCAPE2.0";
        static const uint8_t loops[] = { 1, 0, 0 };
        if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK
            || EGifPutExtensionBlock(gif, 11, app) != GIF_OK || EGifPutExtensionBlock(gif, 3, loops) != GIF_OK
            || EGifPutExtensionTrailer(gif) != GIF_OK)
            fail(GifErrorText(gif->Error));
    }
    for (const auto& f : spec.frames) {
        const int w = f.bounds.Width();
        const int h = f.bounds.Height();
        // The rows are copied below by offset from the bounds, so a wrong number of indices would
        // read outside the vector.
        if (w <= 0 || h <= 0 || f.indices.size() != static_cast<size_t>(w) * static_cast<size_t>(h))
            fail("a frame's pixels do not match its size");
        // Has to be written directly before the image it describes. With control off, the frame's
        // delay, disposal and transparent index do not reach the file.
        if (f.control) {
            GraphicsControlBlock gcb {};
            gcb.DisposalMode = f.disposal;
            gcb.UserInputFlag = false;
            gcb.DelayTime = f.delayCs;
            gcb.TransparentColor = f.transparentIndex;
            GifByteType ext[4];
            const size_t len = EGifGCBToExtension(&gcb, ext);
            if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) != GIF_OK)
                fail(GifErrorText(gif->Error));
        }
        ColourMap local = MakeMap(f.localColours);
        if (EGifPutImageDesc(gif, f.bounds.left, f.bounds.top, w, h, f.interlaced, local.get()) != GIF_OK)
            fail(GifErrorText(gif->Error));
        // Lists the rows in the order in which they are stored; the passes are the same as in
        // ReadFramePixels, which puts them back.
        std::vector<int> order;
        if (f.interlaced) {
            static constexpr int start[4] = { 0, 4, 2, 1 };
            static constexpr int step[4] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < h; y += step[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < h; ++y)
                order.push_back(y);
        }
        // EGifPutLine takes a writable pointer and may mask the values in place, so each row is
        // copied out of the constant spec.
        std::vector<GifPixelType> row(static_cast<size_t>(w));
        for (int y : order) {
            std::copy_n(f.indices.begin() + static_cast<std::ptrdiff_t>(y) * w, w, row.begin());
            if (EGifPutLine(gif, row.data(), w) != GIF_OK)
                fail(GifErrorText(gif->Error));
        }
    }
    // Closing writes the trailer, so out is complete only after this. On failure fail is not used,
    // since it would close gif a second time.
    if (EGifCloseFile(gif, &err) != GIF_OK)
        throw GifError("cannot finish a GIF: " + GifErrorText(err));
    return out;
}

void SaveAnimatedGif(const GifWriteSpec& spec, const std::string& path)
{
    // Encoding finishes before the file is touched, so a spec that cannot be encoded leaves path
    // as it was.
    const std::vector<uint8_t> data = EncodeAnimatedGif(spec);
    try {
        WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    } catch (const std::exception& e) {
        throw GifError(e.what());
    }
}

} // namespace qlc
