#pragma once
// The players behind the sound effects: one sound buffer per player, loaded
// from a file and played once or looping at a set volume, all mixing at the
// same time on their own channels of the shared mixer device.
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;

namespace qlc {

class EffectPlayer {
public:
    virtual ~EffectPlayer() = default;
    // Whether the player could be set up (its device and channel exist).
    virtual bool Initialized() const = 0;
    // Loads the sound file into the player's buffer, replacing (and stopping)
    // what was there. Throws AudioError when the file cannot be read or
    // decoded; the buffer is then empty.
    virtual void Load(const std::string& file) = 0;
    // In hundredths of a decibel: 0 full, negative quieter.
    virtual void SetVolume(int hundredthsDb) = 0;
    // Plays the buffer (nothing when it is empty). A sound still playing
    // goes on from where it is rather than starting over; asking for a loop
    // while it plays once turns it into a loop.
    virtual void Play(bool loop) = 0;
    virtual void Stop() = 0;
};

// A player on one channel of the shared mixer device.
class MixerChannelPlayer final : public EffectPlayer {
public:
    explicit MixerChannelPlayer(int channel);
    ~MixerChannelPlayer() override;

    bool Initialized() const override;
    void Load(const std::string& file) override;
    void SetVolume(int hundredthsDb) override;
    void Play(bool loop) override;
    void Stop() override;

    int Channel() const { return m_channel; }
    bool IsPlaying() const;

private:
    void FreeChunk();

    AudioSession m_session;
    int m_channel;
    Mix_Chunk* m_chunk = nullptr;
    int m_volume; // mixer scale 0..128
    bool m_looping = false;
};

} // namespace qlc
