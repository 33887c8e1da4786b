#pragma once
// The slideshow's background music: a list of tracks played one after
// another through the media player, in list order (wrapping round) or in
// random order (never the same track twice in a row when there are two or
// more), a single track repeating for as long as the slideshow runs.
//
// The slideshow window owns one TBackgroundMusic, calls StartMusic once when
// it is shown and releases it when it closes. The music then runs by itself
// on the media player's notifications, which arrive through the GUI
// thread's event queue.
//
// A first track that cannot be opened or played leaves the slideshow
// silent. Later, a track that cannot play when its turn comes is skipped:
// the next one is tried, each track at most once in a row of failures; when
// none can play the music stops, silently.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/MediaPlayer.h"

namespace qlc {

class TQLCProject;

// Splits a MusicFile value ("a.mp3;;C:\x\b.mid;") into track paths: empty
// entries are skipped; an entry without a folder part names a file in
// packageFolder (which ends with a separator).
std::vector<std::string> SplitMusicFile(const std::string& musicFile, const std::string& packageFolder);

class TBackgroundMusic {
public:
    // Create on the GUI thread.
    TBackgroundMusic();
    ~TBackgroundMusic();
    TBackgroundMusic(const TBackgroundMusic&) = delete;
    TBackgroundMusic& operator=(const TBackgroundMusic&) = delete;

    // MusicOn := music and musicFile not empty; when on, builds Tracks,
    // takes the order (musicMode 0 = random, else list order) and plays the
    // first track. Errors leave the slideshow without music.
    void StartMusic(
        bool music, const std::string& musicFile, int32_t musicMode, const std::string& packageFolder);
    // The same from the project's Music, MusicFile and MusicMode, with this
    // run's package folder.
    void StartMusic(const TQLCProject& project);

    // Moves TrackIndex to the next track of the order.
    void NextTrack();

    // The media player's notification: when the track has ended, plays the
    // next one; in every case switches the notification on again.
    void MediaPlayerNotify();

    // Stops the music and releases the track list (the window's close).
    void StopMusic();

    bool MusicOn() const { return m_musicOn; }
    const std::vector<std::string>& Tracks() const { return m_tracks; }
    int32_t TrackOrder() const { return m_trackOrder; }
    int32_t TrackIndex() const { return m_trackIndex; }
    MediaPlayer& Player() { return m_player; }

    // Told the index of every track that starts playing.
    void SetOnTrackStarted(std::function<void(int32_t index)> handler)
    {
        m_onTrackStarted = std::move(handler);
    }

private:
    // Plays Tracks[TrackIndex]; false (and --verbose says why) when it cannot.
    bool PlayCurrent();
    // Plays Tracks[TrackIndex]; when it fails, moves on along the order and
    // tries the next, at most once per track. False when none could play.
    bool PlayCurrentOrNext();
    // No music plays, and no notification is awaited.
    void Silence();
    void PlayTrack(const std::string& path);

    MediaPlayer m_player;
    bool m_musicOn = false;
    std::vector<std::string> m_tracks;
    int32_t m_trackOrder = 0;
    int32_t m_trackIndex = -1;
    std::function<void(int32_t)> m_onTrackStarted;
};

} // namespace qlc
