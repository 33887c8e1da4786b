/*
 * Turns a list of effect ids into a choice and plays the chosen effect as a series of frames.
 * PlayTransition draws frame 0, times it, and derives from that how many further frames fit into
 * the duration. Each frame starts again from the outgoing picture, lets the effect paint over it,
 * waits until it is due and is then presented. The tick and progress arithmetic sits in small
 * functions that depend on their arguments alone.
 */
#include "transitions/TransitionDriver.h"

#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/core/Arith.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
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

uint32_t FrameDueTick(uint32_t t0, uint32_t durationMs, int i, int n)
{
    // With t0 = 1000, a duration of 1000 and n = 4, frames 1 to 4 are due at 1200, 1400, 1600 and
    // 1800. The product is formed in 64 bits because duration times i can exceed 32.
    return t0
        + static_cast<uint32_t>(static_cast<uint64_t>(durationMs) * static_cast<uint64_t>(i) / (n + 1ull));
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
    auto frame = [&](int32_t P, std::optional<uint32_t> due) {
        // Effects paint only the revealed part, so whatever the previous frame left in target must
        // be replaced first.
        if (!outgoing.Empty())
            std::memcpy(target.Bits(), outgoing.Bits(), outgoing.PixelCount() * sizeof(Pixel));
        const ProgressExtent xy = ProgressExtents(W, H, P);
        effect->Proc(target, incoming, W, H, xy.X, xy.Y, P);
        // The wait comes after drawing, so the time spent on the frame counts towards its due
        // tick.
        if (due && callbacks.wait) {
            // The tick count wraps; a signed difference still orders two readings.
            const int32_t early = static_cast<int32_t>(*due - clock.TickCount());
            if (early > 0)
                callbacks.wait(static_cast<uint32_t>(early));
        }
        if (callbacks.present)
            callbacks.present(target);
        ++result.frames;
        result.progress.push_back(P);
    };

    // A still picture is already drawn: time from here. An animated one is
    // drawn now, inside the timed frame, because every later frame redraws it.
    const uint32_t t0 = clock.TickCount();
    if (callbacks.drawIncoming)
        callbacks.drawIncoming(incoming);
    frame(0, std::nullopt);
    const uint32_t t1 = clock.TickCount();
    const int n = FurtherFrameCount(durationMs, t0, t1);
    // When frame 0 took longer than the whole duration, n is 0 and P = 0 stays the only progress
    // drawn.
    for (int i = 1; i <= n; ++i) {
        if (callbacks.drawIncoming) {
            if (callbacks.stepIncoming)
                callbacks.stepIncoming();
            callbacks.drawIncoming(incoming);
        }
        frame(FrameProgress(i, n), FrameDueTick(t0, durationMs, i, n));
        if (callbacks.processMessages)
            callbacks.processMessages();
    }
    return result;
}

} // namespace qlc
