// Drawing the current frame (by the window, or through the presenter),
// stepping the engine, and pacing the steps to 33 ms.
#include "display/slideshow/SlideshowWindow.h"

#include "animation/sprites/Sprite.h"
#include "display/pictures/PicturePreparation.h"
#include "platform/core/text/Log.h"

#include <algorithm>
#include <cstdio>

namespace qlc {

void TQLfmScrSvr::FrameOffset(int& x, int& y) const
{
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

const Bitmap& TQLfmScrSvr::PresenterFrame(const Bitmap& frame)
{
    const int w = m_presenterFrameW, h = m_presenterFrameH;
    if (w <= 0 || h <= 0 || (frame.Width() == w && frame.Height() == h))
        return frame;
    const int x = CentreOffset(w, frame.Width()), y = CentreOffset(h, frame.Height());
    const Rect at { x, y, x + frame.Width(), y + frame.Height() };
    // Black around the picture; cleared only when the picture or the frame
    // changes size, since the picture's own pixels are drawn every time.
    if (m_presenterFrame.Width() != w || m_presenterFrame.Height() != h || m_presenterPictureAt != at)
        m_presenterFrame.Resize(w, h, 0);
    m_presenterPictureAt = at;
    m_presenterFrame.Draw(x, y, frame);
    return m_presenterFrame;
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
        FrameOffset(x, y);
        m_target.DrawOpaque(ViewOf(*frame), x, y);
    } else if (m_target.PresenterCanDraw()) {
        m_target.PresentFrame(ViewOf(PresenterFrame(*frame)));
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
    if (m_framesShown > 0) {
        m_longestGap = std::max(m_longestGap, now - since);
        if (m_inChange)
            m_changeGap = std::max(m_changeGap, now - since);
    }
    if (m_changeAsked && Verbose())
        std::fprintf(stderr, "qlcsaver: picture change: first frame %u ms after the previous one\n",
            static_cast<unsigned>(now - since));
    m_changeAsked = false;
    m_lastShown = now;
    ++m_framesShown;
}

void TQLfmScrSvr::NoteChangeDone()
{
    if (!m_inChange)
        return;
    m_inChange = false;
    if (Verbose())
        std::fprintf(stderr, "qlcsaver: picture change: longest gap between its frames %u ms\n",
            static_cast<unsigned>(m_changeGap));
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

void TQLfmScrSvr::StepEngine()
{
    if (m_drivenSprites) {
        const uint32_t now = Now();
        AdvanceSprites(m_engine->GetSprites(), now - m_spritesAdvancedAt);
        m_spritesAdvancedAt = now;
    }
    m_engine->Step();
}

} // namespace qlc
