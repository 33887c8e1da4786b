// The screensaver run, the single-picture run and the modal show of the
// slideshow window that both use, on the real screen window.
#include "display/slideshow/SlideshowRuns.h"

#include "display/slideshow/ScreenTargets.h"
#include "display/slideshow/SlideshowWindow.h"
#include "package/settings/UserSettingsFile.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/screens/ScreenWindow.h"
#include "platform/ui/windows/MessageBox.h"

#include <memory>
#include <string>

namespace qlc {

namespace {

// One real window as the slideshow's target: a screensaver host's window or
// an ordinary one.
class TWindowTarget final : public TScreenTarget {
public:
    // Used for ordinary and hosted windows; ShowSlideshowModal gives full-screen runs a
    // TMonitorsTarget instead.
    explicit TWindowTarget(const SlideshowPlacement& placement)
        : m_window(placement.placement, placement.width, placement.height, placement.hostWindow)
    {
    }
    void SetEvents(const ScreenWindowEvents& events) override
    {
        // Works on a copy so that the resize handler can be replaced: a resize only raises a flag
        // here, which Resized() hands over when the slideshow polls it. A resized handler set by
        // the caller is therefore not called.
        ScreenWindowEvents own = events;
        own.resized = [this] { m_resized = true; };
        m_window.SetEvents(std::move(own));
    }
    void Show() override { m_window.ShowSlideshow(); }
    void Hide() override { m_window.Hide(); }
    bool Alive() const override { return m_window.HostAlive(); }
    int ScreenWidth() const override { return m_window.PixelWidth(); }
    int ScreenHeight() const override { return m_window.PixelHeight(); }
    void DrawOpaque(const FrameView& frame, int x, int y) override { m_window.DrawOpaque(frame, x, y); }
    void FillRect(const Rect& r, Pixel colour) override { m_window.FillRect(r, colour); }
    // The copy takes the canvas's own size, whatever size out had before, so a caller that needs a
    // fixed size checks it afterwards, as RunTransition does.
    void CopyClientArea(Bitmap& out) override { out = m_window.Canvas(); }
    Bitmap* DrawingCanvas() override { return &m_window.DrawingCanvas(); }
    void ShowCanvas() override { m_window.ShowCanvas(); }
    bool InitPresenter(int, int, int) override { return m_window.InitPresenter(); }
    bool PresenterCanDraw() override { return m_window.PresenterCanDraw(); }
    void PresentFrame(const FrameView& frame) override { m_window.PresentFrame(frame); }
    const Bitmap& Surface() const override { return m_window.Surface(); }
    double RefreshRate() const override { return m_window.RefreshRate(); }
    void ProcessMessages() override { TApplication::Instance().ProcessMessages(); }
    void Sleep(uint32_t ms) override { qlc::Sleep(ms); }
    void SetCursorHidden(bool hidden) override
    {
        // In a host's window the cursor is left alone, so requests to hide or show it have no
        // effect there.
        if (m_window.Placement() != ScreenPlacement::Hosted)
            m_window.SetCursorHidden(hidden);
    }
    bool Resized() override
    {
        // A host's window is followed a few times a second.
        if (m_window.Placement() == ScreenPlacement::Hosted) {
            const uint32_t now = GetTickCount();
            // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
            // 0x000000F0 it gives 256, so the host is checked again.
            if (now - m_lastHostCheck >= 250) {
                m_lastHostCheck = now;
                if (m_window.FollowHost())
                    m_resized = true;
            }
        }
        // Reading clears the flag, so several resizes between two calls are reported once.
        const bool r = m_resized;
        m_resized = false;
        return r;
    }

private:
    ScreenWindow m_window;
    bool m_resized = false;
    uint32_t m_lastHostCheck = 0;
};

} // namespace

void ShowSlideshowModal(TQLCProject& project, const SlideshowPlacement& placement)
{
    if (!HasGuiApplication())
        throw SlideshowUnavailable("no graphical application to show the slideshow in");
    // Of a host's several instances (one per monitor) one alone is heard.
    if (!placement.audible) {
        // Changes the caller's project, and must come before the form is shown, since FormShow
        // reads Sound and starts the music from these settings. Coming after the user settings
        // file has been applied, it also overrides what that file chose.
        project.Setting.Music = false;
        project.Setting.Sound = false;
    }
    std::unique_ptr<TScreenTarget> target;
    if (placement.placement == ScreenPlacement::FullScreen)
        target = std::make_unique<TMonitorsTarget>(project.Setting.Stretch && !project.Setting.Proportional);
    else
        target = std::make_unique<TWindowTarget>(placement);
    // A host missing at the start is an error; one that vanishes later closes the slideshow
    // through the loop below.
    if (placement.placement == ScreenPlacement::Hosted && !target->Alive())
        throw SlideshowUnavailable(
            "the host window " + std::to_string(placement.hostWindow) + " does not exist");
    if (Verbose())
        if (const auto* monitors = dynamic_cast<const TMonitorsTarget*>(target.get()))
            for (const MonitorArea& m : monitors->Monitors())
                PrintError("qlcsaver: monitor %s: %dx%d at %d,%d%s\n", m.name.c_str(), m.width, m.height, m.x,
                    m.y, m.primary ? " (primary)" : "");
    // The form keeps a reference to the target, so it is declared after it and destroyed first;
    // its destructor may still run FormClose.
    TQLfmScrSvr form(project, *target);

    TApplication& app = TApplication::Instance();
    bool finished = false;
    auto tryClose = [&] {
        if (form.FormCloseQuery()) {
            form.FormClose();
            finished = true;
        } else {
            // The close was refused for now. Without clearing the request, the loop would ask
            // again on every pass.
            form.ClearCloseRequest();
        }
    };
    // Input on any of the windows counts.
    ScreenWindowEvents events;
    events.keyDown = [&](int vk) { form.FormKeyDown(vk); };
    events.keyPress = [&] { form.FormKeyPress(); };
    events.mouseMove = [&](int x, int y) { form.FormMouseMove(x, y); };
    events.mouseDown = [&] { form.FormMouseDown(); };
    events.mouseUp = [&] { form.FormMouseUp(); };
    events.closeAsked = [&] { form.Close(); };
    target->SetEvents(events);

    // The first picture is prepared before the window appears. FormShow also decides whether there
    // is idle work, so IdleInstalled() is read only after it.
    form.FormShow();
    target->Show();
    if (form.IdleInstalled())
        app.SetOnIdle([&] { form.IdleStep(); });
    app.RunModalLoop([&] {
        // Once closed, the form is not asked again, so FormClose is not repeated from here.
        if (finished)
            return true;
        // A termination request and a vanished host take the same path as a user's close, so
        // FormCloseQuery can still put them off; both are raised again on each pass until the
        // close goes through.
        if (app.TerminateRequested())
            form.Close();
        if (!target->Alive())
            form.Close();
        if (form.CloseRequested())
            tryClose();
        return finished;
    });
    // The idle handler refers to the local form, so it is removed before this function returns.
    app.SetOnIdle({});
    target->Hide();
}

// Every picture is marked as included before the user settings file is applied, so the file's
// choices have the last word. The marks are stored as text, one for each file in the list.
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

void MakeSingleImageProject(const TQLCProject& project, const std::string& path,
    const std::string& userSettingsFile, TQLCProject& single)
{
    single.FileList.Files = { path };
    single.FileList.Included = { "TRUE" };
    // Only these settings come from the given project; those not set here keep the defaults of a
    // new project unless the user settings file changes them.
    single.Setting.Stretch = project.Setting.Stretch;
    single.Setting.Proportional = project.Setting.Proportional;
    single.Setting.DirectX = project.Setting.DirectX;
    single.Setting.DirectXQuality = project.Setting.DirectXQuality;
    single.Setting.Speed = project.Setting.Speed;
    single.Setting.Sound = true;
    single.Setting.Music = false;
    // Applied after the values above so that the user's choices replace them, sound and music
    // included.
    ApplyUserSettingsFile(single, userSettingsFile);
    // "Files" and "Index" count in the whole picture list: applied to a list
    // of one they would leave the picture out whenever the user unchecked
    // the first picture (mode 2) and pick it by accident (mode 3). The one
    // picture is what was asked for.
    single.FileList.Included.assign(single.FileList.Files.size(), "TRUE");
}

void RunSingleImage(TQLCProject& project, const std::string& path, const SlideshowPlacement& placement)
{
    // A separate project keeps the caller's picture list and settings unchanged, even when the
    // show mutes its sound. It may be local because the modal show returns only after the
    // slideshow has ended.
    TQLCProject single;
    MakeSingleImageProject(project, path, UserSettingsFileName(), single);
    ShowSlideshowModal(single, placement);
}

} // namespace qlc
