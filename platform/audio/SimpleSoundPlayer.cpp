#include "platform/audio/SimpleSoundPlayer.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace qlc {

// One playing wave: its samples and the device stream that reads them. The
// device's callback runs on the audio thread and owns the read position;
// the GUI thread touches the stream only while the device is closed or
// locked.
struct SimpleSoundPlayer::Stream {
    Uint8* samples = nullptr;
    Uint32 length = 0;
    Uint32 position = 0;
    bool loop = false;
    bool done = false;
    SDL_AudioDeviceID device = 0;
    Uint8 silence = 0;

    ~Stream()
    {
        if (device != 0)
            SDL_CloseAudioDevice(device); // waits for the callback to finish
        if (samples != nullptr)
            SDL_FreeWAV(samples);
    }

    static void SDLCALL Fill(void* user, Uint8* out, int size)
    {
        auto* s = static_cast<Stream*>(user);
        auto want = static_cast<Uint32>(size);
        while (want > 0) {
            if (s->position >= s->length) {
                if (!s->loop || s->length == 0) {
                    s->done = true;
                    std::memset(out, s->silence, want);
                    return;
                }
                s->position = 0;
            }
            const Uint32 n = std::min(want, s->length - s->position);
            std::memcpy(out, s->samples + s->position, n);
            s->position += n;
            out += n;
            want -= n;
        }
    }
};

SimpleSoundPlayer::SimpleSoundPlayer() = default;

SimpleSoundPlayer::~SimpleSoundPlayer()
{
    Stop();
    if (m_audioInit)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SimpleSoundPlayer::Play(const std::string& file, bool loop)
{
    Stop();
    if (m_noDevice)
        return false; // known since the first attempt; probing again would stall the caller
    if (!m_audioInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_noDevice = true;
            ReportAudioProblem("no audio device: " + LastAudioError());
            return false;
        }
        m_audioInit = true;
    }
    auto stream = std::make_unique<Stream>();
    SDL_AudioSpec spec {};
    try {
        AudioFile wave = AudioFile::Open(file, AudioFile::Use::Wave);
        SDL_RWops* source = wave.TakeStream();
        if (source == nullptr
            || SDL_LoadWAV_RW(source, 1, &spec, &stream->samples, &stream->length) == nullptr) {
            ReportAudioProblem("cannot load sound " + file + ": " + LastAudioError());
            return false;
        }
    } catch (const AudioError& e) {
        ReportAudioProblem("cannot load sound " + file + ": " + e.what());
        return false;
    }
    // Whole sample frames only, so a loop never splits a frame.
    const Uint32 frame = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frame > 0)
        stream->length -= stream->length % frame;
    stream->loop = loop;
    stream->silence = spec.format == AUDIO_U8 ? 0x80 : 0;
    spec.callback = &Stream::Fill;
    spec.userdata = stream.get();
    // No changes allowed: the device converts from the file's format.
    stream->device = SDL_OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (stream->device == 0) {
        m_noDevice = true;
        ReportAudioProblem("no audio device: " + LastAudioError());
        return false;
    }
    SDL_PauseAudioDevice(stream->device, 0);
    m_stream = std::move(stream);
    return true;
}

void SimpleSoundPlayer::Stop()
{
    m_stream.reset();
}

bool SimpleSoundPlayer::IsPlaying() const
{
    if (!m_stream)
        return false;
    SDL_LockAudioDevice(m_stream->device);
    const bool done = m_stream->done;
    SDL_UnlockAudioDevice(m_stream->device);
    return !done;
}

} // namespace qlc
