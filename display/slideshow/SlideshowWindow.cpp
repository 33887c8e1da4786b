// The slideshow window's set-up (FormShow) and its idle step: the sound
// tick, the picture change when the picture's time is up, the engine's step
// and the frame.
#include "display/slideshow/SlideshowWindow.h"

#include "animation/sound/SoundEffects.h"
#include "animation/sound/SoundSchedule.h"
#include "display/music/BackgroundMusic.h"
#include "display/pictures/PictureFetcher.h"
#include "display/pictures/Playlist.h"
#include "platform/core/numbers/Random.h"
#include "platform/core/text/Log.h"
#include "platform/core/text/Text.h"
#include "platform/ui/screens/Screen.h"
#include "platform/ui/windows/MessageBox.h"
#include "transitions/TransitionDriver.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace qlc {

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

void TQLfmScrSvr::FormShow()
{
    // 1. The objects of the run.
    m_transitionIds.clear();
    m_soundPlayer = std::make_unique<TSoundEffect>();
    m_sounds = std::make_unique<TSoundSchedule>(*m_soundPlayer, m_clock);
    m_sounds->SetProcessMessages([this] { m_target.ProcessMessages(); });
    m_oldPicture.Resize(800, 600);
    m_newPicture = Bitmap(); // comes with each picture that needs it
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
        ChooseUpcoming();
        ReserveContainerMemory();
        // The transitions' bitmaps take the screen's size now, before the
        // first frame, rather than at the first change, where allocating
        // them would hold its first frame up (the presenter sizes them by
        // the incoming frame instead). The incoming picture needs none of
        // its own: it is the picture itself, or, when that does not cover
        // the screen, the black bitmap prepared with it.
        if (m_transition && !m_useDirectX) {
            SizeTransitionBitmaps(m_target.ScreenWidth(), m_target.ScreenHeight());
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
            if (m_upcomingIndex >= 0)
                m_imageIndex = std::exchange(m_upcomingIndex, -1);
            else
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
                    m_inChange = true;
                    m_changeGap = 0;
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
                    m_newPicture = Bitmap(); // the transition's, until the next one
                    ReleaseOutgoingBitmap();
                }
            }
            ChooseUpcoming();
        }

        if (!m_isPlain && m_engineBound)
            StepEngine();
        DrawFrameContents();
        NoteChangeDone();
    } catch (const std::exception& e) {
        // The slideshow goes on; this frame is skipped.
        VerboseOnce(std::string("a frame was skipped: ") + e.what());
    } catch (...) {
        VerboseOnce("a frame was skipped: unknown error");
    }
    // Paced in every case, so a failing step never spins.
    Pace();
}

} // namespace qlc
