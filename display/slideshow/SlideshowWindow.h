#pragma once
// The slideshow window TQLfmScrSvr: shows the project's pictures one after
// another, animates containers, changes pictures with a transition, plays
// music and sound effects, and closes on user input. Everything runs on the
// GUI thread inside the application's idle processing.
//
// The window's code is split by concern: set-up and the idle step
// (SlideshowWindow.cpp), picture changes (PictureChange.cpp), transitions
// (SlideshowTransition.cpp), frame drawing and pacing (FrameDrawing.cpp),
// input and closing (InputAndClose.cpp). The runs that show it are in
// SlideshowRuns.h.
#include "animation/AnimationEngine.h"
#include "display/slideshow/SlideshowRuns.h"
#include "display/slideshow/SlideshowTarget.h"
#include "package/container/Container.h"
#include "package/settings/ProjectSettings.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Bitmap32.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qlc {

class TSoundEffect;
class TSoundSchedule;
class TBackgroundMusic;
class PictureFetcher;
struct ScreenSizing;
struct PlainSizing;
struct ContainerSizing;

// The process-wide input state (lives as long as the program).
struct TScrSvrInputState {
    int MouseIgnoreCount = 5;
    int LastMouseX = -1;
    int LastMouseY = -1;
    bool F1Toggle = false;
};
TScrSvrInputState& ScrSvrInput();

class TQLfmScrSvr {
public:
    // project is borrowed; target and clock must outlive the window.
    TQLfmScrSvr(TQLCProject& project, TSlideshowTarget& target, Clock& clock = SystemClock::Instance());
    ~TQLfmScrSvr();
    TQLfmScrSvr(const TQLfmScrSvr&) = delete;
    TQLfmScrSvr& operator=(const TQLfmScrSvr&) = delete;

    // The window's set-up (before it is first shown) and its idle handler.
    // Sprites move with the window's clock, stepped with every frame, instead
    // of on their own worker threads: a recording on a simulated clock is
    // then the same every time. Set before FormShow.
    void DriveSpritesByClock(bool on) { m_drivenSprites = on; }
    // The next picture is prepared on a worker thread while the current one
    // is shown (on by default); off, every picture is prepared on the spot.
    // Either way the same pictures come in the same order with the same
    // transitions. Set before FormShow.
    void SetPrefetch(bool on) { m_prefetch = on; }

    void FormShow();
    void IdleStep();
    // FormShow installed the idle handler: the slideshow has pictures to show.
    bool IdleInstalled() const { return m_idleInstalled; }

    void DrawFrame();
    void Present();
    void RunTransition();
    // Picture order and preparation.
    void BuildPlaylist();
    void NextIndex();
    void PrepareImage();

    // Input.
    void FormKeyDown(int virtualKey);
    void FormKeyPress();
    void FormMouseDown();
    void FormMouseMove(int x, int y);
    void FormMouseUp() { }
    // Asked before every close; true allows it.
    bool FormCloseQuery();
    // The window is closing: stops music and sounds, releases the engine.
    void FormClose();

    // Asks the window to close; the close takes effect after the current idle
    // step (and so after a transition that is playing).
    void Close() { m_closeRequested = true; }
    bool CloseRequested() const { return m_closeRequested; }
    void ClearCloseRequest() { m_closeRequested = false; }
    bool Closed() const { return m_closed; }

    // The client area changed size: the current picture is prepared again.
    void ScreenResized();

    // Read access for tools and tests.
    const std::vector<std::string>& Playlist() const { return m_playlist; }
    int32_t ImageIndex() const { return m_imageIndex; }
    const std::string& ShownPath() const { return m_shownPath; }
    const std::string& NextPath() const { return m_nextPath; }
    bool UseDirectX() const { return m_useDirectX; }
    bool IsPlain() const { return m_isPlain; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    const TBitmap32& PlainPicture() const { return m_plainPicture; }
    int TransitionsPlayed() const { return m_transitionsPlayed; }
    int FramesDrawn() const { return m_framesDrawn; }
    // Picture changes whose picture the fetcher had been started on, and the others.
    int ChangesForeseen() const { return m_changesForeseen; }
    int ChangesNotForeseen() const { return m_changesNotForeseen; }
    TAnimEngine* Engine() { return m_engine.get(); }

private:
    // Shown when there is nothing to show.
    static constexpr char PleaseConfigure[] = "Unable to run screensaver.\r\nPlease configure!";

    // PrepareImage for NextPath; a failure is handled by PictureFailed.
    bool PrepareNext();
    // A picture that cannot be prepared: the current one stays and the next
    // idle step moves on, until every other picture of the list has failed.
    void PictureFailed(const std::string& path, const std::string& reason);
    void PrepareImageAt(const std::string& path);
    void PreparePlain(const std::string& path);
    void PrepareContainer(const std::string& path);
    // How the next picture is sized: for either kind, and for each.
    ScreenSizing CurrentScreenSizing() const;
    PlainSizing CurrentPlainSizing() const;
    ContainerSizing CurrentContainerSizing() const;
    // Draws the position of the picture that comes after the current one
    // (right after a change rather than at the next one, so that nothing
    // drawing from the generator in between can change it), and starts
    // preparing that picture.
    void ChooseUpcoming();
    void PrefetchNext();
    void ReserveContainerMemory();
    // The outgoing and work bitmaps of a transition take this size (unless
    // they have it).
    void SizeTransitionBitmaps(int width, int height);
    // Between transitions the outgoing bitmap holds nothing anyone needs.
    // When the picture now shown covers the screen it is let go: at the next
    // change that picture's own memory, of the very size, becomes the
    // outgoing bitmap (RecycleAsOutgoing), so no fresh memory is waited for
    // then. Otherwise it is kept for the next change.
    void ReleaseOutgoingBitmap();
    void RecycleAsOutgoing(Bitmap& picture);
    void DrawFrameContents();
    void Pace();
    void NoteFrameShown();
    // The change's first frame after its transition was shown: --verbose
    // names the longest gap between frames the change made.
    void NoteChangeDone();
    // The frame shown now: PlainPicture, or the engine's output.
    const Bitmap* CurrentFrame();
    // The frame the presenter shows for it: itself when it fills the
    // presenter's frame, else put into m_presenterFrame.
    const Bitmap& PresenterFrame(const Bitmap& frame);
    // Where the window draws the current frame: centred unless stretched
    // without proportions.
    void FrameOffset(int& x, int& y) const;
    uint32_t Now() { return m_clock.TickCount(); }
    // Steps the engine; driven sprites first move by the time since the last step.
    void StepEngine();

    TQLCProject& m_project;
    TSlideshowTarget& m_target;
    Clock& m_clock;

    // The container shown (bound to the engine); the next one is loaded into
    // a container of its own, so that one that fails to load leaves the
    // current picture untouched.
    std::unique_ptr<TProject> m_container;
    bool m_engineBound = false;
    bool m_drivenSprites = false;
    uint32_t m_spritesAdvancedAt = 0;
    std::unique_ptr<TAnimEngine> m_engine;
    std::vector<std::string> m_playlist;
    std::vector<int> m_transitionIds;
    Bitmap m_oldPicture, m_newPicture, m_workPicture;
    TBitmap32 m_plainPicture;
    // Through the presenter: the frame, of the screen's proportions, that the
    // current picture is shown in (centred, black around it when it does not
    // fill it), and the bitmap it is put into then.
    int m_presenterFrameW = 0, m_presenterFrameH = 0;
    Bitmap m_presenterFrame;
    Rect m_presenterPictureAt;
    bool m_prefetch = true;
    std::unique_ptr<PictureFetcher> m_fetcher;
    // Stopped by the close; waited for when the window goes.
    std::unique_ptr<PictureFetcher> m_stoppedFetcher;
    // The picture the fetcher was last started on, until the change; and how
    // many changes it had prepared in advance (for --verbose).
    std::string m_foreseenPath;
    int m_changesForeseen = 0;
    int m_changesNotForeseen = 0;
    std::unique_ptr<TSoundEffect> m_soundPlayer;
    std::unique_ptr<TSoundSchedule> m_sounds;
    std::unique_ptr<TBackgroundMusic> m_music;

    bool m_useDirectX = false;
    bool m_isPlain = false;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    int32_t m_imageIndex = -1;
    // The position the next change takes (drawn by ChooseUpcoming); -1 when
    // not drawn yet.
    int32_t m_upcomingIndex = -1;
    std::string m_nextPath;
    std::string m_shownPath;
    int32_t m_currentDuration = 0;
    uint32_t m_imageStart = 0;
    uint32_t m_lastFrameTick = 0;
    // A picture failed to prepare: the next idle step moves on at once.
    bool m_advanceNow = false;
    // The pictures that failed since the last one that was prepared.
    std::set<std::string> m_failedPaths;

    // Copies of the project settings.
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_random = false;
    int32_t m_duration = 0;
    int32_t m_speed = 100;
    int32_t m_showImageMode = 0;
    bool m_transition = false;
    int32_t m_transitionTime = 0;
    bool m_sound = false;

    bool m_idleInstalled = false;
    bool m_closeRequested = false;
    bool m_closed = false;
    // A still picture is drawn again only when something changed.
    bool m_frameDirty = true;
    int m_transitionsPlayed = 0;
    int m_framesDrawn = 0;
    // Frame timing for --verbose: frames shown (idle and transition), steps
    // paced, the longest gap between a shown frame and the frame or paced
    // step before it, and whether a picture change waits for its first frame.
    int m_framesShown = 0;
    int m_pacedSteps = 0;
    uint32_t m_lastShown = 0;
    uint32_t m_lastStepEnd = 0;
    uint32_t m_longestGap = 0;
    bool m_changeAsked = false;
    // A picture change is under way (from the change until its first frame
    // after the transition), and the longest gap between its frames.
    bool m_inChange = false;
    uint32_t m_changeGap = 0;
    uint32_t m_shownSince = 0;
};

} // namespace qlc
