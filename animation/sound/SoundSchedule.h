#pragma once
// The schedule of a container's sound effects while its picture is shown:
// mode 0 sounds loop from the moment the container is loaded; mode 1 sounds
// play once after every random pause of MinSeconds .. MaxSeconds - 1 whole
// seconds (a new pause each time); mode 2 sounds play once after every
// fixed pause of MinSeconds. Time comes from the given clock's millisecond
// tick count and is counted in whole seconds.
//
// The slideshow window owns one schedule next to its TSoundEffect: it calls
// StopSounds, LoadSounds and SoundTick when a container picture has been
// prepared, SoundTick on every idle call, and StopSounds when a plain
// picture is shown and when it closes.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "package/container/ContainerRecords.h"
#include "platform/core/cpu/Ticks.h"

namespace qlc {

class TSoundEffect;

// Where sound files are looked for besides their stored path; each folder
// ends with a separator, or is empty when it does not apply.
struct TSoundFolders {
    std::string PackageFolder;
    std::string CommonFolder; // its "sounds/" subfolder is searched
    std::string ProgramFolder; // its "sounds/" subfolder is searched
};

// The package folder of this run (when one exists), the shared common
// folder and the program file's folder.
TSoundFolders DefaultSoundFolders();

// The first existing file among: the stored name; the package folder + the
// name's file-name part; the common folder + "sounds/" + that part; the
// program folder + "sounds/" + that part. Within a folder a file whose name
// differs only in letter case is found as well. Empty when none exists.
// storedName is the record's 8-bit text.
std::string FindSoundFile(const std::string& storedName, const TSoundFolders& folders);

// Per-sound state of the schedule.
struct TSoundSlot {
    bool Loaded = false; // the file was found and handed to the player
    bool Started = false; // a mode-0 sound has been started
    uint32_t LastTick = 0; // when the current pause started
    int32_t NextDelay = 0; // seconds to wait (modes 1 and 2)
};

class TSoundSchedule {
public:
    explicit TSoundSchedule(TSoundEffect& player, Clock& clock = SystemClock::Instance());

    // Locates and loads the sounds in use (the records before the first
    // empty one) and starts their schedule now. A missing or undecodable
    // file silences only its own record. Never throws.
    void LoadSounds(const TSoundRecords& records, const TSoundFolders& folders);
    void LoadSounds(const TSoundRecords& records) { LoadSounds(records, DefaultSoundFolders()); }

    // Starts the sounds that are due. Does no file-system work. Never throws.
    void SoundTick();

    // Stops every sound and forgets the files; nothing plays until the next
    // LoadSounds.
    void StopSounds();

    // Run after every play so the application handles its pending events;
    // by default it processes the pending events of the application's thread.
    void SetProcessMessages(std::function<void()> process) { m_processMessages = std::move(process); }

    int Count() const { return m_count; }
    const TSoundSlot& Slot(int i) const { return m_slots.at(static_cast<size_t>(i)); }

private:
    struct Timing {
        int32_t Mode = 0;
        int32_t MinSeconds = 0;
        int32_t MaxSeconds = 0;
    };
    int32_t RandomPause(const Timing& t) const;
    void AfterPlay();

    TSoundEffect& m_player;
    Clock& m_clock;
    int m_count = 0;
    std::array<TSoundSlot, SoundRecordCount> m_slots {};
    std::array<Timing, SoundRecordCount> m_timing {};
    std::function<void()> m_processMessages;
};

} // namespace qlc
