/*
 * Keeps a file name per sound number and plays the sounds through one mixer player each or, if one
 * of those cannot be set up, plays sound 0 through a single simple player. The choice is made
 * once, during construction, and the resulting mode steers loading, playing and stopping. An empty
 * file name silences a number, so a failed load or a clear blocks playback without replacing the
 * player.
 */
#include "animation/sound/SoundEffects.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/text/Log.h"

#include <stdexcept>

namespace qlc {

namespace {

size_t CheckedNumber(int number)
{
    if (number < 0 || number >= TSoundEffect::PlayerCount)
        throw std::out_of_range("sound number " + std::to_string(number) + " out of range");
    return static_cast<size_t>(number);
}

} // namespace

TSoundEffect::TSoundEffect()
{
    SetUp([](int number) { return std::make_unique<MixerChannelPlayer>(number); });
}

TSoundEffect::TSoundEffect(const PlayerFactory& factory)
{
    SetUp(factory);
}

void TSoundEffect::SetUp(const PlayerFactory& factory)
{
    m_outputMode = OutputSettingUp;
    bool allSetUp = true;
    for (int i = 0; i < PlayerCount && allSetUp; ++i) {
        try {
            std::unique_ptr<EffectPlayer> player = factory(i);
            // A missing or uninitialised player takes the same fallback path as a factory that
            // throws.
            if (!player || !player->Initialized())
                throw AudioError("No DXSound");
            m_players[static_cast<size_t>(i)] = std::move(player);
        } catch (const std::exception& e) {
            allSetUp = false;
            VerboseOnce(std::string("sound effects go through the simple player: ") + e.what());
        }
    }
    if (allSetUp) {
        m_outputMode = OutputMixer;
        return;
    }
    // The players set up before the failure are not used; let them go, so
    // the mixer device is closed and the simple player has the output.
    for (auto& player : m_players)
        player.reset();
    m_simple = std::make_unique<SimpleSoundPlayer>();
    m_outputMode = OutputSimple;
}

TSoundEffect::~TSoundEffect()
{
    Clear();
    // An exception leaving a destructor would end the program.
    try {
        StopAll();
    } catch (...) {
    }
    // Released from the last to the first.
    for (int i = PlayerCount - 1; i >= 0; --i)
        m_players[static_cast<size_t>(i)].reset();
    m_simple.reset();
}

void TSoundEffect::AddSound(int number, const std::string& file)
{
    const size_t n = CheckedNumber(number);
    m_files[n] = file;
    // The simple player gets the file only in Play, so a bad file does not show here.
    if (m_outputMode != OutputMixer)
        return;
    try {
        m_players[n]->Load(file);
    } catch (...) {
        // The player's buffer is empty now; the sound must not play.
        m_files[n].clear();
        throw;
    }
}

void TSoundEffect::Play(int number, bool loop)
{
    if (number < 0 || number >= PlayerCount)
        return;
    const auto n = static_cast<size_t>(number);
    if (m_files[n].empty())
        return;
    if (m_outputMode == OutputMixer) {
        // 80 percent gives 80 * 40 - 4000 = -800, that is -8 dB.
        m_players[n]->SetVolume(PlayerVolume());
        m_players[n]->Play(loop);
    } else if (m_outputMode == OutputSimple && number == 0) {
        m_simple->Play(m_files[0], loop);
    }
}

void TSoundEffect::StopAll()
{
    if (m_outputMode == OutputMixer) {
        // In this mode setup filled every entry, so none is null.
        for (auto& player : m_players)
            player->Stop();
    } else if (m_outputMode == OutputSimple) {
        m_simple->Stop();
    }
}

void TSoundEffect::Clear()
{
    // Does not stop a sound that is already playing; StopAll does that.
    for (auto& file : m_files)
        file.clear();
}

} // namespace qlc
