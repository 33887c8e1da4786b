#pragma once
// Opening a GIF held in memory with giflib: the reader callback, the decoder
// handle that closes itself, and the text of a giflib error code. Shared by
// the still-picture loader and the GIF player.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include <gif_lib.h>

namespace qlc {

struct GifDecoderCloser {
    void operator()(GifFileType* gif) const;
};
using GifDecoder = std::unique_ptr<GifFileType, GifDecoderCloser>;

// The bytes giflib reads from; it must outlive the decoder opened on it.
class GifMemorySource {
public:
    explicit GifMemorySource(std::span<const uint8_t> data)
        : m_data(data)
    {
    }
    // Opens a decoder on the bytes; null with *error set when giflib refuses them.
    GifDecoder Open(int* error);
    // Bytes not yet read by the decoder.
    size_t Left() const { return m_data.size() - m_pos; }

private:
    static int Read(GifFileType* gif, GifByteType* buffer, int count);
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
};

// giflib's text for an error code, or "GIF error N" when it has none.
std::string GifErrorText(int code);

} // namespace qlc
