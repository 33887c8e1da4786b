#pragma once
// The simple sound player: plays one wave file at a time on its own audio
// device stream, asynchronously, once or looping, and stops it again. It
// needs nothing of the shared mixer, so it still works where the mixer's
// channels cannot be set up; where there is no audio device at all it is
// silent.
#include <cstdint>
#include <memory>
#include <string>

namespace qlc {

class SimpleSoundPlayer {
public:
    SimpleSoundPlayer();
    ~SimpleSoundPlayer();
    SimpleSoundPlayer(const SimpleSoundPlayer&) = delete;
    SimpleSoundPlayer& operator=(const SimpleSoundPlayer&) = delete;

    // Stops what plays and starts the wave file; returns false (and stays
    // silent) when the file cannot be read or there is no audio device.
    // Once the device has failed to open, later calls return false at once.
    bool Play(const std::string& file, bool loop);
    // Stops the sound that plays, if any.
    void Stop();
    bool IsPlaying() const;

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_audioInit = false;
    bool m_noDevice = false; // the device could not be opened: stay silent
};

} // namespace qlc
