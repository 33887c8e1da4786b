/*
 * Builds a 16-bit PCM RIFF/WAVE image in memory, a 44-byte header followed by the samples, and
 * hands it to the file layer in one piece. The Put helpers append the low byte first, as RIFF
 * requires, whatever the byte order of the host.
 */
#include "platform/audio/WaveFile.h"

#include "platform/core/files/Files.h"

#include <stdexcept>
#include <string_view>

namespace qlc {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    if (channels < 1 || channels > 8 || sampleRate < 1)
        throw std::invalid_argument("bad wave format");
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2u;
    // The RIFF size field holds 36 plus the data length and has only 32 bits.
    if (dataBytes > 0xFFFFFFFFull - 36u)
        throw std::length_error("wave data too long");
    const auto blockAlign = static_cast<uint32_t>(channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + static_cast<size_t>(dataBytes));
    PutTag(out, "RIFF");
    // Leaves out the tag and this field itself: 44 header bytes less 8 is 36.
    Put32(out, static_cast<uint32_t>(36u + dataBytes));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo has a blockAlign of 4, which gives 176400.
    Put32(out, static_cast<uint32_t>(sampleRate) * blockAlign);
    Put16(out, blockAlign);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(dataBytes));
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

void WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate)
{
    const std::vector<uint8_t> bytes = EncodeWave(samples, channels, sampleRate);
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace qlc
