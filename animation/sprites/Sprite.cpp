/*
 * Moves sprites: each one has a worker thread that ticks it under its lock, and the list functions
 * build, start and drive whole sets of them. LoadFromText creates the sprites from INI text,
 * StartSprites hands them a clock and a size, and Start pauses the worker, runs Reset and lets the
 * worker go again. Each tick settles visibility, moves two candidate paths in Wander, and picks
 * the position from them according to Motion. Positions are kept as the sprite's centre in design
 * units and become display pixels in GetLeft and GetTop. The worker's flags have their own mutex,
 * separate from the sprite's Lock, so pausing works while a tick runs.
 */
#include "animation/sprites/Sprite.h"

#include <climits>
#include <cmath>
#include <numbers>

#include "animation/sprites/GifSprite.h"
#include "animation/sprites/ImageSprite.h"
#include "platform/core/numbers/Arith.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/numbers/WrappingArith.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"

namespace qlc {

// ---------------------------------------------------------------- worker

TObjectThread::TObjectThread(TAnimObject& object)
    : m_object(object)
    , m_thread([this] { Execute(); })
{
}

TObjectThread::~TObjectThread()
{
    // The thread must be joined before m_thread is destroyed; destroying a joinable std::thread
    // ends the process.
    Terminate();
}

void TObjectThread::Execute()
{
    std::unique_lock lk(m_mutex);
    for (;;) {
        // Termination is tested as well, so a paused worker can still wake up and finish.
        m_cv.wait(lk, [this] { return m_terminated || !m_suspended; });
        if (m_terminated)
            return;
        // Set before m_mutex is released, so Suspend sees a tick that is about to begin, even one
        // still waiting for the sprite's Lock.
        m_inTick = true;
        lk.unlock();
        try {
            std::lock_guard sprite(m_object.Lock);
            m_object.Tick();
        } catch (const std::exception& e) {
            // A failing tick (a picture that cannot be reloaded) must not end
            // the slideshow; the sprite keeps the state it reached.
            VerboseOnce(std::string("a sprite stopped moving: ") + e.what());
        } catch (...) {
            VerboseOnce("a sprite stopped moving: unknown error");
        }
        lk.lock();
        m_inTick = false;
        ++m_ticks;
        m_cv.notify_all();
        // The pause begins after the tick, so the period is 5 ms plus the tick's own time. Only
        // termination cuts it short; a Resume does not.
        m_cv.wait_for(lk, std::chrono::milliseconds(TickPauseMs), [this] { return m_terminated; });
    }
}

void TObjectThread::Resume()
{
    {
        std::lock_guard lk(m_mutex);
        m_suspended = false;
    }
    m_cv.notify_all();
}

// Another thread must not call this while holding the sprite's Lock: the tick it waits for may
// itself be waiting for that Lock.
void TObjectThread::Suspend()
{
    std::unique_lock lk(m_mutex);
    m_suspended = true;
    // From inside a tick m_inTick is true until the caller returns, so waiting here would never
    // end.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_cv.wait(lk, [this] { return !m_inTick; });
}

bool TObjectThread::Suspended() const
{
    std::lock_guard lk(m_mutex);
    return m_suspended;
}

void TObjectThread::Terminate()
{
    {
        std::lock_guard lk(m_mutex);
        m_terminated = true;
    }
    m_cv.notify_all();
    // A second call finds the thread no longer joinable and does nothing; a thread cannot join
    // itself, so the worker only sets the flag.
    if (m_thread.joinable() && std::this_thread::get_id() != m_thread.get_id())
        m_thread.join();
}

uint64_t TObjectThread::TicksRun() const
{
    std::lock_guard lk(m_mutex);
    return m_ticks;
}

// ---------------------------------------------------------------- sprite

namespace {

// An inverted range (hi < lo) draws with a negative argument, and ranges
// wider than 2^31 wrap: the result may land anywhere, far off the picture.
int32_t RandomRange(int32_t lo, int32_t hi)
{
    return WrapAdd(lo, Random(WrapSub(hi, lo)));
}

// Adds half the distance instead of halving the sum, which could overflow for two large edges. The
// division truncates toward zero: (0, 5) gives 2, while (5, 0) gives 3.
int32_t Middle(int32_t lo, int32_t hi)
{
    return WrapAdd(lo, WrapSub(hi, lo) / 2);
}

int32_t RandomSign()
{
    return Random(2) == 0 ? -1 : 1;
}

} // namespace

int32_t StartCoordinate(uint8_t type, int32_t lo, int32_t hi, int32_t keep)
{
    switch (type) {
    case 0:
        return keep;
    case 1:
        return lo;
    case 2:
        return hi;
    case 3:
        return Middle(lo, hi);
    case 4:
        return RandomRange(lo, hi);
    case 5: {
        // Starts outside the area, beyond the edge nearer to the draw.
        const int32_t v = RandomRange(lo, hi);
        // Mirrors the draw across its nearer edge: with lo 0 and hi 100, a draw of 30 gives -30
        // and a draw of 80 gives 200 - 80 = 120.
        if (v < Middle(lo, hi))
            return WrapSub(lo, v);
        return WrapSub(WrapAdd(hi, hi), v);
    }
    // The type comes from a settings byte, so unknown values up to 255 can arrive; they act like
    // type 0.
    default:
        return keep;
    }
}

TAnimObject::TAnimObject()
    : Settings(IniFile::FromText(""))
    , m_clock(&SystemClock::Instance())
{
    Reseed();
    MotionRate = 100;
    RoamRangeX = 500;
    RoamRangeY = 1000;
    // The worker starts paused, so no tick can reach the virtual Reset while a derived class is
    // still being constructed.
    Thread = std::make_unique<TObjectThread>(*this);
    Running = false;
}

TAnimObject::~TAnimObject()
{
    // At this point virtual calls resolve to the base class, which is why derived destructors call
    // EndWorker themselves; this repeat then finds nothing left to do.
    EndWorker();
}

void TAnimObject::EndWorker()
{
    if (!Thread)
        return;
    Stop();
    Thread->Terminate();
}

void TAnimObject::Reseed()
{
    SetRandSeed(GetClock().SeedValue());
}

std::string TAnimObject::Section() const
{
    return "Obj" + std::to_string(Index);
}

void TAnimObject::Start()
{
    Start(DisplayRect, DesignWidth, DesignHeight);
}

void TAnimObject::Start(const Rect& displayRect, int32_t designWidth, int32_t designHeight)
{
    // Must come before Lock is taken: Stop waits for the running tick, and that tick needs Lock to
    // finish.
    Stop();
    {
        std::lock_guard lk(Lock);
        DisplayRect = displayRect;
        DesignWidth = designWidth;
        DesignHeight = designHeight;
        Reset();
    }
    if (!Driven)
        Thread->Resume();
    Running = true;
}

// With 3 ms carried over, a call with 9 ms makes 12: two ticks run and 2 ms remain. Show and hide
// times are read from the sprite's clock, not from ms, so the owner has to move that clock along
// as well.
void TAnimObject::Advance(uint32_t ms)
{
    m_driveCarry += ms;
    while (m_driveCarry >= TObjectThread::TickPauseMs) {
        m_driveCarry -= TObjectThread::TickPauseMs;
        Tick();
    }
}

void TAnimObject::Stop()
{
    if (!Running)
        return;
    Thread->Suspend();
    Running = false;
}

// FrameWidth, FrameHeight and the design size must be set beforehand, since the area, the start
// position and the scale are derived from them.
void TAnimObject::Reset()
{
    Reseed();
    // With a delay the sprite starts hidden and Tick reveals it once DisplaySec seconds have
    // passed.
    Visible = DisplaySec == 0;
    StartTick = GetClock().TickCount();
    TickCount = 0;
    Mirrored = false;
    RoamStep = 0;
    RoamStepLimit = Random(300) + 50;
    RoamRangeX = Random(1000);
    RoamRangeY = Random(1000);

    const int32_t hw = FrameWidth / 2;
    const int32_t hh = FrameHeight / 2;
    Rect base = MotionAreaType == 0 ? Rect { 0, 0, DesignWidth, DesignHeight } : MoveAreaRect;
    // The product is formed in double because half a frame times a large percentage could overflow
    // 32 bits.
    const int32_t sw = RoundWithin(hw * static_cast<double>(WidthSize) / 100, INT32_MIN, INT32_MAX);
    const int32_t sh = RoundWithin(hh * static_cast<double>(HeightSize) / 100, INT32_MIN, INT32_MAX);
    // Area bounds the sprite's centre, not its edges. For a base 800 wide, a frame of 100 and a
    // size of 100 percent, restricting gives 50 to 750, which keeps the whole picture inside;
    // otherwise it is -50 to 850, so the picture can leave completely.
    if (RestrictArea)
        Area = Rect { WrapAdd(base.left, hw), WrapAdd(base.top, hh), WrapSub(base.right, sw),
            WrapSub(base.bottom, sh) };
    else
        Area = Rect { WrapSub(base.left, hw), WrapSub(base.top, hh), WrapAdd(base.right, sw),
            WrapAdd(base.bottom, sh) };

    PosLeft = StartCoordinate(PosLeftType, Area.left, Area.right, PosLeft);
    PosTop = StartCoordinate(PosTopType, Area.top, Area.bottom, PosTop);

    DriftDirX = RandomSign();
    DriftDirY = RandomSign();
    WrapDirX = RandomSign();
    WrapDirY = RandomSign();
    // Values 1 to 4 fix one axis (left, right, up, down) and leave the other random; 5 to 8 fix
    // both. Any other value keeps both random signs.
    switch (InitialDir) {
    case 1:
        DriftDirX = -1;
        break;
    case 2:
        DriftDirX = 1;
        break;
    case 3:
        DriftDirY = -1;
        break;
    case 4:
        DriftDirY = 1;
        break;
    case 5:
        DriftDirX = -1;
        DriftDirY = -1;
        break;
    case 6:
        DriftDirX = 1;
        DriftDirY = -1;
        break;
    case 7:
        DriftDirX = -1;
        DriftDirY = 1;
        break;
    case 8:
        DriftDirX = 1;
        DriftDirY = 1;
        break;
    default:
        break;
    }
    // WrapDir keeps the starting direction for good while DriftDir turns at the edges; motions 5
    // and 6 compare the two.
    RoamDirX = WrapDirX = DriftDirX;
    RoamDirY = WrapDirY = DriftDirY;

    // A design size of 0 (no picture bound) would divide by zero; such a
    // sprite is drawn at scale 0, i.e. not at all.
    ScaleX = DesignWidth != 0 ? static_cast<double>(DisplayRect.right) / DesignWidth : 0.0;
    ScaleY = DesignHeight != 0 ? static_cast<double>(DisplayRect.bottom) / DesignHeight : 0.0;

    // All paths start at the same point, so the first tick causes no jump, and an axis that the
    // chosen motion leaves alone stays at its start position.
    X = DriftX = RoamX = PosLeft;
    Y = DriftY = RoamY = PosTop;
    MotionRate = WrapMul(10, MotionSpeed);
}

void TAnimObject::Tick()
{
    Clock& clock = GetClock();
    const uint32_t now = clock.TickCount();
    // The unsigned subtraction survives a wrap of the tick counter: from 0xFFFFFF00 to 0x100 is
    // 512 ms. The 64-bit result lets the comparisons with seconds times 1000 run without overflow.
    const int64_t elapsed = static_cast<uint32_t>(now - StartTick);

    if (!Visible && StartTick != NeverAgain && elapsed >= static_cast<int64_t>(DisplaySec) * 1000)
        Visible = true;
    // The hiding time counts from StartTick and includes the delay: with DisplaySec 2 and
    // DisplayDurationSec 60 the sprite shows at 2 s, hides at 62 s, and shows again 2 s after the
    // restart.
    if (Visible && DisplayDurationType == 1 && StartTick != NeverAgain
        && elapsed >= (static_cast<int64_t>(DisplaySec) + DisplayDurationSec) * 1000) {
        Visible = false;
        if (Redisplay) {
            if (ResetPos)
                Reset();
            // The clock is read again because Reset may have spent time reloading the picture,
            // which should not count toward the delay.
            StartTick = clock.TickCount();
        } else {
            // This value switches off both time tests above, so the sprite stays hidden until a
            // Reset stores a new StartTick.
            StartTick = NeverAgain;
        }
    }
    // A hidden sprite does not move or count ticks; without a Reset it continues from where it
    // vanished.
    if (!Visible)
        return;

    Wander();

    const int32_t old = GetLeft();
    const double cx = Middle(Area.left, Area.right);
    const double cy = Middle(Area.top, Area.bottom);
    switch (Motion) {
    case 1:
        X = RoamX;
        Y = RoamY;
        break;
    case 2:
        X = DriftX;
        Y = DriftY;
        break;
    case 3:
        X = DriftX;
        break;
    case 4:
        Y = DriftY;
        break;
    // Turns the bouncing drift into travel in one direction. In an area 0 to 100 with a start to
    // the right, X follows DriftX up to 100; then the drift runs back and X becomes 100 - DriftX,
    // so the sprite re-enters at the left edge and moves right again.
    case 5: {
        const double m = WrapAdd(Area.left, Area.right) - DriftX;
        if (WrapDirX < 0)
            X = DriftDirX > 0 ? m : DriftX;
        else
            X = DriftDirX > 0 ? DriftX : m;
        break;
    }
    case 6: {
        const double m = WrapAdd(Area.top, Area.bottom) - DriftY;
        if (WrapDirY < 0)
            Y = DriftDirY > 0 ? m : DriftY;
        else
            Y = DriftDirY > 0 ? DriftY : m;
        break;
    }
    // An ellipse around the area's centre, clockwise from the bottom. The angle is TickCount *
    // MotionRate / 1000 degrees, so a rate of 100 needs 3600 ticks for one turn. The start
    // position plays no part.
    case 7: {
        const double a = -static_cast<double>(TickCount) * std::numbers::pi / 180 * MotionRate / 1000;
        X = std::sin(a) * WrapSub(WrapSub(Area.right, Area.left) / 2, FrameWidth / 2) + cx;
        Y = std::cos(a) * WrapSub(WrapSub(Area.bottom, Area.top) / 2, FrameHeight / 2) + cy;
        break;
    }
    // Steps add up on the current position instead of following a path from Wander, and no edge is
    // tested, so the sprite may stray out of Area.
    case 9:
        X += (Random(9) - 4) * static_cast<double>(MotionRate) / 1000;
        Y += (Random(9) - 4) * static_cast<double>(MotionRate) / 1000;
        break;
    default:
        break;
    }

    const int32_t now_left = GetLeft();
    // Compares drawn pixels, so movement too small to see does not turn the sprite. When the pixel
    // stays the same the previous facing is kept, which prevents flicker; ObjFacing values other
    // than 0 and 1 leave Mirrored alone.
    if (ObjFacing == 1)
        Mirrored = DirFlip && (old > now_left || (old == now_left && Mirrored));
    else if (ObjFacing == 0)
        Mirrored = DirFlip && (old < now_left || (old == now_left && Mirrored));
}

// Both paths advance on every call, whichever one Motion uses. A MotionRate of 100 gives a rate of
// 0.1, so a draw of 500 moves a point by 500 * 0.1 / 100 = 0.5 design units.
void TAnimObject::Wander()
{
    const double rate = MotionRate / 1000.0;
    const double l = Area.left, t = Area.top, r = Area.right, b = Area.bottom;

    DriftX += Random(1000) * (rate * DriftDirX) / 100;
    DriftY += Random(1000) * (rate * DriftDirY) / 100;
    // The direction is set toward the inside rather than negated, so a point that starts or lands
    // beyond an edge keeps heading back instead of flipping on each tick. The position is not
    // clamped and may overshoot by a step.
    if (l >= DriftX)
        DriftDirX = 1;
    if (t >= DriftY)
        DriftDirY = 1;
    if (r <= DriftX)
        DriftDirX = -1;
    if (b <= DriftY)
        DriftDirY = -1;

    RoamX += Random(RoamRangeX) * (rate * RoamDirX) / 100;
    RoamY += Random(RoamRangeY) * (rate * RoamDirY) / 100;

    RoamStep += 1;
    // Reaching an edge ends the current leg at once, so a new direction is chosen in this same
    // tick.
    if (RoamX <= l || RoamX >= r || RoamY <= t || RoamY >= b)
        RoamStep = RoamStepLimit;
    if (RoamStep >= RoamStepLimit) {
        if (Random(10) == 0)
            RoamDirX = RandomSign();
        RoamDirY = Random(3) - 1;
        // The edge tests follow the random choice and override it, so a new leg cannot lead
        // further out.
        if (l >= RoamX)
            RoamDirX = 1;
        if (r <= RoamX)
            RoamDirX = -1;
        if (t >= RoamY)
            RoamDirY = 1;
        if (b <= RoamY)
            RoamDirY = -1;
        RoamStepLimit = Random(300) + 50;
        RoamRangeX = Random(800) + 200;
        RoamRangeY = Random(1000);
        RoamStep = 0;
    }
    TickCount = WrapAdd(TickCount, 1);
}

int32_t TAnimObject::GetLeft() const
{
    // X is the centre, hence the half frame: X 400, a frame of 100 and a scale of 0.5 give (400 -
    // 50) * 0.5 = 175.
    return RoundWithin((X - FrameWidth / 2.0) * ScaleX, -FarOff, FarOff);
}

int32_t TAnimObject::GetTop() const
{
    return RoundWithin((Y - FrameHeight / 2.0) * ScaleY, -FarOff, FarOff);
}

// ---------------------------------------------------------------- settings

void TAnimObject::LoadCommon(std::string_view text)
{
    Settings = IniFile::FromText(text);
    const std::string s = Section();
    const IniFile& ini = Settings;
    // Keeps the low byte only, so 257 reads as 1 and -1 as 255.
    auto byte = [&](const char* key, int32_t def) {
        return static_cast<uint8_t>(ini.ReadInteger(s, key, def) & 0xFF);
    };
    Width = ini.ReadInteger(s, "Width", 0);
    Height = ini.ReadInteger(s, "Height", 0);
    Scaled = ini.ReadBool(s, "Scaled", true);
    WidthSize = ini.ReadInteger(s, "WidthSize", 100);
    HeightSize = ini.ReadInteger(s, "HeightSize", 100);
    MoveAreaRect.left = ini.ReadInteger(s, "MoveAreaRectleft", 0);
    MoveAreaRect.top = ini.ReadInteger(s, "MoveAreaRecttop", 0);
    MoveAreaRect.right = ini.ReadInteger(s, "MoveAreaRectright", 0);
    MoveAreaRect.bottom = ini.ReadInteger(s, "MoveAreaRectbottom", 0);
    Speed = ini.ReadInteger(s, "Speed", 10);
    InitialDir = byte("InitialDir", 0);
    PosLeftType = byte("PosLeftType", 0);
    PosTopType = byte("PosTopType", 0);
    PosLeft = ini.ReadInteger(s, "PosLeft", 100);
    PosTop = ini.ReadInteger(s, "PosTop", 100);
    ObjFacing = byte("ObjFacing", 1);
    Opacity = ini.ReadInteger(s, "Opacity", 10);
    DisplaySec = ini.ReadInteger(s, "DisplaySec", 0);
    DisplayDurationType = byte("DisplayDurationType", 0);
    DisplayDurationSec = ini.ReadInteger(s, "DisplayDurationSec", 60);
    DisplayDurationCycle = ini.ReadInteger(s, "DIsplayDurationCycle", 10);
    Motion = byte("Motion", 0);
    MotionSpeed = ini.ReadInteger(s, "MotionSpeed", 10);
    MotionAreaType = byte("MotionAreaType", 0);
    DirFlip = ini.ReadBool(s, "DirFlip", false);
    Redisplay = ini.ReadBool(s, "Redisplay", true);
    ResetPos = ini.ReadBool(s, "ResetPos", true);
    RestrictArea = ini.ReadBool(s, "RestrictArea", true);
}

void TAnimObject::LoadFromText(std::string_view text)
{
    LoadCommon(text);
}

void TAnimObject::WriteCommon()
{
    // Starts from an empty text, so keys that were loaded but are not written below are dropped
    // from Settings.
    Settings = IniFile::FromText("");
    const std::string s = Section();
    IniFile& ini = Settings;
    ini.WriteInteger(s, "Width", Width);
    ini.WriteInteger(s, "Height", Height);
    ini.WriteBool(s, "Scaled", Scaled);
    ini.WriteInteger(s, "WidthSize", WidthSize);
    ini.WriteInteger(s, "HeightSize", HeightSize);
    ini.WriteInteger(s, "MoveAreaRectleft", MoveAreaRect.left);
    ini.WriteInteger(s, "MoveAreaRecttop", MoveAreaRect.top);
    ini.WriteInteger(s, "MoveAreaRectright", MoveAreaRect.right);
    ini.WriteInteger(s, "MoveAreaRectbottom", MoveAreaRect.bottom);
    ini.WriteInteger(s, "Speed", Speed);
    ini.WriteInteger(s, "InitialDir", InitialDir);
    ini.WriteInteger(s, "PosLeftType", PosLeftType);
    ini.WriteInteger(s, "PosTopType", PosTopType);
    ini.WriteInteger(s, "PosLeft", PosLeft);
    ini.WriteInteger(s, "PosTop", PosTop);
    ini.WriteInteger(s, "ObjFacing", ObjFacing);
    ini.WriteInteger(s, "Opacity", Opacity);
    ini.WriteInteger(s, "DisplaySec", DisplaySec);
    ini.WriteInteger(s, "DisplayDurationType", DisplayDurationType);
    ini.WriteInteger(s, "DisplayDurationSec", DisplayDurationSec);
    ini.WriteInteger(s, "DIsplayDurationCycle", DisplayDurationCycle);
    ini.WriteInteger(s, "Motion", Motion);
    ini.WriteInteger(s, "MotionSpeed", MotionSpeed);
    ini.WriteInteger(s, "MotionAreaType", MotionAreaType);
    ini.WriteBool(s, "DirFlip", DirFlip);
    ini.WriteBool(s, "Redisplay", Redisplay);
    ini.WriteBool(s, "ResetPos", ResetPos);
    ini.WriteBool(s, "RestrictArea", RestrictArea);
    // These are the current drawn pixels, unlike PosLeft and PosTop, and LoadCommon does not read
    // them back.
    ini.WriteInteger(s, "Left", GetLeft());
    ini.WriteInteger(s, "Top", GetTop());
    ini.WriteInteger(s, "InitialPos", InitialPos);
}

std::string TAnimObject::SaveToText()
{
    WriteCommon();
    return Settings.Text();
}

// ---------------------------------------------------------------- list

void LoadFromText(TAnimObjects& list, std::string_view text)
{
    list.Clear();
    const IniFile ini = IniFile::FromText(text);
    // This counts sections of any name and only bounds the numbering: with just Obj0 and Obj5
    // present, n takes 0 and 1, and Obj5 is not reached.
    const size_t sections = ini.ReadSections().size();
    for (size_t n = 0; n < sections; ++n) {
        // The limit applies to sprites created, so sections skipped for their type do not use it
        // up.
        if (list.Count() >= MaxSprites) {
            VerboseOnce("a container describes more than " + std::to_string(MaxSprites)
                + " sprites; only the first " + std::to_string(MaxSprites) + " are shown");
            break;
        }
        const std::string section = "Obj" + std::to_string(n);
        // The type words are "GIF" and "IMG"; other letter cases and
        // surrounding blanks are accepted on purpose, so a hand-edited
        // description still shows its sprites.
        const std::string type = UpperCase(Trim(ini.ReadString(section, "ObjType", "")));
        std::shared_ptr<TAnimObject> sprite;
        if (type == "GIF")
            sprite = std::make_shared<TGifObject>();
        else if (type == "IMG")
            sprite = std::make_shared<TImgObject>();
        else
            continue;
        list.Add(sprite);
        // Must precede the load, because Section builds the name to read from Index.
        sprite->Index = static_cast<int32_t>(n);
        // Each sprite keeps its own section only, so a long description
        // costs its length once, not once per sprite.
        sprite->LoadFromText(ini.SectionText(section));
    }
}

void StartSprites(TAnimObjects& list, int32_t width, int32_t height, int32_t designWidth,
    int32_t designHeight, Clock& clock)
{
    for (auto& sprite : list.Items) {
        if (!sprite)
            continue;
        // The clock has to be in place first, since Start takes both the random seed and StartTick
        // from it.
        sprite->SetClock(clock);
        // Reset uses the rectangle's right and bottom as its width and height, which holds because
        // it begins at 0, 0.
        sprite->Start(Rect { 0, 0, width, height }, designWidth, designHeight);
    }
}

void SetSpritesDriven(TAnimObjects& list, bool driven)
{
    for (auto& sprite : list.Items)
        if (sprite)
            sprite->Driven = driven;
}

void AdvanceSprites(TAnimObjects& list, uint32_t ms)
{
    for (auto& sprite : list.Items) {
        // Sprites moved by their own worker would otherwise get extra ticks, and sprites not
        // started yet have no area or scale.
        if (!sprite || !sprite->Driven || !sprite->Running)
            continue;
        std::lock_guard lk(sprite->Lock);
        sprite->Advance(ms);
    }
}

} // namespace qlc
