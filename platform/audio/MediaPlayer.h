#pragma once
// A media player for one music file at a time (WAV, MP3, Ogg, FLAC, and MIDI
// where a synthesiser and its sounds are installed), driven like a media
// control device: give it a file name, open, play, close; ask its position
// and length; switch its notification on to hear when a play has finished.
//
// The end of a play is noticed on the audio thread but reported on the
// thread that created the player (the GUI thread) through the Qt event
// queue, so the handler runs between other events, never from the audio
// thread. A Qt event loop must run on that thread for notifications to
// arrive.
//
// Only one music file plays in the process at a time; starting one player
// stops the music of any other.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioDevice.h"

struct _Mix_Music;
class QObject;

namespace qlc {

class MediaPlayer {
public:
    // How the play command reported by a notification ended.
    enum class NotifyValue {
        Successful, // the track played to its end
    };

    // Create on the GUI thread.
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const std::string& FileName() const { return m_fileName; }
    void SetFileName(std::string fileName) { m_fileName = std::move(fileName); }

    // Opens FileName (closing what was open). Throws AudioError when there is
    // no audio device or the file cannot be read or decoded.
    void Open();
    // Plays the open file from its start. Throws AudioError when nothing is
    // open or the mixer refuses.
    void Play();
    // Stops playing; the file stays open. Reports nothing.
    void Stop();
    // Stops and closes the file. Reports nothing.
    void Close();

    bool IsOpen() const { return m_music != nullptr; }
    bool IsPlaying() const;

    // The notification switch: when on at the moment a play finishes, the
    // finish is reported (once) and the switch goes off; switch it on again
    // to hear about the next play.
    bool Notify() const { return m_notify; }
    void SetNotify(bool on) { m_notify = on; }

    // Called on the GUI thread when a reported play has finished.
    void SetOnNotify(std::function<void(NotifyValue)> handler) { m_onNotify = std::move(handler); }

    // In milliseconds. After a play has finished, Position equals Length.
    // A closed player has position and length 0. A track whose length the
    // decoder cannot tell (MIDI, some streams) has length INT32_MAX until
    // it has finished.
    int64_t Position() const;
    int64_t Length() const;

private:
    friend struct MusicRoute;
    void Finished(uint64_t generation);
    void Detach();

    std::optional<AudioSession> m_session;
    std::unique_ptr<QObject> m_receiver; // lives on the GUI thread
    std::string m_fileName;
    _Mix_Music* m_music = nullptr;
    bool m_notify = false;
    bool m_playing = false;
    bool m_ended = false;
    uint64_t m_generation = 0; // of the current play
    uint32_t m_playStart = 0; // SDL ticks when the play started
    int64_t m_endPosition = 0;
    std::function<void(NotifyValue)> m_onNotify;
};

} // namespace qlc
