#pragma once
// The process's audio output: one mixer device shared by the music player
// and the sound-effect channels, opened when the first user needs it and
// closed again when the last one lets go (so a later user, a test for
// instance, starts with a freshly initialised audio subsystem and reads the
// SDL_AUDIODRIVER / SDL_DISKAUDIOFILE environment anew).
//
// Nothing here blocks or throws when there is no audio device: the session
// then simply reports that it is not usable, and the reason goes to
// standard error once in --verbose runs.
#include <stdexcept>
#include <string>

namespace qlc {

// A sound or music file that cannot be opened, decoded or played, or an
// operation that needs the audio device when there is none.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Output format of the shared mixer device.
inline constexpr int kMixerFrequency = 44100;
inline constexpr int kMixerChannels = 2; // stereo, signed 16-bit samples
// The mixer channels reserved for the sound effects (0 .. kEffectChannels - 1).
inline constexpr int kEffectChannels = 8;

// One reference to the shared mixer device; create and use on the GUI
// thread. Copying is not allowed; each owner holds its own session.
class AudioSession {
public:
    AudioSession();
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    // Whether the mixer device is open and the effect channels exist.
    bool Ok() const { return m_ok; }
    // Why the device could not be opened (empty when Ok()).
    const std::string& Error() const { return m_error; }

    // How many sessions are held in the process (for tests).
    static int ActiveSessions();

private:
    bool m_ok = false;
    std::string m_error;
};

// The text of the most recent SDL or mixer error, never empty.
std::string LastAudioError();

// Reports a reason for silence once (in --verbose runs).
void ReportAudioProblem(const std::string& message);

// Converts a volume in hundredths of a decibel (0 = full, negative =
// quieter) into the linear gain 10^(v / 2000), and into the mixer's
// 0..128 volume scale (rounded to nearest).
double GainFromHundredthsDb(int hundredthsDb);
int MixerVolumeFromHundredthsDb(int hundredthsDb);

} // namespace qlc
