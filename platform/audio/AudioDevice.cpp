#include "platform/audio/AudioDevice.h"

#include "platform/core/text/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace qlc {

namespace {

// The device state shared by all sessions; sessions live on the GUI thread,
// but the lock keeps the count honest should one be released elsewhere.
struct Device {
    std::mutex lock;
    int users = 0;
    bool open = false;
    std::string error;
};

Device& SharedDevice()
{
    static Device device;
    return device;
}

// The sound library below SDL (ALSA) writes its own error lines to
// standard error, dozens on a machine without a sound card. Its handler is
// set through the library loaded by name (the same one SDL uses), so they
// are said under --verbose only.
extern "C" void OnAlsaError(
    const char* file, int line, const char* function, int err, const char* format, ...)
{
    (void)file;
    (void)line;
    (void)function;
    (void)err;
    if (!Verbose() || !format)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    VerboseOnce(std::string("ALSA: ") + text);
}

void QuietSoundLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the life of the process: the handler stays set.
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(::dlsym(library, "snd_lib_error_set_handler")))
            set(&OnAlsaError);
    });
}

// Opens SDL audio and the mixer; returns the reason on failure.
std::string OpenDevice()
{
    QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return "no audio device: " + LastAudioError();
    // Decoders that are missing only make their files undecodable.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG | MIX_INIT_MID | MIX_INIT_FLAC);
    if (Mix_OpenAudio(kMixerFrequency, AUDIO_S16SYS, kMixerChannels, 1024) != 0) {
        std::string reason = "no audio device: " + LastAudioError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    if (Mix_AllocateChannels(kEffectChannels) < kEffectChannels) {
        std::string reason = "the audio mixer has too few channels: " + LastAudioError();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return reason;
    }
    return {};
}

void CloseDevice()
{
    Mix_HookMusicFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

AudioSession::AudioSession()
{
    Device& d = SharedDevice();
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.users == 0) {
        d.error = OpenDevice();
        d.open = d.error.empty();
    }
    ++d.users;
    m_ok = d.open;
    m_error = d.error;
    if (!m_ok)
        ReportAudioProblem(m_error);
}

AudioSession::~AudioSession()
{
    Device& d = SharedDevice();
    std::lock_guard<std::mutex> guard(d.lock);
    if (--d.users == 0) {
        if (d.open)
            CloseDevice();
        d.open = false;
        d.error.clear();
    }
}

int AudioSession::ActiveSessions()
{
    Device& d = SharedDevice();
    std::lock_guard<std::mutex> guard(d.lock);
    return d.users;
}

std::string LastAudioError()
{
    const char* text = SDL_GetError();
    if (text == nullptr || *text == '\0')
        return "unknown audio error";
    return text;
}

void ReportAudioProblem(const std::string& message)
{
    VerboseOnce(message);
}

double GainFromHundredthsDb(int hundredthsDb)
{
    return std::pow(10.0, hundredthsDb / 2000.0);
}

int MixerVolumeFromHundredthsDb(int hundredthsDb)
{
    const double v = GainFromHundredthsDb(std::min(hundredthsDb, 0)) * MIX_MAX_VOLUME;
    return std::clamp(static_cast<int>(std::lround(v)), 0, MIX_MAX_VOLUME);
}

} // namespace qlc
