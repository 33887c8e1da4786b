#include "transitions/TransitionDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Text.h"
#include "transitions/Catalogue.h"

namespace qlc {

namespace {

// Accepts blanks around the number and one sign, and leaves value untouched on failure.
bool ParseDecimal(const std::string& text, int& value)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    bool negative = false;
    if (text[b] == '+' || text[b] == '-') {
        negative = text[b] == '-';
        ++b;
    }
    if (b == e)
        return false;
    int64_t v = 0;
    for (size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // Checked after every digit, so v cannot overflow however long the text is.
        if (v > 1000000)
            return false; // far outside any id
    }
    value = static_cast<int>(negative ? -v : v);
    return true;
}

} // namespace

std::vector<int> ParseTransitionIds(const std::string& list)
{
    std::vector<int> ids;
    size_t start = 0;
    // The comparison includes the end, so an empty list or a trailing comma yields one empty
    // entry, which ParseDecimal rejects.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        int id = 0;
        if (ParseDecimal(list.substr(start, comma - start), id) && id >= 1 && id <= kEffectCount)
            ids.push_back(id);
        start = comma + 1;
    }
    if (ids.empty())
        ids.push_back(1);
    return ids;
}

int ChooseEffect(const std::vector<int>& ids)
{
    if (ids.empty())
        return 1;
    return ids[static_cast<size_t>(Random(static_cast<int32_t>(ids.size())))];
}

int32_t FrameProgress(int i, int n)
{
    return Round(100.0 * i / n);
}

int FurtherFrameCount(uint32_t durationMs, uint32_t t0, uint32_t t1)
{
    // The tick count wraps; the difference of two readings does not care.
    const int64_t elapsed = static_cast<int64_t>(static_cast<uint32_t>(t1 - t0)) + 1;
    // The extra tick in elapsed prevents a division by zero when frame 0 takes no measurable time.
    // With 1000 ms and readings 19 ticks apart, 1000 / 20 gives 50 frames.
    const int64_t n = static_cast<int64_t>(durationMs) / elapsed;
    return static_cast<int>(std::min<int64_t>(n, 1 << 30));
}

int RefreshLimitedFrameCount(int n, uint32_t durationMs, double refreshIntervalMs)
{
    if (n <= 0 || !(refreshIntervalMs > 0))
        return n;
    // n + 1 frames spread over D are a refresh apart when n + 1 <= D / R.
    // (A hair of slack: 2000 ms at 60 Hz is 120 refreshes, not 119.99....)
    const double shown = std::floor(durationMs / refreshIntervalMs + 1e-6) - 1;
    return shown < n ? std::max(1, static_cast<int>(shown)) : n;
}

uint32_t FrameDueTick(uint32_t t0, uint32_t durationMs, int i, int n)
{
    // With t0 = 1000, a duration of 1000 and n = 4, frames 1 to 4 are due at 1200, 1400, 1600 and
    // 1800. The product is formed in 64 bits because duration times i can exceed 32.
    return t0
        + static_cast<uint32_t>(static_cast<uint64_t>(durationMs) * static_cast<uint64_t>(i) / (n + 1ull));
}

int NextFrameIndex(int last, int n, uint32_t t0, uint32_t durationMs, uint32_t presentAt)
{
    const int next = last + 1;
    if (next >= n || durationMs == 0)
        return n;
    // The tick count wraps; the difference from t0 does not care. Frame i is
    // due at floor(i * D / (n + 1)), which is at most `late` exactly while
    // i * D < (late + 1) * (n + 1).
    const uint64_t late = static_cast<uint32_t>(presentAt - t0);
    const uint64_t latest = ((late + 1) * (n + 1ull) - 1) / durationMs;
    if (latest <= static_cast<uint64_t>(next))
        return next;
    return latest >= static_cast<uint64_t>(n) ? n : static_cast<int>(latest);
}

TransitionResult PlayTransition(int id, const Bitmap& outgoing, Bitmap& incoming, Bitmap& target,
    uint32_t durationMs, Clock& clock, const TransitionCallbacks& callbacks)
{
    const TEffect* effect = FindEffect(id);
    if (!effect)
        throw std::out_of_range("transition effect id out of range: " + std::to_string(id));
    if (outgoing.Width() != incoming.Width() || outgoing.Height() != incoming.Height())
        throw std::invalid_argument("transition pictures differ in size");
    TransitionResult result;
    if (!effect->Proc)
        return result;
    result.played = true;
    if (target.Width() != outgoing.Width() || target.Height() != outgoing.Height())
        target.Resize(outgoing.Width(), outgoing.Height());

    const int32_t W = outgoing.Width(), H = outgoing.Height();
    uint32_t t0 = 0;
    // What the last frame took: to draw (up to its wait) and to present. A
    // frame is due on screen at its tick, so its presentation starts that
    // much earlier.
    uint32_t drawnAt = 0, presentCost = 0;
    // A bitmap that changed size between frames (the target may be a
    // window's own pixels, resized while messages were processed) ends the
    // transition: nothing more is drawn.
    auto sizesHold = [&] {
        return target.Width() == W && target.Height() == H && outgoing.Width() == W && outgoing.Height() == H
            && incoming.Width() == W && incoming.Height() == H;
    };
    auto frame = [&](int32_t P, std::optional<uint32_t> due) {
        if (!outgoing.Empty())
            std::memcpy(target.Bits(), outgoing.Bits(), outgoing.PixelCount() * sizeof(Pixel));
        const ProgressExtent xy = ProgressExtents(W, H, P);
        effect->Proc(target, incoming, W, H, xy.X, xy.Y, P);
        drawnAt = clock.TickCount();
        if (due && callbacks.wait) {
            // The tick count wraps; a signed difference still orders two readings.
            const int32_t early = static_cast<int32_t>(*due - presentCost - drawnAt);
            if (early > 0)
                callbacks.wait(static_cast<uint32_t>(early));
        }
        const uint32_t presenting = clock.TickCount();
        if (callbacks.present)
            callbacks.present(target);
        presentCost = clock.TickCount() - presenting;
        ++result.frames;
        result.progress.push_back(P);
        result.elapsedMs = clock.TickCount() - t0;
    };
    // An animated picture draws its next frame into the incoming bitmap.
    auto drawIncoming = [&] {
        if (!callbacks.drawIncoming)
            return;
        if (callbacks.stepIncoming)
            callbacks.stepIncoming();
        callbacks.drawIncoming(incoming);
    };

    // A still picture is already drawn: time from here. An animated one is
    // stepped and drawn now, inside the timed frame, because every later
    // frame does the same.
    t0 = clock.TickCount();
    drawIncoming();
    frame(0, std::nullopt);
    const uint32_t t1 = clock.TickCount();
    const int n = RefreshLimitedFrameCount(
        FurtherFrameCount(durationMs, t0, t1), durationMs, callbacks.refreshIntervalMs);
    result.further = n;
    // Frame 0 may cost more than the frames after it (the count assumes it
    // does not, and the waits make up for it), so only the later frames'
    // costs say when the next frame would be on screen.
    presentCost = 0;
    uint32_t drawCost = 0;
    for (int i = 0; i < n && sizesHold();) {
        if (callbacks.stop && callbacks.stop()) {
            result.stopped = true;
            break;
        }
        const uint32_t start = clock.TickCount();
        i = NextFrameIndex(i, n, t0, durationMs, start + drawCost + presentCost);
        drawIncoming();
        if (!sizesHold())
            break;
        frame(FrameProgress(i, n), FrameDueTick(t0, durationMs, i, n));
        drawCost = drawnAt - start;
        if (callbacks.processMessages)
            callbacks.processMessages();
    }
    return result;
}

} // namespace qlc
