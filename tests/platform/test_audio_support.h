#pragma once
// Helpers for the audio tests: sounds made by code, the audio driver chosen
// per test, a Qt event loop to receive notifications, and reading what the
// disk audio driver wrote.
#include "platform/audio/AudioDevice.h"
#include "platform/audio/WaveFile.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qlc::audiotest {

// One QCoreApplication for the test program, made on the main thread.
inline QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = { name, nullptr };
    static QCoreApplication* app = QCoreApplication::instance() != nullptr ? QCoreApplication::instance()
                                                                           : new QCoreApplication(argc, argv);
    return *app;
}

// Processes events until pred holds or timeoutMs passes; returns pred().
inline bool RunEventsUntil(const std::function<bool()>& pred, int timeoutMs)
{
    App();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return pred();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline void RunEventsFor(int ms)
{
    RunEventsUntil([] { return false; }, ms);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// A fresh folder under the build tree, removed again at the end.
class TempDir {
public:
    explicit TempDir(const std::string& tag)
    {
        m_path = std::filesystem::path(QLC_BINARY_DIR) / "test-tmp"
            / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    std::string Folder() const { return m_path.string() + "/"; }

private:
    static int& Counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path m_path;
};

// A square wave of the given amplitude, in the mixer's own format (44.1 kHz
// stereo), so that nothing is resampled on the way to the output.
inline std::vector<int16_t> SquareWave(int milliseconds, int16_t amplitude, int period = 100)
{
    const int frames = kMixerFrequency * milliseconds / 1000;
    std::vector<int16_t> s;
    s.reserve(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const int16_t v = (i % period) < period / 2 ? amplitude : static_cast<int16_t>(-amplitude);
        s.push_back(v);
        s.push_back(v);
    }
    return s;
}

inline std::string WriteSquareWave(const std::string& path, int milliseconds, int16_t amplitude)
{
    WriteWaveFile(path, SquareWave(milliseconds, amplitude), kMixerChannels, kMixerFrequency);
    return path;
}

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The disk audio driver for the life of the object: everything played goes
// to a raw file of 16-bit stereo samples at 44.1 kHz.
class DiskAudio {
public:
    explicit DiskAudio(const TempDir& dir)
        : m_file(dir / "output.raw")
        , m_driver("SDL_AUDIODRIVER", "disk")
        , m_out("SDL_DISKAUDIOFILE", m_file)
    {
    }
    // The samples written so far (the device must be closed for all of them).
    std::vector<int16_t> Samples() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> s(bytes.size() / 2);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<int16_t>(
                static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
        return s;
    }
    const std::string& File() const { return m_file; }

private:
    std::string m_file;
    ScopedEnv m_driver;
    ScopedEnv m_out;
};

inline int PeakOf(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// How many samples lie within tolerance of +/- level.
inline size_t CountAtLevel(const std::vector<int16_t>& s, int level, int tolerance)
{
    size_t n = 0;
    for (int16_t v : s)
        if (std::abs(std::abs(static_cast<int>(v)) - level) <= tolerance)
            ++n;
    return n;
}

// Samples per millisecond of output (stereo).
inline constexpr size_t kSamplesPerMs = kMixerFrequency * kMixerChannels / 1000;

} // namespace qlc::audiotest
