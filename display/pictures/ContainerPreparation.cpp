#include "display/pictures/ContainerPreparation.h"

#include "animation/AnimationEngine.h"
#include "display/pictures/PicturePreparation.h"
#include "platform/core/files/Files.h"

#include <algorithm>

namespace qlc {

bool ContainerSizing::FitSize(int& w, int& h) const
{
    if (presenter) {
        if (!presenterFrame)
            return false;
        w = frameW;
        h = frameH;
        return true;
    }
    if (!stretch)
        return false;
    w = screenW;
    h = screenH;
    return true;
}

void ContainerSizing::PresenterFrame(int pictureW, int pictureH, int& w, int& h) const
{
    if (presenterFrame) {
        w = frameW;
        h = frameH;
    } else {
        FrameAround(pictureW, pictureH, screenW, screenH, w, h);
    }
}

PreparedContainer PrepareContainerFile(
    const std::string& path, const ContainerSizing& sizing, const PreparationStop& stop)
{
    // A path that names no file is a failure like any other.
    if (!IsRegularFile(path))
        throw ContainerLoadError("there is no such file");
    PreparedContainer out;
    out.container = std::make_unique<TProject>();
    TProject& next = *out.container;
    if (!next.LoadFromFile(path))
        throw ContainerLoadError(next.LoadFailure());
    if (stop && stop())
        throw PreparationDropped();
    next.SetSpeedPercent(sizing.speedPercent);
    // Fitted without the mask: the water is laid out from the mask as the
    // fitting would stretch it, and the mask then let go, since the layout
    // holds all the engine reads of it.
    int fitW = 0, fitH = 0;
    const bool fit = sizing.FitSize(fitW, fitH) && fitW > 0 && fitH > 0 && next.Picture.Width() > 0
        && next.Picture.Height() > 0;
    if (fit)
        FitPictureToSize(sizing.proportional, next, fitW, fitH);
    if (stop && stop())
        throw PreparationDropped();
    out.water = std::make_unique<TWaterLayout>();
    if (fit)
        LayOutStretchedWater(next.Picture, next.Mask, next.Waves, *out.water);
    else
        LayOutWater(next.Picture, next.Mask, next.Waves, *out.water);
    next.Mask = Bitmap();
    if (sizing.presenter) {
        // The presenter stretches its frame over the screen.
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
        if (sizing.transition) {
            int w = 0, h = 0;
            sizing.PresenterFrame(next.Picture.Width(), next.Picture.Height(), w, h);
            out.transitionBackground = TransitionBackground(next.Picture, w, h);
        }
    } else {
        out.imageW = next.Picture.Width();
        out.imageH = next.Picture.Height();
        if (sizing.transition)
            out.transitionBackground = TransitionBackground(next.Picture, sizing.screenW, sizing.screenH);
    }
    return out;
}

Bitmap TransitionBackground(const Bitmap& frame, int screenW, int screenH)
{
    if (frame.Width() == screenW && frame.Height() == screenH)
        return Bitmap();
    return Bitmap(std::max(screenW, 0), std::max(screenH, 0), 0);
}

} // namespace qlc
