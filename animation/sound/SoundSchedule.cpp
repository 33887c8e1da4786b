/*
 * Finds a container's sound files, loads them into the player and decides on each tick which
 * sounds are due. Loading fills a timing and a slot for each record in use, and the record's index
 * is also its sound number in the player. A tick compares the whole seconds elapsed with the
 * sound's pause and lets the application handle events after a play. A sound that cannot be found
 * or loaded is logged and skipped, and stopping clears player and schedule together.
 */
#include "animation/sound/SoundSchedule.h"

#include "animation/sound/SoundEffects.h"
#include "package/PackageReader.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/files/Files.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/Application.h"

#include <filesystem>
#include <system_error>

namespace qlc {

namespace {

// folder + name, or the file in folder whose name equals name but for the
// letter case; empty when there is neither.
std::string FindInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty())
        return {};
    const std::string exact = folder + name;
    // Trying the exact name first avoids listing the folder and lets it win over a name that
    // differs in case.
    if (IsRegularFile(exact))
        return exact;
    // With the error code, a folder that cannot be opened counts as no match instead of throwing.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec)
        return {};
    for (const auto& entry : it) {
        const std::string candidate = entry.path().filename().string();
        if (SameText(candidate, name) && IsRegularFile(entry.path().string()))
            return entry.path().string();
    }
    return {};
}

} // namespace

TSoundFolders DefaultSoundFolders()
{
    TSoundFolders folders;
    // Each folder has its own try block, so one that cannot be determined stays empty and the
    // others are still filled.
    try {
        if (HasPackageFolder())
            folders.PackageFolder = PackageFolder();
    } catch (const std::exception&) {
    }
    try {
        folders.CommonFolder = IncludeTrailingPathDelimiter(CommonFolder());
    } catch (const std::exception&) {
    }
    try {
        folders.ProgramFolder = ExtractFilePath(ProgramFilePath());
    } catch (const std::exception&) {
    }
    return folders;
}

std::string FindSoundFile(const std::string& storedName, const TSoundFolders& folders)
{
    const std::string stored = Cp1252ToUtf8(storedName);
    if (IsRegularFile(stored))
        return stored;
    const std::string name = ExtractFileName(stored);
    // Directories in the stored path are dropped for the folder searches; a dot name would mean a
    // folder, not a file.
    if (name.empty() || name == "." || name == "..")
        return {};
    if (std::string f = FindInFolder(folders.PackageFolder, name); !f.empty())
        return f;
    if (!folders.CommonFolder.empty())
        if (std::string f = FindInFolder(folders.CommonFolder + "sounds/", name); !f.empty())
            return f;
    if (!folders.ProgramFolder.empty())
        if (std::string f = FindInFolder(folders.ProgramFolder + "sounds/", name); !f.empty())
            return f;
    return {};
}

TSoundSchedule::TSoundSchedule(TSoundEffect& player, Clock& clock)
    : m_player(player)
    , m_clock(clock)
    , m_processMessages(&ProcessPendingEvents)
{
}

int32_t TSoundSchedule::RandomPause(const Timing& t) const
{
    // MinSeconds + 0 .. MaxSeconds - MinSeconds - 1; an empty range (Max not
    // above Min) gives the fixed pause MinSeconds.
    if (t.MaxSeconds <= t.MinSeconds)
        return t.MinSeconds;
    // With 5 and 8 the span is 3, giving pauses of 5, 6 or 7 seconds. The difference is taken in
    // 64 bits because a negative minimum can push it past INT32_MAX.
    const int64_t span = static_cast<int64_t>(t.MaxSeconds) - t.MinSeconds;
    if (span > INT32_MAX)
        return t.MinSeconds + Random(INT32_MAX);
    return t.MinSeconds + Random(static_cast<int32_t>(span));
}

void TSoundSchedule::LoadSounds(const TSoundRecords& records, const TSoundFolders& folders)
{
    // Emptied first, so a failure while counting the records leaves no old schedule running.
    m_count = 0;
    m_slots = {};
    try {
        const int inUse = SoundRecordsInUse(records);
        for (int i = 0; i < inUse; ++i) {
            const auto n = static_cast<size_t>(i);
            const TSoundRecord& record = records[n];
            TSoundSlot& slot = m_slots[n];
            slot = TSoundSlot {};
            // The first pause counts from here, so the time spent finding and loading the file is
            // part of it.
            slot.LastTick = m_clock.TickCount();
            m_timing[n] = Timing { record.Mode, record.MinSeconds, record.MaxSeconds };
            // Records without a usable file are counted too; ticks skip their unloaded slot, and
            // sound numbers keep matching record numbers.
            m_count = i + 1;
            const std::string file = FindSoundFile(record.FileName(), folders);
            if (file.empty()) {
                VerboseOnce("cannot find the sound " + Cp1252ToUtf8(record.FileName()));
                continue;
            }
            slot.Loaded = true;
            try {
                m_player.AddSound(i, file);
                if (record.Mode == SoundModeRandomPause)
                    slot.NextDelay = RandomPause(m_timing[n]);
                else if (record.Mode == SoundModeFixedPause)
                    slot.NextDelay = record.MinSeconds;
            } catch (const std::exception& e) {
                slot.Loaded = false;
                VerboseOnce("cannot load the sound " + file + ": " + e.what());
            }
        }
    } catch (const std::exception& e) {
        // Whatever went wrong, the slideshow goes on; the sounds set up so
        // far keep their schedule.
        VerboseOnce(std::string("the sounds could not all be set up: ") + e.what());
    } catch (...) {
        VerboseOnce("the sounds could not all be set up: unknown error");
    }
}

void TSoundSchedule::AfterPlay()
{
    // Setting an empty function turns the event handling off.
    if (m_processMessages)
        m_processMessages();
}

void TSoundSchedule::SoundTick()
{
    try {
        // The count is read again on every round: if the events handled in AfterPlay lead to
        // StopSounds, it drops to 0 and the loop ends.
        for (int i = 0; i < m_count; ++i) {
            const auto n = static_cast<size_t>(i);
            TSoundSlot& slot = m_slots[n];
            if (!slot.Loaded)
                continue;
            const Timing& t = m_timing[n];
            const uint32_t now = m_clock.TickCount();
            // Rounded down, so 2999 ms count as 2 and a pause of 3 is due from 3000 ms. The
            // unsigned difference survives a wrap of the counter.
            const int64_t elapsed = (now - slot.LastTick) / 1000u;
            switch (t.Mode) {
            case SoundModeLoop:
                if (!slot.Started) {
                    // Marked before playing, so a tick run from inside AfterPlay does not start
                    // the loop twice.
                    slot.Started = true;
                    m_player.Play(i, true);
                    AfterPlay();
                }
                break;
            case SoundModeRandomPause:
                if (elapsed >= slot.NextDelay) {
                    // The next pause counts from the start of this play, not its end. Updating the
                    // slot first also keeps a nested tick from playing the sound again at once,
                    // unless its new pause is zero or less.
                    slot.LastTick = now;
                    slot.NextDelay = RandomPause(t);
                    m_player.Play(i, false);
                    AfterPlay();
                }
                break;
            case SoundModeFixedPause:
                // Reads the pause from the timing, not from NextDelay. A pause of zero or less is
                // due on every tick.
                if (elapsed >= t.MinSeconds) {
                    slot.LastTick = now;
                    m_player.Play(i, false);
                    AfterPlay();
                }
                break;
            // A record with another mode is loaded but does not play.
            default:
                break;
            }
        }
    } catch (const std::exception& e) {
        // An error ends this tick; the next one tries again.
        VerboseOnce(std::string("a sound failed to play: ") + e.what());
    } catch (...) {
        VerboseOnce("a sound failed to play: unknown error");
    }
}

void TSoundSchedule::StopSounds()
{
    // A failing stop must not keep the files and the schedule from being cleared below.
    try {
        m_player.StopAll();
    } catch (...) {
    }
    m_player.Clear();
    m_count = 0;
    m_slots = {};
}

} // namespace qlc
