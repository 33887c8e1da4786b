#pragma once
// The 32-bit picture bitmap: each pixel the word 0x00RRGGBB (in memory the
// bytes blue, green, red and a fourth byte nothing interprets), rows stored
// top-down one after the other with no gap. Code that walks "storage order"
// (the bottom row first) says so where it does.
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace qlc {

using Pixel = uint32_t;

constexpr Pixel RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return (static_cast<Pixel>(r) << 16) | (static_cast<Pixel>(g) << 8) | b;
}
constexpr uint8_t RedOf(Pixel p)
{
    return static_cast<uint8_t>(p >> 16);
}
constexpr uint8_t GreenOf(Pixel p)
{
    return static_cast<uint8_t>(p >> 8);
}
constexpr uint8_t BlueOf(Pixel p)
{
    return static_cast<uint8_t>(p);
}

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The common part of a and b; an empty rectangle when they do not meet.
constexpr Rect Intersect(const Rect& a, const Rect& b)
{
    Rect r { a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
        a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom };
    if (r.IsEmpty())
        return Rect {};
    return r;
}

// Pixel storage: large blocks are aligned for and offered transparent huge
// pages, which makes first touching a freshly decoded picture several times
// cheaper; and storage grown by resize() without a value is left
// uninitialised (assign() and Resize() still fill).
void* AllocatePixelStorage(size_t bytes);
void FreePixelStorage(void* p, size_t bytes) noexcept;

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept { }
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixelStorage(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreePixelStorage(p, n * sizeof(T)); }
    template <class U> void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U; // default-initialised: no zeroing
    }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U> friend bool operator==(const PixelAllocator&, const PixelAllocator<U>&) noexcept
    {
        return true;
    }
};

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0) { Resize(width, height, fill); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }

    // Sets the size; the contents become fill.
    void Resize(int width, int height, Pixel fill = 0);
    // Sets the size leaving the contents unspecified, for code that writes
    // every pixel next (decoders).
    void ResizeForOverwrite(int width, int height);
    void Fill(Pixel p);

    Pixel* Row(int y) { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const Pixel* Row(int y) const
    {
        return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    Pixel* Bits() { return m_pixels.data(); }
    const Pixel* Bits() const { return m_pixels.data(); }
    Pixel& At(int x, int y) { return Row(y)[x]; }
    Pixel At(int x, int y) const { return Row(y)[x]; }
    size_t PixelCount() const { return m_pixels.size(); }
    Rect Bounds() const { return Rect { 0, 0, m_width, m_height }; }

    // Fills the part of r that lies inside the bitmap.
    void FillRect(Rect r, Pixel p);
    // Copies srcRect of src so that its top-left corner lands at (x, y);
    // both rectangles are clipped to their bitmaps first. src may be *this
    // (overlapping rows are handled).
    void CopyRect(int x, int y, const Bitmap& src, Rect srcRect);
    // Copies the whole of src with its top-left corner at (x, y), clipped.
    void Draw(int x, int y, const Bitmap& src) { CopyRect(x, y, src, src.Bounds()); }
    // A new bitmap holding the part of r inside this one (empty when none is).
    Bitmap Crop(Rect r) const;
    // Sets the size keeping the pixels that stay inside; new pixels become fill.
    void SetSizeKeep(int width, int height, Pixel fill = 0);
    // Exchanges the contents of two bitmaps without copying pixels.
    void Swap(Bitmap& other) noexcept;

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Pixel, PixelAllocator<Pixel>> m_pixels;
};

} // namespace qlc
