#pragma once
// The real windows as the slideshow's target: one window (a screensaver
// host's, or an ordinary one), or one full-screen window on every monitor.
#include "display/slideshow/SlideshowTarget.h"
#include "platform/ui/screens/Monitors.h"
#include "platform/ui/screens/ScreenWindow.h"

#include <memory>
#include <vector>

namespace qlc {

class TScreenTarget : public TSlideshowTarget {
public:
    // Input from every window of the target goes to these.
    virtual void SetEvents(const ScreenWindowEvents& events) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The host's window is still there (always without a host).
    virtual bool Alive() const { return true; }
};

// The full-screen slideshow on every monitor, a window on each, followed as
// monitors come and go. The slideshow draws for the lead monitor (the one
// with the most pixels, the primary one of equals); each other monitor shows
// the same frames fitted to its own size: copied where the sizes agree, else
// scaled keeping their proportions (black bars on the rest), or filling it
// when fill is set (pictures stretched to the screen without proportions).
// The frames never span two monitors.
class TMonitorsTarget final : public TScreenTarget {
public:
    explicit TMonitorsTarget(bool fill);
    ~TMonitorsTarget() override;

    void SetEvents(const ScreenWindowEvents& events) override;
    void Show() override;
    void Hide() override;

    int ScreenWidth() const override;
    int ScreenHeight() const override;
    void DrawOpaque(const FrameView& frame, int x, int y) override;
    void FillRect(const Rect& r, Pixel colour) override;
    void CopyClientArea(Bitmap& out) override;
    // The lead's own pixels; showing them shows them on the others too.
    Bitmap* DrawingCanvas() override;
    void ShowCanvas() override;
    // The lead monitor's refresh rate.
    double RefreshRate() const override;
    bool InitPresenter(int width, int height, int bitsPerPixel) override;
    bool PresenterCanDraw() override;
    void PresentFrame(const FrameView& frame) override;
    const Bitmap& Surface() const override;
    void ProcessMessages() override;
    void Sleep(uint32_t milliseconds) override;
    void SetCursorHidden(bool hidden) override;
    // Applies monitor changes; true when the lead monitor's size changed
    // (the slideshow then prepares its picture again).
    bool Resized() override;

    // For tests and --verbose: the monitors covered, the lead first.
    std::vector<MonitorArea> Monitors() const;

private:
    struct Screen {
        MonitorArea monitor;
        std::unique_ptr<ScreenWindow> window;
        bool presenter = false;
        bool refresh = false; // show the lead's picture again (a new or resized window)
        Bitmap scratch; // the lead's picture fitted to this monitor
    };
    std::unique_ptr<Screen> MakeScreen(const MonitorArea& monitor);
    void ChooseLead();
    ScreenWindow& Lead() const { return *m_screens[m_lead]->window; }
    bool SameSizeAsLead(const Screen& s) const;
    // After the lead has drawn: each other monitor of the lead's size gets
    // the same drawing (sameSize(its window)), any other the lead's picture
    // fitted to it.
    template <class SameSize> void ShowOnOthers(const SameSize& sameSize);
    // Shows the lead's whole picture on a monitor of another size.
    void FitLeadPicture(Screen& s);
    void StretchSurface(Screen& s);
    void Refresh(Screen& s);
    bool FollowMonitors();

    bool m_fill;
    std::vector<std::unique_ptr<Screen>> m_screens;
    size_t m_lead = 0;
    ScreenWindowEvents m_events;
    bool m_shown = false;
    bool m_cursorHidden = false;
    bool m_presenterAsked = false;
    bool m_monitorsChanged = false;
    bool m_leadResized = false;
    std::unique_ptr<MonitorWatch> m_watch;
};

} // namespace qlc
