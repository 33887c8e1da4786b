#include "platform/gfx/Bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace qlc {

void Bitmap::Resize(int width, int height, Pixel fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size is negative");
    m_width = width;
    m_height = height;
    m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

void Bitmap::Fill(Pixel p)
{
    std::fill(m_pixels.begin(), m_pixels.end(), p);
}

} // namespace qlc
