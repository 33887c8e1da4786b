#pragma once
// Writing PCM wave files (16-bit signed samples, interleaved channels), for
// sounds made by code.
#include <cstdint>
#include <string>
#include <vector>

namespace qlc {

// The bytes of a canonical RIFF/WAVE file holding the samples.
std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, int channels, int sampleRate);

// Writes EncodeWave(...) to path (replacing it atomically). Throws
// std::runtime_error when the file cannot be written.
void WriteWaveFile(
    const std::string& path, const std::vector<int16_t>& samples, int channels, int sampleRate);

} // namespace qlc
