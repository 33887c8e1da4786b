#include "display/pictures/ContainerPreparation.h"

#include "animation/AnimationEngine.h"
#include "platform/core/Files.h"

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
    int fitW = 0, fitH = 0;
    if (sizing.FitSize(fitW, fitH))
        FitProjectToSize(sizing.proportional, next, fitW, fitH);
    if (sizing.presenter) {
        // The presenter stretches the frame over the screen.
        out.imageW = sizing.screenW;
        out.imageH = sizing.screenH;
    } else {
        out.imageW = next.Picture.Width();
        out.imageH = next.Picture.Height();
    }
    return out;
}

} // namespace qlc
