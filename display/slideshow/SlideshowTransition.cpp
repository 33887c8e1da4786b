// One change of picture with a transition: the outgoing and incoming
// pictures taken into the transition's bitmaps, then the effect's frame loop.
#include "display/slideshow/SlideshowWindow.h"

#include "display/pictures/PicturePreparation.h"
#include "platform/core/cpu/Ticks.h"
#include "platform/core/text/Log.h"
#include "platform/gfx/Blit.h"
#include "platform/ui/Application.h"
#include "transitions/TransitionDriver.h"

#include <algorithm>
#include <cstdio>

namespace qlc {

void TQLfmScrSvr::SizeTransitionBitmaps(int width, int height)
{
    if (m_oldPicture.Width() != width || m_oldPicture.Height() != height)
        m_oldPicture.Resize(width, height);
    // Drawn by the window itself, frames go straight into its own pixels.
    const bool intoCanvas = !m_useDirectX && m_target.DrawingCanvas() != nullptr;
    if (intoCanvas)
        m_workPicture = Bitmap();
    else if (m_workPicture.Width() != width || m_workPicture.Height() != height)
        m_workPicture.Resize(width, height);
}

void TQLfmScrSvr::ReleaseOutgoingBitmap()
{
    const Bitmap* frame = CurrentFrame();
    if (m_useDirectX || !frame || frame->Width() != m_target.ScreenWidth()
        || frame->Height() != m_target.ScreenHeight())
        return;
    m_oldPicture = Bitmap();
}

void TQLfmScrSvr::RecycleAsOutgoing(Bitmap& picture)
{
    if (!m_transition || m_useDirectX || !m_oldPicture.Empty() || picture.Width() != m_target.ScreenWidth()
        || picture.Height() != m_target.ScreenHeight())
        return;
    m_oldPicture.Swap(picture); // picture is left empty
}

void TQLfmScrSvr::RunTransition()
{
    // 1.
    m_target.ProcessMessages();
    int x = 0, y = 0;
    int w = 0, h = 0;
    if (m_useDirectX) {
        // 2. At the size of the presenter's frame for the incoming picture, of
        // the screen's proportions like every frame it shows: the outgoing
        // frame, scaled to it, looks as it did, since every frame is
        // stretched over the screen, and the incoming picture is centred in
        // it as it will be shown.
        w = m_presenterFrameW;
        h = m_presenterFrameH;
        if (w <= 0 || h <= 0) {
            w = m_target.Surface().Width();
            h = m_target.Surface().Height();
        }
        if (const Bitmap* incoming = CurrentFrame()) {
            x = CentreOffset(w, incoming->Width());
            y = CentreOffset(h, incoming->Height());
        }
        SizeTransitionBitmaps(w, h);
        m_target.ProcessMessages();
        const Bitmap& now = m_target.Surface();
        if (now.Width() == w && now.Height() == h)
            m_oldPicture = now;
        else if (!now.Empty())
            StretchRect(m_oldPicture, 0, 0, w, h, now, 0, 0, now.Width(), now.Height());
        else
            m_oldPicture.Fill(0);
    } else {
        // 3. At the screen's size.
        w = m_target.ScreenWidth();
        h = m_target.ScreenHeight();
        SizeTransitionBitmaps(w, h);
        m_target.ProcessMessages();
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

    // 4. The incoming picture: the picture itself (or the engine's frame,
    // which every step redraws in place) when it covers the bitmaps; else
    // drawn at (x, y) into a black bitmap, the one prepared with the picture.
    // 5. The frames: drawn into the window's own pixels when it lends them.
    Bitmap* canvas = m_useDirectX ? nullptr : m_target.DrawingCanvas();
    if (canvas && (canvas->Width() != w || canvas->Height() != h))
        canvas = nullptr;
    if (!canvas && (m_workPicture.Width() != w || m_workPicture.Height() != h))
        m_workPicture.Resize(w, h);
    Bitmap& work = canvas ? *canvas : m_workPicture;
    TransitionCallbacks callbacks;
    if (canvas)
        callbacks.present = [this](const Bitmap&) {
            m_target.ShowCanvas();
            NoteFrameShown();
        };
    else
        callbacks.present = [this](const Bitmap&) { Present(); };
    callbacks.processMessages = [this] { m_target.ProcessMessages(); };
    callbacks.wait = [this](uint32_t ms) { m_target.Sleep(ms); };
    // Input asks for a close that waits for the transition's end; a program
    // asked to end (a termination signal) must end within moments, so the
    // transition stops at its next frame and the window closes as usual.
    callbacks.stop = [] { return TApplication::Instance().TerminateRequested(); };
    const double rate = m_target.RefreshRate();
    callbacks.refreshIntervalMs = rate > 0 ? 1000.0 / rate : 0.0;
    const Bitmap* frame = CurrentFrame();
    Bitmap* incoming = &m_newPicture;
    if (frame && frame->Width() == w && frame->Height() == h && x == 0 && y == 0) {
        incoming = const_cast<Bitmap*>(frame); // read only, as every effect takes it
    } else {
        if (m_newPicture.Width() != w || m_newPicture.Height() != h)
            m_newPicture.Resize(w, h); // not prepared beforehand
        else
            m_newPicture.Fill(0);
        if (m_isPlain)
            m_newPicture.Draw(x, y, m_plainPicture);
    }
    if (!m_isPlain && m_engineBound) {
        // Stepped and drawn by the frame loop, inside its timed first frame.
        if (incoming == &m_newPicture)
            callbacks.drawIncoming = [this, x, y](Bitmap& into) { into.Draw(x, y, m_engine->GetOutput()); };
        else
            callbacks.drawIncoming = [](Bitmap&) {}; // the step draws it
        callbacks.stepIncoming = [this] { StepEngine(); };
    }
    const uint64_t cpuBefore = Verbose() ? ProcessCpuMilliseconds() : 0;
    int id = ChooseEffect(m_transitionIds);
    TransitionResult result = PlayTransition(id, m_oldPicture, *incoming, work,
        static_cast<uint32_t>(std::max(m_transitionTime, 0)), m_clock, callbacks);
    if (!result.played && id != 1)
        result = PlayTransition(1, m_oldPicture, *incoming, work,
            static_cast<uint32_t>(std::max(m_transitionTime, 0)), m_clock, callbacks);
    if (result.played)
        ++m_transitionsPlayed;
    if (Verbose())
        std::fprintf(stderr,
            "qlcsaver: transition %d: %d frames of %dx%d in %u ms (%d counted), %u ms of CPU%s\n", id,
            result.frames, w, h, static_cast<unsigned>(result.elapsedMs), result.further + 1,
            static_cast<unsigned>(ProcessCpuMilliseconds() - cpuBefore),
            result.stopped ? "; stopped early, the program is ending" : "");
}

} // namespace qlc
