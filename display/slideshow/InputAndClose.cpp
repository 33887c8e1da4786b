// The window's input rules (F1, keys, buttons, mouse movement), the close
// query and the close itself.
#include "display/slideshow/SlideshowWindow.h"

#include "animation/sound/SoundEffects.h"
#include "animation/sound/SoundSchedule.h"
#include "display/music/BackgroundMusic.h"
#include "display/pictures/PictureFetcher.h"
#include "platform/core/text/Log.h"
#include "platform/system/SystemSettings.h"
#include "platform/ui/screens/ScreenWindow.h"

#include <cstdio>
#include <cstdlib>

namespace qlc {

TScrSvrInputState& ScrSvrInput()
{
    static TScrSvrInputState state;
    return state;
}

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

} // namespace qlc
