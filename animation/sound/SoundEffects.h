#pragma once
// The sound-effect player of the slideshow: eight players, one per sound of
// the current container, each on its own mixer channel so that all eight
// can sound at once, looping or played once, at 80 % volume.
//
// When the eight players cannot all be set up (no usable mixer), the
// player falls back to the simple sound player, which plays only the first
// sound of a container; where there is no audio device at all that player
// is silent too. Nothing is reported to the user either way.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/EffectPlayer.h"
#include "platform/audio/SimpleSoundPlayer.h"

namespace qlc {

class TSoundEffect {
public:
    static constexpr int PlayerCount = 8;

    // OutputMode values.
    static constexpr uint8_t OutputMixer = 0; // the eight players work
    static constexpr uint8_t OutputSimple = 2; // fallback: first sound only
    static constexpr uint8_t OutputSettingUp = 3; // only while being created

    // Creates the player of one sound number; the default makes a player on
    // mixer channel `number`.
    using PlayerFactory = std::function<std::unique_ptr<EffectPlayer>(int number)>;

    // Sets up the eight players in turn; at the first one that cannot be
    // set up, it and the others are released and the fallback is used.
    // Never throws for a missing device.
    TSoundEffect();
    explicit TSoundEffect(const PlayerFactory& factory);
    ~TSoundEffect();
    TSoundEffect(const TSoundEffect&) = delete;
    TSoundEffect& operator=(const TSoundEffect&) = delete;

    // Remembers file as the file of sound `number` (0..7) and, with the eight
    // players, loads it into player `number`. Throws AudioError when the file
    // cannot be loaded (the sound then has no file), std::out_of_range for a
    // number outside 0..7.
    void AddSound(int number, const std::string& file);
    // Plays sound `number`, looping when asked; nothing when it has no file.
    // In the fallback only sound 0 plays.
    void Play(int number, bool loop);
    // Stops every sound.
    void StopAll();
    // Forgets the files; the players keep their data until loaded again,
    // but nothing plays before the next AddSound.
    void Clear();

    uint8_t OutputMode() const { return m_outputMode; }
    // Percent, 80.
    int32_t Volume() const { return m_volume; }
    // The player volume in hundredths of a decibel: Volume * 40 - 4000.
    int32_t PlayerVolume() const { return m_volume * 40 - 4000; }
    // The file of each sound number; empty when it has none.
    const std::array<std::string, PlayerCount>& Files() const { return m_files; }

private:
    void SetUp(const PlayerFactory& factory);

    std::array<std::unique_ptr<EffectPlayer>, PlayerCount> m_players;
    std::unique_ptr<SimpleSoundPlayer> m_simple;
    std::array<std::string, PlayerCount> m_files;
    uint8_t m_outputMode = OutputSettingUp;
    int32_t m_volume = 80;
};

} // namespace qlc
