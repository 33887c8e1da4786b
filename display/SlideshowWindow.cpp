#include "display/SlideshowWindow.h"

#include "animation/ImageSprite.h"
#include "animation/SoundEffects.h"
#include "animation/SoundSchedule.h"
#include "display/BackgroundMusic.h"
#include "display/ContainerPreparation.h"
#include "display/PictureFetcher.h"
#include "display/PicturePreparation.h"
#include "display/Playlist.h"
#include "package/PackageReader.h"
#include "package/SpeedTable.h"
#include "package/UserSettingsFile.h"
#include "platform/core/Files.h"
#include "platform/core/IniFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Text.h"
#include "platform/gfx/Blit.h"
#include "platform/gfx/Picture.h"
#include "platform/gfx/PictureOnBlack.h"
#include "platform/system/SystemSettings.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Screen.h"
#include "transitions/TransitionDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qlc {

TScrSvrInputState& ScrSvrInput()
{
    static TScrSvrInputState state;
    return state;
}

namespace {

// Copies frame opaquely into dst at (x, y), clipped.
void CopyInto(Bitmap& dst, const Bitmap& frame, int x, int y)
{
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = std::min(x + frame.Width(), dst.Width());
    const int bottom = std::min(y + frame.Height(), dst.Height());
    if (right <= left || bottom <= top)
        return;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(Pixel);
    for (int row = top; row < bottom; ++row)
        std::memcpy(dst.Row(row) + left, frame.Row(row - y) + (left - x), bytes);
}

void SizeBitmap(Bitmap& b, int w, int h)
{
    if (b.Width() != w || b.Height() != h)
        b.Resize(w, h);
}

constexpr char PleaseConfigure[] = "Unable to run screensaver.\r\nPlease configure!";

// Why a picture could not be prepared, without the path the caller names.
std::string FailureReason(const std::exception& e)
{
    if (const auto* picture = dynamic_cast<const PictureError*>(&e))
        return picture->Reason();
    return e.what();
}

} // namespace

TQLfmScrSvr::TQLfmScrSvr(TQLCProject& project, TSlideshowTarget& target, Clock& clock)
    : m_project(project)
    , m_target(target)
    , m_clock(clock)
{
}

TQLfmScrSvr::~TQLfmScrSvr()
{
    if (!m_closed)
        FormClose();
}

void TQLfmScrSvr::BuildPlaylist()
{
    m_playlist = qlc::BuildPlaylist(m_project);
}

void TQLfmScrSvr::NextIndex()
{
    m_imageIndex = qlc::NextIndex(m_imageIndex, static_cast<int32_t>(m_playlist.size()), m_showImageMode);
}

// ---- picture preparation ----

void TQLfmScrSvr::PrepareImage()
{
    PrepareImageAt(m_nextPath);
}

void TQLfmScrSvr::PrepareImageAt(const std::string& path)
{
    if (IsPlainPicturePath(path))
        PreparePlain(path);
    else
        PrepareContainer(path);
}

PlainSizing TQLfmScrSvr::CurrentPlainSizing() const
{
    PlainSizing sizing;
    sizing.presenter = m_useDirectX;
    if (m_useDirectX)
        PlainPictureFrameSize(m_project.Setting.DirectXQuality, sizing.frameW, sizing.frameH);
    sizing.stretch = m_stretch;
    sizing.proportional = m_proportional;
    sizing.screenW = m_target.ScreenWidth();
    sizing.screenH = m_target.ScreenHeight();
    return sizing;
}

ContainerSizing TQLfmScrSvr::CurrentContainerSizing() const
{
    ContainerSizing sizing;
    sizing.presenter = m_useDirectX;
    if (m_useDirectX)
        sizing.presenterFrame
            = QualityFrameSize(m_project.Setting.DirectXQuality, sizing.frameW, sizing.frameH);
    sizing.stretch = m_stretch;
    sizing.proportional = m_proportional;
    sizing.screenW = m_target.ScreenWidth();
    sizing.screenH = m_target.ScreenHeight();
    sizing.speedPercent = m_speed;
    return sizing;
}

void TQLfmScrSvr::ReserveContainerMemory()
{
    // A container fitted to the screen (or to the presenter's frame) gets
    // that size's engine memory before the first frame rather than at the
    // first container's change, where fresh pages for a 4K picture held the
    // change up for hundreds of milliseconds.
    int w = 0, h = 0;
    if (!m_engine || !CurrentContainerSizing().FitSize(w, h))
        return;
    if (std::all_of(
            m_playlist.begin(), m_playlist.end(), [](const std::string& p) { return IsPlainPicturePath(p); }))
        return;
    m_engine->ReserveFor(w, h);
}

void TQLfmScrSvr::PrefetchNext()
{
    // A random order draws the next picture from the shared generator at the
    // change; it is foreseen here from the generator's state without a draw.
    // Anything that draws before the change (sprites, water, weather, the
    // music's next track) makes the guess wrong: the change then prepares
    // the right picture on the spot, as without the fetcher.
    const auto count = static_cast<int32_t>(m_playlist.size());
    if (!m_fetcher || count < 2)
        return;
    const int32_t index = PredictNextIndex(m_imageIndex, count, m_showImageMode, GetRandSeed());
    const std::string& next = m_playlist[static_cast<size_t>(index)];
    if (next == m_shownPath)
        return;
    m_foreseenPath = next;
    if (IsPlainPicturePath(next))
        m_fetcher->Start(next, CurrentPlainSizing());
    else
        m_fetcher->Start(next, CurrentContainerSizing());
}

void TQLfmScrSvr::PreparePlain(const std::string& path)
{
    // Decoded into a temporary first (or on the fetcher's thread beforehand):
    // a picture that fails leaves the current one. A GIF is drawn onto black,
    // not over its background colour.
    const PlainSizing sizing = CurrentPlainSizing();
    std::optional<PreparedPicture> ready;
    if (m_fetcher)
        ready = m_fetcher->Take(path, sizing); // else prepared on the spot
    PreparedPicture prepared = ready ? std::move(*ready) : PreparePlainPicture(path, sizing);
    const int imageW = prepared.imageW, imageH = prepared.imageH;
    m_plainPicture = std::move(prepared.picture);
    m_isPlain = true;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    if (m_sounds)
        m_sounds->StopSounds();
    m_shownPath = path;
    m_frameDirty = true;
}

void TQLfmScrSvr::PrepareContainer(const std::string& path)
{
    // Loaded into a container of its own: one that fails to load is skipped
    // and the current picture goes on. With the fetcher the loading and
    // fitting run on its thread (started in advance when the next picture
    // was foreseen), so that at most two containers are held at once: the
    // current one and this one.
    const ContainerSizing sizing = CurrentContainerSizing();
    PreparedContainer prepared;
    if (m_fetcher) {
        m_fetcher->Start(path, sizing); // nothing new when foreseen
        prepared = std::move(m_fetcher->Take(path, sizing).value());
    } else {
        prepared = PrepareContainerFile(path, sizing);
    }
    TProject& next = *prepared.container;
    const int imageW = prepared.imageW, imageH = prepared.imageH;

    // Bind the engine; it builds the container's sprites. A sprite description
    // that cannot be built leaves the current picture going on; the current
    // sprites run on until the new picture is up.
    std::unique_ptr<TAnimObjects> previousSprites = m_engine->SetProject(next);
    m_engineBound = false;
    if (m_drivenSprites) {
        SetSpritesDriven(m_engine->GetSprites(), true);
        m_spritesAdvancedAt = Now();
    }

    // Sprite pictures that are not where the container says are looked for
    // among the package's files.
    if (HasPackageFolder()) {
        for (auto& item : m_engine->GetSprites().Items) {
            auto* sprite = dynamic_cast<TAnimImgObject*>(item.get());
            if (sprite && !IsRegularFile(sprite->FilePath()))
                sprite->Filename = PackageFolder() + ExtractFileName(sprite->Filename);
        }
    }

    m_engine->SetWeather(false);
    m_engine->Start();
    m_engine->SetWeather(next.Weather.Kind > 0);
    std::swap(m_container, prepared.container);
    m_engineBound = true;
    // The previous container's sprites stop, and then nothing needs the
    // previous container any more.
    previousSprites.reset();
    prepared.container.reset();

    m_isPlain = false;
    m_imageWidth = imageW;
    m_imageHeight = imageH;
    if (m_sound && m_sounds) {
        m_sounds->StopSounds();
        m_sounds->LoadSounds(m_container->Sounds);
        m_sounds->SoundTick();
    }
    m_shownPath = path;
    m_frameDirty = true;
}

void TQLfmScrSvr::FormShow()
{
    // 1. The objects of the run.
    m_transitionIds.clear();
    m_soundPlayer = std::make_unique<TSoundEffect>();
    m_sounds = std::make_unique<TSoundSchedule>(*m_soundPlayer, m_clock);
    m_sounds->SetProcessMessages([this] { m_target.ProcessMessages(); });
    m_oldPicture.Resize(800, 600);
    m_newPicture.Resize(800, 600);
    m_workPicture.Resize(800, 600);
    m_plainPicture = TBitmap32();

    // 2. Input state and the generator.
    TScrSvrInputState& input = ScrSvrInput();
    input.F1Toggle = false;
    SetRandSeed(m_clock.SeedValue());
    input.LastMouseX = -1;
    input.LastMouseY = -1;

    // 3. The pictures to show.
    BuildPlaylist();

    // 4. The presenter.
    const TQLCSetting& s = m_project.Setting;
    m_useDirectX = s.DirectX;
    if (m_useDirectX) {
        try {
            m_useDirectX = m_target.InitPresenter(
                m_target.ScreenWidth(), m_target.ScreenHeight(), ScreenBitsPerPixel());
        } catch (...) {
            m_useDirectX = false;
        }
    }

    // 5. The settings of the run and the first picture's path.
    if (!m_playlist.empty()) {
        m_stretch = s.Stretch;
        m_random = s.Random;
        m_duration = s.Duration;
        m_speed = s.Speed;
        m_showImageMode = s.ShowImageMode;
        m_transition = s.Transition;
        m_transitionTime = s.TransitionTime;
        m_sound = s.Sound;
        m_transitionIds = ParseTransitionIds(s.TransitionEffects);
        m_imageIndex = -1;
        NextIndex();
        m_nextPath = m_playlist[static_cast<size_t>(m_imageIndex)];
        m_proportional = s.Proportional;
    } else {
        ShowMessageBox(PleaseConfigure, MessageBoxIcon::Error);
    }

    // 6. Music.
    m_music = std::make_unique<TBackgroundMusic>();
    try {
        m_music->StartMusic(m_project);
    } catch (const std::exception& e) {
        // The slideshow runs without music.
        VerboseOnce(std::string("no music: ") + e.what());
    } catch (...) {
        VerboseOnce("no music: unknown error");
    }

    // 7. The first picture.
    if (!m_playlist.empty()) {
        m_engine = std::make_unique<TAnimEngine>(m_clock);
        if (m_prefetch)
            m_fetcher = std::make_unique<PictureFetcher>();
        m_currentDuration = m_duration;
        m_idleInstalled = true;
        m_target.SetCursorHidden(true);
        // A first picture that fails is followed by the next one at the first
        // idle step; when none of the list can be shown, the user is told.
        PrepareNext();
        PrefetchNext();
        ReserveContainerMemory();
        // The transitions' bitmaps take the screen's size now, before the
        // first frame, rather than at the first change, where allocating
        // them would hold its first frame up (the presenter sizes them by
        // the incoming frame instead).
        if (m_transition && !m_useDirectX) {
            SizeBitmap(m_oldPicture, m_target.ScreenWidth(), m_target.ScreenHeight());
            SizeBitmap(m_newPicture, m_target.ScreenWidth(), m_target.ScreenHeight());
            SizeBitmap(m_workPicture, m_target.ScreenWidth(), m_target.ScreenHeight());
        }
        m_imageStart = Now();
    }

    if (Verbose())
        std::fprintf(stderr, "qlcsaver: slideshow of %zu pictures on %dx%d, %s\n", m_playlist.size(),
            m_target.ScreenWidth(), m_target.ScreenHeight(),
            m_useDirectX ? "frames presented through OpenGL" : "drawn by the window");
    m_shownSince = Now();

    // 8.
    m_lastFrameTick = Now();
    m_frameDirty = true;
}

void TQLfmScrSvr::IdleStep()
{
    if (!m_idleInstalled) {
        // Nothing of the list can be shown: the window stays black.
        Pace();
        return;
    }
    try {
        if (m_sound && m_sounds)
            m_sounds->SoundTick();

        if (m_target.Resized())
            ScreenResized();

        const uint32_t elapsedSeconds = (Now() - m_imageStart) / 1000;
        if ((m_random && elapsedSeconds >= static_cast<uint32_t>(std::max(m_currentDuration, 0)))
            || m_advanceNow) {
            m_currentDuration = m_duration;
            NextIndex();
            m_nextPath = m_playlist[static_cast<size_t>(m_imageIndex)];
            // The picture on screen is never changed into itself.
            if (m_nextPath != m_shownPath) {
                const bool firstPicture = m_shownPath.empty();
                const uint32_t asked = Now();
                const bool foreseen = !m_foreseenPath.empty() && m_foreseenPath == m_nextPath;
                m_foreseenPath.clear();
                ++(foreseen ? m_changesForeseen : m_changesNotForeseen);
                if (PrepareNext()) {
                    m_changeAsked = true;
                    if (Verbose())
                        std::fprintf(stderr, "qlcsaver: picture change: %s ready in %u ms (%s)\n",
                            QuotedForTerminal(m_nextPath).c_str(), static_cast<unsigned>(Now() - asked),
                            foreseen ? "prepared in advance" : "prepared now");
                    // The first picture that can be shown comes without a
                    // transition, as at the start.
                    if (m_transition && !firstPicture)
                        RunTransition();
                    else
                        m_target.FillRect(Rect { 0, 0, m_target.ScreenWidth(), m_target.ScreenHeight() }, 0);
                    m_imageStart = Now();
                    m_frameDirty = true;
                }
                PrefetchNext();
            }
        }

        if (!m_isPlain && m_engineBound)
            StepEngine();
        DrawFrameContents();
    } catch (const std::exception& e) {
        // The slideshow goes on; this frame is skipped.
        VerboseOnce(std::string("a frame was skipped: ") + e.what());
    } catch (...) {
        VerboseOnce("a frame was skipped: unknown error");
    }
    // Paced in every case, so a failing step never spins.
    Pace();
}

bool TQLfmScrSvr::PrepareNext()
{
    std::string reason;
    try {
        PrepareImage();
        m_advanceNow = false;
        m_failedPaths.clear();
        return true;
    } catch (const std::exception& e) {
        reason = FailureReason(e);
    } catch (...) {
        reason = "unknown error";
    }
    PictureFailed(m_nextPath, reason);
    return false;
}

void TQLfmScrSvr::PictureFailed(const std::string& path, const std::string& reason)
{
    VerboseOnce("cannot show the picture " + path + ": " + reason);
    m_failedPaths.insert(path);
    m_advanceNow = true;
    for (const std::string& p : m_playlist)
        if (p != m_shownPath && m_failedPaths.count(p) == 0)
            return; // another picture may still come
    // Every other picture has failed since the last change.
    m_advanceNow = false;
    m_failedPaths.clear();
    if (!m_shownPath.empty()) {
        // The picture on screen stays for another duration before the
        // others are tried again.
        m_imageStart = Now();
        return;
    }
    // Not one picture of the list can be shown: as for an empty list.
    m_idleInstalled = false;
    m_target.SetCursorHidden(false);
    VerboseOnce("no picture of the list can be shown");
    ShowMessageBox(PleaseConfigure, MessageBoxIcon::Error);
}

void TQLfmScrSvr::FrameOffset(int frameWidth, int frameHeight, int& x, int& y) const
{
    (void)frameWidth;
    (void)frameHeight;
    x = y = 0;
    if (!m_stretch || (m_stretch && m_proportional)) {
        x = CentreOffset(m_target.ScreenWidth(), m_imageWidth);
        y = CentreOffset(m_target.ScreenHeight(), m_imageHeight);
    }
}

const Bitmap* TQLfmScrSvr::CurrentFrame()
{
    if (m_isPlain)
        return m_plainPicture.Empty() ? nullptr : &m_plainPicture;
    if (!m_engineBound)
        return nullptr;
    return &m_engine->GetOutput();
}

void TQLfmScrSvr::DrawFrameContents()
{
    // A still picture that is already on screen is not drawn again.
    if (m_isPlain && !m_frameDirty)
        return;
    const Bitmap* frame = CurrentFrame();
    if (!frame)
        return;
    if (!m_useDirectX) {
        int x = 0, y = 0;
        FrameOffset(frame->Width(), frame->Height(), x, y);
        m_target.DrawOpaque(ViewOf(*frame), x, y);
    } else if (m_target.PresenterCanDraw()) {
        m_target.PresentFrame(ViewOf(*frame));
    } else {
        return; // drawn once the presenter can draw
    }
    m_frameDirty = false;
    ++m_framesDrawn;
    NoteFrameShown();
}

void TQLfmScrSvr::DrawFrame()
{
    DrawFrameContents();
    Pace();
}

void TQLfmScrSvr::Pace()
{
    // Each step is due 33 ms after the previous one was due, not after the
    // previous wait ended: a wait that wakes late is made up by the next one,
    // so the rate holds. A step more than one interval late starts the count
    // again from now (no burst after a stall).
    const uint32_t due = m_lastFrameTick + 33;
    const auto wait = static_cast<int32_t>(due - Now());
    if (wait > 0)
        m_target.Sleep(static_cast<uint32_t>(wait));
    m_lastFrameTick = wait > -33 ? due : Now();
    ++m_pacedSteps;
    m_lastStepEnd = Now();
}

void TQLfmScrSvr::NoteFrameShown()
{
    // The screen last changed, or was last confirmed unchanged by a paced
    // step, at `since`.
    const uint32_t now = Now();
    const uint32_t since
        = m_pacedSteps > 0 && m_lastStepEnd - m_lastShown < 0x80000000u ? m_lastStepEnd : m_lastShown;
    if (m_framesShown > 0)
        m_longestGap = std::max(m_longestGap, now - since);
    if (m_changeAsked && Verbose())
        std::fprintf(stderr, "qlcsaver: picture change: first frame %u ms after the previous one\n",
            static_cast<unsigned>(now - since));
    m_changeAsked = false;
    m_lastShown = now;
    ++m_framesShown;
}

void TQLfmScrSvr::Present()
{
    if (!m_useDirectX)
        m_target.DrawOpaque(ViewOf(m_workPicture), 0, 0);
    else if (m_target.PresenterCanDraw())
        m_target.PresentFrame(ViewOf(m_workPicture));
    else
        return;
    NoteFrameShown();
}

void TQLfmScrSvr::RunTransition()
{
    // 1.
    m_target.ProcessMessages();
    int x = 0, y = 0;
    if (m_useDirectX) {
        // 2. At the size the presenter's surface takes for the incoming frame:
        // that frame then fills the bitmaps, and the outgoing frame, scaled to
        // it, looks as it did, since every frame is stretched over the screen.
        const Bitmap* incoming = CurrentFrame();
        int w = incoming ? incoming->Width() : 0;
        int h = incoming ? incoming->Height() : 0;
        if (w <= 0 || h <= 0) {
            w = m_target.Surface().Width();
            h = m_target.Surface().Height();
        }
        SizeBitmap(m_oldPicture, w, h);
        SizeBitmap(m_newPicture, w, h);
        SizeBitmap(m_workPicture, w, h);
        m_target.ProcessMessages();
        const Bitmap& now = m_target.Surface();
        if (now.Width() == w && now.Height() == h)
            m_oldPicture = now;
        else if (!now.Empty())
            StretchRect(m_oldPicture, 0, 0, w, h, now, 0, 0, now.Width(), now.Height());
        else
            m_oldPicture.Fill(0);
        m_newPicture.Fill(0);
    } else {
        // 3. At the screen's size.
        const int w = m_target.ScreenWidth();
        const int h = m_target.ScreenHeight();
        SizeBitmap(m_oldPicture, w, h);
        SizeBitmap(m_newPicture, w, h);
        SizeBitmap(m_workPicture, w, h);
        m_target.ProcessMessages();
        m_newPicture.Fill(0);
        if (!m_stretch || (m_stretch && m_proportional)) {
            int fw = m_imageWidth, fh = m_imageHeight;
            if (m_isPlain) {
                fw = m_plainPicture.Width();
                fh = m_plainPicture.Height();
            } else if (m_engineBound) {
                fw = m_engine->GetWidth();
                fh = m_engine->GetHeight();
            }
            x = CentreOffset(w, fw);
            y = CentreOffset(h, fh);
        }
        m_target.CopyClientArea(m_oldPicture);
        if (m_oldPicture.Width() != w || m_oldPicture.Height() != h)
            m_oldPicture.Resize(w, h);
        m_target.ProcessMessages();
    }
    if (m_oldPicture.Empty())
        return;

    // 4. and 5. The incoming picture, and the frame loop.
    TransitionCallbacks callbacks;
    callbacks.present = [this](const Bitmap&) { Present(); };
    callbacks.processMessages = [this] { m_target.ProcessMessages(); };
    callbacks.wait = [this](uint32_t ms) { m_target.Sleep(ms); };
    if (m_isPlain) {
        CopyInto(m_newPicture, m_plainPicture, x, y);
    } else if (m_engineBound) {
        StepEngine();
        callbacks.drawIncoming
            = [this, x, y](Bitmap& incoming) { CopyInto(incoming, m_engine->GetOutput(), x, y); };
        callbacks.stepIncoming = [this] { StepEngine(); };
    }
    const uint32_t started = Now();
    int id = ChooseEffect(m_transitionIds);
    TransitionResult result = PlayTransition(id, m_oldPicture, m_newPicture, m_workPicture,
        static_cast<uint32_t>(std::max(m_transitionTime, 0)), m_clock, callbacks);
    if (!result.played && id != 1)
        result = PlayTransition(1, m_oldPicture, m_newPicture, m_workPicture,
            static_cast<uint32_t>(std::max(m_transitionTime, 0)), m_clock, callbacks);
    if (result.played)
        ++m_transitionsPlayed;
    if (Verbose())
        std::fprintf(stderr, "qlcsaver: transition %d: %d frames of %dx%d in %u ms\n", id, result.frames,
            m_workPicture.Width(), m_workPicture.Height(), static_cast<unsigned>(Now() - started));
}

void TQLfmScrSvr::StepEngine()
{
    if (m_drivenSprites) {
        const uint32_t now = Now();
        AdvanceSprites(m_engine->GetSprites(), now - m_spritesAdvancedAt);
        m_spritesAdvancedAt = now;
    }
    m_engine->Step();
}

void TQLfmScrSvr::ScreenResized()
{
    m_frameDirty = true;
    m_target.FillRect(Rect { 0, 0, m_target.ScreenWidth(), m_target.ScreenHeight() }, 0);
    if (!m_shownPath.empty()) {
        const std::string shown = m_shownPath;
        PrepareImageAt(shown);
        PrefetchNext(); // for the new size
    }
}

// ---- input ----

void TQLfmScrSvr::FormKeyDown(int virtualKey)
{
    if (virtualKey != VK_F1)
        return;
    TScrSvrInputState& input = ScrSvrInput();
    input.F1Toggle = !input.F1Toggle;
    if (!input.F1Toggle && m_engine && m_engineBound)
        m_engine->Reset();
}

void TQLfmScrSvr::FormKeyPress()
{
    Close();
}

void TQLfmScrSvr::FormMouseDown()
{
    Close();
}

void TQLfmScrSvr::FormMouseMove(int x, int y)
{
    TScrSvrInputState& input = ScrSvrInput();
    if (input.MouseIgnoreCount > 0) {
        --input.MouseIgnoreCount;
        return;
    }
    if (input.LastMouseX == -1)
        input.LastMouseX = x;
    if (input.LastMouseY == -1)
        input.LastMouseY = y;
    if (std::abs(x - input.LastMouseX) > 2 || std::abs(y - input.LastMouseY) > 2)
        Close();
    input.LastMouseX = x;
    input.LastMouseY = y;
}

bool TQLfmScrSvr::FormCloseQuery()
{
    ScrSvrInput().MouseIgnoreCount = 5;
    // Only the old consumer Windows line asks for a screensaver password here;
    // there is no such check on this platform, so the close is allowed.
    (void)CurrentSystemSettings().IsWin95Family();
    return true;
}

void TQLfmScrSvr::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    if (Verbose() && m_idleInstalled)
        std::fprintf(stderr,
            "qlcsaver: %d frames drawn in %u ms; %d frames shown (transitions included), %d paced steps, "
            "longest gap between frames %u ms; %d picture changes prepared in advance, %d not foreseen\n",
            m_framesDrawn, static_cast<unsigned>(Now() - m_shownSince), m_framesShown, m_pacedSteps,
            static_cast<unsigned>(m_longestGap), m_changesForeseen, m_changesNotForeseen);
    // The engine first lets go of the containers it reads.
    m_engineBound = false;
    if (m_engine)
        m_engine->ReleaseProject();
    m_container.reset();
    // The worker gives up what it prepares; it is waited for only when the
    // window itself goes, after it has left the screen, so closing shows at
    // once even in the middle of a large decode.
    if (m_fetcher) {
        m_fetcher->Stop();
        m_stoppedFetcher = std::move(m_fetcher);
    }
    m_target.SetCursorHidden(false);
    m_idleInstalled = false;
    m_engine.reset();
    m_playlist.clear();
    m_plainPicture = TBitmap32();
    if (m_music) {
        m_music->StopMusic();
        m_music.reset();
    }
    m_oldPicture = Bitmap();
    m_newPicture = Bitmap();
    m_workPicture = Bitmap();
    if (m_sounds)
        m_sounds->StopSounds();
    m_sounds.reset();
    m_soundPlayer.reset();
    m_transitionIds.clear();
}

// ---- runs ----

namespace {

// The real window as the slideshow's target.
class TWindowTarget final : public TSlideshowTarget {
public:
    explicit TWindowTarget(ScreenWindow& window)
        : m_window(window)
    {
    }
    int ScreenWidth() const override { return m_window.PixelWidth(); }
    int ScreenHeight() const override { return m_window.PixelHeight(); }
    void DrawOpaque(const FrameView& frame, int x, int y) override { m_window.DrawOpaque(frame, x, y); }
    void FillRect(const Rect& r, Pixel colour) override { m_window.FillRect(r, colour); }
    void CopyClientArea(Bitmap& out) override { out = m_window.Canvas(); }
    bool InitPresenter(int, int, int) override { return m_window.InitPresenter(); }
    bool PresenterCanDraw() override { return m_window.PresenterCanDraw(); }
    void PresentFrame(const FrameView& frame) override { m_window.PresentFrame(frame); }
    const Bitmap& Surface() const override { return m_window.Surface(); }
    void ProcessMessages() override { TApplication::Instance().ProcessMessages(); }
    void Sleep(uint32_t ms) override { qlc::Sleep(ms); }
    void SetCursorHidden(bool hidden) override
    {
        if (m_window.Placement() != ScreenPlacement::Hosted)
            m_window.SetCursorHidden(hidden);
    }
    bool Resized() override
    {
        // A host's window is followed a few times a second.
        if (m_window.Placement() == ScreenPlacement::Hosted) {
            const uint32_t now = GetTickCount();
            if (now - m_lastHostCheck >= 250) {
                m_lastHostCheck = now;
                if (m_window.FollowHost())
                    m_resized = true;
            }
        }
        const bool r = m_resized;
        m_resized = false;
        return r;
    }
    void MarkResized() { m_resized = true; }

private:
    ScreenWindow& m_window;
    bool m_resized = false;
    uint32_t m_lastHostCheck = 0;
};

} // namespace

void ShowSlideshowModal(TQLCProject& project, const SlideshowPlacement& placement)
{
    if (!HasGuiApplication())
        throw SlideshowUnavailable("no graphical application to show the slideshow in");
    ScreenWindow window(placement.placement, placement.width, placement.height, placement.hostWindow);
    if (placement.placement == ScreenPlacement::Hosted && !window.HostAlive())
        throw SlideshowUnavailable(
            "the host window " + std::to_string(placement.hostWindow) + " does not exist");
    TWindowTarget target(window);
    TQLfmScrSvr form(project, target);

    TApplication& app = TApplication::Instance();
    bool finished = false;
    auto tryClose = [&] {
        if (form.FormCloseQuery()) {
            form.FormClose();
            finished = true;
        } else {
            form.ClearCloseRequest();
        }
    };
    ScreenWindowEvents events;
    events.keyDown = [&](int vk) { form.FormKeyDown(vk); };
    events.keyPress = [&] { form.FormKeyPress(); };
    events.mouseMove = [&](int x, int y) { form.FormMouseMove(x, y); };
    events.mouseDown = [&] { form.FormMouseDown(); };
    events.mouseUp = [&] { form.FormMouseUp(); };
    events.closeAsked = [&] { form.Close(); };
    events.resized = [&] { target.MarkResized(); };
    window.SetEvents(events);

    form.FormShow();
    window.ShowSlideshow();
    if (form.IdleInstalled())
        app.SetOnIdle([&] { form.IdleStep(); });
    app.RunModalLoop([&] {
        if (finished)
            return true;
        if (app.TerminateRequested())
            form.Close();
        if (placement.placement == ScreenPlacement::Hosted && !window.HostAlive())
            form.Close();
        if (form.CloseRequested())
            tryClose();
        return finished;
    });
    app.SetOnIdle({});
    window.Hide();
}

void RunScreenSaver(TQLCProject& project, const SlideshowPlacement& placement)
{
    // 1.
    if (project.FileList.Files.empty()) {
        ShowMessageBox("This screensaver does not contain any image.", MessageBoxIcon::Information);
        return;
    }
    // 2.
    project.FileList.Included.assign(project.FileList.Files.size(), "TRUE");
    // 3.
    ApplyUserSettingsFile(project, UserSettingsFileName());
    // 4.
    ShowSlideshowModal(project, placement);
}

void RunSingleImage(TQLCProject& project, const std::string& path, const SlideshowPlacement& placement)
{
    TQLCProject single;
    single.FileList.Files = { path };
    single.FileList.Included = { "TRUE" };
    single.Setting.Stretch = project.Setting.Stretch;
    single.Setting.Proportional = project.Setting.Proportional;
    single.Setting.DirectX = project.Setting.DirectX;
    single.Setting.DirectXQuality = project.Setting.DirectXQuality;
    single.Setting.Speed = project.Setting.Speed;
    single.Setting.Sound = true;
    single.Setting.Music = false;
    single.FileList.Included.assign(single.FileList.Files.size(), "TRUE");
    ApplyUserSettingsFile(single, UserSettingsFileName());
    ShowSlideshowModal(single, placement);
}

} // namespace qlc
