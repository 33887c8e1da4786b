/*
 * Keeps one fully decoded sound in m_chunk and plays it on a fixed channel of the shared mixer.
 * Load must succeed before Play has any effect, and calls reach the channel only while Initialized
 * holds. The chosen volume is remembered in m_volume, so it can be set before the sound is loaded.
 */
#include "platform/audio/EffectPlayer.h"

#include "platform/audio/AudioFile.h"

#include <SDL_mixer.h>

namespace qlc {

MixerChannelPlayer::MixerChannelPlayer(int channel)
    : m_channel(channel)
    , m_volume(MIX_MAX_VOLUME)
{
}

MixerChannelPlayer::~MixerChannelPlayer()
{
    FreeChunk();
}

bool MixerChannelPlayer::Initialized() const
{
    // An argument of -1 changes nothing and returns the current channel count.
    return m_session.Ok() && m_channel >= 0 && m_channel < Mix_AllocateChannels(-1);
}

void MixerChannelPlayer::FreeChunk()
{
    if (m_chunk == nullptr)
        return;
    if (Initialized())
        Mix_HaltChannel(m_channel);
    Mix_FreeChunk(m_chunk);
    m_chunk = nullptr;
}

void MixerChannelPlayer::Load(const std::string& file)
{
    FreeChunk();
    if (!Initialized())
        throw AudioError(m_session.Ok() ? "no such mixer channel" : m_session.Error());
    AudioFile sound = AudioFile::Open(file, AudioFile::Use::SoundEffect);
    // Decoded whole during the call, which closes the stream.
    SDL_RWops* stream = sound.TakeStream();
    m_chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (m_chunk == nullptr) {
        const std::string reason = "cannot load sound " + file + ": " + LastAudioError();
        ReportAudioProblem(reason);
        throw AudioError(reason);
    }
}

void MixerChannelPlayer::SetVolume(int hundredthsDb)
{
    m_volume = MixerVolumeFromHundredthsDb(hundredthsDb);
    if (Initialized())
        Mix_Volume(m_channel, m_volume);
}

bool MixerChannelPlayer::IsPlaying() const
{
    // The channel may be busy with some other chunk, so its chunk must also be ours.
    return m_chunk != nullptr && Initialized() && Mix_Playing(m_channel) != 0
        && Mix_GetChunk(m_channel) == m_chunk;
}

void MixerChannelPlayer::Play(bool loop)
{
    if (m_chunk == nullptr || !Initialized())
        return;
    Mix_Volume(m_channel, m_volume);
    if (IsPlaying()) {
        // A running loop goes on even when loop is false. Only a one-shot asked to loop is halted
        // and started again from its beginning.
        if (m_looping || !loop)
            return;
        Mix_HaltChannel(m_channel);
    }
    if (Mix_PlayChannel(m_channel, m_chunk, loop ? -1 : 0) < 0) {
        ReportAudioProblem("cannot play a sound: " + LastAudioError());
        return;
    }
    m_looping = loop;
}

void MixerChannelPlayer::Stop()
{
    if (Initialized())
        Mix_HaltChannel(m_channel);
    m_looping = false;
}

} // namespace qlc
