/*
 * Pixels live in one block obtained from the allocation pair below, and copying between bitmaps
 * comes down to clipped row moves. Crop and SetSizeKeep each build a second bitmap and fill it
 * through CopyRect, so clipping and overlap are settled in one place. Row addresses are computed
 * from the width, so a pointer taken from Row or Bits must be fetched again after a resize.
 */
#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <stdexcept>
#include <sys/mman.h>

namespace qlc {

namespace {
constexpr size_t HugePageSize = size_t { 2 } << 20;
constexpr size_t HugeBlockThreshold = 2 * HugePageSize;
} // namespace

void* AllocatePixelStorage(size_t bytes)
{
    if (bytes < HugeBlockThreshold) {
        // malloc(0) may return null, which the check below would take for a failure.
        void* p = std::malloc(bytes ? bytes : 1);
        if (!p)
            throw std::bad_alloc();
        return p;
    }
    // aligned_alloc is given a whole multiple of the alignment: 5 MiB becomes 6 MiB.
    const size_t rounded = (bytes + HugePageSize - 1) / HugePageSize * HugePageSize;
    void* p = std::aligned_alloc(HugePageSize, rounded);
    if (!p)
        throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE); // a hint; failure only costs speed
    return p;
}

void FreePixelStorage(void* p, size_t) noexcept
{
    // Blocks from malloc and aligned_alloc both go back through free, so the size is not needed.
    std::free(p);
}

void Bitmap::Resize(int width, int height, Pixel fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size is negative");
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

void Bitmap::ResizeForOverwrite(int width, int height)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size is negative");
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    // An equal pixel count keeps the block: going from 4 x 6 to 6 x 4 only changes the row length.
    if (n != m_pixels.size()) {
        // A fresh block rather than a copy of the old pixels.
        decltype(m_pixels) fresh;
        fresh.resize(n);
        m_pixels.swap(fresh);
    }
    m_width = width;
    m_height = height;
}

void Bitmap::Fill(Pixel p)
{
    std::fill(m_pixels.begin(), m_pixels.end(), p);
}

} // namespace qlc

namespace qlc {

void Bitmap::FillRect(Rect r, Pixel p)
{
    r = Intersect(r, Bounds());
    if (r.IsEmpty())
        return;
    for (int y = r.top; y < r.bottom; ++y) {
        Pixel* row = Row(y);
        std::fill(row + r.left, row + r.right, p);
    }
}

void Bitmap::CopyRect(int x, int y, const Bitmap& src, Rect srcRect)
{
    // Clip the source rectangle to the source, moving the target with it.
    const Rect clippedSrc = Intersect(srcRect, src.Bounds());
    if (clippedSrc.IsEmpty())
        return;
    // A source rectangle starting at -3 and drawn at x = 10 loses three columns, so its first real
    // pixel lands at 13.
    x += clippedSrc.left - srcRect.left;
    y += clippedSrc.top - srcRect.top;
    // Then clip the target rectangle to this bitmap, moving the source with it.
    const Rect target { x, y, x + clippedSrc.Width(), y + clippedSrc.Height() };
    const Rect clipped = Intersect(target, Bounds());
    if (clipped.IsEmpty())
        return;
    const int sx = clippedSrc.left + (clipped.left - target.left);
    const int sy = clippedSrc.top + (clipped.top - target.top);
    const int w = clipped.Width();
    const int h = clipped.Height();
    const size_t bytes = static_cast<size_t>(w) * sizeof(Pixel);
    // Top first would overwrite source rows still to be read; memmove handles overlap only within
    // one row.
    if (&src == this && sy < clipped.top) {
        // Moving down inside one bitmap: walk the rows bottom first.
        for (int j = h - 1; j >= 0; --j)
            std::memmove(Row(clipped.top + j) + clipped.left, src.Row(sy + j) + sx, bytes);
    } else {
        for (int j = 0; j < h; ++j)
            std::memmove(Row(clipped.top + j) + clipped.left, src.Row(sy + j) + sx, bytes);
    }
}

Bitmap Bitmap::Crop(Rect r) const
{
    r = Intersect(r, Bounds());
    Bitmap out;
    if (r.IsEmpty())
        return out;
    out.Resize(r.Width(), r.Height());
    out.CopyRect(0, 0, *this, r);
    return out;
}

void Bitmap::SetSizeKeep(int width, int height, Pixel fill)
{
    if (width == m_width && height == m_height)
        return;
    // Built aside because a new width moves every row's start; the old pixels go with the
    // temporary after the swap.
    Bitmap resized(width, height, fill);
    resized.Draw(0, 0, *this);
    Swap(resized);
}

void Bitmap::Swap(Bitmap& other) noexcept
{
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    m_pixels.swap(other.m_pixels);
}

} // namespace qlc
