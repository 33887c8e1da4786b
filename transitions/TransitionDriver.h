#pragma once
// Plays one transition: the frame loop that redraws the outgoing picture onto
// the work bitmap, lets the effect paint part of the incoming picture over it
// for a progress from 0 to 100 and hands every frame to the caller. It knows
// no window: the caller presents frames, processes its pending messages
// between frames and, for an animated incoming picture, steps and redraws it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/cpu/Ticks.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

// Splits a comma-separated list of effect ids. An entry that is not a decimal
// integer (blanks around it allowed) or an id outside 1 to 169 is left out;
// a list left empty becomes the single entry 1 ("Fade").
std::vector<int> ParseTransitionIds(const std::string& list);

// Entry number Random(ids.size()) of the list: uniform over the entries. An
// empty list gives 1.
int ChooseEffect(const std::vector<int>& ids);

struct TransitionCallbacks {
    // Shows the work bitmap on the screen.
    std::function<void(const Bitmap& frame)> present;
    // Processes the window's pending messages between frames.
    std::function<void()> processMessages;
    // For an animated incoming picture: draws the animation's current frame
    // into the incoming bitmap. Empty for a still picture (already drawn).
    std::function<void(Bitmap& incoming)> drawIncoming;
    // For an animated incoming picture: advances the animation one step
    // (drawIncoming then draws the new frame).
    std::function<void()> stepIncoming;
    // Waits the given milliseconds before a frame that is due later. Empty:
    // frames follow each other as fast as they are drawn.
    std::function<void(uint32_t milliseconds)> wait;
    // The time between two refreshes of the screen, in milliseconds: no more
    // frames are drawn than the screen can show in the duration. 0: unknown,
    // no limit beyond the one frame 0's cost sets.
    double refreshIntervalMs = 0;
    // Asked before every frame after the first: true ends the transition
    // there, without its last frames (the program is being ended, and a
    // transition of several seconds would hold the end up). Empty: never.
    std::function<bool()> stop;
};

// P of frame i of n further frames: 100 * i / n rounded halves to even.
int32_t FrameProgress(int i, int n);

// Number of frames after frame 0: D / (t1 - t0 + 1), at least 0.
int FurtherFrameCount(uint32_t durationMs, uint32_t t0, uint32_t t1);

// At most as many further frames as the screen shows in D after frame 0:
// D / refreshIntervalMs - 1, but never fewer than 1 (the frame with P = 100)
// while n is not 0; n itself when the interval is unknown (0).
int RefreshLimitedFrameCount(int n, uint32_t durationMs, double refreshIntervalMs);

// The earliest tick at which frame i of n further frames is presented:
// t0 + i * D / (n + 1), so that cheaper later frames still spread over D.
uint32_t FrameDueTick(uint32_t t0, uint32_t durationMs, int i, int n);

// The frame to draw next after frame `last` of n further frames when it would
// be presented at `presentAt`: the next one, or, when later ones are due by
// then, the latest of them, so that P follows the elapsed time instead of the
// transition overrunning. The last frame (P = 100) is never passed over.
int NextFrameIndex(int last, int n, uint32_t t0, uint32_t durationMs, uint32_t presentAt);

struct TransitionResult {
    bool played = false; // false: the effect is not available, nothing drawn
    int frames = 0; // frames drawn, frame 0 included
    int further = 0; // n: the frames counted after frame 0 (some may be skipped)
    std::vector<int32_t> progress; // P of every frame drawn
    uint32_t elapsedMs = 0; // from t0 until the last frame was presented
    bool stopped = false; // ended early by the stop callback
};

// Plays effect `id` (1 to 169) from `outgoing` to `incoming` in `target` (all
// three the same size; target is resized to it) for about durationMs
// milliseconds, timing frames with `clock`. Throws std::out_of_range for an
// id outside the catalogue and std::invalid_argument when the outgoing and
// incoming sizes differ. An effect that is not available plays nothing and
// reports played = false. With a wait callback, frame i is presented no
// earlier than FrameDueTick, so the transition lasts about durationMs. Frames
// that would come too late are skipped (NextFrameIndex): each frame drawn
// shows its own P, and the transition still ends on time. A bitmap that
// takes another size between frames ends the transition, and so does a stop
// callback that answers true.
TransitionResult PlayTransition(int id, const Bitmap& outgoing, Bitmap& incoming, Bitmap& target,
    uint32_t durationMs, Clock& clock, const TransitionCallbacks& callbacks);

} // namespace qlc
