/*
 * Splits a semicolon-separated music setting into track paths and plays them through one media
 * player. StartMusic builds the list, picks the first index with NextTrack and plays it. From then
 * on the player's notifications drive the music: MediaPlayerNotify checks whether the track has
 * ended, advances the index and asks for the next notification. m_trackIndex is the shared state,
 * moved by NextTrack and read by the playing methods, with -1 meaning that no track is chosen.
 */
#include "display/music/BackgroundMusic.h"

#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

#include <set>

namespace qlc {

std::vector<std::string> SplitMusicFile(const std::string& musicFile, const std::string& packageFolder)
{
    std::vector<std::string> tracks;
    // The closing separator makes the find below succeed for the last entry too; npos + 1 would
    // wrap start to 0 and the loop would not end. "a.mp3;;b.mid" gets entries at 0, 6 (empty,
    // skipped) and 7.
    std::string text = musicFile;
    if (text.empty() || text.back() != ';')
        text += ';';
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(';', start);
        std::string entry = text.substr(start, end - start);
        start = end + 1;
        if (entry.empty())
            continue;
        if (ExtractFilePath(entry).empty())
            entry = packageFolder + entry;
        tracks.push_back(std::move(entry));
    }
    return tracks;
}

TBackgroundMusic::TBackgroundMusic()
{
    m_player.SetOnNotify([this](MediaPlayer::NotifyValue) { MediaPlayerNotify(); });
}

TBackgroundMusic::~TBackgroundMusic()
{
    // The handler captures this, so it is detached before the player closes and the members go.
    m_player.SetOnNotify(nullptr);
    m_player.Close();
}

void TBackgroundMusic::StartMusic(
    bool music, const std::string& musicFile, int32_t musicMode, const std::string& packageFolder)
{
    m_musicOn = music && !musicFile.empty();
    if (!m_musicOn)
        return;
    m_tracks = SplitMusicFile(musicFile, packageFolder);
    m_trackOrder = musicMode;
    // Before the first track: list order steps from -1 to 0, and a random draw cannot equal it.
    m_trackIndex = -1;
    if (m_tracks.empty())
        return; // only separators: nothing to play
    NextTrack();
    // Only the first track is tried: one that cannot play leaves the
    // slideshow silent (and draws nothing more from the shared generator
    // before the first picture is prepared).
    if (!PlayCurrent())
        Silence();
}

void TBackgroundMusic::StartMusic(const TQLCProject& project)
{
    // Stays empty when the lookup throws, so entries without a folder are then played under their
    // bare names.
    std::string folder;
    try {
        if (HasPackageFolder())
            folder = PackageFolder();
    } catch (const std::exception&) {
    }
    StartMusic(project.Setting.Music, project.Setting.MusicFile, project.Setting.MusicMode, folder);
}

void TBackgroundMusic::NextTrack()
{
    const auto count = static_cast<int32_t>(m_tracks.size());
    if (count == 0) {
        m_trackIndex = -1;
        return;
    }
    if (m_trackOrder != 0) {
        // With three tracks the index runs -1, 0, 1, 2, 0.
        m_trackIndex = m_trackIndex + 1 >= count ? 0 : m_trackIndex + 1;
        return;
    }
    // A single track must bypass the draw below, which could never find a different index.
    if (count < 2) {
        m_trackIndex = 0;
        return;
    }
    int32_t next;
    do {
        next = Random(count);
    } while (next == m_trackIndex);
    m_trackIndex = next;
}

void TBackgroundMusic::PlayTrack(const std::string& path)
{
    m_player.Close();
    m_player.SetFileName(path);
    m_player.SetNotify(true);
    m_player.Open();
    m_player.Play();
}

bool TBackgroundMusic::PlayCurrent()
{
    try {
        PlayTrack(m_tracks[static_cast<size_t>(m_trackIndex)]);
    } catch (const std::exception& e) {
        VerboseOnce("cannot play the music " + m_tracks[static_cast<size_t>(m_trackIndex)] + ": " + e.what());
        return false;
    }
    // Called outside the try block, so an exception from the handler is not taken for a track that
    // cannot play.
    if (m_onTrackStarted)
        m_onTrackStarted(m_trackIndex);
    return true;
}

void TBackgroundMusic::Silence()
{
    m_player.Close();
    m_player.SetNotify(false);
}

bool TBackgroundMusic::PlayCurrentOrNext()
{
    // Random order can come back to a track that already failed; it is then passed over without
    // another attempt.
    std::set<int32_t> failed;
    const size_t count = m_tracks.size();
    while (m_trackIndex >= 0 && failed.size() < count) {
        if (failed.count(m_trackIndex) == 0) {
            if (PlayCurrent())
                return true;
            failed.insert(m_trackIndex);
        }
        if (failed.size() >= count)
            break;
        NextTrack();
    }
    // No track can play: the music stops, silently.
    Silence();
    return false;
}

void TBackgroundMusic::MediaPlayerNotify()
{
    if (!m_musicOn || m_tracks.empty())
        return;
    if (m_player.Position() >= m_player.Length()) {
        NextTrack();
        // Silence has already switched notifications off here, so they must not be switched on
        // again below.
        if (!PlayCurrentOrNext())
            return;
    }
    m_player.SetNotify(true);
}

void TBackgroundMusic::StopMusic()
{
    m_player.SetNotify(false);
    m_player.Close();
    // With the list empty and m_musicOn false, a notification that still arrives returns at once.
    m_tracks.clear();
    m_musicOn = false;
    m_trackIndex = -1;
}

} // namespace qlc
