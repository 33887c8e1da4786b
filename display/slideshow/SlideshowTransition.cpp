// One change of picture with a transition: the outgoing and incoming
// pictures taken into the transition's bitmaps, then the effect's frame loop.
#include "display/slideshow/SlideshowWindow.h"

#include "display/pictures/PicturePreparation.h"
#include "platform/core/Log.h"
#include "platform/gfx/Blit.h"
#include "transitions/TransitionDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qlc {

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

} // namespace

void TQLfmScrSvr::SizeTransitionBitmaps(int width, int height)
{
    for (Bitmap* b : { &m_oldPicture, &m_newPicture, &m_workPicture })
        if (b->Width() != width || b->Height() != height)
            b->Resize(width, height);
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
        SizeTransitionBitmaps(w, h);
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
        SizeTransitionBitmaps(w, h);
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

} // namespace qlc
