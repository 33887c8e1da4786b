#include "platform/audio/MediaPlayer.h"

#include "platform/audio/AudioFile.h"

#include <QMetaObject>
#include <QObject>

#include <SDL.h>
#include <SDL_mixer.h>

#include <climits>
#include <cmath>
#include <mutex>

namespace qlc {

namespace {

Mix_MusicType MixerMusicType(AudioFileType type)
{
    switch (type) {
    case AudioFileType::Wave:
    case AudioFileType::Aiff:
        return MUS_WAV;
    case AudioFileType::Ogg:
        return MUS_OGG;
    case AudioFileType::Opus:
        return MUS_OPUS;
    case AudioFileType::Flac:
        return MUS_FLAC;
    case AudioFileType::Mp3:
        return MUS_MP3;
    case AudioFileType::Midi:
        return MUS_MID;
    case AudioFileType::Module:
        return MUS_MOD;
    case AudioFileType::Voc:
        break;
    }
    return MUS_NONE;
}

} // namespace

// Where the mixer's "music finished" callback reports to. The callback runs
// on the audio thread (or inside Mix_HaltMusic on the caller's thread) with
// the mixer locked, so it only posts an event; it never calls the mixer and
// never touches the player. Lock order: this lock is never held while
// calling into the mixer.
struct MusicRoute {
    std::mutex lock;
    MediaPlayer* player = nullptr;
    QObject* receiver = nullptr;
    uint64_t generation = 0;
    uint64_t lastGeneration = 0;

    static MusicRoute& Instance()
    {
        static MusicRoute route;
        return route;
    }

    static void OnMusicFinished()
    {
        MusicRoute& r = Instance();
        std::lock_guard<std::mutex> guard(r.lock);
        if (r.receiver == nullptr)
            return;
        MediaPlayer* player = r.player;
        const uint64_t generation = r.generation;
        // Queued events for a receiver that is deleted before delivery are
        // dropped, and the receiver dies with its player.
        QMetaObject::invokeMethod(
            r.receiver, [player, generation] { player->Finished(generation); }, Qt::QueuedConnection);
    }

    // Makes player the target of the next finish; returns the play's number.
    uint64_t Attach(MediaPlayer* p, QObject* receiverObject)
    {
        std::lock_guard<std::mutex> guard(lock);
        player = p;
        receiver = receiverObject;
        generation = ++lastGeneration;
        return generation;
    }

    void DetachAll()
    {
        std::lock_guard<std::mutex> guard(lock);
        player = nullptr;
        receiver = nullptr;
    }

    void DetachIf(MediaPlayer* p)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (player == p) {
            player = nullptr;
            receiver = nullptr;
        }
    }
};

MediaPlayer::MediaPlayer()
    : m_receiver(std::make_unique<QObject>())
{
}

MediaPlayer::~MediaPlayer()
{
    Close();
    MusicRoute::Instance().DetachIf(this);
    m_receiver.reset();
}

void MediaPlayer::Detach()
{
    MusicRoute::Instance().DetachIf(this);
}

void MediaPlayer::Open()
{
    Close();
    if (!m_session)
        m_session.emplace();
    if (!m_session->Ok())
        throw AudioError(m_session->Error());
    if (m_fileName.empty())
        throw AudioError("no music file given");
    AudioFile file = AudioFile::Open(m_fileName, AudioFile::Use::Music);
    SDL_RWops* stream = file.TakeStream();
    // The library closes the stream when the music is freed, or at once when it fails.
    m_music = stream ? Mix_LoadMUSType_RW(stream, MixerMusicType(file.Type()), 1) : nullptr;
    if (m_music == nullptr) {
        const std::string reason = "cannot open music " + m_fileName + ": " + LastAudioError();
        ReportAudioProblem(reason);
        throw AudioError(reason);
    }
    m_ended = false;
    m_endPosition = 0;
}

void MediaPlayer::Play()
{
    if (m_music == nullptr)
        throw AudioError("no music file is open");
    // Whatever music plays now (ours or another player's) ends without a
    // report.
    MusicRoute::Instance().DetachAll();
    if (Mix_PlayingMusic() != 0)
        Mix_HaltMusic();
    m_generation = MusicRoute::Instance().Attach(this, m_receiver.get());
    Mix_HookMusicFinished(&MusicRoute::OnMusicFinished);
    m_ended = false;
    m_endPosition = 0;
    m_playStart = SDL_GetTicks();
    if (Mix_PlayMusic(m_music, 0) != 0) {
        Detach();
        m_playing = false;
        const std::string reason = "cannot play music " + m_fileName + ": " + LastAudioError();
        ReportAudioProblem(reason);
        throw AudioError(reason);
    }
    m_playing = true;
}

void MediaPlayer::Stop()
{
    if (!m_playing)
        return;
    Detach();
    m_playing = false;
    Mix_HaltMusic();
}

void MediaPlayer::Close()
{
    Stop();
    if (m_music != nullptr) {
        Mix_FreeMusic(m_music);
        m_music = nullptr;
    }
    m_ended = false;
    m_endPosition = 0;
}

bool MediaPlayer::IsPlaying() const
{
    return m_playing;
}

void MediaPlayer::Finished(uint64_t generation)
{
    if (generation != m_generation || !m_playing)
        return; // a play that was stopped or replaced in the meantime
    m_endPosition = Position();
    m_playing = false;
    m_ended = true;
    if (const double seconds = Mix_MusicDuration(m_music); seconds >= 0)
        m_endPosition = std::llround(seconds * 1000.0);
    Detach();
    if (!m_notify)
        return;
    m_notify = false;
    if (m_onNotify)
        m_onNotify(NotifyValue::Successful);
}

int64_t MediaPlayer::Position() const
{
    if (m_music == nullptr)
        return 0;
    if (m_ended)
        return m_endPosition;
    if (!m_playing)
        return 0;
    const double seconds = Mix_GetMusicPosition(m_music);
    if (seconds >= 0)
        return std::llround(seconds * 1000.0);
    return static_cast<int64_t>(SDL_GetTicks() - m_playStart);
}

int64_t MediaPlayer::Length() const
{
    if (m_music == nullptr)
        return 0;
    if (m_ended)
        return m_endPosition;
    const double seconds = Mix_MusicDuration(m_music);
    if (seconds >= 0)
        return std::llround(seconds * 1000.0);
    return INT32_MAX;
}

} // namespace qlc
