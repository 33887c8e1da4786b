// The full-screen slideshow on every monitor: a window on each, the lead's
// frames shown on the others fitted to their size, monitors followed as they
// come and go.
#include "display/slideshow/ScreenTargets.h"

#include "platform/core/cpu/Ticks.h"
#include "platform/gfx/Blit.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cstdint>

namespace qlc {

TMonitorsTarget::TMonitorsTarget(bool fill)
    : m_fill(fill)
{
    for (const MonitorArea& m : CurrentMonitors())
        m_screens.push_back(MakeScreen(m));
    if (m_screens.empty()) {
        // No monitor to be told of: the primary screen, as a single window.
        auto s = std::make_unique<Screen>();
        s->window = std::make_unique<ScreenWindow>(ScreenPlacement::FullScreen);
        s->monitor.primary = true;
        m_screens.push_back(std::move(s));
    }
    ChooseLead();
    // The callback just sets a flag. Resized acts on it later, so the list of windows is not
    // rebuilt from inside the callback.
    m_watch = std::make_unique<MonitorWatch>([this] { m_monitorsChanged = true; });
}

TMonitorsTarget::~TMonitorsTarget() = default;

std::unique_ptr<TMonitorsTarget::Screen> TMonitorsTarget::MakeScreen(const MonitorArea& monitor)
{
    auto s = std::make_unique<Screen>();
    s->monitor = monitor;
    s->window = std::make_unique<ScreenWindow>(monitor);
    return s;
}

// The window with the most pixels leads: 2560 x 1440 (3686400) wins over 1920 x 1080 (2073600). On
// a tie the primary monitor takes over from an earlier one; otherwise the first stays. Starting
// from -1 lets even a window of zero pixels be chosen.
void TMonitorsTarget::ChooseLead()
{
    size_t best = 0;
    int64_t bestPixels = -1;
    for (size_t i = 0; i < m_screens.size(); ++i) {
        const ScreenWindow& w = *m_screens[i]->window;
        const int64_t pixels = static_cast<int64_t>(w.PixelWidth()) * w.PixelHeight();
        if (pixels > bestPixels || (pixels == bestPixels && m_screens[i]->monitor.primary)) {
            best = i;
            bestPixels = pixels;
        }
    }
    m_lead = best;
}

// Each window gets its own copy of the events with resized replaced, so the handler passed in for
// resized is not the one called; the caller learns of a new size through Resized. The original set
// is kept for windows that FollowMonitors creates later.
void TMonitorsTarget::SetEvents(const ScreenWindowEvents& events)
{
    m_events = events;
    for (auto& s : m_screens) {
        ScreenWindowEvents own = m_events;
        Screen* screen = s.get();
        // The Screen pointer stays valid when m_screens is rebuilt, since the unique_ptr moves and
        // the object does not. The lead is looked up at the time of the call, because it may have
        // changed by then.
        own.resized = [this, screen] {
            if (screen == m_screens[m_lead].get())
                m_leadResized = true;
            else
                screen->refresh = true;
        };
        s->window->SetEvents(std::move(own));
    }
}

void TMonitorsTarget::Show()
{
    // The lead last, so that it takes the keyboard.
    for (size_t i = 0; i < m_screens.size(); ++i)
        if (i != m_lead)
            m_screens[i]->window->ShowSlideshow();
    Lead().ShowSlideshow();
    // Tells FollowMonitors to show the windows it creates from now on.
    m_shown = true;
}

void TMonitorsTarget::Hide()
{
    for (auto& s : m_screens)
        s->window->Hide();
    m_shown = false;
}

int TMonitorsTarget::ScreenWidth() const
{
    return Lead().PixelWidth();
}

int TMonitorsTarget::ScreenHeight() const
{
    return Lead().PixelHeight();
}

bool TMonitorsTarget::SameSizeAsLead(const Screen& s) const
{
    return s.window->PixelWidth() == ScreenWidth() && s.window->PixelHeight() == ScreenHeight();
}

// Runs sameSize on the windows as large as the lead, where the lead's coordinates hold unchanged.
// The rest get the lead's whole canvas scaled, so the lead must be drawn before this is called.
template <class SameSize> void TMonitorsTarget::ShowOnOthers(const SameSize& sameSize)
{
    for (size_t i = 0; i < m_screens.size(); ++i) {
        Screen& s = *m_screens[i];
        if (i == m_lead)
            continue;
        if (SameSizeAsLead(s))
            sameSize(*s.window);
        else
            FitLeadPicture(s);
    }
}

void TMonitorsTarget::DrawOpaque(const FrameView& frame, int x, int y)
{
    Lead().DrawOpaque(frame, x, y);
    ShowOnOthers([&](ScreenWindow& w) { w.DrawOpaque(frame, x, y); });
}

Bitmap* TMonitorsTarget::DrawingCanvas()
{
    return &Lead().DrawingCanvas();
}

void TMonitorsTarget::ShowCanvas()
{
    Lead().ShowCanvas();
    const Bitmap& lead = Lead().Canvas();
    ShowOnOthers([&](ScreenWindow& w) { w.DrawOpaque(ViewOf(lead), 0, 0); });
}

double TMonitorsTarget::RefreshRate() const
{
    return Lead().RefreshRate();
}

// The rectangle is in the lead's pixels. A window of another size is not filled with it but gets
// the lead's updated canvas again.
void TMonitorsTarget::FillRect(const Rect& r, Pixel colour)
{
    Lead().FillRect(r, colour);
    ShowOnOthers([&](ScreenWindow& w) { w.FillRect(r, colour); });
}

void TMonitorsTarget::CopyClientArea(Bitmap& out)
{
    out = Lead().Canvas();
}

bool TMonitorsTarget::InitPresenter(int, int, int)
{
    // Remembered so that FollowMonitors sets up presenters on new windows too. The three arguments
    // are ignored; each window uses its own size.
    m_presenterAsked = true;
    Screen& lead = *m_screens[m_lead];
    lead.presenter = lead.window->InitPresenter();
    // The others present too only when the lead does; one that cannot has
    // the lead's frames stretched onto it.
    if (lead.presenter)
        for (auto& s : m_screens)
            if (s.get() != &lead)
                s->presenter = s->window->InitPresenter();
    return lead.presenter;
}

bool TMonitorsTarget::PresenterCanDraw()
{
    return Lead().PresenterCanDraw();
}

void TMonitorsTarget::PresentFrame(const FrameView& frame)
{
    // The lead goes first, because StretchSurface reads the frame back from the lead's surface.
    Lead().PresentFrame(frame);
    for (size_t i = 0; i < m_screens.size(); ++i) {
        Screen& s = *m_screens[i];
        if (i == m_lead)
            continue;
        if (s.presenter)
            s.window->PresentFrame(frame);
        else
            StretchSurface(s);
    }
}

const Bitmap& TMonitorsTarget::Surface() const
{
    return Lead().Surface();
}

void TMonitorsTarget::ProcessMessages()
{
    TApplication::Instance().ProcessMessages();
}

void TMonitorsTarget::Sleep(uint32_t milliseconds)
{
    qlc::Sleep(milliseconds);
}

void TMonitorsTarget::SetCursorHidden(bool hidden)
{
    m_cursorHidden = hidden;
    for (auto& s : m_screens)
        s->window->SetCursorHidden(hidden);
}

// To be called regularly: it carries out what the callbacks noted. True means the lead changed and
// the caller must prepare and draw everything again; a change on another window is handled here
// and does not count.
bool TMonitorsTarget::Resized()
{
    bool resized = false;
    if (m_monitorsChanged) {
        // Cleared before the work, so that a change reported during it is picked up by the next
        // call.
        m_monitorsChanged = false;
        resized = FollowMonitors();
    }
    // Comes after FollowMonitors, which may have picked another lead or added windows waiting for
    // their first picture.
    for (size_t i = 0; i < m_screens.size(); ++i)
        if (i != m_lead && m_screens[i]->refresh)
            Refresh(*m_screens[i]);
    resized = resized || m_leadResized;
    m_leadResized = false;
    return resized;
}

// Matches the present monitors to the windows by place, keeps the windows that match, creates the
// missing ones and hides those left over. Returns whether the lead's place or size differs from
// before.
bool TMonitorsTarget::FollowMonitors()
{
    const std::vector<MonitorArea> now = CurrentMonitors();
    if (now.empty())
        return false; // keep what there is until monitors are known again
    // The old lead's state is read here, before the loop moves the entries out of m_screens.
    const MonitorArea oldLead = m_screens[m_lead]->monitor;
    const int oldW = ScreenWidth(), oldH = ScreenHeight();
    const bool leadPresents = m_presenterAsked && m_screens[m_lead]->presenter;
    std::vector<std::unique_ptr<Screen>> screens;
    bool created = false;
    for (const MonitorArea& m : now) {
        // Entries already moved out are null and skipped, so two monitors cannot claim the same
        // window.
        const auto old = std::find_if(m_screens.begin(), m_screens.end(),
            [&](const std::unique_ptr<Screen>& s) { return s && SamePlace(s->monitor, m); });
        if (old != m_screens.end()) {
            (*old)->monitor = m;
            screens.push_back(std::move(*old));
            continue;
        }
        auto s = MakeScreen(m);
        // A new window catches up with what the others were told earlier: presenter and cursor
        // here, events and showing further down.
        if (leadPresents)
            s->presenter = s->window->InitPresenter();
        s->window->SetCursorHidden(m_cursorHidden);
        s->refresh = true;
        screens.push_back(std::move(s));
        created = true;
    }
    // The windows of monitors that went.
    for (auto& s : m_screens)
        if (s)
            s->window->Hide();
    // m_lead still indexes the old list until ChooseLead has run, so Lead() must not be used
    // between these two lines.
    m_screens = std::move(screens);
    ChooseLead();
    if (created)
        SetEvents(m_events);
    if (m_shown)
        for (auto& s : m_screens)
            if (s->refresh)
                s->window->ShowSlideshow();
    const bool leadChanged
        = !SamePlace(m_screens[m_lead]->monitor, oldLead) || ScreenWidth() != oldW || ScreenHeight() != oldH;
    if (leadChanged)
        for (auto& s : m_screens)
            s->refresh = false; // the slideshow draws everything again
    return leadChanged;
}

// Brings one window up to date with what the lead shows now, without waiting for the next frame; a
// still picture may not be drawn again for a long time. The source is the lead's surface when it
// presents, else its canvas.
void TMonitorsTarget::Refresh(Screen& s)
{
    s.refresh = false;
    if (m_screens[m_lead]->presenter) {
        if (Lead().Surface().Empty())
            return;
        if (s.presenter)
            s.window->PresentFrame(ViewOf(Lead().Surface()));
        else
            StretchSurface(s);
    } else if (SameSizeAsLead(s)) {
        s.window->DrawOpaque(ViewOf(Lead().Canvas()), 0, 0);
    } else {
        FitLeadPicture(s);
    }
}

void TMonitorsTarget::FitLeadPicture(Screen& s)
{
    const Bitmap& lead = Lead().Canvas();
    const int lw = lead.Width(), lh = lead.Height();
    const int mw = s.window->PixelWidth(), mh = s.window->PixelHeight();
    if (lw <= 0 || lh <= 0 || mw <= 0 || mh <= 0)
        return;
    // Without m_fill one side shrinks to keep the proportions. A 1920 x 1080 lead on a 1280 x 1024
    // window: 1920 * 1024 exceeds 1080 * 1280, so the height becomes 1080 * 1280 / 1920 = 720,
    // drawn 152 pixels from the top. The minimum of 1 keeps a very thin picture from vanishing.
    int dw = mw, dh = mh;
    if (!m_fill) {
        if (static_cast<int64_t>(lw) * mh > static_cast<int64_t>(lh) * mw)
            dh = std::max(1, static_cast<int>(static_cast<int64_t>(lh) * mw / lw));
        else
            dw = std::max(1, static_cast<int>(static_cast<int64_t>(lw) * mh / lh));
    }
    // The scratch bitmap is kept with the window and resized when the target size changes, not for
    // each frame.
    if (s.scratch.Width() != dw || s.scratch.Height() != dh)
        s.scratch.Resize(dw, dh);
    StretchRect(s.scratch, 0, 0, dw, dh, lead, 0, 0, lw, lh);
    s.window->DrawOpaque(ViewOf(s.scratch), (mw - dw) / 2, (mh - dh) / 2);
}

// Stands in for a presenter on a window without one, so it ignores m_fill and the proportions.
void TMonitorsTarget::StretchSurface(Screen& s)
{
    // As a presenter shows a frame: stretched over the whole window.
    const Bitmap& frame = Lead().Surface();
    const int mw = s.window->PixelWidth(), mh = s.window->PixelHeight();
    if (frame.Empty() || mw <= 0 || mh <= 0)
        return;
    if (s.scratch.Width() != mw || s.scratch.Height() != mh)
        s.scratch.Resize(mw, mh);
    StretchRect(s.scratch, 0, 0, mw, mh, frame, 0, 0, frame.Width(), frame.Height());
    s.window->DrawOpaque(ViewOf(s.scratch), 0, 0);
}

// The lead's monitor comes first, the others follow in window order.
std::vector<MonitorArea> TMonitorsTarget::Monitors() const
{
    std::vector<MonitorArea> out = { m_screens[m_lead]->monitor };
    for (size_t i = 0; i < m_screens.size(); ++i)
        if (i != m_lead)
            out.push_back(m_screens[i]->monitor);
    return out;
}

} // namespace qlc
