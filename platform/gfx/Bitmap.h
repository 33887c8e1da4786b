#pragma once
// The 32-bit picture bitmap: each pixel the word 0x00RRGGBB (in memory the
// bytes blue, green, red and a fourth byte nothing interprets), rows stored
// top-down one after the other with no gap. Code that walks "storage order"
// (the bottom row first) says so where it does.
#include <cstddef>
#include <cstdint>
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

class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height, Pixel fill = 0) { Resize(width, height, fill); }

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width <= 0 || m_height <= 0; }

    // Sets the size; the contents become fill.
    void Resize(int width, int height, Pixel fill = 0);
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
    std::vector<Pixel> m_pixels;
};

} // namespace qlc
