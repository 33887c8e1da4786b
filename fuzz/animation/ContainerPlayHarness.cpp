// An image container played as the slideshow plays it: loaded, fitted to a
// small screen (keeping its proportions or not, as the input's length
// says), bound to the animation engine with its sprites over small pictures,
// started with its weather and stepped through a few frames. What the
// container's waves, mask, weather and sprite records hold is used, not
// only read.
#include "animation/AnimationEngine.h"
#include "fuzz/Harnesses.h"
#include "fuzz/QuietMessages.h"
#include "fuzz/animation/SpritePictures.h"
#include "package/container/Container.h"
#include "platform/core/cpu/Ticks.h"

namespace qlc::fuzz {

void RunContainerPlay(Input data)
{
    QuietToolkitMessages();
    TProject project;
    if (!project.LoadFromMemory(data, "fuzz.qlp"))
        return;
    constexpr int kScreenW = 96, kScreenH = 64;
    const bool hasPicture = !project.Picture.Empty();
    FitProjectToSize((data.size() & 1) != 0, project, kScreenW, kScreenH);
    const int w = project.Picture.Width(), h = project.Picture.Height();
    if (hasPicture && (w < 1 || h < 1 || w > kScreenW || h > kScreenH))
        Fail("a fitted picture is not within the screen");
    if (!project.Mask.Empty() && (project.Mask.Width() != w || project.Mask.Height() != h))
        Fail("a fitted mask is not the picture's size");
    IgnoringInputErrors([&] {
        ManualClock clock(0, static_cast<uint32_t>(data.size()));
        TAnimEngine engine(clock);
        engine.SetProject(project);
        TAnimObjects& sprites = engine.GetSprites();
        UseScratchSpritePictures(sprites);
        SetSpritesDriven(sprites, true);
        engine.SetWeather(false);
        engine.Start();
        engine.SetWeather(project.Weather.Kind > 0);
        for (int frame = 0; frame < 4; ++frame) {
            clock.Advance(33);
            AdvanceSprites(sprites, 33);
            engine.Step();
            if (engine.GetOutput().Width() != w || engine.GetOutput().Height() != h)
                Fail("a frame is not the fitted picture's size");
        }
        engine.ReleaseProject();
    });
}

} // namespace qlc::fuzz
