#pragma once
// What one described window may hold. A window text comes from a
// downloaded screensaver file, and the toolkit builds whatever it says: a
// few thousand sibling controls already overflow the toolkit's painting,
// and a few kilobytes of run-length pictures can claim gigabytes of pixels.
// Real windows hold a few dozen controls and a few megabytes of pictures.
#include <cstddef>
#include <cstdint>

namespace qlc {

// Objects (controls and timers) in one window text.
inline constexpr size_t kMaxWindowComponents = 4096;

// The pixels one window keeps: its pictures, glyphs and picture-button
// states at the size they are built at (after the design scale), each
// thumbnail grid's thumbnails at its cell size, one per picture, each
// preview's picture at the preview's size, and the client area, which the
// toolkit draws into a picture of its size.
inline constexpr uint64_t kWindowPictureBudget = 256ull << 20;

// Described windows open on top of each other at once ("Show window" from
// a window shown by "Show window", ...).
inline constexpr size_t kMaxNestedWindows = 16;

// The bytes of 32-bit pixels one window keeps, counted before each picture
// is made.
class WindowPictureBudget {
public:
    explicit WindowPictureBudget(uint64_t limitBytes = kWindowPictureBudget)
        : m_limit(limitBytes)
    {
    }
    // Whether pixels more 32-bit pixels stay within the budget.
    bool Fits(uint64_t pixels) const;
    // Counts pixels (also beyond the budget: the caller refuses the window then).
    void Charge(uint64_t pixels);
    // Takes back pixels counted before (a picture smaller than its header said).
    void Release(uint64_t pixels);
    uint64_t UsedBytes() const { return m_used; }
    uint64_t LimitBytes() const { return m_limit; }

private:
    uint64_t m_limit;
    uint64_t m_used = 0;
};

} // namespace qlc
