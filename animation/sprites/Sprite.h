#pragma once
// Sprites: small pictures that appear over a container's animated picture,
// move inside an area along one of several motion patterns, may turn to face
// their travel, and disappear and come back on a cycle.
//
// TAnimObject holds a sprite's settings, timing and motion; its worker
// (TObjectThread) advances the motion every 5 ms. Each sprite has one lock
// (Lock): the worker holds it for a whole tick, the GIF painter while it hands
// over a frame, and the engine while it reads and draws that sprite. Nothing
// ever holds two sprites' locks.
//
// The sprite list (TAnimObjects) is built from a container's sprite settings
// text by LoadFromText below; the animation engine builds and owns the list
// of the container it animates.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/IniFile.h"
#include "platform/gfx/Bitmap.h"

namespace qlc {

class TAnimObject;

// The worker of one sprite. Created paused; while released it runs the
// sprite's Tick under the sprite's lock, then pauses 5 ms, until it is asked
// to finish. Pausing takes effect between ticks.
class TObjectThread {
public:
    static constexpr int TickPauseMs = 5;

    explicit TObjectThread(TAnimObject& object);
    // Asks the worker to finish, lets it run if paused, and waits for it.
    ~TObjectThread();
    TObjectThread(const TObjectThread&) = delete;
    TObjectThread& operator=(const TObjectThread&) = delete;

    // Lets the worker continue with its next tick.
    void Resume();
    // Pauses the worker. Returns once the worker is between ticks (at once
    // when called from the worker itself).
    void Suspend();
    bool Suspended() const;
    // Asks the worker to finish and waits for it; idempotent.
    void Terminate();
    // Ticks run so far.
    uint64_t TicksRun() const;

private:
    void Execute();

    TAnimObject& m_object;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_suspended = true;
    bool m_terminated = false;
    bool m_inTick = false;
    uint64_t m_ticks = 0;
    std::thread m_thread; // last: started once everything above is ready
};

class TAnimObject {
public:
    // The value of StartTick that means "never show again".
    static constexpr uint32_t NeverAgain = 0xFFFFFFFFu;

    // Reseeds the shared generator and creates the paused worker.
    TAnimObject();
    // Stops and ends the worker before anything it uses is freed.
    virtual ~TAnimObject();
    TAnimObject(const TAnimObject&) = delete;
    TAnimObject& operator=(const TAnimObject&) = delete;

    // Restarts timing and motion. Picture sprites reload their picture first.
    // The caller holds Lock (the worker does; Start takes it).
    virtual void Reset();
    // Pauses the worker when it is running.
    virtual void Stop();
    // The settings of this sprite alone, as an INI text with its own section.
    virtual std::string SaveToText();
    // Loads text into Settings and reads the common keys from this sprite's
    // section.
    virtual void LoadCommon(std::string_view text);
    // Reads the sprite's settings from its section of text (picture keys
    // first, then LoadCommon).
    virtual void LoadFromText(std::string_view text);

    // Called by the engine after it has set DisplayRect, DesignWidth and
    // DesignHeight: Stop, Reset, release the worker.
    void Start();
    // The same, setting the display rectangle and design size once the
    // worker is paused, so a restart never changes them under a running tick.
    void Start(const Rect& displayRect, int32_t designWidth, int32_t designHeight);
    // One step of the worker. The caller holds Lock.
    void Tick();
    // Moves the drifting and roaming points (inside Tick).
    void Wander();
    // The drawn left and top edge in pixels of the fitted picture, kept
    // within +-FarOff: a sprite that far out is off any picture, and the
    // edges' differences stay within 32 bits.
    static constexpr int32_t FarOff = 1 << 29;
    int32_t GetLeft() const;
    int32_t GetTop() const;

    // The section of this sprite's settings: "Obj" followed by Index.
    std::string Section() const;
    // The time source for ticks and reseeding; the system clock by default.
    // Set it before Start.
    void SetClock(Clock& clock) { m_clock.store(&clock); }
    Clock& GetClock() const { return *m_clock.load(); }
    // The worker, for pausing and inspection.
    TObjectThread& Worker() { return *Thread; }

    // A driven sprite is not moved by its worker: Start leaves the worker
    // paused and the owner calls Advance instead (offline rendering with a
    // clock of its own). Set before Start.
    bool Driven = false;
    // Runs as many ticks as ms milliseconds hold (one per 5 ms, the rest
    // carried to the next call); animated pictures play on by ms. The caller
    // holds Lock.
    virtual void Advance(uint32_t ms);

    // The sprite's lock (see the file comment).
    std::mutex Lock;

    // Settings, named after their keys; small ints keep only their low byte.
    int32_t Width = 0;
    int32_t Height = 0;
    bool Scaled = true;
    int32_t WidthSize = 100;
    int32_t HeightSize = 100;
    Rect MoveAreaRect; // keys "MoveAreaRectleft" .. "MoveAreaRectbottom"
    int32_t Speed = 10;
    uint8_t InitialDir = 0;
    uint8_t PosLeftType = 0;
    uint8_t PosTopType = 0;
    int32_t PosLeft = 100;
    int32_t PosTop = 100;
    uint8_t ObjFacing = 1;
    int32_t Opacity = 10;
    int32_t DisplaySec = 0;
    uint8_t DisplayDurationType = 0;
    int32_t DisplayDurationSec = 60;
    int32_t DisplayDurationCycle = 10; // key "DIsplayDurationCycle"
    uint8_t Motion = 0;
    int32_t MotionSpeed = 10;
    uint8_t MotionAreaType = 0;
    bool DirFlip = false;
    bool Redisplay = true;
    bool ResetPos = true;
    bool RestrictArea = true;
    uint8_t InitialPos = 0; // only written back

    // Motion state, in design pixels.
    double X = 0;
    double Y = 0;
    int32_t TickCount = 0;
    double DriftX = 0;
    double DriftY = 0;
    int32_t DriftDirX = 1;
    int32_t DriftDirY = 1;
    double RoamX = 0;
    double RoamY = 0;
    int32_t RoamDirX = 0;
    int32_t RoamDirY = 0;
    int32_t RoamRangeX = 500;
    int32_t RoamRangeY = 1000;
    int32_t RoamStep = 0;
    int32_t RoamStepLimit = 0;
    int32_t WrapDirX = 1;
    int32_t WrapDirY = 1;
    int32_t MotionRate = 100;

    // Set by the engine before Start.
    int32_t DesignWidth = 0;
    int32_t DesignHeight = 0;
    Rect DisplayRect;

    double ScaleX = 0;
    double ScaleY = 0;
    Rect Area;
    int32_t FrameWidth = 0; // set when the picture loads
    int32_t FrameHeight = 0;
    uint32_t StartTick = 0;
    bool Visible = false;
    bool Mirrored = false;
    bool Running = false; // main thread only
    int32_t Index = 0;
    IniFile Settings;

protected:
    // Stops and ends the worker; idempotent. Every destructor of a class that
    // overrides Tick's virtual calls runs it first.
    void EndWorker();
    // Reseeds the shared generator from the clock.
    void Reseed();
    // Writes the common keys (and "Left", "Top", "InitialPos") into Settings.
    void WriteCommon();

private:
    std::atomic<Clock*> m_clock;
    uint32_t m_driveCarry = 0;
    std::unique_ptr<TObjectThread> Thread;
};

// A list of sprites. Its owner destroys them in list order.
class TAnimObjects {
public:
    int Count() const { return static_cast<int>(Items.size()); }
    void Add(std::shared_ptr<TAnimObject> sprite) { Items.push_back(std::move(sprite)); }
    // Destroys every sprite, in list order, and empties the list.
    void Clear()
    {
        for (auto& item : Items)
            item.reset();
        Items.clear();
    }
    ~TAnimObjects() { Clear(); }
    TAnimObjects() = default;
    TAnimObjects(const TAnimObjects&) = delete;
    TAnimObjects& operator=(const TAnimObjects&) = delete;

    std::vector<std::shared_ptr<TAnimObject>> Items;
};

// The starting coordinate of a sprite for a position type (Reset steps 6 and
// 7): lo and hi are the area's edges, keep the stored position for type 0.
int32_t StartCoordinate(uint8_t type, int32_t lo, int32_t hi, int32_t keep);

// The most sprites one container starts. Each sprite has a worker thread
// (and an animated one a painter besides); authored containers carry a
// handful, so a description with more is a damaged or hostile file, and
// its further sprites are left out (said under --verbose).
constexpr int MaxSprites = 64;

// Clears list, then creates one sprite for every section "Obj" + n, n from 0
// to the number of sections - 1, whose "ObjType" is "GIF" or "IMG"; each
// created sprite gets Index n and reads its settings from that section. Other
// types create nothing. At most MaxSprites sprites are created. Each sprite's
// Settings hold its own section only.
void LoadFromText(TAnimObjects& list, std::string_view text);

// What the engine's Start does for the sprites: every sprite of the list, in
// order, gets the display rectangle (0, 0, width, height), the design size
// and the engine's clock, and is started.
void StartSprites(TAnimObjects& list, int32_t width, int32_t height, int32_t designWidth,
    int32_t designHeight, Clock& clock);

// Makes every sprite of the list driven (or not); before the engine starts them.
void SetSpritesDriven(TAnimObjects& list, bool driven);
// Advances every driven sprite by ms, taking each sprite's lock in turn.
void AdvanceSprites(TAnimObjects& list, uint32_t ms);

} // namespace qlc
