/*
 * Feeds giflib from a byte span: Open passes the source itself as giflib's user data, and Read
 * copies from where the last call stopped, so the source must stay at one address while the
 * decoder lives.
 */
#include "platform/gfx/pictures/GifMemory.h"

#include <algorithm>
#include <cstring>

namespace qlc {

void GifDecoderCloser::operator()(GifFileType* gif) const
{
    int err = 0;
    DGifCloseFile(gif, &err);
}

GifDecoder GifMemorySource::Open(int* error)
{
    return GifDecoder(DGifOpen(this, &GifMemorySource::Read, error));
}

int GifMemorySource::Read(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* src = static_cast<GifMemorySource*>(gif->UserData);
    const size_t want = count > 0 ? static_cast<size_t>(count) : 0;
    // With 3 bytes left and 10 wanted this takes 3; m_pos never passes the end, so the subtraction
    // cannot wrap.
    const size_t take = std::min(want, src->m_data.size() - src->m_pos);
    if (take == 0)
        return 0; // an empty source has no data pointer to copy from
    std::memcpy(buffer, src->m_data.data() + src->m_pos, take);
    src->m_pos += take;
    return static_cast<int>(take);
}

std::string GifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

} // namespace qlc
